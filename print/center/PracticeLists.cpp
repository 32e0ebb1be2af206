/*
 * Turns the practice's clients and preparers into the parallel text lists that the print pages
 * show. The records come from whichever IPracticeLists is installed, or from an empty stand-by
 * object when none is, so callers need no null check. GetClients and GetPreps read through
 * PracticeLists(), and WriteClientLists hands the client lists to the serializer under their page
 * names.
 */
#include "print/center/PracticeLists.h"

#include <algorithm>
#include <cctype>

#include "foundation/strings/StrHelpers.h"
#include "print/center/PrintSettingsSerializer.h"

namespace PrintCenter {

namespace {

// A practice kept without a client list or preparer records.
class NoPracticeLists final : public IPracticeLists {
public:
    std::vector<PracticeClientRecord> ReadClients(const std::string&) override { return {}; }
    TextList SelectedClients() override { return {}; }
    std::vector<PracticePreparerRecord> ReadPreparers(const std::string&, int& currentPreparer) override
    {
        currentPreparer = -1;
        return {};
    }
};

NoPracticeLists noPractice;
// A plain pointer that is not deleted here: whoever installs an object keeps it alive until
// another one, or null, takes its place.
IPracticeLists* installed = nullptr;

bool HasEstimatedTax(const PracticeClientRecord& client)
{
    if (client.estimatedTaxApplied > 0)
        return true;
    return std::any_of(std::begin(client.estimatedTaxQuarter), std::end(client.estimatedTaxQuarter),
                       [](std::int64_t amount) { return amount > 0; });
}

}  // namespace

IPracticeLists& PracticeLists()
{
    return installed != nullptr ? *installed : noPractice;
}

// The previous pointer is returned so that a caller can put it back later; null means the default
// was in use.
IPracticeLists* SetPracticeLists(IPracticeLists* lists)
{
    IPracticeLists* previous = installed;
    installed = lists;
    return previous;
}

void GetClients(TextList& names, TextList& values, TextList& is1040, TextList& estimatedTax, TextList& selected)
{
    std::vector<PracticeClientRecord> clients = PracticeLists().ReadClients("PrintCenter::GetClients");
    std::sort(clients.begin(), clients.end(), [](const PracticeClientRecord& a, const PracticeClientRecord& b) {
        return StrLessNoCase(a.displayName, b.displayName);
    });
    for (const PracticeClientRecord& client : clients) {
        // Skipped before anything is added, which keeps names, values and both flag lists the same
        // length and in the same order.
        if (client.displayName.empty())
            continue;
        const bool individual = client.returnType == 1;
        names.push_back(client.displayName);
        values.push_back(std::to_string(client.clientId));
        is1040.push_back(individual ? "1" : "0");
        estimatedTax.push_back(individual && HasEstimatedTax(client) ? "1" : "0");
    }
    // The selection replaces the caller's list, while the other four lists are appended to. It
    // keeps its own order and is not matched against the clients listed above.
    selected = PracticeLists().SelectedClients();
}

void GetPreps(TextList& names, TextList& values, TextList& addresses)
{
    int current = -1;
    const std::vector<PracticePreparerRecord> preparers = PracticeLists().ReadPreparers("PrintCenter::GetPreps", current);
    for (const PracticePreparerRecord& prep : preparers) {
        names.push_back(prep.preparerId == current ? "** " + prep.fullName : prep.fullName);
        values.push_back(std::to_string(prep.preparerId));
        // Yields, for example, "Ann Lee\n1 Main St\nAustin, TX 78701". An empty second street line
        // is left out, and a foreign country replaces state and ZIP with province, postal code and
        // country.
        std::string address = prep.firstName + " " + prep.lastName + "\n" + prep.address1 + "\n";
        if (!prep.address2.empty())
            address += prep.address2 + "\n";
        address += prep.city + ", ";
        address += prep.foreignCountry.empty()
                       ? prep.state + " " + prep.zip
                       : prep.foreignProvince + ", " + prep.foreignPostalCode + ", " + prep.foreignCountry;
        addresses.push_back(address);
    }
}

void WriteClientLists(PrintSettingsSerializer& out)
{
    TextList names, values, is1040, estimatedTax, selected;
    GetClients(names, values, is1040, estimatedTax, selected);
    out.setList("clients_name", names);
    out.setList("clients_value", values);
    out.setList("clients_1040", is1040);
    out.setList("clients_esttax", estimatedTax);
    out.setList("PrintClients", selected);
}

}  // namespace PrintCenter

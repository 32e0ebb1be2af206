// What the print center reads of the practice: its clients (for the pages
// that print for several clients) and its preparers with their addresses
// (the labels page). The practice's stores install their own; until then a
// practice without a client list or preparer records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace PrintCenter {

using TextList = std::vector<std::string>;

struct PracticeClientRecord {
    int clientId = 0;
    // 1 1040, 2 1120S, 3 1120, 4 1065, 5 1041, 6 990.
    int returnType = 0;
    // The company name for entity returns.
    std::string displayName;
    // Cents.
    std::int64_t estimatedTaxApplied = 0;
    std::int64_t estimatedTaxQuarter[4] = {0, 0, 0, 0};
    // What a mailing label of the client shows. Filing status 2 is married
    // filing jointly; Address2 holds city, state and ZIP separated by blanks.
    int filingStatus = 0;
    std::string firstName, middleInitial, lastName, spouseFirstName, spouseLastName;
    std::string address1, address2, city, state, zip;
    std::string foreignCountry, foreignProvince, foreignZip;
    // The client's return file; empty when the client has none.
    std::string fileName;
};

struct PracticePreparerRecord {
    int preparerId = 0;
    std::string firstName, lastName, fullName;
    std::string address1, address2, city, state, zip;
    std::string foreignCountry, foreignProvince, foreignPostalCode;
};

class IPracticeLists {
public:
    virtual ~IPracticeLists() = default;
    // Every client the client manager's preferences keep; empty when the
    // client list cannot be read.
    virtual std::vector<PracticeClientRecord> ReadClients(const std::string& caller) = 0;
    // The ids of the clients selected in the client manager, in its order.
    virtual TextList SelectedClients() = 0;
    // The practice's preparers in the store's order and the current user's
    // preparer id; empty when the store cannot be read.
    virtual std::vector<PracticePreparerRecord> ReadPreparers(const std::string& caller, int& currentPreparer) = 0;
};

// The installed practice lists; never null. Not owned by the caller.
IPracticeLists& PracticeLists();
// Installs practice lists (null restores the default); returns the previous one.
IPracticeLists* SetPracticeLists(IPracticeLists* lists);

// The clients' page lists: display names sorted without regard to case
// (clients without a name left out), ids, "1"/"0" 1040 flags and
// estimated-tax flags (a 1040 client with any estimated amount above 0);
// the selected clients' ids.
void GetClients(TextList& names, TextList& values, TextList& is1040, TextList& estimatedTax, TextList& selected);
// The preparers' page lists: "** " before the current user's name, ids, and
// address blocks (name, street lines, city line; line feeds between).
void GetPreps(TextList& names, TextList& values, TextList& addresses);

class PrintSettingsSerializer;
// The client lists of a page shown in the client manager: "clients_name",
// "clients_value", "clients_1040", "clients_esttax" and the selection
// "PrintClients".
void WriteClientLists(PrintSettingsSerializer& out);

}  // namespace PrintCenter

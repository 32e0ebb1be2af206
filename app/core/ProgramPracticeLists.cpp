/*
 * Turns the practice's clients and preparers into the plain records the print center works with.
 * ReadClients and SelectedClients both number the complete client list through NumberClients, so a
 * client carries the same id whether it comes from the list or from the selection. ReadPreparers
 * stands apart: it opens the master data store for the one call and copies its preparers.
 */
#include "app/core/ProgramPracticeLists.h"

#include <map>
#include <memory>

#include "practice/records/ClientRec.h"
#include "practice/services/ClientList.h"
#include "practice/services/PracticeRecords.h"
#include "prepdata/helpers/PreparerHelpers.h"
#include "prepdata/master/MasterDataFactory.h"
#include "prepdata/master/MasterDataMan.h"
#include "prepdata/roles/StoreClientList.h"

namespace {

constexpr int kReadOnly = 1;

}  // namespace

// The id and the return path come from PracticeClientOf, the remaining fields from the client
// itself. The id can be 0 here; code that needs a usable print id takes it from NumberClients
// instead.
PrintCenter::PracticeClientRecord ProgramPracticeLists::RecordOf(const Tax::ClientRec& client)
{
    const Tax::PracticeClient known = PrepRoles::StoreClientList::PracticeClientOf(client);
    PrintCenter::PracticeClientRecord record;
    record.clientId = known.clientId;
    record.fileName = known.returnPath;
    record.returnType = client.getReturnType();
    record.displayName = client.getClientDisplayName(true);
    record.estimatedTaxApplied = client.getEstimatedTaxApplied();
    record.estimatedTaxQuarter[0] = client.getEstimatedTaxQtr1();
    record.estimatedTaxQuarter[1] = client.getEstimatedTaxQtr2();
    record.estimatedTaxQuarter[2] = client.getEstimatedTaxQtr3();
    record.estimatedTaxQuarter[3] = client.getEstimatedTaxQtr4();
    record.filingStatus = client.getFilingStatus();
    record.firstName = client.getFirstName();
    record.middleInitial = client.getMiddleInitial();
    record.lastName = client.getLastName();
    record.spouseFirstName = client.getSpouseFirstName();
    record.spouseLastName = client.getSpouseLastName();
    record.address1 = client.getAddress1();
    record.address2 = client.getAddress2();
    record.city = client.getCity();
    record.state = client.getState();
    record.zip = client.getZip();
    record.foreignCountry = client.getForeignCountry();
    record.foreignProvince = client.getForeignProvince();
    record.foreignZip = client.getForeignZip();
    return record;
}

std::vector<PrintCenter::PracticeClientRecord> ProgramPracticeLists::ReadClients(const std::string&)
{
    const std::vector<Tax::ClientRec> all = Tax::ClientList().GetClientRecords();
    // Numbered before the filter is applied: with clients A, B and C without online ids and a
    // filter that hides A, B is still 2, as it is for SelectedClients.
    const std::map<std::string, int> ids = NumberClients(all);
    std::vector<PrintCenter::PracticeClientRecord> clients;
    for (const Tax::ClientRec& client : PrepHelpers::filterClientList(all)) {
        PrintCenter::PracticeClientRecord record = RecordOf(client);
        if (const auto found = ids.find(client.getFileName()); found != ids.end())
            record.clientId = found->second;
        clients.push_back(std::move(record));
    }
    return clients;
}

PrintCenter::TextList ProgramPracticeLists::SelectedClients()
{
    const std::vector<Tax::ClientRec> all = Tax::ClientList().GetClientRecords();
    const std::map<std::string, int> ids = NumberClients(all);
    // The selection gives return paths, not list keys, so the ids are looked up by path. When two
    // clients share a path, emplace keeps the first.
    std::map<std::string, int> byPath;
    for (const Tax::ClientRec& client : all)
        if (const auto found = ids.find(client.getFileName()); found != ids.end())
            byPath.emplace(RecordOf(client).fileName, found->second);
    PrintCenter::TextList selected;
    for (const Tax::PracticeClient& client : roles_.Views().GetSelectedClients()) {
        const auto found = byPath.find(client.returnPath);
        // A selected client that is not in the list falls back to its own id; an id of 0 names
        // nobody and is left out.
        const int id = found != byPath.end() ? found->second : client.clientId;
        if (id != 0)
            selected.push_back(std::to_string(id));
    }
    return selected;
}

std::map<std::string, int> ProgramPracticeLists::NumberClients(const std::vector<Tax::ClientRec>& clients)
{
    std::map<std::string, int> ids;
    int position = 0;
    for (const Tax::ClientRec& client : clients) {
        // The position advances for each client, also for those with an online id: online ids 0,
        // 57, 0 give 1, 57, 3. A repeated file name keeps its first id, yet still uses up a
        // position.
        ++position;
        const int online = RecordOf(client).clientId;
        ids.emplace(client.getFileName(), online != 0 ? online : position);
    }
    return ids;
}

std::vector<PrintCenter::PracticePreparerRecord> ProgramPracticeLists::ReadPreparers(const std::string& caller,
                                                                                     int& currentPreparer)
{
    std::vector<PrintCenter::PracticePreparerRecord> preparers;
    // -1 stands for no current preparer. It is set before the store is opened so that the early
    // return below leaves a defined value.
    currentPreparer = -1;
    std::unique_ptr<Tax::MasterDataMan> store = Tax::CreateMasterDataMan(kReadOnly, caller, false);
    std::vector<Tax::PreparerRec> list;
    if (store == nullptr || !store->GetPreparerList(list))
        return preparers;
    // A failed read does not fail the call: the preparers are still returned, with the key put
    // back to -1.
    if (!store->GetCurrentPrepKey(currentPreparer))
        currentPreparer = -1;
    for (const Tax::PreparerRec& each : list) {
        PrintCenter::PracticePreparerRecord record;
        record.preparerId = each.PreparerID;
        record.firstName = each.FirstName;
        record.lastName = each.LastName;
        record.fullName = each.FullName;
        record.address1 = each.Addr1;
        record.address2 = each.Addr2;
        record.city = each.City;
        record.state = each.State;
        record.zip = each.Zip;
        record.foreignCountry = each.ForeignCountry;
        record.foreignProvince = each.ForeignProvince;
        record.foreignPostalCode = each.ForeignPostalCode;
        preparers.push_back(std::move(record));
    }
    return preparers;
}

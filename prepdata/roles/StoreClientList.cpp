/*
 * Answers the program's client list calls from the practice's stores, making a store for each call
 * and turning its records into the smaller client types. Online() is asked anew in each call that
 * depends on it, and decides the form of the key and how the user's own check-outs are recognised.
 * The check-out and check-in calls first read the client's full record by its key, then pass it to
 * PrepReturnData.
 */
#include "prepdata/roles/StoreClientList.h"

#include <memory>
#include <vector>

#include "foundation/misc/Misc.h"
#include "foundation/services/AppServices.h"
#include "foundation/strings/StrHelpers.h"
#include "online/prep/PrepApiClient.h"
#include "practice/clients/ClientKeys.h"
#include "practice/records/AttachmentRecords.h"
#include "practice/records/ClientRec.h"
#include "prepdata/clients/ClientListData.h"
#include "prepdata/clients/ClientRecordForms.h"
#include "prepdata/offline/PrepOfflineDataMan.h"
#include "prepdata/online/CheckoutStatus.h"
#include "prepdata/online/ClientListDataRemote.h"
#include "prepdata/online/PracticeApi.h"
#include "prepdata/online/PrepReturnData.h"

namespace PrepRoles {

namespace {

bool Online()
{
    return Tax::AppServices().IsPrepOnline();
}

int SessionPreparer()
{
    PrepApiClient* session = Tax::PracticeApiClient();
    // With no session the number is -1, which HeldByMe also passes for a practice that is not
    // online.
    return session ? session->getPreparerID() : -1;
}

std::string UserIdentity()
{
    std::string identity;
    return Misc::GetUserIdentity(identity);
}

bool HeldByMe(const Tax::ClientRec& record)
{
    const bool online = Online();
    // Just one of the two identities carries a value: online it is the preparer's number with an
    // empty text, otherwise the user's identity with -1.
    return record.isCheckedOutToMe(online, online ? SessionPreparer() : -1, online ? std::string() : UserIdentity());
}

// The key the practice's list knows a client's return by.
std::string KeyOf(const Tax::PracticeClient& client)
{
    // An online client without a positive number still gets a key, made from its return path as
    // for a practice in folders.
    if (Online() && client.clientId > 0)
        return Tax::MakeOnlineClientKey(client.clientId);
    return Tax::ClientListKey(client.returnPath);
}

// PrepReturnData works on a full ClientRec, which a PracticeClient does not carry, so the record
// is read from the store before each such operation. On false the record must not be used.
bool Read(const std::string& caller, const Tax::PracticeClient& client, Tax::ClientRec& record)
{
    return Tax::CreateClientListData(caller)->accessSingleClient(KeyOf(client), record);
}

}  // namespace

Tax::PracticeClient StoreClientList::PracticeClientOf(const Tax::ClientRec& record)
{
    Tax::PracticeClient client;
    client.clientId = Tax::ClientIdFromFileName(record.getFileName());
    client.returnPath = Tax::ClientReturnPath(record.getFileName(), record.getReturnType());
    // The return path can come back empty; the title is then taken from the record's own file
    // name.
    client.fileTitle = Tax::FileTitleOf(client.returnPath.empty() ? record.getFileName() : client.returnPath);
    client.returnTitle = record.getReturnTitle();
    client.checkedOutToMe = HeldByMe(record);
    client.checkOutStatus = record.getCheckOutStatus();
    return client;
}

std::optional<Tax::PracticeClient> StoreClientList::FindClientByPath(const std::string& caller,
                                                                     const std::string& path)
{
    if (path.empty())
        return std::nullopt;
    const std::string key = Online() ? Tax::ClientListKey(path) : path;
    Tax::ClientRec record;
    // A client marked as deleted counts as not found, even though the store could read its record.
    if (!Tax::CreateClientListData(caller)->accessSingleClient(key, record) || record.getDeleteFlag())
        return std::nullopt;
    return PracticeClientOf(record);
}

std::optional<Tax::PracticeClient> StoreClientList::FindClientByFileTitle(const std::string& caller,
                                                                          const std::string& fileTitle)
{
    if (fileTitle.empty())
        return std::nullopt;
    // Online, only a title that is itself an online key can be looked up; another title gets no
    // client without a search of the list.
    if (Online())
        return Tax::IsOnlineClientKey(fileTitle) ? FindClientByPath(caller, fileTitle) : std::nullopt;
    std::vector<Tax::ClientRec> clients;
    if (!Tax::CreateClientListData(caller)->accessAllClients(clients))
        return std::nullopt;
    // The title is not a key, so the whole list is searched and the first match wins. Both sides
    // are put in upper case, so "smith" finds "Smith".
    for (const Tax::ClientRec& record : clients)
        if (AsciiUpper(Tax::FileTitleOf(record.getFileName())) == AsciiUpper(fileTitle))
            return PracticeClientOf(record);
    return std::nullopt;
}

std::vector<Tax::PracticeClient> StoreClientList::GetCheckedOutClients(const std::string& caller,
                                                                       const std::string& year)
{
    std::vector<Tax::PracticeClient> clients;
    if (Online()) {
        PrepApiClient* session = Tax::PracticeApiClient();
        std::vector<Tax::ClientSummary> summaries;
        // A missing session or a failed request gives the same empty list as a preparer with
        // nothing checked out; the caller cannot tell them apart.
        if (!session || !Tax::ClientListDataRemote(*session, year, caller).getCheckedOutClients(SessionPreparer(),
                                                                                                 summaries))
            return clients;
        // The list was requested for this session's preparer, so the check-out marks are set here
        // instead of being tested with HeldByMe. The file name is used as the path just as it
        // arrives, and a client named "Ann Lee" gets the title "Ann Lee's Tax Return".
        for (const Tax::ClientSummary& summary : summaries) {
            Tax::PracticeClient client;
            client.clientId = Tax::ClientIdFromFileName(summary.FileName);
            client.returnPath = summary.FileName;
            client.fileTitle = Tax::FileTitleOf(summary.FileName);
            client.returnTitle = summary.Name + "'s Tax Return";
            client.checkedOutToMe = true;
            client.checkOutStatus = 1;
            clients.push_back(std::move(client));
        }
        return clients;
    }
    std::vector<Tax::ClientRec> records;
    if (!Tax::CreateClientListData(caller)->accessAllClients(records))
        return clients;
    // Without the service's filter, the whole list is read and both tests are needed: the return
    // is checked out, and this user holds it. The year plays no part on this path.
    for (const Tax::ClientRec& record : records)
        if (record.getCheckOutStatus() != 0 && HeldByMe(record))
            clients.push_back(PracticeClientOf(record));
    return clients;
}

std::vector<Tax::ClientIdentity> StoreClientList::GetAllClients(const std::string& caller)
{
    std::vector<Tax::ClientRec> records;
    std::vector<Tax::ClientIdentity> clients;
    if (!Tax::CreateClientListData(caller)->accessAllClients(records))
        return clients;
    for (const Tax::ClientRec& record : records)
        if (!record.getDeleteFlag())
            clients.push_back({record.getClientDisplayName(true), record.getEinSsn(), record.getReturnType()});
    return clients;
}

std::vector<Tax::ClientRec> StoreClientList::GetClientRecords()
{
    std::vector<Tax::ClientRec> records;
    Tax::CreateClientListData("StoreClientList::GetClientRecords")->accessAllClients(records);
    // The service may list a deleted client; no report or print list shows one.
    std::erase_if(records, [](const Tax::ClientRec& record) { return record.getDeleteFlag(); });
    return records;
}

bool StoreClientList::CheckOutReturn(const Tax::PracticeClient& client, bool revert)
{
    static constexpr const char* kCaller = "StoreClientList::CheckOutReturn";
    Tax::ClientRec record;
    // The && keeps checkOut from running on a record that could not be read. The revert flag is
    // passed on as the store's force argument, and true lets the store show its error messages.
    return Read(kCaller, client, record) && Tax::CreatePrepReturnData(kCaller, true)->checkOut(record, revert);
}

bool StoreClientList::CheckInReturn(const Tax::PracticeClient& client)
{
    static constexpr const char* kCaller = "StoreClientList::CheckInReturn";
    Tax::ClientRec record;
    // The false means the return does not stay checked out after it is checked in.
    return Read(kCaller, client, record) && Tax::CreatePrepReturnData(kCaller, true)->checkIn(record, false);
}

bool StoreClientList::SetClientCheckedIn(const Tax::PracticeClient& client)
{
    static constexpr const char* kCaller = "StoreClientList::SetClientCheckedIn";
    Tax::ClientRec record;
    // This goes to cancelCheckOut, not to the store's setClientCheckedIn: the mark is removed
    // without sending the working copy back.
    return Read(kCaller, client, record) && Tax::CreatePrepReturnData(kCaller, true)->cancelCheckOut(record);
}

bool StoreClientList::SetCheckoutStatus(const std::string& caller, const std::string& path, int status)
{
    // A return with no path or still untitled has no status to change here, so this counts as
    // success and no store is opened.
    if (path.empty() || IsUntitledFileName(path))
        return true;
    const std::unique_ptr<Tax::ClientListData> store = Tax::CreateClientListData(caller);
    // The key is chosen as in FindClientByPath, so a path that finds a client there addresses the
    // same record here.
    return Tax::CheckoutStatus(*store).changeStatusOfFile(Online() ? Tax::ClientListKey(path) : path, status);
}

bool StoreClientList::InsertClient(const std::string& caller, Tax::NewClientRecord& record)
{
    Tax::ClientRec client = Tax::ClientRecOf(record);
    client.setFileName(record.fileName);
    if (!Tax::CreateClientListData(caller)->insertClient(client))
        return false;
    // The store may change the file name while inserting, so it is read back and the client number
    // is derived from that name. When the insert fails, the caller's record is left as it was.
    record.fileName = client.getFileName();
    record.clientId = Tax::ClientIdFromFileName(client.getFileName());
    return true;
}

bool StoreClientList::InsertCheckedOutClient(const std::string& caller, const Tax::NewClientRecord& record)
{
    Tax::ClientRec client = Tax::ClientRecOf(record);
    // The record goes to the store of checked-out clients, under the full return path instead of
    // the bare file name. Nothing is written back, as the caller's record is const.
    client.setFileName(Tax::ClientReturnPath(record.fileName, client.getReturnType()));
    return Tax::CreateCheckedOutClientListData(caller)->insertClient(client);
}

// There is no Online() test here or in SetAutoCheckout: the choice goes through the offline data
// in both kinds of practice.
std::optional<Tax::AutoCheckout> StoreClientList::GetAutoCheckout(int preparerId)
{
    Tax::PrepAutoCheckoutRec stored;
    if (!Tax::CreatePrepOfflineDataMan(1, "StoreClientList::GetAutoCheckout", false)->GetAutoCheckout(preparerId, stored))
        return std::nullopt;
    return Tax::AutoCheckout{stored.PrepID, stored.ClientID};
}

bool StoreClientList::SetAutoCheckout(const Tax::AutoCheckout& record)
{
    Tax::PrepAutoCheckoutRec stored;
    stored.PrepID = record.preparerId;
    // ClientID holds the client's file title, not the number in PracticeClient::clientId;
    // GetAutoCheckout hands it back in the same sense.
    stored.ClientID = record.clientFileTitle;
    return Tax::CreatePrepOfflineDataMan(2, "StoreClientList::SetAutoCheckout", false)->SetAutoCheckout(stored);
}

}  // namespace PrepRoles

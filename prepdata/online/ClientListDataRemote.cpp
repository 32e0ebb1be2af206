/*
 * Serves the client list from the online service: requests go out as JSON through the preparer's
 * session and replies come back as client records, keys or texts. Nearly every method passes
 * through call, which keeps the code, message and error of the last request for the caller and for
 * the log. Callers name clients by key, while the service gets the number taken from it. Client
 * records that are read also pass through syncCheckedOutCopy, which keeps a local copy of returns
 * checked out to the session's preparer and may answer with that copy. Reading is therefore not
 * free of local writes.
 */
#include "prepdata/online/ClientListDataRemote.h"

#include <json/json.h>

#include <exception>
#include <utility>

#include "foundation/misc/Misc.h"
#include "online/prep/PrepApiClient.h"
#include "practice/clients/ClientKeys.h"
#include "practice/records/ClientRec.h"
#include "practice/records/PreferenceRecords.h"
#include "prepdata/online/DesktopLog.h"
#include "prepdata/prefs/LocalDataFactory.h"
#include "prepdata/prefs/LocalDataMan.h"

namespace Tax {

namespace {

// An unset filter goes out as JSON null, not as an empty text.
Json::Value NullIfEmpty(const std::string& text)
{
    return text.empty() ? Json::Value(Json::nullValue) : Json::Value(text);
}

// "Online Storage - Client ID 7" becomes {"ClientID": 7}.
Json::Value IdMember(const std::string& key)
{
    Json::Value body(Json::objectValue);
    body["ClientID"] = ClientIdFromFileName(key);
    return body;
}

}  // namespace

bool ReadClientRecord(const Json::Value& object, ClientRec& record)
{
    if (!object.isObject())
        return false;
    try {
        // Filled apart from the caller's record, because readJson may throw halfway; the caller's
        // record changes only after a complete read.
        ClientRec read;
        read.readJson(object);
        record = std::move(read);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

namespace {

// The text the client manager shows for a member of the service's reply.
std::string MemberText(const Json::Value& value)
{
    if (value.isNull())
        return {};
    if (value.isBool())
        return value.asBool() ? "true" : "false";
    // Whole numbers must come before the isDouble test, which JsonCpp also answers with true for
    // integers. A value of 3.0 gives "3" here; fractions such as 2.5 and numbers beyond 64 bits go
    // to the writer below.
    if (value.isInt64())
        return std::to_string(value.asInt64());
    if (value.isUInt64())
        return std::to_string(value.asUInt64());
    if (value.isString())
        return value.asString();
    if (value.isDouble()) {
        Json::StreamWriterBuilder builder;
        return Json::writeString(builder, value);
    }
    // Arrays and objects have no text of their own.
    return {};
}

}  // namespace

Json::Value ClientManagerQueryJson(const ClientManagerQuery& query)
{
    Json::Value body(Json::objectValue);
    body["OwnerPreparerID"] = query.ownerPreparer;
    body["ReturnType"] = query.returnType;
    body["Efin"] = NullIfEmpty(query.efin);
    body["SortColumn"] = query.sortColumn;
    body["SortAscending"] = query.sortAscending;
    body["FirstNameFirst"] = query.firstNameFirst;
    body["ModifiedDate"] = NullIfEmpty(query.modifiedSince);
    // Created as an array so that a query without keys sends [] and not null.
    Json::Value ids(Json::arrayValue);
    for (const std::string& key : query.clientKeys)
        ids.append(ClientIdFromFileName(key));
    body["ClientIDList"] = ids;
    return body;
}

bool ReadClientIdList(const Json::Value& array, std::vector<std::string>& keys)
{
    keys.clear();
    if (!array.isArray())
        return false;
    // Elements that are not whole numbers are passed over without failing the list: [7, "x", 9]
    // gives the keys of 7 and 9. Only a reply that is no array gives false.
    for (const Json::Value& id : array)
        if (id.isInt() && !id.isBool())
            keys.push_back(MakeOnlineClientKey(id.asInt()));
    return true;
}

bool ReadClientManagerTexts(const Json::Value& array, std::map<std::string, ClientServerTexts>& texts)
{
    texts.clear();
    if (!array.isArray())
        return false;
    for (const Json::Value& object : array) {
        // A client without an id has no row to go to.
        if (!object.isObject() || !object["ClientID"].isInt() || object["ClientID"].isBool())
            continue;
        ClientServerTexts& row = texts[MakeOnlineClientKey(object["ClientID"].asInt())];
        // If the service names a client twice, the later object replaces the earlier one whole,
        // with no members left over from the first.
        row.clear();
        for (const std::string& name : object.getMemberNames())
            row[name] = MemberText(object[name]);
    }
    return true;
}

bool ReadModifiedClientIds(const Json::Value& object, std::vector<std::string>& keys, std::string& modifiedSince)
{
    // The keys are emptied even when the reply is refused, while modifiedSince changes only on
    // success. A missing ModifiedDate counts as null and gives an empty stamp, which the next
    // query sends as null again. A missing or null IDList means no changed clients, not an error.
    keys.clear();
    if (!object.isObject() || !(object["ModifiedDate"].isString() || object["ModifiedDate"].isNull()))
        return false;
    if (!ReadClientIdList(object["IDList"].isNull() ? Json::Value(Json::arrayValue) : object["IDList"], keys))
        return false;
    modifiedSince = object["ModifiedDate"].isString() ? object["ModifiedDate"].asString() : std::string();
    return true;
}

ClientListDataRemote::ClientListDataRemote(PrepApiClient& session, std::string year, std::string callerName,
                                           bool allowReauth)
    : session_(session), year_(std::move(year)), callerName_(std::move(callerName)), allowReauth_(allowReauth)
{
}

template <typename T, typename Payload>
bool ClientListDataRemote::call(const char* endpoint, const Payload& payload, T& value)
{
    auto reply = session_.postForPreparer<T>("POST", year_, endpoint, payload, allowReauth_);
    // Code and message are kept before the error check, since insertClient and updateClient log
    // them and updateClientIf judges by the code. Every error reply becomes Unreadable, and value
    // is replaced only on success.
    lastCode_ = reply.GetCode();
    lastMessage_ = reply.GetMessage();
    if (reply.isError())
        return fail(ClientListError::Unreadable);
    value = std::move(reply.Value);
    lastError_ = ClientListError::None;
    return true;
}

bool ClientListDataRemote::callArray(const char* endpoint, const Json::Value& body, Json::Value& array)
{
    // The reply is taken as a vector and packed again into one array, so an empty reply gives []
    // and the readers, which insist on an array, accept it.
    std::vector<Json::Value> elements;
    if (!call(endpoint, body, elements))
        return false;
    array = Json::Value(Json::arrayValue);
    for (Json::Value& element : elements)
        array.append(std::move(element));
    return true;
}

// Always false, so that a method can set the error and return in one statement.
bool ClientListDataRemote::fail(ClientListError error)
{
    lastError_ = error;
    return false;
}

bool ClientListDataRemote::accessSingleClient(const std::string& key, ClientRec& record)
{
    // Service numbers start at 1; a key without one is refused before any request is sent.
    if (ClientIdFromFileName(key) < 1)
        return fail(ClientListError::Unreadable);
    Json::Value object;
    if (!call("Client/GetClient", IdMember(key), object))
        return false;
    if (!ReadClientRecord(object, record))
        return fail(ClientListError::Unreadable);
    // May replace the record just read with the local copy, so the caller can get newer local data
    // than the service holds.
    syncCheckedOutCopy(record);
    return true;
}

bool ClientListDataRemote::accessAllClients(std::vector<ClientRec>& clients)
{
    Json::Value objects;
    if (!callArray("Client/GetClientList", Json::Value(Json::objectValue), objects))
        return false;
    // Collected apart, so a failed request leaves the caller's list unchanged.
    std::vector<ClientRec> read;
    read.reserve(objects.size());
    for (const Json::Value& object : objects) {
        ClientRec record;
        // A record the service sends damaged is left out, not shown empty.
        if (!ReadClientRecord(object, record))
            continue;
        syncCheckedOutCopy(record);
        read.push_back(std::move(record));
    }
    clients = std::move(read);
    return true;
}

bool ClientListDataRemote::accessAllClients(std::map<std::string, ClientRec>& clients)
{
    std::vector<ClientRec> list;
    if (!accessAllClients(list))
        return false;
    // The map is not emptied first, and emplace keeps an entry that already has the key. The key
    // is copied out before the record is moved away.
    for (ClientRec& record : list) {
        const std::string key = record.getFileName();
        clients.emplace(key, std::move(record));
    }
    return true;
}

bool ClientListDataRemote::insertClient(ClientRec& record)
{
    // A new client may come without a key: the service gives it one.
    if (IsUntitledFileName(record.getFileName()))
        return fail(ClientListError::Unreadable);
    Json::Value body(Json::objectValue);
    record.writeJson(body);
    int id = 0;
    if (!call("Client/AddClient", body, id)) {
        PrepHelpers::AddDesktopLog("AddClient Error Context", callerName_,
                                   {{"Error", lastMessage_}, {"ErrorCode", std::to_string(lastCode_)}});
        return false;
    }
    // The record takes its online name from the number the service returned and its own return
    // type, so the caller can go on using it. After a failure its name stays as it was.
    record.setFileName(OnlineReturnPath(std::to_string(id), record.getReturnType()));
    return true;
}

bool ClientListDataRemote::updateClient(const ClientRec& record)
{
    // Unlike an insert, an update needs a key: without one there is no client to change.
    if (IsUntitledFileName(record.getFileName()) || record.getFileName().empty())
        return fail(ClientListError::Unreadable);
    Json::Value body(Json::objectValue);
    record.writeJson(body);
    PrepAcknowledgement done;
    if (!call("Client/UpdateClient", body, done)) {
        PrepHelpers::AddDesktopLog("UpdateClient Error Context", callerName_,
                                   {{"ClientID", record.getFileName()},
                                    {"Error", lastMessage_},
                                    {"ErrorCode", std::to_string(lastCode_)}});
        return false;
    }
    return true;
}

// The client is made inactive, not erased: activateClient brings it back, and getDeletedClients
// lists the inactive ones.
bool ClientListDataRemote::deleteClient(const std::string& key)
{
    PrepAcknowledgement done;
    return call("Client/InactivateClient", IdMember(key), done);
}

bool ClientListDataRemote::activateClient(const std::string& key)
{
    PrepAcknowledgement done;
    return call("Client/ActivateClient", IdMember(key), done);
}

// All keys go out in one request, so there is one answer for the whole list and none for a single
// client.
bool ClientListDataRemote::undoReturnCheckout(const std::vector<std::string>& keys)
{
    Json::Value body(Json::objectValue);
    Json::Value ids(Json::arrayValue);
    for (const std::string& key : keys)
        ids.append(ClientIdFromFileName(key));
    body["ClientIDList"] = ids;
    PrepAcknowledgement done;
    return call("Client/UndoReturnCheckout", body, done);
}

// Reads the client, lets the judge change the record, then sends it whole: as an update if it was
// found, as an insert if not. For a missing client the judge gets an empty record that carries
// only the key.
bool ClientListDataRemote::updateClientIf(const std::string& key, const ClientJudge& judge)
{
    ClientRec record;
    const bool found = accessSingleClient(key, record);
    if (!found) {
        // Only a client the service does not have may be judged as missing.
        if (lastError_ != ClientListError::None && lastCode_ != 404 && lastCode_ != 4)
            return false;
        record = ClientRec();
        record.setFileName(key);
    }
    // Clears the error left by a client that was not found, so when the judge declines, false
    // comes with None and is not taken for a failed store.
    lastError_ = ClientListError::None;
    if (!judge(record, found))
        return false;
    // The judge saw the working copy; the service keeps the online key.
    if (found)
        record.setFileName(MakeOnlineClientKey(ClientIdFromFileName(key)));
    return found ? updateClient(record) : insertClient(record);
}

bool ClientListDataRemote::firstNameFirst(const char* caller) const
{
    return ClientNamesFirstNameFirst(caller);
}

bool ClientListDataRemote::summaries(const char* endpoint, const char* caller, const Json::Value& preparer,
                                     std::vector<ClientSummary>& out)
{
    Json::Value body(Json::objectValue);
    body["SortAscending"] = true;
    body["FirstNameFirst"] = firstNameFirst(caller);
    // The checked-out list gets PreparerID even when it is null, which is how
    // getAllCheckedOutClients asks for all preparers. The inactive list passes null too, but its
    // request leaves the member out.
    if (!preparer.isNull() || std::string(endpoint) == "Client/GetCheckedOutReturnList")
        body["PreparerID"] = preparer;
    Json::Value array;
    if (!callArray(endpoint, body, array))
        return false;
    ReadClientSummaries(array, out);
    return true;
}

bool ClientListDataRemote::getCheckedOutClients(int preparerId, std::vector<ClientSummary>& out)
{
    // An invalid number is refused here, so a request for one preparer stays distinct from the
    // null that asks for all.
    if (preparerId < 1)
        return fail(ClientListError::Unreadable);
    return summaries("Client/GetCheckedOutReturnList", "ClientListDataRemote::getCheckedOutClients",
                     Json::Value(preparerId), out);
}

bool ClientListDataRemote::getAllCheckedOutClients(std::vector<ClientSummary>& out)
{
    return summaries("Client/GetCheckedOutReturnList", "ClientListDataRemote::getAllCheckedOutClients",
                     Json::Value(Json::nullValue), out);
}

bool ClientListDataRemote::getDeletedClients(std::vector<ClientSummary>& out)
{
    return summaries("Client/GetInactiveClientList", "ClientListDataRemote::getDeletedClients",
                     Json::Value(Json::nullValue), out);
}

bool ClientListDataRemote::getClientIDsForClientManager(const ClientManagerQuery& query,
                                                        std::vector<std::string>& keys)
{
    // Emptied before the first check, so no failure leaves keys of an earlier query behind.
    // Without a preparer in the session no request is sent.
    keys.clear();
    if (session_.getPreparerID() < 1)
        return fail(ClientListError::Unreadable);
    Json::Value array;
    return callArray("Preparer/GetClientIDsForClientManager", ClientManagerQueryJson(query), array) &&
           ReadClientIdList(array, keys);
}

bool ClientListDataRemote::getClientsForClientManager(const ClientManagerQuery& query,
                                                      std::map<std::string, ClientServerTexts>& texts)
{
    texts.clear();
    if (session_.getPreparerID() < 1)
        return fail(ClientListError::Unreadable);
    Json::Value array;
    return callArray("Preparer/GetClientsForClientManager", ClientManagerQueryJson(query), array) &&
           ReadClientManagerTexts(array, texts);
}

// modifiedSince goes both ways: it is sent as the point to ask from and comes back as the
// service's new stamp, which the caller passes in next time.
bool ClientListDataRemote::getModifiedClientIDs(std::vector<std::string>& keys, std::string& modifiedSince)
{
    keys.clear();
    if (session_.getPreparerID() < 1)
        return fail(ClientListError::Unreadable);
    ClientManagerQuery query;
    query.modifiedSince = modifiedSince;
    Json::Value object;
    if (!call("Preparer/GetClientIDsForClientManager2", ClientManagerQueryJson(query), object))
        return false;
    // The new stamp reaches the caller only after the whole reply was read. After a failure the
    // next call asks from the old point again and misses no change.
    std::string stamp;
    if (!ReadModifiedClientIds(object, keys, stamp))
        return fail(ClientListError::Unreadable);
    modifiedSince = stamp;
    return true;
}

// The read does the work, since accessSingleClient brings the local copy into step on the way. The
// answer is true only if the client could be read and is checked out to the session's preparer.
bool ClientListDataRemote::refreshClient(const std::string& key)
{
    ClientRec record;
    return accessSingleClient(key, record) && record.isCheckedOutToMe(true, session_.getPreparerID(), {});
}

bool ClientListDataRemote::syncCheckedOutCopy(ClientRec& record)
{
    const int me = session_.getPreparerID();
    // With reconcile_ off, or for a client not checked out to this preparer, the service's record
    // stands and no local file is touched.
    if (!reconcile_ || !record.isCheckedOutToMe(true, me, {}))
        return false;
    // The local list knows the client by the path of its return, not by the online key, so the
    // name is changed over in both directions below.
    const std::string path = ClientReturnPath(record.getFileName(), record.getReturnType());
    const std::unique_ptr<ClientListData> local = CreateCheckedOutClientListData(callerName_);
    ClientRec copy;
    // The local copy counts only if it is complete: not deleted, with preparer, both statuses and
    // return type set, and itself checked out to the same preparer. One missing value, such as a
    // pay status of 0, sends it to the replacement below.
    const bool sound = local->accessSingleClient(path, copy) && !copy.getDeleteFlag() && copy.getPreparerID() > 0 &&
                       copy.getReturnStatusID() > 0 && copy.getPayStatusID() > 0 && copy.getReturnType() != 0 &&
                       copy.isCheckedOutToMe(true, me, {});
    if (sound) {
        // A sound copy wins over the service's record, because a checked-out return is worked on
        // locally. It gets the online key back, so callers see no path of this computer.
        copy.setFileName(record.getFileName());
        record = std::move(copy);
        return true;
    }
    // The unsound entry goes first, so that the service's record can take its place under the same
    // path. The caller's record keeps the service's data and its online key.
    local->deleteClient(path);
    copy = record;
    copy.setFileName(path);
    local->insertClient(copy);
    return true;
}

}  // namespace Tax

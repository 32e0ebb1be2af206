// The practice's client list kept by the online practice: every operation
// is one call through the session, nothing is kept between calls. While a
// return is checked out to the session's preparer, the working copy of its
// record is the entry of the local checked-out list, and every record read
// from the service for such a client is reconciled with it.
#pragma once

#include <json/json.h>

#include <map>
#include <string>
#include <vector>

#include "prepdata/clients/ClientListData.h"

class PrepApiClient;

namespace Tax {

// What the client manager's list requests ask: filter, order and, for the
// column texts, the clients whose rows are wanted.
struct ClientManagerQuery {
    int ownerPreparer = -1;
    int returnType = -1;
    // Sent as null when empty.
    std::string efin;
    std::string sortColumn = "Client";
    bool sortAscending = true;
    bool firstNameFirst = false;
    // The service's text of the last answer; sent as null when empty.
    std::string modifiedSince;
    // Sent as their client ids.
    std::vector<std::string> clientKeys;
};

// The request body of a query (without the session's members).
Json::Value ClientManagerQueryJson(const ClientManagerQuery& query);

// The column texts of one client as the service sends them: member name ->
// text (numbers in decimal, booleans "true"/"false", null empty).
using ClientServerTexts = std::map<std::string, std::string>;

// Reads the replies of the client manager's list requests; false when the
// value has not the reply's form. Elements without a usable id are skipped.
// Shared with the fuzz target.
bool ReadClientIdList(const Json::Value& array, std::vector<std::string>& keys);
bool ReadClientManagerTexts(const Json::Value& array, std::map<std::string, ClientServerTexts>& texts);
bool ReadModifiedClientIds(const Json::Value& object, std::vector<std::string>& keys, std::string& modifiedSince);
// One client record as the service sends it; false (the record untouched)
// when it is not an object or a member has the wrong kind.
bool ReadClientRecord(const Json::Value& object, ClientRec& record);

class ClientListDataRemote : public ClientListData {
public:
    // year: "2016", or "2015" over last year's practice. The session is not
    // owned and outlives the store. Without allowReauth a refused session is
    // not signed in again: the call fails and lastCode() is 401 (the list's
    // worker never shows a sign-in).
    ClientListDataRemote(PrepApiClient& session, std::string year, std::string callerName,
                         bool allowReauth = true);

    bool accessSingleClient(const std::string& key, ClientRec& record) override;
    // The map is not cleared: a key already in it keeps its record.
    bool accessAllClients(std::map<std::string, ClientRec>& clients) override;
    bool accessAllClients(std::vector<ClientRec>& clients) override;
    // The new client's key (empty allowed) becomes its online return path.
    bool insertClient(ClientRec& record) override;
    bool updateClient(const ClientRec& record) override;
    bool deleteClient(const std::string& key) override;
    // Reads the client afresh, judges and stores it right after; the service
    // is the arbiter between workstations.
    bool updateClientIf(const std::string& key, const ClientJudge& judge) override;
    ClientListError lastError() const override { return lastError_; }

    // preparerId below 1 fails without a request.
    bool getCheckedOutClients(int preparerId, std::vector<ClientSummary>& summaries);
    bool getAllCheckedOutClients(std::vector<ClientSummary>& summaries);
    bool getDeletedClients(std::vector<ClientSummary>& summaries);
    // The three client-manager requests clear their output first and fail
    // without a request when the session has no preparer.
    bool getClientIDsForClientManager(const ClientManagerQuery& query, std::vector<std::string>& keys);
    bool getClientsForClientManager(const ClientManagerQuery& query,
                                    std::map<std::string, ClientServerTexts>& texts);
    bool getModifiedClientIDs(std::vector<std::string>& keys, std::string& modifiedSince);
    bool undoReturnCheckout(const std::vector<std::string>& keys);
    bool activateClient(const std::string& key);
    // Reads the client and reconciles the local checked-out list with it.
    bool refreshClient(const std::string& key);

    // Reconciles a record read from the service with the local checked-out
    // list: a sound local copy of a return checked out to the session's
    // preparer replaces the record (the online key kept); a missing or
    // unsound one is replaced by the record. False when the record is not
    // checked out to the session's preparer.
    bool syncCheckedOutCopy(ClientRec& record);
    // Off: records are handed out as the service sends them (the check-out
    // mark is judged on the service's record, not on the working copy).
    void setReconcile(bool reconcile) { reconcile_ = reconcile; }

    // The code of the last call: 0, the service's code, the HTTP status.
    int lastCode() const { return lastCode_; }
    const std::string& lastMessage() const { return lastMessage_; }
    const std::string& callerName() const { return callerName_; }

private:
    template <typename T, typename Payload>
    bool call(const char* endpoint, const Payload& payload, T& value);
    // A call whose reply is an array.
    bool callArray(const char* endpoint, const Json::Value& body, Json::Value& array);
    bool fail(ClientListError error);
    bool firstNameFirst(const char* caller) const;
    bool summaries(const char* endpoint, const char* caller, const Json::Value& preparer,
                   std::vector<ClientSummary>& out);

    PrepApiClient& session_;
    std::string year_;
    std::string callerName_;
    bool allowReauth_;
    bool reconcile_ = true;
    ClientListError lastError_ = ClientListError::None;
    int lastCode_ = 0;
    std::string lastMessage_;
};

}  // namespace Tax

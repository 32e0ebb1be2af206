// The online practice service for tests: HTTPS on 127.0.0.1 (the fake
// server's test CA, always verified), a firm's data for 2015 and 2016 kept
// as the service's JSON objects, ids handed out by the service, tokens
// renewed by WWW-Authenticate, each call logged, and faults on demand.
#pragma once

#include <json/json.h>

#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/FakeServer.h"

namespace TestSupport {

// One call as the service received it.
struct PracticeCall {
    std::string year;
    std::string endpoint;
    // The body as sent: a member sent as null is a null member, one left
    // out is no member.
    Json::Value body;
    std::string rawBody;
    std::string authorization;
    std::string versionHeader;
};

// A fault answered once, in place of the service's answer, by the next call
// of its endpoint ("*": of any endpoint).
struct PracticeFault {
    enum Kind {
        Unauthorized,   // 401 with an error body
        Unavailable,    // 503 with an error body
        Code,           // 400 with {"Code": code, "Message": message}
        ArrayEnvelope,  // 400 with [{"Code": code, "Message": message}]
        NonIntegerId,   // 200 with "12.5" where a new id is due
        Drop,           // the connection closed with nothing sent
        Slow,           // the service's own answer after delay
        Raw,            // 200 with body as given
    };
    Kind kind = Code;
    int code = 0;
    std::string message;
    std::chrono::milliseconds delay{0};
    std::string body;
};

class FakePracticeServer {
public:
    // The path of the service on the host; the client's base address is
    // BaseAddress().
    static constexpr const char* kServicePath = "/prep-api";
    // The account sign-in of the sign-in window, outside the service's path:
    // POST {"UserName", "Password"} of an account of 2016's accounts.
    static constexpr const char* kAccountPath = "/account/signin";
    // Entries of a log page.
    static constexpr std::size_t kLogPageSize = 2;

    // HTTPS, as the tests talk to it; plain HTTP for a walk of the running
    // program by hand, which trusts no test authority.
    explicit FakePracticeServer(FakeServer::Scheme scheme = FakeServer::Https);
    ~FakePracticeServer();
    FakePracticeServer(const FakePracticeServer&) = delete;
    FakePracticeServer& operator=(const FakePracticeServer&) = delete;

    std::string BaseAddress() const;
    FakeServer& Server() { return m_server; }

    // A new sign-in: the token the client is given. Every token handed out
    // before it is refused from now on (401); those the replies hand out
    // after it stay good, as calls of several threads cross.
    std::string SignIn();
    std::string CurrentToken() const;
    // Every answered call hands out a new token by WWW-Authenticate (on).
    void SetRotateTokens(bool rotate);
    // Accepts any Authorization (off): the store tests need no sign-in.
    void SetCheckTokens(bool check);
    // Empty return-status, pay-status and preparer lists answer Code 5
    // instead of [] (on), as the service does.
    void SetEmptyListsAsCode5(bool code5);

    // A sign-in account (of every year) with its firms (SignInFirm's objects); its
    // password is "pw-" + the user name.
    void AddAccount(const std::string& user, const std::vector<Json::Value>& firms);
    // A firm of an account: its ids, practice "P-" + firm id, name, and an
    // address in Springfield, IL 62701.
    static Json::Value SignInFirm(int firmId, int preparerId, const std::string& name);

    // The web site's home page ("GET /"), which the program's connection
    // test asks for: 200 unless scripted otherwise (a redirect, an error, a
    // delay past the test's time-out).
    void SetHomeReply(FakeReply reply);

    // Asked for every request outside the service's own routes (the
    // service's path, the account sign-in, the home page), so one server
    // can be the whole web site (the local services); its empty answer
    // falls through to the server's scripted answers. Asked with nothing of
    // the service locked.
    void SetOtherRoutes(FakeServer::Handler routes);

    void Fail(const std::string& endpoint, PracticeFault fault);
    void FailAlways(const std::string& endpoint, PracticeFault fault);
    // The account `user` (see AddAccount) signed in, as its account window
    // would have done (FakePracticeSetup.cpp).
    void SignInAccount(const std::string& user);

    // The service's data of one year ("2015", "2016"): the collections hold
    // the objects as stored, by id (EIN book by EIN, attachments by client id).
    struct YearData {
        Json::Value firm{Json::objectValue};
        Json::Value firmPreferences{Json::objectValue};
        std::map<int, Json::Value> locations;
        std::map<int, Json::Value> preparers;
        std::map<int, Json::Value> security;
        std::map<int, Json::Value> returnStatuses;
        std::map<int, Json::Value> payStatuses;
        std::map<int, Json::Value> clientManagerPrefs;  // by preparer
        std::map<int, Json::Value> preparerPrefs;       // by preparer
        std::map<int, Json::Value> attachments;         // by client: the array
        std::map<int, Json::Value> groups;              // master form groups
        std::map<int, std::map<std::string, Json::Value>> masterForms;  // group -> name -> {FormData, FormMap}
        std::map<int, Json::Value> moduleData;                          // group -> {ModuleData, ModuleMap}
        std::map<std::string, Json::Value> einBook;
        // Clients by id: the record's JSON as stored; "Active" false once
        // inactivated. The list and id replies keep the map's order.
        std::map<int, Json::Value> clients;
        // Return files by client: the DataFile text (Base64) as received.
        std::map<int, std::string> returns;
        // Who holds each checked-out return: client -> preparer (kept from
        // the records' CheckOutStatus and CheckOutPreparerID as they are
        // stored).
        std::map<int, int> checkedOut;
        // The change counter of the client list and each client's stamp of
        // its last change: the modified-since text is the counter.
        int clientChanges = 0;
        std::map<int, int> clientStamps;
        // Log entries as posted, per log ("Activity", "EF", "Desktop").
        std::map<std::string, std::vector<Json::Value>> logs;
        // K-1s by the service's K1ImportID: "K1Type", "Ein", "Ssn",
        // "version", "CompanyName" and "FieldList" as last saved.
        std::map<int, Json::Value> k1Imports;
        // Sign-in: user name -> the account (password, firms, preparer per
        // firm), as the sign-in routes read it.
        std::map<std::string, Json::Value> accounts;
        // Set-up (FakePracticeSetup.cpp): the account each preparer is
        // linked to, and the e-mail invitations as posted.
        std::map<int, std::string> linkedAccounts;
        std::vector<Json::Value> invitations;
        bool isOnline = true;
        bool importedPriorYear = false;
        bool cannotMigrate = false;
        // The broadcasts GetSystemMessageList answers, as sent.
        Json::Value systemMessages{Json::arrayValue};
        // The e-file identity check: each EFIN's verification status (3,
        // not found, when absent) and the vendor control number answered.
        std::map<std::string, int> efinStatuses;
        std::string vendorControlNum = "VCN0001";
    };
    // Runs with the data locked: read or seed it.
    template <typename F>
    auto WithData(const std::string& year, F&& work)
    {
        std::lock_guard lock(m_mutex);
        return work(m_years[year]);
    }
    // The next id the service hands out (one counter for everything).
    void SetNextId(int id);

    std::vector<PracticeCall> Calls() const;
    std::vector<std::string> Endpoints() const;
    std::size_t CallCount() const;
    PracticeCall LastCall() const;
    void ClearCalls();

private:
    std::optional<FakeReply> Handle(const ReceivedRequest& request);
    FakeReply Serve(const std::string& endpoint, const Json::Value& body, YearData& data, bool& newIdDue);
    // The routes of the client list, returns and check-outs
    // (FakePracticeClients.cpp), of sign-in (FakePracticeSignIn.cpp) and of
    // the logs (FakePracticeLogs.cpp): no value when the endpoint is not
    // theirs. Called with the data locked.
    std::optional<FakeReply> ServeClients(const std::string& endpoint, const Json::Value& body, YearData& data,
                                          bool& newIdDue);
    std::optional<FakeReply> ServeSignIn(const std::string& endpoint, const Json::Value& body, YearData& data);
    std::optional<FakeReply> ServeLogs(const std::string& endpoint, const Json::Value& body, YearData& data);
    // The session's routes besides RefreshToken (FakePracticeSession.cpp).
    std::optional<FakeReply> ServeSession(const std::string& endpoint, const Json::Value& body, YearData& data);
    std::optional<FakeReply> ServeHome(const ReceivedRequest& request);
    // The storage move and the e-file identity check
    // (FakePracticeMigration.cpp): SetIsOnline, SetIsNotOnline and
    // SetCannotMigrate also mark the practice record; GetLocalInfo answers
    // Code 1 for another practice ID, Code 2 for a preparer the practice
    // does not list (by PTIN, else SSN).
    std::optional<FakeReply> ServeMigration(const std::string& endpoint, const Json::Value& body, YearData& data);
    // The K-1 routes (FakePracticeK1.cpp).
    std::optional<FakeReply> ServeK1(const std::string& endpoint, const Json::Value& body, YearData& data);
    // The set-up routes (FakePracticeSetup.cpp): the account's own preparer
    // and the e-mail invitation.
    std::optional<FakeReply> ServeSetup(const std::string& endpoint, const Json::Value& body, YearData& data);
    // A request outside the service's path (the account sign-in of the
    // sign-in window): no value when it is not the account route's.
    std::optional<FakeReply> ServeAccount(const ReceivedRequest& request);

    mutable std::mutex m_mutex;
    std::map<std::string, YearData> m_years;
    std::vector<PracticeCall> m_calls;
    std::multimap<std::string, PracticeFault> m_faults;
    std::map<std::string, PracticeFault> m_standingFaults;
    std::string m_token;
    std::set<std::string> m_validTokens;
    int m_tokenCount = 0;
    // The account that signed in last: its firms answer the firm list.
    std::string m_accountUser;
    int m_nextId = 100;
    bool m_rotate = true;
    bool m_checkTokens = true;
    bool m_emptyCode5 = true;
    FakeReply m_home = FakeReply::Text("Quorin");
    FakeServer::Handler m_otherRoutes;
    FakeServer m_server;
};

}  // namespace TestSupport

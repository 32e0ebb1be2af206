// The practice as a return-document test wants it: records what the document
// asks and answers as told. Installed for the life of the object as the
// client list, the return records and the online session.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "practice/services/ClientList.h"
#include "practice/services/OnlineSession.h"
#include "practice/services/ReturnRecords.h"

namespace DocumentTest {

// Answers and records the practice calls a return document makes, through three service interfaces
// at once. A test sets the answer fields, runs the document and then compares the recorded calls.
// Most overrides store their arguments first and then return an answer field, so a refused call is
// recorded too. Vectors grow until the test clears them, while the single strings and optionals
// hold just the latest call. Construction installs the object for all three services and
// destruction puts the previous ones back.
class FakePractice : public Tax::LocalClientList, public Tax::LocalReturnRecords, public Tax::LocalOnlineSession {
public:
    struct StatusCall {
        std::string caller;
        std::string path;
        int status;
        // Lets a test compare a whole vector of calls at once, so an extra call or a changed order
        // fails as well as a wrong argument.
        bool operator==(const StatusCall&) const = default;
    };
    struct ClientInfoCall {
        std::string path;
        std::string previousPath;
        int saveContext;
        bool operator==(const ClientInfoCall&) const = default;
    };
    struct DesktopLog {
        std::string entry;
        std::string source;
        std::string additionalInfo;
    };

    // Each setter returns the service it replaces. Nested fakes must go in reverse order of
    // creation, or a destroyed one would be installed again. The three pointers are declared last,
    // so answers and records are already built when the object becomes reachable.
    FakePractice()
        : previousClients(Tax::SetClientList(this)),
          previousRecords(Tax::SetReturnRecords(this)),
          previousSession(Tax::SetOnlineSession(this))
    {
    }
    ~FakePractice() override
    {
        Tax::SetClientList(previousClients);
        Tax::SetReturnRecords(previousRecords);
        Tax::SetOnlineSession(previousSession);
    }
    // A copy would hold the same previous services and put them back while the original is still
    // in use.
    FakePractice(const FakePractice&) = delete;
    FakePractice& operator=(const FakePractice&) = delete;

    bool SetCheckoutStatus(const std::string& caller, const std::string& path, int status) override
    {
        statusCalls.push_back({caller, path, status});
        return checkoutAnswer;
    }
    bool UpdateClientInfo(const std::string& path, const std::string& previousPath, int saveContext) override
    {
        clientInfoCalls.push_back({path, previousPath, saveContext});
        return clientInfoAnswer;
    }
    bool ExportK1Data(const std::string& caller, const std::string& path) override
    {
        // Caller and path share one string, as in "CTaxDoc::OnSaveDocument|" followed by the path.
        k1Exports.push_back(caller + "|" + path);
        return true;
    }
    void AddActivityLogEntry(const std::string& entry) override { activity.push_back(entry); }
    std::optional<Tax::PracticeClient> FindClientByPath(const std::string&, const std::string& path) override
    {
        // The path must match exactly, character for character; with no known client set, every
        // path is unknown.
        if (knownClient && knownClient->returnPath == path) return knownClient;
        return std::nullopt;
    }
    int GetSessionPreparerId() override { return 77; }

    Tax::NewClientRecord FillClientRecFromReturn(const std::string& caller) override
    {
        fillCaller = caller;
        Tax::NewClientRecord record;
        // Not empty, so a test can see that the document clears the name before InsertClient.
        record.fileName = "stale name";
        record.fields = {{"Name", "Ann Lee"}};
        return record;
    }
    std::vector<std::string> ValidateClientRec(const Tax::NewClientRecord&) override { return validationErrors; }
    void AddDesktopLog(const std::string& entry, const std::string& source, const std::string& info) override
    {
        desktopLogs.push_back({entry, source, info});
    }
    bool InsertClient(const std::string& caller, Tax::NewClientRecord& record) override
    {
        insertCaller = caller;
        // Copied before the number is assigned, so it shows what the document passed in, even when
        // the insert is refused.
        inserted = record;
        if (!insertAnswer) return false;
        record.clientId = newClientId;
        return true;
    }
    bool InsertCheckedOutClient(const std::string&, const Tax::NewClientRecord& record) override
    {
        checkedOut = record;
        return checkedOutAnswer;
    }
    bool SetAutoCheckout(const Tax::AutoCheckout& record) override
    {
        autoCheckout = record;
        return true;
    }

    // Answers.
    bool checkoutAnswer = true;
    bool clientInfoAnswer = true;
    bool insertAnswer = true;
    bool checkedOutAnswer = true;
    int newClientId = 42;
    std::vector<std::string> validationErrors;
    std::optional<Tax::PracticeClient> knownClient;

    // What was asked.
    std::vector<StatusCall> statusCalls;
    std::vector<ClientInfoCall> clientInfoCalls;
    std::vector<std::string> k1Exports;
    std::vector<std::string> activity;
    std::vector<DesktopLog> desktopLogs;
    std::string fillCaller;
    std::string insertCaller;
    std::optional<Tax::NewClientRecord> inserted;
    std::optional<Tax::NewClientRecord> checkedOut;
    std::optional<Tax::AutoCheckout> autoCheckout;

private:
    Tax::IClientList* previousClients;
    Tax::IReturnRecords* previousRecords;
    Tax::IOnlineSession* previousSession;
};

}  // namespace DocumentTest

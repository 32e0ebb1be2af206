#pragma once

#include <string>

#include "imports/donations/DonationServiceImport.h"

class CTaxModuleManager;

// The donation import as the user starts it: sign in to the donation
// service with the account's name and password (service 30), then run the
// import with the token of the reply, and say what came of it.
// The sign-in body, members in the order the service reads them.
struct DonationSignInRequest {
    std::string Username;
    std::string Password;
    std::string RemoteIp;
    std::string AppServer;
    std::string SourceCode;
    std::string AdTracking;
    std::string VoucherCode;

    // The compact JSON text posted.
    std::string ToJson() const;
};

// The sign-in reply; a member the reply lacks (or an unreadable reply)
// keeps its initial value. Only the token and the user id are used.
struct DonationSignInReply {
    std::string Token;
    int UserID = 0;
    int DefaultInstanceID = 0;
    long long InstanceYear = 0;
    std::string InstanceName;
    int DefaultDataVersionID = 0;
    std::string ApplicationVersion;
    int OtherID = 0;
    bool CheckForDataImport = false;

    static DonationSignInReply Read(const std::string& text);
};

namespace DonationImport {

// The tax year of the imported exports.
inline constexpr const char* kTaxYear = "2016";

enum class Outcome {
    Success,      // events or cash gifts were imported
    EventLimit,   // imported up to the event limit
    LoginFailed,  // the service refused the name or password
    Failed,       // any other failure; nothing was changed
    Empty,        // the account holds no donations
};

struct Result {
    Outcome outcome = Outcome::Failed;
    // What the user is told.
    std::string message;
    // Why it failed, for the log; empty on success.
    std::string detail;
};

struct SignInReply {
    bool ok = false;
    int status = 0;
    std::string token;
    long userId = 0;
};

// Posts the name and password as the JSON sign-in body; the password goes
// only in that body, never into a log.
SignInReply SignIn(const std::string& user, const std::string& password, const DonationServiceImport::Options& options);

// The results call the import page gets for an outcome:
// showDAImportResults("SUCCESS"), "SUCCESS 45", "LOGINFAIL", "FAIL" or "EMPTY".
std::string ResultsCall(Outcome outcome);

// The overwrite flag of the page's post: its decimal value, 0 when empty
// or not a number (the page posts "false" when no earlier import is known).
int PostedOverwrite(const std::string& posted);

// The import page's start: whether the return holds an earlier import
// (the page then asks whether to replace it) and the tax year, as a
// data-frame document.
std::string PageStartFrame(CTaxModuleManager* host);

// Signs in and imports; overwrite 1 replaces what an earlier import brought.
Result SignInAndImport(CTaxModuleManager* host, const std::string& user, const std::string& password, int overwrite,
                       const DonationServiceImport::Options& options = {});

// The text the user is shown for an outcome.
std::string OutcomeMessage(Outcome outcome);

// Whether the return already holds a donation import (the Schedule A print
// worksheet's mark), so the user is asked whether to replace it.
bool HasPriorImport(CTaxModuleManager* host);

}  // namespace DonationImport

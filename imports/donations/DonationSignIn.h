#pragma once

#include <string>

#include "imports/donations/DonationServiceImport.h"

class CTaxModuleManager;

// The donation import as the user starts it: sign in to the donation
// service with the account's name and password (service 30), then run the
// import with the token of the reply, and say what came of it.
namespace DonationImport {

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

// Signs in and imports; overwrite 1 replaces what an earlier import brought.
Result SignInAndImport(CTaxModuleManager* host, const std::string& user, const std::string& password, int overwrite,
                       const DonationServiceImport::Options& options = {});

// The text the user is shown for an outcome.
std::string OutcomeMessage(Outcome outcome);

// Whether the return already holds a donation import (the Schedule A print
// worksheet's mark), so the user is asked whether to replace it.
bool HasPriorImport(CTaxModuleManager* host);

}  // namespace DonationImport

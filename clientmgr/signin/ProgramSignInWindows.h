// The sign-in loop's windows in the program: the account window with the
// program's own module, then the firm choice.
#pragma once

#include "clientmgr/signin/PrepSignInLoop.h"

class ProgramSignInWindows final : public ISignInWindows {
public:
    int ShowAccount(int reason, const std::string& expectedUser, std::string& token, std::string& userName) override;
    void ShowFirmChoice(PrepApiLogin& login) override;
    // No further sign-in is offered: the session goes offline.
    void Abandoned(PrepApiClient& client) override;

    // Makes the account window use the program's module unless one was
    // installed before (a test's).
    static void InstallAccountModule();
};

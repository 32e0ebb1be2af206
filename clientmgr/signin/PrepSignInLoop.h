// The online practice's sign-in as the session asks for it: the account
// window, then the firm choice, again and again until a firm is bound, the
// user gives up or the service demands an update. The windows are a role,
// so the loop runs the same under tests' scripted windows.
#pragma once

#include <string>

#include "online/prep/PrepSignIn.h"

class PrepApiLogin;

// The account window's outcomes.
inline constexpr int kAccountOtherUser = 1;
inline constexpr int kAccountSignedIn = 2;
inline constexpr int kAccountCancelled = 3;
inline constexpr int kAccountOffline = 4;

class ISignInWindows {
public:
    virtual ~ISignInWindows() = default;
    // The account window, modal. expectedUser: on a second sign-in of a
    // session, the user it belongs to (the window refuses another and
    // answers kAccountOtherUser); empty otherwise. On kAccountSignedIn the
    // token and user name are filled.
    virtual int ShowAccount(int reason, const std::string& expectedUser, std::string& token,
                            std::string& userName) = 0;
    // The firm choice, modal; its outcome is the login's result.
    virtual void ShowFirmChoice(PrepApiLogin& login) = 0;
    // The user gave up signing in to the client.
    virtual void Abandoned(PrepApiClient& client) = 0;
};

class PrepSignInLoop final : public IPrepSignIn {
public:
    // windows: not owned, outlive the loop.
    explicit PrepSignInLoop(ISignInWindows& windows) : windows_(windows) {}
    int ShowSignIn(PrepApiClient& client, int reason, const std::string& year) override;

private:
    ISignInWindows& windows_;
};

// The logic of the two pages a preparer sees without a connection: the
// offline sign-in (user name and password checked against the offline
// credentials) and the no-connection page (refresh, work offline, cancel).
// Each answers a posted form with the next data-frame document.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "clientmgr/signin/OfflineCredentialStore.h"

namespace OfflineSignIn {

using PostedForm = std::map<std::string, std::string>;

class PrepOfflineLogin {
public:
    enum Result { kNoDecision = 0, kSignedIn = 2, kCancelled = 3 };

    // credentials and guard outlive the page.
    PrepOfflineLogin(const OfflineCredentialStore& credentials, AttemptGuard& guard);

    void setReason(int reason) { reason_ = reason; }
    void setForceUsername(const std::string& name) { forceUsername_ = name; }
    int getResult() const { return result_; }
    const std::string& getUsername() const { return username_; }

    // The start form: action "init", reason "timeout" for reason 3, the
    // forced user name.
    void initDataFrame(std::string& out) const;
    // True when the dialog is to close; out holds the answer otherwise. A
    // sign-in answers result "valid", "invalid", "expired", or "wait" while
    // the attempts pause after wrong passwords.
    bool onPost(const PostedForm& posted, std::string& out);

private:
    const OfflineCredentialStore& credentials_;
    AttemptGuard& guard_;
    int reason_ = 0;
    std::string forceUsername_;
    int result_ = kNoDecision;
    std::string username_;
};

class PrepNoConnection {
public:
    enum Result { kNoDecision = 0, kCancel = 1, kWorkOffline = 2, kConnected = 3 };

    // hasCredentials: some user may sign in offline; testConnection: the
    // service test a refresh repeats.
    PrepNoConnection(bool hasCredentials, std::function<bool()> testConnection);

    void initDataFrame(std::string& out) const;
    bool onPost(const PostedForm& posted, std::string& out);
    int getResult() const { return result_; }
    void setResult(int result) { result_ = result; }

private:
    bool hasCredentials_;
    std::function<bool()> testConnection_;
    int result_ = kNoDecision;
};

}  // namespace OfflineSignIn

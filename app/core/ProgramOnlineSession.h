// The online practice's session as the shell asks for it, over the
// application's PrepApiClient: the test of the web service, the
// no-connection page, the online sign-in and, without a connection, the
// offline sign-in over the credentials kept at each online sign-in; then
// the session's keep-alive thread, or offline the idle re-login watcher,
// both also reading the X display's idle time.
#pragma once

#include <functional>
#include <memory>

#include "clientmgr/signin/OfflineCredentialStore.h"
#include "clientmgr/signin/OfflineSignInDialogs.h"
#include "clientmgr/signin/ReloginPrompt.h"
#include "online/prep/PrepSessionThread.h"
#include "practice/services/OnlineSession.h"

class PrepApiClient;

class ProgramOnlineSession final : public Tax::IOnlineSession {
public:
    // client: the application's session, outliving this object; shutDown
    // ends the program when an offline sign-in is cancelled.
    ProgramOnlineSession(PrepApiClient& client, std::function<void()> shutDown);
    ~ProgramOnlineSession() override;

    bool CanReachService() override;
    int RunNoConnectionPage() override;
    int RequestSignIn(int reason, const std::string& year, bool force) override;
    int RequestOfflineSignIn(int reason, const std::string& year, bool force) override;
    bool HasOnlineSession() override;
    bool IsSessionOffline() override;
    int GetSessionPreparerId() override;
    void EndOnlineSession() override;
    void MarkSessionOffline() override;
    void RenewActivity() override;
    void StartSessionWatchers() override;
    // The online practice record says the practice is online, so that no
    // computer of the practice reads it as moved to local storage.
    void UpdateOnlineStatus() override;
    void WaitForSignIn() override;
    bool ReadyForWork() override;
    // ProgramOnlineSessionInvite.cpp: the set-up pages' invitations (and the
    // two calls above on the practice record and the prompts).
    bool InviteSelf(int preparerId) override;
    bool InviteByEmail(int preparerId) override;

    // Offline work's prompt; null unless the preparer chose to work offline.
    OfflineSignIn::ReloginPrompt* ReloginPrompt() { return prompt_.get(); }
    PrepSessionThread* SessionThread() { return thread_.get(); }

private:
    void StopWatchers();

    PrepApiClient& client_;
    std::function<void()> shutDown_;
    OfflineSignIn::OfflineCredentialStore credentials_;
    OfflineSignIn::AttemptGuard guard_;
    OfflineSignIn::ProgramOfflineSignInWindow window_{credentials_, guard_};
    // The display's own idle time, read by both watchers: made before them
    // and gone after them.
    std::unique_ptr<PrepSession::IIdleSource> idle_;
    std::unique_ptr<OfflineSignIn::ReloginPrompt> prompt_;
    std::unique_ptr<OfflineSignIn::IdleReloginWatcher> watcher_;
    std::unique_ptr<PrepSessionThread> thread_;
};

// The online session of the practice: whether the service can be reached,
// the no-connection page, the online and offline sign-in, the session's
// state and preparer, its end, its activity and watchers, and the online
// status. Until the online practice installs its own, a practice kept on
// this computer: no session, every sign-in succeeds.
#pragma once

#include <string>

namespace Tax {

class IOnlineSession {
public:
    virtual ~IOnlineSession() = default;

    // The practice's online service can be reached now: the sign-in runs;
    // otherwise the no-connection page is offered.
    virtual bool CanReachService() = 0;
    // The no-connection page: 1 cancel, 2 work offline, 3 retry with a connection.
    virtual int RunNoConnectionPage() = 0;
    // Sign-in of the online session (reason, tax year, force): 2 signed in,
    // other values failures.
    virtual int RequestSignIn(int reason, const std::string& year, bool force) = 0;
    // The offline sign-in prompt with the same arguments and answers.
    virtual int RequestOfflineSignIn(int reason, const std::string& year, bool force) = 0;
    virtual bool HasOnlineSession() = 0;
    virtual bool IsSessionOffline() = 0;
    // The session's preparer id; -1 when none.
    virtual int GetSessionPreparerId() = 0;
    virtual void EndOnlineSession() = 0;
    // No further online call is made through the session (the program is ending).
    virtual void MarkSessionOffline() = 0;
    // The user is at work: the session's and the offline sign-in prompt's
    // activity times are renewed (nothing without either).
    virtual void RenewActivity() = 0;
    // The keep-alive of the session and the idle watcher of the offline prompt.
    virtual void StartSessionWatchers() = 0;
    virtual void UpdateOnlineStatus() = 0;
    // A worker waits while the session's sign-in or the offline re-sign-in
    // is showing, so that nothing it saves runs under the prompt. On the
    // user-interface thread (where the prompts themselves run) a re-sign-in
    // a watcher asked for and not yet shown is shown now; it returns after it.
    virtual void WaitForSignIn() {}
    // On the user-interface thread, before a long job's next step: false
    // while a sign-in is open further up or queued to show (the step waits
    // for its end); a due re-sign-in is shown first (as WaitForSignIn).
    virtual bool ReadyForWork() { return true; }
    // Links the signed-in account to a preparer of the practice (a refusal
    // is shown to the user); false without an online session.
    virtual bool InviteSelf(int /*preparerId*/) { return false; }
    // The e-mail invitation of a preparer; true once it was sent. Nothing is
    // sent without an online session.
    virtual bool InviteByEmail(int /*preparerId*/) { return false; }
};

// The service counts as reachable and both sign-ins answer 2 (signed in);
// there is no session (preparer id -1), the no-connection page answers 1
// (cancel), and the rest does nothing.
class LocalOnlineSession : public IOnlineSession {
public:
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
    void UpdateOnlineStatus() override;
};

// The installed online session; never null. Not owned by the caller.
IOnlineSession& OnlineSession();
// Installs an online session (null restores the default); returns the
// previous one.
IOnlineSession* SetOnlineSession(IOnlineSession* session);

}  // namespace Tax

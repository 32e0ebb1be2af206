// The online practice's session as the shell asks for it, over the
// application's PrepApiClient: its sign-in, preparer, activity and end. The
// service counts as reachable; the offline sign-in and the keep-alive are
// not built yet (the offline prompt answers "cancelled", no watcher runs).
#pragma once

#include "practice/services/OnlineSession.h"

class PrepApiClient;

class ProgramOnlineSession final : public Tax::IOnlineSession {
public:
    // client: the application's session, outliving this object.
    explicit ProgramOnlineSession(PrepApiClient& client) : client_(client) {}

    bool CanReachService() override { return true; }
    int RunNoConnectionPage() override;
    int RequestSignIn(int reason, const std::string& year, bool force) override;
    int RequestOfflineSignIn(int reason, const std::string& year, bool force) override;
    bool HasOnlineSession() override;
    bool IsSessionOffline() override;
    int GetSessionPreparerId() override;
    void EndOnlineSession() override;
    void MarkSessionOffline() override;
    void RenewActivity() override;
    void StartSessionWatchers() override {}
    void UpdateOnlineStatus() override {}
    // ProgramOnlineSessionInvite.cpp: the set-up pages' invitations.
    bool InviteSelf(int preparerId) override;
    bool InviteByEmail(int preparerId) override;

private:
    PrepApiClient& client_;
};

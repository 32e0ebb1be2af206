/*
 * Provides the stateless session used until another is installed, letting sign-in steps pass while
 * reporting that no session exists.
 */
#include "practice/services/OnlineSession.h"

#include "practice/services/InstalledRole.h"

namespace Tax {

bool LocalOnlineSession::CanReachService() { return true; }
int LocalOnlineSession::RunNoConnectionPage() { return 1; }
// The answer 2 means signed in, yet HasOnlineSession stays false and the preparer id stays -1, so
// a successful sign-in alone does not prove there is a session.
int LocalOnlineSession::RequestSignIn(int, const std::string&, bool) { return 2; }
int LocalOnlineSession::RequestOfflineSignIn(int, const std::string&, bool) { return 2; }
bool LocalOnlineSession::HasOnlineSession() { return false; }
bool LocalOnlineSession::IsSessionOffline() { return false; }
int LocalOnlineSession::GetSessionPreparerId() { return -1; }
void LocalOnlineSession::EndOnlineSession() {}
void LocalOnlineSession::MarkSessionOffline() {}
void LocalOnlineSession::RenewActivity() {}
void LocalOnlineSession::StartSessionWatchers() {}
void LocalOnlineSession::UpdateOnlineStatus() {}

namespace {
using Installed = Internal::InstalledRole<IOnlineSession, LocalOnlineSession>;
}  // namespace

IOnlineSession& OnlineSession() { return Installed::Get(); }
IOnlineSession* SetOnlineSession(IOnlineSession* session) { return Installed::Set(session); }

}  // namespace Tax

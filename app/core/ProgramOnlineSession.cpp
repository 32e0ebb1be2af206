/*
 * Runs a preparer's session over the shared client, online or offline. The existence of prompt_
 * decides the mode: once an offline sign-in has been requested, StartSessionWatchers uses the idle
 * re-login watcher and no longer the keep-alive thread. A sign-in has to come before
 * StartSessionWatchers, which otherwise starts nothing.
 */
#include "app/core/ProgramOnlineSession.h"

#include <chrono>

#include "clientmgr/signin/AccountSignIn.h"
#include "clientmgr/signin/ServiceConnection.h"
#include "online/prep/PrepApiClient.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/XIdleTime.h"

namespace {

// The X display's idle time; a blanked or locked screen counts as locked.
class DisplayIdle final : public PrepSession::IIdleSource {
public:
    std::optional<std::chrono::milliseconds> IdleTime() override { return x_.IdleTime(); }
    bool IsWorkstationLocked() override { return x_.SaverActive(); }

private:
    platform::ui::XIdleTime x_;
};

}  // namespace

ProgramOnlineSession::ProgramOnlineSession(PrepApiClient& client, std::function<void()> shutDown)
    : client_(client),
      shutDown_(std::move(shutDown)),
      credentials_(platform::UserSettings()),
      idle_(std::make_unique<DisplayIdle>())
{
    // Each online sign-in renews the user's offline credentials (a changed
    // password replaces the old one).
    AccountSignIn::SetSignedInHook([this](const std::string& user, const std::string& password) {
        // The validity is counted from this sign-in, so each one moves the expiry forward.
        credentials_.store(user, password, std::chrono::system_clock::now() + OfflineSignIn::kValidity);
    });
}

ProgramOnlineSession::~ProgramOnlineSession()
{
    // The hook captures this object, so it must be gone before the members are destroyed.
    AccountSignIn::SetSignedInHook(nullptr);
    // A worker waiting for a sign-in is let go before it is joined.
    client_.setOffline(true);
    StopWatchers();
}

void ProgramOnlineSession::StopWatchers()
{
    // The prompt is told first but kept, so IsSessionOffline still answers true afterwards. The
    // watchers are reset, which lets StartSessionWatchers make new ones and makes a second call
    // here harmless.
    if (prompt_) prompt_->setClosing(true);
    if (thread_) thread_->stop();
    thread_.reset();
    if (watcher_) watcher_->stop();
    watcher_.reset();
}

bool ProgramOnlineSession::CanReachService()
{
    return OfflineSignIn::TestServiceConnection();
}

int ProgramOnlineSession::RunNoConnectionPage()
{
    return OfflineSignIn::RunNoConnectionPage(credentials_.hasAnyUser());
}

int ProgramOnlineSession::RequestSignIn(int reason, const std::string& year, bool force)
{
    return client_.requestSignIn(reason, year, force);
}

int ProgramOnlineSession::RequestOfflineSignIn(int reason, const std::string& year, bool force)
{
    IUiThreadDispatcher* ui = client_.dispatcher();
    // Leaves before the client is switched, so a request that cannot be shown does not turn the
    // session offline.
    if (!ui) return kPrepSignInAbandoned;
    // Offline work asks the service nothing and is never asked to sign in.
    client_.setOffline(true);
    // Made once and reused by later requests, because the watcher holds a reference to it.
    if (!prompt_) prompt_ = std::make_unique<OfflineSignIn::ReloginPrompt>(window_, *ui, shutDown_);
    return prompt_->request(reason, year, force);
}

bool ProgramOnlineSession::HasOnlineSession()
{
    return !client_.isOffline() && !client_.getUserName().empty();
}

bool ProgramOnlineSession::IsSessionOffline()
{
    return client_.isOffline() || prompt_ != nullptr;
}

int ProgramOnlineSession::GetSessionPreparerId()
{
    return client_.getPreparerID();
}

void ProgramOnlineSession::EndOnlineSession()
{
    // Going offline comes before the stop for the same reason as in the destructor. The token is
    // cleared last, when the keep-alive thread no longer runs; MarkSessionOffline leaves it in
    // place.
    client_.setOffline(true);
    StopWatchers();
    client_.clearToken();
}

void ProgramOnlineSession::MarkSessionOffline()
{
    client_.setOffline(true);
    StopWatchers();
}

void ProgramOnlineSession::RenewActivity()
{
    client_.touchActivity();
    if (prompt_) prompt_->noteActivity();
}

void ProgramOnlineSession::StartSessionWatchers()
{
    PrepSession::ISessionClock& clock = PrepSession::InstalledSessionClock();
    if (prompt_) {
        // Before the offline sign-in has succeeded nothing is started, so the call has to be
        // repeated after it. A watcher already there is kept.
        if (!watcher_ && prompt_->result() == OfflineSignIn::ReloginPrompt::kSignedIn)
            watcher_ = std::make_unique<OfflineSignIn::IdleReloginWatcher>(*prompt_, &clock, idle_.get());
        return;
    }
    // A second call keeps the running thread, and without a valid token none is started.
    if (thread_ || !client_.isTokenValid()) return;
    PrepSessionThread::Options options;
    options.clock = &clock;
    options.idle = idle_.get();
    options.ui = client_.dispatcher();
    options.showBroadcast = [](const std::string& text) {
        platform::MessageBox(text, "Quorin", platform::MB_OK | platform::MB_ICONINFORMATION);
    };
    thread_ = std::make_unique<PrepSessionThread>(client_, options);
}

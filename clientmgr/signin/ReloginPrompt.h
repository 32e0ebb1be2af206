// Offline work's sign-in: the prompt shows the offline sign-in page on the
// user-interface thread for whichever thread asks and keeps the signed-in
// user; the watcher asks it again after 30 idle minutes or 24 hours.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "online/prep/PrepSignIn.h"
#include "online/prep/SessionClock.h"

namespace OfflineSignIn {

class IdleReloginWatcher;

// The offline sign-in page run modally: 2 signed in (user the checked name),
// 3 cancelled, anything else shows it again.
class IOfflineSignInWindow {
public:
    virtual ~IOfflineSignInWindow() = default;
    virtual int Run(int reason, const std::string& forceUsername, std::string& user) = 0;
};

class ReloginPrompt {
public:
    enum Result { kNone = 0, kClosing = 1, kSignedIn = 2, kCancelled = 3 };

    // window and ui outlive the prompt; shutDown ends the program after a
    // cancel (none: nothing more happens).
    ReloginPrompt(IOfflineSignInWindow& window, IUiThreadDispatcher& ui, std::function<void()> shutDown = {});
    // Closing first: a waiting worker is released.
    ~ReloginPrompt();
    ReloginPrompt(const ReloginPrompt&) = delete;
    ReloginPrompt& operator=(const ReloginPrompt&) = delete;

    // From any thread; a worker's request runs on the user-interface thread
    // and the worker waits for its answer.
    int request(int reason, const std::string& year, bool force);
    void noteActivity();
    // Waits while the page is showing. On the user-interface thread a
    // worker's request not yet shown is shown now, and it returns after it.
    void waitForSignIn();
    // The page is showing, or a worker's request waits to be shown: work
    // between a long job's steps waits for it.
    bool openOrDue() const;
    void setWatcher(IdleReloginWatcher* watcher);
    void setClosing(bool closing);

    int getFirmID() const { return -1; }
    int getPreparerID() const { return -1; }
    std::string userName() const;
    int result() const;

private:
    void show(int reason);
    // The user-interface thread's answer to the requests queued so far.
    void answerQueued();

    IOfflineSignInWindow& window_;
    IUiThreadDispatcher& ui_;
    std::function<void()> shutDown_;
    mutable std::mutex mutex_;
    std::condition_variable done_;
    int result_ = kNone;
    bool closing_ = false;
    std::atomic<bool> showing_{false};  // written on the user-interface thread
    std::uint64_t handled_ = 0;
    // Workers' requests posted and not yet answered, with the last reason.
    int queued_ = 0;
    int queuedReason_ = 0;
    std::string userName_;
    std::atomic<IdleReloginWatcher*> watcher_{nullptr};
};

class IdleReloginWatcher {
public:
    static constexpr const char* kYear = "2016";

    IdleReloginWatcher(ReloginPrompt& prompt, PrepSession::ISessionClock* clock = nullptr,
                       PrepSession::IIdleSource* idle = nullptr);
    ~IdleReloginWatcher();
    IdleReloginWatcher(const IdleReloginWatcher&) = delete;
    IdleReloginWatcher& operator=(const IdleReloginWatcher&) = delete;

    void stop();
    void resetIdleDeadline() { deadlines_.ResetIdle(); }
    void resetSessionDeadline() { deadlines_.ResetSession(); }

private:
    void run();

    ReloginPrompt& prompt_;
    PrepSession::ISessionClock& clock_;
    PrepSession::IIdleSource& idle_;
    PrepSession::Sleeper sleeper_;
    PrepSession::SessionDeadlines deadlines_;
    std::thread worker_;
};

}  // namespace OfflineSignIn

/*
 * Puts a modal sign-in page on the user-interface thread for the threads that ask, and runs a
 * watcher thread that asks when an idle or session deadline passes. A worker's request is queued
 * under mutex_ and posted; the worker then sleeps on done_ until handled_ goes up or closing_ is
 * set. show() runs the page and stores the result and the user, and one answer releases all the
 * workers waiting at that moment. A sign-in resets the watcher's session deadline, while the
 * watcher resets its idle deadline itself once its request returns.
 */
#include "clientmgr/signin/ReloginPrompt.h"

#include <algorithm>

namespace OfflineSignIn {

ReloginPrompt::ReloginPrompt(IOfflineSignInWindow& window, IUiThreadDispatcher& ui, std::function<void()> shutDown)
    : window_(window), ui_(ui), shutDown_(std::move(shutDown))
{
}

ReloginPrompt::~ReloginPrompt()
{
    setClosing(true);
}

void ReloginPrompt::setClosing(bool closing)
{
    {
        std::lock_guard lock(mutex_);
        closing_ = closing;
    }
    done_.notify_all();
}

void ReloginPrompt::setWatcher(IdleReloginWatcher* watcher)
{
    watcher_ = watcher;
}

void ReloginPrompt::noteActivity()
{
    if (IdleReloginWatcher* watcher = watcher_.load()) watcher->resetIdleDeadline();
}

std::string ReloginPrompt::userName() const
{
    std::lock_guard lock(mutex_);
    return userName_;
}

int ReloginPrompt::result() const
{
    std::lock_guard lock(mutex_);
    return result_;
}

int ReloginPrompt::request(int reason, const std::string& /*year*/, bool /*force*/)
{
    if (ui_.IsUiThread()) {
        bool closing = false;
        {
            std::lock_guard lock(mutex_);
            closing = closing_;
            if (closing) result_ = kClosing;
        }
        if (!closing) show(reason);
        // A request nested in the page's own loop leaves the waiters to the
        // first one.
        if (!showing_) {
            {
                std::lock_guard lock(mutex_);
                // A direct request answers the queued workers too; their posted calls later find
                // queued_ at 0 and return.
                queued_ = 0;
                ++handled_;
            }
            done_.notify_all();
        }
        return result();
    }
    std::unique_lock lock(mutex_);
    // Read before the lock is dropped, so an answer that comes before the wait still counts: with
    // handled_ at 4 and the page answered at once it is 5, and the wait ends without sleeping.
    const std::uint64_t before = handled_;
    if (closing_) return result_;
    ++queued_;
    queuedReason_ = reason;
    lock.unlock();
    // The user-interface thread may answer it sooner (waitForSignIn): the
    // posted call then finds nothing queued.
    const bool posted = ui_.Post([this] { answerQueued(); });
    lock.lock();
    if (!posted) {
        --queued_;
        return result_;
    }
    done_.wait(lock, [&] { return handled_ != before || closing_; });
    return result_;
}

void ReloginPrompt::answerQueued()
{
    int reason = 0;
    {
        std::lock_guard lock(mutex_);
        if (queued_ == 0) return;
        reason = queuedReason_;
    }
    bool closing = false;
    {
        std::lock_guard lock(mutex_);
        closing = closing_;
        if (closing) result_ = kClosing;
    }
    if (!closing) show(reason);
    // Still true only when this call is nested in the page's own loop; the outer caller of show()
    // then releases the waiters.
    if (showing_) return;
    {
        std::lock_guard lock(mutex_);
        // Requests made while the page showed are answered by it too.
        queued_ = 0;
        ++handled_;
    }
    done_.notify_all();
}

bool ReloginPrompt::openOrDue() const
{
    if (showing_) return true;
    std::lock_guard lock(mutex_);
    return queued_ > 0;
}

void ReloginPrompt::waitForSignIn()
{
    if (ui_.IsUiThread()) {
        answerQueued();
        return;
    }
    std::unique_lock lock(mutex_);
    if (!showing_) return;
    // showing_ is cleared before handled_ goes up, so a worker that saw it true still has that
    // increase ahead of it.
    const std::uint64_t before = handled_;
    done_.wait(lock, [&] { return handled_ != before || closing_; });
}

void ReloginPrompt::show(int reason)
{
    if (showing_) return;
    std::string known;
    {
        std::lock_guard lock(mutex_);
        // A request nested in the running page returns this kNone.
        result_ = kNone;
        known = userName_;
    }
    showing_ = true;
    for (;;) {
        std::string user;
        // mutex_ is not held here, so workers can queue requests while the page is open.
        const int page = window_.Run(reason, known, user);
        if (page == kSignedIn) {
            std::lock_guard lock(mutex_);
            result_ = kSignedIn;
            userName_ = user;
            break;
        }
        if (page == kCancelled) {
            {
                std::lock_guard lock(mutex_);
                result_ = kCancelled;
                // From here on new requests no longer open the page.
                closing_ = true;
            }
            // Called without mutex_, so it may itself call setClosing or result.
            if (shutDown_) shutDown_();
            break;
        }
        std::lock_guard lock(mutex_);
        if (closing_) {
            result_ = kClosing;
            break;
        }
    }
    if (result() == kSignedIn)
        if (IdleReloginWatcher* watcher = watcher_.load()) watcher->resetSessionDeadline();
    showing_ = false;
}

IdleReloginWatcher::IdleReloginWatcher(ReloginPrompt& prompt, PrepSession::ISessionClock* clock,
                                       PrepSession::IIdleSource* idle)
    : prompt_(prompt),
      clock_(clock ? *clock : PrepSession::SteadySessionClock()),
      idle_(idle ? *idle : PrepSession::NoIdleSource()),
      sleeper_(clock_),
      deadlines_(clock_)
{
    prompt_.setWatcher(this);
    worker_ = std::thread([this] { run(); });
}

IdleReloginWatcher::~IdleReloginWatcher()
{
    stop();
}

void IdleReloginWatcher::stop()
{
    prompt_.setWatcher(nullptr);
    sleeper_.Stop();
    // A thread cannot join itself, and a second stop() finds nothing left to join.
    if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) worker_.join();
}

void IdleReloginWatcher::run()
{
    for (;;) {
        deadlines_.MeasureIdle(idle_);
        // Sleeps until the earlier of the two deadlines; a notification only makes the loop
        // measure again.
        const PrepSession::Sleeper::Wake woken = sleeper_.Sleep(std::min(deadlines_.Idle(), deadlines_.Session()));
        if (woken == PrepSession::Sleeper::Wake::Stopped) return;
        if (woken == PrepSession::Sleeper::Wake::Notified) continue;
        if (!deadlines_.LimitReached()) continue;
        prompt_.request(kPrepReasonSessionLimit, kYear, true);
        // Signing in is the user at work.
        deadlines_.ResetIdle();
    }
}

}  // namespace OfflineSignIn

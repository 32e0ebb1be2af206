/*
 * Supplies the time, the waiting and the deadlines that a keep-alive worker is built on.
 * SessionDeadlines holds two limits as atomic tick counts, while Sleeper waits through the clock,
 * so a manual clock can drive both. Sleeper's flags are guarded by its mutex.
 */
#include "online/prep/SessionClock.h"

namespace PrepSession {

namespace {

class SteadyClock final : public ISessionClock {
public:
    TimePoint Now() const override { return Clock::now(); }
    void WaitUntil(std::condition_variable& wake, std::unique_lock<std::mutex>& lock, TimePoint deadline) override
    {
        // May return early without cause; Sleeper::Sleep loops on its own condition for that
        // reason.
        wake.wait_until(lock, deadline);
    }
};

class SilentIdleSource final : public IIdleSource {
public:
    std::optional<std::chrono::milliseconds> IdleTime() override { return std::nullopt; }
    bool IsWorkstationLocked() override { return false; }
};

}  // namespace

ISessionClock& SteadySessionClock()
{
    static SteadyClock clock;
    return clock;
}

namespace {
std::atomic<ISessionClock*> g_installed{nullptr};
}  // namespace

ISessionClock& InstalledSessionClock()
{
    ISessionClock* clock = g_installed.load();
    return clock ? *clock : SteadySessionClock();
}

ISessionClock* InstallSessionClock(ISessionClock* clock)
{
    // The previous clock is returned so that a caller can put it back; ownership does not pass.
    return g_installed.exchange(clock);
}

IIdleSource& NoIdleSource()
{
    static SilentIdleSource source;
    return source;
}

SessionDeadlines::SessionDeadlines(ISessionClock& clock)
    : clock_(clock),
      idle_((clock.Now() + kIdleLimit).time_since_epoch().count()),
      session_((clock.Now() + kSessionLimit).time_since_epoch().count())
{
}

void SessionDeadlines::ResetIdle()
{
    idle_ = (clock_.Now() + kIdleLimit).time_since_epoch().count();
}

void SessionDeadlines::ResetSession()
{
    session_ = (clock_.Now() + kSessionLimit).time_since_epoch().count();
}

bool SessionDeadlines::MeasureIdle(IIdleSource& source)
{
    if (source.IsWorkstationLocked()) return false;
    const std::optional<std::chrono::milliseconds> idle = source.IdleTime();
    if (!idle) return false;
    // The limit counts from the last input: at 10:00 with 5 minutes idle the candidate is 10:25,
    // which replaces 10:20 but not 10:28.
    const Clock::rep candidate = (clock_.Now() - *idle + kIdleLimit).time_since_epoch().count();
    // A failed exchange reloads the current value, so a later deadline set meanwhile by another
    // thread is kept.
    Clock::rep current = idle_.load();
    while (candidate > current)
        if (idle_.compare_exchange_weak(current, candidate)) return true;
    return false;
}

TimePoint SessionDeadlines::Idle() const
{
    return TimePoint(Clock::duration(idle_.load()));
}

TimePoint SessionDeadlines::Session() const
{
    return TimePoint(Clock::duration(session_.load()));
}

bool SessionDeadlines::LimitReached() const
{
    // One reading of the clock serves both comparisons.
    const TimePoint now = clock_.Now();
    return now >= Idle() || now >= Session();
}

Sleeper::Sleeper(ISessionClock& clock) : clock_(clock)
{
    clock_.Subscribe(wake_, mutex_);
}

Sleeper::~Sleeper()
{
    clock_.Unsubscribe(wake_);
}

Sleeper::Wake Sleeper::Sleep(TimePoint wakeAt)
{
    // The flags are tested before the first wait, so a notification sent before the sleep still
    // counts. A wake time already past returns without waiting.
    std::unique_lock lock(mutex_);
    while (!stop_ && !notified_ && clock_.Now() < wakeAt) clock_.WaitUntil(wake_, lock, wakeAt);
    // A stop outranks a notification and is not cleared: later sleeps return Stopped too.
    if (stop_) return Wake::Stopped;
    if (notified_) {
        // Consumed here, so several notifications before one wake-up count as one.
        notified_ = false;
        return Wake::Notified;
    }
    return Wake::Due;
}

void Sleeper::Notify()
{
    {
        std::lock_guard lock(mutex_);
        notified_ = true;
    }
    wake_.notify_all();
}

void Sleeper::Stop()
{
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
}

}  // namespace PrepSession

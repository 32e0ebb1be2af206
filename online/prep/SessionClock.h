// The time the online practice's keep-alive threads read and wait on, and
// the system's measure of the user's idleness. The program uses the steady
// clock; tests move a manual clock on and wake the sleepers.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace PrepSession {

using Clock = std::chrono::steady_clock;
using TimePoint = Clock::time_point;

inline constexpr std::chrono::minutes kIdleLimit{30};
inline constexpr std::chrono::hours kSessionLimit{24};

class ISessionClock {
public:
    virtual ~ISessionClock() = default;
    virtual TimePoint Now() const = 0;
    // Sleeps on `wake` (its lock held on entry and on return) until the
    // deadline or a notification; callers test their own predicate again.
    virtual void WaitUntil(std::condition_variable& wake, std::unique_lock<std::mutex>& lock, TimePoint deadline) = 0;
    // A sleeper whose mutex and condition variable the clock may notify when
    // its time moves (a manual clock); the steady clock ignores them. Called
    // before the sleeper's thread starts and after it ended.
    virtual void Subscribe(std::condition_variable&, std::mutex&) {}
    virtual void Unsubscribe(std::condition_variable&) {}
};

// The steady clock of the machine.
ISessionClock& SteadySessionClock();
// The clock the program's keep-alive threads are made with: the steady one
// unless a test installed its own (null restores it); returns the previous.
ISessionClock& InstalledSessionClock();
ISessionClock* InstallSessionClock(ISessionClock* clock);

// How long the user of this session has not touched any program, as the
// system tells it, and whether the workstation is locked.
class IIdleSource {
public:
    virtual ~IIdleSource() = default;
    // No value when the system does not tell (no display that reports it).
    virtual std::optional<std::chrono::milliseconds> IdleTime() = 0;
    virtual bool IsWorkstationLocked() = 0;
};

// Never tells: idleness is then measured by the program's own input alone.
IIdleSource& NoIdleSource();

// The idle and session deadlines both keep-alive threads hold: each is read
// and written whole from any thread.
class SessionDeadlines {
public:
    explicit SessionDeadlines(ISessionClock& clock);
    void ResetIdle();
    void ResetSession();
    // The system's last input moves the idle deadline later, never earlier;
    // nothing while the workstation is locked or the system does not tell.
    // True when it moved.
    bool MeasureIdle(IIdleSource& source);
    TimePoint Idle() const;
    TimePoint Session() const;
    // At or after either limit.
    bool LimitReached() const;

private:
    ISessionClock& clock_;
    std::atomic<Clock::rep> idle_;
    std::atomic<Clock::rep> session_;
};

// Where a keep-alive worker sleeps: until its wake time, a notification or
// the stop. Notify and Stop take the lock, so no wake-up is lost; the lock
// is never held while the worker acts.
class Sleeper {
public:
    enum class Wake { Due, Notified, Stopped };
    explicit Sleeper(ISessionClock& clock);
    ~Sleeper();
    Sleeper(const Sleeper&) = delete;
    Sleeper& operator=(const Sleeper&) = delete;

    Wake Sleep(TimePoint wakeAt);
    void Notify();
    void Stop();
    ISessionClock& Clock() const { return clock_; }

private:
    ISessionClock& clock_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    bool notified_ = false;
};

}  // namespace PrepSession

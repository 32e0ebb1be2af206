// A session clock for tests: time moves only when the test moves it, and a
// move wakes every subscribed sleeper.
//
//   TestSupport::ManualSessionClock clock;
//   PrepSessionThread thread(client, {.clock = &clock});
//   clock.Advance(std::chrono::minutes(14));
//   ASSERT_TRUE(clock.WaitForRest());  // the worker did what was due and sleeps
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

#include "online/prep/SessionClock.h"

namespace TestSupport {

class ManualSessionClock final : public PrepSession::ISessionClock {
public:
    // Starts at an arbitrary point well after the clock's epoch.
    ManualSessionClock();

    PrepSession::TimePoint Now() const override;
    void WaitUntil(std::condition_variable& wake, std::unique_lock<std::mutex>& lock,
                   PrepSession::TimePoint deadline) override;
    void Subscribe(std::condition_variable& wake, std::mutex& mutex) override;
    void Unsubscribe(std::condition_variable& wake) override;

    // Moves the time on and wakes the sleepers.
    void Advance(std::chrono::nanoseconds by);
    // Blocks until a sleeper went to sleep after the last move of the time
    // (it saw the time as it is now and did what was due) and still sleeps;
    // false after a generous real-time bound, so a test fails instead of
    // hanging. Meant for one sleeper at a time.
    bool WaitForRest() const;
    // The same while the sleeper may wait for the test's thread: `pump` runs
    // between short waits (the user-interface thread's queued work).
    bool WaitForRest(const std::function<void()>& pump) const;
    // How many sleeps began so far.
    std::uint64_t Sleeps() const;

private:
    std::atomic<PrepSession::Clock::rep> now_;
    mutable std::mutex subscribersMutex_;
    std::map<std::condition_variable*, std::mutex*> subscribers_;
    mutable std::mutex sleepsMutex_;
    mutable std::condition_variable sleepsChanged_;
    std::uint64_t generation_ = 0;
    std::uint64_t restGeneration_ = 0;
    std::uint64_t sleeps_ = 0;
    bool asleep_ = false;
};

}  // namespace TestSupport

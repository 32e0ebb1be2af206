#include "tests/support/ManualSessionClock.h"

#include <vector>

namespace TestSupport {

ManualSessionClock::ManualSessionClock()
    : now_((PrepSession::TimePoint() + std::chrono::hours(1000)).time_since_epoch().count())
{
}

PrepSession::TimePoint ManualSessionClock::Now() const
{
    return PrepSession::TimePoint(PrepSession::Clock::duration(now_.load()));
}

void ManualSessionClock::WaitUntil(std::condition_variable& wake, std::unique_lock<std::mutex>& lock,
                                   PrepSession::TimePoint deadline)
{
    if (Now() >= deadline) return;
    {
        std::lock_guard count(sleepsMutex_);
        ++sleeps_;
        asleep_ = true;
        restGeneration_ = generation_;
    }
    sleepsChanged_.notify_all();
    // The sleeper's lock is held until the wait begins, and Advance takes it
    // before it moves the time: no move is missed.
    wake.wait(lock);
    {
        std::lock_guard count(sleepsMutex_);
        asleep_ = false;
    }
}

void ManualSessionClock::Subscribe(std::condition_variable& wake, std::mutex& mutex)
{
    std::lock_guard lock(subscribersMutex_);
    subscribers_[&wake] = &mutex;
}

void ManualSessionClock::Unsubscribe(std::condition_variable& wake)
{
    std::lock_guard lock(subscribersMutex_);
    subscribers_.erase(&wake);
}

void ManualSessionClock::Advance(std::chrono::nanoseconds by)
{
    std::lock_guard lock(subscribersMutex_);
    {
        std::vector<std::unique_lock<std::mutex>> sleepers;
        for (const auto& subscriber : subscribers_) sleepers.emplace_back(*subscriber.second);
        std::lock_guard count(sleepsMutex_);
        now_ += std::chrono::duration_cast<PrepSession::Clock::duration>(by).count();
        ++generation_;
    }
    for (const auto& subscriber : subscribers_) subscriber.first->notify_all();
}

bool ManualSessionClock::WaitForRest() const
{
    std::unique_lock lock(sleepsMutex_);
    return sleepsChanged_.wait_for(lock, std::chrono::seconds(30),
                                   [&] { return asleep_ && restGeneration_ == generation_; });
}

bool ManualSessionClock::WaitForRest(const std::function<void()>& pump) const
{
    for (int slice = 0; slice < 6000; ++slice) {
        {
            std::unique_lock lock(sleepsMutex_);
            if (sleepsChanged_.wait_for(lock, std::chrono::milliseconds(5),
                                        [&] { return asleep_ && restGeneration_ == generation_; }))
                return true;
        }
        pump();
    }
    return false;
}

std::uint64_t ManualSessionClock::Sleeps() const
{
    std::lock_guard lock(sleepsMutex_);
    return sleeps_;
}

}  // namespace TestSupport

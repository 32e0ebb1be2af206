#include "tests/support/ManualTimerClock.h"

#include <algorithm>

namespace TestSupport {

ManualTimerClock::ManualTimerClock() : previous_(platform::ui::TimerClock::Install(this)) {}

ManualTimerClock::~ManualTimerClock()
{
    platform::ui::TimerClock::Install(previous_);
}

int ManualTimerClock::Start(unsigned int intervalMs, std::function<void()> tick)
{
    const unsigned int interval = std::max(intervalMs, 1u);
    const int handle = ++last_;
    timers_[handle] = Timer{interval, now_ + interval, std::move(tick)};
    return handle;
}

void ManualTimerClock::Stop(int handle)
{
    timers_.erase(handle);
}

unsigned int ManualTimerClock::IntervalOf(int handle) const
{
    auto found = timers_.find(handle);
    return found == timers_.end() ? 0 : found->second.interval;
}

void ManualTimerClock::Advance(std::uint64_t ms)
{
    const std::uint64_t target = now_ + ms;
    for (;;) {
        auto next = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it)
            if (it->second.due <= target && (next == timers_.end() || it->second.due < next->second.due)) next = it;
        if (next == timers_.end()) break;
        now_ = next->second.due;
        next->second.due += next->second.interval;
        // The tick may stop or restart its own timer.
        const std::function<void()> tick = next->second.tick;
        tick();
    }
    now_ = target;
}

}  // namespace TestSupport

// A timer clock for tests: window timers fire only when the test advances it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "platform/ui/TimerClock.h"

namespace TestSupport {

// Installed for new window timers while alive (the previous clock comes back
// afterwards). Advance runs every tick that falls due, in time order, on the
// calling thread:
//
//   TestSupport::ManualTimerClock clock;
//   frame.SetTimer(1, 180000);
//   clock.Advance(180000);  // OnTimer(1) has run once
class ManualTimerClock : public platform::ui::TimerClock {
public:
    ManualTimerClock();
    ~ManualTimerClock() override;

    int Start(unsigned int intervalMs, std::function<void()> tick) override;
    void Stop(int handle) override;

    // Moves the time on by `ms`, running the due ticks (a tick may start and
    // stop timers; a timer started by a tick counts from that tick's time).
    void Advance(std::uint64_t ms);
    std::uint64_t NowMs() const { return now_; }
    // Timers running and the period of one (0 when it is not running).
    std::size_t RunningCount() const { return timers_.size(); }
    unsigned int IntervalOf(int handle) const;

private:
    struct Timer {
        unsigned int interval;
        std::uint64_t due;
        std::function<void()> tick;
    };

    std::uint64_t now_ = 0;
    int last_ = 0;
    std::map<int, Timer> timers_;
    platform::ui::TimerClock* previous_;
};

}  // namespace TestSupport

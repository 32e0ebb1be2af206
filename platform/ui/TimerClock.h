// The clock behind window timers; replaceable so tests can run timers without waiting.
#pragma once

#include <functional>

namespace platform::ui {

// Runs periodic timers on the user-interface thread. The default clock uses
// QTimer, so ticks also arrive while a modal dialog runs its own loop. A test
// installs a clock of its own that fires due timers when it is advanced.
class TimerClock {
public:
    TimerClock();
    virtual ~TimerClock();
    TimerClock(const TimerClock&) = delete;
    TimerClock& operator=(const TimerClock&) = delete;

    // Starts a timer that calls `tick` every `intervalMs` until stopped;
    // returns its handle (never 0).
    virtual int Start(unsigned int intervalMs, std::function<void()> tick) = 0;
    // Stops it; unknown handles are ignored. A timer may stop itself from its tick.
    virtual void Stop(int handle) = 0;

    // The clock new timers use.
    static TimerClock& Current();
    // Installs `clock` (not owned) for new timers; null restores the Qt clock.
    // Returns the clock installed before (null for the Qt clock).
    static TimerClock* Install(TimerClock* clock);
    // True while `clock` exists (timers started on a clock that is gone are
    // simply forgotten).
    static bool IsAlive(const TimerClock* clock);
};

}  // namespace platform::ui

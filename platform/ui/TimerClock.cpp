// The Qt clock and the process-wide choice of clock.
#include "platform/ui/TimerClock.h"

#include <QTimer>
#include <map>
#include <mutex>
#include <set>

namespace platform::ui {

namespace {

std::mutex& AliveMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::set<const TimerClock*>& AliveClocks()
{
    static std::set<const TimerClock*> clocks;
    return clocks;
}

class QtTimerClock : public TimerClock {
public:
    int Start(unsigned int intervalMs, std::function<void()> tick) override
    {
        const int handle = ++last_;
        auto* timer = new QTimer;
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer, &QTimer::timeout, timer, std::move(tick));
        timer->start(static_cast<int>(intervalMs));
        timers_[handle] = timer;
        return handle;
    }

    void Stop(int handle) override
    {
        auto found = timers_.find(handle);
        if (found == timers_.end()) return;
        QTimer* timer = found->second;
        timers_.erase(found);
        timer->stop();
        // The tick that stops its own timer is still running inside it.
        timer->deleteLater();
    }

private:
    int last_ = 0;
    std::map<int, QTimer*> timers_;
};

TimerClock* installed = nullptr;

}  // namespace

TimerClock::TimerClock()
{
    std::lock_guard lock(AliveMutex());
    AliveClocks().insert(this);
}

TimerClock::~TimerClock()
{
    std::lock_guard lock(AliveMutex());
    AliveClocks().erase(this);
}

bool TimerClock::IsAlive(const TimerClock* clock)
{
    std::lock_guard lock(AliveMutex());
    return AliveClocks().count(clock) != 0;
}

TimerClock& TimerClock::Current()
{
    if (installed) return *installed;
    static QtTimerClock* qtClock = new QtTimerClock;  // lives for the whole run
    return *qtClock;
}

TimerClock* TimerClock::Install(TimerClock* clock)
{
    TimerClock* previous = installed;
    installed = clock;
    return previous;
}

}  // namespace platform::ui

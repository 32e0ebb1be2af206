// The queue of work that follows the main window's first paint.
#include "app/core/AfterFirstPaint.h"

#include <QEvent>
#include <QMetaObject>
#include <QWidget>
#include <algorithm>
#include <utility>

#include "platform/ui/TimerClock.h"

// Holds work back until the watched window's first paint or a timeout, then runs it from the
// message loop. Watch arms an event filter and a timer; whichever fires first leads to BecomeDue,
// which disarms both, sets `due` and posts RunNow. Add and AddFirst only queue, so work added
// after that RunNow has finished waits for another call.
AfterFirstPaint::~AfterFirstPaint()
{
    StopLongestWait();
    if (window) window->removeEventFilter(this);
}

void AfterFirstPaint::Watch(QWidget* newWindow)
{
    StopLongestWait();
    if (window) window->removeEventFilter(this);
    window = newWindow;
    due = false;
    if (!window) return;
    window->installEventFilter(this);
    waitClock = &platform::ui::TimerClock::Current();
    waitTimer = waitClock->Start(static_cast<unsigned int>(std::max(longestWait, 0)), [this] {
        StopLongestWait();
        if (!due) BecomeDue();
    });
}

void AfterFirstPaint::StopLongestWait()
{
    // The clock is held as a plain pointer and may be gone by now, so IsAlive is asked before it
    // is used. Id 0 means no timer, which makes a second call harmless.
    if (waitTimer != 0 && platform::ui::TimerClock::IsAlive(waitClock)) waitClock->Stop(waitTimer);
    waitTimer = 0;
}

void AfterFirstPaint::Add(std::function<void()> newWork)
{
    work.push_back(std::move(newWork));
}

void AfterFirstPaint::AddFirst(std::function<void()> newWork)
{
    work.insert(work.begin(), std::move(newWork));
}

void AfterFirstPaint::RunNow()
{
    // Taken out first: a piece of work may add more, or end the program.
    while (!work.empty()) {
        std::vector<std::function<void()>> now;
        now.swap(work);
        for (std::function<void()>& piece : now)
            if (piece) piece();
    }
}

void AfterFirstPaint::BecomeDue()
{
    StopLongestWait();
    due = true;
    if (window) window->removeEventFilter(this);
    QMetaObject::invokeMethod(this, [this] { RunNow(); }, Qt::QueuedConnection);
}

bool AfterFirstPaint::eventFilter(QObject* watched, QEvent* event)
{
    if (!due && watched == window && event->type() == QEvent::Paint) BecomeDue();
    return false;
}

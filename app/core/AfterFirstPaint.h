// Work that waits until the main window has been drawn once.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class QWidget;

namespace platform::ui {
class TimerClock;
}

// Start-up hands over what need not hold up the first picture of the main
// window (writes to disk, the update check): it runs from the message loop
// right after the window's first paint, in the order it was added. A window
// that is not drawn in time (started minimised, hidden) does not hold the
// work back for longer than `longestWaitMs` of the window timers' clock
// (platform::ui::TimerClock, which tests replace). Work that must happen even
// without a message loop is also done by its owner when the program ends;
// the queue itself only drops what still waits.
class AfterFirstPaint : public QObject {
public:
    explicit AfterFirstPaint(int longestWaitMs = 2000) : longestWait(longestWaitMs) {}
    ~AfterFirstPaint() override;
    AfterFirstPaint(const AfterFirstPaint&) = delete;
    AfterFirstPaint& operator=(const AfterFirstPaint&) = delete;

    // Waits for `window`'s next paint (or the longest wait); without a
    // window the work waits for RunNow.
    void Watch(QWidget* window);
    void Add(std::function<void()> work);
    // Ahead of what waits already: what the user sees first.
    void AddFirst(std::function<void()> work);
    // Runs what waits, at once; work added meanwhile runs too.
    void RunNow();
    // The paint came (or the wait ran out): new work need not wait.
    bool IsDue() const { return due; }
    bool HasWork() const { return !work.empty(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Queued, so the paint itself (and the picture reaching the screen)
    // comes first.
    void BecomeDue();
    void StopLongestWait();

    int longestWait;
    // The longest wait's timer on its clock; 0 when none runs.
    platform::ui::TimerClock* waitClock = nullptr;
    int waitTimer = 0;
    QPointer<QWidget> window;
    std::vector<std::function<void()>> work;
    bool due = false;
};

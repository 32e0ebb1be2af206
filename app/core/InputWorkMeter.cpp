/*
 * Reads the thread's processor clock when an input opens a window and again when the window
 * closes, then prints the difference to stdout as a mark line. The opening time doubles as the
 * open flag.
 */
#include "app/core/InputWorkMeter.h"

#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <string>

#include "app/core/BenchmarkMarkLine.h"

namespace {

std::int64_t ClockNs(clockid_t clock)
{
    timespec now{};
    ::clock_gettime(clock, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

bool IsMeteredInput(QEvent::Type type)
{
    return type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::MouseButtonPress ||
           type == QEvent::MouseButtonRelease;
}

}  // namespace

bool InputWorkMeter::eventFilter(QObject* watched, QEvent* event)
{
    if (!IsMeteredInput(event->type()) || !watched->isWidgetType()) return false;
    // One input reaches the widget and its parents: the first delivery opens the window.
    const std::int64_t now = ClockNs(CLOCK_MONOTONIC);
    // If the timer is late, a window older than 200 * 1,000,000 = 200,000,000 ns is closed here
    // first, so its mark is written before the new start replaces it.
    if (inputAt_ == 0 || now - inputAt_ > std::int64_t{kWindowMs} * 1000000) {
        EndWindow();
        inputAt_ = now;
        inputCpuAt_ = ClockNs(CLOCK_THREAD_CPUTIME_ID);
        QTimer::singleShot(kWindowMs, this, &InputWorkMeter::EndWindow);
    }
    return false;
}

void InputWorkMeter::EndWindow()
{
    // A timer may fire after its window was already closed; then there is nothing to write.
    if (inputAt_ == 0) return;
    Marks::Mark mark;
    mark.kind = Marks::Mark::Kind::InputWork;
    mark.ns = inputAt_;
    // Nanoseconds to whole microseconds: 3,500,900 becomes 3500.
    mark.us = (ClockNs(CLOCK_THREAD_CPUTIME_ID) - inputCpuAt_) / 1000;
    inputAt_ = 0;
    const std::string line = Marks::FormatMarkLine(mark) + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

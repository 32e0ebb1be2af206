// The queue of work that waits for the main window's first paint, offscreen.

#include "app/core/AfterFirstPaint.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/ManualTimerClock.h"
#include "tests/support/QtApp.h"

namespace {

// The tests queue callbacks that append a name to a shared list, so that list shows both what ran
// and in which order. Work is released by a paint of the watched window, by the longest wait
// running out, or by RunNow. Released work may need a turn of the message loop, so the tests pump
// events before reading the list. The tests of the longest wait step a manual clock instead of
// sleeping.
class AfterFirstPaintTest : public testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    // Runs the message loop until `done` or the time-out (an upper bound, never reached when all is well).
    static void PumpUntil(const std::function<bool()>& done)
    {
        // On a time-out this returns without failing, so the caller's next expectations have to
        // catch it.
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    std::vector<std::string> ran;
};

TEST_F(AfterFirstPaintTest, WorkRunsInOrderRightAfterTheFirstPaintAndOnlyOnce)
{
    QWidget window;
    window.resize(200, 100);
    // The 60-second wait is longer than PumpUntil's 20-second limit, so work seen to run here was
    // released by the paint.
    AfterFirstPaint queue(60000);
    queue.Watch(&window);
    queue.Add([this] { ran.push_back("settings"); });
    // Adding from inside a running callback must neither lose the new entry nor put it ahead of
    // work already queued.
    queue.Add([this, &queue] {
        ran.push_back("update check");
        queue.Add([this] { ran.push_back("added while running"); });
    });
    // Added last but expected first: AddFirst goes ahead of the two entries already waiting.
    queue.AddFirst([this] { ran.push_back("splash"); });

    QCoreApplication::processEvents();
    EXPECT_TRUE(ran.empty()) << "nothing before the window is drawn";
    EXPECT_FALSE(queue.IsDue());

    window.show();
    PumpUntil([&] { return !queue.HasWork(); });
    EXPECT_TRUE(queue.IsDue());
    EXPECT_EQ(ran, (std::vector<std::string>{"splash", "settings", "update check", "added while running"}));

    // Later paints run nothing again.
    ran.clear();
    window.update();
    window.repaint();
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran.empty());
}

TEST_F(AfterFirstPaintTest, AWindowThatIsNeverDrawnHoldsTheWorkBackOnlyForTheLongestWait)
{
    TestSupport::ManualTimerClock clock;
    QWidget hidden;
    AfterFirstPaint queue(5000);
    queue.Watch(&hidden);
    queue.Add([this] { ran.push_back("settings"); });
    // One millisecond short of the 5000 limit; the further step of 1 below reaches it exactly.
    clock.Advance(4999);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran.empty());
    EXPECT_FALSE(queue.IsDue());
    clock.Advance(1);
    EXPECT_TRUE(queue.IsDue());
    EXPECT_EQ(clock.RunningCount(), 0u) << "the wait runs out once";
    PumpUntil([&] { return !ran.empty(); });
    EXPECT_EQ(ran, std::vector<std::string>{"settings"});
}

TEST_F(AfterFirstPaintTest, WithoutAWindowTheWorkWaitsForRunNowAndADroppedQueueRunsNothing)
{
    TestSupport::ManualTimerClock clock;
    {
        AfterFirstPaint queue(10);
        queue.Watch(nullptr);
        queue.Add([this] { ran.push_back("settings"); });
        EXPECT_EQ(clock.RunningCount(), 0u) << "no window, no longest wait";
        clock.Advance(60000);
        QCoreApplication::processEvents();
        EXPECT_TRUE(ran.empty());
        queue.RunNow();
        EXPECT_EQ(ran, std::vector<std::string>{"settings"});
    }
    ran.clear();
    {
        QWidget window;
        // Declared after the window, so the queue is destroyed first, while the window it watches
        // still exists.
        AfterFirstPaint queue(60000);
        queue.Watch(&window);
        queue.Add([this] { ran.push_back("update check"); });
    }
    EXPECT_EQ(clock.RunningCount(), 0u) << "the dropped queue's wait ends with it";
    clock.Advance(60000);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran.empty()) << "the program ended first";

    // Dropped between the paint and the run that follows it.
    {
        QWidget window;
        AfterFirstPaint queue(60000);
        queue.Watch(&window);
        queue.Add([this] { ran.push_back("update check"); });
        QPaintEvent paint(QRect(0, 0, 10, 10));
        // sendEvent delivers the paint synchronously, so the queue becomes due without the message
        // loop turning, and the scope ends before the work can run.
        QCoreApplication::sendEvent(&window, &paint);
        EXPECT_TRUE(queue.IsDue());
    }
    // Gives anything still posted by the destroyed queue its chance to run.
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran.empty()) << "the program ended first";
}

}  // namespace

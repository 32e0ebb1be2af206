// The progress window: shown only after its delay, busy bar and range,
// steps posted from the worker applied in order, the window back in front
// of the main window on the next step.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QProgressBar>
#include <QTest>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

#include "tests/support/ManualTimerClock.h"
#include "view/controls/ProgressBarThread.h"

namespace {

// Runs the window thread's events until `done`; the bound is a failure
// guard only, never reached when all is well.
bool PumpUntil(const std::function<bool()>& done)
{
    QElapsedTimer guard;
    guard.start();
    while (!done() && guard.elapsed() < 20000) QApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// The work's time passes on the injected clock, advanced on the window
// thread as its timers run there; real time plays no part.
void Elapse(ProgressBarThread& progress, TestSupport::ManualTimerClock& clock, std::uint64_t ms)
{
    QMetaObject::invokeMethod(&progress.Dialog(), [&clock, ms] { clock.Advance(ms); }, Qt::BlockingQueuedConnection);
}

TEST(ProgressBarThread, AShortOperationNeverShowsTheWindowALongOneDoes)
{
    struct Case {
        const char* name;
        std::uint64_t workMs;
        bool shown;
    };
    for (const Case c : {Case{"ShorterThanTheDelay", 249, false}, Case{"AsLongAsTheDelay", 250, true},
                         Case{"LongerThanTheDelay", 600, true}}) {
        SCOPED_TRACE(c.name);
        TestSupport::ManualTimerClock clock;
        bool wasShown = false;
        ProgressBarThread::Run("Opening returns", 250, [&](ProgressBarThread& progress) {
            Elapse(progress, clock, c.workMs);
            wasShown = progress.WasShown();
        });
        EXPECT_EQ(wasShown, c.shown);
        EXPECT_EQ(clock.RunningCount(), 0u) << "the delay's timer ends with the window";
    }
}

TEST(ProgressBarThread, StepsFromTheWorkerArriveInOrderBeforeAndAfterTheWindowShows)
{
    int shownAt = -1;
    int finalValue = -1;
    QString title;
    TestSupport::ManualTimerClock clock;
    ProgressBarThread::Run("Converting returns", 200, [&](ProgressBarThread& progress) {
        progress.SetRange(0, 40);
        for (int i = 0; i < 40; ++i) {
            progress.StepIt();
            Elapse(progress, clock, 10);
        }
        // Read on the window thread, after every step there has run.
        QMetaObject::invokeMethod(
            &progress.Dialog(),
            [&] {
                finalValue = progress.Dialog().Progress()->value();
                title = progress.Dialog().windowTitle();
                shownAt = progress.Dialog().isVisible() ? 1 : 0;
            },
            Qt::BlockingQueuedConnection);
    });
    EXPECT_EQ(finalValue, 40) << "the steps posted before the window showed count too";
    EXPECT_EQ(shownAt, 1);
    EXPECT_EQ(title, "Converting returns");
}

// A step that takes long (a slow service) leaves the window repainted on
// its own: at least every 200 ms of the clock, from the show on, and not
// before the window shows.
TEST(ProgressBarThread, AShownWindowIsRepaintedAtLeastEvery200MsBetweenSteps)
{
    TestSupport::ManualTimerClock clock;
    std::vector<int> paints;
    const auto read = [&](ProgressBarThread& progress) {
        QMetaObject::invokeMethod(
            &progress.Dialog(), [&] { paints.push_back(progress.Dialog().Paints()); }, Qt::BlockingQueuedConnection);
    };
    ProgressBarThread::Run("Saving Client Returns", 250, [&](ProgressBarThread& progress) {
        progress.SetRange(0, 2);
        read(progress);
        Elapse(progress, clock, 240);
        read(progress);
        Elapse(progress, clock, 10);  // shown now
        // One step that lasts two seconds: no step, no position in between.
        for (int i = 0; i < 10; ++i) {
            Elapse(progress, clock, 200);
            read(progress);
        }
        progress.StepIt();
    });
    ASSERT_EQ(paints.size(), 12u);
    EXPECT_EQ(paints[0], 0);
    EXPECT_EQ(paints[1], 0) << "nothing is painted before the delay ends";
    for (std::size_t i = 3; i < paints.size(); ++i)
        EXPECT_GT(paints[i], paints[i - 1]) << "no repaint in the 200 ms before reading " << i;
    EXPECT_EQ(clock.RunningCount(), 0u) << "the repaints end with the window";
}

TEST(ProgressBarThread, EqualEndsMakeABusyBarAndARangeEndsIt)
{
    ProgressBarThread progress("Migrating", 0);
    QProgressBar* bar = progress.Dialog().Progress();
    EXPECT_EQ(bar->maximum(), 100) << "0 to 100 until told otherwise";
    progress.SetRange(0, 0);
    EXPECT_TRUE(PumpUntil([&] { return bar->maximum() == 0; })) << "busy";
    EXPECT_EQ(bar->minimum(), 0);
    progress.SetRange(0, 10);
    progress.SetPos(7);
    EXPECT_TRUE(PumpUntil([&] { return bar->value() == 7; }));
    EXPECT_EQ(bar->maximum(), 10);
    EXPECT_TRUE(progress.WasShown()) << "no delay: shown at once";
}

TEST(ProgressBarThread, TheWindowCannotBeClosedByTheUser)
{
    ProgressBarThread progress("Migrating", 0);
    ASSERT_TRUE(PumpUntil([&] { return progress.Dialog().isVisible(); }));
    QTest::keyClick(&progress.Dialog(), Qt::Key_Escape);
    progress.Dialog().close();
    QApplication::processEvents();
    EXPECT_TRUE(progress.Dialog().isVisible());
}

TEST(ProgressBarThread, TheNextStepBringsTheWindowBackInFrontOfTheMainWindow)
{
    QMainWindow main;
    main.show();
    ProgressBarThread progress("Importing", 0);
    progress.SetRange(0, 5);
    ASSERT_TRUE(PumpUntil([&] { return progress.Dialog().isVisible() && progress.Dialog().Progress()->maximum() == 5; }));
    main.activateWindow();
    QApplication::setActiveWindow(&main);
    ASSERT_EQ(QApplication::activeWindow(), &main);
    progress.StepIt();
    EXPECT_TRUE(PumpUntil([&] { return QApplication::activeWindow() == &progress.Dialog(); }));
}

TEST(ProgressBarThread, AFailureOfTheWorkComesOutOfRun)
{
    EXPECT_THROW(ProgressBarThread::Run("Failing", 250, [](ProgressBarThread&) { throw std::runtime_error("disk"); }),
                 std::runtime_error);
}

}  // namespace

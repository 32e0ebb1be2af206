#include "platform/ui/Application.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMenu>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/FileOps.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/KeyLocks.h"
#include "tests/platform/ui/FrameworkFixtures.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace Fixtures;

class ApplicationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
    void TearDown() override { FlushDeletes(); }
};

// Records the framework's calls of the start-up and shut-down overrides.
class LifecycleApp : public TestApp {
public:
    bool initResult = true;
    std::vector<std::string> calls;

    bool InitInstance() override
    {
        calls.push_back("init");
        return initResult;
    }
    int Run() override
    {
        calls.push_back("run");
        return 3;
    }
    int ExitInstance() override
    {
        calls.push_back("exit");
        return TestApp::ExitInstance() + 10;
    }
};

TEST_F(ApplicationTest, ExecuteRunsInitRunAndExitInOrder)
{
    LifecycleApp app;
    EXPECT_EQ(app.Execute(), 13) << "ExitInstance answers, knowing Run's code";
    EXPECT_EQ(app.calls, (std::vector<std::string>{"init", "run", "exit"}));

    LifecycleApp failing;
    failing.initResult = false;
    EXPECT_EQ(failing.Execute(), 10);
    EXPECT_EQ(failing.calls, (std::vector<std::string>{"init", "exit"}));
}

TEST_F(ApplicationTest, OnlyOneInstanceIsCurrent)
{
    EXPECT_EQ(Application::Instance(), nullptr);
    {
        TestApp app;
        EXPECT_EQ(Application::Instance(), &app);
    }
    EXPECT_EQ(Application::Instance(), nullptr);
}

// Idle passes count up while OnIdle answers true and start again at 0 once
// something else has been handled.
class IdleApp : public TestApp {
public:
    std::vector<long> counts;
    int rounds = 0;

    bool OnIdle(long count) override
    {
        counts.push_back(count);
        TestApp::OnIdle(count);
        if (count < 2) return true;
        if (++rounds == 1)
            QMetaObject::invokeMethod(qApp, [] {}, Qt::QueuedConnection);  // some work arrives
        else
            PostQuitMessage(5);
        return false;
    }
};

TEST_F(ApplicationTest, IdleCountRisesWhileOnIdleAsksForMore)
{
    IdleApp app;
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(-1); });
    EXPECT_EQ(app.RunMessageLoop(), 5);
    EXPECT_EQ(app.counts, (std::vector<long>{0, 1, 2, 0, 1, 2}));
}

// The web engine schedules its work with ticks of its own timer, hundreds a
// second while a page is busy: such ticks are no work the idle pass follows,
// unless one says it handled something; a tick of the program's timers is.
class TickingIdleApp : public TestApp {
public:
    int passes = 0;
    bool OnIdle(long count) override
    {
        if (count == 0) ++passes;
        return TestApp::OnIdle(count);
    }
};

// Ticks every millisecond, so the loop waits between two ticks.
class Ticker : public QObject {
public:
    std::function<void(int)> onTick;
    int ticks = 0;
    void Start() { timerId_ = startTimer(1); }
    void Stop() { killTimer(timerId_); }

protected:
    void timerEvent(QTimerEvent*) override { onTick(++ticks); }

private:
    int timerId_ = 0;
};

TEST_F(ApplicationTest, TheIdlePassFollowsWorkNotAnotherTimersTicks)
{
    TickingIdleApp app;
    Ticker ticker;
    std::vector<int> passesAt;
    ticker.onTick = [&](int tick) {
        if (tick == 1 || tick == 20 || tick == 21 || tick == 40 || tick == 41) passesAt.push_back(app.passes);
        if (tick == 20) Application::IdleAfterThis();  // a page's call handled in this tick
        if (tick == 40) {
            ticker.Stop();
            QTimer::singleShot(1, qApp, [&] {
                passesAt.push_back(app.passes);
                ticker.Start();
            });
        }
        if (tick == 41) Application::PostQuitMessage(0);
    };
    QTimer::singleShot(0, qApp, [&] { ticker.Start(); });
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(-1); });
    ASSERT_EQ(app.RunMessageLoop(), 0);
    ASSERT_EQ(passesAt.size(), 6u);
    // Ticks 1 to 20 and 21 to 40: no pass but the one a tick asked for.
    EXPECT_EQ(passesAt[1], passesAt[0]);
    EXPECT_EQ(passesAt[2], passesAt[1] + 1);
    EXPECT_EQ(passesAt[3], passesAt[2]);
    // The program's single-shot timer's tick is work: a pass follows it.
    EXPECT_EQ(passesAt[5], passesAt[4] + 1);
}

// A window drawing itself anew in another timer's ticks (as the web
// engine's view does for every frame of a page) and the toolkit's own
// bookkeeping of objects made and deleted in them are no work either.
TEST_F(ApplicationTest, DrawingAndTheToolkitsBookkeepingStartNoIdlePass)
{
    TickingIdleApp app;
    Ticker ticker;
    QWidget window;
    window.resize(200, 100);
    window.show();
    std::vector<int> passesAt;
    ticker.onTick = [&](int tick) {
        if (tick == 1 || tick == 30) passesAt.push_back(app.passes);
        // Drawn anew, a child made, laid out and deleted later, as a page's frame and its calls do.
        window.update();
        window.repaint();
        auto* child = new QObject(&window);
        child->deleteLater();
        QCoreApplication::postEvent(&window, new QEvent(QEvent::LayoutRequest));
        if (tick == 30) Application::PostQuitMessage(0);
    };
    QTimer::singleShot(0, qApp, [&] { ticker.Start(); });
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(-1); });
    ASSERT_EQ(app.RunMessageLoop(), 0);
    ASSERT_EQ(passesAt.size(), 2u);
    EXPECT_EQ(passesAt[1], passesAt[0]);
}

// What the idle pass itself does (every pass the program's tax bar asks the
// forms view for its commands' states, and the view builds the field's menu
// to learn them: a widget made, given its parent and its actions) is no new
// work: it starts no further pass, or the program would run its idle work
// without end.
class MenuBuildingIdleApp : public TickingIdleApp {
public:
    QWidget owner;
    bool OnIdle(long count) override
    {
        const std::unique_ptr<QMenu> menu(new QMenu(&owner));
        menu->addAction(QStringLiteral("Cu&t"));
        menu->addAction(QStringLiteral("&Copy"))->setEnabled(false);
        return TickingIdleApp::OnIdle(count);
    }
};

TEST_F(ApplicationTest, WhatTheIdlePassDoesItselfStartsNoFurtherPass)
{
    MenuBuildingIdleApp app;
    app.owner.resize(200, 100);
    app.owner.show();
    Ticker ticker;
    std::vector<int> passesAt;
    ticker.onTick = [&](int tick) {
        if (tick == 2 || tick == 30) passesAt.push_back(app.passes);
        if (tick == 30) Application::PostQuitMessage(0);
    };
    QTimer::singleShot(0, qApp, [&] { ticker.Start(); });
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(-1); });
    ASSERT_EQ(app.RunMessageLoop(), 0);
    ASSERT_EQ(passesAt.size(), 2u);
    EXPECT_EQ(passesAt[1], passesAt[0]) << "no pass between two ticks of another timer";
}

class ModalIdleApp : public TestApp {
public:
    int idleWhileModal = 0;
    int passes = 0;
    Dialog* dialog = nullptr;

    bool OnIdle(long count) override
    {
        ++passes;
        if (dialog && dialog->IsRunningModal()) ++idleWhileModal;
        if (passes == 1) QMetaObject::invokeMethod(qApp, [this] { RunDialog(); }, Qt::QueuedConnection);
        return TestApp::OnIdle(count);
    }

    void RunDialog()
    {
        Dialog modal;
        dialog = &modal;
        int ticks = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, &modal, [&] {
            if (++ticks == 5) modal.EndDialog(platform::IDOK);
        });
        timer.start(5);
        modal.DoModal();
        dialog = nullptr;
        PostQuitMessage(0);
    }
};

TEST_F(ApplicationTest, NoIdlePassesWhileAModalDialogRunsItsLoop)
{
    TestSupport::RealModalDialogs real;
    ModalIdleApp app;
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(-1); });
    EXPECT_EQ(app.RunMessageLoop(), 0);
    EXPECT_EQ(app.idleWhileModal, 0);
    EXPECT_GE(app.passes, 2);
}

TEST_F(ApplicationTest, QuitPostedBeforeTheLoopRunsEndsItAtOnce)
{
    TestApp app;
    Application::PostQuitMessage(4);
    QApplication::processEvents();  // handled before any loop runs
    EXPECT_EQ(app.RunMessageLoop(), 4);

    Application::PostQuitMessage(6);
    {
        TestApp later;  // a newer application object does not inherit the quit
        QApplication::processEvents();
        QTimer::singleShot(0, qApp, [] { Application::PostQuitMessage(7); });
        EXPECT_EQ(later.RunMessageLoop(), 7);
    }
}

// Sees input first; swallows the B key.
class FilterApp : public TestApp {
public:
    std::vector<std::pair<QEvent::Type, QObject*>> seen;

    bool PreTranslateMessage(QObject* target, QEvent* event) override
    {
        seen.emplace_back(event->type(), target);
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_B) return true;
        return TestApp::PreTranslateMessage(target, event);
    }
};

TEST_F(ApplicationTest, PreTranslateSeesKeysAndButtonsOnceBeforeTheirTarget)
{
    FilterApp app;
    QWidget window;
    auto* field = new QLineEdit(&window);
    auto* label = new QLabel("label", &window);

    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(field, &a);
    QKeyEvent b(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b");
    QApplication::sendEvent(field, &b);
    EXPECT_EQ(field->text(), "a") << "the swallowed key never reached the field";

    // A label ignores keys and buttons; Qt offers them to its parent next.
    QKeyEvent c(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, "c");
    QApplication::sendEvent(label, &c);
    const QPointF at(2, 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, label->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(label, &press);
    QMouseEvent move(QEvent::MouseMove, at, label->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(label, &move);

    const std::vector<std::pair<QEvent::Type, QObject*>> expected = {
        {QEvent::KeyPress, field},
        {QEvent::KeyPress, field},
        {QEvent::KeyPress, label},
        {QEvent::MouseButtonPress, label},
    };
    EXPECT_EQ(app.seen, expected) << "each event once, mouse moves not at all";
}

TEST_F(ApplicationTest, EndModalPopupsEndsNestedDialogsInnermostFirst)
{
    TestSupport::RealModalDialogs real;
    Dialog outer;
    Dialog inner;
    int innerResult = -5;
    QTimer::singleShot(0, &outer, [&] {
        QTimer::singleShot(0, &inner, [] { Application::EndModalPopups(0); });
        innerResult = inner.DoModal();
    });
    EXPECT_EQ(outer.DoModal(), 0);
    EXPECT_EQ(innerResult, 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

class DocumentAppTest : public ApplicationTest {
protected:
    void SetUp() override
    {
        folder_ = TestSupport::MakeTempDir("app");
        app_.AddDocTemplate(MakeTemplate());
    }
    std::filesystem::path folder_;
    TestApp app_;
};

TEST_F(DocumentAppTest, OpenAsksForAFileThroughThePicker)
{
    app_.OnFileNew();
    ASSERT_NE(app_.GetMainWnd(), nullptr);
    const std::string path = (folder_ / "Picked.qa6").string();
    ASSERT_TRUE(platform::WriteFileAtomically(path, "TEXT:picked"));
    {
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("Open", {path});
        app_.OnFileOpen();
    }
    EXPECT_EQ(app_.GetDocTemplate()->GetDocument()->GetPathName(), path);
    {
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("Open", {});
        app_.OnFileOpen();
    }
    EXPECT_EQ(app_.GetDocTemplate()->GetDocument()->GetPathName(), path) << "cancelling opens nothing";
}

TEST_F(DocumentAppTest, ExitCommandClosesTheMainWindow)
{
    app_.OnFileNew();
    FrameWindow* frame = app_.GetMainWnd();
    ASSERT_NE(frame, nullptr);
    frame->SendMessage(WM_COMMAND, ID_APP_EXIT);
    EXPECT_TRUE(frame->IsBeingDestroyed());
    EXPECT_EQ(app_.GetMainWnd(), nullptr);
}

// The lock keys' state costs a round trip to the X server and is asked for
// after every key: it is read again only after a lock key or the program's
// activation, never for other keys.
TEST_F(ApplicationTest, TheKeyLocksAreReadAgainOnlyAfterALockKey)
{
    int reads = 0;
    bool caps = false;
    const auto previous = SetKeyLockQuery([&](KeyLock lock) {
        if (lock == KeyLock::Caps) ++reads;
        return lock == KeyLock::Caps && caps;
    });
    QLineEdit edit;
    const auto key = [&](Qt::Key k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
        QApplication::sendEvent(&edit, &press);
        QApplication::sendEvent(&edit, &release);
    };
    EXPECT_FALSE(ReadKeyLocks()[0]);
    for (Qt::Key digit : {Qt::Key_6, Qt::Key_1, Qt::Key_0, Qt::Key_Tab}) {
        key(digit);
        EXPECT_FALSE(ReadKeyLocks()[0]);
    }
    EXPECT_EQ(reads, 1);
    caps = true;
    key(Qt::Key_CapsLock);
    EXPECT_TRUE(ReadKeyLocks()[0]);
    EXPECT_EQ(reads, 2);
    caps = false;
    QEvent activation(QEvent::WindowActivate);
    QApplication::sendEvent(&edit, &activation);
    EXPECT_FALSE(ReadKeyLocks()[0]);
    EXPECT_EQ(reads, 3);
    SetKeyLockQuery(previous);
}

}  // namespace

#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <thread>
#include <vector>

#include "platform/ui/CmdUI.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageMapBuilder.h"
#include "platform/ui/View.h"
#include "tests/support/ManualTimerClock.h"
#include "tests/support/QtApp.h"

namespace {

using namespace platform::ui;

constexpr unsigned int WM_REFRESH = WM_USER + 0x40A;
constexpr unsigned int WM_SIGNIN = WM_USER + 0x458;
constexpr CommandId kBackupReminder = 32774;
constexpr CommandId kDisabledCommand = 5;

// A window with private messages, commands and timers that records them.
class Receiver : public View {
public:
    std::vector<std::pair<unsigned int, WPARAM>> messages;
    std::vector<unsigned int> ticks;
    std::vector<CommandId> commands;
    std::atomic<bool> handledOnUiThread{false};
    std::function<void(Receiver&, unsigned int)> onTick;

    void OnTimer(unsigned int id) override
    {
        ticks.push_back(id);
        if (onTick) onTick(*this, id);
    }

    const MessageMap& GetMessageMap() const override
    {
        static const MessageMap map =
            MessageMapBuilder<Receiver>(View::GetMessageMap())
                .ON_MESSAGE(WM_REFRESH,
                            [](Receiver& r, WPARAM w, LPARAM l) {
                                r.messages.emplace_back(WM_REFRESH, w);
                                return static_cast<LRESULT>(w * 10) + l;
                            })
                .ON_MESSAGE(WM_SIGNIN,
                            [](Receiver& r, WPARAM w, LPARAM) {
                                r.handledOnUiThread = QThread::currentThread() == qApp->thread();
                                r.messages.emplace_back(WM_SIGNIN, w);
                                return LRESULT{7};
                            })
                .ON_COMMAND(kBackupReminder, [](Receiver& r) { r.commands.push_back(kBackupReminder); })
                .ON_COMMAND(kDisabledCommand, [](Receiver& r) { r.commands.push_back(kDisabledCommand); })
                .ON_UPDATE_COMMAND_UI(kDisabledCommand, [](Receiver&, CmdUI& ui) { ui.Enable(false); })
                .Build();
        return map;
    }
};

class WindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    // Runs the event loop until `done` or five seconds pass.
    static bool SpinUntil(const std::function<bool()>& done)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    }
};

TEST_F(WindowTest, SendMessageAnswersWithTheHandlersResult)
{
    Receiver window;
    EXPECT_EQ(window.SendMessage(WM_REFRESH, 4, 2), 42);
    EXPECT_EQ(SendMessage(window.Handle(), WM_REFRESH, 1, 0), 10);
    EXPECT_EQ(SendMessage(&window, WM_USER + 1), 0) << "unhandled messages answer 0";
    EXPECT_EQ(window.messages.size(), 2u);
}

TEST_F(WindowTest, PostedMessagesArriveLaterInPostingOrder)
{
    Receiver window;
    EXPECT_TRUE(window.PostMessage(WM_REFRESH, 1));
    EXPECT_TRUE(PostMessage(window.Handle(), WM_REFRESH, 2));
    EXPECT_TRUE(PostMessage(&window, WM_REFRESH, 3));
    EXPECT_TRUE(window.messages.empty()) << "posting returns before handling";
    ASSERT_TRUE(SpinUntil([&] { return window.messages.size() == 3; }));
    EXPECT_EQ(window.messages[0].second, 1u);
    EXPECT_EQ(window.messages[1].second, 2u);
    EXPECT_EQ(window.messages[2].second, 3u);
}

TEST_F(WindowTest, MessagesForADestroyedWindowAreDropped)
{
    auto* window = new Receiver;
    const WindowHandle handle = window->Handle();
    EXPECT_TRUE(PostMessage(handle, WM_REFRESH, 1));
    window->DestroyWindow();
    EXPECT_EQ(Window::FromHandle(handle), nullptr);
    EXPECT_FALSE(PostMessage(handle, WM_REFRESH, 2));
    EXPECT_EQ(SendMessage(handle, WM_REFRESH, 3), 0);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(PostMessage(WindowHandle::None, WM_REFRESH), false);
}

// A worker's SendMessage runs on the user-interface thread and waits for it,
// as the sign-in request of a worker does.
TEST_F(WindowTest, WorkerSendWaitsForTheUserInterfaceThread)
{
    Receiver window;
    const WindowHandle handle = window.Handle();
    std::atomic<bool> done{false};
    std::atomic<LRESULT> result{0};
    std::thread worker([&] {
        result = SendMessage(handle, WM_SIGNIN, 1, 2);
        done = true;
    });
    ASSERT_TRUE(SpinUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(result.load(), 7);
    EXPECT_TRUE(window.handledOnUiThread.load());
}

TEST_F(WindowTest, WorkerPostReturnsAtOnceAndArrivesOnTheUserInterfaceThread)
{
    Receiver window;
    const WindowHandle handle = window.Handle();
    bool posted = false;
    std::thread worker([&] { posted = PostMessage(handle, WM_SIGNIN, 9); });
    worker.join();  // would hang here if posting waited for the handler
    EXPECT_TRUE(posted);
    ASSERT_TRUE(SpinUntil([&] { return !window.messages.empty(); }));
    EXPECT_TRUE(window.handledOnUiThread.load());
}

TEST_F(WindowTest, PostedCommandGoesThroughTheCommandRouting)
{
    Receiver window;
    EXPECT_TRUE(window.PostCommand(kBackupReminder));
    ASSERT_TRUE(SpinUntil([&] { return !window.commands.empty(); }));
    EXPECT_EQ(window.commands, std::vector<CommandId>{kBackupReminder});
}

TEST_F(WindowTest, CommandDisabledByItsUpdateHandlerIsNotCarriedOut)
{
    Receiver window;
    EXPECT_EQ(window.SendMessage(WM_COMMAND, kDisabledCommand), 1) << "swallowed";
    EXPECT_TRUE(window.commands.empty());
    EXPECT_EQ(window.SendMessage(WM_COMMAND, 0), 0) << "id 0 is no command";
    EXPECT_EQ(window.SendMessage(WM_COMMAND, 0x10000 | kBackupReminder), 1) << "only the low word is the id";
    EXPECT_EQ(window.commands, std::vector<CommandId>{kBackupReminder});
}

TEST_F(WindowTest, TimersTickWhenTheManualClockAdvances)
{
    TestSupport::ManualTimerClock clock;
    Receiver window;
    EXPECT_EQ(window.SetTimer(1, 180000), 1u);
    EXPECT_EQ(window.SetTimer(0, 100), 0u) << "0 is not a timer id";
    clock.Advance(179999);
    EXPECT_TRUE(window.ticks.empty());
    clock.Advance(1);
    EXPECT_EQ(window.ticks, std::vector<unsigned int>{1});
    clock.Advance(2 * 180000);
    EXPECT_EQ(window.ticks.size(), 3u);
    EXPECT_TRUE(window.KillTimer(1));
    EXPECT_FALSE(window.KillTimer(1));
    clock.Advance(180000);
    EXPECT_EQ(window.ticks.size(), 3u);
}

TEST_F(WindowTest, TwoTimersTickInTimeOrder)
{
    TestSupport::ManualTimerClock clock;
    Receiver window;
    window.SetTimer(1, 180000);
    window.SetTimer(2, 20000);
    clock.Advance(200000);
    // At 180000 both are due; the one started first goes first.
    std::vector<unsigned int> expected(8, 2);
    expected.insert(expected.end(), {1, 2, 2});
    EXPECT_EQ(window.ticks, expected);
}

// The auto-save question: a tick stops its own timer and restarts it with
// another period, which counts from that tick.
TEST_F(WindowTest, TickMayRestartItsOwnTimerWithAnotherPeriod)
{
    TestSupport::ManualTimerClock clock;
    Receiver window;
    window.onTick = [](Receiver& r, unsigned int id) {
        r.KillTimer(id);
        r.SetTimer(id, 10000);
    };
    window.SetTimer(1, 180000);
    clock.Advance(180000);
    EXPECT_EQ(window.ticks.size(), 1u);
    clock.Advance(9999);
    EXPECT_EQ(window.ticks.size(), 1u);
    clock.Advance(1);
    EXPECT_EQ(window.ticks.size(), 2u);
    EXPECT_EQ(clock.RunningCount(), 1u);
}

TEST_F(WindowTest, SettingARunningTimerAgainRestartsIt)
{
    TestSupport::ManualTimerClock clock;
    Receiver window;
    window.SetTimer(1, 1000);
    clock.Advance(900);
    window.SetTimer(1, 1000);
    clock.Advance(900);
    EXPECT_TRUE(window.ticks.empty());
    EXPECT_EQ(clock.RunningCount(), 1u);
    window.SetTimer(2, 1);
    clock.Advance(9);
    EXPECT_TRUE(window.ticks.empty()) << "periods below 10 ms are 10 ms";
    clock.Advance(1);
    EXPECT_EQ(window.ticks, std::vector<unsigned int>{2});
}

TEST_F(WindowTest, DestroyingAWindowStopsItsTimers)
{
    TestSupport::ManualTimerClock clock;
    auto* window = new Receiver;
    window->SetTimer(1, 100);
    window->SetTimer(2, 200);
    window->DestroyWindow();
    EXPECT_EQ(clock.RunningCount(), 0u);
    clock.Advance(1000);  // no tick reaches the dead window
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    auto* deleted = new Receiver;
    deleted->SetTimer(3, 100);
    delete deleted;
    EXPECT_EQ(clock.RunningCount(), 0u);
}

// Ticks keep arriving while a modal dialog runs its own loop.
TEST_F(WindowTest, QtTimersTickWhileAModalDialogIsOpen)
{
    TestSupport::RealModalDialogs real;
    Receiver window;
    Dialog dialog;
    window.onTick = [&dialog](Receiver& r, unsigned int) {
        EXPECT_TRUE(dialog.IsRunningModal());
        if (r.ticks.size() == 3) dialog.EndDialog(platform::IDOK);
    };
    window.SetTimer(1, 10);
    QTimer::singleShot(5000, &dialog, [&dialog] { dialog.EndDialog(-2); });
    EXPECT_EQ(dialog.DoModal(), platform::IDOK);
    EXPECT_EQ(window.ticks.size(), 3u);
    window.KillTimer(1);
}

TEST_F(WindowTest, ShowWindowReportsTheFormerVisibility)
{
    Receiver window;
    EXPECT_FALSE(window.ShowWindow(SW_SHOW));
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.ShowWindow(SW_HIDE));
    EXPECT_FALSE(window.isVisible());
}

}  // namespace

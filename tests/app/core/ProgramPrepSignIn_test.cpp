// The program's dispatcher of the online practice session: a worker's
// sign-in runs on the Qt user-interface thread while the main window
// stands, and the demand for an update reaches the main window only after
// start-up.
#include "app/program/ProgramPrepSignIn.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "foundation/constants/WindowMessages.h"
#include "online/prep/PrepApiClient.h"
#include "platform/ui/FrameWindow.h"
#include "tests/support/FakePracticeServer.h"
#include "tests/support/QtApp.h"

namespace {

class MessageFrame : public platform::ui::FrameWindow {
public:
    // The number is noted before the base class handles the message, so a message counts as
    // received whatever the base class then does with it.
    platform::ui::LRESULT WindowProc(unsigned int message, platform::ui::WPARAM wParam,
                                     platform::ui::LPARAM lParam) override
    {
        received.push_back(message);
        return platform::ui::FrameWindow::WindowProc(message, wParam, lParam);
    }
    std::vector<unsigned int> received;
};

class CountingSignIn : public IPrepSignIn {
public:
    explicit CountingSignIn(TestSupport::FakePracticeServer& service) : m_service(service) {}
    int ShowSignIn(PrepApiClient& client, int, const std::string&) override
    {
        // This comparison has to be made inside the call, because it tests which thread the
        // dispatcher chose to run the sign-in on.
        ranOnUiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        ++calls;
        // The fake service issues a new token here, which replaces the one the client held when
        // its request was refused.
        client.setSessionToken(m_service.SignIn(), "lee@example.com");
        return kPrepSignedIn;
    }
    std::atomic<int> calls{0};
    bool ranOnUiThread = false;

private:
    TestSupport::FakePracticeServer& m_service;
};

// Runs the Qt events until done() or a generous bound passes.
void PumpUntil(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class ProgramDispatcher : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        frame = std::make_unique<MessageFrame>();
    }

    std::unique_ptr<MessageFrame> frame;
    bool startupComplete = false;
    // Both lambdas read the fixture's members at each call, so a test can drop the frame or finish
    // start-up after the dispatcher is built.
    ProgramPrepDispatcher dispatcher{[this] { return frame.get(); }, [this] { return startupComplete; }};
};

TEST_F(ProgramDispatcher, WorkersRefusedTokenSignsInOnTheUiThread)
{
    TestSupport::FakePracticeServer service;
    TestSupport::TrustFakeServers trust;
    PrepApiClient client(service.BaseAddress());
    CountingSignIn signIn(service);
    client.setSignIn(&signIn);
    client.setDispatcher(&dispatcher);
    client.setSessionToken("stale", "lee@example.com");

    EXPECT_TRUE(dispatcher.IsUiThread());
    std::atomic<bool> done{false};
    PrepApiResult<Json::Value> reply;
    // The request needs a thread of its own because this one must keep running Qt events for the
    // sign-in to be carried out here.
    std::thread worker([&] {
        EXPECT_FALSE(dispatcher.IsUiThread());
        reply = client.postForPreparer<Json::Value>("POST", "2016", "Firm/GetFirm");
        done = true;
    });
    PumpUntil([&] { return done.load(); });
    // Joining before the pump would block the thread the sign-in waits for. Once joined, the reply
    // and the plain bool can be read without a lock.
    worker.join();
    EXPECT_FALSE(reply.isError()) << reply.GetCode() << " " << reply.GetMessage();
    EXPECT_EQ(1, signIn.calls.load());
    EXPECT_TRUE(signIn.ranOnUiThread);
}

TEST_F(ProgramDispatcher, NothingIsQueuedWithoutAMainWindow)
{
    frame.reset();
    bool ran = false;
    EXPECT_FALSE(dispatcher.Post([&] { ran = true; }));
    // Running the events shows that the refused function was not queued after all.
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}

TEST_F(ProgramDispatcher, UpdateDemandReachesTheMainWindowAfterStartup)
{
    dispatcher.UpdateRequired();
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame->received.empty()) << "during start-up the sign-in window answers it";

    startupComplete = true;
    dispatcher.UpdateRequired();
    PumpUntil([&] { return !frame->received.empty(); });
    // Two demands were made but one message is expected: the demand during start-up is dropped,
    // not held back for later.
    ASSERT_EQ(1u, frame->received.size());
    EXPECT_EQ(WindowMessage::PrepUpdateRequired, frame->received[0]);
}

}  // namespace

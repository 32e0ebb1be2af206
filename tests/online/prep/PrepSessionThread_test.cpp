// The online session's keep-alive against the fake practice service, with
// a clock the test moves: the token renewed a minute before it expires and
// the new one used, broadcasts shown once each, the idle and session limits
// bringing the sign-in, the system's idle time counted, a stop that ends
// the worker while it sleeps.
#include "online/prep/PrepSessionThread.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "online/prep/PrepApiClient.h"
#include "online/prep/SystemMessages.h"
#include "tests/support/FakePracticeServer.h"
#include "tests/support/FakeServer.h"
#include "tests/support/ManualSessionClock.h"

namespace {

using namespace std::chrono_literals;
using TestSupport::FakePracticeServer;

// The test's thread stands for the user-interface thread: posted work waits
// until the test runs it.
class QueueDispatcher : public IUiThreadDispatcher {
public:
    // True only on the thread that built the dispatcher, because ui_ is taken at construction; the
    // fixture builds it on the test's own thread.
    bool IsUiThread() const override { return std::this_thread::get_id() == ui_; }
    // Returns true once the work is queued, not once it has run. Work that no later RunPosted call
    // picks up is dropped with the queue.
    bool Post(std::function<void()> work) override
    {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(work));
        }
        // Notified after the inner scope has released the mutex, so a waiter in RunPosted does not
        // wake only to block on it.
        posted_.notify_all();
        return true;
    }
    void UpdateRequired() override {}

    // Runs what is queued; waits up to a generous bound for `atLeast` pieces.
    int RunPosted(std::size_t atLeast = 0)
    {
        // The queue is swapped out under the lock and run outside it. Work that posts again
        // therefore does not deadlock, and what it posts waits for the next call.
        std::deque<std::function<void()>> due;
        {
            std::unique_lock lock(mutex_);
            // With the default of 0 nothing is waited for. If the 30 seconds run out, the code
            // goes on with whatever is queued, so the returned count, not a hang, shows the
            // shortfall.
            if (atLeast > 0) posted_.wait_for(lock, 30s, [&] { return queue_.size() >= atLeast; });
            due.swap(queue_);
        }
        for (auto& work : due) work();
        return static_cast<int>(due.size());
    }

private:
    std::thread::id ui_ = std::this_thread::get_id();
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> queue_;
};

// A sign-in that succeeds at once with no dialog. It gives the client a fresh token from the
// service, so a test can go on past a limit and check what follows.
class ScriptedSignIn : public IPrepSignIn {
public:
    explicit ScriptedSignIn(FakePracticeServer& service) : service_(service) {}
    int ShowSignIn(PrepApiClient& client, int reason, const std::string&) override
    {
        // Kept in order, so comparing the whole vector checks both how many sign-ins were asked
        // for and why.
        reasons.push_back(reason);
        client.setSessionToken(service_.SignIn(), "lee@example.com");
        // The same ids as in SetUp, so a sign-in changes the token and not the identity the
        // requests carry.
        client.setSessionIds(3, 7);
        return kPrepSignedIn;
    }
    std::vector<int> reasons;

private:
    FakePracticeServer& service_;
};

// The mutex is needed because the worker reads these values on its own thread while the test
// changes them.
class ScriptedIdle : public PrepSession::IIdleSource {
public:
    std::optional<std::chrono::milliseconds> IdleTime() override
    {
        std::lock_guard lock(mutex);
        return idle;
    }
    bool IsWorkstationLocked() override
    {
        std::lock_guard lock(mutex);
        return locked;
    }
    // Both values change under one lock, so a reader never finds the new time while the old locked
    // flag is still being replaced.
    void Set(std::optional<std::chrono::milliseconds> time, bool isLocked)
    {
        std::lock_guard lock(mutex);
        idle = time;
        locked = isLocked;
    }

private:
    std::mutex mutex;
    // Empty until Set is called, so tests that leave it alone measure idleness from the activity
    // reported to the program alone.
    std::optional<std::chrono::milliseconds> idle;
    bool locked = false;
};

class SessionThread : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Installed before the token is set, so that any time the client notes with the token
        // comes from the movable clock and not the real one.
        client.setClock([this] { return clock.Now(); });
        client.setSignIn(&signIn);
        client.setDispatcher(&ui);
        client.setSessionToken(service.SignIn(), "lee@example.com");
        client.setSessionIds(3, 7);
    }

    // Called by each test rather than by SetUp, because the worker polls at once and the service's
    // faults and data must be in place by then.
    void Start()
    {
        // The options carry raw pointers to fixture members, so those members must outlive the
        // thread.
        PrepSessionThread::Options options;
        options.clock = &clock;
        options.idle = &idle;
        options.ui = &ui;
        options.shown = &shown;
        options.showBroadcast = [this](const std::string& text) { boxes.push_back(text); };
        thread.emplace(client, options);
        // Waits for the worker's first round to finish; a test may count calls straight after
        // Start. A failed ASSERT here leaves only this helper, not the test that called it.
        ASSERT_TRUE(clock.WaitForRest());
    }

    // Moves the time on a minute at a time, the way a running program sees
    // it, with the user-interface thread's work run after each.
    void Pass(std::chrono::minutes span)
    {
        // One large jump would wake the worker once; small steps let renewals, polls and limits
        // come due one after another. Pass(16min) makes sixteen advances, each settled before the
        // next.
        for (auto m = 0min; m < span; ++m) {
            clock.Advance(1min);
            ASSERT_TRUE(Settle());
        }
    }

    // The worker did what was due, the sign-ins it handed over included.
    bool Settle()
    {
        // The callback runs posted work during the wait, so a sign-in handed to this thread is
        // carried out before the worker counts as at rest.
        return clock.WaitForRest([this] { ui.RunPosted(); });
    }

    // Counts since the service was created, not since the last check, so expected values grow
    // through a test. The comparison adds 1 for an exact endpoint match and 0 otherwise.
    std::size_t Count(const std::string& endpoint) const
    {
        std::size_t count = 0;
        for (const TestSupport::PracticeCall& call : service.Calls()) count += call.endpoint == endpoint;
        return count;
    }

    // Stops the worker while everything it points to is still alive. The optional is empty if the
    // test never started a thread or has already reset it.
    void TearDown() override
    {
        if (thread) thread->stop();
    }

    // Order matters here: signIn and client are built from the service, so it must come before
    // them.
    FakePracticeServer service;
    TestSupport::TrustFakeServers trust;
    TestSupport::ManualSessionClock clock;
    QueueDispatcher ui;
    ScriptedSignIn signIn{service};
    ScriptedIdle idle;
    PrepSession::ShownMessages shown;
    std::vector<std::string> boxes;
    PrepApiClient client{service.BaseAddress()};
    // Declared last so that it is destroyed first, before the client, clock and dispatcher it
    // uses.
    std::optional<PrepSessionThread> thread;
};

TEST_F(SessionThread, RenewsTheTokenAMinuteBeforeItExpiresAndUsesTheNewOne)
{
    service.SetRotateTokens(false);  // only the renewal hands out a token
    Start();
    // One second short of 14 minutes. Together with the 1s step below, this pins the renewal to
    // the exact second.
    clock.Advance(13min + 59s);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(0u, Count("Application/RefreshToken")) << "not before 14 minutes";

    // Saved now because the renewal replaces the client's value; the request itself must still
    // carry the old one.
    const std::string before = client.getAuthorization();
    clock.Advance(1s);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(1u, Count("Application/RefreshToken"));
    const TestSupport::PracticeCall refresh = service.Calls().back();
    EXPECT_EQ(before, refresh.authorization);
    EXPECT_EQ(7, refresh.body["PreparerID"].asInt());
    EXPECT_EQ(3, refresh.body["FirmID"].asInt());
    const std::string renewed = client.getAuthorization();
    EXPECT_NE(before, renewed);

    // The next renewal is due 14 minutes after the new token, with it.
    clock.Advance(13min + 59s);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(1u, Count("Application/RefreshToken"));
    clock.Advance(1s);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(2u, Count("Application/RefreshToken"));
    EXPECT_EQ(renewed, service.Calls().back().authorization);
    // The two rounds add up to 28 minutes, below the 30 idle minutes that would bring a sign-in.
    EXPECT_TRUE(signIn.reasons.empty());
}

TEST_F(SessionThread, ARefusedRenewalDropsTheTokenAndTheNextLimitAsksForASignIn)
{
    service.SetRotateTokens(false);
    // The fault is set before Start and hits only the renewal endpoint, so the message polls still
    // succeed.
    TestSupport::PracticeFault refused;
    refused.kind = TestSupport::PracticeFault::Code;
    refused.code = 17;
    service.Fail("Application/RefreshToken", refused);
    Start();
    clock.Advance(14min);
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(client.isTokenValid());
    EXPECT_EQ(1u, Count("Application/RefreshToken")) << "a refused renewal is not asked for again";
    // 14 + 16 = 30 minutes without input. The single entry expected below also shows that the
    // refusal brought no sign-in of its own.
    Pass(16min);
    ASSERT_EQ((std::vector<int>{kPrepReasonSessionLimit}), signIn.reasons) << "30 idle minutes";
}

TEST_F(SessionThread, ARenewalThatBringsNoNewTokenIsNotRepeatedBeforeTheTokenExpires)
{
    service.SetCheckTokens(false);  // no reply hands out a token
    Start();
    clock.Advance(14min);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(1u, Count("Application/RefreshToken"));
    // Now at 14:59, a second before the 15-minute expiry: the renewal has been due for 59 seconds
    // and must still have been sent only once.
    clock.Advance(59s);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(1u, Count("Application/RefreshToken"));
    // Ends at 30:59. Only the last step crosses the 30-minute limit, so the token from that
    // sign-in is not yet due for renewal and the count stays at 1.
    Pass(16min);
    EXPECT_EQ(1u, Count("Application/RefreshToken"));
    EXPECT_EQ((std::vector<int>{kPrepReasonSessionLimit}), signIn.reasons);
}

TEST_F(SessionThread, EachBroadcastIsShownOnceAndANegativeMinuteCountNever)
{
    // Three cases: 0 minutes left is shown, -1 is not, and 5 is shown with both placeholders
    // filled in.
    service.WithData("2016", [](FakePracticeServer::YearData& data) {
        Json::Value now(Json::objectValue);
        now["MessageID"] = 41;
        now["Message"] = "Going down now.";
        now["MinutesLeft"] = 0;
        Json::Value never(Json::objectValue);
        never["MessageID"] = 42;
        never["Message"] = "Old news.";
        never["MinutesLeft"] = -1;
        Json::Value soon(Json::objectValue);
        soon["MessageID"] = 43;
        soon["Message"] = "Down in {MinutesLeft} minutes ({MinutesLeft}).";
        soon["MinutesLeft"] = 5;
        soon["Active"] = false;  // not tested
        data.systemMessages.append(now);
        data.systemMessages.append(never);
        data.systemMessages.append(soon);
    });
    Start();
    EXPECT_EQ(1u, Count("Application/GetSystemMessageList")) << "the first poll at once";
    // Waits for two pieces of work, messages 41 and 43; message 42 posts nothing.
    EXPECT_EQ(2, ui.RunPosted(2));
    ASSERT_EQ(2u, boxes.size());
    EXPECT_EQ("Quorin Broadcast to Prep Online users:\r\n\r\nGoing down now.", boxes[0]);
    EXPECT_EQ("Quorin Broadcast to Prep Online users:\r\n\r\nDown in 5 minutes (5).", boxes[1]);

    clock.Advance(239s);
    // Waits on the clock directly instead of through Settle, which would run posted work and hide
    // it from the RunPosted count below.
    ASSERT_TRUE(clock.WaitForRest());
    EXPECT_EQ(1u, Count("Application/GetSystemMessageList"));
    clock.Advance(1s);
    ASSERT_TRUE(clock.WaitForRest());
    EXPECT_EQ(2u, Count("Application/GetSystemMessageList")) << "every 240 seconds";
    EXPECT_EQ(0, ui.RunPosted());
    EXPECT_EQ(2u, boxes.size()) << "the same ids are not shown again";
}

TEST_F(SessionThread, ThirtyIdleMinutesBringTheSignInAndInputMovesThem)
{
    Start();
    Pass(20min);
    thread->OnUserActivity();  // the program's input hook
    // 49 minutes after the start but 29 after the input. Without the input the limit would have
    // passed at minute 30.
    Pass(29min);
    EXPECT_TRUE(signIn.reasons.empty()) << "29 minutes after the last input";
    Pass(1min);
    EXPECT_EQ((std::vector<int>{kPrepReasonSessionLimit}), signIn.reasons);
    EXPECT_TRUE(client.isTokenValid());
    // Counted from the sign-in: had it not reset the idle time, a second one would have come
    // within these 29 minutes.
    Pass(29min);
    EXPECT_EQ(1u, signIn.reasons.size()) << "the sign-in counts as the user at work";
}

TEST_F(SessionThread, TheSystemsIdleTimeCountsUnlessTheWorkstationIsLocked)
{
    Start();
    Pass(29min);
    // Input in another program a minute before the idle deadline: read when
    // the worker wakes for it, the deadline moves on.
    idle.Set(1min, false);
    // At minute 30 the worker reads one idle minute, which puts the last input at minute 29 and
    // the new deadline at 59.
    Pass(1min);
    // Cleared because a fixed reading of one minute would push the deadline on again at every
    // later wake.
    idle.Set(std::nullopt, false);
    EXPECT_TRUE(signIn.reasons.empty());
    // Reaches minute 58; the next single minute reaches 59, where the sign-in is due.
    Pass(28min);
    EXPECT_TRUE(signIn.reasons.empty());
    Pass(1min);
    EXPECT_EQ(1u, signIn.reasons.size()) << "30 minutes after that input";

    // An idle time of 0 would keep moving the deadline if it were read, so the second sign-in
    // after 30 minutes shows that it is ignored.
    idle.Set(0ms, true);  // locked: its idle time is not read
    Pass(29min);
    EXPECT_EQ(1u, signIn.reasons.size());
    Pass(1min);
    EXPECT_EQ(2u, signIn.reasons.size());
}

TEST_F(SessionThread, TwentyFourHoursBringTheSignInEvenDuringWork)
{
    Start();
    // 24 x 12 steps of 5 minutes make exactly 24 hours. Input before each step keeps the idle time
    // at 5 minutes at most, so only the session limit can bring the sign-in.
    for (int hour = 0; hour < 24; ++hour) {
        for (int step = 0; step < 12; ++step) {
            thread->OnUserActivity();
            clock.Advance(5min);
            ASSERT_TRUE(Settle());
        }
    }
    EXPECT_EQ((std::vector<int>{kPrepReasonSessionLimit}), signIn.reasons);
}

TEST_F(SessionThread, StopEndsTheWorkerWhileItSleepsAndDetachesIt)
{
    Start();
    // The worker is asleep on a clock that nobody advances, so stop has to wake it; otherwise the
    // test would hang here.
    thread->stop();
    thread.reset();
    client.touchActivity();  // reaches no thread
    client.setAuthorization("Bearer after");
    // There is no value to compare: the test passes if stop returned and the client calls after
    // the thread's destruction did no harm.
    SUCCEED();
}

TEST(SystemMessages, ReadsTheListAndSkipsWhatIsNotAMessage)
{
    std::vector<PrepSession::SystemMessageRec> messages;
    // A lone object is refused even though it looks like a message: the top level must be an
    // array.
    EXPECT_FALSE(PrepSession::ReadSystemMessages(R"({"MessageID":1})", messages));
    EXPECT_FALSE(PrepSession::ReadSystemMessages("not json", messages));
    ASSERT_TRUE(PrepSession::ReadSystemMessages(
        R"([{"MessageID":7,"Message":"a","MessageType":2,"Active":true,"StartDate":"s","EndDate":"e","MinutesLeft":3},
            5, {"MessageID":"8","Message":9,"MinutesLeft":true}])",
        messages));
    // Of the three elements the bare 5 is skipped, while the object with wrongly typed members
    // still counts as a message.
    ASSERT_EQ(2u, messages.size());
    EXPECT_EQ(7, messages[0].MessageID);
    EXPECT_EQ("a", messages[0].Message);
    EXPECT_TRUE(messages[0].Active);
    EXPECT_EQ(3, messages[0].MinutesLeft);
    EXPECT_EQ(0, messages[1].MessageID) << "members of another type keep their defaults";
    EXPECT_EQ("", messages[1].Message);
    EXPECT_EQ(0, messages[1].MinutesLeft);

    std::string many = "[";
    // Builds a valid array of empty objects, five over the limit. The surplus is cut off and the
    // read still succeeds.
    for (std::size_t i = 0; i < PrepSession::kMaxSystemMessages + 5; ++i) many += i ? ",{}" : "{}";
    ASSERT_TRUE(PrepSession::ReadSystemMessages(many + "]", messages));
    EXPECT_EQ(PrepSession::kMaxSystemMessages, messages.size());
}

}  // namespace

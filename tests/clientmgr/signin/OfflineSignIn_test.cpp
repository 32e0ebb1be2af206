// Offline sign-in: the credentials kept per user in the settings store, the
// offline sign-in and no-connection pages' answers, the test of the web
// service against scripted answers, the re-login prompt's hand-over and its
// idle watcher.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "clientmgr/signin/OfflineCredentialStore.h"
#include "clientmgr/signin/OfflinePages.h"
#include "clientmgr/signin/ReloginPrompt.h"
#include "clientmgr/signin/ServiceConnection.h"
#include "online/http/ServerMode.h"
#include "platform/core/SettingsStore.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/FakeServer.h"
#include "tests/support/ManualSessionClock.h"

namespace {

using namespace std::chrono_literals;
using namespace OfflineSignIn;

constexpr std::int64_t kNow = 1483228800;  // 2017-01-01 00:00:00 UTC

// Gives each test its own settings file and a credential store whose clock stands still at kNow,
// so whether an entry has expired depends only on the seconds written into it.
class Credentials : public ::testing::Test {
protected:
    // The process id and the test's name keep runs side by side from sharing a file. It must stay
    // the first member: members are built in the order of their declaration, the settings need the
    // path, and the store needs the settings.
    std::filesystem::path file = std::filesystem::path(::testing::TempDir()) /
                                 ("creds-" + std::to_string(::getpid()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".settings");
    void TearDown() override { std::filesystem::remove(file); }
    platform::SettingsStore settings{file};
    OfflineCredentialStore store{settings, [] { return std::chrono::system_clock::time_point(std::chrono::seconds(kNow)); }};
};

TEST(OfflineKey, KnownAnswer)
{
    // The other tests call deriveKey on both sides of a comparison and would not notice a change
    // in it. This fixed answer would, and such a change matters because keys already kept in the
    // settings would no longer match.
    EXPECT_EQ("8E90E6E9F7F7F1171653B5A43DE91A3384A2A51690E679B4A9A0D8E9340B1BF6",
              OfflineCredentialStore::deriveKey("Secret1!", "1483228800"));
}

TEST_F(Credentials, VerifyAnswersByEntryPasswordAndExpiry)
{
    const std::string later = std::to_string(kNow + 60);
    const std::string key = OfflineCredentialStore::deriveKey("Secret1!", later);
    // The same key with its letters in lower case, to show that keys are compared exactly. The
    // cast to unsigned char is needed because tolower is undefined for negative char values.
    std::string lower = key;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    struct Case {
        const char* name;
        std::optional<std::string> value;  // none: the value left out
        std::optional<std::string> expires;
        const char* user;
        const char* password;
        VerifyResult expected;
    };
    // Each row that expects kExpired carries a key derived from its own expiry text, so the expiry
    // alone decides. The edited row keeps the key made for kNow + 60 beside an expiry of kNow +
    // 9999; the expiry is part of the key's input, so the two no longer fit.
    const std::vector<Case> cases = {
        {"valid", key, later, "Ann", "Secret1!", kValid},
        {"user in other case", key, later, "aNN", "Secret1!", kValid},
        {"password in other case", key, later, "Ann", "secret1!", kWrongCredentials},
        {"no entry", std::nullopt, std::nullopt, "Bob", "Secret1!", kWrongCredentials},
        {"expired", OfflineCredentialStore::deriveKey("Secret1!", std::to_string(kNow - 1)),
         std::to_string(kNow - 1), "Ann", "Secret1!", kExpired},
        {"expiry edited later", key, std::to_string(kNow + 9999), "Ann", "Secret1!", kWrongCredentials},
        {"lower-case key", lower, later, "Ann", "Secret1!", kWrongCredentials},
        {"empty expiry is expired", OfflineCredentialStore::deriveKey("Secret1!", ""), "", "Ann", "Secret1!",
         kExpired},
        {"unreadable expiry is expired", OfflineCredentialStore::deriveKey("Secret1!", " 99999999999x"),
         " 99999999999x", "Ann", "Secret1!", kExpired},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the row before wrote, since a row without a value writes nothing and would
        // otherwise be judged by old data. The section is spelled "Ann", so the row with "aNN"
        // shows that the user's name is found in any case.
        settings.DeleteSection("LocalCreds\\Ann");
        if (c.value) settings.WriteString("LocalCreds\\Ann", "Value", *c.value);
        if (c.expires) settings.WriteString("LocalCreds\\Ann", "Expires", *c.expires);
        EXPECT_EQ(c.expected, store.verify(c.user, c.password));
    }
    // A value of another type counts as missing.
    settings.DeleteSection("LocalCreds\\Ann");
    settings.WriteInt("LocalCreds\\Ann", "Value", 7);
    settings.WriteString("LocalCreds\\Ann", "Expires", later);
    EXPECT_EQ(kWrongCredentials, store.verify("Ann", "Secret1!"));
}

TEST_F(Credentials, StoreWritesTheEntryAndReplacesItWhenThePasswordChanges)
{
    EXPECT_FALSE(store.hasAnyUser());
    // The extra 900 ms must be dropped and not rounded up: the entry has to hold 1483228800 + 3600
    // = 1483232400.
    const auto expiry = std::chrono::system_clock::time_point(std::chrono::seconds(kNow + 3600)) + 900ms;
    store.store("lee@example.com", "first", expiry);
    EXPECT_TRUE(store.hasAnyUser());
    const OfflineCredentialStore::Entry entry = store.readEntry("lee@example.com");
    EXPECT_EQ(std::to_string(kNow + 3600), entry.expires) << "whole seconds";
    // The key is derived from the expiry text as it was stored, which is the text verify has to
    // work from later.
    EXPECT_EQ(OfflineCredentialStore::deriveKey("first", entry.expires), entry.value);
    EXPECT_EQ(kValid, store.verify("lee@example.com", "first"));

    // The expiry is the same as before, so only the new password can make the old one fail.
    store.store("lee@example.com", "second", expiry);
    EXPECT_EQ(kWrongCredentials, store.verify("lee@example.com", "first"));
    EXPECT_EQ(kValid, store.verify("lee@example.com", "second"));

    // Removal finds the entry in any spelling of the name, as verify does.
    store.remove("LEE@example.com");
    EXPECT_FALSE(store.hasAnyUser());
    EXPECT_EQ(kWrongCredentials, store.verify("lee@example.com", "second"));
}

TEST_F(Credentials, AUserNameBecomesASectionOnlyInASafeForm)
{
    EXPECT_EQ("LocalCreds\\a.b_c@d-e", OfflineCredentialStore::SectionOf("a.b_c@d-e"));
    // The backslash becomes %5C, the slash %2F, the bracket %5D, the line feed %0A and the percent
    // sign itself %25, while dots stay.
    EXPECT_EQ("LocalCreds\\x%5C..%2Fy%5D%0A%25", OfflineCredentialStore::SectionOf("x\\../y]\n%"));
    EXPECT_EQ(std::nullopt, OfflineCredentialStore::SectionOf(""));
    // One character over the limit gives no section, just as the empty name does.
    EXPECT_EQ(std::nullopt, OfflineCredentialStore::SectionOf(std::string(kMaxUserName + 1, 'a')));

    // A name that spells another section's path stays inside the cache.
    store.store("..\\..\\SETTINGS", "pw", std::chrono::system_clock::time_point(std::chrono::seconds(kNow + 60)));
    // Searching backwards from position 0 can match only at the start, so 0 means the section's
    // name begins with the prefix.
    for (const std::string& section : settings.Sections()) EXPECT_EQ(0u, section.rfind("LocalCreds\\", 0)) << section;
    EXPECT_EQ(kValid, store.verify("..\\..\\SETTINGS", "pw"));
    // This name is typed as the other one looks once escaped. Its percent signs are escaped in
    // turn, to "..%255C..%255CSETTINGS", so it does not reach the first name's entry.
    EXPECT_EQ(kWrongCredentials, store.verify("..%5C..%5CSETTINGS", "pw"));
}

TEST_F(Credentials, TheOfflineSignInPageAnswersEachPost)
{
    store.store("ann", "Secret1!", std::chrono::system_clock::time_point(std::chrono::seconds(kNow + 60)));
    auto now = std::chrono::steady_clock::time_point() + 1h;
    // The guard reads the time through a reference to now, so a test moves time on by changing
    // that variable.
    AttemptGuard guard([&] { return now; });
    PrepOfflineLogin page(store, guard);
    std::string out;
    page.initDataFrame(out);
    EXPECT_NE(std::string::npos, out.find("id=\"action\" name=\"action\" value=\"init\""));
    EXPECT_NE(std::string::npos, out.find("id=\"reason\" name=\"reason\" value=\"\""));

    // A false return keeps the page open with a new frame in out; true closes it, and getResult
    // then holds the decision.
    EXPECT_FALSE(page.onPost({{"action", "signin"}, {"username", "ann"}, {"password", "nope"}}, out));
    EXPECT_NE(std::string::npos, out.find("value=\"invalid\""));
    EXPECT_EQ(PrepOfflineLogin::kNoDecision, page.getResult());
    // An unknown action and an empty post are both ignored: the page stays open and nothing is
    // thrown.
    EXPECT_FALSE(page.onPost({{"action", "other"}}, out));
    EXPECT_FALSE(page.onPost({}, out));
    EXPECT_TRUE(page.onPost({{"action", "signin"}, {"username", "ANN"}, {"password", "Secret1!"}}, out));
    EXPECT_EQ(PrepOfflineLogin::kSignedIn, page.getResult());
    // The name is kept as the user typed it, not as it was stored.
    EXPECT_EQ("ANN", page.getUsername());

    // A forced name: the field is disabled and nothing of it is posted.
    PrepOfflineLogin again(store, guard);
    // Reason 3 appears in the frame as "timeout"; without a reason the field was empty above.
    again.setReason(3);
    again.setForceUsername("ann");
    again.initDataFrame(out);
    EXPECT_NE(std::string::npos, out.find("value=\"timeout\""));
    EXPECT_NE(std::string::npos, out.find("id=\"forceUsername\" name=\"forceUsername\" value=\"ann\""));
    // The post has no user name, so the page must fall back on the forced one for both the check
    // and the result.
    EXPECT_TRUE(again.onPost({{"action", "signin"}, {"password", "Secret1!"}}, out));
    EXPECT_EQ("ann", again.getUsername());

    PrepOfflineLogin cancelled(store, guard);
    EXPECT_TRUE(cancelled.onPost({{"action", "cancel"}}, out));
    EXPECT_EQ(PrepOfflineLogin::kCancelled, cancelled.getResult());
}

TEST_F(Credentials, FiveWrongPasswordsPauseTheAttempts)
{
    store.store("ann", "Secret1!", std::chrono::system_clock::time_point(std::chrono::seconds(kNow + 60)));
    auto now = std::chrono::steady_clock::time_point() + 1h;
    AttemptGuard guard([&] { return now; });
    PrepOfflineLogin page(store, guard);
    std::string out;
    // The free attempts themselves are still answered "invalid"; only the post after the last of
    // them meets the pause.
    for (int attempt = 0; attempt < AttemptGuard::kFreeAttempts; ++attempt) {
        page.onPost({{"action", "signin"}, {"username", "ann"}, {"password", "guess"}}, out);
        EXPECT_NE(std::string::npos, out.find("value=\"invalid\""));
    }
    EXPECT_FALSE(page.onPost({{"action", "signin"}, {"username", "ann"}, {"password", "Secret1!"}}, out));
    EXPECT_NE(std::string::npos, out.find("value=\"wait\"")) << "even the right password waits";
    // Moving on by exactly kPause is enough, so the end of the pause already counts as over.
    now += AttemptGuard::kPause;
    EXPECT_TRUE(page.onPost({{"action", "signin"}, {"username", "ann"}, {"password", "Secret1!"}}, out));
}

TEST(NoConnectionPage, AnswersEachPost)
{
    int tests = 0;
    bool reachable = false;
    // The page gets the connection test as a function, so the test can count its runs and switch
    // the answer between two posts.
    PrepNoConnection page(true, [&] {
        ++tests;
        return reachable;
    });
    std::string out;
    page.initDataFrame(out);
    EXPECT_NE(std::string::npos, out.find("value=\"Init\""));
    EXPECT_NE(std::string::npos, out.find("id=\"hasCredentials\" name=\"hasCredentials\" value=\"1\""));
    EXPECT_FALSE(page.onPost({{"action", "refresh"}}, out));
    EXPECT_NE(std::string::npos, out.find("value=\"Failed\""));
    reachable = true;
    EXPECT_TRUE(page.onPost({{"action", "refresh"}}, out));
    EXPECT_EQ(PrepNoConnection::kConnected, page.getResult());
    EXPECT_EQ(2, tests);

    // The connection test is left empty here. Calling an empty std::function throws, so this also
    // shows that choosing offline does not run it.
    PrepNoConnection offline(true, {});
    EXPECT_TRUE(offline.onPost({{"action", "offline"}}, out));
    EXPECT_EQ(PrepNoConnection::kWorkOffline, offline.getResult());

    PrepNoConnection none(false, {});
    none.initDataFrame(out);
    EXPECT_NE(std::string::npos, out.find("value=\"0\""));
    EXPECT_FALSE(none.onPost({{"action", "offline"}}, out)) << "no credentials: offline cannot be chosen";
    EXPECT_TRUE(none.onPost({{"action", "cancel"}}, out));
    EXPECT_EQ(PrepNoConnection::kCancel, none.getResult());
    // An unknown action returns false even though the page was cancelled just before.
    EXPECT_FALSE(none.onPost({{"action", "other"}}, out));
}

TEST(ServiceTest, OnlyAnAnswer200PassesIt)
{
    TestSupport::FakeServer service(TestSupport::FakeServer::Https);
    TestSupport::TrustFakeServers trust;
    TestSupport::FakeAppServices app;
    app.Set("SERVICEADDRESS", "1", service.BaseUrl());
    // ServerMode is one shared instance, so it has to read its settings again before the fake
    // server's address can take effect.
    ServerMode::instance().readAgain();
    struct Case {
        const char* name;
        TestSupport::FakeReply reply;
        bool passes;
    };
    // The redirect leads to a page that answers 200. A test that followed it would pass, so the
    // expected failure shows that the first answer is the one that counts.
    TestSupport::FakeReply moved = TestSupport::FakeReply::Status(302);
    moved.headers.emplace_back("Location", service.BaseUrl() + "/elsewhere");
    TestSupport::FakeReply slow = TestSupport::FakeReply::Text("late");
    // The delay of five seconds outlasts the limit of 1500 handed to the connection test below.
    slow.delay = 5s;
    const std::vector<Case> cases = {{"200", TestSupport::FakeReply::Text("home"), true},
                                     {"302", moved, false},
                                     {"500", TestSupport::FakeReply::Status(500), false},
                                     {"no answer in time", slow, false}};
    service.Answer("GET", "/elsewhere", TestSupport::FakeReply::Text("moved here"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reply is set for one request only, so each case brings its own and none is left for
        // the next.
        service.AnswerOnce("GET", "/", c.reply);
        EXPECT_EQ(c.passes, TestServiceConnection(1500));
    }
    EXPECT_EQ("GET", service.LastRequest().method);
    ServerMode::instance().readAgain();
}

// The test's thread is the user-interface thread; posted work waits for it.
class QueueDispatcher : public IUiThreadDispatcher {
public:
    bool IsUiThread() const override { return std::this_thread::get_id() == ui_; }
    bool Post(std::function<void()> work) override
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
        // True means only that the work was taken in; it runs when the test calls RunPosted.
        return true;
    }
    void UpdateRequired() override {}
    void RunPosted()
    {
        // The queue is swapped out under the lock and run without it. Work that posts more work
        // would otherwise lock the same mutex twice, and what it adds now waits for the next
        // RunPosted.
        std::deque<std::function<void()>> due;
        {
            std::lock_guard lock(mutex_);
            due.swap(queue_);
        }
        for (auto& work : due) work();
    }

private:
    // Taken when the object is built, so the dispatcher has to be created on the thread that plays
    // the user-interface thread.
    std::thread::id ui_ = std::this_thread::get_id();
    std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
};

// Plays the sign-in window from a script: each Run records what it was asked, calls the hook as if
// the page were open, and gives the next answer. Once the script is empty it signs in, so a test
// lists only the answers that differ.
class ScriptedPage : public IOfflineSignInWindow {
public:
    int Run(int reason, const std::string& forceUsername, std::string& user) override
    {
        shown.push_back({reason, forceUsername});
        // Runs after the page was recorded and before it answers, so whatever the hook does
        // happens while the prompt counts the page as showing.
        if (during) during();
        const int answer = answers.empty() ? ReloginPrompt::kSignedIn : answers.front();
        if (!answers.empty()) answers.pop_front();
        // The user is set for each answer, also for an undecided or cancelled one; a forced name
        // wins over "ann".
        user = forceUsername.empty() ? "ann" : forceUsername;
        return answer;
    }
    std::vector<std::pair<int, std::string>> shown;
    std::deque<int> answers;
    std::function<void()> during;
};

TEST(Relogin, ThePromptShowsThePageUntilASignInAndKeepsTheUser)
{
    QueueDispatcher ui;
    ScriptedPage page;
    int shutDowns = 0;
    ReloginPrompt prompt(page, ui, [&] { ++shutDowns; });
    // The 0 is no decision, so the prompt has to ask again, and the second answer ends the
    // request.
    page.answers = {0, ReloginPrompt::kSignedIn};
    EXPECT_EQ(ReloginPrompt::kSignedIn, prompt.request(1, "2016", false));
    EXPECT_EQ(2u, page.shown.size()) << "an undecided page is shown again";
    EXPECT_EQ("ann", prompt.userName());
    EXPECT_EQ(-1, prompt.getFirmID());

    // A nested request while the page shows opens no second page.
    page.during = [&] { EXPECT_EQ(ReloginPrompt::kNone, prompt.request(3, "2016", true)); };
    EXPECT_EQ(ReloginPrompt::kSignedIn, prompt.request(3, "2016", true));
    EXPECT_EQ(3u, page.shown.size());
    EXPECT_EQ((std::pair<int, std::string>{3, "ann"}), page.shown.back()) << "the known user is forced";
    page.during = nullptr;

    // Unlike the undecided 0, a cancel ends the request at once, calls the shut-down function and
    // makes the prompt turn down later requests.
    page.answers = {ReloginPrompt::kCancelled};
    EXPECT_EQ(ReloginPrompt::kCancelled, prompt.request(3, "2016", true));
    EXPECT_EQ(1, shutDowns);
    EXPECT_EQ(ReloginPrompt::kClosing, prompt.request(3, "2016", true)) << "closing once cancelled";
}

TEST(Relogin, TheWatcherAsksAfterThirtyIdleMinutesThroughTheUserInterfaceThread)
{
    QueueDispatcher ui;
    ScriptedPage page;
    ReloginPrompt prompt(page, ui);
    // This first sign-in gives the prompt its user and accounts for the one page in the counts
    // below.
    ASSERT_EQ(ReloginPrompt::kSignedIn, prompt.request(1, "2016", false));
    TestSupport::ManualSessionClock clock;
    IdleReloginWatcher watcher(prompt, &clock);
    // The watcher has to be waiting on the clock before time moves, or the first step could pass
    // before it looks.
    ASSERT_TRUE(clock.WaitForRest());
    // The watcher asks from its own thread but the page may show only on this one, so posted work
    // is run while waiting; without that its request would go unanswered.
    const auto settle = [&] { return clock.WaitForRest([&] { ui.RunPosted(); }); };

    // 20 minutes, then activity, then 29 more: 49 minutes since the sign-in but only 29 idle, so
    // nothing shows. One more minute makes 30 and brings the page.
    clock.Advance(20min);
    ASSERT_TRUE(settle());
    prompt.noteActivity();
    clock.Advance(29min);
    ASSERT_TRUE(settle());
    EXPECT_EQ(1u, page.shown.size());
    clock.Advance(1min);
    ASSERT_TRUE(settle());
    ASSERT_EQ(2u, page.shown.size());
    EXPECT_EQ((std::pair<int, std::string>{3, "ann"}), page.shown.back());

    // 24 hours after the last offline sign-in, even during work.
    for (int step = 0; step < 24 * 6 - 1; ++step) {
        prompt.noteActivity();
        clock.Advance(10min);
        ASSERT_TRUE(settle());
    }
    EXPECT_EQ(2u, page.shown.size());
    prompt.noteActivity();
    // This step completes the 24 hours, and the page comes although there was activity right
    // before it.
    clock.Advance(10min);
    ASSERT_TRUE(settle());
    EXPECT_EQ(3u, page.shown.size());
    // The watcher is stopped while the prompt, the dispatcher and the clock it works with are
    // still alive.
    watcher.stop();
}

// A worker's request waits in the queue while the user-interface thread is
// busy with a long job: the job's own wait shows it, once, before its next
// step, and the worker is answered; while the page shows, work waits.
TEST(Relogin, TheInterfaceThreadsOwnWaitShowsAQueuedRequestOnce)
{
    QueueDispatcher ui;
    ScriptedPage page;
    ReloginPrompt prompt(page, ui);
    ASSERT_EQ(ReloginPrompt::kSignedIn, prompt.request(1, "2016", false));
    EXPECT_FALSE(prompt.openOrDue());
    // With nothing due this has to return at once; it runs on the test's own thread, so a wait
    // here would hang the test.
    prompt.waitForSignIn();
    EXPECT_EQ(1u, page.shown.size()) << "nothing queued: nothing shown";

    // The worker writes this and the test reads it only after the join, so a plain int is enough.
    int answered = ReloginPrompt::kNone;
    std::thread worker([&] { answered = prompt.request(3, "2016", true); });
    // Polls until the worker's request has arrived, giving up after 20000 rounds of at least 1 ms,
    // about 20 seconds.
    for (int i = 0; i < 20000 && !prompt.openOrDue(); ++i) std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(prompt.openOrDue()) << "the request is queued";
    bool dueWhileShowing = false;
    // Records whether the prompt still reports itself as open or due while the page is up, which
    // is what makes other work wait.
    page.during = [&] { dueWhileShowing = prompt.openOrDue(); };
    // Shows the page directly on this thread, without the dispatcher's queue being run. It has to
    // come before the join, because the worker stays blocked until its request is answered.
    prompt.waitForSignIn();
    worker.join();
    EXPECT_EQ(ReloginPrompt::kSignedIn, answered);
    EXPECT_TRUE(dueWhileShowing);
    EXPECT_EQ(2u, page.shown.size());
    EXPECT_EQ(3, page.shown.back().first);
    EXPECT_FALSE(prompt.openOrDue());
    // The work posted for the worker's request is still in the queue. It runs late here and must
    // notice that the request is settled, or the user would be asked twice.
    ui.RunPosted();
    EXPECT_EQ(2u, page.shown.size()) << "the posted request found it answered";
}

}  // namespace

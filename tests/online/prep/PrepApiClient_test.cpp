// The online practice session against the fake practice service: the shape
// of every call, the reply envelope, the payload readers, the token's
// renewal, the re-sign-in after a refused token, going offline on code 95,
// and workers handing their sign-in to the user-interface thread.
#include "online/prep/PrepApiClient.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "online/http/ServerMode.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/FakePracticeServer.h"
#include "tests/support/FakeServer.h"

namespace {

using TestSupport::FakePracticeServer;
using TestSupport::FakeReply;
using TestSupport::PracticeFault;

// Steady time that moves only when the test says.
struct TestClock {
    // One hour past the zero time point, so a default-constructed time point lies in the past and
    // does not equal the current time.
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::time_point() + std::chrono::hours(1);
    // The function holds a pointer to this clock and reads it at each call, so a change to now
    // takes effect at once. The clock must outlive the client that was given it.
    PrepApiClient::Clock Get()
    {
        return [this] { return now; };
    }
};

// The sign-in window: each sign-in takes a new token from the service.
class ScriptedSignIn : public IPrepSignIn {
public:
    explicit ScriptedSignIn(FakePracticeServer& service) : m_service(service) {}
    // Records the request, runs the hook, and then takes a new token if the scripted outcome is a
    // sign-in. The hook comes before the token changes, so whatever it does sees the client as it
    // is while the window is open.
    int ShowSignIn(PrepApiClient& client, int reason, const std::string& year) override
    {
        ++calls;
        reasons.push_back(reason);
        years.push_back(year);
        if (duringSignIn)
            duringSignIn();
        // For any other outcome the client is left alone here; what then becomes of its token is
        // the client's own work, and the tests check it.
        if (outcome == kPrepSignedIn) {
            client.setSessionToken(m_service.SignIn(), "lee@example.com");
            client.setSessionIds(3, 7);
        }
        return outcome;
    }
    std::atomic<int> calls{0};
    std::vector<int> reasons;
    std::vector<std::string> years;
    // Set by a test to script what the next sign-ins return; it stays in force until it is
    // changed.
    int outcome = kPrepSignedIn;
    std::function<void()> duringSignIn;

private:
    FakePracticeServer& m_service;
};

// The test's thread is the user-interface thread; posted work runs when the
// test pumps it.
class QueueDispatcher : public IUiThreadDispatcher {
public:
    // Compares with the thread that built the dispatcher. gtest builds the fixture on the thread
    // that runs the test body, so that thread counts as the user-interface thread and any thread a
    // test starts is a worker.
    bool IsUiThread() const override { return std::this_thread::get_id() == m_ui; }
    bool Post(std::function<void()> work) override
    {
        {
            // The inner block ends the lock before the notification, so a woken thread does not
            // run straight into a held mutex.
            std::lock_guard lock(m_mutex);
            m_queue.push_back(std::move(work));
        }
        m_posted.notify_all();
        return true;
    }
    void UpdateRequired() override { ++updateNotices; }

    // Runs posted work until `count` pieces ran.
    void RunPosted(int count)
    {
        for (int ran = 0; ran < count; ++ran) {
            std::function<void()> work;
            {
                std::unique_lock lock(m_mutex);
                // The predicate covers both work posted before the wait began and a wake-up
                // without cause. After 20 seconds the wait becomes a test failure instead of a
                // hang. The ASSERT leaves this function only, and the calling test goes on.
                ASSERT_TRUE(m_posted.wait_for(lock, std::chrono::seconds(20), [&] { return !m_queue.empty(); }))
                    << "no sign-in was handed over";
                work = std::move(m_queue.front());
                m_queue.pop_front();
            }
            // Runs with the mutex released, because the work may itself post or pump this queue
            // and the mutex cannot be taken twice by one thread.
            work();
        }
    }
    // Waits until `count` pieces are queued, none run.
    void WaitQueued(std::size_t count)
    {
        std::unique_lock lock(m_mutex);
        // At least `count`, not exactly, since another worker may post before this thread wakes.
        ASSERT_TRUE(m_posted.wait_for(lock, std::chrono::seconds(20), [&] { return m_queue.size() >= count; }));
    }
    std::atomic<int> updateNotices{0};

private:
    std::thread::id m_ui = std::this_thread::get_id();
    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<std::function<void()>> m_queue;
};

class PrepClient : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The client keeps a clock, a sign-in window and a dispatcher that belong to the fixture.
        // All three are declared before it, so they are destroyed after it.
        client.setClock(clock.Get());
        client.setSignIn(&signIn);
        client.setDispatcher(&dispatcher);
    }

    // Gives the client a session without going through the sign-in window, so signIn.calls stays 0
    // and a test can count the sign-ins that the client itself asks for. The ids are firm 3 and
    // preparer 7.
    void SignInNow()
    {
        client.setSessionToken(service.SignIn(), "lee@example.com");
        client.setSessionIds(3, 7);
    }

    FakePracticeServer service;
    TestSupport::TrustFakeServers trust;
    TestClock clock;
    ScriptedSignIn signIn{service};
    QueueDispatcher dispatcher;
    // Last, because it needs the address of the running service. Being last it is also destroyed
    // first, while everything it points to still exists.
    PrepApiClient client{service.BaseAddress()};
};

TEST(PrepClientAddress, ServiceOfTheConfigurationWhenNoneIsGiven)
{
    TestSupport::FakeAppServices app;
    app.Set("SERVICEADDRESS", "37", "127.0.0.1:8443");
    // The configuration has just changed, so the server mode has to read it again before a client
    // without an address takes its default from it.
    ServerMode::instance().readAgain();
    EXPECT_EQ("https://127.0.0.1:8443/prep-api", PrepApiClient().baseAddress());
    ServerMode::instance().readAgain();
}

TEST_F(PrepClient, CallCarriesPathHeadersAndTheSessionIds)
{
    // The first call is made with nobody signed in, so the service must not insist on a token.
    service.SetCheckTokens(false);
    // Location 12 is put into the 2016 data so that the call has a record to delete.
    service.WithData("2016", [](auto& data) { data.locations[12] = Json::Value(Json::objectValue); });
    Json::Value payload(Json::objectValue);
    payload["LocationID"] = 12;
    payload["PreparerID"] = 9;  // a record's own preparer replaces the session's
    const auto reply = client.postForPreparer<PrepAcknowledgement>("POST", "2016", "Firm/DeleteFirmLocation", payload);
    EXPECT_FALSE(reply.isError()) << reply.GetMessage();

    const TestSupport::ReceivedRequest request = service.Server().LastRequest();
    EXPECT_EQ("POST", request.method);
    EXPECT_TRUE(request.secure);
    EXPECT_EQ("/prep-api/api/2016/Firm/DeleteFirmLocation", request.path);
    EXPECT_EQ("application/json", request.Header("Accept"));
    EXPECT_EQ("application/json", request.Header("Content-Type"));
    EXPECT_EQ(PrepApiClient::kUserAgent, request.Header("User-Agent"));
    EXPECT_EQ("2016.2023.1004.1008", request.Header("PreOnlineVersionNumber"));
    EXPECT_FALSE(request.HasHeader("Authorization")) << "nobody has signed in";

    const Json::Value body = service.LastCall().body;
    EXPECT_EQ(9, body["PreparerID"].asInt());
    // No session ids are set yet, and the firm's id then goes out as -1 instead of being left out.
    EXPECT_EQ(-1, body["FirmID"].asInt());
    EXPECT_EQ(12, body["LocationID"].asInt());
    // The location, the preparer and the firm, and nothing else: the payload's own PreparerID took
    // the place of the session's and was not added beside it.
    EXPECT_EQ(3u, body.size());

    SignInNow();
    client.postForPreparer<PrepAcknowledgement>("POST", "2015", "Firm/SetIsOnline");
    EXPECT_EQ("/prep-api/api/2015/Firm/SetIsOnline", service.Server().LastRequest().path);
    // The sign-in just above is the first that the service has seen in this test, so its token is
    // the first one too.
    EXPECT_EQ("Bearer tok1", service.LastCall().authorization);
    const Json::Value idsOnly = service.LastCall().body;
    EXPECT_EQ(7, idsOnly["PreparerID"].asInt());
    EXPECT_EQ(3, idsOnly["FirmID"].asInt());
    // A call without a payload still sends a body, made of the two session ids.
    EXPECT_EQ(2u, idsOnly.size());
}

// One error reply, given by HTTP status and body, and the code and message the client must make of
// it.
struct EnvelopeCase {
    const char* name;
    int status;
    std::string body;
    int code;
    std::string message;
};

class PrepEnvelope : public PrepClient, public ::testing::WithParamInterface<EnvelopeCase> {};

TEST_P(PrepEnvelope, ErrorReplyGivesCodeAndMessage)
{
    const EnvelopeCase& c = GetParam();
    service.SetCheckTokens(false);
    // Answers the next call to this path with the row's status and body, so the envelope reader
    // sees exactly that text.
    service.Server().AnswerOnce("POST", "/prep-api/api/2016/Firm/GetFirm", FakeReply::Json(c.body, c.status));
    service.Server().SetHandler(nullptr);
    const auto reply = client.postForPreparer<Json::Value>("POST", "2016", "Firm/GetFirm");
    EXPECT_TRUE(reply.isError());
    EXPECT_EQ(c.code, reply.GetCode());
    EXPECT_EQ(c.message, reply.GetMessage());
}

// The code and the message are looked for in the first element, however deep the arrays go, and
// each falls back separately to the HTTP status and its phrase. In CodeAsTextIgnored the code "7"
// is text, so 400 takes its place, while the message "m" is kept. An empty object, an empty array
// or a body that is not JSON leaves the status for both.
INSTANTIATE_TEST_SUITE_P(
    Replies, PrepEnvelope,
    ::testing::Values(EnvelopeCase{"Object", 400, R"({"Code":7,"Message":"No such firm"})", 7, "No such firm"},
                      EnvelopeCase{"ArrayFirstElement", 400, R"([{"Code":7,"Message":"First"},{"Code":8}])", 7,
                                   "First"},
                      EnvelopeCase{"NestedArray", 400, R"([[{"Code":9,"Message":"Deep"}]])", 9, "Deep"},
                      EnvelopeCase{"EmptyObjectGivesStatus", 404, "{}", 404, "Not Found"},
                      EnvelopeCase{"TextBodyGivesStatus", 500, "oops", 500, "Internal Server Error"},
                      EnvelopeCase{"CodeAsTextIgnored", 400, R"({"Code":"7","Message":"m"})", 400, "m"},
                      EnvelopeCase{"EmptyArray", 502, "[]", 502, "Bad Gateway"}),
    [](const ::testing::TestParamInfo<EnvelopeCase>& row) { return std::string(row.param.name); });

TEST_F(PrepClient, DroppedConnectionIsTransportFailure)
{
    service.SetCheckTokens(false);
    // The connection ends without a reply, so there is no HTTP status to fall back on and the
    // client's own failure code is used. The message must say something, but its words are not
    // fixed here.
    PracticeFault drop;
    drop.kind = PracticeFault::Drop;
    service.Fail("Firm/GetFirm", drop);
    const auto reply = client.postForPreparer<Json::Value>("POST", "2016", "Firm/GetFirm");
    EXPECT_EQ(kPrepCodeTransportFailure, reply.GetCode());
    EXPECT_FALSE(reply.GetMessage().empty());
}

TEST_F(PrepClient, PayloadOfAnotherFormFailsTheCallWithoutThrowing)
{
    service.SetCheckTokens(false);
    service.Server().SetHandler(nullptr);
    const std::string path = "/prep-api/api/2016/Firm/Any";
    // Sets up the reply to one call, so each call below needs its own answer first.
    const auto answer = [&](const std::string& body) { service.Server().AnswerOnce("POST", path, FakeReply::Json(body)); };

    answer("42");
    auto id = client.post<int>("POST", "2016", "Firm/Any", Json::Value(Json::objectValue));
    EXPECT_FALSE(id.isError());
    EXPECT_EQ(42, id.Value);

    // Each reply is a success by status but not an id: a fraction, a text, a truth value, nothing
    // at all, a number past the int limit of 2147483647, and an object. The call must fail with
    // the value at 0, not with a rounded or cut-off number.
    for (const char* notAnId : {"12.5", "\"12\"", "true", "", "99999999999", "{}"}) {
        answer(notAnId);
        id = client.post<int>("POST", "2016", "Firm/Any", Json::Value(Json::objectValue));
        EXPECT_EQ(kPrepCodeTransportFailure, id.GetCode()) << notAnId;
        EXPECT_EQ(0, id.Value) << notAnId;
    }

    answer("[1,2,3]");
    auto list = client.post<std::vector<int>>("POST", "2016", "Firm/Any", Json::Value(Json::objectValue));
    EXPECT_EQ((std::vector<int>{1, 2, 3}), list.Value);
    // One element of the wrong kind spoils the whole list. In the last row the leading 1 is valid,
    // yet the list must come back empty and not half filled.
    for (const char* notAList : {R"(["a"])", "{}", "not json", R"([1,{"a":1}])"}) {
        answer(notAList);
        list = client.post<std::vector<int>>("POST", "2016", "Firm/Any", Json::Value(Json::objectValue));
        EXPECT_EQ(kPrepCodeTransportFailure, list.GetCode()) << notAList;
        EXPECT_TRUE(list.Value.empty()) << notAList;
    }

    answer("[]");
    const auto object = client.post<Json::Value>("POST", "2016", "Firm/Any", Json::Value(Json::objectValue));
    EXPECT_EQ(kPrepCodeTransportFailure, object.GetCode()) << "an object is due";

    // An acknowledgement is judged by its status alone, so even a body that is not JSON leaves the
    // call a success.
    answer("not json at all");
    const auto ack = client.post<PrepAcknowledgement>("POST", "2016", "Firm/Any", Json::Value(Json::objectValue));
    EXPECT_FALSE(ack.isError()) << "an acknowledgement reads nothing";
}

TEST_F(PrepClient, OnlyASuccessfulReplyWithABearerValueRenewsTheToken)
{
    service.SetCheckTokens(false);
    service.Server().SetHandler(nullptr);
    SignInNow();
    const std::string signedIn = client.getAuthorization();
    const std::string path = "/prep-api/api/2016/Firm/Any";
    // The last argument turns the re-sign-in off, so a change of token in this test can come from
    // a reply's header or from SignInNow, not from the sign-in window.
    const auto call = [&](FakeReply reply) {
        service.Server().AnswerOnce("POST", path, std::move(reply));
        client.post<PrepAcknowledgement>("POST", "2016", "Firm/Any", Json::Value(Json::objectValue), false);
    };
    const auto withHeader = [](FakeReply reply, const std::string& value) {
        reply.headers.emplace_back("WWW-Authenticate", value);
        return reply;
    };

    // Ten minutes after the sign-in the reply brings a new value. The check 14 minutes later is 24
    // minutes after the sign-in but within the new lifetime; two more minutes, 16 after the
    // renewal, are past it.
    clock.now += std::chrono::minutes(10);
    call(withHeader(FakeReply::Json("true"), "Bearer abc.DEF-12_~+/=="));
    EXPECT_EQ("Bearer abc.DEF-12_~+/==", client.getAuthorization());
    EXPECT_EQ("abc.DEF-12_~+/==", client.getRawToken());
    clock.now += std::chrono::minutes(14);
    EXPECT_TRUE(client.isTokenValid()) << "the lifetime restarts with the new value";
    clock.now += std::chrono::minutes(2);
    EXPECT_FALSE(client.isTokenValid());

    // The token has just expired, so the refusals below start from a new one and compare against
    // that.
    SignInNow();
    const std::string current = client.getAuthorization();
    // Refused in turn are another scheme, a lower-case scheme name, a space inside the value, an
    // empty value, an equals sign that is not at the end, and a value of 9000 characters. The
    // accepted value above ends in "==", so equals signs are allowed as trailing padding.
    for (const std::string& refused : {std::string("Basic dXNlcjpwYXNz"), std::string("bearer lower"),
                                       std::string("Bearer two words"), std::string("Bearer "),
                                       std::string("Bearer a=b"), "Bearer " + std::string(9000, 'x')}) {
        call(withHeader(FakeReply::Json("true"), refused));
        EXPECT_EQ(current, client.getAuthorization()) << refused;
    }
    // The header itself is well formed here; the status of 400 is the reason it is not taken.
    call(withHeader(FakeReply::Json(R"({"Code":3})", 400), "Bearer fromAnError"));
    EXPECT_EQ(current, client.getAuthorization()) << "an error reply hands over nothing";
    // Shows that the second sign-in really gave a different token, so the comparisons with current
    // were not made against the first one.
    EXPECT_NE(signedIn, current);
}

// The prefix is the word with its capital letter and one space. A value without it comes back
// unchanged, and the prefix alone leaves nothing.
TEST_F(PrepClient, RawTokenStripsOnlyAnExactBearerPrefix)
{
    const struct {
        const char* value;
        const char* raw;
    } cases[] = {{"Bearer abc", "abc"}, {"bearer abc", "bearer abc"}, {"abc", "abc"}, {"", ""}, {"Bearer ", ""}};
    for (const auto& c : cases) {
        client.setAuthorization(c.value);
        EXPECT_EQ(c.raw, client.getRawToken()) << c.value;
    }
}

TEST_F(PrepClient, RefusedTokenSignsInOnceInTheCallsYearAndSendsAgain)
{
    SignInNow();
    service.SignIn();  // the service forgets the client's token
    // The call is for 2015, and the sign-in window must be given that year, not a default. The
    // first send is refused, the window supplies a new token and the second send carries it.
    const auto reply = client.postForPreparer<Json::Value>("POST", "2015", "Firm/GetFirm");
    EXPECT_FALSE(reply.isError()) << reply.GetCode() << " " << reply.GetMessage();
    EXPECT_EQ(1, signIn.calls.load());
    EXPECT_EQ(std::vector<int>{kPrepReasonUnauthorized}, signIn.reasons);
    EXPECT_EQ(std::vector<std::string>{"2015"}, signIn.years);
    const auto calls = service.Calls();
    // An ASSERT, because the next line indexes both calls.
    ASSERT_EQ(2u, calls.size());
    EXPECT_NE(calls[0].authorization, calls[1].authorization);
    EXPECT_EQ("Bearer " + service.CurrentToken(), client.getAuthorization()) << "the reply's renewal was taken";
}

TEST_F(PrepClient, ServiceThatKeepsRefusingGetsOneSignInPerCall)
{
    PracticeFault refuse;
    refuse.kind = PracticeFault::Unauthorized;
    // Refuses each send, even one with a token just issued, so a client that signed in after every
    // refusal would never finish.
    service.FailAlways("Firm/GetFirm", refuse);
    SignInNow();
    const auto reply = client.postForPreparer<Json::Value>("POST", "2016", "Firm/GetFirm");
    EXPECT_EQ(401, reply.GetCode());
    EXPECT_EQ("Unauthorized", reply.GetMessage());
    EXPECT_EQ(1, signIn.calls.load());
    // The first send and the one repeat after the sign-in. The second refusal is returned to the
    // caller as the call's error.
    EXPECT_EQ(2u, service.CallCount());
}

TEST_F(PrepClient, RefusalWithoutReauthOrWithAbandonedSignInIsAnError)
{
    SignInNow();
    service.SignIn();
    // The last argument turns the re-sign-in off, so the refusal comes back as it is and the
    // window is not shown.
    auto reply = client.postForPreparer<Json::Value>("POST", "2016", "Firm/GetFirm", PrepNoPayload{}, false);
    EXPECT_EQ(401, reply.GetCode());
    EXPECT_EQ(0, signIn.calls.load());

    // Now the re-sign-in is allowed but the user gives it up. There is no token to send again
    // with, so the caller gets the original 401.
    signIn.outcome = kPrepSignInAbandoned;
    reply = client.postForPreparer<Json::Value>("POST", "2016", "Firm/GetFirm");
    EXPECT_EQ(401, reply.GetCode());
    EXPECT_EQ(1, signIn.calls.load());
    EXPECT_EQ("", client.getAuthorization()) << "an abandoned sign-in leaves no token";
    EXPECT_EQ(kPrepSignInAbandoned, client.lastResult());
}

// A 503 reply: the session is signed in anew (the unavailable reason) and
// the call sent again; with the sign-in abandoned, or without re-sign-in,
// the 503 is the call's error.
TEST_F(PrepClient, UnavailableServiceSignsInAgainAndSendsAgain)
{
    SignInNow();
    PracticeFault unavailable;
    unavailable.kind = PracticeFault::Unavailable;
    // The fault is used up by one call, so the repeat after the sign-in is answered normally. That
    // is why it is set again before each later part of this test.
    service.Fail("Firm/GetFirm", unavailable);
    auto reply = client.postForPreparer<Json::Value>("POST", "2016", "Firm/GetFirm");
    EXPECT_FALSE(reply.isError()) << reply.GetCode() << " " << reply.GetMessage();
    EXPECT_EQ(1, signIn.calls.load());
    EXPECT_EQ(std::vector<int>{kPrepReasonUnavailable}, signIn.reasons);
    EXPECT_EQ(2u, service.CallCount());

    service.Fail("Firm/GetFirm", unavailable);
    reply = client.postForPreparer<Json::Value>("POST", "2016", "Firm/GetFirm", PrepNoPayload{}, false);
    EXPECT_EQ(503, reply.GetCode());
    EXPECT_EQ(1, signIn.calls.load()) << "no sign-in for a call that asks for none";

    signIn.outcome = kPrepSignInAbandoned;
    service.Fail("Firm/GetFirm", unavailable);
    reply = client.postForPreparer<Json::Value>("POST", "2016", "Firm/GetFirm");
    EXPECT_EQ(503, reply.GetCode());
    // One sign-in from the first part and the abandoned one here; the call without re-sign-in
    // added none.
    EXPECT_EQ(2, signIn.calls.load());
    EXPECT_EQ("", client.getAuthorization()) << "an abandoned sign-in leaves no token";
}

TEST_F(PrepClient, UpdateRequiredGoesOfflineOnceAndStopsSignIns)
{
    SignInNow();
    PracticeFault update;
    update.kind = PracticeFault::Code;
    update.code = kPrepCodeUpdateRequired;
    update.message = "Please update";
    // Set twice, one for each of the next two calls. The third call below meets no fault and is
    // judged by its token.
    service.Fail("Firm/GetFirm", update);
    service.Fail("Firm/GetFirm", update);

    auto reply = client.postForPreparer<Json::Value>("POST", "2016", "Firm/GetFirm");
    EXPECT_EQ(kPrepCodeUpdateRequired, reply.GetCode());
    EXPECT_TRUE(client.isOffline());
    EXPECT_EQ("", client.getAuthorization());
    EXPECT_EQ(1, dispatcher.updateNotices.load());
    // Even a forced request is turned down while offline, and the window is not shown.
    EXPECT_EQ(kPrepSignInOffline, client.requestSignIn(kPrepReasonOnDemand, "2016", true));
    EXPECT_EQ(0, signIn.calls.load());

    reply = client.postForPreparer<Json::Value>("POST", "2016", "Firm/GetFirm");
    EXPECT_EQ(kPrepCodeUpdateRequired, reply.GetCode()) << "calls still go out offline";
    EXPECT_EQ(1, dispatcher.updateNotices.load()) << "no second notice";

    reply = client.postForPreparer<Json::Value>("POST", "2016", "Firm/GetFirm");
    // Going offline dropped the token, so this call goes out without one and is refused. Outside
    // offline mode the refusal would have opened the sign-in window.
    EXPECT_EQ(401, reply.GetCode());
    EXPECT_EQ(0, signIn.calls.load()) << "offline, nobody is asked to sign in";
}

TEST_F(PrepClient, SignInRequestOnTheUiThread)
{
    EXPECT_EQ(kPrepSignedIn, client.requestSignIn(kPrepReasonStartup, "2016", false));
    EXPECT_EQ(1, signIn.calls.load());
    EXPECT_EQ(kPrepSignedIn, client.requestSignIn(kPrepReasonOnDemand, "2016", false)) << "token still valid";
    EXPECT_EQ(1, signIn.calls.load());
    EXPECT_EQ(kPrepSignedIn, client.requestSignIn(kPrepReasonSessionLimit, "2016", true));
    EXPECT_EQ(2, signIn.calls.load()) << "forced";
    // Moves the clock exactly to the expiry of the token taken just above. A token is no longer
    // valid at that instant, so the request without force shows the window again.
    clock.now += PrepApiClient::kTokenLifetime;
    EXPECT_EQ(kPrepSignedIn, client.requestSignIn(kPrepReasonOnDemand, "2016", false));
    EXPECT_EQ(3, signIn.calls.load()) << "expired";

    int nested = -1;
    // Runs while the window is open, on the same thread. Waiting for the open sign-in would never
    // end here, so the request returns at once, forced or not.
    signIn.duringSignIn = [&] { nested = client.requestSignIn(kPrepReasonOnDemand, "2016", true); };
    client.requestSignIn(kPrepReasonOnDemand, "2016", true);
    EXPECT_EQ(4, signIn.calls.load()) << "a nested request shows nothing";
    EXPECT_EQ(kPrepSignedIn, nested) << "it answers the last outcome";
}

TEST_F(PrepClient, TwoWorkersRefusedTogetherShareOneSignIn)
{
    SignInNow();
    service.SignIn();  // both workers' token is refused

    // Sized before the threads start. Each worker writes to its own element and the vector does
    // not grow, so no lock is needed.
    std::vector<PrepApiResult<Json::Value>> replies(2);
    std::vector<std::thread> workers;
    for (int i = 0; i < 2; ++i)
        workers.emplace_back([&, i] { replies[i] = client.postForPreparer<Json::Value>("POST", "2016", "Firm/GetFirm"); });
    // Both refusals reach the user-interface thread before it runs either.
    dispatcher.WaitQueued(2);
    // The first piece signs in. The second finds that done and shows nothing, though its worker
    // was refused as well; both workers then send again with the new token.
    dispatcher.RunPosted(2);
    // The replies may be read only once both threads have ended.
    for (std::thread& worker : workers)
        worker.join();

    EXPECT_EQ(1, signIn.calls.load());
    for (const auto& reply : replies)
        EXPECT_FALSE(reply.isError()) << reply.GetCode() << " " << reply.GetMessage();
}

TEST_F(PrepClient, WorkerJoinsTheSignInOpenOnTheUiThread)
{
    int workerOutcome = -1;
    std::thread worker;
    // The hook runs on the test's thread inside ShowSignIn. It starts a worker and pumps the
    // queue, so the worker's request is handled while the first sign-in is still under way and
    // joins it without a second window.
    signIn.duringSignIn = [&] {
        worker = std::thread([&] { workerOutcome = client.requestSignIn(kPrepReasonUnauthorized, "2016", false); });
        dispatcher.RunPosted(1);  // handled while the window is open
    };
    EXPECT_EQ(kPrepSignedIn, client.requestSignIn(kPrepReasonStartup, "2016", false));
    // Joined after the outer request has returned, because the worker's outcome is not known
    // before the window closes. Joining inside the hook would leave both threads waiting.
    worker.join();
    EXPECT_EQ(1, signIn.calls.load());
    EXPECT_EQ(kPrepSignedIn, workerOutcome);
}

TEST_F(PrepClient, WorkerWithoutMainWindowGetsTheLastOutcomeAtOnce)
{
    struct NoWindow : QueueDispatcher {
        // False says that the work was not taken and will never run, so a worker must not wait for
        // it.
        bool Post(std::function<void()>) override { return false; }
    } noWindow;
    client.setDispatcher(&noWindow);
    int outcome = -1;
    // The join would hang if the request waited. Nobody has signed in during this test, so the
    // last outcome is that there is none.
    std::thread([&] { outcome = client.requestSignIn(kPrepReasonUnauthorized, "2016", false); }).join();
    EXPECT_EQ(kPrepSignInNoOutcome, outcome);
    EXPECT_EQ(0, signIn.calls.load());
}

TEST_F(PrepClient, GoingOfflineWakesAWaitingWorker)
{
    int outcome = -1;
    std::thread worker([&] { outcome = client.requestSignIn(kPrepReasonUnauthorized, "2016", false); });
    // Makes sure the worker has handed its request over before the client goes offline. The queued
    // piece is never run, so it cannot be what releases the worker.
    dispatcher.WaitQueued(1);
    client.setOffline(true);
    worker.join();
    EXPECT_EQ(kPrepSignInOffline, outcome);
}

}  // namespace

namespace {

// Keeps each token with its expiry in the order they arrive and counts the other two events, so a
// test can see what was reported and how often.
struct RecordingWatcher : IPrepSessionWatcher {
    void OnTokenChanged(const std::string& authorization, std::chrono::steady_clock::time_point expiry) override
    {
        tokens.emplace_back(authorization, expiry);
    }
    void OnSignedIn() override { ++signIns; }
    void OnUserActivity() override { ++activity; }
    std::vector<std::pair<std::string, std::chrono::steady_clock::time_point>> tokens;
    int signIns = 0;
    int activity = 0;
};

TEST_F(PrepClient, SessionWatcherHearsOfEveryTokenSignInAndActivity)
{
    SignInNow();
    RecordingWatcher watcher;
    client.attachSessionThread(&watcher);
    ASSERT_EQ(1u, watcher.tokens.size()) << "attaching hands over the token at once";
    EXPECT_EQ(client.getAuthorization(), watcher.tokens[0].first);
    EXPECT_EQ(clock.now + PrepApiClient::kTokenLifetime, watcher.tokens[0].second);

    // Moves time on so that the renewal's expiry differs from the first one; an expiry that was
    // not recalculated would show.
    clock.now += std::chrono::minutes(3);
    client.postForPreparer<Json::Value>("POST", "2016", "Firm/GetFirm");
    ASSERT_EQ(2u, watcher.tokens.size());
    EXPECT_EQ("Bearer " + service.CurrentToken(), watcher.tokens[1].first) << "the reply's renewal";
    EXPECT_EQ(clock.now + PrepApiClient::kTokenLifetime, watcher.tokens[1].second);

    client.requestSignIn(kPrepReasonSessionLimit, "2016", true);
    EXPECT_EQ(1, watcher.signIns);
    signIn.outcome = kPrepSignInAbandoned;
    // An abandoned sign-in is reported as a change to an empty token, but not as a sign-in.
    client.requestSignIn(kPrepReasonSessionLimit, "2016", true);
    EXPECT_EQ(1, watcher.signIns) << "an abandoned sign-in is none";
    EXPECT_EQ("", watcher.tokens.back().first);

    client.touchActivity();
    EXPECT_EQ(1, watcher.activity);
    // The watcher is a local object and the client outlives it, so it has to be detached before
    // the test ends. The second touch then shows that nothing more reaches it.
    client.attachSessionThread(nullptr);
    client.touchActivity();
    EXPECT_EQ(1, watcher.activity);
}

}  // namespace

namespace {

TEST_F(PrepClient, ReplyBoundIsRaisedOnlyForTheMasterFormList)
{
    service.SetCheckTokens(false);
    service.Server().SetHandler(nullptr);
    // 9 << 20 is 9437184 characters, over the 8 MiB (8388608) that an ordinary reply may have.
    // Both paths send this same body, so the difference in outcome can come only from the method
    // called.
    const std::string big = R"([{"FormData":")" + std::string(9u << 20, 'A') + R"("}])";
    service.Server().Answer("POST", "/prep-api/api/2016/Firm/GetEinInfoList", FakeReply::Json(big));
    service.Server().Answer("POST", "/prep-api/api/2016/Firm/GetMasterFormDataList", FakeReply::Json(big));

    const auto einBook = client.postForPreparer<std::vector<Json::Value>>("POST", "2016", "Firm/GetEinInfoList");
    EXPECT_EQ(kPrepCodeTransportFailure, einBook.GetCode()) << "past 8 MiB";
    const auto forms = client.postForPreparer<std::vector<Json::Value>>("POST", "2016", "Firm/GetMasterFormDataList");
    EXPECT_FALSE(forms.isError()) << forms.GetMessage();
    // The large reply was read to its end and parsed: a list with its single element.
    EXPECT_EQ(1u, forms.Value.size());
}

}  // namespace

// The online practice's sign-in against the fake practice service: the
// account sign-in, the firm choice's page logic and the loop of both.
#include <gtest/gtest.h>
#include <json/json.h>

#include <map>
#include <string>
#include <vector>

#include "clientmgr/signin/AccountSignIn.h"
#include "clientmgr/signin/PrepApiLogin.h"
#include "clientmgr/signin/PrepSignInLoop.h"
#include "online/prep/PrepApiClient.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/FakePracticeServer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PromptScript.h"

namespace {

// Builds the scripted answer that FakePracticeServer::Fail takes. The Code and Unauthorized cases
// below set a message and leave body empty, while the Raw case passes code 0 and an empty message
// and puts its whole reply in body.
TestSupport::PracticeFault Fault(TestSupport::PracticeFault::Kind kind, int code, const std::string& message,
                                 const std::string& body = {})
{
    TestSupport::PracticeFault fault;
    fault.kind = kind;
    fault.code = code;
    fault.message = message;
    fault.body = body;
    return fault;
}

using Posted = std::map<std::string, std::string>;

// Gives each test its own fake service, settings and session, so the calls counted by CallsTo
// start at zero. The account sign-in and the session talk to the same fake service, which is why a
// token from one is accepted by the other.
class SignIn : public testing::Test {
protected:
    void SetUp() override
    {
        // AccountSignIn::SignIn is given no address, so this setting has to lead to the fake
        // server before a test signs in. The session gets its address separately, from its
        // initializer below.
        app.Set("SERVICEADDRESS", "1", service.Server().BaseUrl());
        using Server = TestSupport::FakePracticeServer;
        // The arguments are firm ID, preparer ID and firm name: binding this entry yields firm 12
        // and preparer 7.
        service.AddAccount("solo", {Server::SignInFirm(12, 7, "Solo Tax")});
        // Two entries of firm 21: the first is the one bound.
        service.AddAccount("duo", {Server::SignInFirm(12, 7, "Solo Tax"), Server::SignInFirm(21, 8, "A<B \"Main\" & Co"),
                                   Server::SignInFirm(21, 9, "Second desk")});
        // A preparer ID of -1 means that the firm has no preparer. The entry below uses 0 instead,
        // and both must end as -1.
        service.AddAccount("keyonly", {Server::SignInFirm(12, -1, "Solo Tax")});
        service.AddAccount("zero", {Server::SignInFirm(30, 0, "No Preparer")});
    }

    // The account window's part: signs in and hands the token to the session.
    void SignInAccount(const std::string& user)
    {
        // The fake accepts "pw-" plus the user name as the password, so "duo" signs in with
        // "pw-duo".
        const AccountSignIn::Reply reply = AccountSignIn::SignIn(user, "pw-" + user);
        // A failed ASSERT leaves this helper only. The calling test goes on with a session that
        // has no new token, so its later failures may just follow from this one.
        ASSERT_TRUE(reply.signedIn) << reply.message;
        session.setSessionToken(reply.token, reply.userName);
    }

    std::vector<TestSupport::PracticeCall> CallsTo(const std::string& endpoint) const
    {
        // Collects copies in the order of service.Calls(), so the result is a snapshot: calls made
        // afterwards do not appear in it, and a test asks again when it needs them.
        std::vector<TestSupport::PracticeCall> found;
        for (const TestSupport::PracticeCall& call : service.Calls())
            if (call.endpoint == endpoint) found.push_back(call);
        return found;
    }

    // The session's own road to its sign-in windows.
    int SignInThrough(PrepSignInLoop& loop, int reason)
    {
        // The session keeps a pointer to the loop, which is a local of the test and dies before
        // the fixture's session. Resetting it to null after the request keeps the session from
        // holding a dangling pointer.
        session.setSignIn(&loop);
        const int result = session.requestSignIn(reason, "2016", true);
        session.setSignIn(nullptr);
        return result;
    }

    TestSupport::FakeAppServices app;
    TestSupport::FakePracticeServer service;
    TestSupport::TrustFakeServers trust;
    // Must stay below service: members are initialized in the order of their declaration, and this
    // one calls service.BaseAddress().
    PrepApiClient session{service.BaseAddress()};
};

TEST_F(SignIn, TheAccountSignInSendsThePasswordOnlyInItsBodyAndReadsTheToken)
{
    // Starts before the first sign-in so that the lines logged by both attempts are searched at
    // the end.
    TestSupport::LogCapture log;
    const AccountSignIn::Reply reply = AccountSignIn::SignIn("duo", "pw-duo");
    ASSERT_TRUE(reply.signedIn) << reply.message;
    EXPECT_EQ("duo", reply.userName);
    EXPECT_EQ(service.CurrentToken(), reply.token);
    // Copies the latest request now, because the refused attempt below sends another one and
    // back() would then return that.
    const TestSupport::ReceivedRequest request = service.Server().Requests().back();
    EXPECT_TRUE(request.secure);
    EXPECT_EQ(AccountSignIn::kAccountPath, request.target);
    EXPECT_NE(std::string::npos, request.body.find("pw-duo"));

    const AccountSignIn::Reply refused = AccountSignIn::SignIn("duo", "wrong");
    EXPECT_FALSE(refused.signedIn);
    EXPECT_EQ(AccountSignIn::kRefusedText, refused.message);
    EXPECT_TRUE(refused.token.empty());
    // The password of the refused attempt is the text searched for, since a failure is where a log
    // line could quote what was sent.
    for (const TestSupport::LogLine& line : log.lines()) EXPECT_EQ(std::string::npos, line.text.find("wrong"));
}

// Feeds reply bodies straight to the parser, without a server. Each failing case drops or spoils
// one condition, such as a token that is the number 5 instead of text, and malformed input must
// come back as a refusal.
TEST(AccountSignInReply, OnlyASuccessWithUserAndTokenSignsIn)
{
    struct Case {
        const char* name;
        const char* body;
        bool signedIn;
    };
    const Case cases[] = {
        {"success", R"({"status":"success","username":"ann","token":"t1"})", true},
        {"failed status", R"({"status":"failed","username":"ann","token":"t1"})", false},
        {"no token", R"({"status":"success","username":"ann"})", false},
        {"token not text", R"({"status":"success","username":"ann","token":5})", false},
        {"not an object", R"(["success"])", false},
        {"not JSON", "<html>", false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        const AccountSignIn::Reply reply = AccountSignIn::ReadReply(c.body);
        EXPECT_EQ(c.signedIn, reply.signedIn) << c.name;
        // The message is empty exactly when the sign-in succeeded, so a caller that sees a refusal
        // has a text to show.
        EXPECT_EQ(c.signedIn, reply.message.empty()) << c.name;
    }
}

// With a single firm there is nothing to choose, so initDataFrame binds it itself. The empty page
// together with kSignedIn tells the caller that no window is needed.
TEST_F(SignIn, AOneFirmUserIsBoundWithoutThePage)
{
    SignInAccount("solo");
    PrepApiLogin login(session, "2016");
    std::string page;
    login.initDataFrame(page);
    EXPECT_TRUE(page.empty());
    EXPECT_EQ(PrepApiLogin::kSignedIn, login.getResult());
    EXPECT_EQ(12, login.getFirmID());
    EXPECT_EQ(7, login.getPreparerID());
    // Two calls are expected in all: SignInWithToken fetches the firms, then SignInPreparer binds
    // firm 12 with preparer 7. Asserting the size first keeps the [0] below within the vector.
    const std::vector<TestSupport::PracticeCall> ask = CallsTo("Application/SignInWithToken");
    ASSERT_EQ(1u, ask.size());
    EXPECT_TRUE(ask[0].body["IncludePracticeOwners"].asBool());
    const std::vector<TestSupport::PracticeCall> bind = CallsTo("Preparer/SignInPreparer");
    ASSERT_EQ(1u, bind.size());
    EXPECT_EQ(12, bind[0].body["FirmID"].asInt());
    EXPECT_EQ(7, bind[0].body["PreparerID"].asInt());
}

// With three entries initDataFrame writes the form and stays pending, and handleAction finishes
// the choice later. No SignInPreparer call may go out before the user has chosen.
TEST_F(SignIn, SeveralFirmsAreWrittenAsThePageFormWithTheirNamesEscaped)
{
    SignInAccount("duo");
    PrepApiLogin login(session, "2016");
    std::string page;
    login.initDataFrame(page);
    EXPECT_EQ(PrepApiLogin::kPending, login.getResult());
    EXPECT_TRUE(CallsTo("Preparer/SignInPreparer").empty());
    EXPECT_NE(std::string::npos, page.find(R"(<input type="hidden" id="action" name="action" value="LoadFirmsList" />)"));
    // The suffix is the zero-based position in the service's list: Solo Tax is entry 0, so the
    // first entry of firm 21 is 1 and its second entry is 2.
    EXPECT_NE(std::string::npos, page.find(R"(id="firmID_1" name="firmID_1" value="21")"));
    EXPECT_NE(std::string::npos,
              page.find(R"(id="firmName_1" name="firmName_1" value="A&lt;B &quot;Main&quot; &amp; Co")"));
    EXPECT_NE(std::string::npos, page.find(R"(id="firmLoc_1" name="firmLoc_1" value="1 Main St Springfield IL 62701")"));
    EXPECT_NE(std::string::npos, page.find(R"(id="practiceID_2" name="practiceID_2" value="P-21")"));
    EXPECT_EQ(std::string::npos, page.find("A<B")) << "a name never becomes mark-up";

    // Either entry of firm 21 binds the first of them.
    std::string reply;
    // The page posts a firm ID without a preparer, so 21 fits both entry 1 (preparer 8) and entry
    // 2 (preparer 9). A true return means the choice is over, and the page then gets no reply.
    EXPECT_TRUE(login.handleAction({{"action", "selectFirm"}, {"user_firm", "21"}}, reply));
    EXPECT_TRUE(reply.empty());
    EXPECT_EQ(PrepApiLogin::kSignedIn, login.getResult());
    EXPECT_EQ(21, login.getFirmID());
    EXPECT_EQ(8, login.getPreparerID());
}

// A false return keeps the page open: the result stays kPending and the page receives a form whose
// action is "Failed". "21x" is the telling case, because a parser that stops at the first
// non-digit would bind firm 21, which is on offer.
TEST_F(SignIn, WhatThePagePostsEndsTheChoiceOrAnswersFailed)
{
    SignInAccount("duo");
    struct Case {
        const char* name;
        Posted posted;
        bool done;
        int result;
    };
    const Case cases[] = {
        {"cancel", {{"action", "cancel"}}, true, PrepApiLogin::kCancelled},
        {"firm not offered", {{"action", "selectFirm"}, {"user_firm", "99"}}, false, PrepApiLogin::kPending},
        {"firm not a number", {{"action", "selectFirm"}, {"user_firm", "21x"}}, false, PrepApiLogin::kPending},
        {"no firm", {{"action", "selectFirm"}}, false, PrepApiLogin::kPending},
        {"unknown action", {{"action", "other"}}, false, PrepApiLogin::kPending},
        {"no action", {}, false, PrepApiLogin::kPending},
    };
    for (const Case& c : cases) {
        // Each case gets a new login, since a cancelled one is no longer pending and would spoil
        // the next case.
        PrepApiLogin login(session, "2016");
        std::string page;
        login.initDataFrame(page);
        std::string reply;
        EXPECT_EQ(c.done, login.handleAction(c.posted, reply)) << c.name;
        EXPECT_EQ(c.result, login.getResult()) << c.name;
        EXPECT_EQ(c.done ? "" : "<form>\n<input type=\"hidden\" id=\"action\" name=\"action\" value=\"Failed\" />\n</form>\n",
                  reply)
            << c.name;
        // -1 is the firm ID of a login that has bound nothing, and it must survive cancelling as
        // well as bad input.
        EXPECT_EQ(-1, login.getFirmID()) << c.name;
    }
}

TEST_F(SignIn, ASecondSignInBindsThePreviousFirmSilentlyOrFailsWhenItIsGone)
{
    SignInAccount("duo");
    {
        PrepApiLogin login(session, "2016");
        // Has to come before initDataFrame, which uses the previous firm to decide whether a page
        // is needed. Account "duo" has three entries and would otherwise get the page, as in the
        // tests above.
        login.setPrevious(21, 8);
        std::string page;
        login.initDataFrame(page);
        EXPECT_TRUE(page.empty());
        EXPECT_EQ(PrepApiLogin::kSignedIn, login.getResult());
        EXPECT_EQ(21, login.getFirmID());
    }
    TestSupport::PromptScript prompts;
    // Scripts the one message box this attempt shows and the button that answers it. Pending()
    // being 0 at the end proves that it appeared.
    prompts.Expect(PrepApiLogin::kErrorText, platform::IDOK);
    PrepApiLogin login(session, "2016");
    // Firm 21 is still listed, but with preparers 8 and 9. The firm alone is not enough, so the
    // login fails instead of binding another preparer or offering the page.
    login.setPrevious(21, 5);
    std::string page;
    login.initDataFrame(page);
    EXPECT_TRUE(page.empty());
    EXPECT_EQ(PrepApiLogin::kFailed, login.getResult());
    EXPECT_EQ(0u, prompts.Pending());
}

TEST_F(SignIn, AFirmWithoutPreparerIsBoundAsPreparerMinusOne)
{
    SignInAccount("keyonly");
    // The service names the firm by its key alone.
    TestSupport::PracticeFault keyOnly;
    keyOnly.kind = TestSupport::PracticeFault::Raw;
    keyOnly.body = R"({"FirmKey":{"FirmID":12,"PracticeID":"P-12"},"SignInPreparerFirmLocationList":[]})";
    // Replaces the reply of one call. The sign-in of "zero" further down asks the same endpoint
    // and gets its own firm 30 again.
    service.Fail("Application/SignInWithToken", keyOnly);
    PrepApiLogin login(session, "2016");
    std::string page;
    login.initDataFrame(page);
    EXPECT_EQ(PrepApiLogin::kSignedIn, login.getResult());
    const std::vector<TestSupport::PracticeCall> bind = CallsTo("Preparer/SignInPreparer");
    ASSERT_EQ(1u, bind.size());
    // The reply names firm 12 with an empty preparer list, so -1 is sent to the service as the
    // preparer.
    EXPECT_EQ(-1, bind[0].body["PreparerID"].asInt());

    SignInAccount("zero");
    PrepApiLogin zero(session, "2016");
    zero.initDataFrame(page);
    EXPECT_EQ(PrepApiLogin::kSignedIn, zero.getResult());
    EXPECT_EQ(30, zero.getFirmID());
    EXPECT_EQ(-1, zero.getPreparerID()) << "preparer 0 is no preparer";
}

// Four ways in which the firm list can fail, each leaving the page empty. A refusal shows the
// general text and not "Token expired", a coded error shows the service's own message, an update
// demand shows nothing and has its own result, and firm ID 0 counts as no firm.
TEST_F(SignIn, TheFirmListsErrorsEndTheChoice)
{
    struct Case {
        const char* name;
        TestSupport::PracticeFault fault;
        const char* shown;  // null: nothing shown
        int result;
    };
    const Case cases[] = {
        {"refused", Fault(TestSupport::PracticeFault::Unauthorized, 0, "Token expired"), PrepApiLogin::kErrorText,
         PrepApiLogin::kFailed},
        {"service's message", Fault(TestSupport::PracticeFault::Code, 7, "Your firm's account is suspended."),
         "Your firm's account is suspended.", PrepApiLogin::kFailed},
        {"update required", Fault(TestSupport::PracticeFault::Code, kPrepCodeUpdateRequired, "Update"), nullptr,
         PrepApiLogin::kUpdateRequired},
        {"no firm in the reply",
         Fault(TestSupport::PracticeFault::Raw, 0, "", R"({"FirmKey":{"FirmID":0}})"),
         PrepApiLogin::kErrorText, PrepApiLogin::kFailed},
    };
    for (const Case& c : cases) {
        // Signs in anew for each case, so a token refused in one case is not carried into the
        // next.
        SignInAccount("duo");
        service.Fail("Application/SignInWithToken", c.fault);
        TestSupport::PromptScript prompts;
        if (c.shown != nullptr) prompts.Expect(c.shown, platform::IDOK);
        PrepApiLogin login(session, "2016");
        std::string page;
        login.initDataFrame(page);
        EXPECT_EQ(c.result, login.getResult()) << c.name;
        EXPECT_TRUE(page.empty()) << c.name;
        EXPECT_EQ(0u, prompts.Pending()) << c.name;
    }
}

// The windows of the loop, scripted: each account window signs in the next
// user of the script (or answers its outcome), each firm choice posts the
// next choice when the page is shown.
class ScriptedWindows final : public ISignInWindows {
public:
    // The user matters only for the default outcome; ShowAccount returns the others without
    // signing in.
    struct Account {
        int outcome = kAccountSignedIn;
        std::string user;
    };
    std::vector<Account> accounts;
    std::vector<Posted> choices;
    std::vector<std::string> expectedUsers;
    int pagesShown = 0;
    int abandoned = 0;

    int ShowAccount(int, const std::string& expectedUser, std::string& token, std::string& userName) override
    {
        // Recorded before any return, so the size of this list is the number of times the account
        // window was shown, including the last, cancelled one.
        expectedUsers.push_back(expectedUser);
        // An exhausted script cancels, which ends the loop. Without this a loop that keeps asking
        // would never return.
        if (next_ >= accounts.size()) return kAccountCancelled;
        const Account account = accounts[next_++];
        // Token and user name stay as the caller passed them when nobody signed in.
        if (account.outcome != kAccountSignedIn) return account.outcome;
        const AccountSignIn::Reply reply = AccountSignIn::SignIn(account.user, "pw-" + account.user);
        token = reply.token;
        userName = reply.userName;
        return reply.signedIn ? kAccountSignedIn : kAccountCancelled;
    }
    void ShowFirmChoice(PrepApiLogin& login) override
    {
        std::string page;
        login.initDataFrame(page);
        // initDataFrame may have settled the login already, by binding a single or previous firm
        // or by failing. Then no page counts as shown and no scripted choice is used up.
        if (login.getResult() != PrepApiLogin::kPending) return;
        ++pagesShown;
        const Posted posted = choice_ < choices.size() ? choices[choice_++] : Posted{{"action", "cancel"}};
        std::string reply;
        // Posts once and ignores the answer, because the outcome remains in the login's result. A
        // rejected post is not tried again here.
        login.handleAction(posted, reply);
    }
    void Abandoned(PrepApiClient&) override { ++abandoned; }

private:
    std::size_t next_ = 0;
    std::size_t choice_ = 0;
};

TEST_F(SignIn, TheLoopBindsTheChosenFirmAndASecondSignInKeepsItWithoutThePage)
{
    ScriptedWindows windows;
    windows.accounts = {{kAccountSignedIn, "duo"}, {kAccountSignedIn, "duo"}};
    // Holds a single choice on purpose. If the second sign-in showed the page, ShowFirmChoice
    // would fall back to cancel and the test would fail.
    windows.choices = {{{"action", "selectFirm"}, {"user_firm", "21"}}};
    PrepSignInLoop loop(windows);
    ASSERT_EQ(kPrepSignedIn, SignInThrough(loop, kPrepReasonStartup));
    EXPECT_EQ(21, session.getFirmID());
    EXPECT_EQ(8, session.getPreparerID());
    EXPECT_EQ("duo", session.getUserName());
    EXPECT_TRUE(session.isTokenValid());
    EXPECT_EQ(1, windows.pagesShown);

    // The loop has to hand the firm and preparer of the first sign-in to the new login. The
    // expected user changes in the same way, from empty at startup to "duo".
    ASSERT_EQ(kPrepSignedIn, SignInThrough(loop, kPrepReasonUnauthorized));
    EXPECT_EQ(1, windows.pagesShown) << "the second sign-in never shows the page";
    EXPECT_EQ(21, session.getFirmID());
    EXPECT_EQ(8, session.getPreparerID());
    EXPECT_EQ((std::vector<std::string>{"", "duo"}), windows.expectedUsers);
}

TEST_F(SignIn, TheLoopShowsTheAccountWindowAgainUntilTheUserGivesUp)
{
    ScriptedWindows windows;
    // Offline and another user's sign-in show the window again; a cancelled
    // firm page too; then the user cancels the account window.
    windows.accounts = {{kAccountOffline, ""}, {kAccountOtherUser, ""}, {kAccountSignedIn, "duo"}};
    windows.choices = {{{"action", "cancel"}}};
    PrepSignInLoop loop(windows);
    EXPECT_EQ(kPrepSignInAbandoned, SignInThrough(loop, kPrepReasonStartup));
    // Three scripted windows (offline, other user, "duo") and a fourth, where the script has run
    // out and answers cancel.
    EXPECT_EQ(4u, windows.expectedUsers.size());
    EXPECT_EQ(1, windows.abandoned);
    EXPECT_EQ(1, windows.pagesShown);
    EXPECT_EQ(-1, session.getFirmID());
    // "duo" did receive a token in the third window, but giving up afterwards must not leave the
    // session with a usable one.
    EXPECT_FALSE(session.isTokenValid());
}

TEST_F(SignIn, TheLoopEndsWhenTheServiceDemandsAnUpdate)
{
    ScriptedWindows windows;
    windows.accounts = {{kAccountSignedIn, "solo"}};
    // "solo" has one firm, so the binding call comes right after the firm list, without a page.
    // The demand for an update therefore arrives at the last step and must still end the loop
    // instead of showing the account window again.
    service.Fail("Preparer/SignInPreparer", Fault(TestSupport::PracticeFault::Code, kPrepCodeUpdateRequired, "Update"));
    PrepSignInLoop loop(windows);
    EXPECT_EQ(kPrepSignInUpdateRequired, SignInThrough(loop, kPrepReasonStartup));
    EXPECT_TRUE(session.isOffline());
    EXPECT_EQ(1u, windows.expectedUsers.size());
}

}  // namespace

// The online practice's session in the running program, offscreen, against
// the fake practice service and a session clock the test moves: after the
// sign-in a broadcast shows once, the token is renewed about 14 minutes on
// and the new one used, 30 idle minutes bring the sign-in again; with the
// web site down the no-connection page's Work Offline leads to the offline
// sign-in, which refuses a wrong password and takes the one kept at the
// last online sign-in.
#include <QTest>

#include <chrono>

#include "app/core/ProgramOnlineSession.h"
#include "clientmgr/signin/OfflineCredentialStore.h"
#include "clientmgr/signin/OfflineSignInDialogs.h"
#include "online/prep/PrepApiClient.h"
#include "online/prep/SessionClock.h"
#include "online/updates/ui/WaypLoginBrowserDlg.h"
#include "platform/core/SettingsStore.h"
#include "practice/services/OnlineSession.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/app/core/OnlinePracticeProgram.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/FakePracticeServer.h"
#include "tests/support/ManualSessionClock.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"

namespace {

using namespace std::chrono_literals;
using InterviewProgramTest::InterviewProgram;
using OnlinePracticeTest::TypeAccount;

// Runs the program's start and its session worker against a fake service and a clock that the test
// advances. The shared fixture points the program at the service, installs the clock and makes the
// dialog and prompt scripts. Each derived fixture's BeforeStart then queues the answers the start
// will need, because the windows come up before the test body runs. What the scripted answers see
// is kept in fixture fields, and the test bodies check those fields, the calls the service
// received and the program's state.
class SessionProgram : public InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    // Call this first in BeforeStart: the expectations queued afterwards need the scripts made at
    // its end.
    void StartOnline()
    {
        service.AddAccount("duo", {TestSupport::FakePracticeServer::SignInFirm(21, 8, "Solo Tax")});
        OnlinePracticeTest::StartOnlineAt(*app, service);
        // The session code and the API client each get the manual clock, so one Advance moves
        // both. Were either left on real time, token age and idle time would drift apart from the
        // minutes the test counts.
        previousClock = PrepSession::InstallSessionClock(&clock);
        app->Prep().GetPrepApiClient().setClock([this] { return clock.Now(); });
        dialogs = std::make_unique<TestSupport::DialogScript>();
        prompts = std::make_unique<TestSupport::PromptScript>();
    }

    // The account belongs to one firm, which is bound without the firm
    // choice.
    void ExpectSignIn()
    {
        // This only queues an answer for the next account window. It is used before the start and
        // again in mid-test, just before the minute in which a new sign-in is due.
        dialogs->ExpectType<WaypLoginBrowserDlg>(platform::IDOK, [](WaypLoginBrowserDlg& dialog) {
            TypeAccount(dialog, "duo", "pw-duo");
        });
    }

    // The earlier clock goes back after the program's own teardown but before the fixture's
    // members are destroyed, so no pointer to the dead manual clock stays installed.
    void TearDown() override
    {
        InterviewProgram::TearDown();
        PrepSession::InstallSessionClock(previousClock);
    }

    // The session's worker did what was due; its sign-ins and broadcasts
    // ran on this (the user-interface) thread meanwhile.
    bool Settle()
    {
        // The wait has to pump: a sign-in or broadcast the worker asks for is run by this thread,
        // so a plain blocking wait would leave both sides waiting.
        return clock.WaitForRest([] { Pump(); });
    }
    // Time goes forward one minute at a time, with the worker at rest after each step, so work due
    // at minute 14 is done at minute 14 and not lumped into a longer jump. A failed ASSERT here
    // leaves Pass but not the test that called it.
    void Pass(std::chrono::minutes span)
    {
        for (auto m = 0min; m < span; ++m) {
            clock.Advance(1min);
            ASSERT_TRUE(Settle());
        }
        Pump();
    }
    // Returns copies in the order the service lists them, so a result is a snapshot: call again
    // after more time has passed to see newer calls.
    std::vector<TestSupport::PracticeCall> CallsOf(const std::string& endpoint) const
    {
        std::vector<TestSupport::PracticeCall> calls;
        for (const TestSupport::PracticeCall& call : service.Calls())
            if (call.endpoint == endpoint) calls.push_back(call);
        return calls;
    }

    TestSupport::FakePracticeServer service;
    TestSupport::TrustFakeServers trust;
    TestSupport::ManualSessionClock clock;
    // What InstallSessionClock returned in StartOnline, kept for TearDown to put back.
    PrepSession::ISessionClock* previousClock = nullptr;
    std::unique_ptr<TestSupport::DialogScript> dialogs;
    std::unique_ptr<TestSupport::PromptScript> prompts;
};

class OnlineSessionInProgram : public SessionProgram {
protected:
    void BeforeStart() override
    {
        StartOnline();
        // Only the renewal hands out a new token.
        service.SetRotateTokens(false);
        // Two messages test the limit on MinutesLeft: 0 is still shown, with the placeholder
        // filled in as "0 minutes", while -1 is not. Only the first has a prompt queued below.
        service.WithData("2016", [](TestSupport::FakePracticeServer::YearData& data) {
            Json::Value now(Json::objectValue);
            now["MessageID"] = 501;
            now["Message"] = "The service closes in {MinutesLeft} minutes.";
            now["MinutesLeft"] = 0;
            Json::Value old(Json::objectValue);
            old["MessageID"] = 502;
            old["Message"] = "Never shown.";
            old["MinutesLeft"] = -1;
            data.systemMessages.append(now);
            data.systemMessages.append(old);
        });
        ExpectSignIn();
        prompts->Expect("Quorin Broadcast to Prep Online users:\r\n\r\nThe service closes in 0 minutes.",
                        platform::IDOK);
    }
};

// Minutes are counted from the sign-in. The key comes at 4, no renewal has happened at 13 and one
// has at 14. The idle limit runs from the key, so it falls at 4 + 30 = 34: nothing is asked at 33
// (16 + 17), and the sign-in comes one minute later. Changing one Pass shifts every later check.
TEST_F(OnlineSessionInProgram, KeepsTheSessionAliveAndAsksForASignInAfterThirtyIdleMinutes)
{
    ASSERT_NE(Frame(), nullptr);
    auto* session = dynamic_cast<ProgramOnlineSession*>(&Tax::OnlineSession());
    ASSERT_NE(session, nullptr);
    ASSERT_NE(session->SessionThread(), nullptr) << "the keep-alive runs after the sign-in";
    ASSERT_TRUE(Settle());

    // The sign-in kept this user's offline credentials.
    OfflineSignIn::OfflineCredentialStore credentials(platform::UserSettings());
    // The fixture stores no credentials itself, so a valid result here can only come from the
    // online sign-in.
    EXPECT_EQ(OfflineSignIn::kValid, credentials.verify("duo", "pw-duo"));

    Pass(4min);
    EXPECT_EQ(0u, prompts->Pending()) << "the broadcast was shown (a second showing would fail the script)";
    // At least two polls brought the same message, which is what makes a single showing mean
    // something.
    EXPECT_GE(CallsOf("Application/GetSystemMessageList").size(), 2u);
    // A key in the main window is the user at work.
    QTest::keyClick(Frame(), Qt::Key_Shift);
    Pump();

    Pass(9min);
    EXPECT_EQ(0u, CallsOf("Application/RefreshToken").size());
    Pass(1min);
    ASSERT_EQ(1u, CallsOf("Application/RefreshToken").size()) << "14 minutes after the sign-in";
    // Read right after the renewal. The two further minutes give the worker time to poll again, so
    // the last poll can be compared with this token.
    const std::string renewed = app->Prep().GetPrepApiClient().getAuthorization();
    Pass(2min);
    const std::vector<TestSupport::PracticeCall> polls = CallsOf("Application/GetSystemMessageList");
    EXPECT_EQ(renewed, polls.back().authorization) << "the renewed token is used";

    // 30 minutes after the key: the sign-in again.
    ExpectSignIn();
    Pass(17min);
    EXPECT_EQ(1u, dialogs->Pending()) << "the key moved the idle limit";
    Pass(1min);
    EXPECT_EQ(0u, dialogs->Pending()) << "30 idle minutes bring the sign-in";
    EXPECT_TRUE(app->Prep().GetPrepApiClient().isTokenValid());
}

class NoConnectionInProgram : public SessionProgram {
protected:
    void BeforeStart() override
    {
        StartOnline();
        // The failing home page is what makes the start take the no-connection road instead of the
        // account window.
        service.SetHomeReply(TestSupport::FakeReply::Status(500));
        // The expiry is taken from the system clock, not from the manual one.
        OfflineSignIn::OfflineCredentialStore(platform::UserSettings())
            .store("duo", "Secret1!", std::chrono::system_clock::now() + 24h);
        dialogs->ExpectType<OfflineSignIn::PrepNoConnectionBrowserDlg>(
            platform::IDOK, [this](OfflineSignIn::PrepNoConnectionBrowserDlg& dialog) {
                // Read before the post, while the last reply is still the page as first shown.
                firstFrame = dialog.LastReply();
                HtmlBrowser::PostedFields offline;
                offline[Tax::xstring("action")] = Tax::xstring("offline");
                dialog.OnPost(offline);
            });
        // Both attempts go through one open dialog. The form is reused with just the password
        // changed, and the reply to the wrong one is copied before the second post can replace it.
        dialogs->ExpectType<OfflineSignIn::PrepOfflineLoginBrowserDlg>(
            platform::IDOK, [this](OfflineSignIn::PrepOfflineLoginBrowserDlg& dialog) {
                HtmlBrowser::PostedFields form;
                form[Tax::xstring("action")] = Tax::xstring("signin");
                form[Tax::xstring("username")] = Tax::xstring("duo");
                form[Tax::xstring("password")] = Tax::xstring("wrong");
                dialog.OnPost(form);
                wrongReply = dialog.LastReply();
                form[Tax::xstring("password")] = Tax::xstring("Secret1!");
                dialog.OnPost(form);
            });
    }
    std::string firstFrame;
    std::string wrongReply;
};

// The start has already gone through both dialogs, so the body only checks results. The name typed
// offline must also be the one the later sign-in prompt would offer.
TEST_F(NoConnectionInProgram, WorkOfflineTakesTheKeptPasswordAndRefusesAWrongOne)
{
    ASSERT_NE(Frame(), nullptr);
    EXPECT_EQ(0u, dialogs->Pending());
    EXPECT_NE(std::string::npos, firstFrame.find("id=\"hasCredentials\" name=\"hasCredentials\" value=\"1\""));
    EXPECT_NE(std::string::npos, wrongReply.find("value=\"invalid\"")) << wrongReply;
    EXPECT_TRUE(app->Prep().IsPrepOfflineMode());
    auto* session = dynamic_cast<ProgramOnlineSession*>(&Tax::OnlineSession());
    ASSERT_NE(session, nullptr);
    ASSERT_NE(session->ReloginPrompt(), nullptr);
    EXPECT_EQ("duo", session->ReloginPrompt()->userName());
    EXPECT_EQ(0u, CallsOf("Preparer/SignInPreparer").size()) << "nobody signed in online";
}

// The same on the pages themselves, as the user clicks them: Work Offline
// on the no-connection page, then the offline sign-in page refuses a wrong
// password with its message and takes the kept one.
std::string OnPage(CTaxBrowser& page, const std::string& script)
{
    // The script's last value comes back as text, so scripts run just for their effect end in an
    // empty string.
    return BrowserTest::RunScript(page, QString::fromStdString(script)).toString().toStdString();
}

// Shows the dialog for real and waits until the ready expression is true in its page. The
// expression is put in front of "? 'yes' : ''", which binds more loosely than && and !==, so such
// conditions need no brackets. A timeout is recorded as a failure, but the page is still returned.
template <class Dialog>
CTaxBrowser& ShowPage(Dialog& dialog, const std::string& ready)
{
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    CTaxBrowser& page = *dialog.GetBrowser();
    EXPECT_TRUE(BrowserTest::WaitFor([&] { return OnPage(page, ready + " ? 'yes' : ''") == "yes"; }))
        << "the page did not start";
    return page;
}

class NoConnectionPagesInProgram : public SessionProgram {
protected:
    void BeforeStart() override
    {
        StartOnline();
        // A redirect, where the other fixture answers with 500, has to lead to the same
        // no-connection page.
        service.SetHomeReply(TestSupport::FakeReply::Status(302));
        OfflineSignIn::OfflineCredentialStore(platform::UserSettings())
            .store("duo", "Secret1!", std::chrono::system_clock::now() + 24h);
        dialogs->ExpectType<OfflineSignIn::PrepNoConnectionBrowserDlg>(
            platform::IDOK, [this](OfflineSignIn::PrepNoConnectionBrowserDlg& dialog) {
                // offsetParent is null while an element is not displayed, so this waits until the
                // button can be seen, not merely until it exists.
                CTaxBrowser& page = ShowPage(
                    dialog, "document.getElementById('btnOffline') && document.getElementById('btnOffline').offsetParent");
                offlineEnabled = OnPage(page, "String(!document.getElementById('btnOffline').disabled)");
                OnPage(page, "document.getElementById('btnOffline').click(); ''");
                EXPECT_TRUE(BrowserTest::WaitFor([&] { return !dialog.isVisible(); })) << "Work Offline closes the page";
            });
        dialogs->ExpectType<OfflineSignIn::PrepOfflineLoginBrowserDlg>(
            platform::IDOK, [this](OfflineSignIn::PrepOfflineLoginBrowserDlg& dialog) {
                CTaxBrowser& page = ShowPage(dialog, "document.getElementById('btnSignIn') !== null");
                // The password is pasted into a single-quoted script string, so it must hold no
                // quote or backslash.
                const auto signIn = [&](const std::string& password) {
                    OnPage(page, "document.getElementById('username').value = 'duo';"
                                 "document.getElementById('password').value = '" +
                                     password + "'; document.getElementById('btnSignIn').click(); ''");
                };
                signIn("wrong");
                // The refusal must be seen before the next try; otherwise the second click could
                // overtake the first answer.
                wrongShown = BrowserTest::WaitFor(
                    [&] { return OnPage(page, "String(!document.getElementById('errorInvalid').hidden)") == "true"; });
                signIn("Secret1!");
                EXPECT_TRUE(BrowserTest::WaitFor([&] { return !dialog.isVisible(); })) << "the kept password signs in";
            });
    }
    // Holds the script's text, "true" or "false"; empty means the no-connection page was never
    // reached.
    std::string offlineEnabled;
    bool wrongShown = false;
};

TEST_F(NoConnectionPagesInProgram, WorkOfflineOnThePageAndTheOfflineSignInPageAsClicked)
{
    ASSERT_NE(Frame(), nullptr);
    EXPECT_EQ(0u, dialogs->Pending());
    EXPECT_EQ(offlineEnabled, "true") << "credentials are kept for this computer";
    EXPECT_TRUE(wrongShown) << "Incorrect username or password";
    EXPECT_TRUE(app->Prep().IsPrepOfflineMode());
    EXPECT_EQ(0u, CallsOf("Preparer/SignInPreparer").size()) << "nobody signed in online";
}

}  // namespace

// The online practice's sign-in in the running program, offscreen, against
// the fake practice service on 127.0.0.1: the account window takes the user
// name and password, the firm choice lists the account's firms as text, and
// the chosen firm is the session's.
#include <QComboBox>
#include <QTextBrowser>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "clientmgr/signin/AccountSignIn.h"
#include "clientmgr/signin/AccountSignInModule.h"
#include "clientmgr/signin/PrepApiLoginBrowserDlg.h"
#include "online/prep/PrepApiClient.h"
#include "online/updates/ui/WaypLoginBrowserDlg.h"
#include "foundation/constants/CommandIds.h"
#include "practice/logs/CViewLogsDlg.h"
#include "practice/services/OnlineSession.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/app/core/OnlinePracticeProgram.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/FakePracticeServer.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"

namespace {

using InterviewProgramTest::InterviewProgram;

using OnlinePracticeTest::TypeAccount;

class OnlineSignInInProgram : public InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    void BeforeStart() override
    {
        service.AddAccount("duo", {TestSupport::FakePracticeServer::SignInFirm(12, 7, "Solo Tax"),
                                   TestSupport::FakePracticeServer::SignInFirm(21, 8, "A<B & Co")});
        OnlinePracticeTest::StartOnlineAt(*app, service);

        dialogs = std::make_unique<TestSupport::DialogScript>();
        prompts = std::make_unique<TestSupport::PromptScript>();
        // A wrong password is said in the window, which stays for another try.
        dialogs->ExpectType<WaypLoginBrowserDlg>(platform::IDOK, [this](WaypLoginBrowserDlg& dialog) {
            TypeAccount(dialog, "duo", "wrong");
            auto* message = dialog.findChild<QLabel*>(AccountSignInModule::kMessageLabel);
            refusal = message != nullptr ? message->text().toStdString() : std::string();
            passwordLeft = dialog.findChild<QLineEdit*>(AccountSignInModule::kPasswordField)->text().toStdString();
            TypeAccount(dialog, "duo", "pw-duo");
        });
        // The firm page in the engine: the second firm is clicked and
        // Continue posts it.
        dialogs->ExpectType<PrepApiLoginBrowserDlg>(platform::IDOK, [this](PrepApiLoginBrowserDlg& dialog) {
            dialog.setWindowModality(Qt::ApplicationModal);
            dialog.show();
            CTaxBrowser& page = *dialog.GetBrowser();
            const auto onPage = [&](const char* script) {
                return BrowserTest::RunScript(page, script).toString().toStdString();
            };
            ASSERT_TRUE(BrowserTest::WaitFor([&] { return onPage("String(!!document.getElementById('firm_1'))") == "true"; }))
                << "the page did not list the firms";
            firstChecked = onPage("String(document.getElementById('user_firm_0').checked)");
            firmShown = onPage("var e = document.getElementById('firm_1');"
                               "e.querySelector('.name').textContent + '\\n' + e.querySelector('.location').textContent");
            // A firm the list does not hold is said on the page, which stays.
            onPage("document.getElementById('user_firm_0').value = '999';"
                   "document.getElementById('btnContinue').click(); ''");
            unknownSaid = BrowserTest::WaitFor(
                [&] { return onPage("String(!document.getElementById('errorMessage').hidden)") == "true"; });
            EXPECT_TRUE(dialog.isVisible());
            onPage("document.getElementById('firm_1').click();"
                   "document.getElementById('btnContinue').click(); ''");
            EXPECT_TRUE(BrowserTest::WaitFor([&] { return !dialog.isVisible(); })) << "Continue binds and closes";
        });
    }

    TestSupport::FakePracticeServer service;
    TestSupport::TrustFakeServers trust;
    std::unique_ptr<TestSupport::DialogScript> dialogs;
    std::unique_ptr<TestSupport::PromptScript> prompts;
    std::string refusal;
    std::string passwordLeft = "not read";
    std::string firmShown;
    std::string firstChecked;
    bool unknownSaid = false;
};

TEST_F(OnlineSignInInProgram, TheStartUpSignsInToTheChosenFirm)
{
    ASSERT_NE(Frame(), nullptr);
    EXPECT_EQ(AccountSignIn::kRefusedText, refusal);
    EXPECT_EQ("", passwordLeft) << "the password field is cleared once it is sent";
    EXPECT_EQ("A<B & Co\n1 Main St Springfield IL 62701", firmShown) << "the firm's name shown as it is";
    EXPECT_EQ("true", firstChecked) << "the first firm is chosen at once";
    EXPECT_TRUE(unknownSaid) << "An error occurred while signing in. Please try again.";
    PrepApiClient& session = app->Prep().GetPrepApiClient();
    EXPECT_EQ("duo", session.getUserName());
    EXPECT_EQ(21, session.getFirmID());
    EXPECT_EQ(8, session.getPreparerID());
    EXPECT_EQ(8, Tax::OnlineSession().GetSessionPreparerId());
    bool bound = false;
    for (const TestSupport::PracticeCall& call : service.Calls())
        if (call.endpoint == "Preparer/SignInPreparer")
            bound = call.body["FirmID"].asInt() == 21 && call.body["PreparerID"].asInt() == 8;
    EXPECT_TRUE(bound);
    for (const TestSupport::ReceivedRequest& request : service.Server().Requests())
        EXPECT_EQ(std::string::npos, request.target.find("pw-duo")) << "the password only ever in a body";
}

// Tools > View Activity Logs in the signed-in practice: the firm's log
// comes from the service a page at a time and is listed per user.
TEST_F(OnlineSignInInProgram, TheActivityLogsComeFromTheServicePerUser)
{
    ASSERT_NE(Frame(), nullptr);
    service.WithData("2016", [](auto& data) {
        for (const char* user : {"ann", "bob", "ann"}) {
            Json::Value entry(Json::objectValue);
            entry["Entry"] = std::string("Quorin User     :\t") + user + "\nLog Entry       :\tChecked Out Client Return - " +
                             user + "\n\n";
            data.logs["Activity"].push_back(entry);
        }
    });
    std::vector<std::string> users;
    std::string bobPage;
    TestSupport::DialogScript viewer;
    viewer.ExpectType<PracticeLogs::CViewLogsDlg>(platform::IDCANCEL, [&](PracticeLogs::CViewLogsDlg& dialog) {
        for (int i = 0; i < dialog.UserBox()->count(); ++i) users.push_back(dialog.UserBox()->itemText(i).toStdString());
        dialog.SelectUser("bob");
        bobPage = dialog.PageHtml();
    });
    Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::ViewActivityLogs);
    Pump();
    EXPECT_EQ((std::vector<std::string>{"All Users", "ann", "bob"}), users);
    EXPECT_NE(std::string::npos, bobPage.find("Checked Out Client Return - bob"));
    EXPECT_EQ(std::string::npos, bobPage.find("Checked Out Client Return - ann"));
    std::vector<int> pages;
    for (const TestSupport::PracticeCall& call : service.Calls())
        if (call.endpoint == "Firm/GetActivityLogs") pages.push_back(call.body["PageNumber"].asInt());
    EXPECT_EQ((std::vector<int>{1, 2}), pages) << "three entries at two a page";
}

}  // namespace

namespace {

// The session's sign-in again (as a 503 brings it), the account window
// really shown and typed into: it names the user who was signed in, and one
// Return in the password field sends the password once.
TEST_F(OnlineSignInInProgram, ASecondSignInNamesTheUserAndOneReturnSendsOnce)
{
    ASSERT_NE(Frame(), nullptr);
    dialogs.reset();
    PrepApiClient& session = app->Prep().GetPrepApiClient();
    ASSERT_EQ("duo", session.getUserName());
    const auto accountSignIns = [this] {
        std::size_t count = 0;
        for (const TestSupport::ReceivedRequest& request : service.Server().Requests())
            if (request.path == TestSupport::FakePracticeServer::kAccountPath) ++count;
        return count;
    };
    const std::size_t before = accountSignIns();
    std::string shownUser = "not shown";
    std::string focused;
    TestSupport::RealModalDialogs real;
    const auto typed = TestSupport::AnswerModal<WaypLoginBrowserDlg>([&](WaypLoginBrowserDlg& dialog) {
        auto* user = dialog.findChild<QLineEdit*>(AccountSignInModule::kUserField);
        auto* password = dialog.findChild<QLineEdit*>(AccountSignInModule::kPasswordField);
        if (user == nullptr || password == nullptr) return dialog.CancelSignIn();
        shownUser = user->text().toStdString();
        focused = dialog.focusWidget() != nullptr ? dialog.focusWidget()->objectName().toStdString() : "";
        QTest::keyClicks(password, "wrong");
        QTest::keyClick(password, Qt::Key_Return);
        // Refused: the window stays; the right password, Return again.
        QTest::keyClicks(password, "pw-duo");
        QTest::keyClick(password, Qt::Key_Return);
        // Still open: the sign-in did not take; closed, so the test ends.
        if (dialog.isVisible()) dialog.CancelSignIn();
    });
    // The firm is bound again without its page: one firm, the one it had.
    EXPECT_EQ(kPrepSignedIn, session.requestSignIn(kPrepReasonUnavailable, "2016", true));
    EXPECT_TRUE(typed.Answered());
    EXPECT_EQ("duo", shownUser) << "the user who was signed in";
    EXPECT_EQ(AccountSignInModule::kPasswordField, focused) << "only the password is to be typed";
    EXPECT_EQ(before + 2, accountSignIns()) << "each Return sent the password once";
}

}  // namespace

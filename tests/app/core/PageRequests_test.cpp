// What the interview page asks of the running program: the real main window
// with the program's classes, the stand-in 1040 modules and the web engine,
// offscreen. Page buttons and links reach the main view; the answer center's
// interview links and the page calls that set module fields reach the
// interview and the modules; a page's addresses open only where they may.
#include <gtest/gtest.h>

#include <string>

#include "app/frame/CTaxView.h"
#include "document/backupwizard/CBackupReturnsPropSheet.h"
#include "app/pagerequests/PageButtons.h"
#include "foundation/constants/CommandIds.h"
#include "html/browser/BrowserDlgServices.h"
#include "html/browser/BrowserServices.h"
#include "html/browser/CHelpCenterDlg.h"
#include "html/browser/CTaxBrowser.h"
#include "html/browser/PostedForm.h"
#include "interview/pages/qrml/QRMLInterviewBrowser.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/ManualTimerClock.h"
#include "tests/support/PromptScript.h"

namespace {

class PageRequestsInTheProgram : public InterviewProgramTest::InterviewProgram {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }

    bool WaitForPage(int count)
    {
        return BrowserTest::WaitFor([&] { return Interview()->PageHost().Browser()->PagesLoaded() >= count; }, 30000);
    }
    // The page navigates as its links and scripts do.
    void PageGoesTo(const std::string& address)
    {
        BrowserTest::RunScript(*Interview()->PageHost().Browser(),
                               QString::fromStdString("location.href=" + Quoted(address) + ";''"));
    }
    static std::string Quoted(const std::string& text)
    {
        std::string out = "'";
        for (char c : text) {
            if (c == '\'' || c == '\\') out += '\\';
            out += c;
        }
        return out + "'";
    }
    bool WaitForShown(const std::string& question)
    {
        return BrowserTest::WaitFor([&] { return Shown() == question; }, 30000);
    }
};

TEST_F(PageRequestsInTheProgram, TheAnswerCentersInterviewLinkAndThePagesFieldCallsReachTheProgram)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    ASSERT_EQ("IV_USINTERVIEW_STEP1", Shown());

    // "Go to the filing status questions" in the answer center.
    Html::BrowserDlgServices().GotoInterviewQuestion("IV_USInterview", "FilingStatus");
    Pump();
    EXPECT_EQ("IV_USINTERVIEW_FILINGSTATUS", Shown());

    // A page call that sets a module field changes the return.
    CTaxModule* federal = theModuleManager.GetFederalModule();
    ASSERT_NE(federal, nullptr);
    HtmlBrowser::BrowserServices().SetCustomText("FEDERAL", "EFIN", "123456");
    EXPECT_STREQ("123456", federal->GetNamedTextString("EFIN").c_str());
    EXPECT_TRUE(HtmlBrowser::BrowserServices().IsInterviewActive());
}

TEST_F(PageRequestsInTheProgram, TheAnswerCentersFilingStatusLinkOpensTheQuestion)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    ASSERT_EQ("IV_USINTERVIEW_STEP1", Shown());
    // The answer center over the main window, as the help pane opens it.
    ASSERT_NE(CHelpCenterDlg::Open(Frame()), nullptr);
    ASSERT_TRUE(BrowserTest::WaitFor([] { return CHelpCenterDlg::Current() != nullptr; }, 5000));
    CTaxBrowser& browser = *CHelpCenterDlg::Current()->GetBrowser();
    ASSERT_TRUE(BrowserTest::WaitFor([&] {
        return BrowserTest::RunScript(browser, "document.getElementById('navFilingStatus') ? 1 : 0").toInt() == 1;
    }, 30000));
    BrowserTest::RunScript(browser, "document.getElementById('navFilingStatus').click();''");
    ASSERT_TRUE(WaitForShown("IV_USINTERVIEW_FILINGSTATUS"));
    EXPECT_EQ(CHelpCenterDlg::Current(), nullptr) << "the center closes as it goes";
}

// The page's backup button starts the client backup a moment later, once
// the page that asked has finished, on the window timers' clock (it was a
// thread of its own that could outlive the program).
TEST_F(PageRequestsInTheProgram, TheBackupButtonStartsTheClientBackupAMomentLater)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    TestSupport::ManualTimerClock clock;
    bool wizardShown = false;
    TestSupport::DialogScript wizard;
    wizard.ExpectType<BackupWizard::CBackupReturnsPropSheet>(
        platform::IDCANCEL, [&](BackupWizard::CBackupReturnsPropSheet&) { wizardShown = true; });
    Interview()->OnHtmlButton("IDC_BACKUP", "");
    Pump();
    EXPECT_FALSE(wizardShown) << "not before its moment";
    EXPECT_EQ(clock.RunningCount(), 1u);
    clock.Advance(50);
    Pump();
    EXPECT_TRUE(wizardShown);
    EXPECT_EQ(clock.RunningCount(), 0u) << "once only";
}

TEST_F(PageRequestsInTheProgram, PageButtonsWithTheirSubsystemRunInTheMainView)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);

    Interview()->OnHtmlButton("IDC_CONTINUE", "");
    Pump();
    EXPECT_EQ("IV_USINTERVIEW_ADDRESS", Shown()) << "Continue";
    Interview()->OnHtmlButton("id_homepage", "");
    Pump();
    EXPECT_EQ("IV_USINTERVIEW_STEP1", Shown()) << "the home question, whatever the case of the name";
    Interview()->OnHtmlButton("RunScript", "IV_USInterview_FilingStatus");
    Pump();
    EXPECT_EQ("IV_USINTERVIEW_FILINGSTATUS", Shown());
    Interview()->OnHtmlButton("IDC_STARTSTATEQNA", "");
    Pump();
    EXPECT_EQ(1, theModuleManager.GetFederalModule()->GetNamedInt("STATEQNAY")) << "the federal field is set";

    // The view's own commands.
    const std::string before = Shown();
    Interview()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::Continue);
    Pump();
    EXPECT_NE(before, Shown()) << "Continue (110) moves on";
    Interview()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::StaffKeyD);
    EXPECT_EQ(0, theModuleManager.GetFederalModule()->GetNamedInt("EFAlerted"));
    EXPECT_EQ(1, app->GetProfileInt("SETTINGS", "BPDC", 0));
    Interview()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::EfileBypass);
    EXPECT_EQ(1, theModuleManager.GetFederalModule()->GetNamedInt("EFByPass"));

    // The K-1 import's button looks for this taxpayer's K-1s: none saved here.
    {
        TestSupport::PromptScript prompts;
        prompts.Expect("Could not find K-1 information.", platform::IDOK);
        Interview()->OnHtmlButton("IDC_K1IMPORT", "");
        EXPECT_EQ(0u, prompts.Pending());
    }
    // The stock assistant's button opens it (the page's Continue ends it with 1149).
    {
        TestSupport::DialogScript dialogs;
        dialogs.Expect("StockBrowserDlg", 1149);
        Interview()->OnHtmlButton("IDC_STOCKASSISTANT", "");
        Pump();
        EXPECT_EQ(0u, dialogs.Pending());
    }
    // The loan calculator's button opens it.
    {
        TestSupport::DialogScript dialogs;
        dialogs.Expect("CCalculatorDlg", platform::IDCANCEL);
        Interview()->OnHtmlButton("IDC_VIEWLOANCALC", "");
        EXPECT_EQ(0u, dialogs.Pending());
    }
    // A name that is no button does nothing.
    TestSupport::PromptScript none;
    Interview()->OnHtmlButton("IDC_CONTINUEX", "");
    Pump();
    EXPECT_TRUE(none.Prompts().empty());
}

// The e-file attachment button names its definition, special index and
// form in three pieces: with fewer it asks for no file at all.
TEST_F(PageRequestsInTheProgram, TheEfileAttachmentButtonAsksForAFileOnlyWithItsThreePieces)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    for (const char* argument : {"", "D1|0", "D1||Form8332", "|0|"}) {
        TestSupport::PromptScript none;
        Interview()->OnHtmlButton("IDC_ADDEFATTACHMENT", argument);
        Pump();
        EXPECT_TRUE(none.Prompts().empty()) << "\"" << argument << "\"";
    }
    TestSupport::PromptScript prompts;
    prompts.ExpectFiles("Attach E-File Document", {});
    Interview()->OnHtmlButton("IDC_ADDEFATTACHMENT", "D1|0|Form8332");
    Pump();
    EXPECT_EQ(0u, prompts.Pending()) << "three pieces ask for the file";
}

TEST_F(PageRequestsInTheProgram, ThePagesButtonsAndLinksArriveFromThePage)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    ASSERT_NE(Interview()->PageHost().Browser(), nullptr);
    ASSERT_TRUE(WaitForPage(1));

    // A page button: the browser's button address reaches the view.
    PageGoesTo(HtmlBrowser::MakeButtonUrl("RunScript", "IV_USInterview_FilingStatus"));
    ASSERT_TRUE(WaitForShown("IV_USINTERVIEW_FILINGSTATUS"));

    // A page link the view hands on: a question of the interview.
    PageGoesTo("ReviewFrm:0:0:IV_USInterview_Step1");
    ASSERT_TRUE(WaitForShown("IV_USINTERVIEW_STEP1"));
}

TEST_F(PageRequestsInTheProgram, APagesAddressesOpenOnlyWhereTheyMay)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    ASSERT_NE(Interview()->PageHost().Browser(), nullptr);
    ASSERT_TRUE(WaitForPage(1));

    // A web page asked for as a pop-up goes to the user's browser.
    {
        TestSupport::PromptScript prompts;
        prompts.ExpectOpen("https://example.com/notice.htm");
        EXPECT_EQ(1, Interview()->OnPageNavigation(
                         "javascript:showFormsNotification('https://example.com/notice.htm');", false));
        EXPECT_EQ(0u, prompts.Pending());
    }
    // A local file or another scheme opens nowhere.
    {
        TestSupport::PromptScript prompts;
        EXPECT_EQ(1, Interview()->OnPageNavigation("javascript:showFormsNotification('file:///etc/passwd');", false));
        EXPECT_EQ(1, Interview()->OnPageNavigation("javascript:OnHelp('help_topic=x,'../../etc/passwd'')", false));
        Pump();
        EXPECT_TRUE(prompts.Prompts().empty());
    }
    // The page's own scripts and frames are the browser's.
    EXPECT_EQ(0, Interview()->OnPageNavigation("javascript:void(0)", false));
    EXPECT_EQ(0, Interview()->OnPageNavigation("https://example.com/", true));
    EXPECT_EQ(0, Interview()->OnPageNavigation(Interview()->PageHost().Address(), false));
}

}  // namespace

// System Information and the tip of the day from the real main window's Help
// menu, offscreen: the page names the installed product, the system and
// whether the secure connection to the fake service works; each opening of
// the tip shows the next tip and remembers it, a link to another tip moves
// there, and the start-up choice is saved as the preparer's preference.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QMenuBar>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/program/ProgramFrameServices.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/constants/WindowMessages.h"
#include "help/center/CHelpBrowserWnd.h"
#include "help/center/CHelpDialog.h"
#include "help/center/HelpCenter.h"
#include "help/tips/CPrepTipDlg.h"
#include "html/browser/CTaxBrowser.h"
#include "online/http/ServerMode.h"
#include "platform/ui/MenuResources.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/FakeServer.h"

namespace {

using TestSupport::FakeReply;
using TestSupport::FakeServer;

// Reads the file in binary, so its bytes arrive unchanged. A file that cannot be opened gives an
// empty string, which makes the text searches in the tests fail.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class HelpPagesInProgram : public InterviewProgramTest::InterviewProgram {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }
    void SetUp() override
    {
        InterviewProgram::SetUp();
        // A skip or fatal failure in the base set-up returns only from that function, so it has to
        // be checked here before app is used.
        if (IsSkipped() || HasFatalFailure()) return;
        // The address goes into the profile first, because ServerMode is told to read again on the
        // next line.
        app->WriteProfileString("SERVICEADDRESS", "38", billingTest.BaseUrl());
        ServerMode::instance().readAgain();
        NewReturn();
    }
    void TearDown() override
    {
        InterviewProgram::TearDown();
        // The shared ServerMode instance outlives the test, so it reads again once the base class
        // has finished its tear-down.
        ServerMode::instance().readAgain();
    }
    // Finds the item by command id and triggers it as a user's pick would. A missing item ends
    // only this helper, with a fatal failure recorded; the calling test runs on.
    void Choose(platform::ui::CommandId id)
    {
        QAction* item = platform::ui::MenuResources::FindCommand(*Frame()->menuBar(), id);
        ASSERT_NE(item, nullptr) << "menu item " << id;
        // A modal dialog opened by the command runs inside this call, so a script for it must be
        // in place beforehand.
        item->trigger();
        Pump();
    }
    // Help > System Information; the page the help center shows.
    std::string SystemInformation()
    {
        // Closing a center left by an earlier call ensures that the dialog found below was opened
        // by this command. The secure connection test relies on this when it asks for the page
        // twice.
        HelpCenter::Close();
        Pump();
        Choose(ProgramCommand::SystemInformation);
        CHelpDialog* center = HelpCenter::Dialog();
        EXPECT_NE(center, nullptr) << "no help center";
        // ASSERT macros cannot be used in a function that returns a value, hence the explicit
        // return of an empty page.
        if (center == nullptr) return {};
        EXPECT_EQ(center->windowTitle().toStdString(), "Help Center - System Information");
        EXPECT_EQ(center->CurrentEntry(), HelpLinks::kSystemInformationEntry);
        return center->HelpWindow()->PageText();
    }
    // Help > Tip of the Day; `inside` acts on the open dialog.
    void TipOfTheDay(const std::function<void(CPrepTipDlg&)>& inside)
    {
        TestSupport::DialogScript dialogs;
        // The dialog is answered with Cancel, so the tests also show that the tip number and the
        // start-up choice are kept without an OK.
        dialogs.ExpectType<CPrepTipDlg>(platform::IDCANCEL, inside);
        Choose(ProgramCommand::TipOfTheDay);
        // Nothing pending means the dialog did appear. Without this check, a command that opened
        // nothing would pass with the checks in `inside` never run.
        EXPECT_EQ(dialogs.Pending(), 0u);
    }
    // Builds the markup from the label through the end of its value cell, so a match ties the
    // value to that very label and not to some other row.
    static std::string ValueRow(const std::string& label, const std::string& value)
    {
        return "<B>" + label + "</B></TD><TD WIDTH=\"65%\" VALIGN=\"TOP\">" + value + "</TD>";
    }

    // Members are built in order and destroyed in reverse, so the trust is in place before the
    // server starts and lasts until it is gone.
    TestSupport::TrustFakeServers trust;
    FakeServer billingTest{FakeServer::Https};
};

TEST_F(HelpPagesInProgram, SystemInformationTestsTheSecureConnection)
{
    billingTest.SetFallback(FakeReply::Json("{}"));
    std::string page = SystemInformation();
    // Opening the page once sends exactly one request; the assertion also guards LastRequest
    // below.
    ASSERT_EQ(billingTest.RequestCount(), 1u);
    const TestSupport::ReceivedRequest request = billingTest.LastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_TRUE(request.secure);
    EXPECT_EQ(request.Header("Content-Type"), "application/json; charset=UTF-8");

    // The page as the help window shows it, without its "string:" mark.
    EXPECT_TRUE(page.starts_with("<HTML><HEAD><TITLE>System Information</TITLE>")) << page.substr(0, 80);
    EXPECT_NE(page.find("<B>Quorin 2016 Preparer 1040</B>"), std::string::npos);
    EXPECT_EQ(page.find("Preparer 1065"), std::string::npos) << "only the 1040 modules are installed";
    EXPECT_NE(page.find("<B>Federal Version:</B>"), std::string::npos);
    EXPECT_NE(page.find("<B>Operating System:</B>"), std::string::npos);
    EXPECT_NE(page.find(ValueRow("Installation Directory:", platform::ProgramDirectory())), std::string::npos);
    EXPECT_NE(page.find(ValueRow("SSL Test:", "Passed")), std::string::npos) << page;

    // The service refuses: the row says so with its help link.
    billingTest.SetFallback(FakeReply::Status(500));
    page = SystemInformation();
    EXPECT_EQ(page.find(ValueRow("SSL Test:", "Passed")), std::string::npos);
    EXPECT_NE(page.find("<B>SSL Test:</B></TD><TD WIDTH=\"65%\" VALIGN=\"TOP\">Failed (<a href=\"http"), std::string::npos);
    const std::size_t link = page.find("tax_redirect.asp?link=desktopBillingHelp");
    ASSERT_NE(link, std::string::npos);
    EXPECT_LT(link, page.find("\" target=\"_blank\">Learn More</a>)</TD>"));
}

TEST_F(HelpPagesInProgram, TheTipOfTheDayShowsTheNextTipEachTime)
{
    // Each pass opens a new dialog, so 62 can only follow from what the first opening stored.
    for (int expected : {61, 62}) {
        TipOfTheDay([&](CPrepTipDlg& tip) {
            EXPECT_EQ(tip.ShownTip(), expected);
            EXPECT_EQ(tip.ShownPage(), "Program Help/PrepTip" + std::to_string(expected) + ".htm");
            ASSERT_NE(tip.Browser(), nullptr);
            const std::string shown = ReadFile(tip.Browser()->PageFilePath());
            EXPECT_NE(shown.find("<h3>Tip " + std::to_string(expected) + "</h3>"), std::string::npos) << shown;
            EXPECT_NE(shown.find("#prepTip {width:470px;}"), std::string::npos);
        });
    }
    // The stored index is the tip last shown, not the next one: after 61 and 62 it is 62.
    EXPECT_EQ(app->GetProfileInt("CLIENTMGR", "TipOfDayIndex", 0), 62);
}

TEST_F(HelpPagesInProgram, ATipLinkMovesToItsTipAndTheCountFollows)
{
    app->WriteProfileInt("CLIENTMGR", "TipOfDayIndex", 67);
    TipOfTheDay([&](CPrepTipDlg& tip) {
        EXPECT_EQ(tip.ShownTip(), 1) << "after the last tip comes the first";
        // The browser hands the dialog its link; the dialog keeps its page.
        const std::string link = "PrepTip10.htm";
        // The message carries a pointer to the local string, which stays alive because SendMessage
        // returns only after handling. The expected result 1 tells that the dialog took the link.
        EXPECT_EQ(tip.SendMessage(WindowMessage::BeforeNavigate, reinterpret_cast<platform::ui::WPARAM>(&link), 0), 1);
        EXPECT_EQ(tip.ShownTip(), 10);
        EXPECT_NE(ReadFile(tip.Browser()->PageFilePath()).find("<h3>Tip 10</h3>"), std::string::npos);
    });
    // The link's tip was stored as well: 10 leads to 11, where a count left at 1 would give 2.
    TipOfTheDay([&](CPrepTipDlg& tip) { EXPECT_EQ(tip.ShownTip(), 11); });
}

TEST_F(HelpPagesInProgram, TheStartupChoiceIsThePreparersPreference)
{
    // Starts from a known checked box, so the single click below clears it.
    app->WriteProfileInt("PREPARER", "ShowTips", 1);
    TipOfTheDay([&](CPrepTipDlg& tip) {
        ASSERT_TRUE(tip.ShowTipsBox()->isChecked());
        tip.ShowTipsBox()->click();
        EXPECT_FALSE(tip.ShowTips());
    });
    EXPECT_EQ(Tax::PreparerData().GetPrepPrefs("test").showTips, 0);
    // The default of 1 makes a missing entry fail the check, so 0 must really have been written.
    EXPECT_EQ(app->GetProfileInt("PREPARER", "ShowTips", 1), 0);
    TipOfTheDay([&](CPrepTipDlg& tip) { EXPECT_FALSE(tip.ShowTipsBox()->isChecked()); });
}

// The main frame's start-up tip goes through the same dialog.
TEST_F(HelpPagesInProgram, TheFramesTipIsTheSameDialog)
{
    // Zero stays if the dialog never opens, and the final check then fails.
    int shown = 0;
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<CPrepTipDlg>(platform::IDCANCEL, [&](CPrepTipDlg& tip) { shown = tip.ShownTip(); });
    ProgramFrameServices(*app).RunPrepTipDialog();
    EXPECT_EQ(shown, 61);
}

}  // namespace

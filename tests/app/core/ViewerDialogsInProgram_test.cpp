// The log viewer and the plain HTML dialog of help pages, opened where the
// user opens them on the real main window over the stand-in 1040 modules,
// offscreen, with the web engine.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QMenuBar>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/core/CTaxApp.h"
#include "app/frame/CMainFrame.h"
#include "foundation/constants/CommandIds.h"
#include "html/browser/BrowserMessage.h"
#include "html/browser/CTaxBasicBrowserDlg.h"
#include "html/browser/CTaxBrowser.h"
#include "interview/pages/classic/CTaxIVBrowser.h"
#include "platform/ui/MenuResources.h"
#include "practice/logs/CViewLogsDlg.h"
#include "practice/logs/PreparerLogSource.h"
#include "prepdata/master/MasterDataFactory.h"
#include "prepdata/master/MasterDataMan.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/app/core/SeededPractice.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/PromptScript.h"

namespace {

namespace fs = std::filesystem;

class ViewerDialogsInProgram : public InterviewProgramTest::InterviewProgram {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }

    // A practice with its preparer and firm preferences, as the program
    // finds it at every start.
    void BeforeStart() override
    {
        // The viewer was opened before: openings add to the count kept.
        ASSERT_EQ(SeededPracticeTest::SeedOwnPractice(*app, startTip, R"({"firmOptions": {"CountViewLogs": 3},
            "preparers": [{"FullName": "Ann B. Preparer", "current": true}]})"), "");
    }

    void Pick(platform::ui::CommandId id)
    {
        QAction* action = platform::ui::MenuResources::FindCommand(*Frame()->menuBar(), id);
        ASSERT_NE(action, nullptr) << "menu item " << id;
        for (QObject* holder : action->associatedObjects())
            if (auto* menu = qobject_cast<QMenu*>(holder)) Frame()->OnInitMenuPopup(*menu);
        ASSERT_TRUE(action->isEnabled()) << action->text().toStdString();
        action->trigger();
        Pump();
    }
    static std::string Text(CTaxBrowser& page)
    {
        return BrowserTest::RunScript(page, "document.body ? document.body.innerText : ''").toString().toStdString();
    }
    static int ViewerOpenings()
    {
        std::unique_ptr<Tax::MasterDataMan> master = Tax::CreateMasterDataMan(1, "ViewerDialogsInProgram", false);
        Tax::MasterPrefsRec prefs;
        if (!master || !master->GetMasterPrefs(prefs)) return -1;
        return prefs.CountViewLogs;
    }

    std::unique_ptr<TestSupport::DialogScript> startTip;
};

// Tools > View Activity Logs shows the practice's log on the program's
// browser: every user's entries, then one user's, with the tabs inside an
// entry shown as blanks; each opening is counted in the firm's preferences.
TEST_F(ViewerDialogsInProgram, TheActivityLogShowsInTheProgramsBrowserPerUser)
{
    const fs::path logs = TestSupport::MakeTempDir("logs");
    app->WriteProfileString("MASTERFORM", "PrepLogPath", logs.string());
    std::ofstream(logs / "Activity.log", std::ios::binary)
        << PracticeLogs::FormatLogLine("ann", "Copied client file - Smith.qa6", 1480000000)
        << PracticeLogs::FormatLogLine("bob", "Opened\tJones.qa6", 1480000100);
    ASSERT_EQ(ViewerOpenings(), 3) << "the seeded count";

    std::string all, bobs, pageFile;
    std::vector<std::string> users;
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<PracticeLogs::CViewLogsDlg>(platform::IDOK, [&](PracticeLogs::CViewLogsDlg& dialog) {
        dialog.show();
        auto* page = dynamic_cast<CTaxBrowser*>(dialog.Page());
        ASSERT_NE(page, nullptr) << "the log is shown on the program's browser";
        EXPECT_EQ(page->objectName(), "View Logs Dialog");
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return Text(*page).find("Jones.qa6") != std::string::npos; }))
            << Text(*page);
        all = Text(*page);
        pageFile = dialog.PageFile();
        EXPECT_TRUE(fs::exists(pageFile));
        for (int i = 0; i < dialog.UserBox()->count(); ++i) users.push_back(dialog.UserBox()->itemText(i).toStdString());
        dialog.SelectUser("bob");
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return Text(*page).find("Smith.qa6") == std::string::npos; }))
            << Text(*page);
        bobs = Text(*page);
    });
    Pick(ProgramCommand::ViewActivityLogs);
    EXPECT_EQ(dialogs.Pending(), 0u);

    EXPECT_NE(all.find("Activity Log Entries for All Users"), std::string::npos) << all;
    EXPECT_NE(all.find("Copied client file - Smith.qa6"), std::string::npos) << all;
    EXPECT_EQ((std::vector<std::string>{"All Users", "ann", "bob"}), users);
    EXPECT_NE(bobs.find("Activity Log Entries for bob"), std::string::npos) << bobs;
    EXPECT_NE(bobs.find("Opened Jones.qa6"), std::string::npos) << "the tab shows as a blank: " << bobs;
    EXPECT_FALSE(pageFile.empty());
    EXPECT_FALSE(fs::exists(pageFile)) << "the viewer's page goes with it";

    dialogs.ExpectType<PracticeLogs::CViewLogsDlg>(platform::IDOK);
    Pick(ProgramCommand::ViewActivityLogs);
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(ViewerOpenings(), 5) << "two openings, counted in the firm's preferences";
}

// A help-topic link of an interview page opens the help book's page in the
// plain HTML dialog, whose ordinary links go to the user's browser while the
// dialog keeps its page.
TEST_F(ViewerDialogsInProgram, AnInterviewPagesHelpTopicOpensInThePlainDialog)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    std::string text;
    int plainLink = -1;
    TestSupport::PromptScript prompts;
    prompts.ExpectOpen("https://example.com/more.htm");
    TestSupport::DialogScript dialogs;
    // Closed with its Close button: Enter (OK) leaves a help page open.
    dialogs.ExpectType<CTaxBasicBrowserDlg>(platform::IDCANCEL, [&](CTaxBasicBrowserDlg& dialog) {
        dialog.show();
        CTaxBrowser& page = *dialog.GetBrowser();
        EXPECT_NE(dynamic_cast<CTaxIVBrowser*>(&page), nullptr) << "the interview-style browser";
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return !Text(page).empty(); })) << page.PageFilePath();
        text = Text(page);
        const std::string before = page.PageFilePath();
        const std::string link = "https://example.com/more.htm";
        plainLink = dialog.SendMessage(WindowMessage::BeforeNavigate, reinterpret_cast<platform::ui::WPARAM>(&link), 0);
        EXPECT_EQ(page.PageFilePath(), before);
    });
    const std::string link = "javascript:OnHelp('help_topic=x,'Program Help/accuracy.htm'')";
    Interview()->SendMessage(WindowMessage::BeforeNavigate, reinterpret_cast<platform::ui::WPARAM>(&link), 0);
    Pump();
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(plainLink, 1) << "an ordinary link leaves the dialog's page as it is";
    EXPECT_EQ(prompts.Pending(), 0u) << "and opens in the user's browser";
}

}  // namespace

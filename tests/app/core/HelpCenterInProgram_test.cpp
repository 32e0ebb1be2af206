// The help center from the real main window, offscreen, over the help books
// built for the stand-in 1040 modules: Help > Search runs the help search
// and opens the chosen page with its words marked; F1 opens the program
// help, its contents lead to the instructions and Back returns; the index
// types ahead and opens the topic chosen.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <algorithm>
#include <string>

#include "foundation/constants/CommandIds.h"
#include "foundation/strings/StrHelpers.h"
#include "help/center/CHelpBrowserWnd.h"
#include "help/center/CHelpDialog.h"
#include "help/center/HelpCenter.h"
#include "help/search/CHelpIndexDlg.h"
#include "help/search/CHelpSearchDlg.h"
#include "help/search/CSearchEdit.h"
#include "html/browser/CHelpCenterDlg.h"
#include "html/browser/CTaxBrowser.h"
#include "html/renderer/CHTMLWnd.h"
#include "platform/ui/MenuResources.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/DialogScript.h"
#include "view/controls/CDIBButton.h"

namespace {

class HelpCenterInProgram : public InterviewProgramTest::InterviewProgram {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }
    void SetUp() override
    {
        InterviewProgram::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        NewReturn();
    }
    void TearDown() override
    {
        HelpCenter::Close();
        if (CHelpCenterDlg* answers = CHelpCenterDlg::Current()) answers->OnCloseRequest();
        Pump();
        InterviewProgram::TearDown();
    }
    void Choose(platform::ui::CommandId id)
    {
        QAction* item = platform::ui::MenuResources::FindCommand(*Frame()->menuBar(), id);
        ASSERT_NE(item, nullptr) << "menu item " << id;
        item->trigger();
        Pump();
    }
    // The help center's page, once the browser has shown it.
    static std::string ShownText(CHelpDialog& center)
    {
        CTaxBrowser& browser = *center.HelpWindow()->Browser();
        std::string text;
        BrowserTest::WaitFor([&] {
            text = BrowserTest::RunScript(browser, "document.body ? document.body.innerText : ''").toString().toStdString();
            return !text.empty();
        });
        return text;
    }
    // A link of the contents pane, clicked as the user does.
    static void ClickContents(CHelpDialog& center, const std::string& href)
    {
        for (Render::CHTMLUrlWnd* link : center.ContentsPane()->LinkWindows()) {
            if (link->Url() != href) continue;
            center.ContentsPane()->FollowLink(href);
            return;
        }
        ADD_FAILURE() << "no contents link " << href;
    }
};

TEST_F(HelpCenterInProgram, HelpSearchRunsTheHelpSearchAndOpensTheChosenPageWithItsWordsMarked)
{
    TestSupport::DialogScript dialogs;
    std::vector<std::string> results;
    dialogs.ExpectType<CHelpSearchDlg>(platform::IDOK, [&](CHelpSearchDlg& search) {
        auto* phrase = search.findChild<CSearchEdit*>("phrase");
        auto* list = search.findChild<QListWidget*>("results");
        ASSERT_NE(phrase, nullptr);
        ASSERT_NE(list, nullptr);
        QTest::keyClicks(phrase, "withholding");
        QTest::keyClick(phrase, Qt::Key_Return);
        for (int i = 0; i < list->count(); ++i) results.push_back(list->item(i)->text().toStdString());
        const auto chosen = std::find(results.begin(), results.end(), "Federal Instructions - Withholding");
        ASSERT_NE(chosen, results.end());
        list->setCurrentRow(static_cast<int>(chosen - results.begin()));
    });
    Choose(ProgramCommand::HelpSearch);
    EXPECT_EQ(dialogs.Pending(), 0u) << "Help > Search did not run the help search";
    EXPECT_EQ(CHelpCenterDlg::Current(), nullptr) << "Help > Search opened the answer center";

    CHelpDialog* center = HelpCenter::Dialog();
    ASSERT_NE(center, nullptr);
    EXPECT_TRUE(center->isVisible());
    // The topic's page is the glossary, at the term.
    EXPECT_EQ(center->windowTitle().toStdString(), "Help Center - Tax Glossary");
    EXPECT_EQ(center->HelpWindow()->Book(), "FEDERAL INSTRUCTIONS");
    EXPECT_EQ(center->HelpWindow()->CurrentPage(), "GLOSSARY.HTM");
    // The searched words are marked in the page shown.
    EXPECT_NE(AsciiLower(center->HelpWindow()->PageText()).find("\"#ff0000\">withholding</font>"), std::string::npos)
        << center->HelpWindow()->PageText();
    EXPECT_NE(ShownText(*center).find("Withholding"), std::string::npos);

    // The next search starts where this one ended.
    dialogs.ExpectType<CHelpSearchDlg>(platform::IDCANCEL, [&](CHelpSearchDlg& search) {
        EXPECT_EQ(search.findChild<CSearchEdit*>("phrase")->text().toStdString(), "withholding");
        EXPECT_EQ(search.findChild<QListWidget*>("results")->count(), static_cast<int>(results.size()));
    });
    QTest::mouseClick(center->Button(CHelpDialog::kSearchId), Qt::LeftButton);
    Pump();
    EXPECT_EQ(dialogs.Pending(), 0u);
}

}  // namespace

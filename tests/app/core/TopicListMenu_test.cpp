// Return > Site Map and Topic List in the running program: the real main
// window over the stand-in 1040, offscreen. The dialog shows the 1040's
// topics and a tab per active state; choosing a topic or a search term shows
// that question in the interview.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <fstream>
#include <sstream>

#include "foundation/constants/CommandIds.h"
#include "interview/pages/navigation/SiteMap.h"
#include "interview/pages/sitemap/CTopicListDlg.h"
#include "foundation/strings/StrHelpers.h"
#include "interview/scripts/Question.h"
#include "modules/host/CTaxModule.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/support/DialogScript.h"
#include "tests/support/QtApp.h"

namespace {

class TopicListMenu : public InterviewProgramTest::InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    QAction* Command()
    {
        return platform::ui::MenuResources::FindCommand(*Frame()->menuBar(), ProgramCommand::TopicList);
    }
    static QTreeWidgetItem* FindItem(QTreeWidget& tree, const QString& caption)
    {
        const auto found = tree.findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
};

TEST_F(TopicListMenu, TheReturnMenuOpensTheSiteMapAndATopicShowsItsQuestion)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    theModuleManager.FindModule("CA")->SetActive(1);
    theModuleManager.FindModule("NY")->SetActive(1);
    QAction* command = Command();
    ASSERT_NE(command, nullptr) << "Return > Site Map and Topic List";
    EXPECT_EQ("Site M&ap and Topic List...", command->text().toStdString());

    std::vector<std::string> tabs;
    bool federalTopics = false;
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<CTopicListDlg>(platform::IDOK, [&](CTopicListDlg& dialog) {
        for (int i = 0; i < dialog.Tabs()->count(); ++i) tabs.push_back(dialog.Tabs()->tabText(i).toStdString());
        auto* federal = static_cast<QTreeWidget*>(dialog.Tabs()->widget(0));
        federalTopics = FindItem(*federal, "Personal Information") != nullptr && FindItem(*federal, "W-2 Wages");
        // The user picks "Filing Status" in the federal tree.
        dialog.Tabs()->setCurrentIndex(0);
        federal->setCurrentItem(FindItem(*federal, "Filing Status"));
    });
    command->trigger();
    Pump();
    EXPECT_EQ((std::vector<std::string>{"Federal", "CA", "NY"}), tabs);
    EXPECT_TRUE(federalTopics);
    EXPECT_EQ("IV_USINTERVIEW_FILINGSTATUS", Shown());
    EXPECT_TRUE(SiteMap::InterviewViewSeen()) << "a topic opened over the interview marks it seen";
    // A topic of the first folder stops the topic list and passes the e-file alerts.
    CTaxModule* federal = theModuleManager.GetFederalModule();
    for (const auto& [name, value] :
         {std::pair{"LEStopTopics", 1}, std::pair{"StopTopics", 1}, std::pair{"EFAlerted", 1}, std::pair{"EFByPass", 0}})
        EXPECT_EQ(value, federal->GetNamedInt(name)) << name;
}

TEST_F(TopicListMenu, ADeepTopicLeavesTheTopicListBehindItInTheHistory)
{
    // The 1040's script beside the program, its step-3 list a branch point
    // (a question with next-question entries), as topic lists are.
    {
        std::ifstream in(std::string(QUORIN_SCRIPT_DIR) + "/IV_USInterview.ivs");
        std::stringstream text;
        text << in.rdbuf();
        std::string script = text.str();
        const std::string list = "<NAME>\nStep3\n";
        const std::size_t at = script.find("</QUESTION>", script.find(list));
        ASSERT_NE(std::string::npos, at);
        script.insert(at, "<NEXT QUESTION>\nGOTO Interest\n\n");
        std::ofstream(program / "IV_USInterview.ivs") << script;
        // The manager outlives each test's program folder.
        theInterviewManager.SetScriptFolders(program.string(), (program / "tmp").string());
    }
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<CTopicListDlg>(platform::IDOK, [&](CTopicListDlg& dialog) {
        auto* federal = static_cast<QTreeWidget*>(dialog.Tabs()->widget(0));
        federal->setCurrentItem(FindItem(*federal, "Interest"));
    });
    Command()->trigger();
    Pump();
    EXPECT_EQ("IV_USINTERVIEW_INTERESTENTRY", Shown());
    CTaxModule* federal = theModuleManager.GetFederalModule();
    EXPECT_EQ(1, federal->GetNamedInt("ShowTopics"));
    EXPECT_EQ(1, federal->GetNamedInt("ShutOffTopics"));
    // The step-3 list stands just before the chosen question.
    const int count = theInterviewManager.GetHistoryCount();
    ASSERT_GE(count, 2);
    const InterviewHistoryEntry* before = theInterviewManager.GetHistoryAt(count - 2);
    ASSERT_NE(nullptr, before);
    ASSERT_NE(nullptr, before->question);
    EXPECT_EQ("STEP3", AsciiUpper(before->question->m_strName));
}

TEST_F(TopicListMenu, TheSearchFindsW2AsTheUserTypesAndPickingItShowsTheQuestion)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    std::string selected;
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<CTopicListDlg>(platform::IDOK, [&](CTopicListDlg& dialog) {
        QTest::keyClicks(dialog.SearchEdit(), "W-");
        if (QListWidgetItem* current = dialog.SearchList()->currentItem()) selected = current->text().toStdString();
    });
    Command()->trigger();
    Pump();
    EXPECT_EQ("W-2", selected);
    EXPECT_EQ("IV_USINTERVIEW_W2ENTRY", Shown());
}

}  // namespace

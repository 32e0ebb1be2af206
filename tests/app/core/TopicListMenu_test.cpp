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

#include "interview/pages/sitemap/CTopicListDlg.h"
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
        return platform::ui::MenuResources::FindCommand(*Frame()->menuBar(), CTaxApp::kTopicListCommand);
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
    QAction* command = Command();
    ASSERT_NE(command, nullptr) << "Return > Site Map and Topic List";
    EXPECT_EQ("Site &Map and Topic List...", command->text().toStdString());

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
    EXPECT_EQ((std::vector<std::string>{"Federal", "CA"}), tabs);
    EXPECT_TRUE(federalTopics);
    EXPECT_EQ("IV_USINTERVIEW_FILINGSTATUS", Shown());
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

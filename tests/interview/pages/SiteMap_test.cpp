// The site map and the Q&A search terms over the real stand-in 1040 and the
// topic list dialog that shows them.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <fstream>
#include <QListWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest/QTest>

#include "interview/pages/navigation/SiteMap.h"
#include "interview/pages/sitemap/CTopicListDlg.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcField.h"
#include "tests/interview/pages/PagesFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QtApp.h"

namespace PagesTest {
namespace {

using SiteMapTest = PagesFixture;

const SiteMapTopic* Find(const SiteMap& map, const std::string& caption)
{
    for (const SiteMapTopic& topic : map.Topics())
        if (topic.caption == caption) return &topic;
    return nullptr;
}

TEST_F(SiteMapTest, TheFederalMapHasAFolderAStepAndEveryTargetNamesAQuestion)
{
    SiteMap map;
    map.Load(real.host);
    ASSERT_FALSE(map.Topics().empty());
    int folders = 0;
    for (const SiteMapTopic& topic : map.Topics()) {
        folders += topic.depth == 0 ? 1 : 0;
        for (std::size_t begin = 0;;) {
            const std::size_t comma = topic.targets.find(',', begin);
            const std::string target = topic.targets.substr(begin, comma - begin);
            EXPECT_TRUE(manager.QuestionExists(target)) << topic.caption << ": " << target;
            if (comma == std::string::npos) break;
            begin = comma + 1;
        }
    }
    EXPECT_EQ(7, folders);
    const SiteMapTopic* status = Find(map, "Filing Status");
    ASSERT_NE(nullptr, status);
    EXPECT_EQ("Personal Information", map.Topics()[static_cast<std::size_t>(status->parent)].caption);
    EXPECT_EQ(1, status->section);
    EXPECT_EQ("FED", status->module);

    QnaSearch terms;
    terms.Load(real.host);
    ASSERT_FALSE(terms.Terms().empty());
    for (const auto& [term, target] : terms.Terms()) EXPECT_TRUE(manager.QuestionExists(target)) << term;
}

TEST_F(SiteMapTest, ActiveStatesAddTheirTopicsUnderTheStateFolder)
{
    SiteMap without;
    without.Load(real.host);
    EXPECT_TRUE(without.States().empty());
    real.host.FindModule("CA")->SetActive(1);
    SiteMap map;
    map.Load(real.host);
    ASSERT_EQ(std::vector<std::string>{"CA"}, map.States());
    const SiteMapTopic* california = Find(map, "California Return");
    ASSERT_NE(nullptr, california);
    EXPECT_EQ(4, california->section);
    EXPECT_EQ("State Q&A", map.Topics()[static_cast<std::size_t>(california->parent)].caption);
    const SiteMapTopic* summary = Find(map, "California Summary");
    ASSERT_NE(nullptr, summary);
    EXPECT_EQ("GRANDCHILD", summary->level);
    EXPECT_EQ(california, &map.Topics()[static_cast<std::size_t>(summary->parent)]);
    EXPECT_EQ(nullptr, Find(map, "New York Return"));
}

TEST_F(SiteMapTest, TheSelectorFieldPicksTheTargetAndTheAnswerFieldChecks)
{
    SiteMap map;
    map.Load(real.host);
    const SiteMapTopic* w2 = Find(map, "W-2 Wages");
    ASSERT_NE(nullptr, w2);
    EXPECT_FALSE(w2->checked);
    EXPECT_EQ("IV_USInterview_W2Entry", map.TargetOf(*w2, &real.host));
    Show("Step1");
    ICalcField* has = FieldOf("USTopicList", "HasW2");
    ASSERT_NE(nullptr, has);
    has->SetInt(1);
    has->Commit();
    EXPECT_EQ("IV_USInterview_W2Review", map.TargetOf(*w2, &real.host));
    map.Load(real.host);
    EXPECT_TRUE(Find(map, "W-2 Wages")->checked);
}

TEST(SiteMapRecords, LevelsNestAndLocationsMatchWholeTargetsOnly)
{
    SiteMap map;
    map.AddRecords({"A|PARENT|S_A", "B|CHILD|S_B1,S_B", "C|GRANDCHILD|S_C", "x|SIBLING|S_X", "D|PARENT|S_D",
                    "E|GRANDCHILD|S_E"},
                   "FED", nullptr);
    ASSERT_EQ(5u, map.Topics().size());
    EXPECT_EQ(1, map.FindTopic("s_b"));
    EXPECT_EQ(-1, map.FindTopic("S_B2"));
    EXPECT_EQ(-1, map.FindTopic("S_"));
    // A grandchild straight after a folder lands under the last child.
    EXPECT_EQ(1, map.Topics()[4].parent);
    EXPECT_EQ(2, map.Topics()[4].section);
}

TEST(QnaTerms, ARepeatedTermKeepsItsFirstTargetAndPrefixesIgnoreCase)
{
    QnaSearch terms;
    terms.AddPairs({"Wages", "IV_A_Q1", "W-2", "IV_A_Q2", "w-2", "IV_A_Q3", "  ", "IV_A_Q4", "Address", ""});
    ASSERT_EQ(2u, terms.Terms().size());
    EXPECT_EQ(0, terms.FindPrefix("w"));
    EXPECT_EQ("IV_A_Q2", terms.Terms()[static_cast<std::size_t>(terms.FindPrefix("w-"))].second);
    EXPECT_EQ(0, terms.FindPrefix(""));
    EXPECT_EQ(-1, terms.FindPrefix("z"));
}

TEST_F(SiteMapTest, TheDialogRefusesATargetThatNamesNoQuestion)
{
    TestSupport::EnsureQtApplication();
    CTopicListDlg dialog(real.host, manager, folder.string());
    std::filesystem::path file = folder / "SiteMap.ivs";
    {
        std::ofstream out(file);
        out << "// replaces the modules' map\nTopics|PARENT|IV_USInterview_Step3\nNowhere|CHILD|IV_USInterview_NoSuchQ\n";
    }
    dialog.Create();
    auto* tree = static_cast<QTreeWidget*>(dialog.Tabs()->widget(0));
    ASSERT_EQ(1, dialog.Tabs()->count());
    QTreeWidgetItem* nowhere = tree->topLevelItem(0)->child(0);
    TestSupport::LogCapture log;
    EXPECT_FALSE(dialog.OpenTopic(nowhere));
    EXPECT_FALSE(dialog.Chosen());
    EXPECT_TRUE(log.Contains("IV_USInterview_NoSuchQ"));
    EXPECT_TRUE(dialog.OpenTopic(tree->topLevelItem(0)));
    EXPECT_EQ("IV_USInterview_Step3", *dialog.Chosen());
}

TEST_F(SiteMapTest, TypingInTheSearchSelectsTheFirstMatchingTerm)
{
    TestSupport::EnsureQtApplication();
    CTopicListDlg dialog(real.host, manager);
    dialog.Create();
    QTest::keyClicks(dialog.SearchEdit(), "w-");
    ASSERT_NE(nullptr, dialog.SearchList()->currentItem());
    EXPECT_EQ("W-2", dialog.SearchList()->currentItem()->text().toStdString());
    QTest::keyClick(dialog.SearchEdit(), Qt::Key_Return);
    ASSERT_TRUE(dialog.Chosen());
    EXPECT_EQ("IV_USInterview_W2Entry", *dialog.Chosen());
    EXPECT_TRUE(dialog.SearchEdit()->text().isEmpty());
}

}  // namespace
}  // namespace PagesTest

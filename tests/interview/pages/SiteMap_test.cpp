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
#include "interview/pages/sitemap/CQASearch.h"
#include "interview/pages/sitemap/CSiteMapTreeCtrl.h"
#include "interview/pages/sitemap/CTopicListDlg.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcField.h"
#include "tests/interview/pages/PagesFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QtApp.h"

namespace PagesTest {
namespace {

using SiteMapTest = PagesFixture;

// Gives the first topic with exactly this caption, or null. The pointer leads into the map's own
// list, so it must not be used after the map is loaded again.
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
        // Walks the comma-separated targets. For "A,B" the first pass cuts "A" and moves begin to
        // 2; the second finds no comma, and substr clamps the oversized count to the end, giving
        // "B". An empty list would still be checked once, as an empty target.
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
    // parent is an index into Topics(), not a pointer, so it has to be resolved against the same
    // map.
    EXPECT_EQ("Personal Information", map.Topics()[static_cast<std::size_t>(status->parent)].caption);
    // Sections count the top-level folders from 1, and a topic carries the number of the folder it
    // falls under.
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
    // Loaded before any state is switched on. Activation has to come before Load, which is when a
    // map takes in the states, so the second half of the test needs a map of its own.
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
    // Compares addresses rather than captions: the summary must hang under this very entry, not
    // one that merely has the same text.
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
    // With the selector field not yet answered, the first target in the list is taken; an answer
    // of 1 moves on to the second, W2Review.
    EXPECT_EQ("IV_USInterview_W2Entry", map.TargetOf(*w2, &real.host));
    Show("Step1");
    // FieldOf returns null when the form has no copy, which is why a question is shown before the
    // field is fetched.
    ICalcField* has = FieldOf("USTopicList", "HasW2");
    ASSERT_NE(nullptr, has);
    has->SetInt(1);
    has->Commit();
    // The same topic gives another target without a reload, because TargetOf reads the selector
    // field when it is called.
    EXPECT_EQ("IV_USInterview_W2Review", map.TargetOf(*w2, &real.host));
    // The check mark is a value stored in the topic, so a new load is used to pick up the answer.
    // That load ends the use of w2, and the topic is looked up again.
    map.Load(real.host);
    EXPECT_TRUE(Find(map, "W-2 Wages")->checked);
}

TEST(SiteMapRecords, LevelsNestAndLocationsMatchWholeTargetsOnly)
{
    SiteMap map;
    // Six records give five topics: SIBLING is no known level and its record is dropped. The
    // indexes used below are therefore A 0, B 1, C 2, D 3 and E 4.
    map.AddRecords({"A|PARENT|S_A", "B|CHILD|S_B1,S_B", "C|GRANDCHILD|S_C", "x|SIBLING|S_X", "D|PARENT|S_D",
                    "E|GRANDCHILD|S_E"},
                   "FED", nullptr);
    ASSERT_EQ(5u, map.Topics().size());
    // B is found through the second of its two targets and in another case. The next two lookups
    // show that neither a longer location nor a mere prefix of a target counts as a match.
    EXPECT_EQ(1, map.FindTopic("s_b"));
    EXPECT_EQ(-1, map.FindTopic("S_B2"));
    EXPECT_EQ(-1, map.FindTopic("S_"));
    // A grandchild straight after a folder lands under the last child.
    EXPECT_EQ(1, map.Topics()[4].parent);
    // The section follows the latest folder, D, even though the parent, B, lies under A. Parent
    // and section can thus point to different folders.
    EXPECT_EQ(2, map.Topics()[4].section);
}

TEST(QnaTerms, ARepeatedTermKeepsItsFirstTargetAndPrefixesIgnoreCase)
{
    QnaSearch terms;
    // The strings are read in pairs, a term and then its target. Of the five pairs two remain:
    // "w-2" repeats "W-2" in another case, the blank term is dropped, and so is "Address" with its
    // empty target.
    terms.AddPairs({"Wages", "IV_A_Q1", "W-2", "IV_A_Q2", "w-2", "IV_A_Q3", "  ", "IV_A_Q4", "Address", ""});
    ASSERT_EQ(2u, terms.Terms().size());
    // The first match in list order wins, so "w" gives "Wages" at 0 although "W-2" fits too. The
    // empty prefix fits everything and also gives 0.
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
        // The stream's block ends before Create, so the file is closed and complete when the
        // dialog reads it. The map's leading comment line makes no topic: "Topics" is still the
        // first item in the tree.
        std::ofstream out(file);
        out << "// replaces the modules' map\nTopics|PARENT|IV_USInterview_Step3\nNowhere|CHILD|IV_USInterview_NoSuchQ\n";
    }
    dialog.Create();
    auto* tree = static_cast<QTreeWidget*>(dialog.Tabs()->widget(0));
    ASSERT_EQ(1, dialog.Tabs()->count());
    QTreeWidgetItem* nowhere = tree->topLevelItem(0)->child(0);
    TestSupport::LogCapture log;
    // A refused topic leaves nothing chosen and the dialog usable, so the valid topic can be
    // opened right after it. The log has to name the missing target, as that tells which record is
    // at fault.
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
    // Enter in the edit takes the term selected in the list, then empties the edit.
    QTest::keyClick(dialog.SearchEdit(), Qt::Key_Return);
    ASSERT_TRUE(dialog.Chosen());
    EXPECT_EQ("IV_USInterview_W2Entry", *dialog.Chosen());
    EXPECT_TRUE(dialog.SearchEdit()->text().isEmpty());
}

TEST_F(SiteMapTest, EveryActiveStateAddsItsTopicsInLoadOrder)
{
    real.host.FindModule("CA")->SetActive(1);
    real.host.FindModule("NY")->SetActive(1);
    SiteMap map;
    map.Load(real.host);
    // The last module loaded counts too.
    EXPECT_EQ((std::vector<std::string>{"CA", "NY"}), map.States());
    ASSERT_NE(nullptr, Find(map, "New York Return"));
    EXPECT_EQ("NY", Find(map, "New York Return")->module);
}

TEST_F(SiteMapTest, RecordsAndTermsPassThroughTheMarkupFilter)
{
    {
        std::ofstream out(folder / "SiteMap.ivs");
        out << "Topics|PARENT|IV_USInterview_Step3\n"
               "<!IFHAVESTATES>States|CHILD|IV_USInterview_Step4<!ENDIF>\n"
               "Always|CHILD|IV_USInterview_Step5\n";
    }
    SiteMap without;
    // Loaded while no state is active, so the filter drops the record between the markers. The
    // same file is read again below, once CA is active, and then keeps it.
    without.Load(real.host, folder.string(), FederalMarkupFilter(real.host));
    EXPECT_EQ(nullptr, Find(without, "States"));
    // The record after the closing marker has to survive, which shows that the filter removes the
    // marked part and not the rest of the file.
    EXPECT_NE(nullptr, Find(without, "Always"));
    real.host.FindModule("CA")->SetActive(1);
    SiteMap with;
    with.Load(real.host, folder.string(), FederalMarkupFilter(real.host));
    EXPECT_NE(nullptr, Find(with, "States"));
    // The modules' own records come through the filter unchanged.
    std::filesystem::remove(folder / "SiteMap.ivs");
    SiteMap plain, filtered;
    plain.Load(real.host);
    filtered.Load(real.host, {}, FederalMarkupFilter(real.host));
    ASSERT_EQ(plain.Topics().size(), filtered.Topics().size());
    for (std::size_t i = 0; i < plain.Topics().size(); ++i)
        EXPECT_EQ(plain.Topics()[i].caption + plain.Topics()[i].targets,
                  filtered.Topics()[i].caption + filtered.Topics()[i].targets);
    QnaSearch terms;
    terms.Load(real.host, FederalMarkupFilter(real.host));
    // FindPrefix gives -1 for no match, so any index from 0 up shows that the term came through
    // the filter.
    EXPECT_GE(terms.FindPrefix("W-2"), 0);
}

TEST(SiteMapMarks, EachTopicShowsItsImage)
{
    auto topic = [](int depth, const char* level, bool checked) {
        SiteMapTopic t;
        t.depth = depth;
        t.level = level;
        t.checked = checked;
        return t;
    };
    struct Case {
        SiteMapTopic topic;
        bool current, expanded, children;
        SiteMapImage image;
    };
    // The flags are current, expanded and children, in that order. Depth 0 makes a folder,
    // whatever the other flags say; below that, current beats checked, and checked beats
    // unchecked. Expanded and children count only for a folder written "Parent", which needs both
    // to show as open.
    const Case cases[] = {
        {topic(0, "PARENT", false), false, false, true, SiteMapImage::Folder},
        {topic(0, "Parent", false), false, true, true, SiteMapImage::OpenFolder},
        {topic(0, "Parent", false), false, true, false, SiteMapImage::Folder},
        {topic(0, "PARENT", false), false, true, true, SiteMapImage::Folder},  // only "Parent" opens
        {topic(0, "Parent", false), true, false, true, SiteMapImage::Folder},  // a folder is never the arrow
        {topic(1, "CHILD", false), false, false, false, SiteMapImage::Unchecked},
        {topic(2, "GRANDCHILD", true), false, false, false, SiteMapImage::Checked},
        {topic(1, "CHILD", true), true, false, false, SiteMapImage::Current},
        {topic(3, "GREATGRANDCHILD", false), true, true, true, SiteMapImage::Current},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.image, SiteMap::ImageOf(c.topic, c.current, c.expanded, c.children))
            << c.topic.level << " checked " << c.topic.checked << " current " << c.current;
}

TEST(SiteMapMarks, ALocationNoTopicListsFallsBackToItsStepOnce)
{
    // Each location leads to one broader location. A state's question keeps its state code, as CA
    // in QNACA, and that entry leads on to step 3, so a search may take several steps before it
    // meets a listed topic.
    const std::pair<const char*, const char*> fallbacks[] = {
        {"IV_USStep1_Q1", "IV_USINTERVIEW_STEP1"},
        {"IV_USDlxLifeEvents_Q", "IV_USINTERVIEW_STEP2"},
        {"IV_CACalifornia_Q301", "IV_USSTEP4_QNACA"},
        {"IV_USSTEP6_Refund", "IV_USINTERVIEW_STEP6"},
        {"IV_USSTEP7_X", "IV_USINTERVIEW_STEP7"},
        {"IV_USInterview_W2Entry", "IV_USINTERVIEW_STEP3"},
        {"IV_USSTEP4_QNACA", "IV_USINTERVIEW_STEP3"},
    };
    for (const auto& [location, fallback] : fallbacks) EXPECT_EQ(fallback, SiteMap::FallbackLocation(location)) << location;

    SiteMap map;
    map.AddRecords({"Q&A|PARENT|IV_USInterview_Step3", "States|PARENT|IV_USInterview_Step4",
                    "California|CHILD|IV_USStep4_QNACA", "Wages|CHILD|IV_USInterview_W2Entry"},
                   "FED", nullptr);
    // The flag is passed by reference and cleared by the search, so the test sets it again before
    // each case that should be allowed to fall back.
    bool first = true;
    // No topic lists Q301, but its fallback IV_USSTEP4_QNACA matches the target of California, at
    // index 2, with case ignored.
    EXPECT_EQ(2, map.FindCurrentTopic("IV_CACalifornia_Q301", first));
    EXPECT_FALSE(first);
    // Once a fallback was tried, an unknown location leaves the tree as it is.
    EXPECT_EQ(-1, map.FindCurrentTopic("IV_CACalifornia_Q302", first));
    first = true;
    // New York has no entry in this map, so the search goes on until IV_USINTERVIEW_STEP3, which
    // is the target of entry 0.
    EXPECT_EQ(0, map.FindCurrentTopic("IV_NYNewYork_Q1", first)) << "the chain ends at the step-3 entry";
    first = true;
    // A location listed directly is found without a fallback, and that clears the flag as well.
    EXPECT_EQ(3, map.FindCurrentTopic("iv_usinterview_w2entry", first));
    EXPECT_FALSE(first);
}

TEST(SiteMapMarks, SpecialTopicsRunTheirCommands)
{
    auto topic = [](const char* caption, const char* targets) {
        SiteMapTopic t;
        t.caption = caption;
        t.targets = targets;
        return t;
    };
    struct Case {
        SiteMapTopic topic;
        bool is1040;
        int command;
        bool toView;
        bool review;
    };
    // The columns after the topic are is1040, command, toView and review; command 0 means that the
    // topic has none. Life Events and Amended Return have a command only in a 1040 return, while
    // State Q&A has one without it. The Extension target is padded, in lower case and followed by
    // a second target, and still gets its command. Review has no command but asks for the
    // recalculation.
    const Case cases[] = {
        {topic("State Q&A", "IV_USInterview_Step4"), false, 119, true, false},
        {topic("Life Events", "IV_USInterview_Step2"), true, 117, true, false},
        {topic("Life Events", "IV_USInterview_Step2"), false, 0, false, false},
        {topic("File Electronically", "IV_USSTEP7_EFileCheck"), true, 32856, false, false},
        {topic("Extension", " iv_usextension_extensionoption ,X"), true, 3417, false, false},
        {topic("Amended Return", "IV_USF1040X_Q1"), true, 3374, false, false},
        {topic("Amended Return", "IV_USF1040X_Q1"), false, 0, false, false},
        {topic("Review", "IV_USInterview_Step5"), true, 0, false, true},
        {topic("Wages", "IV_USInterview_W2Entry"), true, 0, false, false},
    };
    for (const Case& c : cases) {
        const SiteMapCommand command = SiteMap::CommandOf(c.topic, c.is1040);
        EXPECT_EQ(c.command, command.command) << c.topic.caption;
        EXPECT_EQ(c.toView, command.toView) << c.topic.caption;
        EXPECT_EQ(c.review, command.recalcReview) << c.topic.caption;
    }
}

TEST_F(SiteMapTest, TheTreeMarksTheTopicUnderTheMouseAndOpensOnlyOnItsText)
{
    TestSupport::EnsureQtApplication();
    CTopicListDlg dialog(real.host, manager);
    // The location is set before Create, so the matching topic is already marked when the tree is
    // first examined.
    dialog.SetLocation("IV_USInterview", "FilingStatus");
    dialog.resize(700, 600);
    dialog.Create();
    dialog.show();
    auto* tree = qobject_cast<CSiteMapTreeCtrl*>(dialog.Tabs()->widget(0));
    ASSERT_NE(nullptr, tree);
    QTreeWidgetItem* status = dialog.CurrentTopicItem();
    ASSERT_NE(nullptr, status);
    EXPECT_EQ("Filing Status", status->text(0).toStdString());
    EXPECT_TRUE(status->font(0).bold());
    EXPECT_EQ(static_cast<int>(SiteMapImage::Current), status->data(0, CSiteMapTreeCtrl::kImageRole).toInt());
    const auto spouse = tree->findItems("Your Spouse", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(1, spouse.size());
    EXPECT_FALSE(spouse[0]->font(0).bold());
    EXPECT_EQ(static_cast<int>(SiteMapImage::Unchecked), spouse[0]->data(0, CSiteMapTreeCtrl::kImageRole).toInt());
    EXPECT_EQ(static_cast<int>(SiteMapImage::Folder), tree->topLevelItem(0)->data(0, CSiteMapTreeCtrl::kImageRole).toInt());

    // The text rectangle is narrower than the row. The checks below rely on that difference, so
    // the tree has to be shown and laid out first.
    const QRect text = tree->TextRect(spouse[0]);
    ASSERT_FALSE(text.isEmpty());
    QTest::mouseMove(tree->viewport(), text.center());
    EXPECT_TRUE(tree->HoverAt(text.center()));
    EXPECT_EQ(spouse[0], tree->HoverItem());
    EXPECT_EQ(Qt::PointingHandCursor, tree->viewport()->cursor().shape());
    // Beside the text (the rest of the row) nothing is marked.
    const QPoint beside(text.right() + 40, text.center().y());
    // The point must still lie inside the viewport, or the checks beside the text would pass
    // without testing the row at all.
    ASSERT_LT(beside.x(), tree->viewport()->width());
    EXPECT_FALSE(tree->HoverAt(beside));
    EXPECT_EQ(nullptr, tree->HoverItem());
    // Marks the topic again, since the point beside the text has just cleared the mark and
    // ClearHover would have nothing to remove.
    tree->HoverAt(text.center());
    tree->ClearHover();
    EXPECT_EQ(nullptr, tree->HoverItem());

    // A click beside the text selects the topic without opening it.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, beside);
    EXPECT_EQ(spouse[0], tree->currentItem());
    EXPECT_FALSE(dialog.Chosen());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, text.center());
    ASSERT_TRUE(dialog.Chosen());
    EXPECT_EQ("IV_USInterview_Spouse", *dialog.Chosen());
    ASSERT_TRUE(dialog.ChosenTopic());
    EXPECT_EQ("Your Spouse", dialog.ChosenTopic()->caption);
}

TEST_F(SiteMapTest, EnterInTheTreeOpensTheSelectedTopicAndCommandTopicsNeedNoQuestion)
{
    TestSupport::EnsureQtApplication();
    CTopicListDlg dialog(real.host, manager);
    dialog.Create();
    auto* tree = qobject_cast<CSiteMapTreeCtrl*>(dialog.Tabs()->widget(0));
    ASSERT_NE(nullptr, tree);
    const auto electronic = tree->findItems("File Electronically", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(1, electronic.size());
    tree->setCurrentItem(electronic[0]);
    QTest::keyClick(tree, Qt::Key_Return);
    // Checks the topic rather than its location, because CommandOf works out a command from the
    // topic.
    ASSERT_TRUE(dialog.ChosenTopic());
    EXPECT_EQ("File Electronically", dialog.ChosenTopic()->caption);
}

TEST_F(SiteMapTest, TheSearchListOpensUnderTheEditAndClosesWithoutAPick)
{
    TestSupport::EnsureQtApplication();
    CTopicListDlg dialog(real.host, manager);
    dialog.resize(700, 600);
    dialog.Create();
    dialog.show();
    // SearchList() is null while the list is closed. The test therefore asks for it again after
    // each change instead of keeping the earlier pointer.
    EXPECT_EQ(nullptr, dialog.SearchList());
    QTest::keyClicks(dialog.SearchEdit(), "w");
    QListWidget* list = dialog.SearchList();
    ASSERT_NE(nullptr, list);
    EXPECT_TRUE(list->isVisible());
    ASSERT_NE(nullptr, list->currentItem());
    EXPECT_TRUE(list->currentItem()->text().startsWith("w", Qt::CaseInsensitive));
    // Its top right corner sits at the edit's bottom right corner.
    const QPoint editCorner = dialog.SearchEdit()->mapTo(&dialog, dialog.SearchEdit()->rect().bottomRight());
    // QRect's right and bottom name the last pixel inside the rectangle. The right edges are
    // therefore equal, while the list's top is one more than the edit's bottom: an edit ending at
    // 33 puts the list at 34.
    EXPECT_EQ(editCorner.x(), list->geometry().right());
    EXPECT_EQ(editCorner.y() + 1, list->geometry().top());
    EXPECT_EQ(200, list->height());
    // Escape closes it and keeps the text.
    QTest::keyClick(dialog.SearchEdit(), Qt::Key_Escape);
    EXPECT_EQ(nullptr, dialog.SearchList());
    EXPECT_EQ("w", dialog.SearchEdit()->text().toStdString());
    EXPECT_FALSE(dialog.Chosen());
    // Typing again opens it; a click outside both closes it.
    QTest::keyClicks(dialog.SearchEdit(), "-");
    ASSERT_NE(nullptr, dialog.SearchList());
    EXPECT_EQ("W-2", dialog.SearchList()->currentItem()->text().toStdString());
    QTest::mouseClick(dialog.Tabs()->widget(0), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(nullptr, dialog.SearchList());
    EXPECT_EQ("w-", dialog.SearchEdit()->text().toStdString());
    // Down moves into the list; Enter there picks and empties the edit.
    QTest::keyClicks(dialog.SearchEdit(), "2");
    ASSERT_NE(nullptr, dialog.SearchList());
    QTest::keyClick(dialog.SearchEdit(), Qt::Key_Down);
    QTest::keyClick(dialog.SearchList(), Qt::Key_Return);
    ASSERT_TRUE(dialog.Chosen());
    EXPECT_EQ("IV_USInterview_W2Entry", *dialog.Chosen());
    // A pick from the search gives only a location; no topic of the tree stands behind it, so
    // ChosenTopic() stays empty.
    EXPECT_FALSE(dialog.ChosenTopic());
    EXPECT_TRUE(dialog.SearchEdit()->text().isEmpty());
}

}  // namespace
}  // namespace PagesTest

// The site map window on its own over the real stand-in 1040: loading and
// reloading, the current topic's mark, the pre-order walk, the folder images
// and the opened topic handed to its owner.
#include <gtest/gtest.h>

#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <fstream>

#include "interview/pages/sitemap/CSiteMapTreeCtrl.h"
#include "interview/pages/sitemap/CSiteMapWnd.h"
#include "interview/pages/sitemap/CTopicListDlg.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcField.h"
#include "modules/product/QuorinProductInfo.h"
#include "tests/interview/pages/PagesFixture.h"
#include "tests/support/QtApp.h"
#include "view/controls/DialogControls.h"

namespace PagesTest {
namespace {

class RecordingOwner : public ISiteMapOwner {
public:
    bool OnSiteMapTopic(const SiteMapTopic& topic, const std::string& target) override
    {
        opened.push_back(topic.caption + " -> " + target);
        return accept;
    }
    bool accept = true;
    std::vector<std::string> opened;
};

class SiteMapWndTest : public PagesFixture {
protected:
    void SetUp() override
    {
        PagesFixture::SetUp();
        TestSupport::EnsureQtApplication();
    }
    // A map beside the program, which replaces the modules' (and their states').
    void WriteMap(const char* records) { std::ofstream(folder / "SiteMap.ivs") << records; }
    static QTreeWidget* Tree(CSiteMapWnd& wnd, int tab) { return qobject_cast<QTreeWidget*>(wnd.Tabs()->widget(tab)); }
    static QTreeWidgetItem* Item(CSiteMapWnd& wnd, const char* caption)
    {
        for (int t = 0; t < wnd.Tabs()->count(); ++t) {
            const auto found = Tree(wnd, t)->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
            if (!found.isEmpty()) return found.first();
        }
        return nullptr;
    }
    static SiteMapImage ImageOf(const QTreeWidgetItem* item)
    {
        return static_cast<SiteMapImage>(item->data(0, CSiteMapTreeCtrl::kImageRole).toInt());
    }

    RecordingOwner owner;
};

// Folders at two depths, a branch ending two levels down and a last leaf.
constexpr const char* kSmallMap = "Taxes|Parent|IV_A_Taxes\n"
                                  "Wages|CHILD|IV_A_Wages\n"
                                  "Tips|GRANDCHILD|IV_A_Tips\n"
                                  "Cash Tips|GREATGRANDCHILD|IV_A_Cash\n"
                                  "Credits|CHILD|IV_A_Credits\n"
                                  "Filing|PARENT|IV_A_Filing\n"
                                  "Refund|CHILD|IV_A_Refund\n";

TEST_F(SiteMapWndTest, LoadingRecordsTheReturnTypeAndAReloadReplacesTheTrees)
{
    real.host.FindModule("CA")->SetActive(1);
    CSiteMapWnd wnd(real.host, owner, folder.string());
    EXPECT_EQ(0, wnd.GetLoadedReturnType());
    EXPECT_TRUE(wnd.IsTreeEmpty());
    EXPECT_EQ(0, wnd.Tabs()->count());

    EXPECT_EQ(1, wnd.LoadSiteMap());
    EXPECT_EQ(1, wnd.GetLoadedReturnType());
    EXPECT_FALSE(wnd.IsTreeEmpty());
    ASSERT_EQ(2, wnd.Tabs()->count());
    EXPECT_EQ("CA", wnd.Tabs()->tabText(1).toStdString());
    EXPECT_EQ(7, Tree(wnd, 0)->topLevelItemCount());
    EXPECT_EQ(Tree(wnd, 0), Controls::FindControl(&wnd, CSiteMapWnd::kTreeId));
    QTreeWidgetItem* california = Item(wnd, "California Return");
    ASSERT_NE(nullptr, california);
    EXPECT_EQ(Tree(wnd, 1), california->treeWidget());
    ASSERT_NE(nullptr, wnd.TopicOf(california));
    EXPECT_EQ("CA", wnd.TopicOf(california)->module);

    // Another return type loads again, here from the program folder's map.
    WriteMap(kSmallMap);
    real.host.GetProductInfo()->setReturnType(2);
    wnd.LoadSiteMap();
    real.host.GetProductInfo()->setReturnType(1);
    EXPECT_EQ(2, wnd.GetLoadedReturnType());
    ASSERT_EQ(1, wnd.Tabs()->count());
    EXPECT_EQ(2, Tree(wnd, 0)->topLevelItemCount());
    EXPECT_EQ("Taxes", Tree(wnd, 0)->topLevelItem(0)->text(0).toStdString());
    EXPECT_EQ(nullptr, Item(wnd, "Personal Information"));
    // The old trees are gone, not merely taken off their tabs.
    EXPECT_EQ(1, wnd.findChildren<QTreeWidget*>().size());
}

TEST_F(SiteMapWndTest, ShowCurrentTopicMarksItsItemAndRefreshesTheOthersFromTheirAnswers)
{
    real.host.FindModule("CA")->SetActive(1);
    CSiteMapWnd wnd(real.host, owner);
    wnd.LoadSiteMap();
    wnd.ShowCurrentTopic("iv_usinterview_filingstatus");
    QTreeWidgetItem* status = wnd.CurrentTopicItem();
    ASSERT_NE(nullptr, status);
    EXPECT_EQ("Filing Status", status->text(0).toStdString());
    EXPECT_TRUE(status->font(0).bold());
    EXPECT_EQ(SiteMapImage::Current, ImageOf(status));
    EXPECT_EQ(status, Tree(wnd, 0)->currentItem());
    QTreeWidgetItem* w2 = Item(wnd, "W-2 Wages");
    ASSERT_NE(nullptr, w2);
    EXPECT_EQ(SiteMapImage::Unchecked, ImageOf(w2));

    // An answer given while the window is open shows at the next mark.
    Show("Step1");
    ICalcField* has = FieldOf("USTopicList", "HasW2");
    ASSERT_NE(nullptr, has);
    has->SetInt(1);
    has->Commit();
    wnd.ShowCurrentTopic("IV_CAInterview_Summary");
    QTreeWidgetItem* summary = wnd.CurrentTopicItem();
    ASSERT_NE(nullptr, summary);
    EXPECT_EQ("California Summary", summary->text(0).toStdString());
    EXPECT_EQ(1, wnd.Tabs()->currentIndex()) << "the state's tab is shown";
    EXPECT_FALSE(status->font(0).bold());
    EXPECT_NE(SiteMapImage::Current, ImageOf(status));
    EXPECT_EQ(SiteMapImage::Checked, ImageOf(w2));

    // Once a topic was found, a location no topic lists leaves the mark where it is.
    wnd.ShowCurrentTopic("IV_USInterview_NoSuchQuestion");
    EXPECT_EQ(summary, wnd.CurrentTopicItem());
    EXPECT_TRUE(summary->font(0).bold());
}

TEST_F(SiteMapWndTest, GetNextTreeItemWalksEveryItemInPreOrderWhateverIsExpanded)
{
    WriteMap(kSmallMap);
    CSiteMapWnd wnd(real.host, owner, folder.string());
    wnd.LoadSiteMap();
    QTreeWidget* tree = Tree(wnd, 0);
    ASSERT_NE(nullptr, tree);
    tree->collapseAll();
    std::vector<std::string> walked;
    for (QTreeWidgetItem* item = tree->topLevelItem(0); item != nullptr; item = CSiteMapWnd::GetNextTreeItem(item))
        walked.push_back(item->text(0).toStdString());
    // "Cash Tips" to "Credits" climbs to its grandparent's next child; "Credits"
    // to "Filing" to the next top-level item; nothing follows "Refund".
    EXPECT_EQ((std::vector<std::string>{"Taxes", "Wages", "Tips", "Cash Tips", "Credits", "Filing", "Refund"}), walked);
    EXPECT_EQ(nullptr, CSiteMapWnd::GetNextTreeItem(nullptr));
}

TEST_F(SiteMapWndTest, OnlyAFolderWrittenParentShowsOpenWhileExpanded)
{
    WriteMap(kSmallMap);
    CSiteMapWnd wnd(real.host, owner, folder.string());
    wnd.LoadSiteMap();
    QTreeWidget* tree = Tree(wnd, 0);
    QTreeWidgetItem* taxes = Item(wnd, "Taxes");
    QTreeWidgetItem* filing = Item(wnd, "Filing");
    QTreeWidgetItem* wages = Item(wnd, "Wages");
    ASSERT_TRUE(taxes != nullptr && filing != nullptr && wages != nullptr);
    EXPECT_EQ(SiteMapImage::OpenFolder, ImageOf(taxes)) << "loaded expanded";
    EXPECT_EQ(SiteMapImage::Folder, ImageOf(filing));
    struct Case {
        QTreeWidgetItem* item;
        bool expand;
        SiteMapImage image;
    };
    const Case cases[] = {
        {taxes, false, SiteMapImage::Folder},
        {taxes, true, SiteMapImage::OpenFolder},
        {filing, true, SiteMapImage::Folder},
        {wages, false, SiteMapImage::Unchecked},  // a topic keeps its check box
    };
    for (const Case& c : cases) {
        // The tree reports the change; the window sets the image.
        c.expand ? tree->expandItem(c.item) : tree->collapseItem(c.item);
        EXPECT_EQ(c.image, ImageOf(c.item)) << c.item->text(0).toStdString() << (c.expand ? " expanded" : " collapsed");
    }
}

TEST_F(SiteMapWndTest, OpeningATopicHandsItsTargetToTheOwner)
{
    WriteMap("Taxes|PARENT|IV_A_Taxes\n"
             "Wages|CHILD|IV_USInterview_W2Entry,IV_USInterview_W2Review||USTopicList.HasW2\n");
    CSiteMapWnd wnd(real.host, owner, folder.string());
    wnd.LoadSiteMap();
    QTreeWidget* tree = Tree(wnd, 0);
    QTreeWidgetItem* wages = Item(wnd, "Wages");
    ASSERT_NE(nullptr, wages);
    tree->setCurrentItem(nullptr);
    EXPECT_FALSE(wnd.OpenTopic(nullptr)) << "nothing selected";
    QTreeWidgetItem stranger(QStringList("Wages"));
    EXPECT_FALSE(wnd.OpenTopic(&stranger));
    EXPECT_TRUE(owner.opened.empty());

    // The selector's value picks the target.
    Show("Step1");
    ICalcField* has = FieldOf("USTopicList", "HasW2");
    ASSERT_NE(nullptr, has);
    has->SetInt(1);
    has->Commit();
    tree->setCurrentItem(wages);
    EXPECT_TRUE(wnd.OpenTopic(nullptr));
    owner.accept = false;
    EXPECT_FALSE(wnd.OpenTopic(tree->topLevelItem(0)));
    // Enter in the tree opens the selected topic.
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_EQ((std::vector<std::string>{"Wages -> IV_USInterview_W2Review", "Taxes -> IV_A_Taxes",
                                        "Wages -> IV_USInterview_W2Review"}),
              owner.opened);
}

TEST_F(SiteMapWndTest, TheTopicListHoldsTheSiteMapAsItsControl284)
{
    CTopicListDlg dialog(real.host, manager);
    dialog.SetLocation("IV_USInterview", "Spouse");
    dialog.Create();
    CSiteMapWnd* wnd = dialog.SiteMapWnd();
    ASSERT_NE(nullptr, wnd);
    EXPECT_EQ(wnd, Controls::FindControl(&dialog, CTopicListDlg::kSiteMapId));
    EXPECT_EQ(1, wnd->GetLoadedReturnType());
    ASSERT_NE(nullptr, dialog.CurrentTopicItem());
    EXPECT_EQ("Your Spouse", dialog.CurrentTopicItem()->text(0).toStdString());
    // Enter on the dialog opens the tree's selected topic and ends it.
    dialog.OnOK();
    ASSERT_TRUE(dialog.Chosen());
    EXPECT_EQ("IV_USInterview_Spouse", *dialog.Chosen());
    EXPECT_EQ(platform::IDOK, dialog.Result());
}

}  // namespace
}  // namespace PagesTest

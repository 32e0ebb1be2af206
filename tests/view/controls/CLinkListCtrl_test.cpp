#include "view/controls/CLinkListCtrl.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

#include "tests/support/PromptScript.h"
#include "tests/view/controls/ControlsTestSupport.h"

namespace {

// A list of four rows and four columns; column 3 is right-aligned.
struct ListFixture {
    ListFixture()
    {
        ControlsTest::EnsureApplication();
        list.setColumnCount(4);
        list.setHeaderLabels({"Item", "Size", "Date", "Notes"});
        list.headerItem()->setTextAlignment(3, Qt::AlignRight);
        for (int row = 0; row < 4; ++row)
            list.addTopLevelItem(new QTreeWidgetItem(QStringList{"Update", "12 KB", "1/2/2017", "Details"}));
        for (int column = 0; column < 4; ++column)
            list.header()->resizeSection(column, 150);
        list.resize(640, 240);
        list.show();
    }
    void MoveTo(const QPoint& point) { QTest::mouseMove(list.viewport(), point); }
    CLinkListCtrl list;
};

TEST(CLinkListCtrlTest, LinksLiveOnlyInCellsOfTheList)
{
    ListFixture f;
    struct Case {
        int row, column;
        bool added;
    } cases[] = {{0, 0, true}, {3, 3, true}, {4, 0, false}, {0, 4, false}, {-1, 0, false}, {0, -1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
        EXPECT_EQ(f.list.AddLink(c.row, c.column, "https://example.com/", "tip"), c.added);
        EXPECT_EQ(f.list.HasLink(c.row, c.column), c.added);
    }
    EXPECT_EQ(CLinkListCtrl::CellKey(2, 3), 203);
    f.list.RemoveLink(0, 0);
    EXPECT_FALSE(f.list.HasLink(0, 0));
}

TEST(CLinkListCtrlTest, TheFirstLinkOfACellStays)
{
    ListFixture f;
    ASSERT_TRUE(f.list.AddLink(2, 3, "https://first.example/", "first"));
    ASSERT_TRUE(f.list.AddLink(2, 3, "https://second.example/", "second"));
    QSignalSpy opened(&f.list, &CLinkListCtrl::linkOpened);
    TestSupport::PromptScript prompts;
    prompts.ExpectOpen("https://first.example/");
    QTest::mouseClick(f.list.viewport(), Qt::LeftButton, {}, f.list.GetLinkRect(2, 3).center());
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).toString().toStdString(), "https://first.example/");
}

TEST(CLinkListCtrlTest, TheLinkRectangleFollowsTheColumnsAlignment)
{
    ListFixture f;
    f.list.headerItem()->setTextAlignment(1, Qt::AlignHCenter);
    const int width = QFontMetrics(f.list.font()).horizontalAdvance("Details");
    const QRect cell = f.list.visualRect(f.list.model()->index(1, 3));
    const QRect right = f.list.GetLinkRect(1, 3);
    EXPECT_EQ(right.right(), cell.right() - 6) << "right-aligned text keeps the right edge";
    EXPECT_EQ(right.width(), width);
    const QRect left = f.list.GetLinkRect(1, 0);
    EXPECT_EQ(left.left(), f.list.visualRect(f.list.model()->index(1, 0)).left() + 6);
    const QRect centred = f.list.GetLinkRect(1, 1);
    const QRect middle = f.list.visualRect(f.list.model()->index(1, 1));
    EXPECT_NEAR(centred.center().x(), middle.center().x(), 1);
    EXPECT_LE(centred.height(), cell.height());
}

TEST(CLinkListCtrlTest, TheMouseHoversOnlyTheLinkText)
{
    ListFixture f;
    ASSERT_TRUE(f.list.AddLink(0, 3, "https://a.example/", "first tip"));
    ASSERT_TRUE(f.list.AddLink(1, 3, "https://b.example/", "second tip"));
    const QRect first = f.list.GetLinkRect(0, 3);
    // Left of right-aligned text, in the same cell: no hover.
    f.MoveTo(QPoint(first.left() - 20, first.center().y()));
    EXPECT_FALSE(f.list.IsHovered(0, 3));
    f.MoveTo(first.center());
    EXPECT_TRUE(f.list.IsHovered(0, 3));
    EXPECT_EQ(f.list.ToolTipText(), "first tip");
    EXPECT_EQ(f.list.ToolTipRect(), first);
    // Straight onto the other link: one move unhovers the first.
    f.MoveTo(f.list.GetLinkRect(1, 3).center());
    EXPECT_FALSE(f.list.IsHovered(0, 3));
    EXPECT_TRUE(f.list.IsHovered(1, 3));
    EXPECT_EQ(f.list.ToolTipText(), "second tip");
    // Off the text within the cell.
    f.MoveTo(QPoint(f.list.GetLinkRect(1, 3).left() - 20, f.list.GetLinkRect(1, 3).center().y()));
    EXPECT_FALSE(f.list.IsHovered(1, 3));
}

TEST(CLinkListCtrlTest, AClickBesideTheLinkOnlySelectsTheRow)
{
    ListFixture f;
    ASSERT_TRUE(f.list.AddLink(2, 3, "https://a.example/", "tip"));
    QSignalSpy opened(&f.list, &CLinkListCtrl::linkOpened);
    const QRect link = f.list.GetLinkRect(2, 3);
    QTest::mouseClick(f.list.viewport(), Qt::LeftButton, {}, QPoint(link.left() - 30, link.center().y()));
    EXPECT_EQ(opened.count(), 0);
    EXPECT_EQ(f.list.currentItem(), f.list.topLevelItem(2));
}

TEST(CLinkListCtrlTest, OnlyWebAddressesGoToTheDesktop)
{
    ListFixture f;
    ASSERT_TRUE(f.list.AddLink(0, 0, "file:///etc/passwd", "tip"));
    ASSERT_TRUE(f.list.AddLink(1, 0, "/usr/bin/xterm", "tip"));
    TestSupport::PromptScript prompts;  // any ShellOpen fails the test
    QSignalSpy opened(&f.list, &CLinkListCtrl::linkOpened);
    QTest::mouseClick(f.list.viewport(), Qt::LeftButton, {}, f.list.GetLinkRect(0, 0).center());
    QTest::mouseClick(f.list.viewport(), Qt::LeftButton, {}, f.list.GetLinkRect(1, 0).center());
    EXPECT_EQ(opened.count(), 2);
    EXPECT_TRUE(prompts.Prompts().empty());
}

TEST(CLinkListCtrlTest, AnOwnersOpenerTakesEveryClickedLink)
{
    ListFixture f;
    ASSERT_TRUE(f.list.AddLink(0, 0, "https://a.example/notes", "tip"));
    std::vector<std::string> opened;
    f.list.SetLinkOpener([&opened](const std::string& url) { opened.push_back(url); });
    TestSupport::PromptScript prompts;  // the desktop is not asked
    QTest::mouseClick(f.list.viewport(), Qt::LeftButton, {}, f.list.GetLinkRect(0, 0).center());
    EXPECT_EQ(opened, std::vector<std::string>{"https://a.example/notes"});
    f.list.RemoveAllLinks();
    EXPECT_FALSE(f.list.HasLink(0, 0));
}

TEST(CLinkListCtrlTest, LinkCellsAreDrawnInLinkColours)
{
    ListFixture f;
    ASSERT_TRUE(f.list.AddLink(0, 0, "https://a.example/", "tip"));
    f.list.SetHover(1, 0, false);  // no link there: nothing happens
    // Pixels of the link colours (anti-aliased text included).
    auto countColour = [&f](const QRect& area, bool red) {
        const QImage image = f.list.viewport()->grab(area).toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor p = image.pixelColor(x, y);
                const int strong = red ? p.red() : p.blue();
                const int others = red ? std::max(p.green(), p.blue()) : std::max(p.red(), p.green());
                if (strong > 150 && others < 90)
                    ++count;
            }
        return count;
    };
    const QRect cell = f.list.visualRect(f.list.model()->index(0, 0));
    EXPECT_GT(countColour(cell, false), 0);
    EXPECT_EQ(countColour(f.list.visualRect(f.list.model()->index(1, 0)), false), 0);
    f.list.SetHover(0, 0, true);
    EXPECT_GT(countColour(cell, true), 0);
    EXPECT_EQ(countColour(cell, false), 0);
}

TEST(CHeaderCtrlExTest, CaptionsArePaintedAsButtons)
{
    ControlsTest::EnsureApplication();
    QTreeWidget list;
    auto* header = new CHeaderCtrlEx(&list);
    list.setHeader(header);
    list.setHeaderLabels({"Client", "Status"});
    list.resize(300, 120);
    list.show();
    const QImage image = header->grab().toImage();
    ASSERT_FALSE(image.isNull());
    // The caption sits at the top of its button: the lower rows stay plain.
    int darkTop = 0;
    const int rows = image.height();
    for (int y = 0; y < rows / 2; ++y)
        for (int x = 10; x < 140; ++x)
            if (image.pixelColor(x, y).lightness() < 80)
                ++darkTop;
    EXPECT_GT(darkTop, 0) << "the caption is drawn";
}

}  // namespace

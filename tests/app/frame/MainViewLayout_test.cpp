// Where the interview view's children stand, computed without a display.
#include "app/frame/MainViewLayout.h"

#include <gtest/gtest.h>

namespace {

using MainViewLayout::Compute;
using MainViewLayout::Input;
using MainViewLayout::Output;
using MainViewLayout::Rect;
using MainViewLayout::RectAt;
using MainViewLayout::Size;

// The faces the program ships: seven step tabs making the 880-pixel row.
// Without refund boxes (a view that has none), so the row and the page
// stand by the width alone; the boxes' tests give them.
Input Faces(int width, int height)
{
    Input in;
    in.client = Rect{0, 0, width, height};
    const int widths[7] = {130, 130, 140, 120, 120, 120, 120};
    for (int i = 0; i < 7; ++i) in.stepTabs[i] = Size{widths[i], 40};
    in.subStepTabs = {Size{70, 28}, Size{96, 28}};
    in.closeButton = in.upButton = in.downButton = Size{20, 20};
    in.formTitle = in.documentTitle = Size{110, 24};
    in.privacyButton = Size{110, 16};
    in.browser = RectAt(0, 0, 400, 300);
    return in;
}

TEST(MainViewLayout, ExtraWidthFollowsTheInterviewSizeUpTo130)
{
    const std::pair<int, int> cases[] = {{100, 0}, {0, 0}, {115, 101}, {130, 202}, {200, 202}, {90, -68}};
    for (const auto& [scale, extra] : cases) EXPECT_EQ(MainViewLayout::ExtraWidth(scale), extra) << scale;
}

TEST(MainViewLayout, TabsAndPageStandByTheWidth)
{
    struct Case {
        int width;
        int scale;
        int scrollX;
        int tabsAt;
        int pageAt;
    };
    const Case cases[] = {
        {1010, 100, 0, 27, 28},  // (1010 - 956) / 2 = 27
        {960, 100, 0, 10, 0},    // margin 2 < 5: tabs at 10, page at 0
        {1200, 130, 0, 21, 22},  // (1200 - 956 - 202) / 2 = 21
        {1200, 200, 0, 21, 22},  // the same as 130
        {1010, 100, 7, 20, 21},  // scrolled
        {700, 100, 0, 10, 0},    // narrower than the row
    };
    for (const Case& c : cases) {
        Input in = Faces(c.width, 700);
        in.scale = c.scale;
        in.scrollX = c.scrollX;
        const Output out = Compute(in);
        ASSERT_TRUE(out.stepTabs[0]) << c.width;
        EXPECT_EQ(out.stepTabs[0]->left, c.tabsAt) << c.width << " " << c.scale;
        EXPECT_EQ(out.stepTabs[0]->top, 23);
        EXPECT_EQ(out.pageLeft, c.pageAt) << c.width << " " << c.scale;
        // The step tabs follow each other; the row ends 76 (plus the extra) past them.
        EXPECT_EQ(out.stepTabs[6]->right, c.tabsAt + 880);
        EXPECT_EQ(out.tabRowEnd, c.tabsAt + 880 + out.extraWidth + 76);
        EXPECT_EQ(out.pageWidth, out.tabRowEnd - c.tabsAt - 1);
        EXPECT_EQ(out.pageRight, out.tabRowEnd);
        // Sub-step tabs under the first step tab, from the tab origin.
        ASSERT_EQ(out.subStepTabs.size(), 2u);
        EXPECT_EQ(out.subStepTabs[0], RectAt(c.tabsAt, 63, 70, 28));
        EXPECT_EQ(out.subStepTabs[1], RectAt(c.tabsAt + 70, 63, 96, 28));
    }
}

bool Overlap(const Rect& a, const Rect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The refund boxes (170 x 40 each, one column) and the help pane under
// them stay inside the view at every width, clear of the step tabs and the
// page: beside the centred row where it leaves room, else the row moves
// left; at the least margin the row's empty end gives way, and where the
// boxes would cover the step tabs they stand under the band with the page
// narrowed to make room.
TEST(MainViewLayout, TheRefundBoxesStandInsideTheViewAtEveryWidth)
{
    struct Case {
        const char* name;
        int width;
        int scale;
        int tabsAt;
        int boxAt;
        int boxTop;
        int pageRight;
        int rowEnd;
    };
    const Case cases[] = {
        // (1400 - 956) / 2 = 222; the row ends at 222 + 956, the boxes 20 on.
        {"wide: beside the centred row", 1400, 100, 222, 1198, 23, 1178, 1178},
        // Centred at 172 the boxes would end 28 past 1290: the row moves left.
        {"the row moves left", 1300, 100, 144, 1120, 23, 1100, 1100},
        // At the least margin the row (880 + 202 + 76) still leaves 188 - 20;
        // the boxes stand 10 from the edge and the row's end gives way.
        {"1366 at 130 %: the row's end gives way", 1366, 130, 10, 1186, 23, 1166, 1166},
        {"the row's end gives way", 1150, 100, 10, 970, 23, 950, 950},
        // 1024 - 10 - 170 = 844 would cover step 7 (ending at 890): the
        // boxes stand under the band (63 + 31 + 5) and the page ends 20 before.
        {"narrow: under the band", 1024, 100, 10, 844, 99, 824, 966},
        {"narrower than the row", 960, 100, 10, 780, 99, 760, 966},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Input in = Faces(c.width, 700);
        in.scale = c.scale;
        in.federalBox = in.stateBox = Size{170, 40};
        const Output out = Compute(in);
        ASSERT_TRUE(out.complete);
        EXPECT_EQ(out.stepTabs[0]->left, c.tabsAt);
        EXPECT_EQ(out.tabRowEnd, c.rowEnd);
        EXPECT_EQ(out.pageRight, c.pageRight);
        EXPECT_EQ(out.browser.right, c.pageRight - (out.pageLeft == 0 ? c.tabsAt + 1 : 0));
        EXPECT_EQ(out.federalBox, RectAt(c.boxAt, c.boxTop, 170, 40));
        EXPECT_EQ(out.stateBox, RectAt(c.boxAt, c.boxTop + 40, 170, 40));
        EXPECT_EQ(out.helpPane, RectAt(c.boxAt + 1, c.boxTop + 85, 170, 700 - 154 - (c.boxTop - 23)));
        for (const Rect& box : {out.federalBox, out.stateBox, out.helpPane}) {
            EXPECT_GE(box.left, 0);
            EXPECT_LE(box.right, c.width - 10 + 1);
            EXPECT_FALSE(Overlap(box, out.browser)) << "clear of the page";
            for (const auto& tab : out.stepTabs) {
                if (tab) {
                    EXPECT_FALSE(Overlap(box, *tab)) << "clear of the step tabs";
                }
            }
        }
    }
}

// The wider of the two boxes sets the column.
TEST(MainViewLayout, TheWiderBoxSetsTheColumn)
{
    Input in = Faces(1300, 700);
    in.federalBox = Size{190, 40};
    in.stateBox = Size{170, 40};
    const Output out = Compute(in);
    // 1290 - 190 - 20 - 956 = 124.
    EXPECT_EQ(out.stepTabs[0]->left, 124);
    EXPECT_EQ(out.federalBox, RectAt(1100, 23, 190, 40));
    EXPECT_EQ(out.stateBox, RectAt(1100, 63, 170, 40));
    EXPECT_EQ(out.helpPane.Width(), 190);
}

TEST(MainViewLayout, FormPaneStates)
{
    constexpr int kBottom = 700;
    struct Case {
        const char* name;
        bool withForm;
        int state;
        int browserHeight;  // -1: collapsed to nothing
        int buttonsY;       // -1: no buttons
        bool close, up, down;
    };
    const Case cases[] = {
        {"no form", false, 1, kBottom - 147, -1, false, false, false},
        {"normal", true, 1, static_cast<int>(kBottom * 0.51) - 11, 91 + static_cast<int>(kBottom * 0.51) - 11 + 17, true,
         true, false},
        {"minimised", true, 0, kBottom - 187, kBottom - 86, false, true, false},
        {"maximised", true, 2, -1, 100, true, false, true},
    };
    for (const Case& c : cases) {
        Input in = Faces(1010, kBottom);
        in.withForm = c.withForm;
        in.paneState = c.state;
        const Output out = Compute(in);
        ASSERT_TRUE(out.complete) << c.name;
        if (c.browserHeight < 0) {
            EXPECT_EQ(out.browser, Rect{}) << c.name;
        } else {
            EXPECT_EQ(out.browser, RectAt(28, 91, out.pageWidth, c.browserHeight)) << c.name;
        }
        EXPECT_EQ(out.closeButton.shown, c.close) << c.name;
        EXPECT_EQ(out.upButton.shown, c.up) << c.name;
        EXPECT_EQ(out.downButton.shown, c.down) << c.name;
        EXPECT_EQ(out.formTitle.shown, c.withForm) << c.name;
        EXPECT_EQ(out.documentTitle.shown, c.withForm) << c.name;
        if (c.buttonsY < 0) continue;
        EXPECT_EQ(out.formTitle.rect, RectAt(28 + 25, c.buttonsY, 110, 24)) << c.name;
        EXPECT_EQ(out.documentTitle.rect, RectAt(28 + 25 + 110 + 10, c.buttonsY, 110, 24)) << c.name;
        // The right-hand button keeps the corner and 10 pixels from the edge.
        const MainViewLayout::Placement& rightmost = c.close ? out.closeButton : out.upButton;
        EXPECT_EQ(rightmost.rect, RectAt(out.rightEdge - 10 - 10 - 20, c.buttonsY, 20, 20)) << c.name;
        if (c.close) {
            const MainViewLayout::Placement& arrow = c.down ? out.downButton : out.upButton;
            EXPECT_EQ(arrow.rect.right, out.closeButton.rect.left) << c.name;
            EXPECT_EQ(arrow.rect.top, c.buttonsY) << c.name;
        }
    }
}

TEST(MainViewLayout, FormWindowUnderThePageOrInItsPlace)
{
    Input in = Faces(1010, 700);
    in.withForm = true;
    const Output normal = Compute(in);
    const int paneWidth = normal.pageWidth - 42;
    EXPECT_EQ(normal.formWindow, RectAt(53, normal.browser.bottom + 50, paneWidth, 700 - normal.browser.bottom - 120));
    EXPECT_EQ(normal.documentBrowser, normal.formWindow);
    EXPECT_EQ(normal.rightEdge, normal.browser.right);
    EXPECT_EQ(normal.privacyButton, RectAt(normal.rightEdge - 110, 665, 110, 16));

    // Maximised: the form fills the page below the tab rows and the page
    // collapses; the right edge comes from the form window.
    in.paneState = 2;
    in.browser = normal.browser;
    const Output maximised = Compute(in);
    EXPECT_EQ(maximised.formWindow, RectAt(53, 91 + 35, paneWidth, 700 - 91 - 102));
    EXPECT_EQ(maximised.rightEdge, maximised.formWindow.right + 7);

    // Laid out again while collapsed: the panes keep their tops.
    in.browser = Rect{};
    in.formWindow = maximised.formWindow;
    in.documentBrowser = RectAt(53, 140, 10, 10);
    const Output again = Compute(in);
    EXPECT_EQ(again.formWindow, RectAt(53, 126, paneWidth, 700 - 126 - 67));
    EXPECT_EQ(again.documentBrowser, RectAt(53, 140, paneWidth, 700 - 140 - 67));
    EXPECT_EQ(again.browser, Rect{});

    // Minimised: both panes go to nothing.
    in.paneState = 0;
    in.browser = normal.browser;
    const Output minimised = Compute(in);
    EXPECT_EQ(minimised.formWindow, Rect{});
    EXPECT_EQ(minimised.documentBrowser, Rect{});

    // The document pane shows in place of the form window.
    in.paneState = 1;
    in.documentPane = true;
    const Output document = Compute(in);
    EXPECT_TRUE(document.documentBrowserShown);
    EXPECT_FALSE(document.formWindowShown);
}

TEST(MainViewLayout, WithoutThePageOnlyTheTabsArePlaced)
{
    Input in = Faces(1010, 700);
    in.hasBrowser = false;
    in.stepTabs[3].reset();  // a tab without its window is passed over
    const Output out = Compute(in);
    EXPECT_FALSE(out.complete);
    EXPECT_FALSE(out.stepTabs[3]);
    EXPECT_EQ(out.stepTabs[4]->left, 27 + 130 + 130 + 140);
    EXPECT_EQ(out.subStepTabs.size(), 2u);
    EXPECT_EQ(out.browser, in.browser);
    EXPECT_EQ(out.federalBox, Rect{});
}

}  // namespace

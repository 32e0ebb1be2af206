// Where the interview view's children stand, computed without a display.
#include "app/frame/MainViewLayout.h"

#include <gtest/gtest.h>

namespace {

using MainViewLayout::Compute;
using MainViewLayout::Input;
using MainViewLayout::Output;
using MainViewLayout::Rect;
using MainViewLayout::Size;

// The faces the program ships: seven step tabs making the 880-pixel row.
Input Faces(int width, int height)
{
    Input in;
    in.client = Rect{0, 0, width, height};
    const int widths[7] = {130, 130, 140, 120, 120, 120, 120};
    for (int i = 0; i < 7; ++i) in.stepTabs[i] = Size{widths[i], 40};
    in.subStepTabs = {Size{70, 28}, Size{96, 28}};
    in.federalBox = in.stateBox = Size{170, 24};
    in.closeButton = in.upButton = in.downButton = Size{20, 20};
    in.formTitle = in.documentTitle = Size{110, 24};
    in.privacyButton = Size{110, 16};
    in.browser = Rect::At(0, 0, 400, 300);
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
        // Sub-step tabs under the first step tab, from the tab origin.
        ASSERT_EQ(out.subStepTabs.size(), 2u);
        EXPECT_EQ(out.subStepTabs[0], Rect::At(c.tabsAt, 63, 70, 28));
        EXPECT_EQ(out.subStepTabs[1], Rect::At(c.tabsAt + 70, 63, 96, 28));
        // The refund boxes beside the row, the help pane under them.
        EXPECT_EQ(out.federalBox, Rect::At(out.tabRowEnd + 20, 23, 170, 24));
        EXPECT_EQ(out.stateBox, Rect::At(out.tabRowEnd + 20, 47, 170, 24));
        EXPECT_EQ(out.helpPane, Rect::At(out.tabRowEnd + 21, 47 + 24 + 5, 170, 700 - 154));
    }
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
            EXPECT_EQ(out.browser, Rect::At(28, 91, out.pageWidth, c.browserHeight)) << c.name;
        }
        EXPECT_EQ(out.closeButton.shown, c.close) << c.name;
        EXPECT_EQ(out.upButton.shown, c.up) << c.name;
        EXPECT_EQ(out.downButton.shown, c.down) << c.name;
        EXPECT_EQ(out.formTitle.shown, c.withForm) << c.name;
        EXPECT_EQ(out.documentTitle.shown, c.withForm) << c.name;
        if (c.buttonsY < 0) continue;
        EXPECT_EQ(out.formTitle.rect, Rect::At(28 + 25, c.buttonsY, 110, 24)) << c.name;
        EXPECT_EQ(out.documentTitle.rect, Rect::At(28 + 25 + 110 + 10, c.buttonsY, 110, 24)) << c.name;
        // The right-hand button keeps the corner and 10 pixels from the edge.
        const MainViewLayout::Placement& rightmost = c.close ? out.closeButton : out.upButton;
        EXPECT_EQ(rightmost.rect, Rect::At(out.rightEdge - 10 - 10 - 20, c.buttonsY, 20, 20)) << c.name;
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
    EXPECT_EQ(normal.formWindow, Rect::At(53, normal.browser.bottom + 50, paneWidth, 700 - normal.browser.bottom - 120));
    EXPECT_EQ(normal.documentBrowser, normal.formWindow);
    EXPECT_EQ(normal.rightEdge, normal.browser.right);
    EXPECT_EQ(normal.privacyButton, Rect::At(normal.rightEdge - 110, 665, 110, 16));

    // Maximised: the form fills the page below the tab rows and the page
    // collapses; the right edge comes from the form window.
    in.paneState = 2;
    in.browser = normal.browser;
    const Output maximised = Compute(in);
    EXPECT_EQ(maximised.formWindow, Rect::At(53, 91 + 35, paneWidth, 700 - 91 - 102));
    EXPECT_EQ(maximised.rightEdge, maximised.formWindow.right + 7);

    // Laid out again while collapsed: the panes keep their tops.
    in.browser = Rect{};
    in.formWindow = maximised.formWindow;
    in.documentBrowser = Rect::At(53, 140, 10, 10);
    const Output again = Compute(in);
    EXPECT_EQ(again.formWindow, Rect::At(53, 126, paneWidth, 700 - 126 - 67));
    EXPECT_EQ(again.documentBrowser, Rect::At(53, 140, paneWidth, 700 - 140 - 67));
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

/*
 * Checks the dialog's geometry as plain arithmetic on sizes and rectangles, with no window
 * created. One test covers the starting size, the middle ones pass a client size and button sizes
 * to Layout and compare the resulting rectangles, and the last covers the smallest size. A part
 * given an empty size is expected back as an empty Rect.
 */
#include "html/browser/DialogLayout.h"

#include <gtest/gtest.h>

namespace {

using namespace Html::DialogLayout;

TEST(DialogLayout, DefaultSize)
{
    struct Case {
        const char* name;
        Size main;
        bool interview, keep, web;
        int width, height;
    };
    // With the same 800 width, 630 is nine tenths of the 700 window height, and 640 is four fifths
    // of the width.
    const Case cases[] = {
        {"HeightLimitedByWindow", {1000, 700}, false, false, false, 800, 630},
        {"HeightFromWidth", {1000, 1000}, false, false, false, 800, 640},
        {"InterviewSize", {1000, 1000}, true, false, false, 750, 630},
        {"InterviewKeepsDefault", {1000, 1000}, true, true, false, 800, 640},
        {"WebPage", {1000, 1000}, false, false, true, 760, 725},
    };
    for (const Case& c : cases) {
        const Size size = DefaultSize(c.main, c.interview, c.keep, c.web);
        EXPECT_EQ(size.width, c.width) << c.name;
        EXPECT_EQ(size.height, c.height) << c.name;
    }
}

TEST(DialogLayout, ButtonsCentredUnderTheBrowser)
{
    // Rect holds left, top, right, bottom. The pair is symmetric: 165 is free left of print, and
    // 600 - 435 = 165 right of close.
    const Parts parts = Layout({600, 400}, {80, 24}, {80, 24}, {}, {}, false, true);
    EXPECT_EQ(parts.print, (Rect{165, 371, 245, 395}));
    EXPECT_EQ(parts.close, (Rect{355, 371, 435, 395}));
    EXPECT_EQ(parts.browser, (Rect{10, 15, 590, 355}));
    EXPECT_EQ(parts.zoomIn, Rect{});
}

TEST(DialogLayout, CloseAloneIsCentred)
{
    const Parts parts = Layout({600, 400}, {}, {80, 24}, {}, {}, false, true);
    EXPECT_EQ(parts.print, Rect{});
    // (600 - 80) / 2 = 260.
    EXPECT_EQ(parts.close.left, 260);
}

TEST(DialogLayout, ImageGetsZoomButtons)
{
    const Parts parts = Layout({600, 400}, {80, 24}, {80, 24}, {20, 20}, {20, 20}, true, true);
    // Zoom in ends at the browser's right edge, 590, and zoom out stops 2 short of it. The
    // browser's top moves from 15 to 30 to clear them.
    EXPECT_EQ(parts.zoomIn, (Rect{570, 5, 590, 25}));
    EXPECT_EQ(parts.zoomOut, (Rect{548, 5, 568, 25}));
    EXPECT_EQ(parts.browser, (Rect{10, 30, 590, 355}));
}

TEST(DialogLayout, WithoutMarginsTheBrowserFillsTheClient)
{
    const Parts parts = Layout({600, 400}, {}, {}, {}, {}, false, false);
    EXPECT_EQ(parts.browser, (Rect{0, 0, 600, 400}));
}

TEST(DialogLayout, MinimumTrackSize)
{
    EXPECT_EQ(MinimumTrackSize(true, {790, 740}).width, 790);
    EXPECT_EQ(MinimumTrackSize(false, {800, 640}).height, 500);
}

}  // namespace

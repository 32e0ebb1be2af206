// Where the interview view's children stand: a pure computation over the
// client rectangle, the interview size and the sizes of the children's
// faces, so the rules are tested without a display. Rectangles are
// left/top/right/bottom with right and bottom outside (a width is
// right - left).
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "view/draw/DrawTypes.h"

namespace MainViewLayout {

using Rect = Draw::Rect;
inline Rect RectAt(int x, int y, int width, int height)
{
    return Rect{x, y, x + width, y + height};
}

struct Size {
    int width = 0;   // the face width
    int height = 0;  // the frame height (a whole face for one-frame buttons)
    bool operator==(const Size&) const = default;
};

// The interview size (percent; 0 means 100) as extra width: 0 at 100, 202
// at 130 and above.
int ExtraWidth(int scale);

struct Input {
    Rect client;
    int scrollX = 0;
    int scale = 100;
    // A step tab without a window is absent.
    std::array<std::optional<Size>, 7> stepTabs;
    std::vector<Size> subStepTabs;
    bool hasBrowser = true;
    // The question shows its form (or the document pane was asked for).
    bool withForm = false;
    // 0 minimised, 1 normal, 2 maximised; the stored minimised choice
    // already applied.
    int paneState = 1;
    bool documentPane = false;
    // Where the browser, the form window and the document browser stand
    // now (the maximised pane keeps their tops once the browser collapsed).
    Rect browser;
    Rect formWindow;
    Rect documentBrowser;
    Size federalBox;
    Size stateBox;
    Size closeButton;
    Size upButton;
    Size downButton;
    Size formTitle;
    Size documentTitle;
    Size privacyButton;
    int topRightCornerWidth = 10;
};

struct Placement {
    Rect rect;
    bool shown = false;
};

struct Output {
    int extraWidth = 0;
    int tabOrigin = 0;
    int tabRowEnd = 0;
    std::array<std::optional<Rect>, 7> stepTabs;
    std::vector<Rect> subStepTabs;
    // False when the layout ended after the tabs (no browser).
    bool complete = false;
    int pageLeft = 0;
    int pageWidth = 0;
    // Where the page's frame ends on the right: the row's end, or short of
    // it where the refund boxes stand under the band.
    int pageRight = 0;
    int rightEdge = 0;
    Rect browser;
    Rect formWindow;
    Rect documentBrowser;
    // Which of the form window and the document browser is shown.
    bool formWindowShown = true;
    bool documentBrowserShown = false;
    Rect federalBox;
    Rect stateBox;
    Rect helpPane;
    Placement closeButton;
    Placement upButton;
    Placement downButton;
    Placement formTitle;
    Placement documentTitle;
    Rect privacyButton;
};

Output Compute(const Input& in);

}  // namespace MainViewLayout

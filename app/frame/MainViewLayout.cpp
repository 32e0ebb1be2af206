#include "app/frame/MainViewLayout.h"

#include <algorithm>

namespace MainViewLayout {

namespace {

// The width of the tab row at the normal size, and the part of it the
// interview size widens.
constexpr int kRowWidth = 956;
constexpr int kScaledWidth = 676;
// The tab row's empty end past the last step tab, before the extra width.
constexpr int kRowEndWidth = 76;
// The least margin left of the tab row; the refund boxes keep a gap to the
// row (or the page) and a margin to the view's right edge.
constexpr int kLeastMargin = 10;
constexpr int kBoxGap = 20;
constexpr int kBoxMargin = 10;
// The white band under the step tabs, from the sub-step tabs' top.
constexpr int kBandHeight = 31;

}  // namespace

int ExtraWidth(int scale)
{
    if (scale == 0) scale = 100;
    return std::min(scale, 130) * kScaledWidth / 100 - kScaledWidth;
}

Output Compute(const Input& in)
{
    Output out;
    const Rect& c = in.client;
    const int w = c.Width();
    out.extraWidth = ExtraWidth(in.scale);
    const int extra = out.extraWidth;
    out.documentBrowserShown = in.documentPane;
    out.formWindowShown = !in.documentPane;
    Rect browser = in.browser;
    Rect form = in.formWindow;
    Rect document = in.documentBrowser;
    if (in.paneState == 0) form = document = Rect{};

    // The refund boxes' column (as wide as the wider box) stands beside the
    // tab row; where the centred row leaves it no room, the row moves left,
    // down to the least margin.
    const int boxWidth = std::max(in.federalBox.width, in.stateBox.width);
    const int boxLimit = c.right - kBoxMargin;
    int tabsWidth = 0;
    for (const std::optional<Size>& face : in.stepTabs)
        if (face) tabsWidth += face->width;
    const int margin = (w - kRowWidth - extra) / 2;
    int origin = margin < 5 ? kLeastMargin : margin;
    const int overflow = origin + tabsWidth + extra + kRowEndWidth + kBoxGap + boxWidth - boxLimit;
    if (boxWidth > 0 && overflow > 0 && origin > kLeastMargin) origin = std::max(kLeastMargin, origin - overflow);
    int x = origin - in.scrollX;
    out.tabOrigin = x;
    const int stepTop = c.top + 23;
    for (std::size_t i = 0; i < in.stepTabs.size(); ++i) {
        if (!in.stepTabs[i]) continue;
        const Size& face = *in.stepTabs[i];
        out.stepTabs[i] = RectAt(x, stepTop, face.width, face.height);
        x += face.width;
    }
    const int stepHeight = in.stepTabs[0] ? in.stepTabs[0]->height : 0;
    const int lastTabRight = x;
    out.tabRowEnd = x + extra + kRowEndWidth;
    int subX = out.tabOrigin;
    const int subTop = stepTop + stepHeight;
    for (const Size& face : in.subStepTabs) {
        out.subStepTabs.push_back(RectAt(subX, subTop, face.width, face.height));
        subX += face.width;
    }
    out.browser = browser;
    out.formWindow = form;
    out.documentBrowser = document;
    if (!in.hasBrowser) return out;

    // Still no room at the least margin: the boxes stand against the right
    // edge over the row's empty end, which narrows; where they would cover
    // the step tabs, they stand under the tab row's band and the page
    // narrows instead.
    const int stepTop7 = out.stepTabs[6] ? out.stepTabs[6]->top : stepTop;
    int boxLeft = out.tabRowEnd + kBoxGap;
    int boxTop = stepTop7;
    out.pageRight = out.tabRowEnd;
    if (boxWidth > 0 && boxLeft + boxWidth > boxLimit) {
        boxLeft = boxLimit - boxWidth;
        if (boxLeft - kBoxGap >= lastTabRight) {
            out.tabRowEnd = out.pageRight = boxLeft - kBoxGap;
        } else {
            out.pageRight = boxLeft - kBoxGap;
            boxTop = subTop + kBandHeight + 5;
        }
    }

    const int step1Left = out.stepTabs[0] ? out.stepTabs[0]->left : out.tabOrigin;
    out.pageWidth = out.pageRight - step1Left - 1;
    out.pageLeft = origin - in.scrollX + 1;
    if ((w - 955 - extra) / 2 < 5) out.pageLeft = -in.scrollX;
    const int pageLeft = out.pageLeft;

    if (in.paneState == 0 || in.paneState == 1) {
        int height = c.bottom - 147;
        if (in.withForm && in.paneState == 1)
            height = static_cast<int>((c.bottom - c.top) * 0.51) - 11;
        else if (in.withForm)
            height = c.bottom - 187;
        browser = RectAt(pageLeft, 91, out.pageWidth, height);
    }
    const int paneWidth = out.pageWidth + c.left - 42;
    if (in.paneState == 1) {
        form = document = RectAt(pageLeft + 25, browser.bottom + 50, paneWidth, c.bottom - browser.bottom - 120);
    } else if (in.paneState == 2) {
        if (browser.Height() > 0) {
            form = document = RectAt(pageLeft + 25, browser.top + 35, paneWidth, c.bottom - browser.top - 102);
            browser = Rect{};
        } else {
            form = RectAt(pageLeft + 25, form.top, paneWidth, c.bottom - form.top - 67);
            document = RectAt(pageLeft + 25, document.top, paneWidth, c.bottom - document.top - 67);
        }
    }
    out.browser = browser;
    out.formWindow = form;
    out.documentBrowser = document;

    const Rect& pane = in.documentPane ? document : form;
    out.rightEdge = browser.right != 0 ? browser.right : pane.right;
    if (in.paneState == 2) out.rightEdge += 7;

    // The refund boxes, the help pane under them as wide as the column.
    out.federalBox = RectAt(boxLeft, boxTop, in.federalBox.width, in.federalBox.height);
    out.stateBox = RectAt(boxLeft, boxTop + in.federalBox.height, in.stateBox.width, in.stateBox.height);
    out.helpPane = RectAt(boxLeft + 1, out.stateBox.bottom + 5, boxWidth,
                          std::max(0, c.bottom - 154 - (boxTop - stepTop7)));

    if (in.withForm) {
        const int titleLeft = pageLeft + 25;
        const int buttonRight = out.rightEdge - in.topRightCornerWidth - 10;
        int y = c.bottom - 86;
        if (in.paneState == 2)
            y = 100;
        else if (in.paneState == 1)
            y = browser.bottom + 17;
        out.formTitle = {RectAt(titleLeft, y, in.formTitle.width, in.formTitle.height), true};
        out.documentTitle = {
            RectAt(titleLeft + in.formTitle.width + 10, y, in.documentTitle.width, in.documentTitle.height), true};
        if (in.paneState == 0) {
            out.upButton = {RectAt(buttonRight - in.upButton.width, y, in.upButton.width, in.upButton.height), true};
        } else {
            out.closeButton = {
                RectAt(buttonRight - in.closeButton.width, y, in.closeButton.width, in.closeButton.height), true};
            const Size& arrow = in.paneState == 2 ? in.downButton : in.upButton;
            const Placement placed{
                RectAt(out.closeButton.rect.left - arrow.width, y, arrow.width, arrow.height), true};
            (in.paneState == 2 ? out.downButton : out.upButton) = placed;
        }
    }
    out.privacyButton = RectAt(out.rightEdge - in.privacyButton.width, c.bottom - 35, in.privacyButton.width,
                                 in.privacyButton.height);
    out.complete = true;
    return out;
}

}  // namespace MainViewLayout

#include "app/frame/MainViewLayout.h"

#include <algorithm>

namespace MainViewLayout {

namespace {

// The width of the tab row at the normal size, and the part of it the
// interview size widens.
constexpr int kRowWidth = 956;
constexpr int kScaledWidth = 676;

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

    const int margin = (w - kRowWidth - extra) / 2;
    int x = (margin < 5 ? 10 : margin) - in.scrollX;
    out.tabOrigin = x;
    const int stepTop = c.top + 23;
    for (std::size_t i = 0; i < in.stepTabs.size(); ++i) {
        if (!in.stepTabs[i]) continue;
        const Size& face = *in.stepTabs[i];
        out.stepTabs[i] = Rect::At(x, stepTop, face.width, face.height);
        x += face.width;
    }
    const int stepHeight = in.stepTabs[0] ? in.stepTabs[0]->height : 0;
    out.tabRowEnd = x + extra + 76;
    int subX = out.tabOrigin;
    const int subTop = stepTop + stepHeight;
    for (const Size& face : in.subStepTabs) {
        out.subStepTabs.push_back(Rect::At(subX, subTop, face.width, face.height));
        subX += face.width;
    }
    out.browser = browser;
    out.formWindow = form;
    out.documentBrowser = document;
    if (!in.hasBrowser) return out;

    const int step1Left = out.stepTabs[0] ? out.stepTabs[0]->left : out.tabOrigin;
    out.pageWidth = out.tabRowEnd - step1Left - 1;
    out.pageLeft = (w - kRowWidth - extra) / 2 - in.scrollX + 1;
    if ((w - 955 - extra) / 2 < 5) out.pageLeft = -in.scrollX;
    const int pageLeft = out.pageLeft;

    if (in.paneState == 0 || in.paneState == 1) {
        int height = c.bottom - 147;
        if (in.withForm && in.paneState == 1)
            height = static_cast<int>((c.bottom - c.top) * 0.51) - 11;
        else if (in.withForm)
            height = c.bottom - 187;
        browser = Rect::At(pageLeft, 91, out.pageWidth, height);
    }
    const int paneWidth = out.pageWidth + c.left - 42;
    if (in.paneState == 1) {
        form = document = Rect::At(pageLeft + 25, browser.bottom + 50, paneWidth, c.bottom - browser.bottom - 120);
    } else if (in.paneState == 2) {
        if (browser.Height() > 0) {
            form = document = Rect::At(pageLeft + 25, browser.top + 35, paneWidth, c.bottom - browser.top - 102);
            browser = Rect{};
        } else {
            form = Rect::At(pageLeft + 25, form.top, paneWidth, c.bottom - form.top - 67);
            document = Rect::At(pageLeft + 25, document.top, paneWidth, c.bottom - document.top - 67);
        }
    }
    out.browser = browser;
    out.formWindow = form;
    out.documentBrowser = document;

    const Rect& pane = in.documentPane ? document : form;
    out.rightEdge = browser.right != 0 ? browser.right : pane.right;
    if (in.paneState == 2) out.rightEdge += 7;

    // Beside the tab row: the refund boxes, the help pane under them.
    const int step7Top = out.stepTabs[6] ? out.stepTabs[6]->top : stepTop;
    out.federalBox = Rect::At(out.tabRowEnd + 20, step7Top, in.federalBox.width, in.federalBox.height);
    out.stateBox = Rect::At(out.tabRowEnd + 20, step7Top + in.stateBox.height, in.stateBox.width, in.stateBox.height);
    const Rect& f = out.federalBox;
    out.helpPane = Rect::At(f.left + 1, f.bottom + f.Height() + 5, f.Width(), c.bottom - 154);

    if (in.withForm) {
        const int titleLeft = pageLeft + 25;
        const int buttonRight = out.rightEdge - in.topRightCornerWidth - 10;
        int y = c.bottom - 86;
        if (in.paneState == 2)
            y = 100;
        else if (in.paneState == 1)
            y = browser.bottom + 17;
        out.formTitle = {Rect::At(titleLeft, y, in.formTitle.width, in.formTitle.height), true};
        out.documentTitle = {
            Rect::At(titleLeft + in.formTitle.width + 10, y, in.documentTitle.width, in.documentTitle.height), true};
        if (in.paneState == 0) {
            out.upButton = {Rect::At(buttonRight - in.upButton.width, y, in.upButton.width, in.upButton.height), true};
        } else {
            out.closeButton = {
                Rect::At(buttonRight - in.closeButton.width, y, in.closeButton.width, in.closeButton.height), true};
            const Size& arrow = in.paneState == 2 ? in.downButton : in.upButton;
            const Placement placed{
                Rect::At(out.closeButton.rect.left - arrow.width, y, arrow.width, arrow.height), true};
            (in.paneState == 2 ? out.downButton : out.upButton) = placed;
        }
    }
    out.privacyButton = Rect::At(out.rightEdge - in.privacyButton.width, c.bottom - 35, in.privacyButton.width,
                                 in.privacyButton.height);
    out.complete = true;
    return out;
}

}  // namespace MainViewLayout

/*
 * Places the main view's children and paints what shows between them. Recalc gathers the sizes and
 * states of tabs, panes and buttons, has MainViewLayout::Compute work out the rectangles, keeps
 * them in layout_ and moves the widgets. Paint reads the same layout_ together with the tabs' real
 * geometry, so a change of tabs or panes needs a Recalc before the painting fits again. The
 * privacy button must exist before the first complete layout, and the corner bitmaps give both
 * methods a size, with 10 as the fallback.
 */
#include "app/frame/MainViewWindowLayout.h"

#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <vector>

#include "app/frame/CMainFrame.h"
#include "app/frame/CRefundBox.h"
#include "app/frame/CTaxView.h"
#include "forms/window/CFormWnd.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/log/ILogger.h"
#include "foundation/services/AppServices.h"
#include "view/controls/CCalendarWnd.h"
#include "view/controls/CDIBButton.h"

using MainViewLayout::Rect;
using MainViewLayout::RectAt;

namespace {

// The painted colours.
const QColor kWhite(255, 255, 255);
const QColor kBandLine(173, 183, 191);
const QColor kPanel(247, 249, 250);
const QColor kPanelBorder(209, 216, 222);
const QColor kPageFrame(229, 234, 237);
const QColor kViewGround(251, 252, 252);

// A Rect ends just past its area, while QRect::right() and bottom() name the last pixel inside it,
// so both conversions go through width and height.
QRect ToQRect(const Rect& r)
{
    return QRect(r.left, r.top, r.Width(), r.Height());
}

Rect FromQRect(const QRect& r)
{
    return RectAt(r.x(), r.y(), r.width(), r.height());
}

MainViewLayout::Size FaceOf(const QWidget* button)
{
    return button != nullptr ? MainViewLayout::Size{button->width(), button->height()} : MainViewLayout::Size{};
}

}  // namespace

MainViewWindowLayout::MainViewWindowLayout(CTaxView& view) : view_(view)
{
}

const QColor& MainViewWindowLayout::GroundColour()
{
    return kViewGround;
}

void MainViewWindowLayout::LoadBitmaps()
{
    if (!background_.Load("IDB_WHITE")) Tax::Log(2, "CTaxView: the bitmap IDB_WHITE did not load");
    // The order top right, top left, bottom right, bottom left must match the list of points in
    // Paint. Entry 0 also gives the size used for all four corners.
    const char* const cornerNames[4] = {"IDB_TRCORNER", "IDB_TLCORNER", "IDB_BRCORNER", "IDB_BLCORNER"};
    for (int i = 0; i < 4; ++i)
        if (!corners_[i].Load(cornerNames[i]))
            Tax::Log(2, (std::string("CTaxView: the bitmap ") + cornerNames[i] + " did not load").c_str());
}

// When the face does not load the button is kept all the same, because Recalc moves and shows it
// without a check.
void MainViewWindowLayout::MakePrivacyButton()
{
    privacyButton_ = new CDIBButton(&view_);
    if (!privacyButton_->CreateWithCaption(0, 0, &view_, ProgramCommand::Privacy, "IDB_PRIVACYPOLICY", 1, "Privacy Policy", 0))
        Tax::Log(2, "CTaxView: the button IDB_PRIVACYPOLICY did not load");
    privacyButton_->setObjectName("privacyPolicy");
    privacyButton_->setFocusPolicy(Qt::NoFocus);
}

void MainViewWindowLayout::Recalc()
{
    const std::vector<CDIBButton*>& stepTabs = view_.StepBar().StepTabs();
    const std::vector<CDIBButton*>& subStepTabs = view_.StepBar().SubStepTabs();
    if (stepTabs.empty()) return;
    CRefundBox* refundBox = view_.RefundBox();
    QWidget* helpPane = view_.HelpPane();
    MainViewLayout::Input in;
    in.client = FromQRect(view_.rect());
    in.scale = Tax::AppServices().GetProfileInt("SETTINGS", "IVRESIZE", 100);
    for (std::size_t i = 0; i < stepTabs.size() && i < in.stepTabs.size(); ++i)
        in.stepTabs[i] = FaceOf(stepTabs[i]);
    for (const CDIBButton* tab : subStepTabs) in.subStepTabs.push_back(FaceOf(tab));
    QWidget* page = view_.PageHost().Widget();
    in.hasBrowser = page != nullptr;
    in.withForm = view_.FormPane().Shown();
    const int state = view_.FormPane().LaidOutState();
    in.paneState = state;
    in.documentPane = view_.FormPane().DocumentPaneShown();
    CFormWnd* formWindow = view_.FormPane().FormWindow();
    QWidget* documentBrowser = view_.FormPane().DocumentPane();
    // The positions are fixed: 0 close, 1 up, 2 down, 3 form title, 4 document title. The inputs
    // and the placements below use the same numbers.
    CDIBButton* const paneButtons[5] = {view_.FormPane().Button(ProgramCommand::FormPaneClose),
                                        view_.FormPane().Button(ProgramCommand::FormPaneUp),
                                        view_.FormPane().Button(ProgramCommand::FormPaneDown),
                                        view_.FormPane().Button(ProgramCommand::FormTitleTab),
                                        view_.FormPane().Button(ProgramCommand::DocumentTitleTab)};
    in.browser = page->isVisible() || page->geometry().height() > 0 ? FromQRect(page->geometry()) : Rect{};
    if (formWindow != nullptr) in.formWindow = FromQRect(formWindow->geometry());
    in.documentBrowser = FromQRect(documentBrowser->geometry());
    if (refundBox != nullptr) {
        in.federalBox = FaceOf(refundBox->FederalButton());
        in.stateBox = FaceOf(refundBox->StateButton());
    }
    in.closeButton = FaceOf(paneButtons[0]);
    in.upButton = FaceOf(paneButtons[1]);
    in.downButton = FaceOf(paneButtons[2]);
    in.formTitle = FaceOf(paneButtons[3]);
    in.documentTitle = FaceOf(paneButtons[4]);
    in.privacyButton = FaceOf(privacyButton_);
    in.topRightCornerWidth = corners_[0].IsEmpty() ? 10 : corners_[0].Width();
    layout_ = MainViewLayout::Compute(in);
    const MainViewLayout::Output& out = layout_;

    // A tab that was given no rectangle keeps its old place.
    for (std::size_t i = 0; i < stepTabs.size(); ++i)
        if (out.stepTabs[i]) stepTabs[i]->setGeometry(ToQRect(*out.stepTabs[i]));
    for (std::size_t i = 0; i < subStepTabs.size() && i < out.subStepTabs.size(); ++i) {
        subStepTabs[i]->setGeometry(ToQRect(out.subStepTabs[i]));
        subStepTabs[i]->show();
    }
    // Hidden first, so that only those the layout marks as shown come back. After an incomplete
    // layout they all stay hidden, while the page, the panes and the bottom row keep their former
    // places.
    for (CDIBButton* button : paneButtons) button->hide();
    if (!out.complete) return;

    const bool withForm = in.withForm;
    page->setGeometry(ToQRect(out.browser));
    page->setVisible(out.browser.Height() > 0);
    // The form window and the document pane are never shown together: documentPane picks the one
    // that may show, and state 0 or a height of 0 hides that one too.
    if (formWindow != nullptr) {
        formWindow->setGeometry(ToQRect(out.formWindow));
        formWindow->setVisible(withForm && !in.documentPane && state != 0 && out.formWindow.Height() > 0);
    }
    documentBrowser->setGeometry(ToQRect(out.documentBrowser));
    documentBrowser->setVisible(withForm && in.documentPane && state != 0 && out.documentBrowser.Height() > 0);
    // One widget spans both boxes: with the federal box starting at 100 and the state box ending
    // at 180 it is 80 high, and the wider box sets its width.
    if (refundBox != nullptr) {
        const Rect& f = out.federalBox;
        const Rect& s = out.stateBox;
        refundBox->setGeometry(f.left, f.top, std::max(f.Width(), s.Width()), s.bottom - f.top);
    }
    if (helpPane != nullptr) {
        helpPane->setGeometry(ToQRect(out.helpPane));
        helpPane->setVisible(out.helpPane.Height() > 0);
    }
    if (CMainFrame* frame = CMainFrame::GetMainFrame())
        if (CCalendarWnd* calendar = frame->FrameApplication().GetPopupCalendar(); calendar != nullptr && calendar->IsOpen())
            calendar->Reposition();
    const auto place = [](CDIBButton* button, const MainViewLayout::Placement& placed) {
        if (!placed.shown) return;
        button->setGeometry(ToQRect(placed.rect));
        button->show();
        button->raise();
    };
    place(paneButtons[0], out.closeButton);
    place(paneButtons[1], out.upButton);
    place(paneButtons[2], out.downButton);
    place(paneButtons[3], out.formTitle);
    place(paneButtons[4], out.documentTitle);
    privacyButton_->setGeometry(ToQRect(out.privacyButton));
    privacyButton_->show();
    // The view's own buttons (the page's Back and Continue while the
    // question shows as text; the filing page's Submit) stand on the bottom
    // row, left of the privacy button.
    int right = out.privacyButton.left - 10;
    // The row fills from right to left with 6 pixels between buttons: a privacy button at 700
    // makes right 690, a Continue button 90 wide then starts at 600, and Back ends at 594. A
    // hidden button takes no room.
    for (QPushButton* button : {view_.ContinueButton(), view_.BackButton(), view_.SubmitButton()}) {
        if (button->isHidden()) continue;
        const QSize hint = button->sizeHint();
        button->setGeometry(right - hint.width(), in.client.bottom - 40, hint.width(), hint.height());
        right -= hint.width() + 6;
    }
    view_.update();
}

// Works from front to back: paintable holds what is still undrawn, and each fill is clipped to it
// and normally takes its area out. An earlier fill therefore wins over a later one, and changing
// their order changes the picture.
void MainViewWindowLayout::Paint(QPainter& painter, bool leaveOutChildren)
{
    const QRect c = view_.rect();
    QRegion paintable(c);
    // Top-level windows are passed over because their geometry is in screen coordinates and would
    // cut a hole in the wrong place. Hidden children, such as sub-step tabs waiting for deletion,
    // cut none either.
    if (leaveOutChildren)
        for (QObject* object : view_.children())
            if (auto* child = qobject_cast<QWidget*>(object); child != nullptr && !child->isWindow() && child->isVisible())
                paintable -= child->geometry();
    const auto fill = [&](const QRect& area, const QColor& colour, bool leaveOut = true) {
        painter.setClipRegion(paintable);
        painter.fillRect(area, colour);
        if (leaveOut) paintable -= area;
    };
    const auto box = [](int left, int top, int right, int bottom) { return QRect(left, top, right - left, bottom - top); };
    const CDIBButton* s1 = view_.StepBar().StepTab(1);
    const CDIBButton* s7 = view_.StepBar().StepTab(7);
    const std::vector<CDIBButton*>& subStepTabs = view_.StepBar().SubStepTabs();
    if (s1 != nullptr && s7 != nullptr) {
        const QRect S1 = s1->geometry();
        const QRect S7 = s7->geometry();
        const int s1Bottom = S1.y() + S1.height();
        const int s7Right = S7.x() + S7.width();
        const int s7Bottom = S7.y() + S7.height();
        const int t = layout_.tabRowEnd;
        // The page's frame ends short of the band where the refund boxes
        // stand under it.
        const int pageEnd = layout_.complete ? layout_.pageRight : t;
        // The white band under the step tabs, its line under the sub-steps.
        const QRect band = box(S1.x(), s1Bottom - 1, t, s1Bottom + 31);
        // The band stays paintable because its line and parts of the frame are still to be drawn
        // on it; it is taken out just before the white of the page. With the step tab ending at 40
        // it runs from 39 to 71, and its line from 69 to 71.
        fill(band, kWhite, false);
        // Adding up widths takes the sub-step tabs as standing side by side from the first step
        // tab's left edge.
        int lineLeft = S1.x();
        for (const CDIBButton* tab : subStepTabs) lineLeft += tab->width();
        fill(box(lineLeft, s1Bottom + 29, t, s1Bottom + 31), kBandLine);
        // The rounded panel the form pane sits on.
        const bool withForm = view_.FormPane().Shown();
        if (withForm && layout_.complete) {
            const int state = view_.FormPane().LaidOutState();
            const Rect& b = layout_.browser;
            const Rect& p = view_.FormPane().DocumentPaneShown() ? layout_.documentBrowser : layout_.formWindow;
            const int cw = corners_[0].IsEmpty() ? 10 : corners_[0].Width();
            const int ch = corners_[0].IsEmpty() ? 10 : corners_[0].Height();
            const int l = S1.x() + 10;
            const int r = p.right - 5;
            const int bottom = p.bottom + 1;
            const int rr = b.right - 10;
            QRect panel;
            std::vector<QRect> borders;
            QPoint tr, tl, br, bl;
            // In this state the panel starts under the tab rows, not under the page: tabs 40 and
            // 24 high give 40 + 26 + 24 = 90. Here r is where the right corners begin and the
            // outer edge is r + cw; in the other two cases rr is the outer edge itself.
            if (state == 2) {
                const int top = S1.height() + 26 + (subStepTabs.empty() ? 0 : subStepTabs.front()->height());
                panel = box(l, top, r + cw, bottom + 10);
                borders = {box(l + cw, top, r, top + 1), box(l + cw, bottom + 10, r, bottom + 11),
                           box(l, top + ch, l + 1, bottom), box(r + cw - 1, top + ch, r + cw, bottom)};
                tr = {r, top};
                tl = {l, top};
                br = {r, bottom};
                bl = {l, bottom};
            } else if (state == 1) {
                // The panel lies under the page, so a page ending at 400 puts its top at 405. The
                // border lines stop short by cw and ch to leave the corners to the bitmaps.
                const int top = b.bottom + 5;
                panel = box(l, top, rr, p.bottom + 11);
                borders = {box(l + cw, top, rr - cw, top + 1), box(l + cw, p.bottom + 10, rr - cw, p.bottom + 11),
                           box(l, top + ch, l + 1, p.bottom + 1), box(rr - 1, top + ch, rr, p.bottom + 1)};
                tr = {rr - cw, top};
                tl = {l, top};
                br = {rr - cw, p.bottom + 1};
                bl = {l, p.bottom + 1};
            } else {
                // Any other state leaves a strip as high as the close button; in a view 800 high
                // it starts at 705.
                const int y0 = c.bottom() + 1 - 95;
                const int h = view_.FormPane().Button(ProgramCommand::FormPaneClose)->height();
                panel = box(l, y0, rr, y0 + h);
                borders = {box(l + cw, y0, rr - cw, y0 + 1), box(l + cw, y0 + h - 1, rr - cw, y0 + h),
                           box(l, y0 + ch, l + 1, y0 + h - ch), box(rr - 1, y0 + ch, rr, y0 + h - ch)};
                tr = {rr - cw, y0};
                tl = {l, y0};
                br = {rr - cw, y0 + h - ch};
                bl = {l, y0 + h - ch};
            }
            // Done without fill, since the borders and corners go on top of the panel; its area is
            // taken out only after the last corner is drawn.
            painter.setClipRegion(paintable);
            painter.fillRect(panel, kPanel);
            for (const QRect& line : borders) painter.fillRect(line, kPanelBorder);
            const QPoint at[4] = {tr, tl, br, bl};
            for (int i = 0; i < 4; ++i)
                if (!corners_[i].IsEmpty()) corners_[i].Draw(painter, at[i].x(), at[i].y());
            paintable -= panel;
        }
        // The page's frame, the band's end and the rest of the tab row.
        const int frameBottom = c.bottom() + 1 - 50;
        // The thin lines go first, so the white page and the ground filled after them cannot cover
        // them.
        fill(box(S1.x(), s1Bottom, S1.x() + 1, frameBottom), kPageFrame);
        fill(box(S1.x(), frameBottom - 1, pageEnd + 1, frameBottom), kPageFrame);
        fill(box(pageEnd, s1Bottom + 30, pageEnd + 1, frameBottom), kPageFrame);
        fill(box(t, s7Bottom, t + 1, s1Bottom + 30), kBandLine);
        fill(box(s7Right, s7Bottom - 1, t, s7Bottom), kBandLine);
        fill(box(s7Right, S7.y(), t, s7Bottom), kViewGround);
        paintable -= band;
        fill(box(S1.x() + 1, S1.y(), pageEnd, frameBottom), kWhite);
    }
    // Takes whatever is left, which is the whole free area while there are no step tabs.
    fill(c, kViewGround);
    painter.setClipping(false);
}

// Qt keeps later children above earlier ones and raise moves a widget to the end, so walking
// backwards meets the topmost first. The first visible child under the point, given in the view's
// coordinates, decides: if it has no id the answer is -1, and nothing beneath it is tried.
int MainViewWindowLayout::ToolHitTest(const QPoint& point) const
{
    for (auto it = view_.children().crbegin(); it != view_.children().crend(); ++it) {
        auto* child = qobject_cast<QWidget*>(*it);
        if (child == nullptr || child->isWindow() || !child->isVisible() || !child->geometry().contains(point)) continue;
        if (const auto* window = platform::ui::Window::FromWidget(child)) return window->GetDlgCtrlID();
        const QVariant id = child->property("controlId");
        return id.isValid() ? id.toInt() : -1;
    }
    return -1;
}

// The main view's window: its children made, their layout on size changes
// (MainViewWindowLayout), its painting, tool tips and keys.
#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QToolTip>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "app/frame/CTaxView.h"
#include "forms/window/CTaxDetailsWnd.h"
#include "interview/pages/qrml/QRMLInterview.h"
#include "interview/pages/qrml/QRMLInterviewBrowser.h"
#include "view/controls/CDIBButton.h"

// ---------------------------------------------------------------- children

void CTaxView::MakeWindowChildren()
{
    windowLayout_.LoadBitmaps();
    formPane_.MakeChildren();
    windowLayout_.MakePrivacyButton();
    stepBar_.MakeStepTabs();
    // Made as a child of the view, so its position is in the view's coordinates. The functions
    // below test it for null before they use it.
    detailsWnd_ = new CTaxDetailsWnd(this);
}

namespace {

// The page's own vertical scroll bar and a little air.
constexpr int kPageScrollBarRoom = 20;

}  // namespace

// Follows the page's focused element: an input box that belongs to a form field gets the details
// window beside it, anything else hides the window. A record with formId 0 stands for "no field",
// so a missing browser, a missing model and another kind of element all end in the same hide
// branch.
void CTaxView::PlaceDetailsWindow()
{
    if (detailsWnd_ == nullptr) return;
    QRMLInterviewBrowser* browser = pageHost_.Browser();
    QRMLInterview* model = pageHost_.Model();
    const HtmlBrowser::PageElement element =
        browser != nullptr ? browser->GetPageState().focused : HtmlBrowser::PageElement{};
    const FormRec field = model != nullptr && element.tagName == "INPUT" ? model->DetailsFieldOf(element.id) : FormRec{};
    // A box the page scrolled out of its window has no mark.
    const bool inView = browser != nullptr && element.top + element.height > 0 && element.top < browser->height();
    // inView is true only with a browser, so the code after this test may use the browser without
    // a null check.
    if (field.formId == 0 || host_ == nullptr || !IsCurrentView() || !inView) {
        detailsWnd_->hide();
        return;
    }
    // Right of the box, centred on it, as the form window's strip stands
    // beside its edit; a box as wide as the page has it at its right end,
    // clear of the page's scroll bar.
    const int right = std::min(element.left + element.width + 4, browser->width() - kPageScrollBarRoom - detailsWnd_->width());
    // With a page 800 wide and a details window 24 wide, a box at left 100 and 200 wide gives
    // min(304, 756) = 304, while a box filling the page gives min(804, 756) = 756. The lower bound
    // of 0 keeps the window on a page too narrow for it.
    const QPoint at(std::max(0, right), element.top + (element.height - detailsWnd_->height()) / 2);
    detailsWnd_->move(browser->mapTo(this, at));
    // Remembered so that RefreshDetailsWindow can tell whether a field is the one shown here.
    detailsField_ = field;
    detailsWnd_->UpdateState(host_, field, browser);
    detailsWnd_->show();
    detailsWnd_->raise();
}

// Updates the window in place when the given field is the one it shows; module, form, copy and
// field must all match. Hiding leaves detailsField_ as it was, so the hidden test is needed as
// well.
void CTaxView::RefreshDetailsWindow(const FormRec& field)
{
    const FormRec& shown = detailsField_;
    if (detailsWnd_ == nullptr || detailsWnd_->isHidden() || host_ == nullptr || shown.moduleIndex != field.moduleIndex ||
        shown.formId != field.formId || shown.copyNumber != field.copyNumber || shown.fieldId != field.fieldId)
        return;
    detailsWnd_->UpdateState(host_, field, pageHost_.Browser());
}

// ---------------------------------------------------------------- layout

void CTaxView::RecalcLayout()
{
    windowLayout_.Recalc();
}

void CTaxView::resizeEvent(QResizeEvent* event)
{
    View::resizeEvent(event);
    // While layout is disabled a resize moves no children; they stay put until a later
    // RecalcLayout.
    if (layoutEnabled_) RecalcLayout();
}

// ---------------------------------------------------------------- painting

void CTaxView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The PaintChildBackground message draws through this same function, but passes false.
    windowLayout_.Paint(painter, true);
}

// ---------------------------------------------------------------- tool tips

bool CTaxView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // childAt gives the innermost widget. The climb to the view's direct child finds the one
        // whose tool tip is used and whose geometry is in the view's coordinates, as showText
        // needs below.
        QWidget* child = childAt(help->pos());
        while (child != nullptr && child->parentWidget() != this) child = child->parentWidget();
        if (windowLayout_.ToolHitTest(help->pos()) < 0 || child == nullptr || child->toolTip().isEmpty()) {
            QToolTip::hideText();
            // An ignored tool tip event is offered to the parent widget next.
            event->ignore();
            return true;
        }
        QToolTip::showText(help->globalPos(), child->toolTip(), this, child->geometry());
        return true;
    }
    return View::event(event);
}

// ---------------------------------------------------------------- keys

bool CTaxView::PreTranslateMessage(QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return View::PreTranslateMessage(event);
    const auto* key = static_cast<const QKeyEvent*>(event);
    QWidget* focus = QApplication::focusWidget();
    // The form pane has first claim on a key press; a key it takes never reaches the step tabs or
    // the base class.
    if (formPane_.OnKey(*key)) return true;
    const bool shift = (key->modifiers() & Qt::ShiftModifier) != 0;
    // Qt usually reports Shift+Tab as Key_Backtab, so both key codes are accepted.
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    if (tab && focus != nullptr) {
        const std::vector<CDIBButton*>& stepTabs = stepBar_.StepTabs();
        const auto step = std::find(stepTabs.begin(), stepTabs.end(), focus);
        if (step != stepTabs.end()) {
            // Going backwards from whichever step tab has the focus leads straight to the page,
            // and the key is used up.
            if (shift || key->key() == Qt::Key_Backtab) {
                pageHost_.FocusElement(2);
                return true;
            }
            // Forward from the first step tab the key is not used up: the base class still handles
            // it after this call.
            if (step == stepTabs.begin()) pageHost_.FocusElement(1);
        }
    }
    return View::PreTranslateMessage(event);
}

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
#include "view/controls/CDIBButton.h"

// ---------------------------------------------------------------- children

void CTaxView::MakeWindowChildren()
{
    windowLayout_.LoadBitmaps();
    formPane_.MakeChildren();
    windowLayout_.MakePrivacyButton();
    stepBar_.MakeStepTabs();
}

// ---------------------------------------------------------------- layout

void CTaxView::RecalcLayout()
{
    windowLayout_.Recalc();
}

void CTaxView::resizeEvent(QResizeEvent* event)
{
    View::resizeEvent(event);
    if (layoutEnabled_) RecalcLayout();
}

// ---------------------------------------------------------------- painting

void CTaxView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    windowLayout_.Paint(painter, true);
}

// ---------------------------------------------------------------- tool tips

bool CTaxView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        QWidget* child = childAt(help->pos());
        while (child != nullptr && child->parentWidget() != this) child = child->parentWidget();
        if (windowLayout_.ToolHitTest(help->pos()) < 0 || child == nullptr || child->toolTip().isEmpty()) {
            QToolTip::hideText();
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
    if (formPane_.OnKey(*key)) return true;
    const bool shift = (key->modifiers() & Qt::ShiftModifier) != 0;
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    if (tab && focus != nullptr) {
        const std::vector<CDIBButton*>& stepTabs = stepBar_.StepTabs();
        const auto step = std::find(stepTabs.begin(), stepTabs.end(), focus);
        if (step != stepTabs.end()) {
            if (shift || key->key() == Qt::Key_Backtab) {
                pageHost_.FocusElement(2);
                return true;
            }
            if (step == stepTabs.begin()) pageHost_.FocusElement(1);
        }
    }
    return View::PreTranslateMessage(event);
}

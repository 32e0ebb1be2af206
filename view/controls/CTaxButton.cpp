#include "view/controls/CTaxButton.h"

#include <QKeyEvent>

#include "foundation/constants/WindowMessages.h"

CTaxButton::CTaxButton(QWidget* parent)
    : CDIBButton(parent)
{
}

void CTaxButton::SendToParent(unsigned int message, platform::ui::WPARAM wParam)
{
    if (auto* parent = platform::ui::Window::FromWidget(parentWidget()))
        platform::ui::SendMessage(parent, message, wParam, 0);
}

bool CTaxButton::event(QEvent* event)
{
    // Tab must reach the button before the widget's own focus chain takes it.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            const bool backward = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
            SendToParent(WindowMessage::GoToItem, backward ? 1 : 0);
            emit moveFocusRequested(backward);
            event->accept();
            return true;
        }
    }
    return CDIBButton::event(event);
}

void CTaxButton::keyPressEvent(QKeyEvent* event)
{
    CDIBButton::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        SendToParent(WindowMessage::CommitAndGoBack, 0);
        emit enterPressed();
    }
}

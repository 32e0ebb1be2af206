/*
 * Turns Enter in the phrase field into the search command for the parent window and leaves other
 * keys to QLineEdit.
 */
#include "help/search/CSearchEdit.h"

#include <QKeyEvent>

#include "foundation/constants/CommandIds.h"
#include "platform/ui/StandardIds.h"

CSearchEdit::CSearchEdit(QWidget* parent) : QLineEdit(parent), platform::ui::Window(this) {}

void CSearchEdit::keyPressEvent(QKeyEvent* event)
{
    // Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (platform::ui::Window* owner = platform::ui::Window::FromWidget(parentWidget()))
            owner->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::HelpSearch, 0);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

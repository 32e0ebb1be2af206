#include "view/controls/CGenericEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>

#include "foundation/constants/CommandIds.h"
#include "foundation/constants/WindowMessages.h"
#include "view/controls/GenericEditRules.h"

CGenericEdit::CGenericEdit(QWidget* parent)
    : CGenericEdit(std::string(), parent)
{
}

CGenericEdit::CGenericEdit(const std::string& mask, QWidget* parent)
    : QLineEdit(parent)
    , platform::ui::Window(this)
    , mask_(mask)
{
    // Only the user's own changes are checked; the edit's own rewrites and
    // the owner's setText are not.
    connect(this, &QLineEdit::textEdited, this, [this] { OnUpdate(); });
}

bool CGenericEdit::OnCmdMsg(platform::ui::CommandId id, platform::ui::CmdCode code, platform::ui::CmdUI* ui)
{
    switch (id) {
    case ProgramCommand::DeleteText:
    case platform::ui::ID_EDIT_COPY:
    case platform::ui::ID_EDIT_CUT:
    case platform::ui::ID_EDIT_PASTE:
    case platform::ui::ID_EDIT_UNDO:
        break;
    default:
        return platform::ui::Window::OnCmdMsg(id, code, ui);
    }
    if (code == platform::ui::CmdCode::UpdateUI)
        return platform::ui::Window::OnCmdMsg(id, code, ui);
    if (code == platform::ui::CmdCode::Command) {
        if (id == ProgramCommand::DeleteText) {
            // Deletions are never reformatted.
            busy_ = true;
            del();
            busy_ = false;
        } else if (id == platform::ui::ID_EDIT_COPY) {
            copy();
        } else if (id == platform::ui::ID_EDIT_CUT) {
            busy_ = true;
            cut();
            busy_ = false;
        } else if (id == platform::ui::ID_EDIT_PASTE) {
            paste();
            OnUpdate();
        } else {
            undo();
        }
    }
    return true;
}

void CGenericEdit::keyPressEvent(QKeyEvent* event)
{
    errorPending_ = false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        SendToParent(WindowMessage::GoToItem, 0, 0);
        event->accept();
        return;
    case Qt::Key_Escape:
        SendToParent(WindowMessage::HideEntryHint, 0, 0);
        QLineEdit::keyPressEvent(event);
        return;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        busy_ = true;
        QLineEdit::keyPressEvent(event);
        busy_ = false;
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void CGenericEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    SendToParent(WindowMessage::CommitEntry, static_cast<platform::ui::WPARAM>(Handle()), 0);
}

void CGenericEdit::OnUpdate()
{
    if (busy_ || mask_.empty())
        return;
    busy_ = true;
    const Controls::GenericEditChange change =
        Controls::ApplyGenericMask(mask_, fieldType_, text().toStdString(), cursorPosition(), maxLength());
    if (change.changed) {
        const QPointer<CGenericEdit> alive(this);
        for (int reason : change.refusals) {
            Reject(reason);
            if (!alive)
                return;
        }
        setText(QString::fromStdString(change.text));
        setCursorPosition(change.caret);
        setModified(true);
    }
    busy_ = false;
}

void CGenericEdit::Reject(int reason)
{
    SendToParent(WindowMessage::ShowEntryHint, static_cast<platform::ui::WPARAM>(reason), static_cast<platform::ui::LPARAM>(Handle()));
    errorPending_ = true;
    emit refused(reason);
}

void CGenericEdit::SendToParent(unsigned int message, platform::ui::WPARAM wParam, platform::ui::LPARAM lParam)
{
    if (auto* parent = platform::ui::Window::FromWidget(parentWidget()))
        platform::ui::SendMessage(parent, message, wParam, lParam);
}

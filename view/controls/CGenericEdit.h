// An edit for amounts, rates, dates and telephone numbers in dialogs: each
// typed character is checked against a mask and a field type, separators go
// in by themselves and dates complete as they are typed (see
// GenericEditRules.h). The owner sets the text limit to the mask's length
// and answers the edit's messages.
#pragma once

#include <QLineEdit>
#include <string>

#include "foundation/constants/WindowMessages.h"
#include "platform/ui/Window.h"

class CGenericEdit : public QLineEdit, public platform::ui::Window {
    Q_OBJECT

public:
    // Tells the parent window of Enter (WindowMessage::GoToItem, not passed
    // on), a refused character (ShowEntryHint, lParam the edit), Esc
    // (HideEntryHint, then passed on) and the focus lost (CommitEntry, wParam
    // the edit).
    // Edit commands the control carries out itself.

    explicit CGenericEdit(QWidget* parent = nullptr);
    CGenericEdit(const std::string& mask, QWidget* parent = nullptr);

    void SetMask(const std::string& mask) { mask_ = mask; }
    const std::string& GetMask() const { return mask_; }
    void SetFieldType(int type) { fieldType_ = static_cast<short>(type); }
    int GetFieldType() const { return fieldType_; }
    // Set with every refusal, cleared by the next key press.
    bool IsErrorPending() const { return errorPending_; }

    // Delete, Copy, Cut, Paste and Undo reach the edit as commands.
    bool OnCmdMsg(platform::ui::CommandId id, platform::ui::CmdCode code, platform::ui::CmdUI* ui) override;

signals:
    // Also told to a parent that is no framework window.
    void refused(int reason);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void OnUpdate();
    void Reject(int reason);
    void SendToParent(unsigned int message, platform::ui::WPARAM wParam, platform::ui::LPARAM lParam);

    short fieldType_ = 0;
    std::string mask_;
    bool busy_ = false;
    bool errorPending_ = false;
};

// Modal and modeless dialogs that end with a result id.
#pragma once

#include <QDialog>
#include <string>

#include "platform/core/Prompt.h"
#include "platform/ui/Window.h"

namespace platform::ui {

// A dialog of the program. DoModal runs OnInitDialog, shows the dialog and
// returns the id it was ended with: IDOK from OnOK (Enter, the OK button),
// IDCANCEL from OnCancel (Escape, closing the window), or any id passed to
// EndDialog. With a DialogResponder installed (tests) nothing is shown and
// the responder answers.
class Dialog : public QDialog, public Window {
    Q_OBJECT

public:
    // `templateId` is the dialog's resource id, for tests and logs.
    explicit Dialog(QWidget* parent = nullptr, int templateId = 0);
    ~Dialog() override;

    virtual int DoModal();
    // Runs the dialog modeless (OnInitDialog, then shown); false when
    // OnInitDialog ended it.
    bool Create();
    // Ends the dialog (modal: DoModal returns `result`; modeless: hidden).
    // May be called from OnInitDialog, which then shows nothing.
    void EndDialog(int result);

    int TemplateId() const { return templateId_; }
    // The object name when set, else the class name; tests match on it.
    std::string DialogName() const;
    // True between the start and the end of DoModal.
    bool IsRunningModal() const { return runningModal_; }
    // The id the dialog ended with; -1 until it ended.
    int Result() const { return ended_ ? result_ : -1; }

    // Commands go to the dialog, then to the application.
    bool OnCmdMsg(CommandId id, CmdCode code, CmdUI* ui) override;

    // The dialog's own handling of the standard buttons; public so that a
    // test responder can press them.
    virtual void OnOK();
    virtual void OnCancel();
    // WM_CLOSE cancels the dialog.
    void OnClose() override;

    // Qt's OK and Cancel (buttons, Enter, Escape, the close box) run OnOK and OnCancel.
    void accept() override;
    void reject() override;

protected:
    // Called before the dialog shows; the default does nothing and answers
    // true (the framework sets the focus).
    virtual bool OnInitDialog();

public:
    // What the framework does once OnInitDialog ran, before the dialog
    // shows: the button that goes on (OK, Yes, Save, Continue, Close...)
    // becomes the default unless one is, and the first control
    // that takes the keyboard gets it unless one has it.
    void PrepareKeyboard();

private:
    int templateId_;
    int result_ = -1;
    bool ended_ = false;
    bool runningModal_ = false;
};

}  // namespace platform::ui

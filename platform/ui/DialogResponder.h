// The seam through which tests answer modal dialogs without a user.
#pragma once

#include <optional>

namespace platform::ui {

class Dialog;

// When installed, Dialog::DoModal shows nothing: after the dialog's
// OnInitDialog it asks the responder for the button the user would press.
// IDOK runs the dialog's OnOK and IDCANCEL its OnCancel (so its own checks
// and data transfer run); any other id ends the dialog with that id. When the
// dialog's OnOK refuses to end, the responder is asked again.
class DialogResponder {
public:
    virtual ~DialogResponder() = default;
    // The answer, or nothing for a dialog the responder did not expect
    // (DoModal then answers -1, as for a dialog that could not be created).
    // `dialog` may be prepared first (fields filled in, as a user would).
    virtual std::optional<int> Answer(Dialog& dialog) = 0;
};

// Installs a responder (not owned; null shows dialogs to the user again) and
// returns the previous one. User-interface thread only.
DialogResponder* SetDialogResponder(DialogResponder* responder);
DialogResponder* GetDialogResponder();

}  // namespace platform::ui

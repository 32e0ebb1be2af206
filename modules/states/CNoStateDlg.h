#pragma once

#include "platform/ui/Dialog.h"

// The notice that the return has no state return yet, with one action
// chosen when it opens: "Install State" (ends with kInstallState) while
// state installation is offered, else "Check Release Dates" (ends with
// kReleaseDates); Cancel ends with IDCANCEL.
class CNoStateDlg : public platform::ui::Dialog {
    Q_OBJECT

public:
    static constexpr int IDD = 273;
    static constexpr int kInstallState = 274;
    static constexpr int kReleaseDates = 1037;
    static constexpr const char* kText =
        "There is no state return available for this return yet.";

    CNoStateDlg(bool installOffered, QWidget* parent = nullptr);
    // The id of the one action button.
    int ActionId() const { return action_; }

private:
    int action_;
};

// Pieces shared by the password dialogs: hidden-text edits and the button row.
#pragma once

#include <cstddef>

class QHBoxLayout;
class QLineEdit;

namespace platform::ui {
class Dialog;
}

class PasswordDialogCommon {
public:
    // An edit that hides its characters and takes at most `maxLength` of them.
    static QLineEdit* NewPasswordEdit(platform::ui::Dialog* dialog, int id, std::size_t maxLength);
    // "&OK" (1) and "&Cancel" (2), and "&Help" (9) when asked for.
    static QHBoxLayout* NewButtonRow(platform::ui::Dialog* dialog, bool withHelp);
    // At least as wide as the title bar needs for the whole title: the title
    // in a bold face a little larger than the dialog's, and the bar's icon
    // and buttons.
    static void KeepTitleWhole(platform::ui::Dialog* dialog);
    static constexpr int kTitleBarRoom = 160;
};

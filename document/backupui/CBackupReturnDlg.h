// The weekly "back the return up now?" question shown after a save.
#pragma once

#include "platform/ui/Dialog.h"

class QCheckBox;

class CBackupReturnDlg : public platform::ui::Dialog {
    Q_OBJECT

public:
    static constexpr int IDD = 902;
    static constexpr int kDontAskCheckBox = 1255;

    explicit CBackupReturnDlg(QWidget* parent = nullptr);

    // Follows the check box.
    bool GetDontAskAgain() const { return dontAskAgain; }
    // As a click on the check box would.
    void SetDontAskAgain(bool on);

    // Yes and No both record "do not ask again" before the dialog closes.
    void OnOK() override;
    void OnCancel() override;

    // The dialog as the application's backup reminder: IDOK (Yes) or
    // IDCANCEL (No).
    static int Ask(QWidget* parent = nullptr);

private:
    void StoreDontAskAgain();

    QCheckBox* checkBox_ = nullptr;
    bool dontAskAgain = false;
};

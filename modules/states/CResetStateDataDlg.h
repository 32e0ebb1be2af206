#pragma once

#include <vector>

#include "platform/ui/Dialog.h"

class CTaxModule;
class CTaxModuleManager;
class IStateDialogHost;
class QListWidget;

// "Reset State Data": the states attached to the return, each with a check
// box; OK starts the checked states over (switched off, their line-item
// details deleted, switched on again). A state with an open form stays as
// it is, with a warning.
class CResetStateDataDlg : public platform::ui::Dialog {
    Q_OBJECT

public:
    static constexpr int IDD = 256;
    static constexpr const char* kOpenFormsMessage =
        "You must first close all %s state forms prior to re-setting its data.";

    CResetStateDataDlg(CTaxModuleManager& host, IStateDialogHost& program, QWidget* parent = nullptr);

    QListWidget* StateList() const { return stateList_; }
    void OnOK() override;

protected:
    bool OnInitDialog() override;

private:
    CTaxModuleManager& host_;
    IStateDialogHost& program_;
    QListWidget* stateList_;
    // The active state modules, one per line.
    std::vector<CTaxModule*> lines_;
};

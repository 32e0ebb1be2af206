// The program's answers to the master information with its windows: the
// preparer editor opens as its dialog, the logs in the program's viewer.
#pragma once

#include "clientmgr/master/MasterPrefsServices.h"

class QWidget;

namespace MasterPrefs {

class DialogMasterPrefsServices final : public ProgramMasterPrefsServices {
public:
    DialogMasterPrefsServices(CTaxModuleManager& host, QWidget* parent)
        : ProgramMasterPrefsServices(host), parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }
    void EditPreparer(int prepKey, const std::string& initialFrame) override;
    // The program's log viewer, through the main window's command (it holds
    // the viewer's printing).
    void ViewSecurityLogs() override;

private:
    QWidget* parent_;
};

}  // namespace MasterPrefs

// The test dialog that picks the submission item the e-file run processes:
// the federal items, or in state mode the states chosen for e-filing. The
// choice is written into the federal "EFProcessing" as "<name>;<return
// type>|" and remembered for the next run.
#pragma once

#include <string>

#include "platform/ui/Dialog.h"

class CTaxModule;
class QComboBox;

namespace Quorin {
class TransactionManager;
}

namespace EfileCenter {

class CSelectStateDlg : public platform::ui::Dialog {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1616;
    static constexpr int kItems = 1740;
    // The last choice, preselected when listed again.
    static constexpr const char* kSettingSection = "DATA";
    static constexpr const char* kSettingKey = "DEBUGEFILESTATELASTSELECTED";

    // federal: the return's first module, which receives the choice; may be
    // null (nothing is written then).
    CSelectStateDlg(const Quorin::TransactionManager& record, CTaxModule* federal, QWidget* parent = nullptr);

    void SetStateMode(bool states) { stateMode_ = states; }
    // "<name>;<return type>" of the item chosen; empty until OK.
    const std::string& Chosen() const { return chosen_; }
    QComboBox* Items() const { return items_; }

    // A single entry is taken at once as with OK, none cancels; otherwise
    // the dialog shows.
    bool OnInitDialog() override;
    void OnOK() override;

private:
    const Quorin::TransactionManager& record_;
    CTaxModule* federal_;
    bool stateMode_ = false;
    std::string chosen_;
    QComboBox* items_ = nullptr;
};

}  // namespace EfileCenter

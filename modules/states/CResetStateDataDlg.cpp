/*
 * Offers the active modules from index 2 up as unchecked lines and, on OK, switches each checked
 * one off and on again with its detail keys deleted in between. The constructor only builds the
 * controls; OnInitDialog fills the widget and lines_ in one pass, and OnOK pairs the two by
 * position. They must therefore change together, and the listed modules must outlive the dialog
 * because lines_ holds plain pointers.
 */
#include "modules/states/CResetStateDataDlg.h"

#include <QListWidget>
#include <QVBoxLayout>

#include "foundation/strings/StrHelpers.h"
#include "modules/access/ModuleDesktop.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/states/StateDialogHost.h"
#include "modules/states/StateDialogParts.h"
#include "modules/states/StateRecords.h"
#include "platform/core/Prompt.h"

CResetStateDataDlg::CResetStateDataDlg(CTaxModuleManager& host, IStateDialogHost& program, QWidget* parent)
    : platform::ui::Dialog(parent, IDD), host_(host), program_(program)
{
    setObjectName("CResetStateDataDlg");
    setWindowTitle("Reset State Data");
    auto* layout = new QVBoxLayout(this);
    stateList_ = StateDialogParts::Build(
        *this, *layout,
        {"To reset all the state data back to its original values select the checkbox for the state and click the "
         "OK button.",
         "NOTE: Resetting the state will clear all data you have entered for that state.  You must close all state "
         "forms prior to resetting a state."},
        "States attached to this return", program_);
}

bool CResetStateDataDlg::OnInitDialog()
{
    stateList_->clear();
    lines_.clear();
    // Indexes run up to the count itself, and starting at 2 keeps the first module from being
    // offered for a reset.
    for (int index = 2; index <= host_.GetModuleCount(); ++index) {
        CTaxModule* module = host_.GetModuleAt(index);
        if (module == nullptr || module->IsActive() == 0) continue;
        auto* line = new QListWidgetItem(QString::fromStdString(StateRecords::ModuleTitle(*module)), stateList_);
        line->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        line->setCheckState(Qt::Unchecked);
        lines_.push_back(module);
    }
    return true;
}

void CResetStateDataDlg::OnOK()
{
    // The modules are those listed when the dialog opened.
    for (std::size_t line = 0; line < lines_.size(); ++line) {
        const QListWidgetItem* item = stateList_->item(static_cast<int>(line));
        if (item == nullptr || item->checkState() != Qt::Checked) continue;
        CTaxModule* module = lines_[line];
        if (program_.HasOpenForms(*module)) {
            platform::MessageBox(StateRecords::Filled(kOpenFormsMessage, StateRecords::ModuleTitle(*module)),
                                 "Reset State Data", platform::MB_OK | platform::MB_ICONWARNING);
            // Only this state is passed over; later checked states are still reset and the dialog
            // still ends with IDOK.
            continue;
        }
        module->SetActive(0);
        ModuleDesktop::DeleteModuleDetailKeys(module);
        module->SetActive(1);
    }
    EndDialog(platform::IDOK);
}

#include "modules/states/CAddStates.h"

#include <QLabel>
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

namespace {

constexpr const char* kCaption = "Select State(s)";
constexpr int kFilingStep = 6;

}  // namespace

CAddStates::CAddStates(CTaxModuleManager& host, IStateDialogHost& program, QWidget* parent)
    : platform::ui::Dialog(parent, IDD), host_(host), program_(program)
{
    setObjectName("CAddStates");
    setWindowTitle(kCaption);
    instruction_ = StateDialogParts::WrappedText(kInstruction, this);
    instruction_->setObjectName("instruction");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(instruction_);
    stateList_ = StateDialogParts::Build(
        *this, *layout,
        {"To remove a state from this return clear the checkbox for the state you wish to remove.",
         "NOTE: Removing a state will delete all the data you have entered for that state."},
        "States Installed", program_);
}

bool CAddStates::OnInitDialog()
{
    if (m_bNewState != 0) instruction_->setText(QString::fromUtf8(kNewStateInstruction));
    stateList_->clear();
    for (int index = 2; index <= host_.GetModuleCount(); ++index) {
        const CTaxModule* module = host_.GetModuleAt(index);
        auto* line = new QListWidgetItem(
            QString::fromStdString(module != nullptr ? StateRecords::ModuleTitle(*module) : std::string()), stateList_);
        line->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        line->setCheckState(module != nullptr && module->IsActive() != 0 ? Qt::Checked : Qt::Unchecked);
    }
    return true;
}

bool CAddStates::Checked(int line) const
{
    const QListWidgetItem* item = stateList_->item(line);
    return item != nullptr && item->checkState() == Qt::Checked;
}

void CAddStates::SetChecked(int line, bool on)
{
    if (QListWidgetItem* item = stateList_->item(line)) item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void CAddStates::UpdateStatesDisplayed()
{
    StateRecords::RecordStatesDisplayed(host_);
}

bool CAddStates::MayRemove(int line, const std::string& stateName)
{
    bool refused = false;
    if (program_.InterviewViewCurrent()) {
        if (program_.CurrentQuestionStep() == kFilingStep) {
            platform::MessageBox(kFilingStepMessage, kCaption, platform::MB_OK);
            refused = true;
        }
        // The second test runs after a refusal too: the user may see both.
        const int questionModule = program_.NewestHistoryQuestionModule();
        if (questionModule >= 0) {
            const char* message = nullptr;
            if (questionModule > 1)
                message = kQnaMessage;
            else if (program_.CurrentInterviewModule() > 1)
                message = kAlertsMessage;
            if (message != nullptr) {
                platform::MessageBox(StateRecords::Filled(message, stateName), kCaption,
                                     platform::MB_OK | platform::MB_ICONEXCLAMATION);
                refused = true;
            }
        }
    } else if (program_.FormsViewCurrent() && program_.ShownFormModule() == line + 2) {
        platform::MessageBox(StateRecords::Filled(kCloseFormsMessage, stateName), kCaption,
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
        refused = true;
    }
    if (refused) SetChecked(line, true);
    return !refused;
}

void CAddStates::OnOK()
{
    program_.MarkReturnModified();
    UpdateStatesDisplayed();

    const int count = host_.GetModuleCount();
    const auto removes = [&](int index) {
        const CTaxModule* module = host_.GetModuleAt(index);
        return module != nullptr && module->IsActive() != 0 && !Checked(index - 2);
    };
    for (int index = 2; index <= count; ++index) {
        if (!removes(index)) continue;
        if (!MayRemove(index - 2, host_.GetModuleAt(index)->GetName().c_str())) {
            EndDialog(platform::IDCANCEL);
            return;
        }
    }
    for (int index = 2; index <= count; ++index)
        if (removes(index)) ModuleDesktop::DeleteModuleDetailKeys(host_.GetModuleAt(index));
    bool changed = false;
    for (int index = 2; index <= count; ++index) {
        CTaxModule* module = host_.GetModuleAt(index);
        if (module == nullptr) continue;
        const bool on = Checked(index - 2);
        if ((module->IsActive() != 0) != on) {
            changed = true;
            module->SetActive(on ? 1 : 0);
        }
    }
    if (program_.InterviewViewCurrent()) program_.RefreshStateStep(changed);
    EndDialog(platform::IDOK);
}

void CAddStates::OnCancel()
{
    UpdateStatesDisplayed();
    platform::ui::Dialog::OnCancel();
}

// The sub-step tabs under the step bar: each opens the first question of its
// sub-step; on the state step "Install State" and "Select State" start the
// program's state commands and leave their tab unpressed.
#include "app/frame/CMainFrame.h"
#include "app/frame/CTaxView.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/constants/WindowMessages.h"
#include "interview/pages/navigation/InterviewSteps.h"
#include "modules/features/DisabledFeatures.h"
#include "modules/host/CTaxModuleManager.h"
#include "view/controls/CDIBButton.h"
#include "view/controls/CPlanningDlg.h"

void CTaxView::OnSubStepTab(int commandId)
{
    // A value that cannot be stored keeps the user on the question.
    if (SendMessage(WindowMessage::CommitEntry, 0, 0) == 0) {
        RecheckSubStepTab();
        return;
    }
    if (host_ == nullptr || currentStep_ < 1) return;
    const std::vector<SubStep> items = InterviewSteps(*host_).GetSubSteps(currentStep_);
    std::size_t i = 0;
    while (i < tabButtons_.size() && tabButtons_[i]->GetDlgCtrlID() != commandId) ++i;
    if (i == tabButtons_.size() || i >= items.size()) return;

    bool keep = true;
    const std::string& label = items[i].label;
    CMainFrame* frame = CMainFrame::GetMainFrame();
    if (label == "Install State") {
        keep = false;
        if (host_->GetDisabledFeatures()->isFeatureDisabled("ADDSTATE")) {
            CPlanningDlg dialog(this);
            dialog.SetHeightUnits(1);
            dialog.DoModal();
        } else if (frame != nullptr) {
            frame->PostMessage(platform::ui::WM_COMMAND, ProgramCommand::InstallState, 0);
        }
    } else if (label == "Select State") {
        keep = false;
        if (frame != nullptr) frame->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::SelectState, 0);
    } else {
        GoToScriptId(items[i].scriptId);
    }
    // The question's page may have rebuilt the tabs meanwhile.
    if (i < tabButtons_.size()) tabButtons_[i]->SetCheck(keep);
    if (keep) {
        currentSubStep_ = static_cast<int>(i);
        RecheckSubStepTab();
    }
}

void CTaxView::RecheckSubStepTab()
{
    for (CDIBButton* tab : tabButtons_) tab->SetCheck(false);
    if (currentSubStep_ >= 0 && currentSubStep_ < static_cast<int>(tabButtons_.size()))
        tabButtons_[static_cast<std::size_t>(currentSubStep_)]->SetCheck(true);
}

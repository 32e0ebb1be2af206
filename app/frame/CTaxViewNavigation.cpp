// The main view's navigation: the step tabs (commands 116..123), Back
// through the program's history, what the view does around every question
// switch (the frame told, auto-save paused, the page kind), the interview
// manager's notification of the form copy, and the CONTINUE link's check.
#include <cstdlib>

#include "app/frame/CMainFrame.h"
#include "app/frame/CTaxView.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/log/ILogger.h"
#include "foundation/services/AppServices.h"
#include "foundation/strings/StrHelpers.h"
#include "interview/pages/navigation/HistoryWalk.h"
#include "interview/pages/navigation/InterviewSteps.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/ui/Document.h"
#include "view/controls/CDIBButton.h"

using namespace platform::ui;

namespace {

constexpr const char* kHomeScript = "IV_USInterview";

}  // namespace

const int CTaxView::kStepCommands[7] = {116, 117, 118, 119, 120, 121, 123};

CTaxView::StepTarget CTaxView::StepQuestion(int step, bool businessReturn, const std::string& stateScript)
{
    switch (step) {
    case 1: return {kHomeScript, "Step1"};
    case 2: return {"IV_USINTERVIEW", businessReturn ? "Step2" : "Step2Prep"};
    case 3: return {kHomeScript, "Step3"};
    case 4: {
        // "IV_USINTERVIEW_STEP4DESKTOP": the script is the first two parts.
        StepTarget target;
        if (!InterviewSteps::SplitScriptId(stateScript, target.script, target.question)) return {};
        return target;
    }
    case 5: return {kHomeScript, "Step5"};
    case 6: return {kHomeScript, "Step6Prep"};
    case 7: return {kHomeScript, "Step7"};
    default: return {};
    }
}

int CTaxView::StepOfCommand(int command)
{
    for (int step = 1; step <= 7; ++step)
        if (kStepCommands[step - 1] == command) return step;
    return 0;
}

bool CTaxView::OnStepCommand(int command)
{
    const int step = StepOfCommand(command);
    if (step == 0) return false;
    // A value that cannot be stored keeps the user on the question, and the
    // tabs keep showing its step.
    if (SendMessage(WindowMessage::CommitEntry, 0, 0) == 0) {
        CheckCurrentStepTab();
        return true;
    }
    CTaxModule* federal = host_ != nullptr ? host_->GetFederalModule() : nullptr;
    if (step == 4) OfferStates();
    if (step == 5)
        // The review step reads the audit form's results: they are made new.
        if (IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr)
            if (const std::uint16_t audit = forms->GetFormId("USFAudit"); audit != 0)
                if (ICalcForm* copy = forms->GetFormCopyAt(audit, 1)) copy->Recalculate();
    const StepTarget target =
        StepQuestion(step, Tax::AppServices().GetReturnType() != Tax::ReturnType::Form1040,
                     step == 4 && host_ != nullptr ? InterviewSteps::GetStateInterviewScript(*host_) : std::string());
    if (target.question.empty()) {
        CheckCurrentStepTab();
        return true;
    }
    GoToQuestion(target.script, target.question, 1);
    if (step == 1) ModuleAccess::SetFieldValue(federal, "StopTopics", 1, 0);
    if (step == 3) ModuleAccess::SetFieldValue(federal, "ShowTopics", 1, 0);
    // A question that did not load leaves the user where he was.
    CheckCurrentStepTab();
    return true;
}

void CTaxView::OfferStates()
{
    CMainFrame* frame = CMainFrame::GetMainFrame();
    if (host_ == nullptr || frame == nullptr) return;
    if (host_->GetModuleCount() <= 1)
        frame->ShowNoStateNotice(0, 1);
    else if (host_->GetActiveModuleCount() <= 1)
        frame->ShowNoStateNotice(1, 0);
}

void CTaxView::CheckCurrentStepTab()
{
    for (std::size_t i = 0; i < stepButtons_.size(); ++i)
        stepButtons_[i]->SetCheck(static_cast<int>(i) + 1 == currentStep_);
}

// Back is the program's Go Back: the history before the position, passing
// over places that are gone; the page may refuse to be left.
bool CTaxView::Back()
{
    if (manager_ == nullptr) return false;
    CMainFrame* frame = CMainFrame::GetMainFrame();
    if (frame == nullptr) return false;
    const int before = manager_->GetHistoryPosition();
    const std::string shown = shownQuestion_;
    frame->SendMessage(WM_COMMAND, ProgramCommand::GoBack, 0);
    return manager_->GetHistoryPosition() != before || shownQuestion_ != shown;
}

bool CTaxView::CanGoBack() const
{
    return manager_ != nullptr && HistoryWalk::CanGoBack(*manager_);
}

CTaxView::QuestionSwitch::QuestionSwitch(CTaxView& view, stQuestion& question) : view_(view)
{
    view_.DismissCalendar();
    CMainFrame* frame = CMainFrame::GetMainFrame();
    if (frame != nullptr) frame->SendMessage(WindowMessage::InterfaceSwitched, 1, reinterpret_cast<LPARAM>(&question));
    view_.pageKind_ = StrContains(question.m_strScript, "IV_") ? kInterviewPageKind : kFormPageKind;
    // No auto-save while the view changes questions.
    if (frame != nullptr) frame->SetAutoSaveAllowed(false);
    view_.setUpdatesEnabled(false);
    // The manager told the view which copy to keep (its copy loop): the
    // question and its history entry take it.
    if (view_.keepFormRec_ && view_.manager_ != nullptr) {
        view_.manager_->SetHistoryFormRec(view_.manager_->GetHistoryPosition(), &view_.formRec_);
        view_.manager_->SetFormRec(&question, &view_.formRec_);
        view_.keepFormRec_ = false;
    }
}

CTaxView::QuestionSwitch::~QuestionSwitch()
{
    view_.setUpdatesEnabled(true);
    view_.update();
    if (CMainFrame* frame = CMainFrame::GetMainFrame()) frame->SetAutoSaveAllowed(true);
}

// The interview manager's notification (0x818): with 1 the view takes the
// form record it names; otherwise the question's copy is set up and kept
// for the next switch.
void CTaxView::OnInterviewMessage(unsigned message, std::uintptr_t wParam, const void* lParam)
{
    if (message != WindowMessage::InterviewNotify || lParam == nullptr) return;
    if (wParam == 1) {
        formRec_ = *static_cast<const FormRec*>(lParam);
        return;
    }
    auto* question = const_cast<stQuestion*>(static_cast<const stQuestion*>(lParam));
    keepFormRec_ = true;
    SetUpQuestionForm(*question, false);
}

// The CONTINUE link: its field (a check box or an option) is checked in the
// copy it names, then the interview goes on whatever happened.
void CTaxView::ContinueWithCheck(const std::string& form, const std::string& field, const std::string& selector)
{
    CTaxModule* module = host_ != nullptr && !form.empty() ? host_->GetModuleAt(formRec_.moduleIndex) : nullptr;
    IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
    const std::uint16_t formId = forms != nullptr ? forms->GetFormId(form.c_str()) : 0;
    if (formId != 0) {
        ICalcForm* copy = nullptr;
        if (StrEqualNoCase(selector, "CurrentCopy") && formId == formRec_.formId)
            copy = forms->GetFormCopy(formId, formRec_.copyNumber);
        else
            copy = forms->GetFormCopyAt(formId, selector.empty() || StrEqualNoCase(selector, "CurrentCopy")
                                                    ? 1
                                                    : std::atoi(selector.c_str()));
        const std::uint16_t fieldId = copy != nullptr ? forms->GetFieldId(formId, field.c_str(), 0) : 0;
        if (ICalcField* target = fieldId != 0 ? copy->GetField(fieldId) : nullptr) {
            if (copy->IsOptionField(fieldId) > 0)
                copy->SelectOption(fieldId, 1);
            else
                target->SetCheck(1);
            target->SetFlags(CalcModule::FieldFlag::UserEntry, 1);
            ModuleAccess::SetReturnModified(host_, true);
            target->Commit();
        }
    }
    Continue();
}

LRESULT CTaxView::OnInterviewNotify(WPARAM wParam, LPARAM lParam)
{
    OnInterviewMessage(WindowMessage::InterviewNotify, wParam, reinterpret_cast<const void*>(lParam));
    return 1;
}

std::vector<std::string> CTaxView::PrepareHistoryMove(const stQuestion& request, int flags)
{
    std::vector<std::string> undo;
    stQuestion* current = manager_ != nullptr ? manager_->GetCurrentQuestion() : nullptr;
    if (current == nullptr) return undo;
    const bool back = (flags & (LoadFlags::kBack | LoadFlags::kForward)) != 0;
    const bool jump = (flags & LoadFlags::kForward) != 0;
    const bool otherScript = current->m_strScript != request.m_strScript;
    if (back && otherScript) {
        if (!jump && current->m_setFields) undo = *current->m_setFields;
        manager_->MarkBackLinkChain(&request, 0, jump);
    } else if (jump) {
        current->m_bDone = 1;
    } else if (!back && otherScript && current->m_bReopened != 0) {
        current->m_bDone = 0;
    }
    return undo;
}

void CTaxView::RefreshQuestion()
{
    if (SendMessage(WindowMessage::CommitEntry, 0, 0) == 0 || manager_ == nullptr) return;
    if (manager_->GetCurrentQuestion() == nullptr) return;
    RenderCurrentQuestion();
    Refresh();
}

void CTaxView::RefreshStateStep(bool force)
{
    if (currentStep_ != 4 || host_ == nullptr) return;
    if (force || tabCaptions_.size() != InterviewSteps(*host_).GetSubSteps(4).size()) RefreshStepTabs();
}

// The main view's navigation: Back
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
    view_.pageHost_.DismissCalendar();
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


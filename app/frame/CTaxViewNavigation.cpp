// The main view's navigation: Back through the program's history, what the
// view does around every question switch (the frame told, auto-save paused,
// the page kind), the interview manager's notification of the form copy, and
// the CONTINUE link's check.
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
    view_.formCopy_.HandOver(question);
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
        formCopy_.Take(*static_cast<const FormRec*>(lParam));
        return;
    }
    formCopy_.Keep(*const_cast<stQuestion*>(static_cast<const stQuestion*>(lParam)));
}

// The CONTINUE link: its field (a check box or an option) is checked in the
// copy it names, then the interview goes on whatever happened.
void CTaxView::ContinueWithCheck(const std::string& form, const std::string& field, const std::string& selector)
{
    formCopy_.CheckField(form, field, selector);
    Continue();
}

void CTaxView::RefreshQuestion()
{
    if (SendMessage(WindowMessage::CommitEntry, 0, 0) == 0 || manager_ == nullptr) return;
    if (manager_->GetCurrentQuestion() == nullptr) return;
    RenderCurrentQuestion();
    Refresh();
}


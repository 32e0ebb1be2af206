/*
 * Answers the state dialogs from the running program: its current view, the interview manager's
 * current question and history, and the application object. The host behind it has no fields;
 * every answer is worked out at the call, by casting the main frame's current view to the
 * interview or the forms type, or by asking the manager. Install hands the application a pointer
 * to that one host.
 */
#include "app/program/ProgramStates.h"

#include "app/core/CTaxApp.h"
#include "app/core/StartupObjects.h"
#include "app/frame/CFormsSplitterView.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/CTaxView.h"
#include "foundation/constants/CommandIds.h"
#include "interview/pages/navigation/InterviewSteps.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/states/StateDialogHost.h"

namespace ProgramStates {

namespace {


// The application alive at the time of each question (the host outlives
// any one application object).
CTaxApp* LiveApp()
{
    // Null when there is no application object or it is of another type, so callers test the
    // result before use.
    return dynamic_cast<CTaxApp*>(platform::ui::Application::Instance());
}

class StateHost final : public IStateDialogHost {
public:
    void MarkReturnModified() override
    {
        if (CTaxApp* app = LiveApp()) app->SetModified(true);
    }
    bool InterviewViewCurrent() override { return Interview() != nullptr; }
    int CurrentQuestionStep() override
    {
        const stQuestion* question = theInterviewManager.GetCurrentQuestion();
        return question != nullptr ? InterviewSteps::GetStepIndex(question->m_strNav, 0) : 0;
    }
    // Gives -1 when the history is empty or its newest entry is not a question, and 0 when the
    // entry is a question without a record behind it.
    int NewestHistoryQuestionModule() override
    {
        const int count = theInterviewManager.GetHistoryCount();
        const InterviewHistoryEntry* entry = count > 0 ? theInterviewManager.GetHistoryAt(count - 1) : nullptr;
        if (entry == nullptr || entry->kind != InterviewHistoryEntry::kQuestion) return -1;
        return entry->question != nullptr ? entry->question->m_formRec.moduleIndex : 0;
    }
    int CurrentInterviewModule() override
    {
        const stQuestion* question = theInterviewManager.GetCurrentQuestion();
        // No current question and module index 0 both give 1, so a caller does not get 0 here,
        // unlike ShownFormModule.
        return question != nullptr && question->m_formRec.moduleIndex != 0 ? question->m_formRec.moduleIndex : 1;
    }
    bool FormsViewCurrent() override { return Forms() != nullptr; }
    int ShownFormModule() override
    {
        CFormsSplitterView* forms = Forms();
        return forms != nullptr ? forms->ShownForm().moduleIndex : 0;
    }
    // The form copies on screen: the forms view's, or the interview's form pane.
    bool HasOpenForms(CTaxModule& module) override
    {
        // Form records carry a module index, not a module pointer, so the module's name is first
        // turned into its index.
        const int index = theModuleManager.GetModuleIndex(module.GetName().c_str());
        if (CFormsSplitterView* forms = Forms()) return forms->ShownForm().moduleIndex == index;
        if (CTaxView* view = Interview()) return view->ViewFormRec().moduleIndex == index;
        return false;
    }
    void RefreshStateStep(bool changed) override
    {
        if (CTaxView* view = Interview()) view->StepBar().RefreshStateStep(changed);
    }
    void ShowProgramHelp() override
    {
        if (CTaxApp* app = LiveApp()) app->PostCommand(ProgramCommand::ProgramHelp);
    }

private:
    static CTaxView* Interview() { return dynamic_cast<CTaxView*>(CMainFrame::GetCurrentView()); }
    static CFormsSplitterView* Forms() { return dynamic_cast<CFormsSplitterView*>(CMainFrame::GetCurrentView()); }
};

}  // namespace

void Install(CTaxApp& app)
{
    // Built at the first call and kept until the program ends, so the pointer given out stays
    // valid; a later call installs the same host again.
    static StateHost host;
    app.States().SetStateDialogHost(&host);
}

}  // namespace ProgramStates

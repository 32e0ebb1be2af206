// Return > Topic List: the site map of the return and the Q&A search; the
// chosen topic's question is shown in the interview view, after the
// interview flags the topic sets, or the topic's command runs.
#include "app/core/AppTopics.h"

#include <memory>

#include "app/core/StartupObjects.h"
#include "document/taxdoc/InterfaceStats.h"
#include "foundation/constants/CommandIds.h"
#include "interview/pages/navigation/SiteMap.h"
#include "interview/pages/sitemap/CTopicListDlg.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "interview/scripts/Question.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "platform/core/Folders.h"
#include "platform/ui/FrameWindow.h"
#include "platform/ui/MessageMapBuilder.h"
#include "platform/ui/View.h"
#include "store/desktopdata/DesktopDataManager.h"

namespace {

void SetFederal(const char* name, int value)
{
    ModuleAccess::SetFieldValue(theModuleManager.GetFederalModule(), name, value, 0);
}

// The review form is brought up to date before its topic opens.
void RecalculateReview()
{
    CTaxModule* federal = theModuleManager.GetFederalModule();
    IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr;
    if (forms == nullptr) return;
    if (ICalcForm* review = forms->GetFormCopyAt(forms->GetFormId("USFAudit"), 1)) review->Recalculate();
}

// A topic below the step-3 list leaves that list behind it in the history,
// so Back returns to it.
void PutTopicListInHistory()
{
    // A script file beside the program replaces the module's, as for every question.
    CTaxModule* federal = theModuleManager.GetFederalModule();
    std::unique_ptr<stQuestion> list =
        theInterviewManager.ScriptFileExists("IV_USINTERVIEW.IVS")
            ? theInterviewManager.LoadQuestionFromFile("IV_USINTERVIEW.IVS", "STEP3", federal)
            : theInterviewManager.LoadQuestionFromRes("IV_USINTERVIEW", "STEP3", federal);
    if (!list || list->m_nextConditions == nullptr || list->m_nextConditions->empty()) return;
    const int index = theInterviewManager.AddQuestionHistory(list.get());
    if (index >= 0) theInterviewManager.SetHistoryPosition(index);
}

}  // namespace

void AppTopics::OnTopicList()
{
    CTopicListDlg dialog(theModuleManager, theInterviewManager, platform::ProgramDirectory(), app_.GetMainWnd());
    if (const stQuestion* current = theInterviewManager.GetCurrentQuestion())
        dialog.SetLocation(current->m_strScript, current->m_strName);
    if (dialog.DoModal() != platform::IDOK || !dialog.Chosen()) return;
    if (dialog.ChosenTopic())
        OpenSiteMapTopic(*dialog.ChosenTopic(), *dialog.Chosen());
    else
        OpenQnaSearchTarget(*dialog.Chosen());
}

void AppTopics::OpenQnaSearchTarget(const std::string& target)
{
    InterfaceStats::Increment(&theDataManager, InterfaceStats::TopicListTopics);
    for (const char* name : {"LEStopTopics", "ShowTopics", "EFAlerted"}) SetFederal(name, 1);
    SetFederal("EFByPass", 0);
    std::string script, question;
    if (SplitInterviewLocation(target, script, question)) roles_.Views().GotoInterviewQuestion(script, question, 1);
}

void AppTopics::OpenSiteMapTopic(const SiteMapTopic& topic, const std::string& target)
{
    InterfaceStats::Increment(&theDataManager, InterfaceStats::SiteMapItems);
    SetFederal("LEStopTopics", 1);
    SetFederal("EFAlerted", 1);
    SetFederal("EFByPass", 0);
    if (app_.GetMainWnd() != nullptr && roles_.Views().IsInterviewViewActive()) SiteMap::MarkInterviewViewSeen();
    const SiteMapCommand command = SiteMap::CommandOf(topic, return_.Is1040Return());
    if (command.recalcReview) RecalculateReview();
    if (command.command != 0) {
        platform::ui::FrameWindow* frame = app_.GetMainWnd();
        if (frame == nullptr) return;
        // The interview view's step buttons need the interview on screen.
        if (command.toView) {
            platform::ui::View* view = roles_.Views().InterviewViewForRequest();
            if (view != nullptr) view->PostMessage(platform::ui::WM_COMMAND, command.command, 0);
        } else {
            frame->PostCommand(static_cast<platform::ui::CommandId>(command.command));
        }
        return;
    }
    const bool federal = topic.module == "FED";
    if (federal) {
        if (topic.section == 3) SetFederal("ShowTopics", 1);
        if (topic.section == 1) SetFederal("StopTopics", 1);
        if (topic.depth >= 2) {
            SetFederal("ShutOffTopics", 1);
            PutTopicListInHistory();
        }
    }
    std::string script, question;
    if (!SplitInterviewLocation(target, script, question) || !roles_.Views().GotoInterviewQuestion(script, question, 1)) return;
    if (federal) return;
    // A state topic marks the state interview as started in its module.
    const stQuestion* shown = theInterviewManager.GetCurrentQuestion();
    CTaxModule* module = shown != nullptr ? theModuleManager.GetModuleAt(shown->m_formRec.moduleIndex) : nullptr;
    if (module != nullptr && module->IsStateModule() != 0) ModuleAccess::SetFieldValue(module, "STATEQNAY", 1, 0);
}

const platform::ui::MessageMap& AppTopics::GetMessageMap() const
{
    static const platform::ui::MessageMap map =
        platform::ui::MessageMapBuilder<AppTopics>(platform::ui::CmdTarget::GetMessageMap())
            .ON_COMMAND(ProgramCommand::TopicList, &AppTopics::OnTopicList)
            .Build();
    return map;
}

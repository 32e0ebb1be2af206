/*
 * Runs the stock assistant's dialog over the open return and keeps the interview or the forms in
 * step with it. The page button just posts a message to the view; Run does the work, from the
 * refusal during alerts through the modal dialog to the refresh afterwards. The object is also the
 * dialog's host, so reviews, the modified mark and help requests come back to it while Run is
 * waiting.
 */
#include "app/program/ProgramStockAssistant.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "app/core/CTaxApp.h"
#include "app/core/StartupObjects.h"
#include "app/frame/CTaxView.h"
#include "app/pagerequests/SummaryPages.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/strings/StrHelpers.h"
#include "html/browser/BrowserServices.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "interview/scripts/Question.h"
#include "modules/access/ModuleAccess.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/IFormManager.h"
#include "platform/core/Prompt.h"
#include "platform/ui/FrameWindow.h"
#include "view/controls/WaitCursor.h"

void ProgramStockAssistant::OnPageButton(CTaxView& view, const std::string& /*name*/, const std::string& /*script*/)
{
    // Posted rather than sent, so the button's handler returns before the message is dealt with.
    view.PostMessage(WindowMessage::StockAssistant, 0, 0);
}

void ProgramStockAssistant::Run()
{
    // Stays null when the interview is not the active view; the alerts test and the move to the
    // summary are then both skipped.
    CTaxView* view = app_.Views().IsInterviewViewActive() ? dynamic_cast<CTaxView*>(app_.Views().GetActiveView()) : nullptr;
    // Alert questions are known by the start of their name, in upper or lower case.
    if (view != nullptr && StrStartsWithNoCase(view->GetShownQuestion(), "AD_")) {
        platform::MessageBox(kAlertsRunning, "Quorin", platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return;
    }
    // The capital-gain pages would show the copies the assistant rewrites.
    if (view != nullptr) ShowCapitalGainSummary(*view);
    StockBrowserDlg dialog(theModuleManager, *this, app_.GetMainWnd());
    {
        // The block limits the wait cursor to the page's preparation; it is gone before the modal
        // dialog opens.
        const Controls::WaitCursor waiting;
        dialog.PreparePage(QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString());
    }
    dialog.DoModal();
    // The copies the rows became, in the interview's page or the forms.
    if (app_.Views().IsInterviewViewActive()) {
        // The active view is asked for again, since a review started from the dialog can change
        // what is on screen.
        if (auto* shown = dynamic_cast<CTaxView*>(app_.Views().GetActiveView())) shown->RefreshQuestion();
        LeaveCapitalGainSummary();
    } else {
        app_.Views().ReselectFederalForms({"USDCAPGAIN"});
    }
}

void ProgramStockAssistant::ShowCapitalGainSummary(CTaxView& view)
{
    const FormRec& form = view.ViewFormRec();
    CTaxModule* federal = theModuleManager.GetModuleAt(1);
    // The interview moves just for a form of module 1 with a form id; otherwise it stays on its
    // page while the dialog is open.
    if (form.moduleIndex != 1 || form.formId == 0 || federal == nullptr) return;
    Tax::xstring name;
    ModuleAccess::GetFormName(*federal, name, form.formId);
    if (const auto place = PageRequests::CapitalGainSummaryPlace(name.c_str()))
        view.GoToQuestion(place->script, place->question, 1);
}

void ProgramStockAssistant::LeaveCapitalGainSummary()
{
    // Goes by the question current now, so an interview that stands elsewhere is not sent back a
    // step.
    const stQuestion* question = theInterviewManager.GetCurrentQuestion();
    if (question != nullptr && PageRequests::OnCapitalGainSummary(question->m_strScript, question->m_strName))
        app_.OnCmdMsg(ProgramCommand::GoBack, platform::ui::CmdCode::Command, nullptr);
}

// Fills in a question record by hand instead of taking one from the interview; the copy number is
// the part that varies.
void ProgramStockAssistant::ReviewCapitalGain(std::uint16_t copyNumber)
{
    CTaxModule* federal = theModuleManager.GetFederalModule();
    IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr;
    stQuestion request;
    request.m_bCompiled = 1;
    request.m_bDone = 1;
    request.m_formRec.moduleIndex = 1;
    // The id is looked up by form name and is 0 when the federal module or its form manager is not
    // there.
    request.m_formRec.formId = forms != nullptr ? forms->GetFormId("USDCapGain") : 0;
    request.m_formRec.copyNumber = copyNumber;
    request.m_strFrom = "None";
    request.m_strScript = "IV_USDCAPGAIN";
    request.m_strName = "Q1A";
    request.m_strForm = "USDCapGain";
    app_.Views().ReviewFormFromForm(request);
}

void ProgramStockAssistant::SetModified()
{
    app_.SetModified(true);
}

void ProgramStockAssistant::ShowHelp(const std::string& topic)
{
    HtmlBrowser::BrowserServices().HandleHelpLink(topic);
}

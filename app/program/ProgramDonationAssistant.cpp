/*
 * Runs the donation assistant as a loop: one pass opens the dialog, and a successful import after
 * its import link starts another. Before the dialog, the interview moves from a donation worksheet
 * page to that worksheet's summary; afterwards the shown page or the federal forms are refreshed
 * and the summary is left again. Each pass repeats the feature and alert checks and looks up the
 * active view and the federal module anew.
 */
#include "app/program/ProgramDonationAssistant.h"

#include "app/core/CTaxApp.h"
#include "app/program/ProgramAvailability.h"
#include "app/core/StartupObjects.h"
#include "app/frame/CTaxView.h"
#include "app/pagerequests/SummaryPages.h"
#include "foundation/constants/CommandIds.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "interview/scripts/Question.h"
#include "modules/access/ModuleAccess.h"
#include "modules/host/CTaxModule.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/host/CTaxModuleManager.h"
#include "platform/core/Prompt.h"
#include "platform/ui/FrameWindow.h"
#include "view/controls/WaitCursor.h"

int ProgramDonationAssistant::Run()
{
    int result = 0;
    for (;;) {
        if (!ProgramAvailability::FeatureOn(app_, "DONASST"))
            return result;
        CTaxView* view =
            app_.Views().IsInterviewViewActive() ? dynamic_cast<CTaxView*>(app_.Views().GetActiveView()) : nullptr;
        if (view != nullptr && StrStartsWithNoCase(view->GetShownQuestion(), "AD_")) {
            platform::MessageBox(kAlertsRunning, "Quorin", platform::MB_OK | platform::MB_ICONEXCLAMATION);
            return result;
        }
        CTaxModule* federal = theModuleManager.GetFederalModule();
        // With EFAlerted 1 and EFByPass 0, MayFile in ProgramEfile refuses a submission until one
        // of the two changes, so opening the assistant withdraws an earlier bypass.
        ModuleAccess::SetFieldValue(federal, "EFAlerted", 1, 1);
        ModuleAccess::SetFieldValue(federal, "EFByPass", 0, 1);

        // The worksheets' own pages would show the copies the assistant rewrites.
        if (view != nullptr) ShowDonationSummary(*view);

        DonationBrowserDlg dialog(theModuleManager, *this, app_.GetMainWnd());
        {
            const Controls::WaitCursor waiting;
            // A failed preparation returns the result of the pass before: 0 on the first pass,
            // kImportRequested when an import has already looped back.
            if (!dialog.PreparePage())
                return result;
        }
        result = dialog.DoModal();
        // The worksheets the events became, in the interview's page or the forms.
        if (app_.Views().IsInterviewViewActive()) {
            // Looked up again instead of reusing view, since the modal dialog ran in between.
            if (auto* shown = dynamic_cast<CTaxView*>(app_.Views().GetActiveView())) shown->RefreshQuestion();
            LeaveDonationSummary();
        } else {
            app_.Views().ReselectFederalForms({"USF8283", "USW8283WKS"});
        }
        if (result != DonationBrowserDlg::kImportRequested)
            return result;
        if (app_.Views().ShowDonationImport() != platform::IDOK)
            return result;
    }
}

void ProgramDonationAssistant::ShowDonationSummary(CTaxView& view)
{
    const FormRec& form = view.ViewFormRec();
    CTaxModule* federal = theModuleManager.GetModuleAt(1);
    const stQuestion* question = theInterviewManager.GetCurrentQuestion();
    if (form.moduleIndex != 1 || form.formId == 0 || federal == nullptr || question == nullptr) return;
    Tax::xstring name;
    ModuleAccess::GetFormName(*federal, name, form.formId);
    if (const auto place = PageRequests::DonationSummaryPlace(name.c_str(), question->m_strScript))
        view.GoToQuestion(place->script, place->question, 1);
}

void ProgramDonationAssistant::LeaveDonationSummary()
{
    const stQuestion* question = theInterviewManager.GetCurrentQuestion();
    // The question now on screen decides this, not a flag from ShowDonationSummary, so no command
    // is sent when the interview stands elsewhere.
    if (question != nullptr && PageRequests::OnDonationSummary(question->m_strScript, question->m_strName))
        app_.OnCmdMsg(ProgramCommand::GoBack, platform::ui::CmdCode::Command, nullptr);
}

void ProgramDonationAssistant::SetModified()
{
    app_.SetModified(true);
}

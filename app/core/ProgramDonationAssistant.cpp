/*
 * Runs the donation assistant's dialog in a loop, so that an import asked for in it leads back to
 * a newly built dialog. The loop ends when the feature is off, the alerts are on screen, the page
 * cannot be prepared, the dialog closes without asking for an import, or the import is not
 * confirmed.
 */
#include "app/core/ProgramDonationAssistant.h"

#include "app/core/CTaxApp.h"
#include "app/core/ProgramPageRequests.h"
#include "app/core/StartupObjects.h"
#include "app/frame/CTaxView.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/host/CTaxModuleManager.h"
#include "platform/core/Prompt.h"
#include "platform/ui/FrameWindow.h"
#include "view/controls/WaitCursor.h"

int ProgramDonationAssistant::Run()
{
    // Stays 0 until a dialog has closed; a later early exit returns the last dialog's result.
    int result = 0;
    for (;;) {
        if (!ProgramPageRequests::FeatureOn(app_, "DONASST"))
            return result;
        CTaxView* view =
            app_.Views().IsInterviewViewActive() ? dynamic_cast<CTaxView*>(app_.Views().GetActiveView()) : nullptr;
        if (view != nullptr && StrStartsWithNoCase(view->GetShownQuestion(), "AD_")) {
            platform::MessageBox(kAlertsRunning, "Quorin", platform::MB_OK | platform::MB_ICONEXCLAMATION);
            return result;
        }
        CTaxModule* federal = theModuleManager.GetFederalModule();
        // With EFAlerted at 1 and EFByPass at 0, ProgramEfile::MayFile refuses to file until one
        // of them changes.
        ModuleAccess::SetFieldValue(federal, "EFAlerted", 1, 1);
        ModuleAccess::SetFieldValue(federal, "EFByPass", 0, 1);

        DonationBrowserDlg dialog(theModuleManager, *this, app_.GetMainWnd());
        {
            // The inner block ends the wait cursor before the modal dialog opens.
            const Controls::WaitCursor waiting;
            if (!dialog.PreparePage())
                return result;
        }
        result = dialog.DoModal();
        // The worksheets the events became, in the interview's page or the forms.
        if (app_.Views().IsInterviewViewActive()) {
            if (auto* shown = dynamic_cast<CTaxView*>(app_.Views().GetActiveView())) shown->RefreshQuestion();
        } else {
            app_.Views().RefreshFormsTree();
        }
        if (result != DonationBrowserDlg::kImportRequested)
            return result;
        if (app_.Views().ShowDonationImport() != platform::IDOK)
            return result;
    }
}

void ProgramDonationAssistant::SetModified()
{
    app_.SetModified(true);
}

#include "app/program/ProgramAvailability.h"

#include "app/core/AppRoles.h"
#include "app/core/CTaxApp.h"
#include "app/program/ProgramEfile.h"
#include "app/core/StartupObjects.h"
#include "foundation/log/ILogger.h"
#include "modules/features/DisabledFeatures.h"
#include "modules/host/CTaxModuleManager.h"
#include "platform/core/Prompt.h"
#include "platform/ui/FrameWindow.h"
#include "view/controls/CPlanningDlg.h"

namespace ProgramAvailability {

void NotAvailable(const std::string& function, const std::string& waitsFor)
{
    Tax::Log(2, (function + " waits for " + waitsFor).c_str());
    ProgramEfile::NotAvailableYet(function);
}

// The feature notice; its Check Updates button runs the update check.
bool FeatureOn(CTaxApp& app, const std::string& feature)
{
    const DisabledFeatures* features = theModuleManager.GetDisabledFeatures();
    // The host's fixed rule stops the W-2 download for every return type;
    // the return type's switch document decides, as for the W-2 pages.
    const bool off = feature == "W2IMPORT" ? features->isSwitchedOffByDocument(feature.c_str())
                                           : features->isFeatureDisabled(feature.c_str());
    if (!off) return true;
    CPlanningDlg notice(app.GetMainWnd());
    notice.SetHeightUnits(1);
    const int answer = notice.DoModal();
    if (answer == -1) platform::MessageBox("Feature Not Available", "Quorin", platform::MB_OK);
    if (answer == 6) app.Online().CheckForUpdates();
    return false;
}

}  // namespace ProgramAvailability

// The Online menu of the application: the update check, the state-module
// installation and the pages of the web site.

#include <string>

#include "app/core/CTaxApp.h"
#include "app/core/StartupObjects.h"
#include "foundation/constants/CommandIds.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/product/QuorinProductInfo.h"
#include "online/http/ServerInfo.h"
#include "online/http/UrlBuilder.h"
#include "online/http/WebLinks.h"

namespace {

bool RunningEdition(int editionCode)
{
    const Tax::QuorinProductInfo* product = theModuleManager.GetProductInfo();
    return product != nullptr && product->isEdition(editionCode);
}

// A page the application addresses on the redirect page itself, with its
// own code instead of a link of the link table.
void OpenRedirectPage(const std::string& code)
{
    UrlBuilder(Service::ServerQuorin, "tax_redirect.asp?link=" + code, true, false);
}

}  // namespace

void CTaxApp::OnCheckForUpdates()
{
    // Only a check the user asked for reports its outcome; the flag is
    // cleared again however the check ended.
    userInitiatedUpdate = 1;
    StartupServices().CheckForUpdates(0);
    userInitiatedUpdate = 0;
}

void CTaxApp::OnInstallState()
{
    if (RunningEdition(10)) {
        OpenRedirectPage("2016_PrepDiscountStateDownload");
        return;
    }
    Pages().RunStateInstall();
}

void CTaxApp::OnWebPage(platform::ui::CommandId id)
{
    int link = 0;
    switch (id) {
    case ProgramCommand::IrsForms: link = 5; break;
    case ProgramCommand::IrsQuestions: link = 7; break;
    case ProgramCommand::WebSite:
    case ProgramCommand::TaxCenterButton: link = 6; break;
    case ProgramCommand::Suggestion: link = 15; break;
    case ProgramCommand::TaxCalendar: link = 17; break;
    case ProgramCommand::TaxLaw: link = 18; break;
    case ProgramCommand::TaxLinks: link = 19; break;
    case ProgramCommand::TaxTipsButton: link = 20; break;
    case ProgramCommand::Resources: link = 68; break;
    case ProgramCommand::TaxpayerSupport: link = RunningEdition(6) ? 30 : 54; break;
    case ProgramCommand::TechnicalSupport:
        if (RunningEdition(10)) {
            OpenRedirectPage("2016_PrepDiscountTechSupport");
            return;
        }
        link = 16;
        break;
    case ProgramCommand::ReleaseDates: OpenRedirectPage("PREPRELEASEDATES_16"); return;
    case ProgramCommand::Feedback: OpenRedirectPage("2016_FEEDBACK_PREP"); return;
    default: return;
    }
    OpenWebLink(link, "");
}

// The Online menu of the application: the update check, the state-module
// installation and the pages of the web site; the feature notice.
#include "app/core/AppOnline.h"

#include <string>

#include "app/core/StartupObjects.h"
#include "foundation/constants/CommandIds.h"
#include "modules/features/DisabledFeatures.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/product/QuorinProductInfo.h"
#include "online/http/ServerInfo.h"
#include "online/http/UrlBuilder.h"
#include "online/http/WebLinks.h"
#include "platform/ui/FrameWindow.h"
#include "platform/ui/MessageMapBuilder.h"
#include "practice/services/PreparerData.h"
#include "modules/product/ProductFeatures.h"
#include "view/controls/CPlanningDlg.h"

namespace {

// False as well when the module manager has no product info, so callers then take the branch of
// the other editions: taxpayer support opens link 54, for instance.
bool RunningEdition(int editionCode)
{
    const Tax::QuorinProductInfo* product = theModuleManager.GetProductInfo();
    return product != nullptr && product->isEdition(editionCode);
}

// A page the application addresses on the redirect page itself, with its
// own code instead of a link of the link table.
void OpenRedirectPage(const std::string& code)
{
    // The code goes into the address as it stands, so a caller passes text that needs no escaping;
    // the codes used below are letters, digits and underscores. The builder is a temporary, gone
    // at the end of this statement.
    UrlBuilder(Service::ServerQuorin, "tax_redirect.asp?link=" + code, true, false);
}

}  // namespace

void AppOnline::CheckForUpdates()
{
    // Only a check the user asked for reports its outcome; the flag is
    // cleared again however the check ended.
    userInitiatedUpdate_ = true;
    // The flag can be read as true through IsUserInitiatedUpdate only while this call runs. The
    // argument 0 sets this request apart from the start-up check, which passes 1.
    roles_.Program().StartupServices().CheckForUpdates(0);
    userInitiatedUpdate_ = false;
}

void AppOnline::RunStartupUpdateCheck()
{
    // Both switches must be on. A missing profile entry counts as 1, so the setting alone decides
    // until somebody writes a 0.
    if (!settings_.updateCheckAtStart || services_.GetProfileInt("SETTINGS", "CHECKFORUPDATES", 1) == 0) return;
    userInitiatedUpdate_ = false;
    // A user without right 8 gets no start-up check. The flag was cleared before this test, so it
    // is false on this exit too.
    if (!Tax::PreparerData().CheckPrepUserRight(8, false)) return;
    roles_.Program().StartupServices().CheckForUpdates(1);
}

// Answers true without showing anything. Otherwise the notice is shown and the answer is false
// even when the user runs the update check from it, so the caller has to ask again afterwards.
bool AppOnline::FeatureAvailable(const char* feature)
{
    // Null means there is no list of disabled features, and then only the edition can withhold
    // one. A name the product features don't know skips the edition test, so for it only the list
    // counts.
    const DisabledFeatures* features = theModuleManager.GetDisabledFeatures();
    // A feature the product model gives other editions only is not offered either.
    const bool notInEdition = Tax::ProgramProductFeatures().Knows(feature) &&
                              !roles_.Program().StartupServices().IsFeatureInEdition(feature);
    if (!notInEdition && (features == nullptr || !features->isFeatureDisabled(feature))) return true;
    CPlanningDlg notice(app_.GetMainWnd());
    notice.SetHeightUnits(1);
    // The answer 6 starts the check; any other answer just closes the notice.
    if (notice.DoModal() == 6) CheckForUpdates();
    return false;
}

void AppOnline::OnInstallState()
{
    // Edition 10 goes to its download page in place of the installation of the other editions.
    if (RunningEdition(10)) {
        OpenRedirectPage("2016_PrepDiscountStateDownload");
        return;
    }
    roles_.Program().ReturnPages().RunStateInstall();
}

void AppOnline::OnWebPage(platform::ui::CommandId id)
{
    // The 0 is a placeholder: each case either sets a link or returns, and so does the default, so
    // 0 is not opened.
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
    // Edition 6 has its own support page: link 30 there, 54 in the other editions.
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
    // An id added to the message map without a case here opens nothing.
    default: return;
    }
    OpenWebLink(link, "");
}

const platform::ui::MessageMap& AppOnline::GetMessageMap() const
{
    // Built at the first call and shared by all objects of the class; it names member functions,
    // not an object. The page commands are registered as ranges of one id because OnWebPage needs
    // the id to pick its page.
    static const platform::ui::MessageMap map =
        platform::ui::MessageMapBuilder<AppOnline>(platform::ui::CmdTarget::GetMessageMap())
            .ON_COMMAND(ProgramCommand::CheckForUpdates, &AppOnline::CheckForUpdates)
            .ON_COMMAND(ProgramCommand::CheckForUpdatesOther, &AppOnline::CheckForUpdates)
            .ON_COMMAND(ProgramCommand::CheckForUpdatesButton, &AppOnline::CheckForUpdates)
            .ON_COMMAND(ProgramCommand::CheckForUpdatesNoItem, &AppOnline::CheckForUpdates)
            .ON_COMMAND(ProgramCommand::InstallState, &AppOnline::OnInstallState)
            .ON_COMMAND_RANGE(ProgramCommand::IrsForms, ProgramCommand::IrsForms, &AppOnline::OnWebPage)
            .ON_COMMAND_RANGE(ProgramCommand::IrsQuestions, ProgramCommand::IrsQuestions, &AppOnline::OnWebPage)
            .ON_COMMAND_RANGE(ProgramCommand::WebSite, ProgramCommand::WebSite, &AppOnline::OnWebPage)
            .ON_COMMAND_RANGE(ProgramCommand::TaxCenterButton, ProgramCommand::TaxCenterButton, &AppOnline::OnWebPage)
            .ON_COMMAND_RANGE(ProgramCommand::Suggestion, ProgramCommand::Suggestion, &AppOnline::OnWebPage)
            .ON_COMMAND_RANGE(ProgramCommand::TaxCalendar, ProgramCommand::TaxCalendar, &AppOnline::OnWebPage)
            .ON_COMMAND_RANGE(ProgramCommand::TaxLaw, ProgramCommand::TaxLaw, &AppOnline::OnWebPage)
            .ON_COMMAND_RANGE(ProgramCommand::TaxLinks, ProgramCommand::TaxLinks, &AppOnline::OnWebPage)
            .ON_COMMAND_RANGE(ProgramCommand::TaxTipsButton, ProgramCommand::TaxTipsButton, &AppOnline::OnWebPage)
            .ON_COMMAND_RANGE(ProgramCommand::Resources, ProgramCommand::Resources, &AppOnline::OnWebPage)
            .ON_COMMAND_RANGE(ProgramCommand::TaxpayerSupport, ProgramCommand::TaxpayerSupport, &AppOnline::OnWebPage)
            .ON_COMMAND_RANGE(ProgramCommand::TechnicalSupport, ProgramCommand::TechnicalSupport, &AppOnline::OnWebPage)
            .ON_COMMAND_RANGE(ProgramCommand::ReleaseDates, ProgramCommand::ReleaseDates, &AppOnline::OnWebPage)
            .ON_COMMAND_RANGE(ProgramCommand::Feedback, ProgramCommand::Feedback, &AppOnline::OnWebPage)
            .Build();
    return map;
}

#include "app/core/ProgramClientManager.h"

#include <memory>

#include "app/core/CTaxApp.h"
#include "app/core/StartupObjects.h"
#include "clientmgr/master/DialogMasterPrefsServices.h"
#include "clientmgr/master/MasterPrefsBrowserDlg.h"
#include "online/http/ServerInfo.h"
#include "online/prep/PrepApiClient.h"
#include "online/prep/PrepSignIn.h"
#include "platform/core/Prompt.h"
#include "platform/ui/FrameWindow.h"
#include "practice/services/ReturnRecords.h"
#include "prepdata/helpers/PreparerHelpers.h"
#include "reports/tools/CProReportWnd.h"

namespace ProgramClientManager {

void Host::AddClient()
{
    app_.OnFileNew();
}

void Host::OpenReturnFile()
{
    app_.OnFileOpen();
}

void Host::OpenClient(const std::string& key)
{
    app_.Prep().PrepOpenDocument(key);
}

bool Host::SignIn()
{
    // The session refused the list's requests: a new token is needed.
    return app_.Prep().GetPrepApiClient().requestSignIn(kPrepReasonUnauthorized, "2016", true) == kPrepSignedIn;
}

// The practice site is the online practice service's host.
QWidget* Host::MakeReportsPane(QWidget* parent)
{
    const ServerInfo practice(Service::ServerPrepAPI);
    std::string site = practice.getHost();
    if (practice.getPort() != 0) site += ":" + std::to_string(practice.getPort());
    return new Reports::CProReportWnd(site, parent);
}

ClientMgr::ClientListSources Host::ListSources()
{
    return ClientMgr::ClientListSources::Practice();
}

void Host::AfterFirstPaint(std::function<void()> work)
{
    app_.RunAfterFirstPaint(std::move(work));
}

// The master information is claimed for the life of the dialog; another
// user's claim is taken over only when the user says so.
bool Host::OpenMasterInformation(int page)
{
    if (!PrepHelpers::checkOutMasterInfo()) return false;
    QWidget* parent = app_.GetMainWnd();
    MasterPrefs::DialogMasterPrefsServices services(theModuleManager, parent);
    {
        MasterPrefs::MasterPrefsBrowserDlg dialog(services, parent);
        services.SetParent(&dialog);
        dialog.PageSet().setInitialPage(page);
        dialog.DoModal();
    }
    PrepHelpers::checkInMasterInfo();
    app_.SetModified(false);
    Tax::ReturnRecords().AddActivityLogEntry("Reviewed/Updated master information.");
    return true;
}

bool Host::OpenMasterForms(int)
{
    platform::MessageBox(ClientMgr::kMasterFormsMissingText, app_.GetAppName(), platform::MB_OK | platform::MB_ICONINFORMATION);
    return false;
}

void Host::OpenPreparerPreferences()
{
    platform::MessageBox(ClientMgr::kPreparerPreferencesMissingText, app_.GetAppName(),
                         platform::MB_OK | platform::MB_ICONINFORMATION);
}

bool Host::AskToSaveReturn()
{
    return app_.AskToSaveModifiedReturn();
}

void Host::LeaveReturn()
{
    app_.NewReturn();
}

void Host::AddActivityLogEntry(const std::string& entry)
{
    Tax::ReturnRecords().AddActivityLogEntry(entry);
}

// One host per application: a program that starts again (or a test's next
// application) gets a host of its own, never one of an application gone.
void Install(CTaxApp& app)
{
    static std::unique_ptr<Host> host;
    auto next = std::make_unique<Host>(app);
    ClientMgr::SetClientManagerHost(next.get());
    host = std::move(next);
}

}  // namespace ProgramClientManager

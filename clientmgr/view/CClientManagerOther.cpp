// The client manager's smaller commands: a client's e-file status page and
// the preparer news page in the browser, Professional Reports after the sign-in, the client-data
// logging switch and the move of the practice online. The addresses and
// texts are clientmgr/commands'; the sign-in and the move are the host's.
#include <memory>

#include "clientmgr/commands/OtherCommands.h"
#include "clientmgr/view/CClientManager.h"
#include "clientmgr/view/IClientManagerHost.h"
#include "online/http/UrlBuilder.h"
#include "online/http/WebLinks.h"
#include "platform/core/Prompt.h"
#include "platform/ui/Application.h"
#include "prepdata/clients/ClientListData.h"
#include "prepdata/master/MasterDataFactory.h"
#include "prepdata/master/MasterDataMan.h"

namespace {

// The web site's service whose pages the browser shows.
constexpr int kWebService = 1;
// The preparer news page's web link.
constexpr int kPrepNewsLink = 83;

// Kept by the switch itself for the program's run: off at start, whatever
// was stored.
bool clientLogsOn = false;

}  // namespace

void CClientManager::OnClientEfStatus()
{
    const std::vector<std::string> keys = GetSelectedClientKeys();
    if (keys.empty()) return;
    Tax::ClientRec client;
    // A record that cannot be read counts as one without a status.
    if (std::unique_ptr<Tax::ClientListData> store = Tax::CreateClientListData("CClientManager::OnClientEFStatus"))
        if (!store->accessSingleClient(keys.front(), client)) client = Tax::ClientRec();
    const std::string page = ClientMgr::EfStatusPage(client.getEncryptedSSN(), client.getRefundEFiled());
    if (page.empty()) {
        Tell(ClientMgr::kEfStatusNotDownloadedText);
        return;
    }
    UrlBuilder(kWebService, page, true, true);
}

void CClientManager::OnPrepNews()
{
    OpenWebLink(kPrepNewsLink, "tax_redirect.asp?link=2016_PrepLatestNews");
}

void CClientManager::OnProReports()
{
    if (subView_ != kReports) OnTab(kReports);
    if (!ClientMgr::ClientManagerHost().ShowProReports(reportsPane_)) Tell(ClientMgr::kProReportsMissingText);
}

void CClientManager::OnToggleClientLogs()
{
    std::unique_ptr<Tax::MasterDataMan> master = Tax::CreateMasterDataMan(2, "CClientManager::OnToggleClientLogs", false);
    if (master) {
        master->SetClientDataLogsEnabled(!clientLogsOn);
        clientLogsOn = master->GetClientDataLogsEnabled();
    }
    platform::ui::Application* app = platform::ui::Application::Instance();
    platform::MessageBox(clientLogsOn ? ClientMgr::kClientLogsOnText : ClientMgr::kClientLogsOffText,
                         app != nullptr ? app->GetAppName() : std::string(), platform::MB_OK);
}

void CClientManager::OnPracticeMigration()
{
    if (!ClientMgr::ClientManagerHost().MigratePractice()) Tell(ClientMgr::kMigrationMissingText);
}

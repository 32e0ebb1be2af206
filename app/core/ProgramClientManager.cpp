#include "app/core/ProgramClientManager.h"

#include <memory>

#include "app/core/CTaxApp.h"
#include "online/http/ServerInfo.h"
#include "online/prep/PrepApiClient.h"
#include "online/prep/PrepSignIn.h"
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

#include "view/controls/IControlsHost.h"

#include <atomic>

#include "foundation/services/AppServices.h"

namespace {

std::atomic<IControlsHost*> installedHost{nullptr};

}  // namespace

bool IControlsHost::IsCalendarEnabled()
{
    return Tax::AppServices().GetProfileInt("SETTINGS", "CALENDAR", 0) != 0;
}

bool IControlsHost::IsMainView(const QWidget* /*window*/)
{
    return false;
}

bool IControlsHost::IsFormsView(const QWidget* /*window*/)
{
    return false;
}

QWidget* IControlsHost::MainWindow()
{
    return nullptr;
}

void IControlsHost::SetPageDateText(const std::string& /*text*/) {}

std::optional<QRect> IControlsHost::PageDateAnchor()
{
    return std::nullopt;
}

bool IControlsHost::IsEdition(int /*editionCode*/)
{
    return false;
}

std::string IControlsHost::ProductType()
{
    return ReturnTypeName(Tax::AppServices().GetReturnType());
}

std::string IControlsHost::ReturnTypeName(int returnType)
{
    static constexpr const char* kNames[] = {"", "1040", "1120S", "1120", "1065", "1041", "990"};
    if (returnType < 0 || returnType > 6)
        return {};
    return kNames[returnType];
}

std::string IControlsHost::PreparerEditionName()
{
    return "Preparer Edition";
}

std::string IControlsHost::WebSiteHost()
{
    const std::string host = Tax::AppServices().GetProfileString("Settings", "WebSite", "");
    return host.empty() ? kDefaultWebSiteHost : host;
}

void IControlsHost::RequestUpdateCheck() {}

IControlsHost& ControlsHost()
{
    static IControlsHost defaultHost;
    IControlsHost* host = installedHost.load();
    return host ? *host : defaultHost;
}

IControlsHost* SetControlsHost(IControlsHost* host)
{
    return installedHost.exchange(host);
}

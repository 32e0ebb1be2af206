#include "online/updates/UpdateServices.h"

#include <random>

#include "foundation/log/ILogger.h"
#include "online/http/HttpClient.h"
#include "online/http/InternetCheck.h"
#include "online/http/ServerBuilder.h"
#include "online/http/UrlBuilder.h"
#include "online/http/WebLinks.h"
#include "online/http/mfcSendHttpRequest.h"
#include "online/updates/UpdateCodes.h"
#include "platform/net/InternetException.h"

namespace Updates {

namespace {

constexpr std::uint32_t kReceiveTimeoutMs = 60000;
constexpr int kDownloadLoginLink = 26;

std::function<int()>& SiteNumberSource()
{
    static std::function<int()> source;
    return source;
}

int DrawSiteNumber()
{
    if (SiteNumberSource()) return SiteNumberSource()();
    std::random_device device;
    return static_cast<int>(device() % 4) + 1;
}

// The object path of a request: the service path, then the page.
std::string ObjectPath(const ServerBuilder& server, const std::string& page)
{
    std::string path = server.getPath();
    if (path.empty() || path.front() != '/') path.insert(0, "/");
    if (!page.empty() && path.back() != '/' && page.front() != '/') path += "/";
    return path + page;
}

}  // namespace

void UpdateService::SetSiteNumberSource(std::function<int()> source)
{
    SiteNumberSource() = std::move(source);
}

bool UpdateService::GetUpdateSite(std::string& site)
{
    const ServerBuilder server(Service::ServerQuorin);
    const std::string page = "tax_redirect.asp?link=2016_Update_Site_" + std::to_string(DrawSiteNumber());
    try {
        mfcUtils::mfcSendHttpRequest request(server.isSecure(), server.getHost(), ObjectPath(server, page), nullptr, 0,
                                             mfcUtils::HttpVerb::Post, "", server.getPort(), kReceiveTimeoutMs, -1);
        if (!request.isOk()) return false;
        site = request.getResponse();
        return true;
    } catch (const platform::InternetException&) {
        Tax::Log(2, "UpdateService::GetUpdateSite no internet session could be opened");
        return false;
    }
}

bool UpdateService::GetLatestModuleVersion(const std::string& typeName, const std::string& module,
                                           std::string& version)
{
    const ServerBuilder server(Service::ServerHasUpdate);
    const std::string code = ModuleProductCode(ReturnTypeFromName(typeName), module);
    try {
        mfcUtils::mfcSendHttpRequest request(server.isSecure(), server.getHost(), ObjectPath(server, code), nullptr, 0,
                                             mfcUtils::HttpVerb::Get, "", server.getPort(), kReceiveTimeoutMs, -1);
        if (!request.isOk()) return false;
        version = ParseVersionReply(request.getResponse());
        return true;
    } catch (const platform::InternetException&) {
        Tax::Log(2, "UpdateService::GetLatestModuleVersion no internet session could be opened");
        return false;
    }
}

std::string UpdateService::WebSiteAddress()
{
    return OnlineDesktop::GetWebSiteHost(false);
}

std::string UpdateService::ReleaseNotesAddress()
{
    return UrlBuilder(Service::ServerQuorin, "tax_redirect.asp?link=2016_ReleaseNotes", false, false).url;
}

ServiceReply StateDownloadService::LookUpStates(const std::string& body)
{
    const ServerBuilder server(Service::ServerStateLookupApi);
    ServiceReply reply;
    try {
        // The body carries the account's password: it goes only into the
        // body of this request over TLS and is never logged.
        mfcUtils::mfcSendHttpRequest request(server.isSecure(), server.getHost(), ObjectPath(server, ""), body.data(),
                                             static_cast<std::uint32_t>(body.size()), mfcUtils::HttpVerb::Post,
                                             "Content-Type: application/json; charset=UTF-8\r\n", server.getPort(),
                                             kReceiveTimeoutMs, -1);
        reply.ok = request.isOk();
        reply.status = request.getStatusCode();
        reply.body = request.getResponse();
    } catch (const platform::InternetException&) {
        Tax::Log(2, "StateDownloadService::LookUpStates no internet session could be opened");
    }
    return reply;
}

ServiceReply StateDownloadService::FetchPackage(const std::string& url)
{
    ServiceReply reply;
    if (url.rfind("https://", 0) != 0) {
        Tax::Log(2, "StateDownloadService::FetchPackage refuses a package address that is not https");
        return reply;
    }
    const auto pathStart = url.find('/', 8);
    try {
        HttpClient client(url.substr(0, pathStart));
        HttpRequest request;
        request.method = "GET";
        request.path = pathStart == std::string::npos ? "/" : url.substr(pathStart);
        request.setContentType("");
        const HttpResponse response = client.send(request);
        reply.status = response.getStatusCode();
        reply.ok = reply.status == 200;
        reply.body = response.body();
        if (!reply.ok)
            Tax::Log(2, ("StateDownloadService::FetchPackage status " + std::to_string(reply.status) + " " +
                         response.getStatusText())
                            .c_str());
    } catch (const platform::InternetException&) {
        Tax::Log(2, "StateDownloadService::FetchPackage no internet session could be opened");
    }
    return reply;
}

void StateDownloadService::OpenDownloadLoginPage()
{
    OpenWebLink(kDownloadLoginLink, "");
}

}  // namespace Updates

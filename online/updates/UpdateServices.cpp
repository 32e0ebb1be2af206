/*
 * Sends the requests of the update check and of the state download and turns each answer into a
 * plain result for the caller. For the small exchanges a ServerBuilder names host, port and path,
 * ObjectPath joins the page to that path, and mfcSendHttpRequest runs with a 60-second receive
 * timeout. A state package comes from an address given by the caller and goes through HttpClient
 * instead, under its own size limit and 30-minute deadline. Nothing is kept between requests; the
 * one shared value is the site number source.
 */
#include "online/updates/UpdateServices.h"

#include <random>

#include "foundation/log/ILogger.h"
#include "online/http/HttpClient.h"
#include "online/http/InternetCheck.h"
#include "online/http/ServerBuilder.h"
#include "online/http/UrlBuilder.h"
#include "online/http/WebLinks.h"
#include "online/http/mfcSendHttpRequest.h"
#include "online/updates/StateDownload.h"
#include "online/updates/UpdateCodes.h"

namespace Updates {

namespace {

constexpr std::uint32_t kReceiveTimeoutMs = 60000;
constexpr int kDownloadLoginLink = 26;
// A whole state package, over a slow line too.
constexpr long kPackageDeadlineMs = 30L * 60L * 1000L;

// One source for the whole process, created empty on first use; while it is empty, DrawSiteNumber
// draws at random.
std::function<int()>& SiteNumberSource()
{
    static std::function<int()> source;
    return source;
}

int DrawSiteNumber()
{
    if (SiteNumberSource()) return SiteNumberSource()();
    std::random_device device;
    // The remainder is 0 to 3 and the added 1 makes it 1 to 4: a draw of 10 leaves 2 and asks site
    // 3.
    return static_cast<int>(device() % 4) + 1;
}

// The object path of a request: the service path, then the page (the
// request layer puts the leading '/').
std::string ObjectPath(const ServerBuilder& server, const std::string& page)
{
    std::string path = server.getPath();
    // A slash is added only when both parts have text and neither brings one: "api" and "x" give
    // "api/x", while an empty page leaves the path unchanged.
    if (!page.empty() && !path.empty() && path.back() != '/' && page.front() != '/') path += "/";
    return path + page;
}

}  // namespace

void UpdateService::SetSiteNumberSource(std::function<int()> source)
{
    SiteNumberSource() = std::move(source);
}

// `site` is written only on success and holds the reply exactly as received.
bool UpdateService::GetUpdateSite(std::string& site)
{
    const ServerBuilder server(Service::ServerQuorin);
    const std::string page = "tax_redirect.asp?link=2016_Update_Site_" + std::to_string(DrawSiteNumber());
    mfcUtils::mfcSendHttpRequest request(server.isSecure(), server.getHost(), ObjectPath(server, page), nullptr, 0,
                                         mfcUtils::HttpVerb::Post, "", server.getPort(), kReceiveTimeoutMs, -1);
    if (!request.isOk()) return false;
    site = request.getResponse();
    return true;
}

bool UpdateService::GetLatestModuleVersion(const std::string& typeName, const std::string& module,
                                           std::string& version)
{
    const ServerBuilder server(Service::ServerHasUpdate);
    // Type "1040" with module "CA" gives 16PRSTDGS1CAZDW, which is the page part of the request
    // path.
    const std::string code = ModuleProductCode(ReturnTypeFromName(typeName), module);
    mfcUtils::mfcSendHttpRequest request(server.isSecure(), server.getHost(), ObjectPath(server, code), nullptr, 0,
                                         mfcUtils::HttpVerb::Get, "", server.getPort(), kReceiveTimeoutMs, -1);
    if (!request.isOk()) return false;
    // True means only that the request succeeded: a reply without a readable "Version" text still
    // returns true, with `version` empty.
    version = ParseVersionReply(request.getResponse());
    return true;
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
    // The body carries the account's password: it goes only into the body of
    // this request over TLS and is never logged.
    mfcUtils::mfcSendHttpRequest request(server.isSecure(), server.getHost(), ObjectPath(server, ""), body.data(),
                                         static_cast<std::uint32_t>(body.size()), mfcUtils::HttpVerb::Post,
                                         "Content-Type: application/json; charset=UTF-8\r\n", server.getPort(),
                                         kReceiveTimeoutMs, -1);
    // Status and body are copied for a failed request too, so callers must look at `ok` first.
    reply.ok = request.isOk();
    reply.status = request.getStatusCode();
    reply.body = request.getResponse();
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
    HttpClient client(url.substr(0, pathStart));
    HttpRequest request;
    request.method = "GET";
    request.path = pathStart == std::string::npos ? "/" : url.substr(pathStart);
    request.setContentType("");
    // A package may be large; no larger than any package may be, and the
    // transfer ends as soon as it passes that.
    request.limits.maxBodyBytes = kMaxPackageSize;
    request.limits.deadlineMs = kPackageDeadlineMs;
    HttpResponse response = client.send(request);
    reply.status = response.getStatusCode();
    // Only 200 counts as success; another 2xx status leaves `ok` false, though its status and body
    // are still passed on.
    reply.ok = reply.status == 200;
    reply.body = response.takeBody();
    if (!reply.ok)
        Tax::Log(2, ("StateDownloadService::FetchPackage status " + std::to_string(reply.status) + " " +
                     response.getStatusText())
                        .c_str());
    return reply;
}

void StateDownloadService::OpenDownloadLoginPage()
{
    OpenWebLink(kDownloadLoginLink, "");
}

}  // namespace Updates

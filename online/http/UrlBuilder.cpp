/*
 * Composes the address of a web page and can open it in the external browser. The base class
 * supplies host, port and path for the service id. A full address is first matched against the
 * main web host; if it belongs there, it is split into a service id and a remainder, so that
 * server mode and overrides apply to it too. An address elsewhere is used as it was given.
 */
#include "online/http/UrlBuilder.h"

#include <algorithm>
#include <cctype>

#include "foundation/strings/StrHelpers.h"
#include "online/http/BrowserLauncher.h"
#include "foundation/misc/ProductContact.h"
#include "online/http/ServerMode.h"
#include "online/http/ServiceAddress.h"

UrlBuilder::UrlBuilder(int id, const std::string& page, bool openInBrowser, bool secure) : ServerBuilder(id)
{
    std::string rest = page;
    if (id == Service::urlFullPath) {
        const std::string lower = AsciiLower(page);
        const std::string mainHost = AsciiLower(ServiceHosts::Current().mainWebHost);
        secure = lower.find("https:") != std::string::npos;
        const std::string online = mainHost + "/online2016/";
        const std::string site = mainHost + "/";
        // The longer prefix is tried first, since an online address matches the site prefix too.
        // The main host followed by "/online2016/help.asp" gives service 2 and "help.asp".
        // Lower-casing ASCII keeps the length, so the position also fits the original text.
        if (std::size_t at = lower.find(online); at != std::string::npos) {
            id = Service::ServerQuorinOnline;
            rest = page.substr(at + online.size());
        } else if (std::size_t at2 = lower.find(site); at2 != std::string::npos) {
            id = Service::ServerQuorin;
            rest = page.substr(at2 + site.size());
        } else {
            id = Service::urlUnknown;
        }
        // The base was built for urlFullPath, which has no host or path of its own, so it is
        // filled again for the id found.
        setService(id);
    }

    if (id == Service::urlUnknown) {
        url = rest;
    } else {
        if (isSecure())
            secure = true;
        // In test mode pages use plain http even when secure is asked for, unless an override
        // names https.
        const bool plain = !secure || ServerMode::instance().isTest();
        // An override with a scheme names the scheme the server speaks.
        const bool useHttps = !m_overrideScheme.empty() ? m_overrideScheme == "https" : !plain;
        url = (useHttps ? "https://" : "http://") + getHost();
        if (getPort() != 0)
            url += ":" + std::to_string(getPort());
        url += "/";
        if (!getPath().empty())
            url += getPath() + "/";
        url += rest;
        if (url.find(".asp") != std::string::npos) {
            // With "a.asp?x=1" the query is already open and '&' continues it; "a.asp" gets the
            // '?' first.
            url += rest.find('?') != std::string::npos ? "&" : "?";
            url += "source=QuorinDesktop";
        }
        if (url.find("referAFriend") != std::string::npos)
            url = Misc::AppendSourceCode(url);
    }

    if (openInBrowser)
        OpenInExternalBrowser(url);
}

UrlBuilder::~UrlBuilder() = default;

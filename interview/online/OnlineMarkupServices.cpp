/*
 * Answers the interview mark-up's requests for web addresses, the test mode and online checks.
 * Each call stands alone, with no state kept between them. Addresses and the e-file connection
 * test are handed on to the request layer's helpers. The card question picks its path by server
 * mode and goes through the local Post, which blocks until the exchange is over.
 */
#include "interview/online/OnlineMarkupServices.h"

#include "foundation/log/ILogger.h"
#include "online/http/SecureConnection.h"
#include "online/http/ServerBuilder.h"
#include "online/http/ServerMode.h"
#include "online/http/UrlBuilder.h"
#include "online/http/WebLinks.h"
#include "online/http/mfcSendHttpRequest.h"

namespace Quorin {

namespace {

// The service that serves the program's web pages.
constexpr int kWebService = 1;

// Has no leading slash, because it is appended either to a folder that ends in one or to an empty
// path.
constexpr const char* kCardExistingAccountPage = "Amex/ExistingAccount";

// The defaults describe a request that got no answer, so Post can return one untouched when there
// is no host.
struct Exchange {
    bool ok = false;
    int status = 0;
    std::string body;
};

// One blocking POST to the service.
Exchange Post(const ServerBuilder& server, const std::string& path, const std::string& body,
              const std::string& contentType, std::uint32_t timeoutMs)
{
    Exchange exchange;
    if (server.getHost().empty())
        return exchange;
    // A session that cannot be opened answers status 0, as an unanswered request.
    mfcUtils::mfcSendHttpRequest request(server.isSecure(), server.getHost(), path,
                                         body.empty() ? nullptr : body.data(),
                                         static_cast<std::uint32_t>(body.size()), mfcUtils::HttpVerb::Post,
                                         "Content-Type: " + contentType + "\r\n", server.getPort(), timeoutMs,
                                         -1);
    exchange.ok = request.isOk();
    exchange.status = request.getStatusCode();
    exchange.body = request.getResponse();
    return exchange;
}

}  // namespace

std::string OnlineMarkupServices::WebPageAddress(const std::string& page, bool secure)
{
    return UrlBuilder(kWebService, page, false, secure).url;
}

std::string OnlineMarkupServices::WebLinkAddress(const std::string& name)
{
    const int linkId = GetWebLinkId(name);
    // A link id of 0 means the name is not known, and the caller then gets an empty string instead
    // of an address.
    return linkId != 0 ? GetWebLinkPath(linkId, "") : std::string();
}

bool OnlineMarkupServices::IsTestMode()
{
    return ServerMode::instance().isTest();
}

bool OnlineMarkupServices::TestEfileConnection(std::uint32_t timeoutMs)
{
    return Misc::TestSecureConnection(timeoutMs);
}

int OnlineMarkupServices::AskPriorCardAccount(const std::string& requestJson, std::uint32_t timeoutMs)
{
    // The builder supplies only scheme, host and port here; the path is put together below.
    const ServerBuilder server(Service::ServerAmex);
    // The card pages sit under the billing API's folder, except on the test
    // server, which serves them at its root.
    std::string path = ServerMode::instance().isTest() ? "" : "s_efbilling_api/";
    path += kCardExistingAccountPage;
    const Exchange exchange =
        Post(server, path, requestJson, "application/json; charset=UTF-8", timeoutMs);
    // The 503 is logged and still returned, so the caller has to handle it like other statuses.
    if (exchange.status == 503)
        Tax::Log(2, "OnlineMarkupServices::AskPriorCardAccount the card service is unavailable (503)");
    // The caller sees only the status, 0 when there was no host or no answer. The body of the
    // reply is dropped.
    return exchange.status;
}

}  // namespace Quorin

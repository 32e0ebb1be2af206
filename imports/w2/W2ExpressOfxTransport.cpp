/*
 * Posts a W-2 request over TLS and returns the reply, using addresses and an institution id that
 * can be set in the profile. Settings takes a profile value if it passes its check and the default
 * otherwise. Post gets its host as plain text from the caller, so it parses and checks the address
 * again before it builds the request, opens a session, sets the limits and runs the exchange.
 * Callers read the outcome from the returned W2Exchange, where reached is set only after an
 * exchange that did not fail.
 */
#include "imports/w2/W2ExpressOfxTransport.h"

#include <memory>
#include <optional>

#include "foundation/log/ILogger.h"
#include "foundation/services/AppServices.h"
#include "online/http/RequestExchange.h"
#include "online/http/ServerMode.h"
#include "online/http/ServiceAddress.h"

namespace {

// A host setting is used only as a TLS address: a scheme other than https,
// a path or a user in it would send the SSN and import code elsewhere.
bool IsUsableAddress(const std::string& text)
{
    // A text without a scheme passes, because Post uses TLS whether or not one is given.
    std::string error;
    const std::optional<ServiceAddress> address = ParseServiceAddress(text, error);
    return address.has_value() && (address->scheme.empty() || address->scheme == "https");
}

// A null check function means the value is taken as it stands. An empty setting counts as absent
// and falls back without a log line.
std::string Setting(const char* key, const std::string& fallback, bool (*usable)(const std::string&))
{
    const std::string value = Tax::AppServices().GetProfileString(W2Import::kW2ExpressSection, key, "");
    if (value.empty())
        return fallback;
    if (usable != nullptr && !usable(value)) {
        // Logs the key but not the refused value.
        Tax::Log(2, (std::string("W2ExpressOfxTransport the setting W2EXPRESS/") + key + " is refused").c_str());
        return fallback;
    }
    return value;
}

}  // namespace

bool W2ExpressOfxTransport::IsTestMode()
{
    return ServerMode::instance().isTest();
}

W2Import::W2ExpressSettings W2ExpressOfxTransport::Settings()
{
    const W2Import::W2ExpressSettings defaults = W2Import::DefaultW2ExpressSettings();
    // Values are matched by position, so their order must follow that of W2ExpressSettings.
    return {Setting("ProductionHost", defaults.productionHost, IsUsableAddress),
            Setting("TestHost", defaults.testHost, IsUsableAddress),
            Setting("InstitutionId", defaults.institutionId, W2Import::IsW2ExpressInstitutionId),
            Setting("HelpAddress", defaults.helpAddress, nullptr)};
}

W2Import::W2Exchange W2ExpressOfxTransport::Post(const std::string& host, const std::string& path,
                                                 const std::string& body, const std::string& headers)
{
    W2Import::W2Exchange exchange;
    std::string error;
    const std::optional<ServiceAddress> address = ParseServiceAddress(host, error);
    if (!address || (!address->scheme.empty() && address->scheme != "https")) {
        Tax::Log(2, "W2ExpressOfxTransport::Post the service's address is refused");
        return exchange;
    }
    OnlineHttp::ExchangeRequest request;
    request.host = address->host;
    // Port 0 means the address named none; an address with port 8443 keeps it.
    request.port = address->port != 0 ? address->port : 443;
    request.verb = "POST";
    request.objectPath = path;
    // Always TLS with the certificate verified; the credentials travel only
    // in the body.
    request.flags = platform::RequestFlag::SecureRequest | platform::RequestFlag::KeepConnection |
                    platform::RequestFlag::NoCacheWrite | platform::RequestFlag::ExistingConnect;
    // The caller's headers must come without a final line break. One is added here, and a second
    // would make an empty line, which ends an HTTP header block.
    request.headers = headers + "\r\nAccept: application/x-ofx\r\n";
    request.body = body.data();
    request.length = body.size();

    OnlineHttp::ExchangeResult result;
    std::string sessionFailure;
    if (std::unique_ptr<platform::InternetSession> session = OnlineHttp::TryOpenSession(sessionFailure)) {
        // The limits must be on the session before the exchange starts. By default they are 60000
        // ms to receive, a 120000 ms deadline and 4194304 bytes of reply.
        OnlineHttp::SetSessionOptions(session->Options(), timeoutMs,
                                      OnlineHttp::RequestLimits{kMaxReplyBytes, kDeadlineMs});
        // The resend the platform asks for is bounded inside Exchange.
        result = OnlineHttp::Exchange(*session, request);
        session->Close();
    } else {
        // Recorded as a result like any other, so the one failure branch below logs both a session
        // that did not open and a failed exchange.
        result.stage = OnlineHttp::ExchangeStage::InternetFailure;
        result.message = sessionFailure;
    }
    if (result.Failed()) {
        Tax::Log(2, ("W2ExpressOfxTransport::Post " + request.host + ":" + std::to_string(request.port) + " error " +
                     std::to_string(result.errorCode) + " " + result.message.substr(0, 256))
                        .c_str());
        // Stays false when the session could not be opened, since that is stored as
        // InternetFailure.
        exchange.unexpected = result.stage == OnlineHttp::ExchangeStage::OtherFailure;
        return exchange;
    }
    exchange.reached = true;
    exchange.status = result.status;
    exchange.body = std::move(result.body);
    return exchange;
}

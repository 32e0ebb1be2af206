/*
 * Sends one blocking request to the configured test page and reduces the outcome to yes or no; a
 * request that throws counts as no.
 */
#include "interview/qrml/EfileConnection.h"

#include "online/http/ServerBuilder.h"
#include "online/http/mfcSendHttpRequest.h"

namespace Quorin {

std::uint32_t EfileConnection::timeoutMs = EfileConnection::kTimeoutMs;

bool EfileConnection::Test()
{
    const ServerBuilder server(Service::ServerBillingTest);
    // Without a configured host there is nothing to ask, so it answers at once.
    if (server.getHost().empty())
        return false;
    const std::string page = server.getPath();
    // The request path must begin with a slash: "test" becomes "/test" and an empty path becomes
    // "/".
    const std::string path = !page.empty() && page.front() == '/' ? page : "/" + page;
    try {
        mfcUtils::mfcSendHttpRequest request(server.isSecure(), server.getHost(), path, nullptr, 0,
                                             mfcUtils::HttpVerb::Post, "Content-Type: application/json\r\n",
                                             server.getPort(), timeoutMs, -1);
        return request.getStatusCode() == 200;
    } catch (...) {
        // No session at all: the service cannot be reached.
        return false;
    }
}

}  // namespace Quorin

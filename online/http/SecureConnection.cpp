/*
 * Probes the billing test service with one bodiless POST and reduces the outcome to yes or no.
 */
#include "online/http/SecureConnection.h"

#include "online/http/ServerBuilder.h"
#include "online/http/ServerInfo.h"
#include "online/http/mfcSendHttpRequest.h"

namespace Misc {

bool TestSecureConnection(std::uint32_t timeoutMs)
{
    const ServerBuilder server(Service::ServerBillingTest);
    // Without a host there is nothing to ask, so the answer is no and no request is made.
    if (server.getHost().empty()) return false;
    const mfcUtils::mfcSendHttpRequest request(server.isSecure(), server.getHost(), server.getPath(), nullptr, 0,
                                               mfcUtils::HttpVerb::Post,
                                               "Content-Type: application/json; charset=UTF-8\r\n",
                                               server.getPort(), timeoutMs, -1);
    // Another status counts as failure too, even one that proves the server was reached.
    return request.getStatusCode() == 200;
}

}  // namespace Misc

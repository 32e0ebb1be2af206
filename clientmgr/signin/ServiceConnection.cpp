/*
 * Takes host, path and port from a ServerBuilder, makes one request and reduces the answer to yes
 * or no.
 */
#include "clientmgr/signin/ServiceConnection.h"

#include "online/http/ServerBuilder.h"
#include "online/http/mfcSendHttpRequest.h"

namespace OfflineSignIn {

bool TestServiceConnection(std::uint32_t timeoutMs)
{
    const ServerBuilder server(Service::ServerQuorin);
    // Without a host there is nothing to ask, so the test fails at once.
    if (server.getHost().empty()) return false;
    std::string path = server.getPath();
    // An empty path becomes "/", and "a/b" becomes "/a/b".
    if (path.empty() || path[0] != '/') path = "/" + path;
    OnlineHttp::RequestLimits limits;
    limits.maxBodyBytes = 4u << 20;
    limits.deadlineMs = static_cast<long>(timeoutMs);
    const mfcUtils::mfcSendHttpRequest request(server.isSecure(), server.getHost(), path, nullptr, 0,
                                               mfcUtils::HttpVerb::Get, "", server.getPort(), timeoutMs, -1, limits);
    return request.getStatusCode() == 200;
}

}  // namespace OfflineSignIn

/*
 * Sends each W-2 import request as one blocking JSON POST to the address ServerBuilder gives, and
 * copies the status and body of the answer into a W2Exchange.
 */
#include "imports/w2/W2ServiceTransport.h"

#include "online/http/ServerBuilder.h"
#include "online/http/ServerMode.h"
#include "online/http/mfcSendHttpRequest.h"

bool W2ServiceTransport::IsTestMode()
{
    return ServerMode::instance().isTest();
}

W2Import::W2Exchange W2ServiceTransport::Post(const std::string& objectPath, const std::string& body)
{
    W2Import::W2Exchange exchange;
    const ServerBuilder server(Service::QuorinApi);
    // Without a host no request is made, and the caller gets the exchange as it was constructed.
    if (server.getHost().empty())
        return exchange;
    std::string path = server.getPath();
    // Avoids a double slash where the parts meet: "api/" and "/w2" give "api/w2". The object path
    // must bring its own leading slash.
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    path += objectPath;
    // 204 counts as an answer; the service then sends no body.
    mfcUtils::mfcSendHttpRequest request(server.isSecure(), server.getHost(), path,
                                         body.empty() ? nullptr : body.data(),
                                         static_cast<std::uint32_t>(body.size()), mfcUtils::HttpVerb::Post,
                                         "Content-Type: application/json; charset=UTF-8\r\n", server.getPort(),
                                         timeoutMs, 204);
    exchange.status = request.getStatusCode();
    // A status of 0 means no answer came; an HTTP error status still counts as reached.
    exchange.reached = exchange.status != 0;
    exchange.body = request.getResponse();
    return exchange;
}

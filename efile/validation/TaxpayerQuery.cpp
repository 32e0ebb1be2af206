/*
 * Sends one POST whose body identifies a taxpayer, and only to a service whose table entry is
 * secure and names a host; otherwise the reply comes back with sent still false.
 */
#include "efile/validation/TaxpayerQuery.h"

#include "online/http/ServerBuilder.h"
#include "online/http/mfcSendHttpRequest.h"

namespace Efile {

QueryReply PostTaxpayerQuery(int service, const std::string& pathTail, const std::string& body,
                             const std::string& headers, std::uint32_t timeoutMs, int extraAcceptedStatus)
{
    QueryReply reply;
    const ServerBuilder server(service);
    if (!server.isSecure() || server.getHost().empty())
        return reply;
    std::string path = server.getPath();
    // pathTail brings its own leading slash, so one at the end of the service path is dropped:
    // "/api/" and "/EFValidation/X" join as "/api/EFValidation/X".
    if (!pathTail.empty() && !path.empty() && path.back() == '/')
        path.pop_back();
    path += pathTail;
    const mfcUtils::mfcSendHttpRequest request(true, server.getHost(), path, body.empty() ? nullptr : body.data(),
                                               static_cast<std::uint32_t>(body.size()), mfcUtils::HttpVerb::Post,
                                               headers, server.getPort(), timeoutMs, extraAcceptedStatus);
    reply.sent = true;
    reply.ok = request.isOk();
    reply.status = request.getStatusCode();
    reply.body = request.getResponse();
    return reply;
}

}  // namespace Efile

// The program's one-shot web request: constructing the object performs one exchange.
#pragma once

#include <cstdint>
#include <string>

#include "online/http/RequestExchange.h"

namespace mfcUtils {

// The framework's HTTP verb numbers.
namespace HttpVerb {
constexpr int Post = 0;
constexpr int Get = 1;
constexpr int Head = 2;
constexpr int Put = 3;
constexpr int Delete = 5;
}  // namespace HttpVerb

// One complete HTTP or HTTPS exchange on the calling thread, with its own
// session, connection and request, all closed before the constructor ends.
//
//   ServerBuilder server(ServerHasUpdate);
//   mfcUtils::mfcSendHttpRequest request(server.isSecure(), server.getHost(), server.getPath(),
//                                        nullptr, 0, mfcUtils::HttpVerb::Get, "", server.getPort(), 60000, -1);
//   if (request.isOk()) Parse(request.getResponse());
//
// Nothing is thrown: every failure is logged (application log and
// ErrorLog.log, level 2) and shows in the result. A server's refusal keeps
// its status and body; a failure of the exchange itself (no session, no
// connection, a time-out, an answer past the body limit or the deadline, a
// connection ended mid-body) gives status 0, an empty body and its error
// number. Certificates are always verified; headers and bodies are never
// logged.
class mfcSendHttpRequest {
public:
    // host: server name without scheme, sent lower-cased. objectPath: path and
    // query of the request line, as given. body may be null. verb: HttpVerb.
    // headers: "Name: value\r\n" lines. port: 0 for the scheme's default.
    // extraAcceptedStatus: a status that counts as success besides 200, -1 none.
    // limits: the answer's body limit and the exchange's deadline.
    mfcSendHttpRequest(bool secure, const std::string& host, const std::string& objectPath, const void* body,
                       std::uint32_t bodyLength, int verb, const std::string& headers, std::uint16_t port,
                       std::uint32_t receiveTimeoutMs, int extraAcceptedStatus,
                       const OnlineHttp::RequestLimits& limits = {});
    virtual ~mfcSendHttpRequest();

    // Status 200, or the extra accepted status when one was given.
    bool isOk() const;
    // 0 when no status was read.
    int getStatusCode() const;
    // The body with its carriage returns and line-ending line feeds removed
    // (lines joined with nothing between them).
    std::string getResponse() const;
    // The platform::InternetError number (or the refusal's LastError) of a
    // failed exchange; 0 when the server answered.
    int getErrorCode() const { return m_errorCode; }

    // How often one exchange is sent when the transport asks to send it again.
    static constexpr int kMaxSendAttempts = OnlineHttp::kMaxSendAttempts;

private:
    std::string m_response;
    int m_statusCode = 0;
    int m_errorCode = 0;
    int m_extraAcceptedStatus = -1;
};

}  // namespace mfcUtils

/*
 * Performs one web exchange inside a constructor and keeps the outcome for the getters. The
 * arguments become an ExchangeRequest, a session is opened and given its options, and the exchange
 * runs and leaves a result. A session that can't be opened is turned into the same kind of result,
 * so one failure path logs both cases. An answered request keeps its status and its body without
 * line breaks, even when the status counts as an error.
 */
#include "online/http/mfcSendHttpRequest.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>

#include "foundation/log/ErrorLogFile.h"
#include "foundation/log/ILogger.h"
#include "platform/net/InternetSession.h"
#include "foundation/strings/StrHelpers.h"

namespace mfcUtils {

namespace {

// Longest part of a failure message that goes into a log line.
constexpr std::size_t kMaxMessage = 1024;

// A number outside the named verbs, such as 4, gives an empty string.
std::string VerbText(int verb)
{
    switch (verb) {
    case HttpVerb::Post:
        return "POST";
    case HttpVerb::Get:
        return "GET";
    case HttpVerb::Head:
        return "HEAD";
    case HttpVerb::Put:
        return "PUT";
    case HttpVerb::Delete:
        return "DELETE";
    default:
        return {};
    }
}

// One failure: the application log gets `text`, ErrorLog.log the text and
// the page unless the text names it already.
void Report(Tax::ErrorLogFile& errorLog, const std::string& text, const std::string& objectPath, bool withPage)
{
    Tax::Log(2, text.c_str());
    std::string line = withPage ? text + " page: " + objectPath : text;
    errorLog.Write(2, line.c_str(), "ErrorLog.log");
}

unsigned RequestFlags(bool secure)
{
    // The certificate name and date flags are kept for the record; the
    // stand-in verifies every certificate all the same.
    if (secure)
        return platform::RequestFlag::SecureRequest | platform::RequestFlag::KeepConnection |
               platform::RequestFlag::NoCacheWrite | platform::RequestFlag::ExistingConnect |
               platform::RequestFlag::IgnoreCertNameInvalid | platform::RequestFlag::IgnoreCertDateInvalid;
    return platform::RequestFlag::NoCacheWrite | platform::RequestFlag::KeepConnection;
}

// The log line of a failed exchange, in the texts the logs have always had.
std::string FailureLine(const OnlineHttp::ExchangeResult& result, const std::string& server, std::uint16_t port)
{
    switch (result.stage) {
    case OnlineHttp::ExchangeStage::NoConnection:
        return "mfcSendRequest GetHttpConnection error, GetLastError: " + std::to_string(result.errorCode);
    case OnlineHttp::ExchangeStage::NoRequest:
        return "mfcSendRequest OpenRequest error, GetLastError: " + std::to_string(result.errorCode);
    case OnlineHttp::ExchangeStage::InternetFailure: {
        // snprintf keeps the line within these 1280 bytes, terminator included, whatever the
        // lengths of the message and the host.
        char text[kMaxMessage + 256];
        std::snprintf(text, sizeof text,
                      "mfcSendHttpRequest::mfcSendHttpRequest CInternetException Caught - ErrorCode: %ld, Error "
                      "Message: %s, Server: %s, Port: %d",
                      static_cast<long>(result.errorCode), result.message.substr(0, kMaxMessage).c_str(),
                      server.substr(0, 253).c_str(), static_cast<int>(port));
        return text;
    }
    // Any stage not listed above is logged by its message alone, without number or server.
    default:
        return "CException Caught - Error Message: " + result.message.substr(0, kMaxMessage);
    }
}

// The line reader's view of a body: every carriage return and line feed gone.
std::string JoinedLines(const std::string& body)
{
    // A body of "OK\r\n12\r\n" becomes "OK12". The result is never longer than the body, so one
    // reservation is enough.
    std::string joined;
    joined.reserve(body.size());
    for (char c : body)
        if (c != '\r' && c != '\n')
            joined.push_back(c);
    return joined;
}

}  // namespace

mfcSendHttpRequest::mfcSendHttpRequest(bool secure, const std::string& host, const std::string& objectPath,
                                       const void* body, std::uint32_t bodyLength, int verb,
                                       const std::string& headers, std::uint16_t port, std::uint32_t receiveTimeoutMs,
                                       int extraAcceptedStatus, const OnlineHttp::RequestLimits& limits)
    : m_extraAcceptedStatus(extraAcceptedStatus)
{
    Tax::ErrorLogFile errorLog(2, "ErrorLog.log", true);
    OnlineHttp::ExchangeRequest request;
    request.host = AsciiLower(host);
    // An explicit port wins over the scheme: port 8080 with secure stays 8080, while port 0
    // becomes 443 with secure and 80 without.
    request.port = port != 0 ? port : (secure ? 443 : 80);
    request.verb = VerbText(verb);
    request.objectPath = objectPath;
    request.flags = RequestFlags(secure);
    request.headers = headers;
    request.body = body;
    // A null body forces the length to 0, whatever bodyLength says, so no bytes are announced that
    // have no buffer behind them.
    request.length = body ? bodyLength : 0;

    OnlineHttp::ExchangeResult result;
    std::string sessionFailure;
    if (std::unique_ptr<platform::InternetSession> session = OnlineHttp::TryOpenSession(sessionFailure)) {
        // The time-out and limits have to be on the session before the exchange starts, since the
        // exchange runs under them.
        OnlineHttp::SetSessionOptions(session->Options(), static_cast<long>(receiveTimeoutMs), limits);
        result = OnlineHttp::Exchange(*session, request);
        session->Close();
    } else {
        // Filled in by hand so that Failed() and FailureLine treat a missing session like a
        // failure during the exchange.
        result.stage = OnlineHttp::ExchangeStage::InternetFailure;
        result.errorCode = platform::InternetError::InternalError;
        result.message = sessionFailure;
    }

    // Leaving early keeps the status at 0 and the response empty; the error number is what the
    // caller can still read.
    if (result.Failed()) {
        m_errorCode = result.errorCode;
        Report(errorLog, FailureLine(result, request.host, request.port), objectPath, true);
        return;
    }
    // The status must be stored before isOk() is asked, because isOk() reads the member. The body
    // is kept for a refusal such as 404 too.
    m_statusCode = result.status;
    m_response = JoinedLines(result.body);
    if (!isOk())
        Report(errorLog,
               "mfcSendRequest Server error, status: " + std::to_string(m_statusCode) + " page: " + objectPath,
               objectPath, false);
}

mfcSendHttpRequest::~mfcSendHttpRequest() = default;

bool mfcSendHttpRequest::isOk() const
{
    // The -1 test keeps "no extra status" from ever matching. With 204 as the extra status, both
    // 200 and 204 count as success.
    return m_statusCode == 200 || (m_extraAcceptedStatus != -1 && m_extraAcceptedStatus == m_statusCode);
}

int mfcSendHttpRequest::getStatusCode() const
{
    return m_statusCode;
}

std::string mfcSendHttpRequest::getResponse() const
{
    return m_response;
}

}  // namespace mfcUtils

#include "online/http/mfcSendHttpRequest.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>
#include <memory>

#include "foundation/log/ErrorLogFile.h"
#include "foundation/log/ILogger.h"
#include "foundation/strings/StrHelpers.h"
#include "platform/net/InternetSession.h"

namespace mfcUtils {

namespace {

constexpr std::size_t kMaxMessage = 1024;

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

}  // namespace

mfcSendHttpRequest::mfcSendHttpRequest(bool secure, const std::string& host, const std::string& objectPath,
                                       const void* body, std::uint32_t bodyLength, int verb,
                                       const std::string& headers, std::uint16_t port, std::uint32_t receiveTimeoutMs,
                                       int extraAcceptedStatus)
    : m_extraAcceptedStatus(extraAcceptedStatus)
{
    Tax::ErrorLogFile errorLog(2, "ErrorLog.log", true);
    // Not caught: the one failure the callers see as an exception.
    std::unique_ptr<platform::InternetSession> session = platform::OpenInternetSession();

    std::string server = host;
    AsciiMakeLower(server);

    unsigned flags = 0;
    if (secure) {
        if (port == 0)
            port = 443;
        // The certificate name and date flags are kept for the record; the
        // stand-in verifies every certificate all the same.
        flags = platform::RequestFlag::SecureRequest | platform::RequestFlag::KeepConnection |
                platform::RequestFlag::NoCacheWrite | platform::RequestFlag::ExistingConnect |
                platform::RequestFlag::IgnoreCertNameInvalid | platform::RequestFlag::IgnoreCertDateInvalid;
    } else {
        if (port == 0)
            port = 80;
        flags = platform::RequestFlag::NoCacheWrite | platform::RequestFlag::KeepConnection;
    }

    platform::SessionOptions& options = session->Options();
    options.receiveTimeoutMs = static_cast<long>(receiveTimeoutMs);
    options.connectRetries = 5;
    options.sendTimeoutMs = 60000;
    options.connectTimeoutMs = 20000;
    options.maxConnectionsPerServer = 5;

    std::unique_ptr<platform::HttpConnection> connection;
    std::unique_ptr<platform::HttpFile> file;
    try {
        connection = session->GetHttpConnection(server, port);
        if (!connection) {
            Report(errorLog,
                   "mfcSendRequest GetHttpConnection error, GetLastError: " + std::to_string(platform::LastError()),
                   objectPath, true);
        } else {
            file = connection->OpenRequest(VerbText(verb), objectPath, flags);
            if (!file) {
                Report(errorLog,
                       "mfcSendRequest OpenRequest error, GetLastError: " + std::to_string(platform::LastError()),
                       objectPath, true);
            } else {
                const std::size_t length = body ? bodyLength : 0;
                file->SendRequest(headers, body, length);
                m_statusCode = file->QueryStatusCode();
                // Bounded: a transport that keeps asking to send again must
                // not hold the caller for ever.
                for (int attempt = 1; m_statusCode == platform::InternetError::ForceRetry &&
                                      attempt < kMaxSendAttempts;
                     ++attempt) {
                    file->SendRequest(headers, body, length);
                    m_statusCode = file->QueryStatusCode();
                }
                m_statusCode = file->QueryStatusCode();

                std::string line;
                while (file->ReadString(line))
                    m_response += line;
                if (!isOk()) {
                    Report(errorLog,
                           "mfcSendRequest Server error, status: " + std::to_string(m_statusCode) +
                               " page: " + objectPath,
                           objectPath, false);
                }
            }
        }
    } catch (const platform::InternetException& failure) {
        char text[kMaxMessage + 256];
        std::snprintf(text, sizeof text,
                      "mfcSendHttpRequest::mfcSendHttpRequest CInternetException Caught - ErrorCode: %ld, Error "
                      "Message: %s, Server: %s, Port: %d",
                      static_cast<long>(failure.ErrorCode()), failure.Message().substr(0, kMaxMessage).c_str(),
                      server.substr(0, 253).c_str(), static_cast<int>(port));
        Report(errorLog, text, objectPath, true);
    } catch (const std::exception& failure) {
        std::string message = failure.what();
        Report(errorLog, "CException Caught - Error Message: " + message.substr(0, kMaxMessage), objectPath, true);
    }

    if (file)
        file->Close();
    if (connection)
        connection->Close();
    session->Close();
}

mfcSendHttpRequest::~mfcSendHttpRequest() = default;

bool mfcSendHttpRequest::isOk() const
{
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

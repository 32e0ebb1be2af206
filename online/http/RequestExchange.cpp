/*
 * Carries out one HTTP exchange and reports how it ended as a value instead of an exception.
 * Exchange opens the connection and the request on the caller's session, then SendAndRead sends,
 * notes the status and headers, and collects the body. A refusal or an exception on that path ends
 * in Fail, which records the stage reached. The helpers for opening a session and setting its
 * options are separate, so the caller owns the session and can use it for several exchanges.
 */
#include "online/http/RequestExchange.h"

#include <exception>

#include "online/http/CancelScope.h"

namespace OnlineHttp {

namespace {

// The status, reason and headers stay as they were read, so a transfer that breaks off after a 200
// still shows 200, while the partial body is dropped.
void Fail(ExchangeResult& result, ExchangeStage stage, int errorCode, std::string message)
{
    result.stage = stage;
    result.errorCode = errorCode;
    result.message = std::move(message);
    result.body.clear();
}

void SendAndRead(platform::HttpFile& file, const ExchangeRequest& request, ExchangeResult& result)
{
    // A null body is sent with length 0, whatever length the request names.
    file.SendRequest(request.headers, request.body, request.body ? request.length : 0);
    // The send above is attempt 1, so with a limit of 3 this loop sends at most twice more. If the
    // third answer is still ForceRetry, that value goes on as the status.
    for (int attempt = 1;
         file.QueryStatusCode() == platform::InternetError::ForceRetry && attempt < kMaxSendAttempts; ++attempt)
        file.SendRequest(request.headers, request.body, request.body ? request.length : 0);
    result.status = file.QueryStatusCode();
    result.reason = file.QueryStatusText();
    result.contentType = file.QueryHeader("Content-Type");
    result.wwwAuthenticate = file.QueryHeader("WWW-Authenticate");
    result.body.reserve(static_cast<std::size_t>(file.GetLength()));
    char block[4096];
    // A read of 0 bytes ends the body. Appending by count keeps zero bytes that a binary answer
    // may hold.
    while (std::size_t n = file.Read(block, sizeof block))
        result.body.append(block, n);
}

}  // namespace

void SetSessionOptions(platform::SessionOptions& options, long receiveTimeoutMs, const RequestLimits& limits)
{
    options.receiveTimeoutMs = receiveTimeoutMs;
    options.connectRetries = 5;
    options.sendTimeoutMs = 60000;
    options.connectTimeoutMs = 20000;
    options.maxConnectionsPerServer = 5;
    options.deadlineMs = limits.deadlineMs;
    options.maxBodyBytes = limits.maxBodyBytes;
}

std::unique_ptr<platform::InternetSession> TryOpenSession(std::string& message)
{
    try {
        return platform::OpenInternetSession();
    } catch (const std::exception& failure) {
        message = failure.what();
    } catch (...) {
        message = "Unknown error";
    }
    return nullptr;
}

ExchangeResult Exchange(platform::InternetSession& session, const ExchangeRequest& request)
{
    ExchangeResult result;
    // Both handles live outside the try block so that they can still be closed after a failure.
    std::unique_ptr<platform::HttpConnection> connection;
    std::unique_ptr<platform::HttpFile> file;
    try {
        // The thread's cancel scope reaches the connection made next.
        session.Options().cancel = CurrentCancel();
        connection = session.GetHttpConnection(request.host, request.port);
        // A refusal here is a null pointer and not an exception, so its code comes from LastError
        // and the message stays empty.
        if (!connection)
            Fail(result, ExchangeStage::NoConnection, static_cast<int>(platform::LastError()), {});
        else if (!(file = connection->OpenRequest(request.verb, request.objectPath, request.flags)))
            Fail(result, ExchangeStage::NoRequest, static_cast<int>(platform::LastError()), {});
        else
            SendAndRead(*file, request, result);
    } catch (const platform::InternetException& failure) {
        Fail(result, ExchangeStage::InternetFailure, failure.ErrorCode(), failure.Message());
    } catch (const std::exception& failure) {
        Fail(result, ExchangeStage::OtherFailure, 0, failure.what());
    } catch (...) {
        Fail(result, ExchangeStage::OtherFailure, 0, "Unknown error");
    }
    // The request is closed before the connection it was opened on. Either pointer is null when
    // the exchange stopped before making it.
    if (file)
        file->Close();
    if (connection)
        connection->Close();
    return result;
}

}  // namespace OnlineHttp

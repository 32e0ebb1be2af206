// One exchange over an internet session, shared by the blocking request and the JSON client.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/net/InternetSession.h"

namespace OnlineHttp {

// The bounds of one request. A service's answer is small; a caller that
// fetches more (a state package) names its own limit and deadline.
struct RequestLimits {
    // The most body bytes the answer may have; the transfer ends as soon as it passes them.
    std::uint64_t maxBodyBytes = platform::kDefaultMaxBodyBytes;
    // The whole exchange, connect included, each time it is sent.
    long deadlineMs = platform::kDefaultDeadlineMs;
};

// The options every request layer's session gets: the receive time-out, the
// limits, and the fixed send and connect time-outs and retries.
void SetSessionOptions(platform::SessionOptions& options, long receiveTimeoutMs, const RequestLimits& limits);

// A new session, or null with the failure's message (nothing thrown).
std::unique_ptr<platform::InternetSession> TryOpenSession(std::string& message);

struct ExchangeRequest {
    std::string host;
    std::uint16_t port = 0;
    std::string verb;
    // As the caller has it; the transport puts the leading '/' (platform::RequestTarget).
    std::string objectPath;
    unsigned flags = 0;
    // "Name: value\r\n" lines.
    std::string headers;
    const void* body = nullptr;
    std::size_t length = 0;
};

// How far an exchange came.
enum class ExchangeStage {
    Answered,         // a status and the whole body were read
    NoConnection,     // the host was refused (errorCode: platform::LastError())
    NoRequest,        // the verb or path was refused (errorCode: platform::LastError())
    InternetFailure,  // platform::InternetException: errorCode and message are its own
    OtherFailure,     // any other exception; message is its text ("Unknown error" when none)
};

struct ExchangeResult {
    ExchangeStage stage = ExchangeStage::Answered;
    // The status read (0 none); after a failure it may hold the status that came before it.
    int status = 0;
    std::string reason;
    std::string contentType;
    std::string wwwAuthenticate;
    // The body byte for byte; empty after a failure.
    std::string body;
    int errorCode = 0;
    std::string message;

    bool Failed() const { return stage != ExchangeStage::Answered; }
};

// How often one exchange is sent when the transport asks to send it again:
// bounded, so a transport that keeps asking cannot hold the caller for ever.
inline constexpr int kMaxSendAttempts = 3;

// Connects, sends (again at most kMaxSendAttempts times while the status is
// ForceRetry) and reads the whole body. Never throws; the session's options
// are the caller's, but for the cancel token, the thread's (CancelScope).
ExchangeResult Exchange(platform::InternetSession& session, const ExchangeRequest& request);

}  // namespace OnlineHttp

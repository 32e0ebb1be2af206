// The stand-in for the framework's internet classes over libcurl: a session, a connection to one server and one request on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/InternetException.h"

namespace platform {

// Request flags, with the values of the Windows internet library. Only
// SecureRequest and NoAutoRedirect change what the stand-in does; the others
// are accepted for the callers' sake. Certificates are always verified: the
// flags that ask to ignore certificate name or date errors have no effect.
namespace RequestFlag {
constexpr unsigned SecureRequest = 0x00800000;
constexpr unsigned KeepConnection = 0x00400000;
constexpr unsigned NoCacheWrite = 0x04000000;
constexpr unsigned ExistingConnect = 0x20000000;
constexpr unsigned IgnoreCertNameInvalid = 0x00001000;
constexpr unsigned IgnoreCertDateInvalid = 0x00002000;
constexpr unsigned IgnoreRedirectToHttp = 0x00008000;
constexpr unsigned NoAutoRedirect = 0x00200000;
}  // namespace RequestFlag

// The most body bytes a service's answer may have unless its caller says otherwise.
inline constexpr std::uint64_t kDefaultMaxBodyBytes = 4u * 1024u * 1024u;
// How long one exchange may take, connect included, unless its caller says otherwise.
inline constexpr long kDefaultDeadlineMs = 120000;

// The session options, in milliseconds where they are times. The send and
// receive time-outs count from the last byte moved, so a server that keeps
// trickling bytes never runs them out: the deadline bounds the whole
// exchange, and the body limit what it may hold.
struct SessionOptions {
    long receiveTimeoutMs = 60000;
    int connectRetries = 5;
    long sendTimeoutMs = 60000;
    long connectTimeoutMs = 20000;
    int maxConnectionsPerServer = 5;
    // The whole exchange (each send of it), from the connect to the last body byte.
    long deadlineMs = kDefaultDeadlineMs;
    // An answer whose body would pass this is cut off as soon as it does.
    std::uint64_t maxBodyBytes = kDefaultMaxBodyBytes;
    // A stop requested here ends the exchange (OperationCancelled) at the
    // transfer's next progress call, and no send of it starts after.
    std::stop_token cancel;
};

// The agent name sent with every request.
inline constexpr const char* kDefaultAgentName = "Quorin 2016";

// The certificate authorities a secure request trusts: the system's store,
// or only the authorities in this PEM file when one is set (tests point it
// at the fake server's authority). Process-wide; empty restores the store.
void SetTrustedCaFile(const std::string& path);
std::string TrustedCaFile();

// The request target of an object path: a '/' put in front when it has none.
// The one place where a path gets its leading '/'.
std::string RequestTarget(const std::string& objectPath);

// The status and headers of an answer as its head lines arrive.
struct ResponseHead {
    int status = 0;  // 0 until a status line was read
    std::string reason;
    std::vector<std::pair<std::string, std::string>> headers;
};
// Adds one line of an answer's head (its line ending included or not). A
// status line ("HTTP/x y reason") starts the head over, as after an interim
// answer or a redirect; a status outside 100 to 999 reads as 0. A line
// without a colon is ignored; names and values are trimmed of blanks.
void AddResponseHeadLine(ResponseHead& head, const std::string& line);

// One request opened on a connection. SendRequest performs the whole
// exchange; the reads then walk the body held in memory.
class HttpFile {
public:
    virtual ~HttpFile() = default;
    // Sends the request line, the headers (lines "Name: value" each ended by
    // "\r\n") and the body; reads the status, the headers and the body.
    // Throws InternetException when no status could be read. A failure after
    // the status was read is kept and thrown by the read that reaches it: a
    // body longer than the session's maxBodyBytes (InvalidServerResponse), an
    // exchange past its deadline (Timeout), a connection ended early.
    virtual void SendRequest(const std::string& headers, const void* body, std::size_t length) = 0;
    // The status code of the last exchange, 0 before one.
    virtual int QueryStatusCode() const = 0;
    // The reason phrase of the status line.
    virtual std::string QueryStatusText() const = 0;
    // The first value of a response header (name without regard to case);
    // empty when absent.
    virtual std::string QueryHeader(const std::string& name) const = 0;
    // The framework's line reader: the next line without its carriage returns
    // and ending line feed (other bytes, NUL included, kept). False when
    // nothing is left.
    virtual bool ReadString(std::string& line) = 0;
    // Copies up to count body bytes; 0 at the end.
    virtual std::size_t Read(void* buffer, std::size_t count) = 0;
    // Body bytes not yet read.
    virtual std::uint64_t GetLength() const = 0;
    virtual void Close() = 0;
};

// A connection to one server; each request opened on it is independent.
class HttpConnection {
public:
    virtual ~HttpConnection() = default;
    // verb: "GET", "POST", ... as sent. objectPath: the request target, sent
    // as given (RequestTarget). Null when the path
    // cannot be sent (blanks or control characters); LastError() then says why.
    virtual std::unique_ptr<HttpFile> OpenRequest(const std::string& verb, const std::string& objectPath,
                                                  unsigned flags) = 0;
    virtual void Close() = 0;
};

class InternetSession {
public:
    virtual ~InternetSession() = default;
    // Taken when a connection is made: a change reaches the connections made after it.
    virtual SessionOptions& Options() = 0;
    // Null when the host is not a usable server name; LastError() says why.
    virtual std::unique_ptr<HttpConnection> GetHttpConnection(const std::string& host, std::uint16_t port) = 0;
    virtual void Close() = 0;
};

// The error number of the last failed GetHttpConnection or OpenRequest on
// this thread (the framework's GetLastError).
unsigned long LastError();
void SetLastError(unsigned long error);

// Where sessions come from: libcurl unless a test installed another provider.
class IInternetProvider {
public:
    virtual ~IInternetProvider() = default;
    virtual std::unique_ptr<InternetSession> OpenSession(const std::string& agent) = 0;
};

// Installs a provider (not owned; null restores libcurl) and returns the previous one.
IInternetProvider* SetInternetProvider(IInternetProvider* provider);

// A new session; throws InternetException when none can be opened.
std::unique_ptr<InternetSession> OpenInternetSession(const std::string& agent = kDefaultAgentName);

}  // namespace platform

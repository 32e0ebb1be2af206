// The libcurl session behind the framework's internet classes.
#include "platform/net/InternetSession.h"

#include "platform/net/DialGuard.h"

#include "platform/net/CurlLibrary.h"
#include <openssl/x509_vfy.h>
#include <strings.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace platform {

namespace {

// Both accessors of g_trustedCaFile take this lock, since a string may not be read while another
// thread assigns it.
std::mutex g_trustMutex;
std::string g_trustedCaFile;
// Read once for each session opened, so a swap reaches only the sessions opened after it.
std::atomic<IInternetProvider*> g_provider{nullptr};
// Set on failure and not reset by a later success, so it means something only right after a call
// on this thread returned null.
thread_local unsigned long t_lastError = 0;

using Clock = std::chrono::steady_clock;

// The code below dereferences Curl() without a test. That holds because CurlProvider::OpenSession,
// where each of these sessions begins, throws when this is false.
bool InitialiseCurl()
{
    return Curl() != nullptr;
}

// A host as the request line and the connection need it: letters, digits,
// '.', '-' and '_' (names and IPv4 addresses). Anything else could change
// which server the address names.
bool IsUsableHost(const std::string& host)
{
    // 253 characters is the longest a DNS name can be in text form.
    if (host.empty() || host.size() > 253)
        return false;
    // The host is pasted into the URL in SendRequest, where a ':', '/' or '@' would move the
    // border between host, port and path. Numeric IPv6 addresses are therefore refused too.
    return std::all_of(host.begin(), host.end(), [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
               c == '_';
    });
}

// A request target may not hold blanks or control characters: they would end
// the request line early and let the rest pass for headers.
bool IsSendablePath(const std::string& path)
{
    // The unsigned parameter matters: as signed chars, bytes from 0x80 up would be negative and
    // count as control characters. An empty text passes, so callers that need one filled test for
    // that themselves.
    return std::none_of(path.begin(), path.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}

// Splits a block of headers at its line feeds and drops carriage returns wherever they stand: "A:
// 1\r\n\r\nB: 2" gives "A: 1" and "B: 2". Lines holding a NUL are left out, because the list
// libcurl gets is built from C strings and would cut them short.
std::vector<std::string> HeaderLines(const std::string& headers)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < headers.size()) {
        std::size_t end = headers.find('\n', start);
        if (end == std::string::npos)
            end = headers.size();
        std::string line = headers.substr(start, end - start);
        line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
        if (!line.empty() && line.find('\0') == std::string::npos)
            lines.push_back(line);
        // Without a final line feed, end is the size of the text, so start passes it and the loop
        // ends.
        start = end + 1;
    }
    return lines;
}

bool HasHeader(const std::vector<std::string>& lines, const char* name)
{
    std::size_t length = std::strlen(name);
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        // The size is tested before the index is used. The colon must follow the name directly, so
        // "Accept-Language: de" does not count as "Accept": its character at index 6 is '-'.
        return line.size() > length && line[length] == ':' && strncasecmp(line.c_str(), name, length) == 0;
    });
}

// platform_net links nothing else of the program, so not the text toolkit.
std::string Trim(const std::string& text)
{
    // For " a b \r\n" first is 1 and last is 3, which gives the three characters "a b". A text of
    // blanks alone has no first and returns empty before last is needed.
    std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    std::size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// What one exchange gathered, filled by libcurl's callbacks.
struct Exchange {
    ResponseHead head;
    std::string body;
    // A copy for the callbacks, which get nothing but the Exchange; the stop token in it still
    // shares its state with the caller's stop source.
    SessionOptions options;
    // The start of the idle time that OnProgress measures; a header, a body chunk, a new
    // connection or a changed byte count moves it forward.
    Clock::time_point lastActivity = Clock::now();
    bool connected = false;
    // The byte counts of the last progress call, kept to see whether anything moved since.
    curl_off_t lastUp = 0;
    curl_off_t lastDown = 0;
    // These three flags tell why a callback broke the transfer off. libcurl then reports only a
    // general write or callback error, so TranslateFailure looks at them before the code.
    bool timedOut = false;
    bool tooLarge = false;
    bool cancelled = false;
};

// libcurl hands over one head line at a time, without a closing NUL, so the length must come from
// size * count. Returning any other number than that would end the transfer as an error.
size_t OnHeader(char* data, size_t size, size_t count, void* user)
{
    auto* exchange = static_cast<Exchange*>(user);
    exchange->lastActivity = Clock::now();
    std::string line(data, size * count);
    // A new status line (after an interim answer or a redirect) starts the body over too.
    if (line.rfind("HTTP/", 0) == 0)
        exchange->body.clear();
    AddResponseHeadLine(exchange->head, line);
    return size * count;
}

// A body that would pass the limit ends the transfer at once (a short count
// makes libcurl stop), so it never costs more memory than the limit.
size_t OnBody(char* data, size_t size, size_t count, void* user)
{
    auto* exchange = static_cast<Exchange*>(user);
    const std::size_t n = size * count;
    // A body exactly at the limit is accepted: with a limit of 10 and 8 bytes held, a chunk of 2
    // fits and one of 3 ends the transfer. Nothing of the refused chunk is kept, but the 8 bytes
    // stay readable.
    if (exchange->body.size() + n > exchange->options.maxBodyBytes) {
        exchange->tooLarge = true;
        return 0;
    }
    exchange->body.append(data, n);
    exchange->lastActivity = Clock::now();
    return n;
}

// libcurl calls this when the connection stands, TLS included, and the request is about to go out.
// Restarting the idle clock here keeps the time spent connecting from being charged to the send or
// receive time-out.
int OnConnected(void* user, char*, char*, int, int)
{
    auto* exchange = static_cast<Exchange*>(user);
    exchange->connected = true;
    exchange->lastActivity = Clock::now();
    return CURL_PREREQFUNC_OK;
}

// The send and receive time-outs count from the last byte that moved, as
// the Windows library counts them; libcurl calls this at least once a second.
int OnProgress(void* user, curl_off_t downTotal, curl_off_t downNow, curl_off_t upTotal, curl_off_t upNow)
{
    (void)downTotal;
    auto* exchange = static_cast<Exchange*>(user);
    // Looked at before anything else, so a cancel also works while still connecting. A default
    // stop token never reports a stop. Any result but 0 makes libcurl abort the transfer.
    if (exchange->options.cancel.stop_requested()) {
        exchange->cancelled = true;
        return 1;
    }
    Clock::time_point now = Clock::now();
    // Any difference counts as activity, not only growth, so a counter that starts again from a
    // lower value does too.
    if (upNow != exchange->lastUp || downNow != exchange->lastDown) {
        exchange->lastUp = upNow;
        exchange->lastDown = downNow;
        exchange->lastActivity = now;
        return 0;
    }
    if (!exchange->connected)
        return 0;  // the connect time-out is libcurl's own
    // With 400 of 1000 bytes sent the send time-out applies; once all 1000 are out, or when there
    // is no body (upTotal 0), the wait is for the server and the receive time-out applies.
    bool sending = upTotal > 0 && upNow < upTotal;
    long limit = sending ? exchange->options.sendTimeoutMs : exchange->options.receiveTimeoutMs;
    // A limit of 0 or less switches this time-out off.
    if (limit > 0 && now - exchange->lastActivity > std::chrono::milliseconds(limit)) {
        exchange->timedOut = true;
        return 1;
    }
    return 0;
}

// Turns a failed transfer into the error number and sentence callers see. The handle must still be
// open, because the certificate case asks it for the verification result. The callbacks' own
// reasons come first, then the libcurl code.
InternetException TranslateFailure(CURL* curl, CURLcode code, const char* detail, const Exchange& exchange,
                                   bool pastDeadline)
{
    std::string extra = detail && *detail ? std::string(" (") + detail + ")" : std::string();
    if (exchange.cancelled)
        return {InternetError::OperationCancelled, "The exchange was cancelled"};
    // Two ways lead here: tooLarge when the bytes counted in OnBody pass the limit, as with an
    // answer that announces no length, and the libcurl code when the announced length is already
    // too big.
    if (exchange.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        return {InternetError::InvalidServerResponse, "The server's answer is larger than the " +
                                                          std::to_string(exchange.options.maxBodyBytes) +
                                                          " bytes allowed"};
    if (exchange.timedOut)
        return {InternetError::Timeout, "The operation timed out" + extra};
    // The error number is the same as for the plain time-out below; pastDeadline only chooses the
    // sentence that names the limit.
    if (code == CURLE_OPERATION_TIMEDOUT && pastDeadline)
        return {InternetError::Timeout, "The exchange did not end within the " +
                                            std::to_string(exchange.options.deadlineMs) + " ms allowed" + extra};
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return {InternetError::NameNotResolved, "The server name or address could not be resolved" + extra};
    case CURLE_COULDNT_CONNECT:
        return {InternetError::CannotConnect, "A connection with the server could not be established" + extra};
    case CURLE_OPERATION_TIMEDOUT:
        return {InternetError::Timeout, "The operation timed out" + extra};
    case CURLE_PEER_FAILED_VERIFICATION: {
        // X509_V_OK matches none of the tests below, so unless a verification result or the detail
        // text names the cause, the general refusal at the end of this case is reported.
        long result = X509_V_OK;
        Curl()->easy_getinfo(curl, CURLINFO_SSL_VERIFYRESULT, &result);
        if (result == X509_V_ERR_CERT_HAS_EXPIRED || result == X509_V_ERR_CERT_NOT_YET_VALID)
            return {InternetError::CertificateDateInvalid,
                    "The server's certificate has expired or is not yet valid" + extra};
        // libcurl checks the name itself after the chain was accepted; its
        // message is the only sign of which check failed.
        const bool nameRefused = detail && std::strstr(detail, "target host name") != nullptr;
        if (nameRefused || result == X509_V_ERR_HOSTNAME_MISMATCH || result == X509_V_ERR_IP_ADDRESS_MISMATCH)
            return {InternetError::CertificateNameInvalid,
                    "The server's certificate does not name the server" + extra};
        // All of these mean that the chain does not end at an authority trusted here, self-signed
        // certificates included. A server with its own authority gets past this once
        // SetTrustedCaFile names that authority's file.
        if (result == X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY || result == X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT ||
            result == X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN || result == X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT ||
            result == X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE)
            return {InternetError::InvalidCertificateAuthority,
                    "The server's certificate was issued by an unknown authority" + extra};
        return {InternetError::SecurityFailure, "The server's certificate was refused" + extra};
    }
    case CURLE_SSL_CONNECT_ERROR:
        return {InternetError::SecureChannelError, "A secure channel to the server could not be established" + extra};
    case CURLE_SSL_CACERT_BADFILE:
        return {InternetError::SecurityFailure, "The trusted certificate authorities could not be read" + extra};
    // These can strike after the status arrived, for instance when fewer body bytes come than
    // announced. KeepAnswer then holds the failure back until the bytes received have been read.
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
        return {InternetError::ConnectionAborted, "The connection with the server was ended early" + extra};
    case CURLE_WEIRD_SERVER_REPLY:
        return {InternetError::InvalidServerResponse, "The server's answer could not be understood" + extra};
    case CURLE_UNSUPPORTED_PROTOCOL:
        // Only a redirect can lead there: the address of the request is built here.
        return {InternetError::RedirectFailed, "The server redirected the request to an address not allowed" + extra};
    case CURLE_TOO_MANY_REDIRECTS:
        return {InternetError::RedirectFailed, "The server redirected the request too often" + extra};
    case CURLE_URL_MALFORMAT:
        return {InternetError::InvalidUrl, "The address is not valid" + extra};
    // Codes without a case of their own carry libcurl's text for the code, so a log can still tell
    // them apart.
    default:
        return {InternetError::InternalError, std::string("The exchange failed: ") + Curl()->easy_strerror(code) + extra};
    }
}

// Holds what one request needs and the answer to its last send. SendRequest does all the network
// work and replaces the whole answer; the reads only move position_ through body_, so Close has
// nothing to release.
class CurlHttpFile : public HttpFile {
public:
    CurlHttpFile(std::string host, std::uint16_t port, std::string verb, std::string objectPath, unsigned flags,
                 std::string agent, SessionOptions options)
        : host_(std::move(host)),
          port_(port),
          verb_(std::move(verb)),
          objectPath_(std::move(objectPath)),
          flags_(flags),
          agent_(std::move(agent)),
          options_(options)
    {
    }

    void SendRequest(const std::string& headers, const void* body, std::size_t length) override;
    int QueryStatusCode() const override { return status_; }
    std::string QueryStatusText() const override { return reason_; }
    std::string QueryHeader(const std::string& name) const override
    {
        for (const auto& [key, value] : headers_)
            if (strcasecmp(key.c_str(), name.c_str()) == 0)
                return value;
        return {};
    }
    bool ReadString(std::string& line) override;
    std::size_t Read(void* buffer, std::size_t count) override;
    // Cannot wrap below zero: position_ never passes the end of body_, and a new send sets it back
    // to 0.
    std::uint64_t GetLength() const override { return body_.size() - position_; }
    void Close() override {}

private:
    // Takes the answer of the last send; a failure before any status is thrown.
    void KeepAnswer(Exchange& exchange, std::unique_ptr<InternetException> failure);
    // Throws the failure that ended the body early once the bytes before it
    // were read.
    void ThrowPendingAtEnd()
    {
        // The failure is copied out first, since reset() destroys the original. It is thrown once;
        // a read after that sees an ordinary end of the body. With an empty body the first read
        // throws it.
        if (position_ >= body_.size() && pending_) {
            InternetException failure = *pending_;
            pending_.reset();
            throw failure;
        }
    }

    std::string host_;
    std::uint16_t port_;
    std::string verb_;
    std::string objectPath_;
    unsigned flags_;
    std::string agent_;
    SessionOptions options_;

    int status_ = 0;
    std::string reason_;
    std::vector<std::pair<std::string, std::string>> headers_;
    std::string body_;
    std::size_t position_ = 0;
    // Set only when a status was read and the transfer failed afterwards; null otherwise.
    std::unique_ptr<InternetException> pending_;
};

// The headers libcurl gets: the caller's lines in their order, then an
// empty value for each of libcurl's own additions the Windows library never
// sends.
std::vector<std::string> RequestHeaderLines(const std::string& headers)
{
    std::vector<std::string> lines = HeaderLines(headers);
    // To libcurl a name with nothing after the colon means "do not send this header". If the
    // caller gives "Accept: text/html", that line stays and only "Expect:" and "Content-Type:" are
    // added.
    for (const char* name : {"Expect", "Accept", "Content-Type"})
        if (!HasHeader(lines, name))
            lines.emplace_back(std::string(name) + ":");
    return lines;
}

std::string NoProxyList()
{
    std::string noProxy = "localhost,127.0.0.1,::1";
    for (const char* name : {"no_proxy", "NO_PROXY"})
        if (const char* value = std::getenv(name); value && *value)
            noProxy += std::string(",") + value;
    return noProxy;
}

// What stays the same over the sends of one request.
struct Transfer {
    // Only scheme, host, port and "/"; the path travels separately in target.
    std::string url;
    // Sent in the request line as it stands, so libcurl does not tidy the path: "/a/../b" stays
    // "/a/../b".
    std::string target;
    std::string noProxy;
    std::string caFile;
    bool secure = false;
    bool follow = true;
};

// Sets what does not depend on the method, the body or the callbacks. libcurl copies the strings
// given here, so they need not outlive the call.
void SetTransferOptions(CURL* curl, const Transfer& transfer, const std::string& agent, const SessionOptions& options)
{
    Curl()->easy_setopt(curl, CURLOPT_URL, transfer.url.c_str());
    Curl()->easy_setopt(curl, CURLOPT_REQUEST_TARGET, transfer.target.c_str());
    Curl()->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A secure request never continues over plain HTTP.
    Curl()->easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, transfer.secure ? "https" : "http,https");
    Curl()->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, transfer.follow ? 1L : 0L);
    Curl()->easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    Curl()->easy_setopt(curl, CURLOPT_USERAGENT, agent.c_str());
    Curl()->easy_setopt(curl, CURLOPT_NOPROXY, transfer.noProxy.c_str());
    // Keeps libcurl from using signals for its time-outs, which would disturb the other threads of
    // the process.
    Curl()->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    Curl()->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    // Without this option libcurl sets no limit on the whole transfer. It belongs to the handle,
    // so each attempt in SendRequest gets the full time.
    if (options.deadlineMs > 0)
        Curl()->easy_setopt(curl, CURLOPT_TIMEOUT_MS, options.deadlineMs);
    // easy_setopt is variadic and reads a long here, so an int has to be widened by hand.
    Curl()->easy_setopt(curl, CURLOPT_MAXCONNECTS, static_cast<long>(options.maxConnectionsPerServer));
    Curl()->easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    Curl()->easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // The default directory of authorities is switched off together with the default file;
    // otherwise the system's authorities would still be trusted beside the chosen ones.
    if (!transfer.caFile.empty()) {
        Curl()->easy_setopt(curl, CURLOPT_CAINFO, transfer.caFile.c_str());
        Curl()->easy_setopt(curl, CURLOPT_CAPATH, nullptr);
    }
}

// libcurl keeps the address of the exchange, so it must stay alive and in place until easy_perform
// has returned.
void SetCallbacks(CURL* curl, Exchange& exchange)
{
    Curl()->easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    Curl()->easy_setopt(curl, CURLOPT_HEADERDATA, &exchange);
    Curl()->easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    Curl()->easy_setopt(curl, CURLOPT_WRITEDATA, &exchange);
    Curl()->easy_setopt(curl, CURLOPT_PREREQFUNCTION, OnConnected);
    Curl()->easy_setopt(curl, CURLOPT_PREREQDATA, &exchange);
    // Progress calls are off by default; without this line OnProgress would not run, and neither a
    // cancel nor the send and receive time-outs would work.
    Curl()->easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    Curl()->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    Curl()->easy_setopt(curl, CURLOPT_XFERINFODATA, &exchange);
}

void SetMethodAndBody(CURL* curl, const std::string& verb, const void* body, std::size_t length,
                      std::uint64_t maxBodyBytes)
{
    // A null pointer with a length and a pointer with length 0 both count as no body.
    const bool hasBody = body != nullptr && length > 0;
    // Returns before the size limit is set, because the answer to HEAD may announce the length of
    // a body that does not follow. A body passed along with HEAD is not sent.
    if (verb == "HEAD") {
        Curl()->easy_setopt(curl, CURLOPT_NOBODY, 1L);
        return;
    }
    // An announced length past the limit is refused before any body byte.
    Curl()->easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBodyBytes));
    // A GET that does carry a body takes the other branch and goes out as a POST whose method word
    // is replaced by "GET".
    if (verb == "GET" && !hasBody) {
        Curl()->easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else {
        // The size goes in with the pointer so that libcurl does not measure the body as a C
        // string, which would cut binary data at its first NUL. The bytes are not copied: the
        // caller's buffer must last until easy_perform returns.
        Curl()->easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(hasBody ? length : 0));
        Curl()->easy_setopt(curl, CURLOPT_POSTFIELDS, hasBody ? body : "");
        // Changes only the word in the request line; the body is still handled as for a POST.
        if (verb != "POST")
            Curl()->easy_setopt(curl, CURLOPT_CUSTOMREQUEST, verb.c_str());
    }
}

// Blocks until the exchange has ended. The transfer data and header lines are built once, while
// each attempt gets a new handle, header list and Exchange. The outcome goes through KeepAnswer,
// which either stores it for the reads or throws.
void CurlHttpFile::SendRequest(const std::string& headers, const void* body, std::size_t length)
{
    Transfer transfer;
    transfer.secure = (flags_ & RequestFlag::SecureRequest) != 0;
    transfer.follow = (flags_ & RequestFlag::NoAutoRedirect) == 0;
    transfer.url = std::string(transfer.secure ? "https://" : "http://") + host_ + ":" + std::to_string(port_) + "/";
    transfer.target = RequestTarget(objectPath_);
    transfer.noProxy = NoProxyList();
    transfer.caFile = TrustedCaFile();
    const std::vector<std::string> lines = RequestHeaderLines(headers);

    // Taken before the loop, so the time allowed for retries runs from the first attempt.
    const auto start = Clock::now();
    for (int attempt = 1;; ++attempt) {
        // Tested before each attempt, so a stop requested during the pause below prevents the next
        // one.
        if (options_.cancel.stop_requested())
            throw InternetException(InternetError::OperationCancelled, "The exchange was cancelled");
        CURL* curl = Curl()->easy_init();
        if (!curl)
            throw InternetException(InternetError::InternalError, "The exchange could not be set up");
        curl_slist* list = nullptr;
        for (const std::string& line : lines)
            list = Curl()->slist_append(list, line.c_str());

        // Made anew for each attempt, so no flag, byte count or idle time of a failed one carries
        // over.
        Exchange exchange;
        exchange.options = options_;
        // libcurl writes its error text here during the transfer; it starts empty so that
        // TranslateFailure adds no parentheses when nothing was written.
        char detail[CURL_ERROR_SIZE] = {};
        SetTransferOptions(curl, transfer, agent_, options_);
        Curl()->easy_setopt(curl, CURLOPT_HTTPHEADER, list);
        Curl()->easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);
        SetCallbacks(curl, exchange);
        SetMethodAndBody(curl, verb_, body, length, options_.maxBodyBytes);

        // The callbacks run on this thread, inside this call, so the Exchange needs no lock.
        CURLcode code = Curl()->easy_perform(curl);
        // Once connected only the deadline is libcurl's to run out; before,
        // it is the deadline when that is the shorter.
        const bool pastDeadline = options_.deadlineMs > 0 &&
                                  (exchange.connected || options_.deadlineMs <= options_.connectTimeoutMs);
        std::unique_ptr<InternetException> failure;
        // Has to come before easy_cleanup, since the translation may still query the handle.
        if (code != CURLE_OK)
            failure = std::make_unique<InternetException>(TranslateFailure(curl, code, detail, exchange, pastDeadline));
        // libcurl uses the header list without copying it, so it is freed only after the transfer.
        Curl()->slist_free_all(list);
        Curl()->easy_cleanup(curl);

        // The session's connect retries: a refused connection is tried again
        // while the connect time-out lasts.
        if (code == CURLE_COULDNT_CONNECT && attempt < std::max(1, options_.connectRetries) &&
            Clock::now() - start < std::chrono::milliseconds(options_.connectTimeoutMs)) {
            // With connectRetries 5, attempts 1 to 4 may come here and the fifth is final; 0 or a
            // negative number still gives one attempt. Only a failed connect is repeated: no
            // request has gone out, so the server cannot act on it twice.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        KeepAnswer(exchange, std::move(failure));
        return;
    }
}

// Replaces all that an earlier send left, its unread bytes and its pending failure included. The
// status is stored before the throw, so QueryStatusCode then gives 0 and not the previous answer's
// code.
void CurlHttpFile::KeepAnswer(Exchange& exchange, std::unique_ptr<InternetException> failure)
{
    status_ = exchange.head.status;
    reason_ = exchange.head.reason;
    headers_ = std::move(exchange.head.headers);
    body_ = std::move(exchange.body);
    position_ = 0;
    pending_.reset();
    if (failure) {
        // The status decides when the caller learns of the failure: without one, now; with one,
        // when the reads reach the end of the bytes received. This goes for a cancel or a time-out
        // as well.
        if (status_ == 0) {
            body_.clear();
            throw *failure;
        }
        pending_ = std::move(failure);
    }
}

bool CurlHttpFile::ReadString(std::string& line)
{
    // Cleared before anything can throw or return, so the caller is never left with the previous
    // line.
    line.clear();
    ThrowPendingAtEnd();
    if (position_ >= body_.size())
        return false;
    // The body "a\r\n\nb" reads as "a", an empty line and "b", then false; a line feed at the very
    // end adds no further empty line. If the transfer broke off in mid-line, the part received is
    // returned as a line and the next call throws.
    while (position_ < body_.size()) {
        char c = body_[position_++];
        if (c == '\n')
            break;
        if (c != '\r')
            line.push_back(c);
    }
    return true;
}

std::size_t CurlHttpFile::Read(void* buffer, std::size_t count)
{
    ThrowPendingAtEnd();
    // With 10 body bytes, position_ at 8 and a count of 4, n is 2; at the end it is 0.
    std::size_t n = std::min(count, body_.size() - position_);
    std::memcpy(buffer, body_.data() + position_, n);
    position_ += n;
    return n;
}

// Holds an address and settings but no socket: each request made from it runs on a libcurl handle
// of its own, so Close has nothing to shut.
class CurlHttpConnection : public HttpConnection {
public:
    CurlHttpConnection(std::string host, std::uint16_t port, std::string agent, SessionOptions options)
        : host_(std::move(host)), port_(port), agent_(std::move(agent)), options_(options)
    {
    }

    std::unique_ptr<HttpFile> OpenRequest(const std::string& verb, const std::string& objectPath,
                                          unsigned flags) override
    {
        // The verb stands in the request line too, so it is held to the same rule as the path. An
        // empty path is allowed, because RequestTarget makes it "/".
        if (!IsSendablePath(objectPath) || verb.empty() || !IsSendablePath(verb)) {
            SetLastError(InternetError::InvalidUrl);
            return nullptr;
        }
        return std::make_unique<CurlHttpFile>(host_, port_, verb, objectPath, flags, agent_, options_);
    }
    void Close() override {}

private:
    std::string host_;
    std::uint16_t port_;
    std::string agent_;
    SessionOptions options_;
};

// Carries the agent name and the options that each new connection copies. Nothing is contacted
// before a request is sent.
class CurlInternetSession : public InternetSession {
public:
    explicit CurlInternetSession(std::string agent) : agent_(std::move(agent)) {}

    SessionOptions& Options() override { return options_; }
    std::unique_ptr<HttpConnection> GetHttpConnection(const std::string& host, std::uint16_t port) override
    {
        // Comes before the guard, which is thus asked only about well-formed names and real ports.
        if (!IsUsableHost(host) || port == 0) {
            SetLastError(InternetError::InvalidUrl);
            return nullptr;
        }
        if (!MayDial(host, port)) {
            SetLastError(InternetError::CannotConnect);
            return nullptr;
        }
        return std::make_unique<CurlHttpConnection>(host, port, agent_, options_);
    }
    void Close() override {}

private:
    std::string agent_;
    SessionOptions options_;
};

// Has no state of its own, so one instance can serve all sessions.
class CurlProvider : public IInternetProvider {
public:
    std::unique_ptr<InternetSession> OpenSession(const std::string& agent) override
    {
        if (!InitialiseCurl())
            throw InternetException(InternetError::InternalError, "The internet library could not be started");
        return std::make_unique<CurlInternetSession>(agent);
    }
};

}  // namespace

// "" becomes "/" and "a/b" becomes "/a/b", while "/a" stays as it is. The test for empty comes
// first, so the first character is looked at only when there is one.
std::string RequestTarget(const std::string& objectPath)
{
    return objectPath.empty() || objectPath[0] != '/' ? "/" + objectPath : objectPath;
}

void AddResponseHeadLine(ResponseHead& head, const std::string& line)
{
    if (line.rfind("HTTP/", 0) == 0) {
        // Reset before parsing, so a status line that cannot be read leaves status 0, which
        // KeepAnswer takes as no answer, and no headers of an earlier head remain.
        head = ResponseHead{};
        std::size_t space = line.find(' ');
        if (space == std::string::npos)
            return;
        // In "HTTP/1.1 404 Not Found" the space is at 8 and the digits start at 9; the loop stops
        // at 12 with 404, and the text after the next space is the reason.
        std::size_t digits = space + 1;
        int status = 0;
        std::size_t i = digits;
        for (; i < line.size() && i < digits + 3 && line[i] >= '0' && line[i] <= '9'; ++i)
            status = status * 10 + (line[i] - '0');
        // Exactly three digits are needed: "20" stops one short and "099" is below 100, so both
        // read as 0.
        head.status = i == digits + 3 && status >= 100 ? status : 0;
        if (i < line.size() && line[i] == ' ')
            head.reason = Trim(line.substr(i + 1));
        return;
    }
    std::size_t colon = line.find(':');
    if (colon != std::string::npos)
        head.headers.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
}

void SetTrustedCaFile(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_trustMutex);
    g_trustedCaFile = path;
}

// Returns a copy made under the lock; a reference could change under the reader.
std::string TrustedCaFile()
{
    std::lock_guard<std::mutex> lock(g_trustMutex);
    return g_trustedCaFile;
}

unsigned long LastError()
{
    return t_lastError;
}

void SetLastError(unsigned long error)
{
    t_lastError = error;
}

// The swap is one atomic step, so the caller can put the returned provider back later. An
// installed provider must live as long as it may still be asked.
IInternetProvider* SetInternetProvider(IInternetProvider* provider)
{
    return g_provider.exchange(provider);
}

std::unique_ptr<InternetSession> OpenInternetSession(const std::string& agent)
{
    // Loaded once into a local, so the pointer tested is the pointer used even if another thread
    // swaps it in between.
    if (IInternetProvider* provider = g_provider.load())
        return provider->OpenSession(agent);
    // Built on the first call that needs it, which the language makes thread-safe, and kept until
    // the program ends.
    static CurlProvider curl;
    return curl.OpenSession(agent);
}

}  // namespace platform

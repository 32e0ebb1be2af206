/*
 * Runs a scriptable HTTP or HTTPS server on a thread of the test process and keeps a log of what
 * it receives. A request passes HideMultipart, is logged by State::Serve, gets its reply from
 * State::Choose, and is then sent whole, in pieces, raw or cut off, as the reply asks. The test's
 * thread and the server's threads meet in State, whose mutex guards the scripts, the log and the
 * stop flag. HTTPS servers take their certificates from an authority made on first use, which
 * clients must be told to trust, as TrustFakeServers does. Stop wakes waiting replies before it
 * joins the thread.
 */
#include "tests/support/FakeServer.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "platform/net/InternetSession.h"
#include "tests/support/TestEnvironment.h"

namespace TestSupport {

namespace {

// ---------------------------------------------------------------------------
// Test certificates, made with OpenSSL once per process.

struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertDeleter {
    void operator()(X509* cert) const { X509_free(cert); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using CertPtr = std::unique_ptr<X509, CertDeleter>;

// Turns a failed OpenSSL or file call into an exception. Thrown inside TestPki's call_once, it
// leaves the flag unset, so the next caller tries the whole set-up again.
void Require(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(std::string("FakeServer: cannot make the test certificates: ") + what);
}

KeyPtr NewKey()
{
    KeyPtr key(EVP_EC_gen("P-256"));
    Require(key != nullptr, "EVP_EC_gen");
    return key;
}

// The context names the issuer and the subject because values such as "hash" and "keyid:always"
// are computed from those certificates. The subject's public key must therefore be set before this
// is called.
void AddExtension(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    Require(extension != nullptr, "extension");
    // X509_add_ext stores a copy, so the extension made here is still ours to free. The -1 appends
    // it at the end.
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
}

// A certificate for `key` named `commonName`, valid from `fromDays` to
// `toDays` around now, signed by issuerKey (self-signed when issuer is null).
CertPtr NewCertificate(EVP_PKEY* key, const std::string& commonName, long serial, long fromDays, long toDays,
                       X509* issuer, EVP_PKEY* issuerKey, bool authority, const std::string& altNames)
{
    CertPtr cert(X509_new());
    Require(cert != nullptr, "X509_new");
    // The field counts from zero: 2 means X.509 version 3, the version that allows extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    // The offsets are days from now, turned into seconds: -2 becomes -172800, two days ago.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), fromDays * 86400L);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), toDays * 86400L);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Quorin test"), -1,
                               -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName.c_str()),
                               -1, -1, 0);
    // A self-signed certificate is its own signer. Its subject name is already filled in here, so
    // copying it as the issuer name works for both cases.
    X509* signer = issuer ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    // Only an authority may sign other certificates. A server certificate is limited to server
    // authentication and carries the alternative names that clients compare with the host.
    if (authority) {
        AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        AddExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        AddExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature");
        AddExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
        AddExtension(cert.get(), signer, NID_subject_alt_name, altNames.c_str());
    }
    AddExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    // "keyid:always" needs the issuer's subject key identifier, which the authority got from the
    // line above when it was made itself.
    if (issuer)
        AddExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
    // Signing comes last because the signature covers all the fields and extensions; a change
    // after it would make the certificate invalid. X509_sign returns the signature's size, or 0 on
    // failure.
    Require(X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()) > 0, "X509_sign");
    return cert;
}

// Writes through a descriptor opened 0600, so a key is never readable by
// others, not even for a moment.
FILE* OpenPrivate(const std::filesystem::path& path)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    Require(fd >= 0, "open");
    // From here the stream owns the descriptor, and the caller's fclose closes both.
    FILE* file = fdopen(fd, "w");
    Require(file != nullptr, "fdopen");
    return file;
}

// The result is checked only after fclose, so a failed write throws without leaking the stream.
// WriteKey does the same.
void WriteCert(const std::filesystem::path& path, X509* cert)
{
    FILE* file = OpenPrivate(path);
    bool ok = PEM_write_X509(file, cert) == 1;
    fclose(file);
    Require(ok, "PEM_write_X509");
}

void WriteKey(const std::filesystem::path& path, EVP_PKEY* key)
{
    FILE* file = OpenPrivate(path);
    // With no cipher and no passphrase the key is stored unencrypted, which lets the server load
    // it without a prompt.
    bool ok = PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    fclose(file);
    Require(ok, "PEM_write_PrivateKey");
}

// The authority's key and certificate stay in memory because UnseenPair signs with them later. Of
// the other authority only the file is kept, as it signs no server certificate.
struct Pki {
    KeyPtr caKey;
    CertPtr ca;
    std::filesystem::path dir;
    std::string caFile;
    std::string otherCaFile;
    struct Pair {
        std::string certFile;
        std::string keyFile;
    };
    std::map<FakeServer::Certificate, Pair> servers;
};

// The first caller makes everything while others wait in call_once; after that the contents are
// only read, so the reference can be used from several threads without a lock.
const Pki& TestPki()
{
    static std::once_flag once;
    static Pki pki;
    std::call_once(once, [] {
        std::filesystem::path dir = ProcessTempRoot() / "fake-server-pki";
        std::filesystem::create_directories(dir);
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all);

        pki.dir = dir;
        pki.caKey = NewKey();
        pki.ca = NewCertificate(pki.caKey.get(), "Quorin Test CA", 1, -2, 30, nullptr, nullptr, true, {});
        // Borrowed pointers: pki owns both objects and is static, so they outlive the loop below.
        X509* ca = pki.ca.get();
        EVP_PKEY* caKey = pki.caKey.get();
        KeyPtr otherKey = NewKey();
        CertPtr other = NewCertificate(otherKey.get(), "Quorin Other Test CA", 2, -2, 30, nullptr, nullptr, true, {});
        pki.caFile = (dir / "ca.pem").string();
        pki.otherCaFile = (dir / "other-ca.pem").string();
        WriteCert(pki.caFile, ca);
        WriteCert(pki.otherCaFile, other.get());

        struct Kind {
            FakeServer::Certificate which;
            const char* name;
            long from;
            long to;
            const char* altNames;
        };
        // Each of the other two differs from Valid in one respect. Expired has the right names but
        // ended a day ago; WrongName is within its dates but does not name the host the server
        // runs on.
        const Kind kinds[] = {
            {FakeServer::Certificate::Valid, "valid", -1, 30, "IP:127.0.0.1,DNS:localhost"},
            {FakeServer::Certificate::Expired, "expired", -10, -1, "IP:127.0.0.1,DNS:localhost"},
            {FakeServer::Certificate::WrongName, "wrongname", -1, 30, "DNS:other.invalid"},
        };
        // Serials must be unique within an authority: these take 10 to 12, the authorities
        // themselves have 1 and 2, and UnseenPair starts at 1000.
        long serial = 10;
        for (const Kind& kind : kinds) {
            KeyPtr key = NewKey();
            CertPtr cert =
                NewCertificate(key.get(), kind.name, serial++, kind.from, kind.to, ca, caKey, false, kind.altNames);
            Pki::Pair pair{(dir / (std::string(kind.name) + "-cert.pem")).string(),
                           (dir / (std::string(kind.name) + "-key.pem")).string()};
            WriteCert(pair.certFile, cert.get());
            WriteKey(pair.keyFile, key.get());
            pki.servers[kind.which] = pair;
        }
    });
    return pki;
}

// A new certificate of the tests' authority for 127.0.0.1 and localhost,
// with its key (FakeServer::Certificate::Unseen).
Pki::Pair UnseenPair()
{
    static std::mutex mutex;
    static long count = 0;
    const Pki& pki = TestPki();
    // Covers the counter. TestPki is called before it and has its own guard.
    std::lock_guard lock(mutex);
    // The first call gets 1000 and the next 1001. The serial is also part of the file names, so
    // servers running side by side do not overwrite each other's files.
    const long serial = 1000 + count++;
    KeyPtr key = NewKey();
    CertPtr cert = NewCertificate(key.get(), "unseen", serial, -1, 30, pki.ca.get(), pki.caKey.get(), false,
                                  "IP:127.0.0.1,DNS:localhost");
    const std::string stem = "unseen-" + std::to_string(serial);
    Pki::Pair pair{(pki.dir / (stem + "-cert.pem")).string(), (pki.dir / (stem + "-key.pem")).string()};
    WriteCert(pair.certFile, cert.get());
    WriteKey(pair.keyFile, key.get());
    return pair;
}

// ---------------------------------------------------------------------------

bool PathMatches(const std::string& scripted, const ReceivedRequest& request)
{
    // A script with a query must equal the whole target, while one without ignores the query: "/a"
    // matches "/a?x=1", but "/a?x=2" does not.
    if (scripted.find('?') != std::string::npos)
        return scripted == request.target;
    return scripted == request.path;
}

// "*" stands for any method; otherwise the comparison is exact, so "get" does not match "GET".
bool MethodMatches(const std::string& scripted, const std::string& method)
{
    return scripted == "*" || scripted == method;
}

// Compares the fields one by one, as the structure also has padding that says nothing about the
// address. Ports and addresses stay in network byte order on both sides.
bool SameAddress(const sockaddr_in& a, const sockaddr_in& b)
{
    return a.sin_family == b.sin_family && a.sin_port == b.sin_port && a.sin_addr.s_addr == b.sin_addr.s_addr;
}

// The socket of a request, found among the process's descriptors by its two
// ends: the server library hides it. -1 when not found.
int SocketOf(const httplib::Request& request)
{
    // A TLS connection knows its own descriptor, so the search below is needed for plain HTTP
    // only.
    if (request.ssl)
        return SSL_get_fd(request.ssl);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(static_cast<uint16_t>(request.local_port));
    inet_pton(AF_INET, request.local_addr.c_str(), &local.sin_addr);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(static_cast<uint16_t>(request.remote_port));
    inet_pton(AF_INET, request.remote_addr.c_str(), &remote.sin_addr);

    // This directory has one entry for each open descriptor of the process; it is Linux's.
    DIR* dir = opendir("/proc/self/fd");
    if (!dir)
        return -1;
    int found = -1;
    while (dirent* entry = readdir(dir)) {
        char* end = nullptr;
        long fd = std::strtol(entry->d_name, &end, 10);
        // Skips "." and "..", which are not numbers, and the descriptor that this directory
        // listing itself uses.
        if (end == entry->d_name || *end != '\0' || fd == dirfd(dir))
            continue;
        struct stat info{};
        if (fstat(static_cast<int>(fd), &info) != 0 || !S_ISSOCK(info.st_mode))
            continue;
        sockaddr_in mine{};
        sockaddr_in peer{};
        socklen_t mineLength = sizeof mine;
        socklen_t peerLength = sizeof peer;
        // getpeername fails for a socket that is not connected, which leaves out the listening
        // socket.
        if (getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&mine), &mineLength) != 0 ||
            getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0)
            continue;
        // Both ends must match in this order. The client is often in the same process, and its
        // socket has the same two ends swapped: with the server on port 5000 and the client on
        // 6000, only the server's socket has 5000 as its own end.
        if (SameAddress(mine, local) && SameAddress(peer, remote)) {
            found = static_cast<int>(fd);
            break;
        }
    }
    closedir(dir);
    return found;
}

// Shuts the connection down but does not close the descriptor, which belongs to the server
// library. Closing it here could let the number be reused before the library closes it again.
void ShutDownConnection(const httplib::Request& request)
{
    int fd = SocketOf(request);
    if (fd >= 0)
        ::shutdown(fd, SHUT_RDWR);
}

// Writes a whole answer on the request's connection and closes it: the server
// library writes only the standard reason phrases. Runs on the connection's
// own thread, so its TLS state is not shared.
void WriteRawAndClose(const httplib::Request& request, const std::string& bytes)
{
    int fd = SocketOf(request);
    if (fd < 0)
        return;
    if (request.ssl) {
        SSL* ssl = const_cast<SSL*>(request.ssl);
        std::size_t done = 0;
        // One write may take only part of the bytes, so the loop goes on from where it stopped and
        // gives up when the client is gone.
        while (done < bytes.size()) {
            int n = SSL_write(ssl, bytes.data() + done, static_cast<int>(bytes.size() - done));
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
    } else {
        std::size_t done = 0;
        while (done < bytes.size()) {
            // MSG_NOSIGNAL makes a write to a closed connection return an error; without it
            // SIGPIPE would end the whole test process.
            ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
    }
    ::shutdown(fd, SHUT_RDWR);
}

// The server library parses multipart bodies itself and refuses those it
// does not like; the fake must see every body as sent, so the type is hidden
// from it under this name until the request is logged.
constexpr const char* kHiddenContentType = "X-Fake-Server-Content-Type";

// Runs before the library picks a route and returns Unhandled so that routing goes on as usual.
// Serve later logs the original type under Content-Type and leaves the extra header out.
httplib::Server::HandlerResponse HideMultipart(const httplib::Request& in, httplib::Response&)
{
    // The library hands the request it owns as const; it reads the type only later.
    auto& request = const_cast<httplib::Request&>(in);
    auto it = request.headers.find("Content-Type");
    if (it != request.headers.end() && strncasecmp(it->second.c_str(), "multipart/", 10) == 0) {
        // Copied first, because erasing the header destroys the string the iterator points to. The
        // old entry has to go, since the header map allows duplicates and emplace would only add a
        // second Content-Type.
        std::string type = it->second;
        request.headers.erase(it);
        request.headers.emplace(kHiddenContentType, type);
        request.headers.emplace("Content-Type", "application/octet-stream");
    }
    return httplib::Server::HandlerResponse::Unhandled;
}

// One scripted answer. The method may be "*", and the path may carry a query; see MethodMatches
// and PathMatches.
struct Script {
    std::string method;
    std::string path;
    FakeReply reply;
};

}  // namespace

// ---------------------------------------------------------------------------

FakeReply FakeReply::Text(std::string body, int status)
{
    FakeReply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

FakeReply FakeReply::Json(std::string body, int status)
{
    FakeReply reply = Text(std::move(body), status);
    reply.contentType = "application/json";
    return reply;
}

FakeReply FakeReply::Status(int status)
{
    FakeReply reply;
    reply.status = status;
    return reply;
}

// Ignores case, as HTTP header names do, and returns the first match. A missing header and an
// empty one both give an empty string; HasHeader tells them apart.
std::string ReceivedRequest::Header(const std::string& name) const
{
    for (const auto& [key, value] : headers)
        if (strcasecmp(key.c_str(), name.c_str()) == 0)
            return value;
    return {};
}

bool ReceivedRequest::HasHeader(const std::string& name) const
{
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& header) { return strcasecmp(header.first.c_str(), name.c_str()) == 0; });
}

// Everything the server's threads share with the test. The thread and the routes hold a plain
// pointer to it, so it must live until Stop has joined the thread.
struct FakeServer::State {
    bool secure = false;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = 0;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    // Set once by Stop and not reset, so a stopped server cannot be started again.
    bool stopping = false;
    std::vector<Script> standing;
    std::deque<Script> once;
    FakeReply fallback;
    Handler handler;
    // Held while a handler runs, so handlers see one request at a time even when connections are
    // served in parallel. It is separate from mutex, which a handler may need.
    std::mutex handlerMutex;
    std::vector<ReceivedRequest> received;

    FakeReply Choose(const ReceivedRequest& request);
    // Sleeps for the span, or less when the server stops; false when it stopped.
    bool Pause(std::chrono::milliseconds span);
    void Serve(const httplib::Request& in, httplib::Response& out);
};

// The order of precedence is the handler, the one-time answers, the standing answers and last the
// fallback. A handler that returns nothing passes the request on to the scripts.
FakeReply FakeServer::State::Choose(const ReceivedRequest& request)
{
    Handler current;
    {
        // The handler is copied under the lock and called without it, so it can itself call
        // Answer, Requests or SetHandler on this server without a deadlock.
        std::lock_guard<std::mutex> lock(mutex);
        current = handler;
    }
    if (current) {
        std::lock_guard<std::mutex> serial(handlerMutex);
        if (std::optional<FakeReply> answer = current(request))
            return *answer;
    }
    std::lock_guard<std::mutex> lock(mutex);
    for (auto it = once.begin(); it != once.end(); ++it) {
        if (MethodMatches(it->method, request.method) && PathMatches(it->path, request)) {
            // Moved out before the erase destroys the entry. Among several matches the one added
            // first is used up first.
            FakeReply reply = std::move(it->reply);
            once.erase(it);
            return reply;
        }
    }
    for (const Script& script : standing)
        if (MethodMatches(script.method, request.method) && PathMatches(script.path, request))
            return script.reply;
    return fallback;
}

// A span of zero or less returns true without looking at the stop flag. Serve notifies the same
// condition for each logged request; the predicate sends such a wake-up back to sleep for the rest
// of the span.
bool FakeServer::State::Pause(std::chrono::milliseconds span)
{
    if (span.count() <= 0)
        return true;
    std::unique_lock<std::mutex> lock(mutex);
    return !changed.wait_for(lock, span, [this] { return stopping; });
}

void FakeServer::State::Serve(const httplib::Request& in, httplib::Response& out)
{
    ReceivedRequest request;
    request.method = in.method;
    request.target = in.target;
    std::size_t mark = in.target.find('?');
    // Without a "?" mark is npos and substr takes the whole target. "/a?b=1" gives the path "/a"
    // and the query "b=1".
    request.path = in.target.substr(0, mark);
    if (mark != std::string::npos)
        request.query = in.target.substr(mark + 1);
    for (const auto& [name, value] : in.headers) {
        // The server library adds these for its own use.
        if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT")
            continue;
        if (name == kHiddenContentType)
            continue;
        if (strcasecmp(name.c_str(), "Content-Type") == 0 && in.has_header(kHiddenContentType))
            request.headers.emplace_back(name, in.get_header_value(kHiddenContentType));
        else
            request.headers.emplace_back(name, value);
    }
    request.body = in.body;
    request.secure = secure;
    {
        // Logged before an answer is chosen, so the handler, and a test that has its reply,
        // already find the request in the log.
        std::lock_guard<std::mutex> lock(mutex);
        received.push_back(request);
    }
    changed.notify_all();

    FakeReply reply = Choose(request);
    // The delay comes first, so a dropped connection can also be a late one. A server that stops
    // during the delay drops the connection as well.
    if (!Pause(reply.delay) || reply.dropConnection) {
        ShutDownConnection(in);
        // The library still completes its own response after this returns, but once the socket is
        // shut down the client does not get it.
        out.status = 500;
        return;
    }
    // A reason of the test's own needs the raw path, where the reply goes out in one go: the
    // settings for chunks and for cutting the body off are not used.
    if (!reply.reason.empty()) {
        std::string raw = "HTTP/1.1 " + std::to_string(reply.status) + " " + reply.reason + "\r\n";
        for (const auto& [name, value] : reply.headers)
            raw += name + ": " + value + "\r\n";
        raw += "Content-Type: " + reply.contentType + "\r\n";
        raw += "Content-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
        // An answer to HEAD keeps the Content-Length of the body it leaves out.
        if (in.method != "HEAD")
            raw += reply.body;
        WriteRawAndClose(in, raw);
        out.status = 500;
        return;
    }
    out.status = reply.status;
    for (const auto& [name, value] : reply.headers)
        out.headers.emplace(name, value);

    const bool slow = reply.chunkSize > 0;
    if (reply.chunkedEncoding) {
        // No length announced: the client learns the size only as the body comes.
        auto body = std::make_shared<std::string>(std::move(reply.body));
        // Without a chunk size the body goes out as one piece; the minimum of 1 keeps the piece
        // from being zero for an empty body. A body of 10 bytes with a chunk size of 4 goes out as
        // 4, 4 and 2.
        const std::size_t piece = slow ? reply.chunkSize : std::max<std::size_t>(body->size(), 1);
        out.set_chunked_content_provider(reply.contentType, [body, piece](std::size_t offset, httplib::DataSink& sink) {
            if (offset >= body->size()) {
                sink.done();
                return true;
            }
            sink.write(body->data() + offset, std::min(piece, body->size() - offset));
            return true;
        });
        return;
    }
    if (!slow && !reply.dropAfterBodyBytes) {
        out.set_content(reply.body, reply.contentType);
        return;
    }
    // Shared with the provider below, which the library calls after Serve has returned and its
    // locals are gone.
    auto body = std::make_shared<std::string>(std::move(reply.body));
    // The headers still announce the full length, so a client sees a body that ends too early.
    // With 10 bytes, a drop after 6 and chunks of 4, it gets 4 and 2 bytes and then the connection
    // closes. A drop point past the end is cut to the body's size.
    std::size_t limit = reply.dropAfterBodyBytes ? std::min(*reply.dropAfterBodyBytes, body->size()) : body->size();
    std::size_t piece = slow ? reply.chunkSize : body->size();
    std::chrono::milliseconds pause = reply.chunkDelay;
    out.set_content_provider(body->size(), reply.contentType,
                             [this, body, limit, piece, pause](std::size_t offset, std::size_t length,
                                                               httplib::DataSink& sink) {
                                 // The pause comes before each piece, the first included, and Stop
                                 // can interrupt it.
                                 if (offset >= limit || !Pause(pause))
                                     return false;  // closes the connection
                                 std::size_t count = std::min({piece, length, limit - offset});
                                 sink.write(body->data() + offset, count);
                                 return true;
                             });
}

// Returns only once the server accepts connections, and throws if it cannot be set up. Both throws
// come before the thread is started, as destroying a thread that is still joinable would end the
// process.
FakeServer::FakeServer(Scheme scheme, Certificate certificate) : state_(std::make_unique<State>())
{
    state_->secure = scheme == Https;
    state_->fallback = FakeReply::Text("no answer scripted", 404);
    if (state_->secure) {
        const Pki::Pair pair =
            certificate == Certificate::Unseen ? UnseenPair() : TestPki().servers.at(certificate);
        state_->server = std::make_unique<httplib::SSLServer>(pair.certFile.c_str(), pair.keyFile.c_str());
    } else {
        state_->server = std::make_unique<httplib::Server>();
    }
    httplib::Server& server = *state_->server;
    if (!server.is_valid())
        throw std::runtime_error("FakeServer: the server could not be set up");
    // Short limits, in seconds, so an idle or stalled client does not hold a server thread for
    // long.
    server.set_keep_alive_timeout(1);
    server.set_read_timeout(5);
    server.set_write_timeout(5);
    // The routes hold the State and not the FakeServer. The pointer stays good because the
    // destructor stops the server before state_ is released.
    State* state = state_.get();
    auto serve = [state](const httplib::Request& in, httplib::Response& out) { state->Serve(in, out); };
    server.set_pre_routing_handler(HideMultipart);
    // The library sends HEAD requests through the Get routes, so they reach Serve too.
    server.Get(".*", serve);
    server.Post(".*", serve);
    server.Put(".*", serve);
    server.Patch(".*", serve);
    server.Delete(".*", serve);
    server.Options(".*", serve);
    // Binding here, before the thread starts, makes the port the system picked known to the
    // constructor's caller.
    state_->port = server.bind_to_any_port(kHost);
    if (state_->port <= 0)
        throw std::runtime_error("FakeServer: no free port on 127.0.0.1");
    state_->thread = std::thread([state] { state->server->listen_after_bind(); });
    // Stop() closes the port only once the accept loop runs.
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeServer::~FakeServer()
{
    Stop();
}

// Can be called more than once: later calls return at once, even if the first is still joining.
// The lock is released before the join because replies in progress need the same mutex to finish.
void FakeServer::Stop()
{
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        if (state_->stopping)
            return;
        state_->stopping = true;
    }
    // Wakes replies that sleep in Pause; otherwise the join would wait for the longest delay.
    state_->changed.notify_all();
    state_->server->stop();
    if (state_->thread.joinable())
        state_->thread.join();
}

int FakeServer::Port() const
{
    return state_->port;
}

bool FakeServer::IsSecure() const
{
    return state_->secure;
}

// Has no slash at the end, so a path that starts with one can be appended directly.
std::string FakeServer::BaseUrl() const
{
    return std::string(state_->secure ? "https://" : "http://") + kHost + ":" + std::to_string(state_->port);
}

// The first use in the process makes the certificates, so it can throw.
std::string FakeServer::CaFile()
{
    return TestPki().caFile;
}

// An authority that signed none of the server certificates: a client that trusts only this one
// must refuse every HTTPS server here.
std::string FakeServer::OtherCaFile()
{
    return TestPki().otherCaFile;
}

// A second call with the same method and path replaces the reply in its old place. "*" and "GET"
// for one path are separate entries, and the one added first wins for a GET.
void FakeServer::Answer(const std::string& method, const std::string& path, FakeReply reply)
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    for (Script& script : state_->standing) {
        if (script.method == method && script.path == path) {
            script.reply = std::move(reply);
            return;
        }
    }
    state_->standing.push_back({method, path, std::move(reply)});
}

// Adds without replacing: two replies for the same path answer two requests in that order, after
// which the standing answer applies again.
void FakeServer::AnswerOnce(const std::string& method, const std::string& path, FakeReply reply)
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->once.push_back({method, path, std::move(reply)});
}

void FakeServer::SetFallback(FakeReply reply)
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->fallback = std::move(reply);
}

// A request that has already copied the old handler still finishes with it. An empty handler
// leaves the choice to the scripts.
void FakeServer::SetHandler(Handler handler)
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->handler = std::move(handler);
}

// Returns a copy, so requests that arrive later do not change what the caller holds.
std::vector<ReceivedRequest> FakeServer::Requests() const
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->received;
}

std::size_t FakeServer::RequestCount() const
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->received.size();
}

// An empty log marks the running test as failed but does not stop it; the caller goes on with an
// empty request.
ReceivedRequest FakeServer::LastRequest() const
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (state_->received.empty()) {
        ADD_FAILURE() << "FakeServer: no request was received";
        return {};
    }
    return state_->received.back();
}

void FakeServer::ClearRequests()
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->received.clear();
}

// Counts what was logged since the last ClearRequests and returns at once if that is enough
// already. True means the requests have arrived, not that their answers have been sent.
bool FakeServer::WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(state_->mutex);
    return state_->changed.wait_for(lock, timeout, [&] { return state_->received.size() >= count; });
}

// Remembers the trusted file in force and puts it back at the end of the scope, so nested uses
// unwind in the right order.
TrustFakeServers::TrustFakeServers() : previous_(platform::TrustedCaFile())
{
    platform::SetTrustedCaFile(FakeServer::CaFile());
}

TrustFakeServers::~TrustFakeServers()
{
    platform::SetTrustedCaFile(previous_);
}

}  // namespace TestSupport

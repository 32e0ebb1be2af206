// A web server on 127.0.0.1 for tests of every online service: plain HTTP or
// HTTPS with a certificate made at test time, scripted answers, a log of what
// it received.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport {

// One scripted answer. The defaults give "200 OK" with an empty text body.
struct FakeReply {
    int status = 200;
    // Sent as given after the status code; empty gives the standard phrase.
    // An answer with its own phrase is sent whole at once and the connection
    // closed after it (delay and drop still apply; pieces do not).
    std::string reason;
    // Extra response headers, in this order.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string contentType = "text/plain";
    // Wait this long before answering (cut short when the server stops).
    std::chrono::milliseconds delay{0};
    // Close the connection without sending anything: the client reads no status.
    bool dropConnection = false;
    // Send the status, the headers and only this many body bytes, then close
    // (the announced length stays the whole body's).
    std::optional<std::size_t> dropAfterBodyBytes;
    // A slow body: sent in pieces of chunkSize bytes with chunkDelay before
    // each (0 sends the body at once).
    std::size_t chunkSize = 0;
    std::chrono::milliseconds chunkDelay{0};
    // Sent with chunked transfer encoding, no length announced (in pieces of
    // chunkSize when set; chunkDelay and dropAfterBodyBytes do not apply).
    bool chunkedEncoding = false;

    static FakeReply Text(std::string body, int status = 200);
    static FakeReply Json(std::string body, int status = 200);
    // A reply with only a status (and its standard phrase).
    static FakeReply Status(int status);
};

// One request as the server received it. path and query are the raw request
// target split at the first '?' (not percent-decoded); headers in the order
// the server's parser keeps them (by name, without regard to case).
struct ReceivedRequest {
    std::string method;
    std::string target;
    std::string path;
    std::string query;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    bool secure = false;

    // The first value of the header, matched without regard to case; empty
    // when absent.
    std::string Header(const std::string& name) const;
    bool HasHeader(const std::string& name) const;
};

// The server runs from construction to Stop() or destruction, on its own
// threads; every member may be called from any thread.
//
//   TestSupport::FakeServer server(TestSupport::FakeServer::Https);
//   server.Answer("GET", "/quorinapi/Quorin/GetClientIpInfo",
//                 TestSupport::FakeReply::Json(R"({"IpAddress":"10.1.2.3"})"));
//   TestSupport::TrustFakeServers trust;  // secure requests trust its CA
//   ... run the code under test against 127.0.0.1:server.Port() ...
//   EXPECT_EQ(server.Requests().at(0).Header("Accept"), "text/html,application/json");
//
// An answer is chosen in this order: the handler (when it gives one), the
// next one-shot answer for the method and path, the standing answer for the
// method and path, the fallback (404 "no answer scripted"). A scripted path
// that holds '?' matches the whole target, one without matches the path
// alone; the method "*" matches every method.
class FakeServer {
public:
    enum Scheme { Http, Https };
    // The certificate an HTTPS server shows; each is issued by CaFile()'s CA.
    enum class Certificate {
        Valid,      // for 127.0.0.1 and localhost, valid now
        Expired,    // for 127.0.0.1 and localhost, expired yesterday
        WrongName,  // valid now, for another host name only
        // Valid now, for 127.0.0.1 and localhost, made anew for this fake
        // alone: the web engine remembers a certificate it accepted for the
        // rest of the process, so only a new one shows a refusal whatever
        // ran before.
        Unseen,
    };

    explicit FakeServer(Scheme scheme = Http, Certificate certificate = Certificate::Valid);
    ~FakeServer();
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    // Ends every exchange in progress and closes the port; later calls do nothing.
    void Stop();

    static constexpr const char* kHost = "127.0.0.1";
    int Port() const;
    bool IsSecure() const;
    // "http://127.0.0.1:<port>" or "https://...".
    std::string BaseUrl() const;

    // PEM file of the test certificate authority that issues the servers'
    // certificates; clients trust it to talk to an HTTPS fake. Made once per
    // test process in its private folder (the private keys stay there, 0600).
    static std::string CaFile();
    // PEM file of a second authority that issued nothing: a client trusting
    // only it must refuse every fake HTTPS server.
    static std::string OtherCaFile();

    // Standing answer for every request to (method, path); replaces an
    // earlier one.
    void Answer(const std::string& method, const std::string& path, FakeReply reply);
    // Answers used once each, in the order given, before the standing answer.
    void AnswerOnce(const std::string& method, const std::string& path, FakeReply reply);
    // The answer when nothing else matches.
    void SetFallback(FakeReply reply);

    // Stateful mode: asked first for every request (on the server's threads,
    // one request at a time); an empty answer falls through to the scripts.
    using Handler = std::function<std::optional<FakeReply>(const ReceivedRequest&)>;
    void SetHandler(Handler handler);

    // The requests received so far, in order of arrival.
    std::vector<ReceivedRequest> Requests() const;
    std::size_t RequestCount() const;
    // The last request received; fails the calling test when there is none.
    ReceivedRequest LastRequest() const;
    void ClearRequests();
    // Waits until at least count requests arrived; false on time-out.
    bool WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Makes secure requests of this process trust only the fake servers' CA
// (platform::SetTrustedCaFile) for the scope's life; the trust set before
// comes back on destruction.
//
//   TestSupport::TrustFakeServers trust;
class TrustFakeServers {
public:
    TrustFakeServers();
    ~TrustFakeServers();
    TrustFakeServers(const TrustFakeServers&) = delete;
    TrustFakeServers& operator=(const TrustFakeServers&) = delete;

private:
    std::string previous_;
};

}  // namespace TestSupport

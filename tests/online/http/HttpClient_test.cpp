// The JSON client: requests built and sent to the fake server, answers read back.
#include "online/http/HttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stop_token>
#include <thread>

#include "foundation/serial/JsonDocument.h"
#include "online/http/CancelScope.h"
#include "platform/net/InternetSession.h"
#include "tests/support/FakeServer.h"
#include "tests/support/LogCapture.h"

namespace {

using TestSupport::FakeReply;
using TestSupport::FakeServer;

// Exercises the HTTP client from address parsing and request building to the answer, mostly over
// real connections to a local fake server. A client splits its base address once, and each send
// joins the request's path to the base path, applies the request's own limits and returns a
// response object. Transport failures come back as status -1 with a text instead of an exception.
// Tests using the fake server need its CA file set as trusted first, which the fixture does and
// undoes. The later tests replace the whole transport to produce failures a server cannot.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override { platform::SetTrustedCaFile(FakeServer::CaFile()); }
    void TearDown() override { platform::SetTrustedCaFile({}); }
};

TEST(HttpClientUrlTest, SplitsSchemeHostPortAndBasePath)
{
    struct Case {
        const char* url;
        const char* scheme;
        const char* host;
        int port;
        const char* basePath;
    };
    // Without a port the scheme decides: 443 for https, 80 for http. A port that is no number or
    // lies above 65535, such as 99999, becomes 0, while scheme, host and base path are still split
    // correctly.
    const Case cases[] = {
        {"https://api.example.com/prep-api", "https", "api.example.com", 443, "/prep-api"},
        {"http://api.example.com", "http", "api.example.com", 80, ""},
        {"https://127.0.0.1:8443/base/path", "https", "127.0.0.1", 8443, "/base/path"},
        {"http://h:notaport/x", "http", "h", 0, "/x"},
        {"http://h:99999/x", "http", "h", 0, "/x"},
    };
    for (const Case& c : cases) {
        HttpClient client(c.url);
        EXPECT_EQ(client.scheme(), c.scheme) << c.url;
        EXPECT_EQ(client.host(), c.host) << c.url;
        EXPECT_EQ(client.port(), c.port) << c.url;
        EXPECT_EQ(client.basePath(), c.basePath) << c.url;
    }
}

TEST(HttpRequestTest, HeadersAreSetReplacedRemovedAndKeptInNameOrder)
{
    HttpRequest request;
    // A fresh request is a form post, so Content-Type exists before any setter is called. That is
    // why it appears among the names below.
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.getContentType(), "application/x-www-form-urlencoded");
    request.setAuthorization("Bearer one");
    request.setAuthorization("Bearer two");
    request.setAccept("application/json");
    request.setHeader("X-Gone", "soon");
    // Setting an empty value removes the header, and reading a missing header gives an empty
    // string.
    request.setHeader("X-Gone", "");
    request.setContentLength(12);
    std::vector<std::string> names;
    for (const auto& header : request.headers())
        names.push_back(header.first);
    EXPECT_EQ(names, (std::vector<std::string>{"Accept", "Authorization", "Content-Length", "Content-Type"}));
    EXPECT_EQ(request.getAuthorization(), "Bearer two");
    EXPECT_EQ(request.getHeader("X-Gone"), "");
    EXPECT_EQ(request.getContentLength(), 12u);
    // A line break would add a header of its own.
    request.setHeader("X-Note", "a\r\nX-Injected: 1");
    // Both the value and the name are guarded. The whole header is dropped rather than cleaned, so
    // the count stays at the four names listed above.
    request.setHeader("X-Bad\r\nName", "v");
    EXPECT_EQ(request.headers().size(), 4u);
}

TEST(HttpRequestTest, MultipartBoundaryIsDrawnAgainWhileAPartContainsIt)
{
    HttpRequest request;
    // The boundary is 28 dashes followed by the drawn number. The first part contains the boundary
    // that draw 111 would give, which forces a second draw.
    const std::string first = std::string(28, '-') + "111";
    const std::vector<std::string> parts = {HttpRequest::makeFormField("note", "text " + first + " inside"),
                                            HttpRequest::makeFormFile("file", "a\"b.pdf", "application/pdf",
                                                                      std::string("%PDF\0\r\n", 7))};
    // The call to at() throws on a third draw, so a search that does not stop at the first free
    // boundary fails instead of running on.
    std::vector<std::uint32_t> draws = {111, 222};
    std::size_t next = 0;
    request.setMultipartBody(parts, [&] { return draws.at(next++); });
    const std::string boundary = std::string(28, '-') + "222";
    EXPECT_EQ(next, 2u);
    EXPECT_EQ(request.getContentType(), "multipart/form-data; boundary=" + boundary);
    // Each part is preceded by two dashes and the boundary, and the closing line has two more
    // dashes and no line break after it. The quote in the file name is written as %22, since a
    // bare one would end the quoted name early. The file's NUL and line break must pass through
    // unchanged.
    const std::string expected = "--" + boundary + "\r\n" +
                                 "Content-Disposition: form-data; name=\"note\"\r\n\r\ntext " + first + " inside\r\n" +
                                 "--" + boundary + "\r\n" +
                                 "Content-Disposition: form-data; name=\"file\"; filename=\"a%22b.pdf\"\r\n" +
                                 "Content-Type: application/pdf\r\n\r\n" + std::string("%PDF\0\r\n", 7) + "\r\n" +
                                 "--" + boundary + "--";
    EXPECT_EQ(request.body(), expected);
    EXPECT_EQ(request.getContentLength(), expected.size());
}

TEST_F(HttpClientTest, SendsJsonWithItsHeadersAndReadsStatusTextAndJson)
{
    // The same expectations hold with and without TLS; the trace names the scheme if one of them
    // fails.
    for (FakeServer::Scheme scheme : {FakeServer::Http, FakeServer::Https}) {
        SCOPED_TRACE(scheme == FakeServer::Https ? "https" : "http");
        FakeServer server(scheme);
        // Status 201 and its own reason phrase show that both are read from the answer and not
        // assumed to be 200 and OK.
        FakeReply reply = FakeReply::Json(R"({"Id":7,"Name":"Smith"})", 201);
        reply.reason = "Created";
        server.Answer("PUT", "/prep-api/clients/7", reply);

        // The base path belongs to the client and the request adds only its own part: /prep-api
        // plus /clients/7 arrives as /prep-api/clients/7.
        HttpClient client(server.BaseUrl() + "/prep-api");
        HttpRequest request;
        request.path = "/clients/7";
        request.method = "PUT";
        Tax::JsonDocument document;
        document.saveString("Name", "Smith");
        request.setJsonBody(document);
        request.setAuthorization("Bearer token-123");
        request.setAccept("application/json");
        TestSupport::LogCapture log;
        HttpResponse response = client.send(request);

        EXPECT_EQ(response.getStatusCode(), 201);
        EXPECT_EQ(response.getStatusText(), "Created");
        EXPECT_EQ(response.getContentType(), "application/json");
        Tax::JsonDocument answer = response.getJson();
        ASSERT_FALSE(answer.HasError());
        EXPECT_EQ(answer.Root()["Name"].asString(), "Smith");
        EXPECT_EQ(answer.Root()["Id"].asInt(), 7);

        TestSupport::ReceivedRequest received = server.LastRequest();
        EXPECT_EQ(received.method, "PUT");
        EXPECT_EQ(received.path, "/prep-api/clients/7");
        EXPECT_EQ(received.Header("Content-Type"), "application/json");
        EXPECT_EQ(received.body, document.ToString());
        // The length is that of the serialized document in bytes, so it must be taken from the
        // same text that is sent.
        EXPECT_EQ(received.Header("Content-Length"), std::to_string(document.ToString().size()));
        EXPECT_EQ(received.Header("Authorization"), "Bearer token-123");
        EXPECT_EQ(received.Header("Accept"), "application/json");
        // An Expect header would hold the body back until the server answers with an interim
        // status.
        EXPECT_FALSE(received.HasHeader("Expect"));
        EXPECT_EQ(received.query, "");
        // The client logs nothing, so the token cannot reach a log.
        EXPECT_TRUE(log.lines().empty()) << log.Dump();
    }
}

TEST_F(HttpClientTest, SendsMultipartAndKeepsBinaryBodiesByteForByte)
{
    FakeServer server(FakeServer::Https);
    // The length is given because the data starts with a NUL, where a plain C string would end.
    // The nine bytes also hold line breaks and a byte above 127, so text handling in either
    // direction would show.
    const std::string binary("\0\r\n\x01\xff\nend", 9);
    server.Answer("POST", "/store/upload", FakeReply::Text(binary));
    FakeReply challenge = FakeReply::Text("", 401);
    challenge.headers = {{"WWW-Authenticate", "Bearer realm=\"practice\""}};
    server.Answer("POST", "/store/denied", challenge);

    HttpClient client(server.BaseUrl() + "/store");
    HttpRequest request;
    request.path = "/upload";
    request.setAuthorization("Bearer abc");
    request.setMultipartBody({HttpRequest::makeFormField("name", "return.qa6"),
                              HttpRequest::makeFormData("data", binary.data(), binary.size())});
    HttpResponse response = client.send(request);
    EXPECT_EQ(response.getStatusCode(), 200);
    EXPECT_EQ(response.body(), binary);
    TestSupport::ReceivedRequest received = server.LastRequest();
    // Compared with the request's own body because the boundary is drawn inside setMultipartBody
    // and is not known here.
    EXPECT_EQ(received.body, request.body());
    EXPECT_EQ(received.Header("Content-Type"), request.getContentType());
    EXPECT_EQ(received.Header("Authorization"), "Bearer abc");

    // The request is used again with only its path changed; sending leaves its headers and body
    // usable.
    request.path = "/denied";
    HttpResponse denied = client.send(request);
    EXPECT_EQ(denied.getStatusCode(), 401);
    EXPECT_EQ(denied.getWwwAuthenticate(), "Bearer realm=\"practice\"");
    // The 401 answer has an empty body, which is reported as a parse error in the document and not
    // as an exception.
    EXPECT_TRUE(denied.getJson().HasError());
}

TEST_F(HttpClientTest, TransportFailuresComeBackAsStatusMinusOne)
{
    FakeServer server(FakeServer::Https);
    server.Answer("POST", "/x", FakeReply::Text("secret"));
    // Trusts a different authority from the one the fake server's certificate belongs to, so the
    // TLS handshake must fail.
    platform::SetTrustedCaFile(FakeServer::OtherCaFile());
    HttpClient client(server.BaseUrl());
    HttpRequest request;
    request.path = "/x";
    HttpResponse refused = client.send(request);
    EXPECT_EQ(refused.getStatusCode(), -1);
    EXPECT_NE(refused.getStatusText().find("unknown authority"), std::string::npos) << refused.getStatusText();
    EXPECT_EQ(refused.body(), "");
    // The refusal comes before anything is sent, so neither the request nor its headers reach the
    // untrusted server.
    EXPECT_EQ(server.RequestCount(), 0u);

    server.Stop();
    HttpResponse unreachable = client.send(request);
    EXPECT_EQ(unreachable.getStatusCode(), -1);
    EXPECT_FALSE(unreachable.getStatusText().empty());

    HttpClient nowhere("http://");
    // An address without a host gives status 0, not the -1 of a failed transfer.
    EXPECT_EQ(nowhere.send(request).getStatusCode(), 0);
}

// Each request carries its own limits: a package may be large where a
// service's answer may not, and neither may trickle in for ever.
TEST_F(HttpClientTest, EachRequestsLimitAndDeadlineEndTheTransfer)
{
    FakeServer server;
    server.Answer("GET", "/package", FakeReply::Text(std::string(32 * 1024, 'p')));
    FakeReply trickle = FakeReply::Text(std::string(400, 't'));
    trickle.chunkSize = 1;
    // 8 s in all, far past the deadline: only the deadline ends it early, as
    // the status text says.
    trickle.chunkDelay = std::chrono::milliseconds(20);
    server.Answer("GET", "/trickle", trickle);
    HttpClient client(server.BaseUrl());
    HttpRequest request;
    request.method = "GET";
    request.path = "/package";

    // Half the size of the 32768-byte answer. Exceeding the limit fails the whole transfer: the
    // status is -1 although the server said 200, and the part already read is not handed out.
    request.limits.maxBodyBytes = 16 * 1024;
    HttpResponse refused = client.send(request);
    EXPECT_EQ(refused.getStatusCode(), -1);
    EXPECT_NE(refused.getStatusText().find("larger than the 16384 bytes allowed"), std::string::npos)
        << refused.getStatusText();
    EXPECT_EQ(refused.body(), "");

    // The limit is inclusive: an answer of exactly 32768 bytes is accepted.
    request.limits.maxBodyBytes = 32 * 1024;
    HttpResponse taken = client.send(request);
    EXPECT_EQ(taken.getStatusCode(), 200);
    EXPECT_EQ(taken.body().size(), 32u * 1024u);

    request.path = "/trickle";
    // The body limit of 32 KiB is still in force, but the 400-byte answer stays far below it. At
    // 20 ms a byte, only about 25 bytes can arrive within 500 ms.
    request.limits.deadlineMs = 500;
    HttpResponse late = client.send(request);
    EXPECT_EQ(late.getStatusCode(), -1);
    EXPECT_NE(late.getStatusText().find("did not end within the 500 ms allowed"), std::string::npos)
        << late.getStatusText();
}

TEST_F(HttpClientTest, AThreadsCancelScopeEndsItsRequestsAndOnlyItsOwn)
{
    FakeServer server;
    FakeReply late = FakeReply::Text("too late");
    // Longer than the 20-second wait below, so the answer cannot arrive before the cancellation
    // and hide it.
    late.delay = std::chrono::seconds(30);
    server.Answer("GET", "/late", late);
    server.Answer("GET", "/now", FakeReply::Text("now"));
    HttpRequest request;
    request.method = "GET";
    request.path = "/late";

    std::stop_source stop;
    HttpResponse cancelled;
    std::thread worker([&] {
        // The scope is made inside the worker because it applies to the thread that constructs it.
        // It must live until send returns.
        const OnlineHttp::CancelScope scope(stop.get_token());
        HttpClient client(server.BaseUrl());
        cancelled = client.send(request);
    });
    // Waits until the server has the request, so the stop hits an exchange under way and not one
    // that has yet to start.
    ASSERT_TRUE(server.WaitForRequests(1, std::chrono::seconds(20)));
    // This thread has no scope: the worker's stop does not reach its request.
    HttpClient mine(server.BaseUrl());
    HttpRequest now = request;
    now.path = "/now";
    stop.request_stop();
    // The join must come before the response is read, since the worker writes it without a lock.
    worker.join();
    EXPECT_EQ(cancelled.getStatusCode(), -1);
    EXPECT_EQ(cancelled.getStatusText(), "The exchange was cancelled");
    EXPECT_EQ(mine.send(now).body(), "now");

    {
        std::stop_source already;
        already.request_stop();
        // A token that is already stopped makes a send fail at once, without reaching the server.
        const OnlineHttp::CancelScope scope(already.get_token());
        EXPECT_EQ(mine.send(now).getStatusCode(), -1);
        {
            std::stop_source inner;
            // This inner token was never stopped, and it replaces the outer one for as long as the
            // scope lives. Scopes therefore nest like a stack, and the order in which they are
            // destroyed matters.
            const OnlineHttp::CancelScope nested(inner.get_token());
            EXPECT_EQ(mine.send(now).getStatusCode(), 200) << "the innermost scope counts";
        }
        EXPECT_EQ(mine.send(now).getStatusCode(), -1) << "the outer scope is back";
    }
    EXPECT_EQ(mine.send(now).getStatusCode(), 200);
    // The four are /late, the first /now, the one in the nested scope and the last one. The two
    // sends under the stopped token are not among them.
    EXPECT_EQ(server.RequestCount(), 4u);
}

}  // namespace

namespace {

// A transport whose request does what the test says.
struct OddTransport : platform::IInternetProvider {
    enum class Mode { ThrowOther, AskAgain, NoSession } mode;
    int sends = 0;
    struct File : platform::HttpFile {
        OddTransport* owner;
        explicit File(OddTransport* o) : owner(o) {}
        void SendRequest(const std::string&, const void*, std::size_t) override
        {
            ++owner->sends;
            // An int is not derived from std::exception, so only a catch-all handler in the client
            // can stop it.
            if (owner->mode == Mode::ThrowOther)
                throw 42;
        }
        int QueryStatusCode() const override
        {
            // Gives in after 100 sends, so a client without a limit fails the count check instead
            // of hanging the test.
            return owner->sends < 100 ? platform::InternetError::ForceRetry : 200;
        }
        std::string QueryStatusText() const override { return "again"; }
        std::string QueryHeader(const std::string&) const override { return {}; }
        bool ReadString(std::string&) override { return false; }
        std::size_t Read(void*, std::size_t) override { return 0; }
        std::uint64_t GetLength() const override { return 0; }
        void Close() override {}
    };
    struct Connection : platform::HttpConnection {
        OddTransport* owner;
        explicit Connection(OddTransport* o) : owner(o) {}
        std::unique_ptr<platform::HttpFile> OpenRequest(const std::string&, const std::string&, unsigned) override
        {
            return std::make_unique<File>(owner);
        }
        void Close() override {}
    };
    struct Session : platform::InternetSession {
        OddTransport* owner;
        platform::SessionOptions options;
        explicit Session(OddTransport* o) : owner(o) {}
        // Returns a reference, so the options need a member to live in; changes the client makes
        // are simply kept there.
        platform::SessionOptions& Options() override { return options; }
        std::unique_ptr<platform::HttpConnection> GetHttpConnection(const std::string&, std::uint16_t) override
        {
            return std::make_unique<Connection>(owner);
        }
        void Close() override {}
    };
    // Installing returns the provider that was active, and the destructor puts it back so that
    // later tests get the real transport. The member's nullptr initializer runs before this body
    // and does not overwrite the saved pointer.
    explicit OddTransport(Mode m) : mode(m) { previous = platform::SetInternetProvider(this); }
    ~OddTransport() override { platform::SetInternetProvider(previous); }
    std::unique_ptr<platform::InternetSession> OpenSession(const std::string&) override
    {
        if (mode == Mode::NoSession)
            throw platform::InternetException(platform::InternetError::InternalError, "no session");
        return std::make_unique<Session>(this);
    }
    platform::IInternetProvider* previous = nullptr;
};

TEST(HttpClientTransportTest, AnUnexpectedFailureIsUnknownError)
{
    OddTransport transport(OddTransport::Mode::ThrowOther);
    HttpClient client("https://host.example/base");
    HttpResponse response = client.send(HttpRequest());
    EXPECT_EQ(response.getStatusCode(), -1);
    EXPECT_EQ(response.getStatusText(), "Unknown error");
}

TEST(HttpClientTransportTest, ASessionThatCannotOpenFailsEachSendNotTheConstructor)
{
    OddTransport transport(OddTransport::Mode::NoSession);
    std::unique_ptr<HttpClient> client;
    // The constructor runs while the failing transport is installed. A client can thus be built
    // without error handling, and the failure shows up in the response of send with the
    // exception's own text.
    EXPECT_NO_THROW(client = std::make_unique<HttpClient>("https://host.example/base"));
    HttpResponse response = client->send(HttpRequest());
    EXPECT_EQ(response.getStatusCode(), -1);
    EXPECT_EQ(response.getStatusText(), "no session");
}

TEST(HttpClientTransportTest, SendAgainIsBoundedToAFewAttempts)
{
    // Asks for ever to send again; an unbounded loop would send 100 times.
    OddTransport transport(OddTransport::Mode::AskAgain);
    HttpClient client("https://host.example/base");
    HttpResponse response = client.send(HttpRequest());
    EXPECT_EQ(transport.sends, HttpClient::kMaxSendAttempts);
    // When the attempts are used up, the last status is handed back as it came and is not turned
    // into -1.
    EXPECT_EQ(response.getStatusCode(), platform::InternetError::ForceRetry);
}

}  // namespace

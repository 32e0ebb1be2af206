// The blocking request against the fake server, and against a scripted transport where the network cannot show it.
#include "online/http/mfcSendHttpRequest.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>

#include "foundation/log/ErrorLogFile.h"
#include "platform/net/InternetSession.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/FakeServer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptedInternet.h"
#include "tests/support/TestEnvironment.h"

namespace {

using mfcUtils::mfcSendHttpRequest;
using TestSupport::FakeReply;
using TestSupport::FakeServer;

// Binds to a port the kernel picks, reads its number back and closes the socket again, so that a
// connection to the number finds no listener and is refused. Nothing reserves the number after the
// close, so take it right before the request that uses it.
int ClosedPort()
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves sin_port at 0, which asks the kernel to choose a free port at the
    // bind.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // getsockname reads this as the size of the buffer and then writes the real size back, so it
    // must be set before the call.
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    // The port is held in network byte order. Without the conversion, port 8080 (0x1F90) would
    // read as 0x901F, 36895, on a little-endian machine.
    return ntohs(address.sin_port);
}

// gtest builds this fixture anew for each test, so the settings and the captured log lines belong
// to one test. The trusted certificate file is set through a free function and is not part of the
// fixture, which is why TearDown has to put it back.
class SendHttpRequestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dataDir = TestSupport::MakeTempDir("data");
        app.Set("MASTERFORM", "PREPDATAPATH", dataDir.string() + "/");
        // Lets the https requests accept the fake server's certificate. A test that wants another
        // authority sets its own file after this has run.
        platform::SetTrustedCaFile(FakeServer::CaFile());
    }
    void TearDown() override { platform::SetTrustedCaFile({}); }

    // Reads the file in binary mode, so the "\r\n" that the tests look for arrives unchanged. A
    // file that does not exist gives an empty string, so a comparison with "" holds both when
    // nothing was written and when no file was made.
    std::string ErrorLog() const
    {
        // The directory and the file name are joined as they are, so GetLogDir has to end in a
        // separator.
        std::ifstream in(Tax::ErrorLogFile::GetLogDir() + "ErrorLog.log", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The whole exchange happens inside the constructor, so the result can be read as soon as Send
    // returns, and body and headers need to live no longer than this call. The default of -1 for
    // extraAccepted equals no HTTP status, which leaves the usual rule for success in force.
    static mfcSendHttpRequest Send(const FakeServer& server, int verb, const std::string& path,
                                   const std::string& body = {}, const std::string& headers = {},
                                   int extraAccepted = -1, std::uint32_t receiveTimeoutMs = 60000)
    {
        // An empty body goes in as a null pointer with length 0. Any other is passed by pointer
        // and size, not as a C string, so bytes after a NUL are not lost.
        return mfcSendHttpRequest(server.IsSecure(), FakeServer::kHost, path, body.empty() ? nullptr : body.data(),
                                  static_cast<std::uint32_t>(body.size()), verb, headers,
                                  static_cast<std::uint16_t>(server.Port()), receiveTimeoutMs, extraAccepted);
    }

    std::filesystem::path dataDir;
    TestSupport::FakeAppServices app;
    TestSupport::LogCapture log;
};

// Runs five cases over each of two schemes, ten requests in all, with one server per scheme.
// SCOPED_TRACE names the scheme, verb and body of a failing round.
TEST_F(SendHttpRequestTest, EachVerbOverPlainAndSecureServers)
{
    struct Case {
        int verb;
        const char* method;
        std::string body;
    };
    // POST appears with and without a body, because a POST that has nothing to send must still go
    // out as a POST.
    const Case cases[] = {
        {mfcUtils::HttpVerb::Get, "GET", ""},
        {mfcUtils::HttpVerb::Post, "POST", "name=value"},
        {mfcUtils::HttpVerb::Post, "POST", ""},
        {mfcUtils::HttpVerb::Put, "PUT", "{\"k\":1}"},
        {mfcUtils::HttpVerb::Delete, "DELETE", ""},
    };
    for (FakeServer::Scheme scheme : {FakeServer::Http, FakeServer::Https}) {
        FakeServer server(scheme);
        // The answer is registered for the path alone, while the request adds "?function=Test".
        // The check of received.target below then shows that the query reached the server too.
        server.Answer("*", "/svc/call.asp", FakeReply::Text("answer"));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.method) + (scheme == FakeServer::Https ? " https" : " http") + " body " +
                         c.body);
            // Extra headers travel as one string in which "\r\n" ends each header. Two are sent,
            // to show that they arrive as separate headers.
            mfcSendHttpRequest request =
                Send(server, c.verb, "/svc/call.asp?function=Test", c.body, "Accept: text/html\r\nX-Two: 2\r\n");
            EXPECT_TRUE(request.isOk());
            EXPECT_EQ(request.getStatusCode(), 200);
            EXPECT_EQ(request.getResponse(), "answer");
            TestSupport::ReceivedRequest received = server.LastRequest();
            EXPECT_EQ(received.method, c.method);
            EXPECT_EQ(received.target, "/svc/call.asp?function=Test");
            EXPECT_EQ(received.body, c.body);
            EXPECT_EQ(received.Header("Accept"), "text/html");
            EXPECT_EQ(received.Header("X-Two"), "2");
            // An Expect header would ask the server for an interim reply before the body is sent,
            // a round trip the request must not introduce.
            EXPECT_FALSE(received.HasHeader("Expect"));
        }
    }
    // Requests that succeed leave no log line, over either scheme.
    EXPECT_TRUE(log.lines().empty()) << log.Dump();
}

// Line ends are taken out of a response and its lines joined with nothing between them, while a
// NUL is an ordinary character in both directions.
TEST_F(SendHttpRequestTest, BodyLinesAreJoinedAndNulBytesKept)
{
    FakeServer server;
    server.Answer("GET", "/lines", FakeReply::Text("first line\r\nsecond line\r\n"));
    // The explicit length of 6 covers a, NUL, b, CR, LF and c; built from the bare literal, the
    // string would stop at the NUL. With CR and LF removed, four characters remain, which is the
    // length expected below.
    server.Answer("GET", "/nul", FakeReply::Text(std::string("a\0b\r\nc", 6)));
    EXPECT_EQ(Send(server, mfcUtils::HttpVerb::Get, "/lines").getResponse(), "first linesecond line");
    EXPECT_EQ(Send(server, mfcUtils::HttpVerb::Get, "/nul").getResponse(), std::string("a\0bc", 4));
    // A body with a NUL goes out whole.
    Send(server, mfcUtils::HttpVerb::Post, "/nul", std::string("x\0y", 3));
    EXPECT_EQ(server.LastRequest().body, std::string("x\0y", 3));
}

// The same 404 reply is asked for twice. With 404 passed as the extra accepted status it is a
// success and neither log gets a line; without it the request fails and both logs get one. The
// body can be read in both cases.
TEST_F(SendHttpRequestTest, ExtraAcceptedStatusCountsAsSuccessWithoutALogLine)
{
    FakeServer server;
    server.Answer("GET", "/missing", FakeReply::Text("not here", 404));

    mfcSendHttpRequest accepted = Send(server, mfcUtils::HttpVerb::Get, "/missing", {}, {}, 404);
    EXPECT_TRUE(accepted.isOk());
    EXPECT_EQ(accepted.getResponse(), "not here");
    EXPECT_TRUE(log.lines().empty()) << log.Dump();
    EXPECT_EQ(ErrorLog(), "");

    mfcSendHttpRequest refused = Send(server, mfcUtils::HttpVerb::Get, "/missing");
    EXPECT_FALSE(refused.isOk());
    EXPECT_EQ(refused.getStatusCode(), 404);
    EXPECT_EQ(refused.getResponse(), "not here");
    EXPECT_EQ(log.texts(), std::vector<std::string>{"mfcSendRequest Server error, status: 404 page: /missing"});
    EXPECT_NE(ErrorLog().find("mfcSendRequest Server error, status: 404 page: /missing\r\n"), std::string::npos)
        << ErrorLog();
    // Other messages get " page: ..." added when they go to the error log, as the unreachable
    // host's line does. This one already ends in its page, which must not appear twice.
    EXPECT_EQ(ErrorLog().find("page: /missing page:"), std::string::npos);
}

TEST_F(SendHttpRequestTest, UnreachableHostGivesTheExceptionLineStatusZeroAndNoBody)
{
    const int port = ClosedPort();
    // The mixed case of the host is deliberate: the log line checked below must show it in lower
    // case. The last argument makes 0 the extra accepted status.
    mfcSendHttpRequest request(false, "LocalHost", "/x", nullptr, 0, mfcUtils::HttpVerb::Get, "",
                               static_cast<std::uint16_t>(port), 60000, 0);
    EXPECT_EQ(request.getStatusCode(), 0);
    EXPECT_EQ(request.getResponse(), "");
    // Status 0 is the extra accepted status here: the caller asked for it.
    EXPECT_TRUE(request.isOk());
    const std::string prefix =
        "mfcSendHttpRequest::mfcSendHttpRequest CInternetException Caught - ErrorCode: 12029, Error Message: ";
    const std::string suffix = ", Server: localhost, Port: " + std::to_string(port);
    // An ASSERT, because the checks below index the first line and there must be one.
    ASSERT_EQ(log.lines().size(), 1u) << log.Dump();
    const std::string line = log.lines()[0].text;
    EXPECT_EQ(log.lines()[0].level, 2);
    // Searching backwards from position 0 can match at the very start only, so this tests that the
    // line begins with the prefix. The error text between prefix and suffix comes from the
    // platform and is left unchecked.
    EXPECT_EQ(line.rfind(prefix, 0), 0u) << line;
    EXPECT_EQ(line.substr(line.size() - suffix.size()), suffix) << line;
    EXPECT_NE(ErrorLog().find(line + " page: /x\r\n"), std::string::npos) << ErrorLog();
}

TEST_F(SendHttpRequestTest, ReceiveTimeoutEndsTheExchangeWithStatusZero)
{
    FakeServer server;
    FakeReply late = FakeReply::Text("too late");
    // The reply is held back for 4000 ms against a receive time-out of 300 ms, so the time-out
    // comes long before the first byte.
    late.delay = std::chrono::milliseconds(4000);
    server.Answer("GET", "/late", late);
    mfcSendHttpRequest request = Send(server, mfcUtils::HttpVerb::Get, "/late", {}, {}, -1, 300);
    EXPECT_EQ(request.getStatusCode(), 0);
    EXPECT_EQ(request.getResponse(), "");
    EXPECT_TRUE(log.Contains(2, "CInternetException Caught - ErrorCode: 12002")) << log.Dump();
}

// An answer past the caller's body limit, one that trickles past the
// deadline (each byte within the receive time-out) and one cut off mid-body
// all fail: status 0, no body, the reason in the log. The trickle lasts 8 s,
// far past the deadline, so only the deadline's message shows what ended it.
TEST_F(SendHttpRequestTest, AnswerPastTheLimitOrTheDeadlineOrCutShortFails)
{
    FakeServer server;
    // 65536 bytes against the 4096 allowed below; the 2048 of "/fits" stay under it and show that
    // the limit does not touch smaller answers.
    server.Answer("GET", "/long", FakeReply::Text(std::string(64 * 1024, 'x')));
    server.Answer("GET", "/fits", FakeReply::Text(std::string(2048, 'f')));
    FakeReply trickle = FakeReply::Text(std::string(400, 't'));
    // One byte every 20 ms makes 400 bytes last 8000 ms, and the 600 ms deadline falls after about
    // 30 of them.
    trickle.chunkSize = 1;
    trickle.chunkDelay = std::chrono::milliseconds(20);
    server.Answer("GET", "/trickle", trickle);
    FakeReply cut = FakeReply::Text("first line\nsecond line\n");
    // Eleven bytes are "first line" and its line end, so a complete line has arrived when the
    // connection drops. It must still not be handed out as the response.
    cut.dropAfterBodyBytes = 11;
    server.Answer("GET", "/cut", cut);

    struct Case {
        const char* path;
        int errorCode;  // 0: answered
        const char* logged;
    };
    const Case cases[] = {
        {"/long", platform::InternetError::InvalidServerResponse, "larger than the 4096 bytes allowed"},
        {"/fits", 0, nullptr},
        {"/trickle", platform::InternetError::Timeout, "did not end within the 600 ms allowed"},
        {"/cut", platform::InternetError::ConnectionAborted, "ErrorCode: 12030"},
    };
    OnlineHttp::RequestLimits limits;
    limits.maxBodyBytes = 4096;
    limits.deadlineMs = 600;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Each case starts with an empty log, so a line left by the case before cannot satisfy its
        // check.
        log.Clear();
        // The receive time-out stays at 60000 ms, so it cannot be what ends the trickle.
        mfcSendHttpRequest request(false, FakeServer::kHost, c.path, nullptr, 0, mfcUtils::HttpVerb::Get, "",
                                   static_cast<std::uint16_t>(server.Port()), 60000, -1, limits);
        EXPECT_EQ(request.getErrorCode(), c.errorCode);
        EXPECT_EQ(request.isOk(), c.errorCode == 0);
        // An answered case has no logged text; the null pointer must not reach the log check
        // below.
        if (c.errorCode == 0) {
            EXPECT_EQ(request.getResponse(), std::string(2048, 'f'));
            continue;
        }
        EXPECT_EQ(request.getStatusCode(), 0);
        EXPECT_EQ(request.getResponse(), "");
        EXPECT_TRUE(log.Contains(2, c.logged)) << log.Dump();
    }
}

TEST_F(SendHttpRequestTest, TheDefaultLimitHoldsAServiceAnswerToAFewMebibytes)
{
    FakeServer server;
    // One byte more than the default allows. Send passes no limits of its own, so the default is
    // what applies.
    server.Answer("GET", "/huge", FakeReply::Text(std::string(platform::kDefaultMaxBodyBytes + 1, 'h')));
    mfcSendHttpRequest request = Send(server, mfcUtils::HttpVerb::Get, "/huge");
    EXPECT_EQ(request.getStatusCode(), 0);
    EXPECT_EQ(request.getErrorCode(), platform::InternetError::InvalidServerResponse);
}

TEST_F(SendHttpRequestTest, CertificateFromAnUnknownAuthorityIsRefusedWithAClearLine)
{
    FakeServer server(FakeServer::Https);
    server.Answer("GET", "/secret", FakeReply::Text("must not be read"));
    // Replaces the file that SetUp installed, and has to happen before the request. The server
    // still presents its usual certificate, which this authority did not issue.
    platform::SetTrustedCaFile(FakeServer::OtherCaFile());
    mfcSendHttpRequest request = Send(server, mfcUtils::HttpVerb::Get, "/secret");
    EXPECT_FALSE(request.isOk());
    EXPECT_EQ(request.getStatusCode(), 0);
    EXPECT_EQ(request.getResponse(), "");
    // The connection is given up during the handshake, so the server never sees the path or any
    // header.
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_TRUE(log.Contains(2, "ErrorCode: 12045, Error Message: The server's certificate was issued by an unknown "
                                "authority"))
        << log.Dump();
    EXPECT_NE(ErrorLog().find("ErrorCode: 12045"), std::string::npos);
}

using ScriptedTransport = TestSupport::ScriptedInternet;

// Port 0 stands for "not given" and becomes 443 or 80 by scheme; 8080 is kept under both.
TEST_F(SendHttpRequestTest, PortDefaultsToTheSchemesAndAGivenPortIsKept)
{
    struct Case {
        bool secure;
        std::uint16_t port;
        std::uint16_t expected;
    };
    for (const Case& c : {Case{true, 0, 443}, Case{false, 0, 80}, Case{true, 8080, 8080}, Case{false, 8080, 8080}}) {
        // The request is not handed the transport, so the transport must exist before the request
        // is built. A new one each round also starts with a new record.
        ScriptedTransport transport;
        mfcSendHttpRequest request(c.secure, "Www.Example.COM", "/p", nullptr, 0, mfcUtils::HttpVerb::Get, "",
                                   c.port, 1234, -1);
        EXPECT_EQ(transport.record.port, c.expected) << c.secure << " " << c.port;
        EXPECT_EQ(transport.record.host, "www.example.com");
        EXPECT_EQ(transport.record.verb, "GET");
        // The caller's own value, chosen unlike the others so that a fixed time-out in its place
        // would show. The options checked after it are the same for each request.
        EXPECT_EQ(transport.record.options.receiveTimeoutMs, 1234);
        EXPECT_EQ(transport.record.options.connectRetries, 5);
        EXPECT_EQ(transport.record.options.sendTimeoutMs, 60000);
        EXPECT_EQ(transport.record.options.connectTimeoutMs, 20000);
        EXPECT_EQ(transport.record.options.maxConnectionsPerServer, 5);
        EXPECT_EQ(transport.record.options.maxBodyBytes, platform::kDefaultMaxBodyBytes);
        EXPECT_EQ(transport.record.options.deadlineMs, platform::kDefaultDeadlineMs);
        // The secure value holds both bits of the plain one and adds more of its own.
        EXPECT_EQ(transport.record.flags, c.secure ? 0x24C03000u : 0x04400000u);
    }
}

TEST_F(SendHttpRequestTest, SendAgainIsBoundedToAFewAttempts)
{
    ScriptedTransport transport;
    // Asks for ever to send again; an unbounded loop would send 100 times and
    // then see 200.
    transport.status = [](int send) { return send < 100 ? platform::InternetError::ForceRetry : 200; };
    mfcSendHttpRequest request(false, "host", "/p", nullptr, 0, mfcUtils::HttpVerb::Get, "", 0, 60000, -1);
    // The scripted status would turn to 200 at send 100, so stopping at the bound is what makes
    // this request fail. The last status received, the one asking for another send, is then logged
    // as a server error.
    EXPECT_EQ(transport.record.sends, mfcSendHttpRequest::kMaxSendAttempts);
    EXPECT_FALSE(request.isOk());
    EXPECT_TRUE(log.Contains("mfcSendRequest Server error, status: 12032 page: /p")) << log.Dump();

    // One request to send again is honoured.
    transport.record.sends = 0;
    // Send 1 asks for another and send 2 gets 200. The count was set back to 0 above so that the 2
    // expected below belongs to this request alone.
    transport.status = [](int send) { return send == 1 ? platform::InternetError::ForceRetry : 200; };
    mfcSendHttpRequest second(false, "host", "/p", nullptr, 0, mfcUtils::HttpVerb::Get, "", 0, 60000, -1);
    EXPECT_EQ(transport.record.sends, 2);
    EXPECT_TRUE(second.isOk());
}

// An exception that is not a network error takes a path of its own: its line carries the message
// but no error code, and the request ends with status 0 instead of letting the exception out.
TEST_F(SendHttpRequestTest, OtherFailuresAreLoggedWithTheirMessageAndThePage)
{
    ScriptedTransport transport;
    transport.throwOther = true;
    mfcSendHttpRequest request(false, "host", "/p", nullptr, 0, mfcUtils::HttpVerb::Get, "", 0, 60000, -1);
    EXPECT_EQ(request.getStatusCode(), 0);
    EXPECT_EQ(log.texts(), std::vector<std::string>{"CException Caught - Error Message: disk full"});
    EXPECT_NE(ErrorLog().find("CException Caught - Error Message: disk full page: /p\r\n"), std::string::npos);
}

TEST_F(SendHttpRequestTest, SessionThatCannotOpenIsAFailedResultNotAnException)
{
    ScriptedTransport transport;
    transport.failSession = true;
    // Held by pointer so that the object built inside EXPECT_NO_THROW can still be examined
    // afterwards. Had the constructor thrown, the pointer would be null, hence the ASSERT below.
    std::unique_ptr<mfcSendHttpRequest> request;
    EXPECT_NO_THROW(request = std::make_unique<mfcSendHttpRequest>(false, "host", "/p", nullptr, 0,
                                                                   mfcUtils::HttpVerb::Get, "", 0, 60000, -1));
    ASSERT_NE(request, nullptr);
    EXPECT_FALSE(request->isOk());
    EXPECT_EQ(request->getStatusCode(), 0);
    EXPECT_EQ(request->getErrorCode(), platform::InternetError::InternalError);
    EXPECT_TRUE(log.Contains(2, "CInternetException Caught - ErrorCode: 12004, Error Message: no session"))
        << log.Dump();
}

// Two early failures with the same error code: an empty host stops the request at the connection,
// a space in the path stops it when the request is opened. Only the text tells them apart, so both
// lines are compared whole and in order.
TEST_F(SendHttpRequestTest, ConnectionAndRequestThatCannotBeMadeAreLoggedWithTheirError)
{
    mfcSendHttpRequest noHost(false, "", "/p", nullptr, 0, mfcUtils::HttpVerb::Get, "", 0, 60000, -1);
    EXPECT_EQ(noHost.getStatusCode(), 0);
    mfcSendHttpRequest badPath(false, "127.0.0.1", "/p q", nullptr, 0, mfcUtils::HttpVerb::Get, "", 1, 60000, -1);
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"mfcSendRequest GetHttpConnection error, GetLastError: 12005",
                                                     "mfcSendRequest OpenRequest error, GetLastError: 12005"}));
    EXPECT_NE(ErrorLog().find("GetHttpConnection error, GetLastError: 12005 page: /p\r\n"), std::string::npos);
    EXPECT_NE(ErrorLog().find("OpenRequest error, GetLastError: 12005 page: /p q\r\n"), std::string::npos);
}

}  // namespace

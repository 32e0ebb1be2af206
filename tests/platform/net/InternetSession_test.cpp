// The libcurl stand-in for the internet library, against the fake server.
#include "platform/net/InternetSession.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <stop_token>
#include <optional>
#include <thread>
#include <vector>
#include <string>

#include "platform/net/DialGuard.h"
#include "tests/support/FakeServer.h"

namespace {

using TestSupport::FakeReply;
using TestSupport::FakeServer;

struct Answer {
    int status = 0;
    std::string reason;
    std::string body;
    std::string contentType;
};

// The trusted CA file is set outside any session, so it would carry over from one test to the
// next; SetUp and TearDown bracket each test with it. Tests outside this fixture that use https
// have to arrange the trust themselves.
class InternetSessionTest : public ::testing::Test {
protected:
    void SetUp() override { platform::SetTrustedCaFile(FakeServer::CaFile()); }
    void TearDown() override { platform::SetTrustedCaFile({}); }

    // One exchange; the body read with Read() so every byte shows.
    static Answer Exchange(const FakeServer& server, const std::string& verb, const std::string& path,
                           const std::string& body = {}, const std::string& headers = {},
                           long receiveTimeoutMs = 60000)
    {
        auto session = platform::OpenInternetSession();
        session->Options().receiveTimeoutMs = receiveTimeoutMs;
        auto connection = session->GetHttpConnection(FakeServer::kHost, static_cast<std::uint16_t>(server.Port()));
        EXPECT_NE(connection, nullptr);
        // The scheme of the server decides the flag, so the same call serves both http and https
        // tests.
        unsigned flags = server.IsSecure() ? platform::RequestFlag::SecureRequest : 0;
        auto file = connection->OpenRequest(verb, path, flags);
        EXPECT_NE(file, nullptr);
        file->SendRequest(headers, body.empty() ? nullptr : body.data(), body.size());
        Answer answer;
        answer.status = file->QueryStatusCode();
        answer.reason = file->QueryStatusText();
        answer.contentType = file->QueryHeader("content-type");
        // Deliberately tiny, so that a body of more than 7 bytes needs several reads: a 12-byte
        // answer takes at least two. Read returns 0 at the end, and appending by count keeps NUL
        // bytes.
        char buffer[7];
        while (std::size_t n = file->Read(buffer, sizeof buffer))
            answer.body.append(buffer, n);
        return answer;
    }

    // The error number of the exchange's InternetException; 0 when none came.
    static int FailureOf(const FakeServer& server, const std::string& path, long receiveTimeoutMs = 60000)
    {
        // Turns the exception into a number that tests can compare. The answer itself is dropped,
        // so a 404 also gives 0: only a failed exchange counts, not an unwelcome status.
        try {
            Exchange(server, "GET", path, {}, {}, receiveTimeoutMs);
        } catch (const platform::InternetException& failure) {
            EXPECT_FALSE(failure.Message().empty());
            return failure.ErrorCode();
        }
        return 0;
    }

    // A port on 127.0.0.1 that nothing listens on.
    static int ClosedPort()
    {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        ::close(fd);
        return ntohs(address.sin_port);
    }
};

TEST_F(InternetSessionTest, PlainAndSecureExchangesCarryStatusReasonHeadersAndBody)
{
    for (FakeServer::Scheme scheme : {FakeServer::Http, FakeServer::Https}) {
        SCOPED_TRACE(scheme == FakeServer::Https ? "https" : "http");
        FakeServer server(scheme);
        // The explicit length keeps the NUL inside the literal, where a plain C string would stop.
        // The 12 bytes are the 11 characters of the JSON and the terminator behind them; the
        // expected body below must use the same count.
        FakeReply reply = FakeReply::Json(std::string("{\"a\":\"x\0y\"}", 12), 202);
        reply.reason = "Taken In";
        reply.headers = {{"X-Extra", "one"}};
        server.Answer("POST", "/api/send", reply);

        // The answer is scripted for "/api/send" alone, yet the request carries "?x=1" as well:
        // the server matches the path and records the query apart from it.
        Answer answer = Exchange(server, "POST", "/api/send?x=1", std::string("ab\0cd", 5),
                                 "X-First: 1\r\nContent-Type: text/plain\r\n");

        EXPECT_EQ(answer.status, 202);
        EXPECT_EQ(answer.reason, "Taken In");
        EXPECT_EQ(answer.body, std::string("{\"a\":\"x\0y\"}", 12));
        EXPECT_EQ(answer.contentType, "application/json");
        TestSupport::ReceivedRequest request = server.LastRequest();
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, "/api/send");
        EXPECT_EQ(request.query, "x=1");
        EXPECT_EQ(request.body, std::string("ab\0cd", 5));
        EXPECT_EQ(request.Header("X-First"), "1");
        // The caller's own Content-Type must reach the server in place of the form type that
        // libcurl gives a POST by default.
        EXPECT_EQ(request.Header("Content-Type"), "text/plain");
        EXPECT_EQ(request.Header("User-Agent"), platform::kDefaultAgentName);
        EXPECT_EQ(request.secure, scheme == FakeServer::Https);
    }
}

TEST_F(InternetSessionTest, SendsNoHeadersOfItsOwnBeyondTheWindowsLibrarys)
{
    FakeServer server;
    // Large enough for libcurl to ask "Expect: 100-continue" unless told not to.
    std::string big(2 * 1024 * 1024, 'x');
    Exchange(server, "POST", "/big", big);
    TestSupport::ReceivedRequest request = server.LastRequest();
    EXPECT_FALSE(request.HasHeader("Expect"));
    EXPECT_FALSE(request.HasHeader("Accept"));
    EXPECT_FALSE(request.HasHeader("Content-Type"));
    EXPECT_EQ(request.body.size(), big.size());
}

TEST_F(InternetSessionTest, ObjectPathIsSentAsGiven)
{
    FakeServer server;
    // The path has no leading slash and holds a backslash. The slash is added, and the rest must
    // arrive with no escaping and no change of the backslash.
    Exchange(server, "GET", "statelookup\\2016desktopmisc.asp?function=IsW2ImportOnline");
    EXPECT_EQ(server.LastRequest().target, "/statelookup\\2016desktopmisc.asp?function=IsW2ImportOnline");
}

TEST_F(InternetSessionTest, PathOrHostThatWouldChangeTheRequestIsRefused)
{
    auto session = platform::OpenInternetSession();
    // A refusal comes back as a null connection with the reason in LastError, not as an exception.
    // In the second host the "/" and "@" would move the boundaries of the URL, so that the host
    // dialled might not be the one that was given.
    EXPECT_EQ(session->GetHttpConnection("", 80), nullptr);
    EXPECT_EQ(platform::LastError(), static_cast<unsigned long>(platform::InternetError::InvalidUrl));
    EXPECT_EQ(session->GetHttpConnection("evil.example/path@other", 80), nullptr);
    auto connection = session->GetHttpConnection("127.0.0.1", 80);
    ASSERT_NE(connection, nullptr);
    for (const char* path : {"/a b", "/a\r\nX-Injected: 1", std::string("/a\0b", 4).c_str()}) {
        // Cleared in each round because the refusals before it left the same InvalidUrl number,
        // which would satisfy the check even if this call set nothing.
        platform::SetLastError(0);
        EXPECT_EQ(connection->OpenRequest("GET", std::string(path) + "\n", 0), nullptr) << path;
        EXPECT_EQ(platform::LastError(), static_cast<unsigned long>(platform::InternetError::InvalidUrl));
    }
}

TEST_F(InternetSessionTest, FailuresBeforeAnyStatusThrowWithTheirNumber)
{
    for (FakeServer::Scheme scheme : {FakeServer::Http, FakeServer::Https}) {
        SCOPED_TRACE(scheme == FakeServer::Https ? "https" : "http");
        FakeServer server(scheme);
        // The drop runs with the default receive time-out of 60 s, so the closed connection is
        // what ends it. The late answer takes 3000 ms against a time-out of 300 ms, so there the
        // client gives up first. The two must give different numbers.
        FakeReply drop;
        drop.dropConnection = true;
        server.Answer("GET", "/drop", drop);
        FakeReply late;
        late.delay = std::chrono::milliseconds(3000);
        server.Answer("GET", "/late", late);

        EXPECT_EQ(FailureOf(server, "/drop"), platform::InternetError::ConnectionAborted);
        EXPECT_EQ(FailureOf(server, "/late", 300), platform::InternetError::Timeout);
    }

    FakeServer closed;
    closed.Stop();
    // Nothing listens once the server stopped.
    EXPECT_EQ(FailureOf(closed, "/"), platform::InternetError::CannotConnect);
}

TEST_F(InternetSessionTest, CertificatesAreVerifiedWhateverTheFlagsSay)
{
    // One certificate, the CA file the client trusts while meeting it, and the error number that
    // must come out.
    struct Case {
        const char* name;
        FakeServer::Certificate certificate;
        std::string trusted;
        int expected;
    };
    // The expired and wrongly named certificates are met with the matching CA file, so the date or
    // the name is the one thing left to object to. The unknown authority case turns this round: a
    // valid certificate, but the trust file of another authority.
    const Case cases[] = {
        {"unknown authority", FakeServer::Certificate::Valid, FakeServer::OtherCaFile(),
         platform::InternetError::InvalidCertificateAuthority},
        {"system store", FakeServer::Certificate::Valid, "", platform::InternetError::InvalidCertificateAuthority},
        {"expired", FakeServer::Certificate::Expired, FakeServer::CaFile(),
         platform::InternetError::CertificateDateInvalid},
        {"other name", FakeServer::Certificate::WrongName, FakeServer::CaFile(),
         platform::InternetError::CertificateNameInvalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServer server(FakeServer::Https, c.certificate);
        // Replaces the CA file set by SetUp, and has to come before the session is opened.
        // TearDown resets it after the last case.
        platform::SetTrustedCaFile(c.trusted);
        int failure = 0;
        try {
            auto session = platform::OpenInternetSession();
            auto connection = session->GetHttpConnection(FakeServer::kHost, static_cast<std::uint16_t>(server.Port()));
            // The flags ask for name and date errors to be ignored, and the cases still expect
            // those very errors: the flags are accepted but must have no effect.
            auto file = connection->OpenRequest("GET", "/", platform::RequestFlag::SecureRequest |
                                                                platform::RequestFlag::IgnoreCertNameInvalid |
                                                                platform::RequestFlag::IgnoreCertDateInvalid);
            file->SendRequest({}, nullptr, 0);
        } catch (const platform::InternetException& e) {
            failure = e.ErrorCode();
        }
        EXPECT_EQ(failure, c.expected);
        // The handshake fails before any HTTP is sent, so the server must not have logged a
        // request.
        EXPECT_EQ(server.RequestCount(), 0u);
    }
}

TEST_F(InternetSessionTest, BodyCutShortIsReadUpToTheCutThenThrows)
{
    FakeServer server;
    FakeReply cut = FakeReply::Text("line one\nline two\n");
    // Nine bytes are exactly "line one\n", so the first line arrives complete and the cut falls on
    // the line boundary. That is the hard case for the reader, since it looks just like a normal
    // end of the body.
    cut.dropAfterBodyBytes = 9;
    server.Answer("GET", "/cut", cut);

    auto session = platform::OpenInternetSession();
    auto connection = session->GetHttpConnection(FakeServer::kHost, static_cast<std::uint16_t>(server.Port()));
    auto file = connection->OpenRequest("GET", "/cut", 0);
    file->SendRequest({}, nullptr, 0);
    EXPECT_EQ(file->QueryStatusCode(), 200);
    std::string line;
    ASSERT_TRUE(file->ReadString(line));
    EXPECT_EQ(line, "line one");
    // Returning false here would pass a shortened body off as a whole one, so the second read has
    // to throw.
    try {
        file->ReadString(line);
        ADD_FAILURE() << "the cut was not reported";
    } catch (const platform::InternetException& e) {
        EXPECT_EQ(e.ErrorCode(), platform::InternetError::ConnectionAborted);
    }
}

TEST_F(InternetSessionTest, SlowBodyArrivesWholeWhileBytesKeepComing)
{
    FakeServer server;
    FakeReply slow = FakeReply::Text(std::string(40, 'z'));
    // Ten pieces of 4 bytes, 30 ms apart, take about 0.3 s. Each pause is far below the receive
    // time-out of 2000 ms given to the exchange.
    slow.chunkSize = 4;
    slow.chunkDelay = std::chrono::milliseconds(30);
    server.Answer("GET", "/slow", slow);
    Answer answer = Exchange(server, "GET", "/slow", {}, {}, 2000);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, std::string(40, 'z'));
}

// The body limit and the deadline: a server may neither fill memory with a
// long answer nor hold the caller by trickling bytes within the receive
// time-out. Both end the exchange with a clear failure at the read.
TEST_F(InternetSessionTest, BodyPastTheLimitOrTheDeadlineEndsTheExchange)
{
    FakeServer server;
    server.Answer("GET", "/long", FakeReply::Text(std::string(64 * 1024, 'x')));
    FakeReply unannounced = FakeReply::Text(std::string(64 * 1024, 'y'));
    unannounced.chunkedEncoding = true;  // no length to refuse up front: the bytes themselves are counted
    unannounced.chunkSize = 512;
    server.Answer("GET", "/long-in-pieces", unannounced);
    // Sits exactly on the limit: ten pieces of 100 bytes and one of 24 make 1024, which must still
    // pass. The framing of the chunks must not count, or this body would go over.
    FakeReply fitsInPieces = FakeReply::Text(std::string(1024, 'w'));
    fitsInPieces.chunkedEncoding = true;
    fitsInPieces.chunkSize = 100;
    server.Answer("GET", "/fits-in-pieces", fitsInPieces);
    server.Answer("GET", "/fits", FakeReply::Text(std::string(1024, 'z')));
    FakeReply trickle = FakeReply::Text(std::string(400, 't'));
    trickle.chunkSize = 1;
    // 8 s in all, each byte well within the receive time-out: only the
    // deadline can end it, and the status and message say it did.
    trickle.chunkDelay = std::chrono::milliseconds(20);
    server.Answer("GET", "/trickle", trickle);

    // The message is a part of the exception's text and is compared only when one is thrown, so
    // the cases that fit leave it empty.
    struct Case {
        const char* path;
        long deadlineMs;
        int expected;  // 0: the whole body arrives
        const char* message;
    };
    const Case cases[] = {
        {"/long", 60000, platform::InternetError::InvalidServerResponse, "larger than the 1024 bytes allowed"},
        {"/long-in-pieces", 60000, platform::InternetError::InvalidServerResponse, "larger than the 1024 bytes"},
        {"/fits", 60000, 0, ""},
        {"/fits-in-pieces", 60000, 0, ""},
        {"/trickle", 500, platform::InternetError::Timeout, "did not end within the 500 ms allowed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto session = platform::OpenInternetSession();
        // Both limits are options of the session and are set before the connection and the request
        // are made from it.
        session->Options().maxBodyBytes = 1024;
        session->Options().deadlineMs = c.deadlineMs;
        auto connection = session->GetHttpConnection(FakeServer::kHost, static_cast<std::uint16_t>(server.Port()));
        auto file = connection->OpenRequest("GET", c.path, 0);
        int failure = 0;
        std::string body;
        try {
            file->SendRequest({}, nullptr, 0);
            EXPECT_EQ(file->QueryStatusCode(), 200);
            // The reads belong inside the try as much as the send does: a body without an
            // announced length can be found too long only while its bytes come in.
            char block[256];
            while (std::size_t n = file->Read(block, sizeof block))
                body.append(block, n);
        } catch (const platform::InternetException& e) {
            failure = e.ErrorCode();
            EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
        }
        EXPECT_EQ(failure, c.expected);
        // A failed exchange may have handed over part of the body first, but never more than the
        // limit.
        if (c.expected == 0)
            EXPECT_EQ(body.size(), 1024u);
        else
            EXPECT_LE(body.size(), 1024u);
    }
}

TEST_F(InternetSessionTest, AStopRequestedOnTheCancelTokenEndsTheExchange)
{
    FakeServer server;
    FakeReply late = FakeReply::Text("too late");
    late.delay = std::chrono::seconds(30);
    server.Answer("GET", "/late", late);
    server.Answer("GET", "/now", FakeReply::Text("now"));

    // Gives the status of a finished exchange or the error number of a cancelled one in the same
    // int. The token is an option of the session, so each call opens a new one.
    const auto send = [&](const char* path, std::stop_token cancel) {
        auto session = platform::OpenInternetSession();
        session->Options().cancel = std::move(cancel);
        auto connection = session->GetHttpConnection(FakeServer::kHost, static_cast<std::uint16_t>(server.Port()));
        auto file = connection->OpenRequest("GET", path, 0);
        try {
            file->SendRequest({}, nullptr, 0);
            return file->QueryStatusCode();
        } catch (const platform::InternetException& e) {
            EXPECT_EQ(e.Message(), "The exchange was cancelled");
            return e.ErrorCode();
        }
    };
    // A token that is never stopped must not disturb the exchange. This is also the first request
    // in the server's log, which the counts below build on.
    std::stop_source untouched;
    EXPECT_EQ(send("/now", untouched.get_token()), 200);

    std::stop_source stopped;
    stopped.request_stop();
    EXPECT_EQ(send("/now", stopped.get_token()), platform::InternetError::OperationCancelled);
    EXPECT_EQ(server.RequestCount(), 1u) << "a stopped exchange does not start";

    // Stopped while the server holds the answer back: the exchange ends
    // long before the answer would come (the server's stop would end it
    // otherwise, with another error).
    std::stop_source midway;
    // Waits for the second logged request, not the third: "/now" was the first, the exchange
    // stopped in advance never arrived, and "/late" is the second. The stop therefore falls after
    // the server has the request and during its 30 s delay. If the request does not come within 20
    // s, no stop is made.
    std::thread stopper([&] {
        if (server.WaitForRequests(2, std::chrono::seconds(20))) midway.request_stop();
    });
    EXPECT_EQ(send("/late", midway.get_token()), platform::InternetError::OperationCancelled);
    // The thread uses midway and server by reference, so it has to end before they go out of
    // scope.
    stopper.join();
}

TEST_F(InternetSessionTest, LineReaderDropsCarriageReturnsAndLineEnds)
{
    FakeServer server;
    // The 19 bytes hold a carriage return inside a line, an empty line, a NUL and a last line with
    // no line end. "tw\ro" must come out as "two", and the explicit length is needed to get past
    // the NUL.
    server.Answer("GET", "/lines", FakeReply::Text(std::string("one\r\ntw\ro\r\n\r\nth\0ree", 19)));
    auto session = platform::OpenInternetSession();
    auto connection = session->GetHttpConnection(FakeServer::kHost, static_cast<std::uint16_t>(server.Port()));
    auto file = connection->OpenRequest("GET", "/lines", 0);
    file->SendRequest({}, nullptr, 0);
    std::vector<std::string> lines;
    std::string line;
    // The result says whether there was a line, not whether it has text: the empty third line
    // returns true and must not end the loop. The unterminated last line is still delivered.
    while (file->ReadString(line))
        lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "", std::string("th\0ree", 6)}));
}

TEST_F(InternetSessionTest, SecureRequestIsNotRedirectedToPlainHttp)
{
    FakeServer plain;
    FakeServer secure(FakeServer::Https);
    FakeReply away = FakeReply::Status(302);
    // The target is a live server that would log the request, so its count of 0 below shows that
    // nothing was sent in the clear, and not merely that the exchange failed.
    away.headers = {{"Location", plain.BaseUrl() + "/landing"}};
    secure.Answer("GET", "/away", away);
    EXPECT_EQ(FailureOf(secure, "/away"), platform::InternetError::RedirectFailed);
    EXPECT_EQ(plain.RequestCount(), 0u);
}

TEST(FakeServerTest, StatefulHandlerComesFirstAndOneShotAnswersBeforeStandingOnes)
{
    FakeServer server;
    int calls = 0;
    // The handler sees a request before the scripted answers do; nullopt passes it on to them. The
    // counter lives in the test, so the answer can change from call to call.
    server.SetHandler([&calls](const TestSupport::ReceivedRequest& request) -> std::optional<FakeReply> {
        if (request.path != "/count")
            return std::nullopt;
        return FakeReply::Text(std::to_string(++calls));
    });
    // Three answers compete for "/q": one for a particular query, one for any verb and any query,
    // and one that is used up by its first match.
    server.Answer("GET", "/q?function=A", FakeReply::Text("A"));
    server.Answer("*", "/q", FakeReply::Text("any"));
    server.AnswerOnce("GET", "/q", FakeReply::Text("first"));

    // Joins the lines without their ends and puts the status in front, so one string such as "200
    // 1" checks both.
    auto get = [&](const std::string& path) {
        auto session = platform::OpenInternetSession();
        auto connection = session->GetHttpConnection(FakeServer::kHost, static_cast<std::uint16_t>(server.Port()));
        auto file = connection->OpenRequest("GET", path, 0);
        file->SendRequest({}, nullptr, 0);
        std::string body;
        std::string line;
        while (file->ReadString(line))
            body += line;
        return std::to_string(file->QueryStatusCode()) + " " + body;
    };
    EXPECT_EQ(get("/count"), "200 1");
    EXPECT_EQ(get("/count"), "200 2");
    // The order of these calls matters. The first request for "/q" uses up the one-shot answer,
    // whatever its query; after that "function=A" finds its own answer, and the bare path falls to
    // the general one.
    EXPECT_EQ(get("/q?function=B"), "200 first");
    EXPECT_EQ(get("/q?function=A"), "200 A");
    EXPECT_EQ(get("/q"), "200 any");
    EXPECT_EQ(get("/nothing"), "404 no answer scripted");
    // An unmatched request gets a 404 but is logged like the others: two for "/count", three for
    // "/q" and one for "/nothing" make six.
    EXPECT_TRUE(server.WaitForRequests(6, std::chrono::milliseconds(100)));
    EXPECT_EQ(server.RequestCount(), 6u);
}

// The delay outlasts the client's receive time-out, so only a stop that ends
// it at once gives the client a broken exchange rather than a time-out or
// the late answer.
TEST(FakeServerTest, StopEndsADelayedAnswerAtOnce)
{
    FakeServer server;
    FakeReply late = FakeReply::Text("too late");
    late.delay = std::chrono::minutes(10);
    server.Answer("GET", "/late", late);
    // Stays empty unless a status arrives, which separates a late answer from a broken exchange.
    std::optional<int> status;
    int failure = 0;
    std::thread client([&] {
        // The exception has to be caught in the thread itself, since one that leaves a thread's
        // function ends the whole program.
        try {
            auto session = platform::OpenInternetSession();
            auto connection = session->GetHttpConnection(FakeServer::kHost, static_cast<std::uint16_t>(server.Port()));
            auto file = connection->OpenRequest("GET", "/late", 0);
            file->SendRequest({}, nullptr, 0);
            status = file->QueryStatusCode();
        } catch (const platform::InternetException& e) {
            failure = e.ErrorCode();
        }
    });
    // Makes sure the request has reached the server before the stop; otherwise the client might
    // just find a closed port and the delayed answer would not be tested.
    ASSERT_TRUE(server.WaitForRequests(1, std::chrono::milliseconds(5000)));
    server.Stop();
    // Must come before the checks: status and failure are plain variables written by the client
    // thread, and the join makes them safe to read here.
    client.join();
    EXPECT_EQ(status, std::nullopt) << "the late answer came";
    EXPECT_NE(failure, 0);
    EXPECT_NE(failure, platform::InternetError::Timeout) << "the exchange waited out the receive time-out";
}

}  // namespace

namespace {

// Not a test of the session fixture, so it needs its own trust object for the https server. It is
// declared first and lasts until the clients have been joined.
TEST(FakeServerTest, ManyClientsAtOnceAreAllAnsweredAndLogged)
{
    TestSupport::TrustFakeServers trust;
    FakeServer server(FakeServer::Https);
    std::atomic<int> served{0};
    // Returns the query as the body, so each client can tell its own answer from another's. The
    // count is atomic because requests of several clients may be handled at the same time.
    server.SetHandler([&served](const TestSupport::ReceivedRequest& request) -> std::optional<FakeReply> {
        ++served;
        return FakeReply::Text(request.query);
    });
    constexpr int kThreads = 6;
    constexpr int kEach = 8;
    std::atomic<int> right{0};
    std::vector<std::thread> clients;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by copy because the loop changes it while the threads are already running;
        // the rest is shared by reference and outlives them through the joins below.
        clients.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                // Each request has a query of its own, such as "t=2&i=5", so an answer delivered
                // to the wrong client does not match and is not counted as right.
                const std::string query = "t=" + std::to_string(t) + "&i=" + std::to_string(i);
                auto session = platform::OpenInternetSession();
                auto connection =
                    session->GetHttpConnection(FakeServer::kHost, static_cast<std::uint16_t>(server.Port()));
                auto file = connection->OpenRequest("GET", "/echo?" + query, platform::RequestFlag::SecureRequest);
                file->SendRequest({}, nullptr, 0);
                std::string body;
                std::string line;
                while (file->ReadString(line))
                    body += line;
                if (file->QueryStatusCode() == 200 && body == query)
                    ++right;
            }
        });
    }
    for (std::thread& client : clients)
        client.join();
    // Six clients with eight requests each make 48. The three counts are separate checks: right
    // answers at the clients, calls of the handler, and entries in the server's log.
    EXPECT_EQ(right.load(), kThreads * kEach);
    EXPECT_EQ(served.load(), kThreads * kEach);
    EXPECT_EQ(server.RequestCount(), static_cast<std::size_t>(kThreads * kEach));
}

// Nothing in the tests leaves the machine: under the test programs' guard a
// connection to any host but this one is refused before anything is
// resolved or sent, and the test that asked for it fails, naming the host.
TEST(DialGuardTest, AConnectionToAnotherHostIsRefusedAndFailsTheTest)
{
    // The macro passes only if the block causes exactly one non-fatal failure whose text contains
    // the given part. That one is the guard's, so the two checks inside must hold: if either
    // failed, there would be a second failure.
    EXPECT_NONFATAL_FAILURE(
        {
            auto session = platform::OpenInternetSession();
            EXPECT_EQ(session->GetHttpConnection("quorin.example", 443), nullptr);
            EXPECT_EQ(platform::LastError(), static_cast<unsigned long>(platform::InternetError::CannotConnect));
        },
        "quorin.example:443");
    // Only asks the guard and dials nothing, so no server has to listen on this port. The name and
    // both address families of the local machine must be let through.
    for (const char* local : {"127.0.0.1", "localhost", "::1"})
        EXPECT_TRUE(platform::MayDial(local, 8443)) << local;
}

// Without a guard (the program's case) every host may be dialled.
TEST(DialGuardTest, WithoutAGuardEveryHostMayBeDialled)
{
    // SetDialGuard hands back the guard it replaces, which is kept so that it can be installed
    // again below.
    platform::IDialGuard* installed = platform::SetDialGuard(nullptr);
    ASSERT_NE(installed, nullptr) << "the test main installs one";
    EXPECT_TRUE(platform::MayDial("quorin.example", 443));
    // Put back before the test ends, or the tests that run later in this program would have no
    // guard. The last check proves it works again: MayDial must return false and also report a
    // failure that names the host.
    platform::SetDialGuard(installed);
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(platform::MayDial("quorin.example", 443)), "quorin.example:443");
}

}  // namespace

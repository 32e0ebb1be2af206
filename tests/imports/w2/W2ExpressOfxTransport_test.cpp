// The W-2 download over OFX on the request layer, against an HTTPS fake of
// the outside W-2 service on 127.0.0.1: the request it sends, the settings it
// takes or refuses, which statuses come back, and how it ends when the
// service is slow, drops the connection, is down, shows a certificate for
// another name or keeps asking to be sent again.

#include "imports/w2/W2ExpressOfxTransport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "modules/w2/CW2Importer.h"
#include "online/http/RequestExchange.h"
#include "online/http/ServerMode.h"
#include "platform/net/InternetException.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/FakeServer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordedSessions.h"
#include "tests/support/ScriptedInternet.h"

namespace {

using TestSupport::FakeReply;
using TestSupport::FakeServer;

// Drives the OFX transport against a local HTTPS fake and compares what the fake received with
// what the returned exchange reports. SetUp writes the fake's host and port as the
// W2EXPRESS/ProductionHost setting, and Post reads that setting back through the transport on
// every call, so a test changes the target by pointing the setting at another server. A reply has
// to be registered for the production path before the post that expects it. ServerMode is one
// shared instance, so it is told to read again around each test. The last test replaces the
// network with a scripted provider to reach failures a real server cannot stage.
class W2ExpressOfxTransportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Point(server);
        ServerMode::instance().readAgain();
    }
    void TearDown() override { ServerMode::instance().readAgain(); }

    void Point(const FakeServer& to) { app.Set("W2EXPRESS", "ProductionHost", Address(to)); }
    static std::string Address(const FakeServer& to) { return "127.0.0.1:" + std::to_string(to.Port()); }
    // The host is resolved at the time of the call, so a Point made just before takes effect
    // without a new transport.
    W2Import::W2Exchange Post(const std::string& body = "<OFX/>")
    {
        return transport.Post(transport.Settings().productionHost, CW2Importer::kProductionPath, body,
                              "Content-Type: application/x-ofx");
    }
    // Bound to the method and path together; a post to another path would not get this reply.
    void Reply(FakeReply reply) { server.Answer("POST", CW2Importer::kProductionPath, std::move(reply)); }

    TestSupport::FakeAppServices app;
    FakeServer server{FakeServer::Https};
    // In force for the whole fixture, so the certificate test below fails on the name in the
    // certificate and not on a missing trust in the fakes.
    TestSupport::TrustFakeServers trust;
    W2ExpressOfxTransport transport;
};

TEST_F(W2ExpressOfxTransportTest, TheRequestIsOneOfxPostOverTls)
{
    Reply(FakeReply::Text("<OFX>reply</OFX>"));
    std::string body;
    std::string headers;
    // Fills body and headers, which are then posted unchanged; the test compares the received body
    // with this same string.
    BuildW2Request(CW2Importer::kSourceName, body, headers, "400001234", "AB12", "QRN20160", "20170115093000");
    const W2Import::W2Exchange exchange =
        transport.Post(transport.Settings().productionHost, CW2Importer::kProductionPath, body, headers);
    EXPECT_TRUE(exchange.reached);
    EXPECT_EQ(200, exchange.status);
    EXPECT_EQ("<OFX>reply</OFX>", exchange.body);

    // Has to stop the test when it fails, since the next line reads the last request.
    ASSERT_EQ(1u, server.RequestCount());
    const TestSupport::ReceivedRequest request = server.LastRequest();
    EXPECT_EQ("POST", request.method);
    EXPECT_TRUE(request.secure);
    EXPECT_EQ(CW2Importer::kProductionPath, request.path);
    EXPECT_EQ("application/x-ofx", request.Header("Content-Type"));
    EXPECT_EQ("application/x-ofx", request.Header("Accept"));
    EXPECT_FALSE(request.HasHeader("Authorization")) << "the credentials travel in the body only";
    EXPECT_EQ(body, request.body);
    // The expected id is 000001234 followed by the time stamp 20170115093000; the leading 4 of
    // 400001234 does not appear in it.
    EXPECT_NE(std::string::npos, request.body.find("<TRNUID>00000123420170115093000</TRNUID>"));
}

TEST_F(W2ExpressOfxTransportTest, SettingsAreTakenOnlyInTheirSafeShape)
{
    // Read before the settings below are changed, as the values a refused setting must fall back
    // to.
    const W2Import::W2ExpressSettings defaults = W2Import::DefaultW2ExpressSettings();
    app.Set("W2EXPRESS", "TestHost", "w2.example.test:8443");
    app.Set("W2EXPRESS", "InstitutionId", "ABC12345");
    app.Set("W2EXPRESS", "HelpAddress", "https://help.example.test");
    W2Import::W2ExpressSettings taken = transport.Settings();
    EXPECT_EQ(Address(server), taken.productionHost);
    EXPECT_EQ("w2.example.test:8443", taken.testHost);
    EXPECT_EQ("ABC12345", taken.institutionId);
    EXPECT_EQ("https://help.example.test", taken.helpAddress);

    // A plain-http address, a path or a user would send the SSN elsewhere
    // or in the clear; a malformed id is not the service's.
    for (const char* refused : {"http://w2.example.test", "w2.example.test/steal", "user@w2.example.test", "a b"}) {
        // A new capture for each value, so the log line found belongs to this refusal and not to
        // an earlier one.
        TestSupport::LogCapture log;
        app.Set("W2EXPRESS", "ProductionHost", refused);
        // The result is the built-in default, not the fake's address that was accepted a moment
        // ago.
        EXPECT_EQ(defaults.productionHost, transport.Settings().productionHost) << refused;
        EXPECT_TRUE(log.Contains("W2EXPRESS/ProductionHost")) << refused;
    }
    // Seven characters, where the accepted ABC12345 has eight. The default comes back, not the
    // earlier ABC12345.
    app.Set("W2EXPRESS", "InstitutionId", "QRN2016");
    EXPECT_EQ(defaults.institutionId, transport.Settings().institutionId);

    EXPECT_FALSE(transport.IsTestMode());
    app.Set("SETTINGS", "TESTMODE", 1);
    ServerMode::instance().readAgain();
    EXPECT_TRUE(transport.IsTestMode());
}

TEST_F(W2ExpressOfxTransportTest, StatusesAndFailuresOfTheExchange)
{
    const struct {
        const char* name;
        FakeReply reply;
        bool reached;
        // 0 where the exchange is not reached, to match the comparison in the loop.
        int status;
    } cases[] = {
        {"no content", FakeReply::Status(204), true, 204},
        {"server error", FakeReply::Status(500), true, 500},
        {"dropped", [] {
             FakeReply r;
             r.dropConnection = true;
             return r;
         }(), false, 0},
        {"cut short", [] {
             FakeReply r = FakeReply::Text("<OFX><TAXW2_V200>...</TAXW2_V200></OFX>");
             // The reply is longer than five bytes, so the connection ends inside the body. A
             // partial OFX text must count as not reached, whatever status came before it.
             r.dropAfterBodyBytes = 5;
             return r;
         }(), false, 0},
    };
    for (const auto& c : cases) {
        Reply(c.reply);
        const W2Import::W2Exchange exchange = Post();
        EXPECT_EQ(c.reached, exchange.reached) << c.name;
        // The status is compared only for a reached exchange; otherwise both sides are 0 and its
        // content is left open.
        EXPECT_EQ(c.status, exchange.reached ? exchange.status : 0) << c.name;
        // Even a dropped connection is an ordinary failure; the flag is kept for the kind raised
        // in the last test.
        EXPECT_FALSE(exchange.unexpected) << c.name;
    }
}

// A service that never answers: the request ends on the transport's
// time-out, which reaches the request layer as it is.
TEST_F(W2ExpressOfxTransportTest, ASlowServiceEndsOnTheTimeOut)
{
    EXPECT_EQ(60000, W2ExpressOfxTransport::kReceiveTimeoutMs);
    FakeReply silent = FakeReply::Text("<OFX/>");
    // Far longer than both the 300 ms set below and the usual 60,000 ms, so the post cannot end
    // because the reply arrived.
    silent.delay = std::chrono::minutes(10);
    Reply(silent);
    transport.timeoutMs = 300;
    // Created before the post, so that the session the post opens is recorded.
    TestSupport::RecordedSessions sessions;
    EXPECT_FALSE(Post().reached);
    // Without this the loop below would pass on an empty list and prove nothing.
    ASSERT_FALSE(sessions.Taken().empty());
    for (const platform::SessionOptions& taken : sessions.Taken()) {
        EXPECT_EQ(300, taken.receiveTimeoutMs);
        EXPECT_EQ(W2ExpressOfxTransport::kMaxReplyBytes, taken.maxBodyBytes);
    }
}

TEST_F(W2ExpressOfxTransportTest, ADownServiceOrAForeignCertificateIsNotReached)
{
    FakeServer foreign(FakeServer::Https, FakeServer::Certificate::WrongName);
    // The foreign server has a good answer ready, so the failure can only come from the
    // connection.
    foreign.Answer("POST", CW2Importer::kProductionPath, FakeReply::Text("<OFX/>"));
    Point(foreign);
    EXPECT_FALSE(Post().reached);
    EXPECT_EQ(0u, foreign.RequestCount()) << "nothing sent over a connection it does not trust";

    // The address is written while the server still runs; after the stop the setting names a port
    // with no server behind it.
    Point(server);
    server.Stop();
    EXPECT_FALSE(Post().reached);
}

TEST_F(W2ExpressOfxTransportTest, TheResendIsNotLoopedAndOtherFailuresAreUnexpected)
{
    // The platform's layer asking for ever to send the request again.
    TestSupport::ScriptedInternet provider;
    // Every send gets the same demand, so only the request layer's own limit can end the exchange.
    provider.status = [](int) { return platform::InternetError::ForceRetry; };
    const W2Import::W2Exchange resent = Post();
    EXPECT_EQ(OnlineHttp::kMaxSendAttempts, provider.record.sends);
    // Leaves open whether the exchange ends unreached or with another status; it just may not pass
    // for a success.
    EXPECT_FALSE(resent.reached && resent.status == 200);

    // The same provider now throws something other than its usual error. The exception must not
    // leave Post but come back as the unexpected flag.
    provider.throwOther = true;
    const W2Import::W2Exchange failed = Post();
    EXPECT_FALSE(failed.reached);
    EXPECT_TRUE(failed.unexpected);
}

}  // namespace

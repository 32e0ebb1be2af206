// The W-2 import service's transport against the fake service on 127.0.0.1:
// the request each POST makes, which statuses count as answers, and how it
// ends when the service is slow, drops the connection, is down or shows a
// certificate for another name.

#include "imports/w2/W2ServiceTransport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "online/http/ServerMode.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/FakeW2Services.h"
#include "tests/support/RecordedSessions.h"

namespace {

using TestSupport::FakeReply;
using TestSupport::FakeServer;
using TestSupport::FakeW2Services;

// Checks the import service's transport by posting to a local fake and reading both the request
// the fake recorded and the exchange handed back. SetUp points the application's settings at the
// fake, and the tests script its reply before each call. Most tests go through Check, a post with
// its parameters in the query and an empty body. Two results are kept apart throughout: reached,
// meaning a complete reply came back, and Answered, meaning its status also counts as an answer.
class W2ServiceTransportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        service.PointService(app);
        ServerMode::instance().readAgain();
    }
    void TearDown() override { ServerMode::instance().readAgain(); }

    // The path and query are fixed, so the tests that use it differ only in what the service does.
    W2Import::W2Exchange Check() { return transport.Post("/W2Import/IsEinValid?isTest=false&ein=1&olTaxId=0", ""); }

    TestSupport::FakeAppServices app;
    FakeW2Services service;
    TestSupport::TrustFakeServers trust;
    W2ServiceTransport transport;
};

TEST_F(W2ServiceTransportTest, EachRequestIsOneJsonPostUnderTheServicePath)
{
    service.AnswerCheck(R"({"foundEin":true})");
    const W2Import::W2Exchange check = Check();
    EXPECT_TRUE(check.Answered());
    EXPECT_EQ(R"({"foundEin":true})", check.body);
    // Guards the read of the last request, which needs one to exist.
    ASSERT_EQ(1u, service.Server().RequestCount());
    TestSupport::ReceivedRequest request = service.Server().LastRequest();
    EXPECT_EQ("POST", request.method);
    EXPECT_TRUE(request.secure);
    EXPECT_EQ(FakeW2Services::kCheckPath, request.path);
    // The fake splits the address at the question mark, so path and query are compared separately.
    EXPECT_EQ("isTest=false&ein=1&olTaxId=0", request.query);
    EXPECT_EQ("application/json; charset=UTF-8", request.Header("Content-Type"));
    EXPECT_EQ("", request.body);

    service.AnswerImport("<OFX>");
    // A second post on the same transport, this time with a body; nothing of the first request may
    // carry over.
    EXPECT_EQ("<OFX>", transport.Post("/W2Import/ImportW2", R"({"a":1})").body);
    request = service.Server().LastRequest();
    EXPECT_EQ(FakeW2Services::kImportPath, request.path);
    EXPECT_EQ(R"({"a":1})", request.body);

    EXPECT_FALSE(transport.IsTestMode());
    app.Set("SETTINGS", "TESTMODE", 1);
    // The changed setting is looked at again here; the transport takes its mode from the shared
    // ServerMode.
    ServerMode::instance().readAgain();
    EXPECT_TRUE(transport.IsTestMode());
}

TEST_F(W2ServiceTransportTest, StatusesAndFailuresOfTheExchange)
{
    const struct {
        const char* name;
        FakeReply reply;
        bool reached;
        // Narrower than reached: 204 is an answer even without a body, while 404 and 500 are
        // complete replies that do not count.
        bool answered;
    } cases[] = {
        {"no content", FakeReply::Status(204), true, true},
        {"server error", FakeReply::Status(500), true, false},
        {"not found", FakeReply::Status(404), true, false},
        {"dropped", [] {
             FakeReply r;
             r.dropConnection = true;
             return r;
         }(), false, false},
        {"cut short", [] {
             FakeReply r = FakeReply::Json(R"({"foundEin":true,"providers":[]})");
             // Ends the connection five bytes into a longer JSON text, so a truncated body is
             // never handed on as a reached exchange.
             r.dropAfterBodyBytes = 5;
             return r;
         }(), false, false},
    };
    for (const auto& c : cases) {
        // Replaces the reply of the case before, so each pass sees its own.
        service.CheckReply(c.reply);
        const W2Import::W2Exchange exchange = Check();
        EXPECT_EQ(c.reached, exchange.reached) << c.name;
        EXPECT_EQ(c.answered, exchange.Answered()) << c.name;
    }
}

// A service that never answers: the request ends on the transport's
// time-out, which reaches the request layer as it is.
TEST_F(W2ServiceTransportTest, ASlowServiceEndsOnTheTimeOut)
{
    EXPECT_EQ(60000u, W2ServiceTransport::kReceiveTimeoutMs);
    FakeReply silent = FakeReply::Json("{}");
    // Longer than the usual limit as well as the 300 ms below, so only the time-out can end the
    // call.
    silent.delay = std::chrono::minutes(10);
    service.CheckReply(silent);
    transport.timeoutMs = 300;
    TestSupport::RecordedSessions sessions;
    EXPECT_FALSE(Check().reached);
    // An empty list would let the loop below pass without checking a session.
    ASSERT_FALSE(sessions.Taken().empty());
    for (const platform::SessionOptions& taken : sessions.Taken())
        EXPECT_EQ(300, taken.receiveTimeoutMs);
}

TEST_F(W2ServiceTransportTest, ADownServiceOrAForeignCertificateIsNotReached)
{
    FakeW2Services foreign(FakeServer::Certificate::WrongName);
    foreign.AnswerCheck(R"({"foundEin":true})");
    // Overrides the address written in SetUp; the trust object still applies, so what is wrong
    // here is the name alone.
    foreign.PointService(app);
    EXPECT_FALSE(Check().reached);
    EXPECT_EQ(0u, foreign.Server().RequestCount()) << "nothing sent over a connection it does not trust";

    // Points back first and stops afterwards, so the setting holds the address of a server that
    // has just gone.
    service.PointService(app);
    service.Server().Stop();
    EXPECT_FALSE(Check().reached);
}

}  // namespace

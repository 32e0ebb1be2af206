// The mark-up's web services over the request layer, each question against
// the fake server: the request it sends (page, body, headers, no identity
// number in the address), and how it ends when the service answers,
// refuses, never answers or drops the connection.

#include "interview/online/OnlineMarkupServices.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "online/http/ServerMode.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/FakeServer.h"
#include "tests/support/RecordedSessions.h"

namespace {

using TestSupport::FakeReply;
using TestSupport::FakeServer;

class OnlineMarkupServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* service : {"1", "34", "38", "41"})
            app.Set("SERVICEADDRESS", service, server.BaseUrl());
        ServerMode::instance().readAgain();
    }
    void TearDown() override { ServerMode::instance().readAgain(); }

    TestSupport::FakeAppServices app;
    FakeServer server{FakeServer::Https};
    TestSupport::TrustFakeServers trust;
    Quorin::OnlineMarkupServices services;
};

struct Question {
    const char* name;
    const char* pathEnd;
    const char* contentType;
    // Whether the question counts as answered, with the given time-out.
    std::function<bool(Quorin::OnlineMarkupServices&, std::uint32_t)> ask;
};

const Question kQuestions[] = {
    {"connection test", "/s_efbilling_api/DesktopTest", "application/json; charset=UTF-8",
     [](Quorin::OnlineMarkupServices& s, std::uint32_t t) { return s.TestEfileConnection(t); }},
    {"prior card", "/Amex/ExistingAccount", "application/json; charset=UTF-8",
     [](Quorin::OnlineMarkupServices& s, std::uint32_t t) { return s.AskPriorCardAccount("{}", t) == 200; }},
};

TEST_F(OnlineMarkupServicesTest, EachQuestionIsOnePostAndEndsOnItsTimeOut)
{
    for (const Question& q : kQuestions) {
        SCOPED_TRACE(q.name);
        server.SetFallback(FakeReply::Json("{}"));
        const std::size_t before = server.RequestCount();
        EXPECT_TRUE(q.ask(services, 60000));
        ASSERT_EQ(before + 1, server.RequestCount());
        const TestSupport::ReceivedRequest request = server.LastRequest();
        EXPECT_EQ("POST", request.method);
        EXPECT_TRUE(request.secure);
        EXPECT_TRUE(request.path.ends_with(q.pathEnd)) << request.path;
        EXPECT_EQ(q.contentType, request.Header("Content-Type"));

        server.SetFallback(FakeReply::Status(500));
        EXPECT_FALSE(q.ask(services, 60000));

        // A service that never answers: the question ends on the time-out it
        // was given, which reaches the request layer as it is.
        FakeReply silent = FakeReply::Json("{}");
        silent.delay = std::chrono::minutes(10);
        server.SetFallback(silent);
        {
            TestSupport::RecordedSessions sessions;
            EXPECT_FALSE(q.ask(services, 300));
            ASSERT_FALSE(sessions.Taken().empty());
            for (const platform::SessionOptions& taken : sessions.Taken()) EXPECT_EQ(300, taken.receiveTimeoutMs);
        }

        FakeReply dropped = FakeReply::Json("{}");
        dropped.dropConnection = true;
        server.SetFallback(dropped);
        EXPECT_FALSE(q.ask(services, 60000));
    }
    server.Stop();
    for (const Question& q : kQuestions)
        EXPECT_FALSE(q.ask(services, 60000)) << "down: " << q.name;
}

TEST_F(OnlineMarkupServicesTest, BodiesAndRepliesPassAsGiven)
{
    server.SetFallback(FakeReply::Status(503));
    EXPECT_EQ(503, services.AskPriorCardAccount(R"({"TaxpayerSSN":"AB12"})", 60000));
    EXPECT_EQ(R"({"TaxpayerSSN":"AB12"})", server.LastRequest().body);
    EXPECT_EQ("", server.LastRequest().query);

    server.SetFallback(FakeReply::Status(500));
    EXPECT_FALSE(services.TestEfileConnection(60000));
    EXPECT_EQ("", server.LastRequest().body);
}

// The card's existing-account page lies under the billing API's folder, and
// at the test server's root in test mode (not under the test billing folder).
TEST_F(OnlineMarkupServicesTest, TheExistingCardPageIsAtItsOwnPath)
{
    server.SetFallback(FakeReply::Json("{}"));
    EXPECT_EQ(200, services.AskPriorCardAccount("{}", 60000));
    EXPECT_EQ("/s_efbilling_api/Amex/ExistingAccount", server.LastRequest().path);
    app.Set("SETTINGS", "TESTMODE", 1);
    ServerMode::instance().readAgain();
    EXPECT_EQ(200, services.AskPriorCardAccount("{}", 60000));
    EXPECT_EQ("/Amex/ExistingAccount", server.LastRequest().path);
}

TEST_F(OnlineMarkupServicesTest, AddressesOfTheWebSite)
{
    const std::string page = services.WebPageAddress("tax_redirect.asp?link=2016_EFSTATUSDESC&status=8", true);
    EXPECT_TRUE(page.starts_with("https://")) << page;
    EXPECT_NE(std::string::npos, page.find("/tax_redirect.asp?link=2016_EFSTATUSDESC&status=8")) << page;
    EXPECT_NE(std::string::npos, services.WebLinkAddress("HomePage").find("tax_redirect.asp?link=")) << "a web link";
    EXPECT_EQ("", services.WebLinkAddress("USDW2.Wages")) << "not a link";
    EXPECT_FALSE(services.IsTestMode());
}

}  // namespace

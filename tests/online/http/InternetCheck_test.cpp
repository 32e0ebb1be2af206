// The internet check, the web-site host and the client address, answered by the fake server.
#include "online/http/InternetCheck.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "online/http/QuorinApiClient.h"
#include "online/http/ServerMode.h"
#include "online/http/ServiceAddress.h"
#include "platform/net/InternetSession.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/FakeServer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"

namespace {

using TestSupport::FakeReply;
using TestSupport::FakeServer;

// Checks whether the machine counts as online, which web host the program uses and how the
// client's public address is read. Each test redirects a numbered service to a local fake server
// through the address override setting, then calls the function and looks at both the result and
// what the server received. The server mode is kept in a shared object that reads the settings
// only when told to, so a test that changes the mode must call readAgain before it asks. Failures
// are expected as false or empty texts, not as exceptions.
class InternetCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app.Set("MASTERFORM", "PREPDATAPATH", TestSupport::MakeTempDir("data").string() + "/");
    }
    // The settings are cleared before the mode is read again. In the opposite order the shared
    // ServerMode would keep this test's mode and pass it on to the next test.
    void TearDown() override
    {
        app.ClearSettings();
        ServerMode::instance().readAgain();
    }
    // The override's key is the service id as text and its value a full address, so scheme and
    // port are redirected along with the host.
    void PointAt(int service, const FakeServer& server)
    {
        app.Set(kServiceAddressSection, std::to_string(service), server.BaseUrl());
    }

    TestSupport::FakeAppServices app;
    TestSupport::TrustFakeServers trust;
};

TEST_F(InternetCheckTest, AvailableWhenTheWebHostAcceptsAConnection)
{
    FakeServer server(FakeServer::Https);
    PointAt(1, server);
    EXPECT_TRUE(OnlineDesktop::IsInternetAvailable());
    // Nothing is sent: the check only connects.
    EXPECT_EQ(server.RequestCount(), 0u);

    // The address stays the same but nobody listens there now, so the connection itself has to
    // fail.
    server.Stop();
    EXPECT_FALSE(OnlineDesktop::IsInternetAvailable());
}

// The check dials the web host itself, so the tests' guard holds it too: a
// host that is not this machine is refused before it is resolved.
TEST_F(InternetCheckTest, AHostOffThisMachineIsNeverDialledInTheTests)
{
    app.Set(kServiceAddressSection, "1", "https://quorin.example:443");
    static bool available;
    // Starts as true so that the false expected below can only come from the check.
    available = true;
    // The guard reports a test failure that names host and port. The macro expects exactly that
    // one failure and turns it into a pass; without it this test would fail.
    EXPECT_NONFATAL_FAILURE(available = OnlineDesktop::IsInternetAvailable(), "quorin.example:443");
    EXPECT_FALSE(available);
}

TEST_F(InternetCheckTest, WebSiteHostAndUpdateRequired)
{
    // With no setting present the built-in host is used; the WebSite setting then replaces it.
    EXPECT_EQ(OnlineDesktop::GetWebSiteHost(false), "www.quorin.com");
    app.Set("Settings", "WebSite", "site.example");
    EXPECT_EQ(OnlineDesktop::GetWebSiteHost(false), "site.example");
    app.Set("SETTINGS", "TESTMODE", 1);
    ServerMode::instance().readAgain();
    // WebSite is still set here, yet with true as the argument in test mode the test host wins.
    EXPECT_EQ(OnlineDesktop::GetWebSiteHost(true), "test.quorin.com");
    EXPECT_FALSE(OnlineDesktop::IsUpdateRequired());
    // Takes effect without readAgain, unlike the mode.
    app.Set("SETTINGS", "UPDATEREQ", 1);
    EXPECT_TRUE(OnlineDesktop::IsUpdateRequired());
}

TEST_F(InternetCheckTest, ClientAddressComesFromTheOnlineInterface)
{
    FakeServer server(FakeServer::Https);
    PointAt(45, server);
    // The port is a JSON number here and a string in the test-mode answer below. Both must end up
    // as text, 51000 and 443.
    server.Answer("GET", "/quorinapi/Quorin/GetClientIpInfo",
                  FakeReply::Json(R"({"IpAddress":"203.0.113.7","IpPort":51000})"));
    server.Answer("GET", "/quorinapi/Quorin/GetClientIpInfo/true",
                  FakeReply::Json(R"({"IpAddress":"198.51.100.1","IpPort":"443"})"));

    QuorinApi::ClientIpInfo info = OnlineDesktop::GetClientIpInfo();
    EXPECT_EQ(info.IpAddress, "203.0.113.7");
    EXPECT_EQ(info.IpPort, "51000");
    EXPECT_EQ(server.LastRequest().Header("Accept"), "text/html,application/json");
    EXPECT_TRUE(server.LastRequest().secure);

    app.Set("SETTINGS", "TESTMODE", 1);
    ServerMode::instance().readAgain();
    info = OnlineDesktop::GetClientIpInfo();
    // Test mode shows in the path: the call gets /true added at its end.
    EXPECT_EQ(server.LastRequest().path, "/quorinapi/Quorin/GetClientIpInfo/true");
    EXPECT_EQ(info.IpAddress, "198.51.100.1");
    EXPECT_EQ(info.IpPort, "443");
}

TEST_F(InternetCheckTest, AnswersThatAreNotTheExpectedJsonGiveEmptyTexts)
{
    FakeServer server(FakeServer::Https);
    PointAt(45, server);
    // In order: no JSON at all, an object without the wanted names, an array where an object is
    // expected, and a name whose value is itself an object. None of them may throw or leave a
    // partial text.
    for (const char* body : {"<html>not json</html>", R"({"Other":"x"})", "[1,2]", R"({"IpAddress":{"a":1}})"}) {
        server.Answer("GET", "/quorinapi/Quorin/GetClientIpInfo", FakeReply::Json(body));
        QuorinApi::ClientIpInfo info = OnlineDesktop::GetClientIpInfo();
        EXPECT_EQ(info.IpAddress, "") << body;
        EXPECT_EQ(info.IpPort, "") << body;
    }
    // The body is valid this time, so the empty result is due to status 500 alone.
    server.Answer("GET", "/quorinapi/Quorin/GetClientIpInfo", FakeReply::Json(R"({"IpAddress":"1.2.3.4"})", 500));
    EXPECT_EQ(OnlineDesktop::GetClientIpInfo().IpAddress, "");
}

// A transport that cannot open a session. It replaces the active provider for its lifetime and
// restores it afterwards.
struct NoSession : platform::IInternetProvider {
    NoSession() { previous = platform::SetInternetProvider(this); }
    ~NoSession() override { platform::SetInternetProvider(previous); }
    std::unique_ptr<platform::InternetSession> OpenSession(const std::string&) override
    {
        throw platform::InternetException(platform::InternetError::InternalError, "no session today");
    }
    platform::IInternetProvider* previous = nullptr;
};

TEST_F(InternetCheckTest, SessionFailureIsAnEmptyAnswerWithTheReasonLogged)
{
    NoSession transport;
    TestSupport::LogCapture log;
    QuorinApi::ClientIpInfo info;
    EXPECT_NO_THROW(info = OnlineDesktop::GetClientIpInfo());
    EXPECT_EQ(info.IpAddress, "");
    // Exactly one line, so a failure is neither swallowed nor reported twice. It carries both the
    // code and the message of the exception.
    ASSERT_EQ(log.lines().size(), 1u) << log.Dump();
    EXPECT_EQ(log.lines()[0].level, 2);
    EXPECT_NE(log.lines()[0].text.find("ErrorCode: 12004, Error Message: no session today"), std::string::npos)
        << log.lines()[0].text;
}

}  // namespace

// The engine's trust of the fake servers for tests: a page of an HTTPS fake
// on 127.0.0.1 loads once the tests' authority is trusted, never before, and
// never with an expired certificate.
#include <gtest/gtest.h>

#include <QObject>
#include <fstream>
#include <sstream>
#include <string>

#include "html/browser/CTaxBrowser.h"
#include "html/browser/EngineInterface.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/FakeServer.h"

namespace {

using TestSupport::FakeReply;
using TestSupport::FakeServer;

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class EngineTestTrust : public testing::Test {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }
    void TearDown() override { HtmlBrowser::TrustLocalTestAuthority({}); }

    // Loads the fake's page in a new browser; the page's title once the
    // engine has finished loading, whatever the outcome.
    static std::string TitleOf(FakeServer& server)
    {
        FakeReply page = FakeReply::Text("<html><head><title>Fake</title></head><body>ok</body></html>");
        page.contentType = "text/html";
        server.SetFallback(page);
        QWidget parent;
        auto* browser = new CTaxBrowser();
        browser->Create(&parent, 371, QRect(0, 0, 400, 300));
        bool finished = false;
        QObject::connect(browser, &CTaxBrowser::documentCompleted, [&](const QString& url) {
            if (url.startsWith("https://")) finished = true;
        });
        browser->Navigate(server.BaseUrl() + "/page");
        EXPECT_TRUE(BrowserTest::WaitFor([&] { return finished; }));
        const std::string title = browser->Title().toStdString();
        delete browser;
        return title;
    }
};

// The engine remembers a certificate it accepted for the rest of the run:
// the refusals come first, for a certificate no earlier case of the program
// had accepted.
TEST_F(EngineTestTrust, AFakesPageLoadsOnlyOnceTheTestsAuthorityIsTrusted)
{
    FakeServer server(FakeServer::Https, FakeServer::Certificate::Unseen);
    EXPECT_NE(TitleOf(server), "Fake") << "an unknown authority is refused";
    HtmlBrowser::TrustLocalTestAuthority(ReadFile(FakeServer::OtherCaFile()));
    EXPECT_NE(TitleOf(server), "Fake") << "another authority's trust accepts nothing of the fakes";

    HtmlBrowser::TrustLocalTestAuthority(ReadFile(FakeServer::CaFile()));
    FakeServer expired(FakeServer::Https, FakeServer::Certificate::Expired);
    EXPECT_NE(TitleOf(expired), "Fake") << "an expired certificate is still refused";
    EXPECT_EQ(TitleOf(server), "Fake");
}

// A page the engine made ahead, before a test trusted its authority, still
// answers that test's certificate errors: the next browser takes it.
TEST_F(EngineTestTrust, APageMadeAheadOfTheTrustLoadsTheFakesPage)
{
    FakeServer server(FakeServer::Https, FakeServer::Certificate::Unseen);
    HtmlBrowser::TrustLocalTestAuthority({});
    CTaxBrowser::WarmUpPage();
    ASSERT_TRUE(BrowserTest::WaitFor([] { return CTaxBrowser::WarmPageReady(); }));
    HtmlBrowser::TrustLocalTestAuthority(ReadFile(FakeServer::CaFile()));
    EXPECT_EQ(TitleOf(server), "Fake");
    CTaxBrowser::EndWarmUp();
}

}  // namespace

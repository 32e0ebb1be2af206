// A browser's trusted web origin: a page of our own on an HTTPS fake server
// reaches the program only through the OFX hand-back and the "Login" and
// "submitOFX" posts, and only from the origin its browser trusts; a page of
// any other origin gets no bridge, and its forged calls are refused.
#include <gtest/gtest.h>

#include <QObject>
#include <QWidget>
#include <string>
#include <vector>

#include "html/browser/CTaxBrowser.h"
#include "html/browser/EngineInterface.h"
#include "platform/core/FileOps.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/FakeServer.h"

namespace {

using TestSupport::FakeReply;
using TestSupport::FakeServer;

// The hosted page stand-in: a login form, a form of another action, and a
// way to call the program by hand with a browser's token.
constexpr const char* kPage = R"(<!DOCTYPE html><html><head><title>Hosted</title></head><body>
<form id="login" method="post" action="/formvale"><input type="hidden" name="action" value="Login">
<input name="brokerage" value="ubs"><input name="ubs_docID" value="a&amp;b=c"></form>
<form id="other" method="post" action="/other"><input type="hidden" name="action" value="Search"></form>
<script>
function forge(path) {
  var x = new XMLHttpRequest();
  try { x.open('GET', 'quorin://app/~bridge/' + path, false); x.send(null); return 'answered ' + x.status; }
  catch (e) { return 'refused'; }
}
</script></body></html>)";

class RecordingBrowser : public CTaxBrowser {
public:
    void CTB_SubmitOfxResponse(const std::string& response) override { responses.push_back(response); }
    void CTB_OnCLClicked(const std::string& text) override { clicks.push_back(text); }
    void OnPostForm(HtmlBrowser::PostedFields fields) override { posts.push_back(std::move(fields)); }

    std::vector<std::string> responses;
    std::vector<std::string> clicks;
    std::vector<HtmlBrowser::PostedFields> posts;
};

class TrustedOrigin : public testing::Test {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }
    void SetUp() override
    {
        HtmlBrowser::TrustLocalTestAuthority(platform::ReadWholeFile(FakeServer::CaFile()).value_or(""));
        for (FakeServer* server : {&hosted, &other}) {
            FakeReply page = FakeReply::Text(kPage);
            page.contentType = "text/html";
            server->SetFallback(page);
        }
        browser = new RecordingBrowser();
        browser->Create(&parent, 371, QRect(0, 0, 400, 300));
    }
    void TearDown() override
    {
        delete browser;
        HtmlBrowser::TrustLocalTestAuthority({});
    }

    // Shows the page of `server`; false when it did not load. Only the
    // page asked for counts: a form the last page sent may still finish
    // loading, and a script run then would meet a page going away.
    bool Show(FakeServer& server)
    {
        bool finished = false;
        const QString address = QString::fromStdString(server.BaseUrl() + "/hosted");
        const QMetaObject::Connection done =
            QObject::connect(browser, &CTaxBrowser::documentCompleted, [&](const QString& url) {
                if (url == address) finished = true;
            });
        browser->Navigate(address.toStdString());
        const bool loaded = BrowserTest::WaitFor([&] { return finished; });
        QObject::disconnect(done);
        return loaded && browser->Title() == "Hosted";
    }

    std::string Run(const std::string& script)
    {
        return BrowserTest::RunScript(*browser, QString::fromStdString(script)).toString().toStdString();
    }

    // A call made by hand with the browser's token, as a hostile page would.
    std::string Forge(const std::string& call, const std::string& argument)
    {
        return Run("forge('" + call + "?t=" + browser->BridgeToken() + "&f=0&a=" + argument + "')");
    }

    FakeServer hosted{FakeServer::Https};
    FakeServer other{FakeServer::Https};
    QWidget parent;
    RecordingBrowser* browser = nullptr;
};

TEST_F(TrustedOrigin, TheTrustedPageHandsBackItsDocumentsAndPostsOnlyItsActions)
{
    ASSERT_TRUE(browser->TrustOrigin("https", "127.0.0.1", hosted.Port()));
    ASSERT_TRUE(Show(hosted));
    EXPECT_EQ(Run("typeof window.external.CTB_SubmitOfxResponse"), "function");
    EXPECT_EQ(Run("typeof window.external.CTB_OnCLClicked"), "undefined") << "no other call is offered";

    Run("window.external.CTB_SubmitOfxResponse('{\"Tax1099BDocuments\": []}'); ''");
    EXPECT_EQ(browser->responses, std::vector<std::string>{"{\"Tax1099BDocuments\": []}"});

    Run("document.getElementById('login').submit(); ''");
    ASSERT_EQ(browser->posts.size(), 1u);
    EXPECT_EQ(browser->posts[0]["action"], "Login");
    EXPECT_EQ(browser->posts[0]["brokerage"], "ubs");
    EXPECT_EQ(browser->posts[0]["ubs_docID"], "a&b=c");
    EXPECT_EQ(Run("document.title"), "Hosted") << "the page stays to hear back";

    // A call the page may not make is refused even with the token.
    EXPECT_EQ(Forge("CTB_OnCLClicked", "shello"), "refused");
    EXPECT_TRUE(browser->clicks.empty());
    EXPECT_EQ(Forge("_post", "s%2Fx&a=s%2Fx&a=saction%3DSearch"), "refused");

    // A form of another action is the page's own: it goes to its server.
    Run("document.getElementById('other').submit(); ''");
    const auto postedToItsServer = [&] {
        for (const TestSupport::ReceivedRequest& r : hosted.Requests())
            if (r.method == "POST" && r.path == "/other") return true;
        return false;
    };
    EXPECT_TRUE(BrowserTest::WaitFor(postedToItsServer));
    EXPECT_EQ(browser->posts.size(), 1u);
}

TEST_F(TrustedOrigin, APageOfAnotherOriginGetsNoBridgeAndItsCallsAreRefused)
{
    const struct Case {
        const char* name;
        bool trust;
        int port;  // the trusted port; the page comes from `other`
    } cases[] = {{"no trusted origin", false, 0}, {"another port trusted", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.trust) {
            ASSERT_TRUE(browser->TrustOrigin("https", "127.0.0.1", hosted.Port()));
        }
        ASSERT_TRUE(Show(other));
        EXPECT_EQ(Run("typeof window.external.CTB_SubmitOfxResponse"), "undefined");
        EXPECT_EQ(Forge("CTB_SubmitOfxResponse", "sCancel"), "refused");
        EXPECT_EQ(Forge("_post", "s%2Fx&a=s%2Fx&a=saction%3DLogin"), "refused");
        // The login form goes to the page's own server; the next case waits
        // for that page, or it would replace the one shown next.
        bool landed = false;
        const QString formAddress = QString::fromStdString(other.BaseUrl() + "/formvale");
        const QMetaObject::Connection done =
            QObject::connect(browser, &CTaxBrowser::documentCompleted, [&](const QString& url) {
                if (url == formAddress) landed = true;
            });
        Run("document.getElementById('login').submit(); ''");
        EXPECT_TRUE(BrowserTest::WaitFor([&] { return landed; }));
        QObject::disconnect(done);
        EXPECT_TRUE(browser->responses.empty());
        EXPECT_TRUE(browser->posts.empty());
    }
}

TEST_F(TrustedOrigin, OnlyAnHttpsOriginWithAPlainHostIsTrusted)
{
    EXPECT_FALSE(browser->TrustOrigin("http", "127.0.0.1", 80));
    EXPECT_FALSE(browser->TrustOrigin("https", "", 443));
    EXPECT_FALSE(browser->TrustOrigin("https", "host'/x", 443));
    EXPECT_EQ(browser->TrustedOrigin(), "");
    EXPECT_TRUE(browser->TrustOrigin("HTTPS", "Example.COM", 0));
    EXPECT_EQ(browser->TrustedOrigin(), "https://example.com");
    EXPECT_TRUE(browser->TrustOrigin("https", "127.0.0.1", 8443));
    EXPECT_EQ(browser->TrustedOrigin(), "https://127.0.0.1:8443");
}

}  // namespace

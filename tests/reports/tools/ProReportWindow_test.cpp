// The Professional Reports window in a real browser: its welcome page, and
// nothing beyond the practice site's https pages, whoever asks (the program
// or the page's own script), in a view without the program's bridge.
#include <gtest/gtest.h>

#include <QVariant>
#include <optional>
#include <string>

#include "reports/tools/CProReportWnd.h"
#include "tests/html/browser/BrowserTestSupport.h"

namespace {

class ProReportWindow : public testing::Test {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }

    // The script's answer as text (waits for it).
    std::string Run(const std::string& script)
    {
        std::optional<QString> answer;
        window.View()->RunScript(script, [&](const QVariant& value) { answer = value.toString(); });
        if (!BrowserTest::WaitFor([&] { return answer.has_value(); })) return "no answer";
        return answer->toStdString();
    }

    Reports::CProReportWnd window{"reports.example.com"};
};

TEST_F(ProReportWindow, ShowsItsWelcomeAndRefusesEveryOtherSite)
{
    ASSERT_NE(window.View(), nullptr);
    window.resize(600, 400);
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return window.Loaded() >= 1; }));
    EXPECT_EQ(window.View()->Title().toStdString(), "Welcome to your Professional Reports");
    const QUrl welcome = window.View()->Url();

    EXPECT_FALSE(window.ShowSitePage("https://evil.example/"));
    EXPECT_FALSE(window.ShowSitePage("http://reports.example.com/"));
    EXPECT_EQ(Run("typeof qt"), "undefined") << "no bridge to the program";
    EXPECT_EQ(Run("String(window.open('https://reports.example.com/'))"), "null") << "no window opens";

    // The page's own script cannot take it elsewhere either.
    Run("location.href = 'https://evil.example/x'; 'asked'");
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return window.Refused() >= 1; }));
    Run("location.href = 'https://reports.example.com:8443/'; 'asked'");
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return window.Refused() >= 2; }));
    EXPECT_EQ(window.View()->Url(), welcome);
    EXPECT_EQ(window.View()->Title().toStdString(), "Welcome to your Professional Reports");
}

}  // namespace

// The browser host on the offscreen platform with real pages: loading,
// messages to the parent, the page script's calls, page buttons and links.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QWebEnginePage>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/misc/Misc.h"
#include "html/browser/BrowserMessage.h"
#include "html/browser/BrowserScheme.h"
#include "html/browser/CTaxBrowser.h"
#include "tests/html/browser/BrowserTestSupport.h"

using BrowserTest::MessageRecorder;
using BrowserTest::RunScript;
using BrowserTest::WaitFor;

namespace {

constexpr int kDialogBrowser = 371;

class BrowserHost : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }

    void SetUp() override
    {
        parent_ = std::make_unique<MessageRecorder>();
        parent_->show();
    }
    void TearDown() override
    {
        delete browser_;
        parent_.reset();
    }

    template <typename Browser = CTaxBrowser>
    Browser& MakeBrowser(int controlId = kDialogBrowser)
    {
        auto* browser = new Browser();
        browser_ = browser;
        EXPECT_TRUE(browser->Create(parent_.get(), controlId, QRect(0, 0, 600, 400)));
        return *browser;
    }

    // Shows the page and waits until its document has loaded.
    void Load(const std::string& html)
    {
        const std::size_t before = parent_->Count(BrowserMessage::kDocumentComplete);
        browser_->LoadHTML(html);
        ASSERT_TRUE(WaitFor([&] { return parent_->Count(BrowserMessage::kDocumentComplete) > before; }))
            << "the page did not load";
    }

    std::unique_ptr<MessageRecorder> parent_;
    CTaxBrowser* browser_ = nullptr;
};

TEST_F(BrowserHost, ShowsAPageItWroteAndTellsItsParent)
{
    CTaxBrowser& browser = MakeBrowser();
    EXPECT_FALSE(browser.isEnabled());
    Load("<!DOCTYPE html><html><head><title>First page</title></head><body>Hello</body></html>");
    EXPECT_TRUE(browser.isEnabled());
    EXPECT_EQ(browser.Page()->title().toStdString(), "First page");
    EXPECT_TRUE(HtmlBrowser::IsProgramUrl(browser.Page()->url()));
    EXPECT_EQ(parent_->Count(BrowserMessage::kDocumentComplete), 1u);

    // The page file: eight random letters in the private temporary folder, the user's only.
    const std::filesystem::path file = browser.PageFilePath();
    std::string folder;
    Misc::GetTempDirectory(folder);
    EXPECT_EQ(file.parent_path().string() + "/", folder);
    EXPECT_EQ(file.filename().string().size(), 13u);
    EXPECT_EQ(file.extension(), ".html");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A second page rewrites the same file.
    Load("<html><head><title>Second page</title></head><body>Again</body></html>");
    EXPECT_EQ(browser.Page()->title().toStdString(), "Second page");
    EXPECT_EQ(browser.PageFilePath(), file.string());
}

TEST_F(BrowserHost, AnswersThePageSynchronously)
{
    CTaxBrowser& browser = MakeBrowser();
    Load("<html><body><script>document.title = 'valid=' + window.external.CTB_IsValid();</script></body></html>");
    EXPECT_EQ(browser.Page()->title().toStdString(), "valid=true");
    EXPECT_EQ(RunScript(browser, "window.external.CTB_IsValid()"), QVariant(true));
    EXPECT_EQ(RunScript(browser, "typeof window.external.ctb_isvalid"), QVariant("undefined"));
    EXPECT_EQ(RunScript(browser, "typeof window.external.CTB_Unknown"), QVariant("undefined"));
    EXPECT_EQ(RunScript(browser, "window.external.CTB_GetTitle()"), QVariant(""));
}

TEST_F(BrowserHost, BrowserWithoutEventsSendsNoDocumentComplete)
{
    CTaxBrowser& browser = MakeBrowser(379);
    bool loaded = false;
    QObject::connect(&browser, &CTaxBrowser::documentCompleted, [&] { loaded = true; });
    browser.LoadHTML("<html><body>calendar</body></html>");
    ASSERT_TRUE(WaitFor([&] { return loaded; }));
    EXPECT_EQ(parent_->Count(BrowserMessage::kDocumentComplete), 0u);
}

}  // namespace

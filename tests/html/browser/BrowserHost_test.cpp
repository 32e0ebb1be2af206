// The browser host on the offscreen platform with real pages: loading,
// messages to the parent, the page script's calls, page buttons and links.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QApplication>
#include <QTest>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/constants/WindowMessages.h"
#include "html/browser/BrowserMessage.h"
#include "html/browser/BrowserScheme.h"
#include "html/browser/CTaxBrowser.h"
#include "html/browser/DataFrame.h"
#include "html/browser/PageFile.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/LogCapture.h"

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
        const std::size_t before = parent_->Count(WindowMessage::PageLoaded);
        ASSERT_TRUE(BrowserTest::LoadPage(*browser_, html)) << "the page did not load";
        // The parent hears of it by a posted message.
        ASSERT_TRUE(WaitFor([&] { return parent_->Count(WindowMessage::PageLoaded) > before; }));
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
    EXPECT_EQ(parent_->Count(WindowMessage::PageLoaded), 1u);

    // The page: eight random letters, shown from a file of the private page
    // folder under an unpredictable name of its own, the user's only.
    const std::string name = browser.PageFileName();
    EXPECT_EQ(name.size(), 13u);
    EXPECT_EQ(name.substr(8), ".html");
    EXPECT_EQ(browser.Page()->url(), HtmlBrowser::PageUrl(name));
    const std::filesystem::path file = browser.PageFilePath();
    EXPECT_EQ(file.parent_path().string() + "/", Html::PageFile::Folder());
    EXPECT_EQ(file.filename().string(), file.filename().string().substr(0, 16) + "-" + name);
    struct stat info {};
    ASSERT_EQ(::stat(file.parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A second page takes the place of the first under the same name.
    Load("<html><head><title>Second page</title></head><body>Again</body></html>");
    EXPECT_EQ(browser.Page()->title().toStdString(), "Second page");
    EXPECT_EQ(browser.PageFileName(), name);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(std::filesystem::exists(browser.PageFilePath()));
}

// What a data frame carries is what the page's script reads: references,
// quotes, line ends and mark-up come back as the text that was written.
TEST_F(BrowserHost, DataFrameValuesReachThePageScriptUnchanged)
{
    const Html::DataFrameFields fields{
        {"note", "a &lt; b\r\nline two\nthree"},
        {"name", "O'Brien \"Pat\" <b>&amp;</b>"},
        {"list", Html::DataFrameList({"", "A & B", "x\"y"})},
    };
    MakeBrowser();
    Load(Html::DataFrameDocument(Html::DataFrameForm(fields)));
    EXPECT_EQ(RunScript(*browser_, "document.getElementById('note').value").toString().toStdString(),
              "a &lt; b\nline two\nthree");
    EXPECT_EQ(RunScript(*browser_, "document.getElementById('name').value").toString().toStdString(),
              "O'Brien \"Pat\" <b>&amp;</b>");
    EXPECT_EQ(RunScript(*browser_, "JSON.parse(document.getElementById('list').value)[1]").toString().toStdString(),
              "A & B");
    EXPECT_EQ(RunScript(*browser_, "document.forms[0].elements.length").toInt(), 3);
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
    EXPECT_EQ(parent_->Count(WindowMessage::PageLoaded), 0u);
}

TEST_F(BrowserHost, FramesCompletingSendNothing)
{
    BrowserTest::MemoryPages pages;
    pages.Add("frame.htm", "<html><body>frame</body></html>");
    CTaxBrowser& browser = MakeBrowser();
    Load("<html><body><iframe src='frame.htm'></iframe><iframe src='frame.htm'></iframe></body></html>");
    ASSERT_TRUE(WaitFor([&] {
        return RunScript(browser, "Array.prototype.every.call(window.frames, function (f) {"
                                  " return f.document.readyState === 'complete' && f.document.body.textContent === 'frame'; })"
                                  " && window.frames.length === 2 && document.readyState === 'complete'")
            .toBool();
    }));
    // A round trip through the page after both frames completed: what their
    // loads sent the browser has arrived before the script's answer.
    ASSERT_EQ(RunScript(browser, "2 + 2"), QVariant(4));
    QCoreApplication::processEvents();
    EXPECT_EQ(parent_->Count(WindowMessage::PageLoaded), 1u);
}

TEST_F(BrowserHost, MarkOfTheWebFollowsTheSetting)
{
    TestSupport::FakeAppServices app;
    CTaxBrowser& browser = MakeBrowser();
    auto fileText = [&] {
        std::ifstream in(browser.PageFilePath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    Load("<!DOCTYPE html><title>a</title>");
    EXPECT_EQ(fileText(), "<!DOCTYPE html><title>a</title>");
    app.Set("SETTINGS", "USEMOTW", 1);
    Load("<!DOCTYPE html><title>b</title>");
    EXPECT_EQ(fileText(), "<!DOCTYPE html>\r\n<!-- saved from url=(0014)www.quorin.com -->\r\n<title>b</title>");
    EXPECT_EQ(browser.Page()->title().toStdString(), "b");
}

TEST_F(BrowserHost, PageFileNamesAreDrawnAnewAndKeptWhenTaken)
{
    const std::string first = CTaxBrowser::MakePageFileName(371);
    const std::string second = CTaxBrowser::MakePageFileName(371);
    EXPECT_NE(first, second);
    CTaxBrowser& browser = MakeBrowser();
    const std::string before = browser.PageFileName();
    // A name another page file has, or one with a folder, is not taken.
    Html::PageFile taken;
    ASSERT_TRUE(taken.Write("taken.html", "x"));
    for (const char* refused : {"taken.html", "../mine.html", "a/mine.html", ""}) {
        browser.SetPageFileName(refused);
        EXPECT_EQ(browser.PageFileName(), before) << refused;
    }
    browser.SetPageFileName("mine.html");
    EXPECT_EQ(browser.PageFileName(), "mine.html");
    Load("<p>x</p>");
    EXPECT_EQ(browser.Page()->url(), HtmlBrowser::PageUrl("mine.html"));
    EXPECT_EQ(Html::FindPageFile("taken.html")->bytes, "x");
    // The page file goes with the browser.
    const std::string file = browser.PageFilePath();
    EXPECT_TRUE(std::filesystem::exists(file));
    delete browser_;
    browser_ = nullptr;
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(Html::FindPageFile("mine.html").has_value());
}

// A browser that takes the page made ahead for it answers its own page's
// calls, hears of its own pages only and keeps none of the page's past.
TEST_F(BrowserHost, PageMadeAheadServesTheBrowserThatTakesIt)
{
    struct EndWarmUp {
        ~EndWarmUp() { CTaxBrowser::EndWarmUp(); }
    } endWarmUp;
    CTaxBrowser::WarmUpPage();
    ASSERT_TRUE(WaitFor([] { return CTaxBrowser::WarmPageReady(); }));
    CTaxBrowser& browser = MakeBrowser();
    EXPECT_FALSE(CTaxBrowser::WarmPageReady());
    Load("<html><body><script>document.title = 'valid=' + window.external.CTB_IsValid();</script></body></html>");
    EXPECT_EQ(browser.Page()->title().toStdString(), "valid=true");
    EXPECT_EQ(parent_->Count(WindowMessage::PageLoaded), 1u);
    EXPECT_FALSE(browser.Page()->history()->canGoBack());

    // The next page is made once this browser has shown its page; a second
    // browser takes it and calls reach that browser, not the first.
    ASSERT_TRUE(WaitFor([] { return CTaxBrowser::WarmPageReady(); }));
    MessageRecorder secondParent;
    CTaxBrowser second;
    ASSERT_TRUE(second.Create(&secondParent, 371, QRect(0, 0, 300, 200)));
    ASSERT_TRUE(BrowserTest::LoadPage(second, "<html><head><title>second</title></head></html>"));
    EXPECT_EQ(RunScript(second, "window.external.CTB_IsValid()"), QVariant(true));
    EXPECT_EQ(parent_->Count(WindowMessage::PageLoaded), 1u);
    ASSERT_TRUE(WaitFor([&] { return secondParent.Count(WindowMessage::PageLoaded) == 1; }));
}

TEST_F(BrowserHost, LoadingPageShowsItsTextEscapedAndGoesOn)
{
    BrowserTest::MemoryPages pages;
    pages.Add("next.htm", "<html><head><title>Next</title></head><body>next</body></html>");
    CTaxBrowser& browser = MakeBrowser();
    browser.ShowLoadingPage("", "next.htm");
    ASSERT_TRUE(WaitFor([&] { return parent_->Count(WindowMessage::PageLoaded) == 1; }));
    EXPECT_EQ(RunScript(browser, "document.body.textContent.trim()"), QVariant("Loading, Please Wait"));
    EXPECT_TRUE(WaitFor([&] { return browser.Page()->title() == "Next"; }));
    ASSERT_TRUE(WaitFor([&] { return parent_->Count(WindowMessage::PageLoaded) == 2; }));

    browser.ShowLoadingPage("<b>Importing</b> & more", "");
    ASSERT_TRUE(WaitFor([&] { return parent_->Count(WindowMessage::PageLoaded) == 3; }));
    EXPECT_EQ(RunScript(browser, "document.body.textContent.trim()"), QVariant("<b>Importing</b> & more"));
}

TEST_F(BrowserHost, WindowsFromClicksAreSwallowedAndScriptWindowsOpenWithALogLine)
{
    TestSupport::LogCapture log;
    CTaxBrowser& browser = MakeBrowser();
    Load("<html><body style='margin:0'><a id='w' href='about:blank' target='_blank'"
         " onclick='window.clicks = (window.clicks || 0) + 1'"
         " style='display:block;width:200px;height:40px'>new</a></body></html>");
    auto engineWindows = [] {
        int count = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<QWebEngineView*>(widget) && !widget->isHidden()) ++count;
        return count;
    };
    const int windowsBefore = engineWindows();
    ASSERT_TRUE(WaitFor([&] { return browser.View()->focusProxy() != nullptr; }));
    QTest::mouseClick(browser.View()->focusProxy(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 15));
    // The page has handled the click, and with it asked for the window
    // (the page waits for the browser's answer to that request).
    ASSERT_TRUE(WaitFor([&] { return RunScript(browser, "window.clicks === 1").toBool(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(engineWindows(), windowsBefore);

    RunScript(browser, "window.open('about:blank', '_blank'); 1");
    EXPECT_TRUE(WaitFor([&] { return engineWindows() > windowsBefore; }, 5000));
    EXPECT_TRUE(log.Contains("The Web Browser control is trying to open a new IE window."));
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<QWebEngineView*>(widget)) widget->close();
}

}  // namespace

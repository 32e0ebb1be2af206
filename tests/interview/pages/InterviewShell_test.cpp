// The interview's shell page in the real web engine, offscreen, without the
// program around it: each question page its hidden frame loads is copied
// into the shell, and the only question the load puts to the program is its
// report of the load.
#include <gtest/gtest.h>

#include <string>

#include "html/browser/HtmlPageFile.h"
#include "interview/pages/qrml/QRMLInterviewBrowser.h"
#include "tests/html/browser/BrowserTestSupport.h"

namespace {

// The shell, counting the program's answers it asks for.
class CountingShell : public QRMLInterviewBrowser {
public:
    bool CTB_IsIVDebugMode() override
    {
        ++debugAsks;
        return QRMLInterviewBrowser::CTB_IsIVDebugMode();
    }
    int debugAsks = 0;
};

class InterviewShell : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }
    void SetUp() override { ASSERT_TRUE(shell.Create(nullptr, QRMLInterviewBrowser::kControlId, QRect(0, 0, 800, 600))); }
    void TearDown() override { QRMLInterviewBrowser::SetDebugMode(false); }

    // The question page the frame loads next, as the page model writes it.
    bool WriteQuestion(const std::string& title)
    {
        page.Clear();
        page.Append("<!DOCTYPE html><html><body><div id=\"question-content\"><qr-title>" + title +
                    "</qr-title></div><input type=\"hidden\" id=\"hiddisableback\" value=\"1\"></body></html>");
        return page.WriteToTempFile(shell.GetDataFramePath());
    }
    bool WaitForPages(int count)
    {
        return BrowserTest::WaitFor([&] { return shell.PagesLoaded() >= count; });
    }
    std::string Script(const char* script)
    {
        return BrowserTest::RunScript(shell, script).toString().toStdString();
    }
    std::string ShownTitle() { return Script("document.querySelector('#question-content qr-title').textContent"); }
    bool DebugShown() { return Script("document.getElementById('pgloadstats').style.display") != "none"; }

    CountingShell shell;
    Html::HtmlPageFile page;
};

// The debug switch reaches the shell with the shell and with every question
// the frame loads, so a page's load does not wait on a call for it.
TEST_F(InterviewShell, QuestionsLoadWithTheDebugSwitchAndNoCallForIt)
{
    // The shell names its frame's page as it loads; the page is written
    // before the frame asks for it.
    shell.LoadShellPage();
    ASSERT_TRUE(WriteQuestion("First"));
    ASSERT_TRUE(WaitForPages(1));
    EXPECT_EQ(ShownTitle(), "First");
    EXPECT_EQ(Script("String(document.getElementById('BACK').disabled)"), "true");
    EXPECT_FALSE(DebugShown());

    for (const bool debug : {true, false, true}) {
        SCOPED_TRACE(debug);
        const int before = shell.PagesLoaded();
        QRMLInterviewBrowser::SetDebugMode(debug);
        const std::string title = debug ? "Debugged" : "Plain";
        ASSERT_TRUE(WriteQuestion(title));
        shell.ReloadFrame("iviframe");
        ASSERT_TRUE(WaitForPages(before + 1));
        EXPECT_EQ(shell.PagesLoaded(), before + 1) << "one load report per question";
        EXPECT_EQ(ShownTitle(), title);
        EXPECT_EQ(DebugShown(), debug);
    }
    EXPECT_EQ(shell.debugAsks, 0);

    // A shell loaded with the switch on shows its first question so.
    QRMLInterviewBrowser::SetDebugMode(true);
    shell.LoadShellPage();
    ASSERT_TRUE(WriteQuestion("Again"));
    ASSERT_TRUE(WaitForPages(1));
    EXPECT_EQ(ShownTitle(), "Again");
    EXPECT_TRUE(DebugShown());
    EXPECT_EQ(shell.debugAsks, 0);
}

}  // namespace

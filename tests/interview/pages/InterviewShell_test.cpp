// The interview's shell page in the real web engine, offscreen, without the
// program around it: its first question page loads in the hidden frame,
// later ones are handed to the shell without a frame load; the shell makes
// the questions' controls, and a load asks the program nothing but takes
// its report.
#include <gtest/gtest.h>

#include <string>

#include "foundation/strings/JsString.h"
#include "foundation/strings/StrHelpers.h"
#include "html/browser/HtmlPageFile.h"
#include "html/browser/PageEnvironment.h"
#include "interview/pages/qrml/PageResourceIds.h"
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
    bool WriteQuestion(const std::string& title, const std::string& more = {}, bool backDisabled = true)
    {
        page.Clear();
        page.Append("<!DOCTYPE html><html><body><div id=\"question-content\"><qr-title>" + title + "</qr-title>" +
                    more + "</div><input type=\"hidden\" id=\"hiddisableback\" value=\"" +
                    (backDisabled ? "1" : "0") + "\"><input type=\"hidden\" id=\"hidquestionname\" value=\"" +
                    title + "\"></body></html>");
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
        shell.ShowQuestionPage(page.GetText());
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

// A later question is handed to the shell and shown as its frame would have
// shown it: its controls made, its buttons set from its header, the
// question's name kept; nothing is asked for, and the frame keeps the page
// it loaded first.
TEST_F(InterviewShell, LaterQuestionsAreHandedToTheShellWithoutAFrameLoad)
{
    shell.LoadShellPage();
    ASSERT_TRUE(WriteQuestion("First"));
    ASSERT_TRUE(WaitForPages(1));
    EXPECT_EQ(Script("document.getElementById('question-content').getAttribute('data-question')"), "First");

    const std::string input =
        "<qr-input label-text=\"Wages\" priv-attrs='{\"fieldtypeid\":\"1\",\"modulestring\":\"federal\","
        "\"formid\":\"7\",\"copyid\":\"1\",\"formfieldid\":\"30\",\"curval\":\"1,250\",\"maxlength\":\"12\"}'>"
        "</qr-input><qr-button button-name=\"ImportW2\" text=\"Import\"></qr-button>";
    ASSERT_TRUE(WriteQuestion("Second", input, false));
    BrowserTest::MemoryPages asked;
    shell.ShowQuestionPage(page.GetText());
    ASSERT_TRUE(WaitForPages(2));
    for (const std::string& name : asked.requests)
        EXPECT_EQ(name.find(shell.GetDataFramePath()), std::string::npos) << name << ": the page came with the call";
    EXPECT_EQ(shell.PagesLoaded(), 2);
    EXPECT_EQ(ShownTitle(), "Second");
    EXPECT_EQ(Script("document.getElementById('FTXT_FEDERAL_7_1_30').value"), "1,250");
    EXPECT_EQ(Script("document.getElementById('ImportW2').textContent"), "Import");
    EXPECT_EQ(Script("String(document.getElementById('BACK').disabled)"), "false");
    EXPECT_EQ(Script("document.getElementById('question-content').getAttribute('data-question')"), "Second");
    EXPECT_EQ(Script("document.getElementById('iviframe').contentWindow.document.querySelector('qr-title').textContent"),
              "First");
    EXPECT_EQ(Script("document.activeElement.id"), "FTXT_FEDERAL_7_1_30") << "the first control takes the keys";
}

// The program may hand a question over while the shell itself is still
// being read (a busy machine pauses the engine's reader anywhere, here just
// after the frame, before the question's box): the question waits for the
// shell's boxes, is shown and reported, and the frame's own load is stopped.
TEST_F(InterviewShell, AQuestionHandedOverWhileTheShellIsBeingReadIsShownOnceTheShellIsThere)
{
    shell.LoadShellPage();
    ASSERT_TRUE(WriteQuestion("Handed"));
    std::string call = Tax::JsStringLiteral(page.GetText());
    StrReplaceAll(call, "</", "<\\/");
    // The frame's page names no question: only the handed one can be shown.
    page.Clear();
    page.Append("<!DOCTYPE html><html><body></body></html>");
    ASSERT_TRUE(page.WriteToTempFile(shell.GetDataFramePath()));

    Html::HtmlPageFile text;
    text.LoadFromResource(InterviewPageIds::kShellPage);
    text.ReplaceNoCase("<%=AppName%>", Html::Environment().moduleName);
    text.ReplaceNoCase("<%=DataframePath%>", shell.GetDataFramePath());
    text.ReplaceNoCase("<%=DebugMode%>", "false");
    std::string shellText = text.GetText();
    const std::size_t frameEnd = shellText.find("</iframe>");
    ASSERT_NE(frameEnd, std::string::npos);
    shellText.insert(frameEnd + 9, "<script>qrShowQuestionPage(" + call + ");</script>");
    StrReplaceAll(shellText, "/#23/#", "/%2323/%23");
    const int before = shell.PagesLoaded();
    shell.LoadHTML(shellText);
    ASSERT_TRUE(WaitForPages(before + 1)) << "the question handed over was never shown";
    EXPECT_EQ(ShownTitle(), "Handed");
    EXPECT_EQ(Script("document.getElementById('question-content').getAttribute('data-question')"), "Handed");
}

}  // namespace

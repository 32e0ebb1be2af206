// The page script's calls with their arguments and results, printing from a
// page, the mirror of the page's state, keys and context menus.
#include <gtest/gtest.h>

#include <signal.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <filesystem>
#include <fstream>

#include "html/browser/BrowserMessage.h"
#include "html/browser/CTaxBrowser.h"
#include "platform/core/Prompt.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PromptScript.h"
#include "tests/support/TestEnvironment.h"

using BrowserTest::MessageRecorder;
using BrowserTest::RunScript;
using BrowserTest::WaitFor;

namespace {

constexpr int kDialogBrowser = 371;

// Stands in for the program's side of the page's calls: window.external.CTB_... in a script ends
// in these overrides, which note what arrived.
class ArgumentBrowser : public CTaxBrowser {
public:
    std::string CTB_ValidateKeyPress(const std::string& field, const std::string& value, const std::string& key,
                                     int keyCode, const std::string& selection, int start, int end) override
    {
        // All arguments in one line, with "|" between them, so that an empty one still shows, as
        // two bars side by side.
        seen = field + "|" + value + "|" + key + "|" + std::to_string(keyCode) + "|" + selection + "|" +
               std::to_string(start) + "|" + std::to_string(end);
        // The prefix tells this answer from the argument the page sent.
        return "checked:" + value;
    }
    void CTB_OnCheckboxClicked(const std::string& field, bool checked) override
    {
        seen = field + (checked ? "=on" : "=off");
    }
    // The count has 16 bits, so 65537 from the page arrives as 1.
    void CTB_DeleteForms(std::uint16_t count, const std::string& forms) override
    {
        seen = std::to_string(count) + ":" + forms;
    }
    bool CTB_FieldHasDetails(const std::string& field) override { return field == "W2"; }
    // What the mirror held when the page's own focus handler called.
    std::string CTB_OnFocus(const std::string& field) override
    {
        // The field that called, then the field the mirror holds: "a:a" when the mirror is up to
        // date, something else after the colon when it lags behind.
        focusCalls.push_back(field + ":" + GetPageState().focused.id);
        return {};
    }
    bool IsEditFocused() override { return GetPageState().focused.IsTextField(); }
    // Counts the post and drops its fields, so that a test can check that no form was posted.
    void OnPostForm(HtmlBrowser::PostedFields) override { ++posts; }

    std::string seen;
    int posts = 0;
    std::vector<std::string> focusCalls;
};

// Keeps the commands the browser posts, in order, so that a test can see which keys led to one.
class CommandRecorder : public TestSupport::FakeAppServices {
public:
    void PostCommand(int commandId) override { commands.push_back(commandId); }
    std::vector<int> commands;
};

class BrowserCalls : public ::testing::Test {
protected:
    // Qt needs its application object before the first widget is made.
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }

    void SetUp() override
    {
        parent_ = std::make_unique<MessageRecorder>();
        // Qt calls a widget visible only while its parents are shown, and the renderer test asks
        // isVisible.
        parent_->show();
        browser_ = new ArgumentBrowser();
        ASSERT_TRUE(browser_->Create(parent_.get(), kDialogBrowser, QRect(0, 0, 600, 400)));
    }
    void TearDown() override
    {
        // The browser goes before its parent: a Qt parent deletes its children, which could leave
        // browser_ pointing at a deleted object.
        delete browser_;
        parent_.reset();
    }
    void Load(const std::string& html)
    {
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(BrowserTest::LoadPage(*browser_, html));
    }
    // The view passes its input to this inner widget, so keys and clicks are sent there. It may
    // not exist yet after a load, which is why tests wait until it is not null.
    QWidget* EngineWidget() const { return browser_->View()->focusProxy(); }

    // Declared first and so destroyed last: it outlives the browser that posts to it.
    CommandRecorder app_;
    std::unique_ptr<MessageRecorder> parent_;
    ArgumentBrowser* browser_ = nullptr;
};

TEST_F(BrowserCalls, ArgumentsAndResultsKeepTheirTypes)
{
    Load("<html><body></body></html>");
    EXPECT_EQ(RunScript(*browser_, "window.external.CTB_ValidateKeyPress('amount', '1,2\\u00e9 &x', '6', 54, '', 3.9, -1)"),
              QVariant("checked:1,2\xC3\xA9 &x"));
    EXPECT_EQ(browser_->seen, "amount|1,2\xC3\xA9 &x|6|54||3|-1");
    RunScript(*browser_, "window.external.CTB_OnCheckboxClicked('married', true)");
    EXPECT_EQ(browser_->seen, "married=on");
    RunScript(*browser_, "window.external.CTB_DeleteForms(65537, 'W2')");
    EXPECT_EQ(browser_->seen, "1:W2");
    // The result is compared as a bool, so a text such as "true" would not pass.
    EXPECT_EQ(RunScript(*browser_, "window.external.CTB_FieldHasDetails('W2')"), QVariant(true));
    EXPECT_EQ(RunScript(*browser_, "window.external.CTB_FieldHasDetails('1099')"), QVariant(false));
    // A call without a result gives the page nothing.
    EXPECT_EQ(RunScript(*browser_, "typeof window.external.CTB_SetModified()"), QVariant("undefined"));
    // The page cannot replace the object or add to it.
    EXPECT_EQ(RunScript(*browser_, "window.external = {}; window.external.CTB_X = 1;"
                                   " typeof window.external.CTB_IsValid + typeof window.external.CTB_X"),
              QVariant("functionundefined"));
}

TEST_F(BrowserCalls, AnchorNamesReachThePageScriptAsText)
{
    // The page's function collects each name it gets in "got", where the test can read it back.
    Load("<html><body><script>var got = []; function highlightNavigationAnchor(s) { got.push(s); }</script>"
         "</body></html>");
    // Quote, bracket and semicolon would end the call early if the name were pasted into a script.
    // Then "injected" would be an entry of its own.
    browser_->HighlightNavigationAnchor("top\");got.push('injected');//");
    browser_->HighlightNavigationAnchor("</script>\u00e9");
    // The calls do not wait for the page, so the test asks until both have arrived.
    ASSERT_TRUE(WaitFor([&] { return RunScript(*browser_, "got.length").toInt() == 2; }));
    EXPECT_EQ(RunScript(*browser_, "got.join('|')"),
              QVariant(QString::fromUtf8("http://file.#top\");got.push('injected');//|http://file.#</script>\u00e9")));
}

TEST_F(BrowserCalls, CalendarSwitchesToggleAndAreSaved)
{
    Load("<html><body></body></html>");
    RunScript(*browser_, "window.external.CTB_SetTypeDisplayed('2')");
    // The default of -1 tells a switch that was never saved from one saved as 0. Type 2 turns the
    // birthdays on, and the appointments are saved as off.
    EXPECT_EQ(app_.GetProfileInt("APPTMGR", "SHOWBIRTHDAYS", -1), 1);
    EXPECT_EQ(app_.GetProfileInt("APPTMGR", "SHOWAPPTS", -1), 0);
    RunScript(*browser_, "window.external.CTB_SetTypeDisplayed('2')");
    EXPECT_EQ(app_.GetProfileInt("APPTMGR", "SHOWBIRTHDAYS", -1), 0);
}

TEST_F(BrowserCalls, PrintCallsWriteAPdfTheUserChose)
{
    Load("<html><head><title>Summary</title></head><body><h1>Summary of the return</h1></body></html>");
    const auto folder = TestSupport::ProcessTempRoot() / "prints";
    std::filesystem::create_directories(folder);
    // The title of the file picker comes from a different place each time: the first argument for
    // PrintHTML, the page's own title "Summary" for PrintContents and the second argument for
    // PrintBlankForm.
    struct Case {
        const char* call;
        const char* pickerTitle;
        const char* file;
    };
    const Case cases[] = {
        {"window.external.CTB_PrintHTML('Worksheet', '<html><body><p>Line 1 &amp; 2</p></body></html>')",
         "Print Worksheet", "html.pdf"},
        {"window.external.CTB_PrintContents('Quorin 2016', 'Page footer')", "Print Summary", "contents.pdf"},
        {"window.external.CTB_PrintBlankForm('USW2', 'Form W-2')", "Print Form W-2", "blank.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        const std::string path = (folder / c.file).string();
        TestSupport::PromptScript prompts;
        // Answers the file picker in the user's place, as no one is there to do it.
        prompts.ExpectFiles(c.pickerTitle, {path});
        bool finished = false;
        bool succeeded = false;
        // Connected before the script runs, so that the signal cannot come too early to be seen.
        const auto connection = QObject::connect(browser_, &CTaxBrowser::printFinished, [&](const QString&, bool ok) {
            finished = true;
            succeeded = ok;
        });
        RunScript(*browser_, c.call);
        ASSERT_TRUE(WaitFor([&] { return finished; }));
        // The lambda holds references to variables of this loop pass, so it must be cut off before
        // they go.
        QObject::disconnect(connection);
        EXPECT_TRUE(succeeded);
        std::ifstream pdf(path, std::ios::binary);
        std::string head(5, '\0');
        pdf.read(head.data(), 5);
        // Every PDF file begins with these five characters.
        EXPECT_EQ(head, "%PDF-");
        EXPECT_GT(std::filesystem::file_size(path), 500u);
    }
    // The printed header and footer leave the page again.
    EXPECT_TRUE(WaitFor([&] {
        return RunScript(*browser_, "document.getElementById('program-print-frame') === null").toBool();
    }));
}

TEST_F(BrowserCalls, CancelledPrintWritesNothing)
{
    Load("<html><body>x</body></html>");
    TestSupport::PromptScript prompts;
    // An empty list stands for a picker that the user cancelled.
    prompts.ExpectFiles("Print", {});
    bool finished = false;
    QObject::connect(browser_, &CTaxBrowser::printFinished, [&](const QString& path, bool ok) {
        finished = true;
        EXPECT_TRUE(path.isEmpty());
        EXPECT_FALSE(ok);
    });
    RunScript(*browser_, "window.external.CTB_PrintHTML('Worksheet', '<p>x</p>')");
    // Checked without waiting: the signal must have come by the time the script call returns.
    EXPECT_TRUE(finished);
}

TEST_F(BrowserCalls, MirrorFollowsFocusInputAndSelection)
{
    Load("<html><body><input id='name' type='text' value='J'><input id='secret' type='password'>"
         "<textarea id='notes'></textarea><a name='Top'>top</a><p id='p'>Some text</p></body></html>");
    // The mirror is filled after the load; the anchor names show that the page's state has
    // arrived.
    ASSERT_TRUE(WaitFor([&] { return !browser_->GetPageState().anchorNames.empty(); }));
    // The page has no doctype, so the engine reports its quirks mode under this name.
    EXPECT_EQ(browser_->GetPageState().documentMode, "BackCompat");
    // The page writes the anchor as "Top": the case does not matter, and a name that is not there
    // gives false.
    EXPECT_TRUE(browser_->ScrollToAnchor("TOP"));
    EXPECT_FALSE(browser_->ScrollToAnchor("bottom"));

    // The page does not wait for the program to take a focus change.
    RunScript(*browser_, "document.getElementById('name').focus()");
    ASSERT_TRUE(WaitFor([&] { return browser_->GetPageState().focused.id == "name"; }));
    const auto& focused = browser_->GetPageState().focused;
    EXPECT_EQ(focused.id, "name");
    EXPECT_EQ(focused.tagName, "INPUT");
    EXPECT_EQ(focused.type, "text");
    EXPECT_EQ(focused.value, "J");
    EXPECT_GT(focused.width, 0);
    EXPECT_TRUE(browser_->IsEditFocused());

    // A value set by a script raises no input event, so the script sends one itself; the mirror
    // follows that event.
    RunScript(*browser_, "var e = document.getElementById('name'); e.value = 'J Doe';"
                         " e.dispatchEvent(new Event('input', {bubbles: true}));");
    EXPECT_TRUE(WaitFor([&] { return browser_->GetPageState().focused.value == "J Doe"; }));

    // A password's value never leaves the page.
    RunScript(*browser_, "var s = document.getElementById('secret'); s.value = 'hunter2'; s.focus();"
                         " s.dispatchEvent(new Event('input', {bubbles: true}));");
    // The field's id does reach the mirror, which proves that the focus arrived before the empty
    // value is checked.
    ASSERT_TRUE(WaitFor([&] { return browser_->GetPageState().focused.id == "secret"; }));
    EXPECT_EQ(browser_->GetPageState().focused.value, "");

    // The field loses the focus first, because the mirror must end with a selection and no focused
    // field.
    RunScript(*browser_, "document.activeElement.blur(); var r = document.createRange();"
                         " r.selectNodeContents(document.getElementById('p'));"
                         " getSelection().removeAllRanges(); getSelection().addRange(r);");
    EXPECT_TRUE(WaitFor([&] { return browser_->GetPageState().selection == "Some text"; }));
    EXPECT_TRUE(browser_->GetPageState().focused.id.empty());
}

// The page does not wait for the program to take a focus change, yet the
// program has it before any call the page makes after it: a field's own
// focus handler finds the field in the mirror, focus after focus.
TEST_F(BrowserCalls, TheMirrorHasTheFocusBeforeThePagesNextCall)
{
    Load("<html><body><input id='a'><input id='b'><script>"
         "['a','b'].forEach(function (id) { document.getElementById(id).addEventListener('focus',"
         " function () { window.external.CTB_OnFocus(id); }); });</script></body></html>");
    std::vector<std::string> expected;
    for (int i = 0; i < 30; ++i) {
        // The two fields take turns, because focus on a field that already has it raises no event.
        const std::string id = i % 2 == 0 ? "a" : "b";
        RunScript(*browser_, QString::fromStdString("document.getElementById('" + id + "').focus()"));
        expected.push_back(id + ":" + id);
    }
    // The calls arrive later than the scripts return, so the test waits for all thirty before it
    // compares them.
    ASSERT_TRUE(WaitFor([&] { return browser_->focusCalls.size() == expected.size(); }));
    EXPECT_EQ(browser_->focusCalls, expected);
}

TEST_F(BrowserCalls, KeysOfTheSite)
{
    Load("<!DOCTYPE html><html><body><form method='post' action='x.htm'><input id='first'><input id='second'>"
         "</form></body></html>");
    ASSERT_TRUE(WaitFor([&] { return EngineWidget() != nullptr; }));
    RunScript(*browser_, "document.getElementById('first').focus()");
    // The key below goes to whatever field has the focus, so the focus must be settled first.
    ASSERT_TRUE(WaitFor([&] { return browser_->GetPageState().focused.id == "first"; }));

    // Enter in a text field moves on instead of posting the form.
    QTest::keyClick(EngineWidget(), Qt::Key_Return);
    EXPECT_TRUE(WaitFor([&] { return browser_->GetPageState().focused.id == "second"; }));
    // Read after the focus has moved, when the key has surely been handled.
    EXPECT_EQ(browser_->posts, 0);

    // F1 asks for the program's help; Shift+F1 is the page's.
    QTest::keyClick(EngineWidget(), Qt::Key_F1);
    QTest::keyClick(EngineWidget(), Qt::Key_F1, Qt::ShiftModifier);
    // Two key presses and one command: the one with Shift is not in the list.
    EXPECT_EQ(app_.commands, std::vector<int>{32951});

    // Enter and F1 were pressed before and do not count as edit keys; Ctrl+V does.
    EXPECT_EQ(browser_->EditKeysUsed(), 0);
    QTest::keyClick(EngineWidget(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(browser_->EditKeysUsed(), 1);
}

TEST_F(BrowserCalls, RightClickInATextFieldOfADialogOffersTheEditMenu)
{
    // Without a margin the field starts at the top left corner, so the click at (20, 15) lands
    // inside its 200 by 30 pixels.
    Load("<!DOCTYPE html><html><body style='margin:0'><input id='name' style='width:200px;height:30px'>"
         "<p style='margin-top:100px'>plain text</p></body></html>");
    ASSERT_TRUE(WaitFor([&] { return EngineWidget() != nullptr; }));
    QTest::mouseClick(EngineWidget(), Qt::RightButton, Qt::NoModifier, QPoint(20, 15));
    QMenu* menu = nullptr;
    // The menu opens some time after the click and is found by its object name.
    ASSERT_TRUE(WaitFor([&] { return (menu = browser_->findChild<QMenu*>("EditMenu")) != nullptr; }));
    ASSERT_EQ(menu->actions().size(), 3);
    // Each entry carries the number of its command as data.
    EXPECT_EQ(menu->actions()[1]->data().toInt(), 57634);
    EXPECT_EQ(browser_->GetPageState().contextTarget.id, "name");
    // The third entry must reach the parent as WM_COMMAND with 57637.
    menu->actions()[2]->trigger();
    menu->close();
    EXPECT_TRUE(WaitFor([&] { return parent_->Count(platform::ui::WM_COMMAND) == 1; }));
    EXPECT_EQ(parent_->Received(platform::ui::WM_COMMAND)[0].first, "57637");
}

// A page whose renderer ends (here: killed) leaves the program running: the
// browser shows why instead of the page, the log says so, and the next page
// loads again with a renderer of its own. Last of the program's tests: the
// renderer killed may have served pages made ahead.
using BrowserRenderer = BrowserCalls;

TEST_F(BrowserRenderer, ARendererThatEndsLeavesAMessageAndTheNextPageShows)
{
    Load("<!DOCTYPE html><title>Before</title><p>before</p>");
    EXPECT_TRUE(browser_->EngineMessage().isEmpty());
    const qint64 renderer = browser_->Page()->renderProcessPid();
    // This must hold before the kill: a process id of 0 would send the signal to the test's own
    // process group.
    ASSERT_GT(renderer, 0);
    // Started before the kill, so that the line about the renderer is not missed.
    TestSupport::LogCapture log;
    ASSERT_EQ(::kill(static_cast<pid_t>(renderer), SIGKILL), 0);
    // The engine reports the end of its renderer some time later, so the message is waited for.
    ASSERT_TRUE(WaitFor([&] { return !browser_->EngineMessage().isEmpty(); })) << "no message after the renderer ended";
    EXPECT_NE(browser_->EngineMessage().toStdString().find("cannot be shown"), std::string::npos)
        << browser_->EngineMessage().toStdString();
    auto* message = browser_->findChild<QLabel*>(QStringLiteral("EngineMessage"));
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->isVisible());
    // The view is hidden while the message shows; the two never share the window here.
    EXPECT_FALSE(browser_->View()->isVisible());
    EXPECT_TRUE(log.Contains(2, "renderer")) << log.Dump();

    Load("<!DOCTYPE html><title>After</title><p>after</p>");
    EXPECT_EQ(browser_->Page()->title().toStdString(), "After");
    EXPECT_TRUE(browser_->EngineMessage().isEmpty());
    // The label is hidden, not deleted, so the pointer from before the second load can still be
    // used.
    EXPECT_FALSE(message->isVisible());
    EXPECT_TRUE(browser_->View()->isVisible());
}

}  // namespace

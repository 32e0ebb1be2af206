// Help > Program Topics in the running program: the real main window,
// started the way the program starts, opens the program help in the help
// center; the program's topic window shows its topic page in the program's
// own renderer, a link navigates, and the print preview shows the pages.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <memory>

#include "app/core/CTaxApp.h"
#include "app/program/ProgramClasses.h"
#include "app/core/StartupObjects.h"
#include "app/frame/CMainFrame.h"
#include "foundation/constants/CommandIds.h"
#include "help/center/CHelpBrowserWnd.h"
#include "help/center/CHelpDialog.h"
#include "help/center/HelpCenter.h"
#include "html/renderer/CDebugScriptView.h"
#include "html/renderer/CHTMLWnd.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "modules/access/FormLocator.h"
#include "modules/host/CTaxModuleManager.h"
#include "platform/core/Folders.h"
#include "platform/core/PrivateProfile.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/MenuResources.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "tests/app/core/AppTestSupport.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

// Runs the real application object inside temporary program, settings and Windows folders and
// drives its help windows and script view the way a user would. SetUp fills those folders before
// the application object is built, each test then calls InitInstance itself, and TearDown takes
// everything down again. The folders, menu resources, module manager and data manager are
// process-wide, so whatever a test leaves there would reach the next one. Several steps finish
// through posted events, which is why short runs of processEvents stand between an action and the
// checks on it.
class ProgramTopicsMenu : public testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    void SetUp() override
    {
        source = QUORIN_MODULE_DIR;
        // One module file answers for the whole module build. A skip here leaves app null, and
        // gtest still runs TearDown, so TearDown has to cope with that.
        if (!fs::exists(source / "1040_FEDRULE.so"))
            GTEST_SKIP() << "the stand-in modules are not built in " << source;
        program = TestSupport::MakeTempDir("program");
        // These folders are redirected before CTaxApp is constructed, so the profile values
        // written below go to the temporary settings.
        platform::SetProgramDirectory(program.string());
        platform::SetSettingsRoot(TestSupport::MakeTempDir("settings"));
        platform::SetWindowsDirectory(TestSupport::MakeTempDir("windows").string());
        fs::create_directories(program / "menus");
        fs::copy_file(fs::path(QUORIN_MENU_DIR) / "MainMenus.json", program / "menus" / "MainMenus.json");
        fs::create_directories(program / "help");
        // copy_file without options throws when the source is missing or the target exists, so a
        // lost help page stops the setup here and not in the middle of a test.
        for (const char* page : {"Topics.htm", "Printing.htm", "ProgramTopics.dat"})
            fs::copy_file(fs::path(QUORIN_HELP_DIR) / page, program / "help" / page);
        AppTest::StageType(source, program, "1040");
        app = std::make_unique<CTaxApp>();
        // The stored size equals the real screen, so start-up takes the display as already judged
        // and opens no warning dialog that nothing would answer. Without a screen there is no size
        // to store.
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            app->WriteProfileInt("SETTINGS", "DISPWIDTH", screen->geometry().width());
            app->WriteProfileInt("SETTINGS", "DISPHEIGHT", screen->geometry().height());
        }
        // The practice's storage was chosen before: no storage choice page.
        app->WriteProfileInt("SETTINGS", "PREPINITIALIZED", 1);
        // Runs before InitInstance, after which the tests expect the main window to be a
        // CMainFrame.
        ProgramClasses::Install(*app);
    }
    void TearDown() override
    {
        // The topic window goes before the application it belongs to. Deleting null does nothing,
        // so a test that opened no such window passes through here too.
        delete Render::CHelpTopicWnd::Current();
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        if (app) app->ExitInstance();
        app.reset();
        // The menu registry is static and outlives the app, so the entries are taken out for the
        // next test to start without them.
        for (int id : {919, 158, 837, 162, 161, 1052, 1906}) platform::ui::MenuResources::Unregister(id);
        theModuleManager.UnloadAll();
        theDataManager.Close(true);
        platform::SetProgramDirectory("");
        platform::SetSettingsRoot({});
        platform::SetWindowsDirectory("");
    }

    fs::path source;
    fs::path program;
    std::unique_ptr<CTaxApp> app;
};

TEST_F(ProgramTopicsMenu, HelpShowsATopicWhoseLinksNavigateAndWhosePagesPrint)
{
    ASSERT_TRUE(app->InitInstance());
    auto* frame = dynamic_cast<CMainFrame*>(app->GetMainWnd());
    ASSERT_NE(frame, nullptr);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();

    // Help > Program Topics is the program help's contents in the help center.
    QAction* topics = platform::ui::MenuResources::FindCommand(*frame->menuBar(), ProgramCommand::HelpTopics);
    ASSERT_NE(topics, nullptr) << "Help > Program Topics";
    // The ampersand marks the mnemonic key and is part of the action's text.
    EXPECT_EQ("Program &Topics...", topics->text().toStdString());
    topics->trigger();
    ASSERT_NE(HelpCenter::Dialog(), nullptr);
    EXPECT_EQ(HelpCenter::Dialog()->HelpWindow()->Book(), "PROGRAM HELP");
    EXPECT_EQ(HelpCenter::Dialog()->HelpWindow()->CurrentPage(), "DEFAULT.HTM");
    HelpCenter::Close();

    // The program's own topic window over its topic file.
    const std::string folder = platform::ProgramDirectory() + "help";
    Render::CHelpTopicWnd::Open(frame, folder + "/ProgramTopics.dat", folder, "Topics.htm");
    Render::CHelpTopicWnd* window = Render::CHelpTopicWnd::Current();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ("Program Topics", window->windowTitle().toStdString());
    Render::CHTMLWnd& html = window->HtmlWindow();
    ASSERT_FALSE(html.LinkWindows().empty());
    // Link 0 is also the one that the keyboard walk below has to reach.
    EXPECT_EQ("Printing.htm", html.LinkWindows()[0]->Url());

    // From the keyboard: Tab into the page puts the focus in its text area;
    // Shift+Tab walks back over the three links to the first; Enter.
    QApplication::setActiveWindow(window);
    // Activation arrives asynchronously from the window system, and a widget gets the keyboard
    // focus only in an active window, so setFocus has to wait for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isActiveWindow(); }));
    html.setFocus(Qt::TabFocusReason);
    ASSERT_NE(nullptr, qobject_cast<Render::CHTMLEdit*>(QApplication::focusWidget()))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none") << " active "
        << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none");
    // The focus widget is read anew for each key because each key moves it: from the text area to
    // link 2, then link 1, then link 0.
    for (int i = 0; i < 3; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    ASSERT_EQ(html.LinkWindows()[0], QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ("Printing.htm", window->CurrentPage());
    EXPECT_EQ("Printing your return", html.DocumentTitle());

    // Print preview of the topic: the preview dialog draws the pages.
    int previewPages = -1;
    // Set up before PrintPreview, because that call blocks in the modal dialog until the reject()
    // in this callback ends it.
    const auto shown = TestSupport::AnswerModal<QPrintPreviewDialog>([&](QPrintPreviewDialog& dialog) {
        if (auto* preview = dialog.findChild<QPrintPreviewWidget*>()) previewPages = preview->pageCount();
        dialog.reject();
    });
    window->PrintPreview();
    ASSERT_TRUE(shown.Answered()) << "the print preview";
    EXPECT_EQ(1, previewPages);

    // What the preview shows, printed to a file: the page with its footer.
    QTemporaryDir dir;
    const QString path = dir.filePath("topic.pdf");
    {
        // The inner block destroys the writer, and so completes the PDF, before pdftotext reads
        // it.
        QPdfWriter pdf(path);
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        // Without the date the footer reads the same on any day.
        html.SetPrintDate(false);
        // The range runs far past the last page. The result is the number of pages printed, here
        // 1, the same as the preview counted.
        EXPECT_EQ(1, html.Print(pdf, 1, 10000));
    }
    QProcess text;
    text.start("pdftotext", {"-layout", path, "-"});
    // Also false when pdftotext could not be started, so a machine without the tool fails here.
    ASSERT_TRUE(text.waitForFinished(20000));
    const std::string printed = text.readAllStandardOutput().toStdString();
    EXPECT_NE(std::string::npos, printed.find("Check the forms you want to print")) << printed;
    // The -layout option keeps horizontal gaps as spaces, so the title followed by six of them is
    // the one in the footer, with more text to its right.
    EXPECT_NE(std::string::npos, printed.find("Printing your return      ")) << printed;
    EXPECT_NE(std::string::npos, printed.find("Page 1")) << printed;

    // With a return open, a footer that names the taxpayer names the one
    // of that return.
    app->OnFileNew();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    FormLocator(&theModuleManager, "USWTPINFO", 1, true).SetText("TaxpayerFName", 0, "Anna");
    FormLocator(&theModuleManager, "USWTPINFO", 1, true).SetText("TaxpayerLName", 0, "Lee");
    // In this mode the footer is the page title, a dash and the taxpayer: "Printing your return"
    // and "Anna Lee" from the fields just set.
    html.SetFooterMode(3);
    EXPECT_EQ("Printing your return - Anna Lee", html.PrintFooter());

    // A text area bound to a field of the return shows it and stores what
    // the user typed there as an entry of that field.
    ASSERT_TRUE(html.LoadText("<TITLE>Your name</TITLE>First name: <TEXTAREA FORM=USWTPINFO FIELD=TaxpayerFName ROWS=1></TEXTAREA>"
                              "<A HREF=\"Topics.htm\">Topics</A>"));
    ASSERT_EQ(1u, html.Edits().size());
    Render::CHTMLEdit* edit = html.Edits()[0];
    EXPECT_EQ("Anna", edit->toPlainText().toStdString());
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isActiveWindow(); }));
    edit->setFocus(Qt::TabFocusReason);
    // Typing replaces the selection. Without it "Beth" would be added to the "Anna" already there.
    edit->selectAll();
    QTest::keyClicks(edit, "Beth");
    // Tab has to leave the area and not be typed into it: the stored value is plain "Beth",
    // without a tab character.
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ("Beth", FormLocator(&theModuleManager, "USWTPINFO", 1, true).GetText("TaxpayerFName", 0));
    // The footer mode is still 3, and the footer is worked out on request, so it has both the new
    // page's title and the name just typed.
    EXPECT_EQ("Your name - Beth Lee", html.PrintFooter());
}

}  // namespace

namespace {

// The debug mode is checked as off, on and off again, so it must follow the opening and closing of
// the view and not be left on from elsewhere.
TEST_F(ProgramTopicsMenu, TheScriptViewOpensByItsKeysAndEndsScriptDebugging)
{
    ASSERT_TRUE(app->InitInstance());
    auto* frame = dynamic_cast<CMainFrame*>(app->GetMainWnd());
    ASSERT_NE(frame, nullptr);
    // Key shortcuts are matched in the active window, so the frame is shown and activated before
    // the keys are sent.
    frame->show();
    QApplication::setActiveWindow(frame);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    ASSERT_FALSE(theInterviewManager.IsScriptDebugMode());

    QTest::keyClick(frame, Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);
    Render::CDebugScriptView* view = nullptr;
    // The view is a top-level window, so it is looked for among all of them. The visibility test
    // passes over a view that exists but was not opened.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<Render::CDebugScriptView*>(w); found && found->isVisible()) view = found;
    ASSERT_NE(view, nullptr) << "Ctrl+Shift+F12 opens the script view";
    EXPECT_TRUE(theInterviewManager.IsScriptDebugMode());
    EXPECT_FALSE(view->Edit()->toPlainText().isEmpty());
    view->close();
    // Lets the work that closing posted run before the mode is read. The view pointer is not used
    // again, since closing may have deleted the window.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_FALSE(theInterviewManager.IsScriptDebugMode());
}

}  // namespace

// The answer center in the running program: the real main window, started
// the way the program starts, opens it (as the help pane's links do) with its
// page; Help > Search is the help search, not the answer center.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <filesystem>
#include <memory>

#include "app/core/CTaxApp.h"
#include "app/program/ProgramClasses.h"
#include "app/core/StartupObjects.h"
#include "app/frame/CMainFrame.h"
#include "foundation/constants/CommandIds.h"
#include "html/browser/BrowserEngine.h"
#include "help/search/CHelpSearchDlg.h"
#include "html/browser/CHelpCenterDlg.h"
#include "html/browser/CTaxBrowser.h"
#include "modules/host/CTaxModuleManager.h"
#include "platform/core/Folders.h"
#include "platform/core/PrivateProfile.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/MenuResources.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "tests/app/core/AppTestSupport.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

class AnswerCenterMenu : public testing::Test {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }

    void SetUp() override
    {
        source = QUORIN_MODULE_DIR;
        if (!fs::exists(source / "1040_FEDRULE.so"))
            GTEST_SKIP() << "the stand-in modules are not built in " << source;
        program = TestSupport::MakeTempDir("program");
        platform::SetProgramDirectory(program.string());
        platform::SetSettingsRoot(TestSupport::MakeTempDir("settings"));
        platform::SetWindowsDirectory(TestSupport::MakeTempDir("windows").string());
        fs::create_directories(program / "menus");
        fs::copy_file(fs::path(QUORIN_MENU_DIR) / "MainMenus.json", program / "menus" / "MainMenus.json");
        AppTest::StageType(source, program, "1040");
        app = std::make_unique<CTaxApp>();
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            app->WriteProfileInt("SETTINGS", "DISPWIDTH", screen->geometry().width());
            app->WriteProfileInt("SETTINGS", "DISPHEIGHT", screen->geometry().height());
        }
        // The practice's storage was chosen before: no storage choice page.
        app->WriteProfileInt("SETTINGS", "PREPINITIALIZED", 1);
        ProgramClasses::Install(*app);
    }
    void TearDown() override
    {
        if (CHelpCenterDlg* open = CHelpCenterDlg::Current())
            open->OnCloseRequest();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        if (app)
            app->ExitInstance();
        app.reset();
        for (int id : {919, 158, 837, 162, 161, 1052, 1906})
            platform::ui::MenuResources::Unregister(id);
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

TEST_F(AnswerCenterMenu, TheAnswerCenterOpensWithItsPageAndHelpSearchLeavesItAlone)
{
    // The engine, once loaded, stays for the process: an earlier test of
    // the same run may have loaded it.
    const bool loadedBefore = HtmlBrowser::EngineLoaded();
    ASSERT_TRUE(app->InitInstance());
    auto* frame = dynamic_cast<CMainFrame*>(app->GetMainWnd());
    ASSERT_NE(frame, nullptr);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    // The main window is up before the engine is: no browser has been made.
    if (!loadedBefore) {
        EXPECT_FALSE(HtmlBrowser::EngineLoaded());
    }

    // Help > Search is the help search of the help books (answered here
    // with Cancel), never the answer center.
    QAction* search = platform::ui::MenuResources::FindCommand(*frame->menuBar(), ProgramCommand::HelpSearch);
    ASSERT_NE(search, nullptr) << "Help > Search";
    EXPECT_EQ(search->text().toStdString(), "&Search...");
    {
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<CHelpSearchDlg>(platform::IDCANCEL);
        search->trigger();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(dialogs.Pending(), 0u);
    }
    EXPECT_EQ(CHelpCenterDlg::Current(), nullptr);

    // The answer center, opened over the main window as the help pane opens it.
    ASSERT_NE(CHelpCenterDlg::Open(frame), nullptr);
    ASSERT_TRUE(BrowserTest::WaitFor([] { return CHelpCenterDlg::Current() != nullptr; }, 5000))
        << "no answer center";
    CHelpCenterDlg* center = CHelpCenterDlg::Current();
    EXPECT_TRUE(center->isVisible());
    EXPECT_EQ(center->windowTitle().toStdString(), "Answer Center");

    // Its page, from the program's resources, with the program's picture.
    CTaxBrowser& browser = *center->GetBrowser();
    ASSERT_TRUE(BrowserTest::WaitFor([&] {
        return browser.Title() == "Answer Center" &&
               BrowserTest::RunScript(browser, "var i = document.getElementById('logo'); i && i.complete && i.naturalWidth")
                       .toInt() == 24;
    })) << "the answer center's page did not load";
    // This program does not link the engine: the first browser loaded it
    // from the engine library by its fixed place.
    EXPECT_TRUE(HtmlBrowser::EngineLoaded());
    EXPECT_TRUE(HtmlBrowser::EngineLibraryPath().ends_with(HtmlBrowser::kEngineLibraryName))
        << HtmlBrowser::EngineLibraryPath();

    // Asked again, the one answer center comes to the front.
    CHelpCenterDlg::Open(frame);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(CHelpCenterDlg::Current(), center);
}

}  // namespace

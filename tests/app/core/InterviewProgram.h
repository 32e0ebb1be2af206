// The real program's main window over the stand-in 1040 modules, offscreen,
// with a preparer whose returns open in the interview: what the tests of the
// interview in the running program share.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/core/CTaxApp.h"
#include "app/program/ProgramAppServices.h"
#include "app/program/ProgramClasses.h"
#include "app/core/StartupObjects.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/CTaxView.h"
#include "foundation/strings/StrHelpers.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "interview/scripts/ScriptFormat.h"
#include "modules/access/FormLocator.h"
#include "modules/host/CTaxModuleManager.h"
#include "platform/core/Folders.h"
#include "platform/core/PrivateProfile.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/MenuResources.h"
#include "platform/ui/StandardIds.h"
#include "practice/services/PreparerData.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "tests/app/core/AppTestSupport.h"
#include "tests/support/TestEnvironment.h"

namespace InterviewProgramTest {

namespace fs = std::filesystem;

// A preparer whose returns open in the interview.
class InterviewFirst : public Tax::LocalPreparerData {
public:
    InterviewFirst() : previous(Tax::SetPreparerData(this)) {}
    ~InterviewFirst() override { Tax::SetPreparerData(previous); }
    InterviewFirst(const InterviewFirst&) = delete;
    InterviewFirst& operator=(const InterviewFirst&) = delete;
    Tax::PrepPreferences GetPrepPrefs(const std::string& caller) override
    {
        Tax::PrepPreferences prefs = LocalPreparerData::GetPrepPrefs(caller);
        prefs.initialReturnView = 1;
        return prefs;
    }

private:
    Tax::IPreparerData* previous;
};

class InterviewProgram : public testing::Test {
protected:

    void SetUp() override
    {
        const fs::path source = QUORIN_MODULE_DIR;
        if (!fs::exists(source / "1040_FEDRULE.so")) GTEST_SKIP() << "the stand-in modules are not built in " << source;
        program = TestSupport::MakeTempDir("program");
        platform::SetProgramDirectory(program.string());
        // This year's settings in a folder of their own: last year's, beside
        // them, are then this test's too.
        const fs::path settings = TestSupport::MakeTempDir("settings") / "Quorin 2016";
        fs::create_directories(settings);
        platform::SetSettingsRoot(settings);
        platform::SetWindowsDirectory(TestSupport::MakeTempDir("windows").string());
        AppTest::StageType(source, program, "1040");
        fs::create_directories(program / "menus");
        fs::copy_file(fs::path(QUORIN_MENU_DIR) / "MainMenus.json", program / "menus" / "MainMenus.json");
        app = std::make_unique<CTaxApp>();
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            app->WriteProfileInt("SETTINGS", "DISPWIDTH", screen->geometry().width());
            app->WriteProfileInt("SETTINGS", "DISPHEIGHT", screen->geometry().height());
        }
        // The practice's storage was chosen before: no storage choice page.
        app->WriteProfileInt("SETTINGS", "PREPINITIALIZED", 1);
        AppTest::InstallProgram(*app);
        ProgramClasses::Install(*app, MakeServices());
        BeforeStart();
        ASSERT_TRUE(app->InitInstance());
        Pump();
    }
    void TearDown() override
    {
        StopProgram();
        platform::SetProgramDirectory("");
        platform::SetSettingsRoot({});
        platform::SetWindowsDirectory("");
    }

    // The program ends as on exit: its menus, modules and open return go.
    void StopProgram()
    {
        if (app) app->ExitInstance();
        app.reset();
        for (int id : {919, 158, 837, 162, 161, 1052, 1906}) platform::ui::MenuResources::Unregister(id);
        theInterviewManager.DeallocateHistoryList();
        theModuleManager.UnloadAll();
        theDataManager.Close(true);
    }
    // The program ends and starts again on the same settings, the practice's
    // storage read anew; `beforeStart` scripts the new start's dialogs.
    void RestartProgram(const std::function<void()>& beforeStart = {})
    {
        StopProgram();
        app = std::make_unique<CTaxApp>();
        AppTest::InstallProgram(*app);
        ProgramClasses::Install(*app, MakeServices());
        Tax::SetPreparerData(nullptr);
        app->Prep().ReadStorageSettings();
        if (beforeStart) beforeStart();
        ASSERT_TRUE(app->InitInstance());
        Pump();
    }

    // Settings a test needs before the program starts.
    virtual void BeforeStart() {}
    // The program's answers to the application; a test may change one.
    virtual std::unique_ptr<ProgramAppServices> MakeServices() { return std::make_unique<ProgramAppServices>(*app); }

    static void Pump()
    {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    CMainFrame* Frame() const { return dynamic_cast<CMainFrame*>(app->GetMainWnd()); }
    CTaxView* Interview() const { return Frame() ? dynamic_cast<CTaxView*>(Frame()->GetActiveView()) : nullptr; }
    // A new return as the application's New makes it (the File menu's New
    // asks in the Add Client dialog what to add first).
    void NewReturn()
    {
        app->OnFileNew();
        Pump();
    }
    static void Enter(const char* form, const char* field, const char* text)
    {
        FormLocator(&theModuleManager, form, 1, true).SetText(field, 0, text);
    }
    void Click(QPushButton* button)
    {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled()) << button->text().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        Pump();
    }
    // The question on screen, upper-cased (the scripts' jumps name their
    // targets so).
    std::string Shown() const
    {
        return Interview() ? AsciiUpper(Interview()->GetShownQuestion()) : std::string();
    }

    InterviewFirst preparer;
    fs::path program;
    std::unique_ptr<CTaxApp> app;
};

// The program's answers with the interview view's help pane the test's own.
class ServicesWithHelpPane : public ProgramAppServices {
public:
    ServicesWithHelpPane(CTaxApp& application, IHelpPaneSource& pane) : ProgramAppServices(application), pane_(pane) {}
    MainViewServices InterviewViewRoles() override
    {
        const MainViewServices roles = ProgramAppServices::InterviewViewRoles();
        return {roles.requests, pane_, roles.partnerConsent, roles.details};
    }

private:
    IHelpPaneSource& pane_;
};

}  // namespace InterviewProgramTest

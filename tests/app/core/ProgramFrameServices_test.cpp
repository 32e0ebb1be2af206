// The program's answers to what the main frame asks: the windows of
// subsystems not in this build, Select State along the frame's routing, the
// auto-save question and the frame's own preparer start-up, with the
// program started over the stand-in modules, offscreen.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "clientmgr/master/MasterPrefsBrowserDlg.h"
#include "foundation/constants/ReportIds.h"
#include "platform/ui/DialogResponder.h"
#include "app/core/CTaxApp.h"
#include "app/program/ProgramClasses.h"
#include "app/program/ProgramFrameServices.h"
#include "app/core/StartupObjects.h"
#include "app/frame/CFormsSplitterView.h"
#include "app/frame/CMainFrame.h"
#include "appointments/windows/CApptReminder.h"
#include "forms/explorer/CExpBar.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/constants/WindowMessages.h"
#include "modules/host/CTaxModuleManager.h"
#include "platform/core/Folders.h"
#include "platform/core/PrivateProfile.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/MenuResources.h"
#include "practice/services/OnlineSession.h"
#include "practice/services/PracticeStartup.h"
#include "reports/ui/CReportDlg.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "tests/app/core/AppTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using platform::ui::CmdCode;
using platform::ui::CmdUI;
using platform::ui::CommandId;

// The program's frame, which can be told to handle Select State and keeps
// the commands routed through it.
class RoutingFrame : public CMainFrame {
public:
    using CMainFrame::CMainFrame;
    bool OnCmdMsg(CommandId id, CmdCode code, CmdUI* ui) override
    {
        if (code == CmdCode::Command) routed.push_back(id);
        if (handlesSelectState && id == ProgramCommand::SelectState) return true;
        return CMainFrame::OnCmdMsg(id, code, ui);
    }
    std::vector<CommandId> routed;
    bool handlesSelectState = false;
};

// A local practice that may be offline and counts the start-up's first question.
class Practice : public Tax::LocalPracticeStartup, public Tax::LocalOnlineSession {
public:
    bool IsPracticeMigrated() override
    {
        ++migrationChecks;
        return migrated;
    }
    bool LaunchUpdater() override
    {
        ++updaterLaunches;
        return true;
    }
    bool HasOnlineSession() override { return offline; }
    bool IsSessionOffline() override { return offline; }
    int migrationChecks = 0;
    int updaterLaunches = 0;
    bool migrated = false;
    bool offline = false;
};

// This practice has no preparer of the login: start-up opens the master
// information on its Preparers tab (so one can be made), and the user
// closes it. Every other dialog is the strict responder's.
class ClosesMasterInformation : public platform::ui::DialogResponder {
public:
    ClosesMasterInformation() : previous_(platform::ui::SetDialogResponder(this)) {}
    ~ClosesMasterInformation() override { platform::ui::SetDialogResponder(previous_); }
    ClosesMasterInformation(const ClosesMasterInformation&) = delete;
    ClosesMasterInformation& operator=(const ClosesMasterInformation&) = delete;
    std::optional<int> Answer(platform::ui::Dialog& dialog) override
    {
        if (dynamic_cast<MasterPrefs::MasterPrefsBrowserDlg*>(&dialog) != nullptr) return platform::IDCANCEL;
        return previous_ != nullptr ? previous_->Answer(dialog) : std::nullopt;
    }

private:
    platform::ui::DialogResponder* previous_;
};

class ProgramFrameServicesTest : public testing::Test {
protected:
    ClosesMasterInformation closesMasterInformation;
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    void SetUp() override
    {
        source = QUORIN_MODULE_DIR;
        if (!fs::exists(source / "1040_FEDRULE.so")) GTEST_SKIP() << "the stand-in modules are not built in " << source;
        program = TestSupport::MakeTempDir("program");
        platform::SetProgramDirectory(program.string());
        platform::SetSettingsRoot(TestSupport::MakeTempDir("settings"));
        platform::SetWindowsDirectory(TestSupport::MakeTempDir("windows").string());
        fs::create_directories(program / "menus");
        fs::copy_file(fs::path(QUORIN_MENU_DIR) / "MainMenus.json", program / "menus" / "MainMenus.json");
        previousStartup = Tax::SetPracticeStartup(&practice);
        previousSession = Tax::SetOnlineSession(&practice);
        app = std::make_unique<CTaxApp>();
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            app->WriteProfileInt("SETTINGS", "DISPWIDTH", screen->geometry().width());
            app->WriteProfileInt("SETTINGS", "DISPHEIGHT", screen->geometry().height());
        }
        ProgramClasses::Install(*app, [](const MainFrameServices& built) { return new RoutingFrame(built); });
        services = std::make_unique<ProgramFrameServices>(*app);
    }
    void TearDown() override
    {
        services.reset();
        if (app) app->ExitInstance();
        app.reset();
        theModuleManager.UnloadAll();
        theDataManager.Close(true);
        Tax::SetPracticeStartup(previousStartup);
        Tax::SetOnlineSession(previousSession);
        for (int id : {919, 1961, 1614, 158, 837, 162, 161, 1052, 1906}) platform::ui::MenuResources::Unregister(id);
        platform::SetProgramDirectory("");
        platform::SetSettingsRoot({});
        platform::SetWindowsDirectory("");
    }

    // A 1040 program started, its start-up tasks run.
    void Start()
    {
        AppTest::StageType(source, program, "1040");
        ASSERT_TRUE(app->InitInstance());
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        ASSERT_NE(Frame(), nullptr);
    }
    RoutingFrame* Frame() const { return dynamic_cast<RoutingFrame*>(app->GetMainWnd()); }

    fs::path source;
    fs::path program;
    Practice practice;
    Tax::IPracticeStartup* previousStartup = nullptr;
    Tax::IOnlineSession* previousSession = nullptr;
    std::unique_ptr<CTaxApp> app;
    std::unique_ptr<ProgramFrameServices> services;
};

// The reminder check's dialog lists the due appointments; Escape changes
// nothing and answers Cancel, so the frame does not refresh the calendar.
TEST_F(ProgramFrameServicesTest, TheReminderDialogListsTheDueAppointments)
{
    std::vector<std::string> rows;
    QString caption;
    TestSupport::ModalAnswer answer([](QWidget& w) { return dynamic_cast<CApptReminder*>(&w) != nullptr; },
                                    [&](QWidget& w) {
                                        auto& reminder = static_cast<CApptReminder&>(w);
                                        caption = reminder.windowTitle();
                                        for (int i = 0; i < reminder.List()->topLevelItemCount(); ++i)
                                            rows.push_back(reminder.List()->topLevelItem(i)->text(0).toStdString() +
                                                           " | " +
                                                           reminder.List()->topLevelItem(i)->text(1).toStdString());
                                        reminder.reject();
                                    });
    EXPECT_EQ(services->RunReminderDialog({"Smith", ""}, {"9:00am on 1/5/2017", "9:30am on 1/5/2017"}),
              platform::IDCANCEL);
    EXPECT_TRUE(answer.Answered());
    EXPECT_EQ(caption, QStringLiteral("Quorin Appointment Reminder"));
    // An entry without a subject is dropped.
    EXPECT_EQ(rows, (std::vector<std::string>{"Smith | 9:00am on 1/5/2017"}));
    EXPECT_EQ(services->ServerMode(), 0) << "production";
}

// A state's e-file instructions of the Reports menu show in the report
// dialog for that module.
TEST_F(ProgramFrameServicesTest, EfileInstructionsOfAModuleShowInTheReportDialog)
{
    Start();
    ASSERT_NE(theModuleManager.GetModuleAt(1), nullptr);
    int shown = 0;
    std::string page;
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<Reports::CReportDlg>(platform::IDCANCEL, [&](Reports::CReportDlg& dialog) {
        shown = dialog.ReportId();
        page = dialog.PageText();
    });
    services->RunReportDialog(1, Reports::ReportId::EfileFilingInstructions);
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(shown, Reports::ReportId::EfileFilingInstructions);
    EXPECT_NE(page.find("sign Form 8879"), std::string::npos) << page;
}

TEST_F(ProgramFrameServicesTest, TheProgramsFrameReachesTheseServices)
{
    Start();
    TestSupport::LogCapture log;
    // Away from the forms, the explorer bar's words go to the frame's own bar.
    ASSERT_EQ(dynamic_cast<CFormsSplitterView*>(CMainFrame::GetCurrentView()), nullptr);
    ASSERT_TRUE(Frame()->GetExplorerStrip()->OpenButton()->isEnabled());
    Frame()->SendMessage(WindowMessage::ExplorerBarCommand, 0, reinterpret_cast<platform::ui::LPARAM>("DISABLE_OPEN"));
    Frame()->SendMessage(WindowMessage::ExplorerBarCommand, 0, 0);  // no word: nothing
    EXPECT_FALSE(Frame()->GetExplorerStrip()->OpenButton()->isEnabled());
    // The first state's paper filing: no state is active yet, so the states
    // are offered; a newly installed state is offered with its own words.
    TestSupport::DialogScript dialogs;
    dialogs.Expect("CAddStates", platform::IDCANCEL);
    Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::StatePaperFirst);
    dialogs.Expect("CAddStates", platform::IDCANCEL);
    EXPECT_EQ(services->RunAddStatesDialog(), platform::IDCANCEL);
    EXPECT_EQ(dialogs.Pending(), 0u);
}

TEST_F(ProgramFrameServicesTest, SelectStateGoesAlongTheFramesRouting)
{
    Start();
    RoutingFrame& frame = *Frame();
    {
        TestSupport::LogCapture log;
        frame.handlesSelectState = true;
        frame.routed.clear();  // the start-up's own commands
        services->SelectState(frame);
        EXPECT_EQ(frame.routed, std::vector<CommandId>{ProgramCommand::SelectState});
        EXPECT_FALSE(log.Contains("Select State")) << log.Dump();
    }
    {
        // Past the frame the application handles it: the states dialog.
        TestSupport::LogCapture log;
        TestSupport::DialogScript dialogs;
        dialogs.Expect("CAddStates", platform::IDCANCEL);
        frame.handlesSelectState = false;
        services->SelectState(frame);
        EXPECT_FALSE(log.Contains(2, "CMainFrame Select State: not available in this build")) << log.Dump();
    }
}

TEST_F(ProgramFrameServicesTest, TheAutoSaveQuestionIsTheAutoSaveDialog)
{
    Start();
    TestSupport::DialogScript dialogs;
    dialogs.Expect("CAutoSaveDlg", platform::IDOK).Expect("CAutoSaveDlg", platform::IDCANCEL);
    EXPECT_EQ(services->RunAutoSaveDialog(*Frame()), platform::IDOK);
    EXPECT_EQ(services->RunAutoSaveDialog(*Frame()), platform::IDCANCEL);
    EXPECT_EQ(dialogs.Pending(), 0u);
}

TEST_F(ProgramFrameServicesTest, PreparerStartupIsTheFramesOwnOverThePracticeServices)
{
    Start();
    const int before = practice.migrationChecks;
    EXPECT_TRUE(services->DoPrepStartup(*Frame()));
    EXPECT_EQ(practice.migrationChecks, before + 1);

    // An online session gone offline stops the start-up quietly.
    practice.offline = true;
    EXPECT_FALSE(services->DoPrepStartup(*Frame()));
    EXPECT_EQ(practice.migrationChecks, before + 2);
    EXPECT_NE(Frame(), nullptr);

    practice.offline = false;

    // A practice kept on this computer leaves no return to re-open.
    EXPECT_FALSE(services->RecoverInterruptedReturn(*Frame()));

    // A practice moved elsewhere: the updater finishes the move and this run
    // ends, which the application knows at once, before the window closes.
    EXPECT_FALSE(app->IsShutdownRequested());
    practice.migrated = true;
    EXPECT_FALSE(services->DoPrepStartup(*Frame()));
    EXPECT_EQ(practice.updaterLaunches, 1);
    EXPECT_TRUE(app->IsShutdownRequested());
}

}  // namespace

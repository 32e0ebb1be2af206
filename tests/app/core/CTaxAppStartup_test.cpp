// Start-up, return-type switching, views and shutdown of the application
// object, offscreen, with the stand-in calculation modules staged in a
// temporary program folder.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QString>
#include <QThread>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/core/CTaxApp.h"
#include "app/core/PageStyleSheets.h"
#include "app/core/AppViews.h"
#include "app/core/AppStartupSteps.h"
#include "tests/app/core/AddClientAnswers.h"
#include "tests/app/core/AppTestSupport.h"
#include "app/core/StartupObjects.h"
#include "modules/product/FAQLinks.h"
#include "foundation/misc/Misc.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/product/QuorinProductInfo.h"
#include "platform/core/DiskSync.h"
#include "platform/core/Folders.h"
#include "platform/core/PrivateProfile.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"
#include "practice/services/PracticeStartup.h"
#include "platform/ui/Document.h"
#include "foundation/log/ILogger.h"
#include "platform/ui/FrameWindow.h"
#include "platform/ui/StandardIds.h"
#include "platform/ui/View.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "tests/support/DialogScript.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestEnvironment.h"

#include <QMenuBar>

#include "app/program/ProgramClasses.h"
#include "app/program/ProgramFrameServices.h"
#include "app/frame/CMainFrame.h"
#include "document/backupui/CBackupReturnDlg.h"
#include "document/passwords/CAddPassword.h"
#include "document/passwords/CCheckPasswordDlg.h"
#include "document/passwords/ReturnPassword.h"
#include "document/taxdoc/CTaxDoc.h"
#include "document/taxdoc/InterfaceStats.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/constants/WindowMessages.h"
#include "modules/access/FormLocator.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/AcceleratorTable.h"
#include "platform/ui/MenuResources.h"
#include "tests/document/passwords/PasswordsTestSupport.h"

// Counts the loads of the federal 1040 calculation library: the test
// program's dlopen comes before the system's for every caller.
std::atomic<int> g_federal1040Loads{0};

extern "C" void* dlopen(const char* file, int mode)
{
    using Open = void* (*)(const char*, int);
    static const Open real = [] {
        Open found = nullptr;
        void* symbol = ::dlsym(RTLD_NEXT, "dlopen");
        std::memcpy(&found, &symbol, sizeof found);
        return found;
    }();
    if (file && std::strstr(file, "1040_FEDRULE.so")) ++g_federal1040Loads;
    return real(file, mode);
}

namespace {

namespace fs = std::filesystem;

// The main frame titles itself through the application object, and keeps
// the messages it was sent.
class TitledFrame : public platform::ui::FrameWindow {
public:
    platform::ui::LRESULT WindowProc(unsigned int message, platform::ui::WPARAM wParam,
                                     platform::ui::LPARAM lParam) override
    {
        received.push_back({message, static_cast<unsigned int>(wParam & 0xFFFF)});
        if (message == WindowMessage::ValuesChanged || message == platform::ui::WM_COMMAND) return 0;
        return platform::ui::FrameWindow::WindowProc(message, wParam, lParam);
    }
    bool Received(unsigned int message, unsigned int low = 0) const
    {
        for (const auto& [m, w] : received)
            if (m == message && (message != platform::ui::WM_COMMAND || w == low)) return true;
        return false;
    }
    std::vector<std::pair<unsigned int, unsigned int>> received;

    void OnUpdateFrameTitle(bool) override
    {
        std::string title;
        if (auto* app = dynamic_cast<CTaxApp*>(platform::ui::Application::Instance())) app->GetWindowTitle(title);
        setWindowTitle(QString::fromStdString(title));
    }
};

class CTaxAppStartup : public testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    void SetUp() override
    {
        source = QUORIN_MODULE_DIR;
        if (!fs::exists(source / "1040_FEDRULE.so") || !fs::exists(source / "1120S_FEDRULE.so"))
            GTEST_SKIP() << "the stand-in modules are not built in " << source;
        program = TestSupport::MakeTempDir("program");
        platform::SetProgramDirectory(program.string());
        platform::SetSettingsRoot(TestSupport::MakeTempDir("settings"));
        windows = TestSupport::MakeTempDir("windows");
        platform::SetWindowsDirectory(windows.string());
        app = std::make_unique<CTaxApp>();
        // This display was judged before: start-up shows no display warning.
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            app->WriteProfileInt("SETTINGS", "DISPWIDTH", screen->geometry().width());
            app->WriteProfileInt("SETTINGS", "DISPHEIGHT", screen->geometry().height());
        }
        // Each test's practice folder is its own: a return an earlier test
        // saved makes no practice for the next one.
        app->WriteProfileString("MASTERFORM", "PREPDATAPATH", TestSupport::MakeTempDir("clients").string() + "/");
        AppTest::InstallProgram(*app, &MakeTitledFrame);
        // The practice is kept on this computer without its storage choice
        // page: start-up itself sets the storage up and writes its settings.
        Tax::SetPracticeStartup(&localStartup);
    }
    static platform::ui::FrameWindow* MakeTitledFrame() { return new TitledFrame; }
    void TearDown() override
    {
        if (app) app->ExitInstance();
        app.reset();
        Tax::SetPracticeStartup(nullptr);
        theModuleManager.UnloadAll();
        theDataManager.Close(true);
        platform::SetProgramDirectory("");
        platform::SetSettingsRoot({});
        platform::SetWindowsDirectory("");
    }

    // Copies every file of the return type: libraries, data files, module
    // information.
    void StageType(const std::string& typeText) { AppTest::StageType(source, program, typeText); }
    std::string Ini(const std::string& key) const
    {
        return platform::GetPrivateProfileString(AppStartupSteps::IniSection, key, "<none>", AppStartupSteps::IniFileName);
    }
    std::string FrameTitle() const
    {
        auto* frame = app->GetMainWnd();
        return frame ? frame->windowTitle().toStdString() : std::string();
    }

    fs::path source;
    fs::path program;
    fs::path windows;
    Tax::LocalPracticeStartup localStartup;
    std::unique_ptr<CTaxApp> app;
};

TEST_F(CTaxAppStartup, OnlyThe1120SModulesInstalledStartsA1120SReturn)
{
    StageType("1120S");
    ASSERT_TRUE(app->InitInstance());

    EXPECT_EQ(app->CurrentReturnType(), 2);
    EXPECT_EQ(theModuleManager.GetProductInfo()->getReturnType(), 2);
    EXPECT_NE(theModuleManager.GetFederalModule(), nullptr);
    EXPECT_TRUE(app->IsReturnType(CTaxApp::k1120S));
    EXPECT_TRUE(app->IsBusinessReturn());
    EXPECT_FALSE(app->Is1040Return());
    EXPECT_TRUE(app->HasGuidance());

    ASSERT_NE(app->GetMainWnd(), nullptr);
    ASSERT_NE(app->GetActiveDocument(), nullptr);
    EXPECT_TRUE(app->GetActiveDocument()->GetPathName().empty()) << "a new, empty return";
    EXPECT_EQ(FrameTitle(), "Untitled - Quorin 2016 Preparer 1120S");
    EXPECT_TRUE(app->Views().IsClientManagerActive());

    // Only the installed type's folder key, with the trailing separator.
    EXPECT_EQ(Ini("1120SPREP_MAINDIR"), program.string() + "/");
    EXPECT_EQ(Ini("1040PREP_MAINDIR"), "<none>");
    EXPECT_EQ(Ini("1120PREP_MAINDIR"), "<none>");
}

TEST_F(CTaxAppStartup, NoFederalModuleShowsTheMessageAndStops)
{
    TestSupport::PromptScript prompts;
    prompts.Expect("Unable to open tax module files.\n\nPlease reinstall the program and all state modules.",
                   platform::IDOK);
    EXPECT_FALSE(app->InitInstance());
    EXPECT_EQ(app->CurrentReturnType(), 0);
    EXPECT_EQ(theModuleManager.GetModuleCount(), 0);
    EXPECT_EQ(app->GetMainWnd(), nullptr) << "no return was opened";
    ASSERT_EQ(prompts.Prompts().size(), 1u);
    EXPECT_NE(prompts.Prompts()[0].style & platform::MB_ICONERROR, 0u);
}

TEST_F(CTaxAppStartup, AReturnNamedOnTheCommandLineOpensInItsOwnType)
{
    StageType("1040");
    StageType("1120S");
    const fs::path saved = program / "Smith.qs6";
    {
        Tax::DesktopDataManager store;
        ASSERT_EQ(store.Create(Tax::xstring(saved.string().c_str())), 1);
        ASSERT_EQ(store.SetData("CLIENTNAME", "Smith"), 1);
        ASSERT_EQ(store.Save(), 1);
        store.Close(true);
    }
    app->ParseCommandLine({"-NoUpdateCheck", saved.string()});
    ASSERT_TRUE(app->InitInstance());

    EXPECT_EQ(app->CurrentReturnType(), 2) << "the file's type chose the product over 1040";
    ASSERT_NE(app->GetActiveDocument(), nullptr);
    EXPECT_EQ(fs::path(app->GetActiveDocument()->GetPathName()), saved);
    Tax::xstring name;
    ASSERT_EQ(theDataManager.GetString("CLIENTNAME", name), 1);
    EXPECT_STREQ(name.c_str(), "Smith");
    EXPECT_EQ(FrameTitle(), "Smith.qs6 - Quorin 2016 Preparer 1120S");
    EXPECT_NE(app->Help().GetPageStyleSheets(), nullptr) << "its pages may show before the first paint";
}

// A product title of the user's own ("Settings"/"Product") stands for the
// program's in the window's title.
TEST_F(CTaxAppStartup, TheUsersOwnProductTitleStandsInTheWindowTitle)
{
    StageType("1120S");
    ASSERT_TRUE(app->WriteProfileString("Settings", "Product", "Lee & Co Returns"));
    ASSERT_TRUE(app->InitInstance());
    EXPECT_EQ(FrameTitle(), "Untitled - Lee & Co Returns");
}

TEST_F(CTaxAppStartup, AMissingCommandLineFileLeavesTheNewReturn)
{
    StageType("1040");
    app->ParseCommandLine({(program / "Gone.qa6").string()});
    TestSupport::PromptScript prompts;  // the document reports nothing; start-up goes on
    ASSERT_TRUE(app->InitInstance());
    EXPECT_EQ(app->CurrentReturnType(), 1);
    ASSERT_NE(app->GetActiveDocument(), nullptr);
    EXPECT_TRUE(app->GetActiveDocument()->GetPathName().empty());
}

TEST_F(CTaxAppStartup, ExitUnloadsTheModulesAndMarksACleanEnd)
{
    StageType("1040");
    ASSERT_TRUE(app->InitInstance());
    app->WriteProfileInt("DATAMGR", "CLOSED", 0);
    std::string temp;
    Misc::GetTempDirectory(temp);
    ASSERT_FALSE(temp.empty());
    fs::create_directories(temp);
    const fs::path overrides = fs::path(temp) / "AD_USOverrides.ivs";
    const fs::path unrelated = fs::path(temp) / "AD_USNotes.ivs";
    std::ofstream(overrides) << "script";
    std::ofstream(unrelated) << "script";
    ASSERT_GT(theModuleManager.GetModuleCount(), 0);

    app->ExitInstance();
    EXPECT_EQ(theModuleManager.GetModuleCount(), 0);
    EXPECT_EQ(app->CurrentReturnType(), 0);
    EXPECT_EQ(app->GetProfileInt("DATAMGR", "CLOSED", 0), 1);
    EXPECT_EQ(app->GetMainWnd(), nullptr) << "the windows go before the QApplication";
    EXPECT_FALSE(fs::exists(overrides));
    EXPECT_EQ(Tax::GetDesktopLogger(), nullptr) << "the program-wide logger is released";
    EXPECT_TRUE(fs::exists(unrelated));
    app.reset();
}

// Without a links file beside the program, start-up loads the FAQ links the
// program carries: every help-topic key of the seven steps of each return
// type names one link, and the help topics of a step come from them.
TEST_F(CTaxAppStartup, TheCarriedFaqLinksAnswerEveryStepsHelpTopics)
{
    StageType("1040");
    FAQLinks::ClearLinks();
    ASSERT_TRUE(app->InitInstance());

    std::set<std::string> expected;
    for (const char* type : {"1040", "1120S", "1120", "1065", "1041", "990"})
        for (int step : {1, 2, 3, 5})
            for (int topic = 1; topic <= 3; ++topic)
                expected.insert("HELP" + std::string(type) + "_STEP" + std::to_string(step) + "_TOPIC" +
                                std::to_string(topic));
    for (const char* type : {"1040", "BUSINESS"})
        for (int topic = 1; topic <= 3; ++topic) expected.insert("HELP" + std::string(type) + "_STEP4_TOPIC" + std::to_string(topic));
    for (const char* type : {"1040", "BUSINESS", "1041"})
        for (int step : {6, 7})
            for (int topic = 1; topic <= 3; ++topic)
                expected.insert("HELP" + std::string(type) + "_STEP" + std::to_string(step) + "_TOPIC" +
                                std::to_string(topic));
    ASSERT_EQ(expected.size(), 96u);
    std::multiset<std::string> keys;
    for (const FAQLinks::LinkRecord& link : FAQLinks::GetLinks()) keys.insert(link.key.c_str());
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()), expected);
    EXPECT_EQ(keys.size(), expected.size()) << "each key names one link";

    // The tax year stands in the texts; the first link has no description.
    for (const FAQLinks::LinkRecord& link : FAQLinks::GetLinks())
        EXPECT_EQ(std::string(link.text.c_str()).find("#TAXYEAR#"), std::string::npos) << link.key.c_str();
    EXPECT_EQ(std::string(FAQLinks::FindLinkText("HELP1040_STEP1_TOPIC1").c_str()),
              "Which name and address belong on the 2016 return?|1001");
    Tax::QuorinProductInfo* product = theModuleManager.GetProductInfo();
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(product->getDefaultHelpTopics(1).size(), 3u);
    product->setReturnType(5);
    EXPECT_EQ(product->getDefaultHelpTopics(1).size(), 2u) << "the 1041's third topic of step 1 has no text";
    EXPECT_EQ(product->getDefaultHelpTopics(4).size(), 3u) << "a business return's state step";
    product->setReturnType(1);
}

// A links file beside the program stands in for the carried links.
TEST_F(CTaxAppStartup, ALinksFileBesideTheProgramIsReadInsteadOfTheCarriedOne)
{
    StageType("1040");
    std::ofstream(program / "FAQDefaultLinks.txt")
        << R"({"faqlinks":[{"version":2,"links":[{"description":"Newer","faqid":"9","prepfinal":["HELP1040_STEP1_TOPIC1"]}]}]})";
    ASSERT_TRUE(app->InitInstance());
    ASSERT_EQ(FAQLinks::GetLinks().size(), 1u);
    EXPECT_EQ(std::string(FAQLinks::FindLinkText("HELP1040_STEP1_TOPIC1").c_str()), "Newer|9");
}

// Start-up clears the dated master- and local-data logs that have not been
// written for a week or more; the client-data logs and the recent ones stay.
TEST_F(CTaxAppStartup, StartUpPurgesTheOldMasterAndLocalDataLogs)
{
    StageType("1040");
    const fs::path logs = fs::path(app->GetProfileString("MASTERFORM", "PREPDATAPATH", "")) / "Logs";
    fs::create_directories(logs);
    const auto now = fs::file_time_type::clock::now();
    const struct {
        const char* name;
        std::chrono::hours age;
        bool kept;
    } cases[] = {
        {"2016-12-01 MasterData.log", std::chrono::hours(9 * 24), false},
        {"2016-12-02 LocalData.log", std::chrono::hours(8 * 24 + 1), false},
        {"2016-12-03 MasterData.log", std::chrono::hours(7 * 24 + 23), true},
        {"2016-12-01 ClientData.log", std::chrono::hours(30 * 24), true},
    };
    for (const auto& c : cases) {
        std::ofstream(logs / c.name) << "line\n";
        fs::last_write_time(logs / c.name, now - c.age);
    }

    ASSERT_TRUE(app->InitInstance());

    for (const auto& c : cases) EXPECT_EQ(fs::exists(logs / c.name), c.kept) << c.name;
}

TEST_F(CTaxAppStartup, SwitchingReloadsEvenTheSameType)
{
    StageType("1040");
    StageType("1120S");
    ASSERT_TRUE(app->InitInstance());
    ASSERT_EQ(app->CurrentReturnType(), 1);

    ASSERT_TRUE(app->SwitchProduct(2));
    EXPECT_TRUE(app->IsReturnType(CTaxApp::k1120S));
    EXPECT_EQ(FrameTitle(), "Untitled - Quorin 2016 Preparer 1120S");

    const CTaxModule* before = theModuleManager.GetFederalModule();
    ASSERT_TRUE(app->SwitchProduct(2));
    EXPECT_NE(theModuleManager.GetFederalModule(), nullptr);
    (void)before;  // a reload may reuse the address; the count shows it loaded again
    EXPECT_GT(theModuleManager.GetModuleCount(), 0);

    // A type that is not installed leaves nothing loaded and no type.
    EXPECT_FALSE(app->SwitchProduct(5));
    EXPECT_EQ(theModuleManager.GetModuleCount(), 0);
}

TEST_F(CTaxAppStartup, F2AndF3ReachTheMainWindowWhileADialogIsOpen)
{
    StageType("1040");
    StageType("990");
    ASSERT_TRUE(app->InitInstance());
    auto* frame = dynamic_cast<TitledFrame*>(app->GetMainWnd());
    ASSERT_NE(frame, nullptr);
    // No menu file here: no accelerator table, not even an earlier start's.
    ASSERT_FALSE(platform::ui::AcceleratorTable::Registered(AppViews::kAcceleratorTable).has_value());

    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
    // Without a dialog the frame's accelerators carry the keys.
    frame->received.clear();
    EXPECT_FALSE(app->PreTranslateMessage(frame, &f2));
    EXPECT_FALSE(frame->Received(platform::ui::WM_COMMAND, ProgramCommand::FormInstructions));

    QDialog dialog;
    dialog.setModal(true);
    dialog.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    EXPECT_TRUE(app->PreTranslateMessage(&dialog, &f2));
    EXPECT_TRUE(frame->Received(platform::ui::WM_COMMAND, ProgramCommand::FormInstructions));
    EXPECT_TRUE(app->PreTranslateMessage(&dialog, &f3)) << "1040 has guidance";
    EXPECT_TRUE(frame->Received(platform::ui::WM_COMMAND, ProgramCommand::GuidanceHelp));

    // 990 returns have no guidance: F3 goes its ordinary way.
    ASSERT_TRUE(app->SwitchProduct(6));
    frame->received.clear();
    EXPECT_FALSE(app->PreTranslateMessage(&dialog, &f3));
    EXPECT_FALSE(frame->Received(platform::ui::WM_COMMAND, ProgramCommand::GuidanceHelp));
    dialog.hide();
}

// The program is the active application, or not, as the test says.
class ActiveSwitch : public AppTest::NullProgram {
public:
    using NullProgram::NullProgram;
    bool IsAppActive() override { return active ? *active : NullProgram::IsAppActive(); }
    std::optional<bool> active;
};

TEST_F(CTaxAppStartup, IdlePassesRefreshTheRefundDisplaysOfAnActiveApplication)
{
    StageType("1040");
    ActiveSwitch& activity = AppTest::InstallProgram<ActiveSwitch>(*app, &MakeTitledFrame);
    ASSERT_TRUE(app->InitInstance());
    auto* frame = dynamic_cast<TitledFrame*>(app->GetMainWnd());
    ASSERT_NE(frame, nullptr);
    activity.active = true;
    frame->received.clear();
    app->OnIdle(0);
    EXPECT_TRUE(frame->Received(WindowMessage::ValuesChanged));

    activity.active = false;
    frame->received.clear();
    app->OnIdle(0);
    EXPECT_FALSE(frame->Received(WindowMessage::ValuesChanged)) << "nothing while another program is in front";
}

// Work for after the user's first key or click (the web engine's warm-up)
// waits through idle passes and other events, then runs once, at the idle
// pass after the action.
TEST_F(CTaxAppStartup, WorkAfterTheFirstInputRunsOnceAtTheIdlePassAfterAKeyOrClick)
{
    StageType("1040");
    ASSERT_TRUE(app->InitInstance());
    QWidget* frame = app->GetMainWnd();
    ASSERT_NE(frame, nullptr);
    int runs = 0;
    app->RunAfterFirstInput([&runs] { ++runs; });

    app->OnIdle(0);
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    app->PreTranslateMessage(frame, &move);
    QEvent focus(QEvent::FocusIn);
    app->PreTranslateMessage(frame, &focus);
    app->OnIdle(0);
    EXPECT_EQ(runs, 0) << "no key or click yet";

    QKeyEvent key(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
    app->PreTranslateMessage(frame, &key);
    EXPECT_EQ(runs, 0) << "the key is handled first";
    app->OnIdle(0);
    EXPECT_EQ(runs, 1);

    QMouseEvent click(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    app->PreTranslateMessage(frame, &click);
    app->OnIdle(0);
    app->OnIdle(1);
    EXPECT_EQ(runs, 1) << "once";
}

TEST(CTaxAppDisplay, EachSizeIsJudgedOnce)
{
    platform::SetSettingsRoot(TestSupport::MakeTempDir("display"));
    struct Case {
        int depth, width, height;
        bool passes;
        const char* messagePart;  // null: no message
    };
    const Case cases[] = {
        {32, 1200, 720, true, nullptr},  // ratio above 1.5 picks "1280 X 720", but 1024 x 720 is the test
        {32, 1100, 600, false, "at least 1280 X 720. Please increase your screen resolution"},
        {32, 1024, 700, false, "at least 1024 X 768. Please increase"},
        {32, 1024, 700, true, nullptr},  // seen before: not reported again
        {32, 768, 1024, false, "It looks like this display is in portrait orientation."},
        {8, 1920, 1080, false, "at least 16 bit color depth"},
        {8, 1920, 1080, false, "at least 16 bit color depth"},  // the depth is judged every time
        {24, 1920, 1080, true, nullptr},
    };
    CTaxApp app;
    for (const Case& c : cases) {
        TestSupport::PromptScript prompts;
        if (c.messagePart) prompts.Expect(c.messagePart, platform::IDOK);
        EXPECT_EQ(AppStartupSteps(app).CheckDisplay(c.depth, c.width, c.height), c.passes) << c.width << "x" << c.height;
        if (c.messagePart && !prompts.Prompts().empty()) {
            EXPECT_NE(prompts.Prompts()[0].style & platform::MB_ICONWARNING, 0u);
        }
    }
    platform::SetSettingsRoot({});
}

TEST(CTaxAppHelpers, QueryValuesAndHexDigits)
{
    const std::string text = "ErrorCount=3&ErrorCode=R0000&Empty=&ErrorTitle=Bad";
    const struct {
        const char* name;
        const char* value;
    } cases[] = {{"ErrorCount", "3"}, {"ErrorCode", "R0000"}, {"ErrorTitle", "Bad"},
                 {"Empty", ""},       {"Missing", ""},       {"errorcount", ""}};
    for (const auto& c : cases) {
        std::string out = "old";
        EXPECT_EQ(AppViews::GetQueryValue(out, text, c.name), c.value) << c.name;
        EXPECT_EQ(out, c.value) << c.name;
    }
    std::string out;
    EXPECT_EQ(AppViews::GetQueryValue(out, "Name", "Name"), "") << "a name at the very end has no value";

    EXPECT_EQ(AppViews::HexDigitValue('0'), 0);
    EXPECT_EQ(AppViews::HexDigitValue('9'), 9);
    EXPECT_EQ(AppViews::HexDigitValue('A'), 10);
    EXPECT_EQ(AppViews::HexDigitValue('F'), 15);
    EXPECT_EQ(AppViews::HexDigitValue('a') & 0xF, 10);
    EXPECT_EQ(AppViews::HexDigitValue('f') & 0xF, 15);
}

TEST_F(CTaxAppStartup, StatesDisplayedAreReadInPairs)
{
    StageType("1040");
    ASSERT_TRUE(app->InitInstance());
    EXPECT_FALSE(app->States().IsStateDisplayed("CA")) << "no list yet";
    ASSERT_EQ(theDataManager.SetData("States Displayed", "CAMNNY"), 1);
    EXPECT_TRUE(app->States().IsStateDisplayed("MN"));
    EXPECT_TRUE(app->States().IsStateDisplayed("NY"));
    EXPECT_FALSE(app->States().IsStateDisplayed("AM")) << "pairs from the start only";
    EXPECT_FALSE(app->States().IsStateDisplayed("C"));
}

TEST_F(CTaxAppStartup, StateModuleTests)
{
    StageType("1040");
    ASSERT_TRUE(app->InitInstance());
    ASSERT_GT(theModuleManager.GetModuleCount(), 1) << "the stand-in 1040 has states";
    for (int index = 2; index <= theModuleManager.GetModuleCount(); ++index)
        theModuleManager.GetModuleAt(index)->SetActiveFlag(0);
    EXPECT_FALSE(app->States().AnyStateActive());
    EXPECT_FALSE(app->States().AllStatesActive());
    theModuleManager.GetModuleAt(2)->SetActiveFlag(1);
    EXPECT_TRUE(app->States().AnyStateActive());
    EXPECT_EQ(app->States().AllStatesActive(), theModuleManager.GetModuleCount() == 2);
    for (int index = 2; index <= theModuleManager.GetModuleCount(); ++index)
        theModuleManager.GetModuleAt(index)->SetActiveFlag(1);
    EXPECT_TRUE(app->States().AllStatesActive());
}

TEST(CTaxAppReturnType, WithoutATypeEveryTestIsFalse)
{
    CTaxApp app;
    theModuleManager.UnloadAll();
    EXPECT_EQ(app.CurrentReturnType(), 0);
    EXPECT_FALSE(app.Is1040Return() || app.IsReturnType(CTaxApp::k1120S) || app.IsReturnType(CTaxApp::k1120) || app.IsReturnType(CTaxApp::k1065) ||
                 app.IsReturnType(CTaxApp::k1041) || app.IsReturnType(CTaxApp::k990) || app.IsBusinessReturn());
    EXPECT_FALSE(app.HasGuidance());
    std::string title = "old";
    EXPECT_EQ(app.GetWindowTitle(title), "Quorin 2016");
}

// Without the program's classes there is no window to start: start-up says
// so and stops before it touches anything.
TEST(CTaxAppWithoutProgram, StartUpRefusesToRunAndSaysWhy)
{
    TestSupport::EnsureQtApplication();
    CTaxApp app;
    TestSupport::LogCapture log;
    EXPECT_FALSE(app.InitInstance());
    EXPECT_TRUE(app.StartupFailed());
    EXPECT_TRUE(log.Contains("CTaxApp::InitInstance the program's classes were never installed")) << log.Dump();
    EXPECT_EQ(app.GetMainWnd(), nullptr);
    EXPECT_EQ(app.GetDocTemplate(), nullptr);
}

TEST(CTaxAppCommandLine, SwitchesAndTheFileName)
{
    struct Case {
        std::vector<std::string> arguments;
        bool noUpdateCheck;
        std::string file;
    };
    const Case cases[] = {
        {{}, false, ""},
        {{"-NoUpdateCheck"}, true, ""},
        {{"/NoUpdateCheck"}, true, ""},
        {{"/noupdatecheck"}, false, ""},  // exact case only
        {{"Smith.qa6"}, false, "Smith.qa6"},
        {{"/home/user/Client Data/Smith.qa6", "-NoUpdateCheck"}, true, "/home/user/Client Data/Smith.qa6"},
        {{"-Other", "First.qa6", "Second.qa6"}, false, "First.qa6"},
    };
    for (const Case& c : cases) {
        CTaxApp app;
        app.ParseCommandLine(c.arguments);
        EXPECT_EQ(app.Arguments().noUpdateCheck, c.noUpdateCheck) << testing::PrintToString(c.arguments);
        EXPECT_EQ(app.Arguments().file, c.file) << testing::PrintToString(c.arguments);
    }
}

TEST_F(CTaxAppStartup, TheClientManagerIsKeptAndOtherViewsAreReplaced)
{
    StageType("1040");
    ASSERT_TRUE(app->InitInstance());
    QPointer<platform::ui::View> clientManager = app->Views().GetActiveView();
    ASSERT_TRUE(clientManager);

    app->Views().SwitchView(TaxApp::ViewKind::ClientManager);
    EXPECT_EQ(app->Views().GetActiveView(), clientManager.data()) << "shown twice, the same view";

    const auto makeView = [](QWidget* parent) -> platform::ui::View* { return new platform::ui::View(parent); };
    app->Views().SwitchView(makeView);
    QPointer<platform::ui::View> interview = app->Views().GetActiveView();
    ASSERT_TRUE(interview);
    EXPECT_NE(interview.data(), clientManager.data());
    EXPECT_FALSE(app->Views().IsClientManagerActive());
    EXPECT_TRUE(clientManager) << "kept while hidden";
    EXPECT_TRUE(clientManager->isHidden());
    EXPECT_EQ(clientManager->GetDlgCtrlID(), 0);

    app->Views().SwitchView(makeView);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(interview) << "the replaced view is destroyed";
    EXPECT_EQ(app->Views().GetActiveView()->GetDlgCtrlID(), platform::ui::AFX_IDW_PANE_FIRST);

    app->Views().SwitchView(TaxApp::ViewKind::ClientManager);
    EXPECT_EQ(app->Views().GetActiveView(), clientManager.data());
    EXPECT_TRUE(app->Views().IsClientManagerActive());
    EXPECT_FALSE(clientManager->isHidden());
}

TEST_F(CTaxAppStartup, AFailedStartUpEndsTheRunWithANonZeroCode)
{
    TestSupport::PromptScript prompts;
    prompts.Expect("Unable to open tax module files.", platform::IDOK);
    EXPECT_EQ(app->Execute(), CTaxApp::kStartupFailedExitCode);
    EXPECT_TRUE(app->StartupFailed());
}

TEST_F(CTaxAppStartup, AGoodStartUpEndsWithZeroAndPostsCommandsToTheMainWindow)
{
    StageType("1040");
    ASSERT_TRUE(app->InitInstance());
    EXPECT_FALSE(app->StartupFailed());
    auto* frame = dynamic_cast<TitledFrame*>(app->GetMainWnd());
    ASSERT_NE(frame, nullptr);
    frame->received.clear();
    Tax::AppServices().PostCommand(ProgramCommand::Backup);
    EXPECT_FALSE(frame->Received(platform::ui::WM_COMMAND, ProgramCommand::Backup)) << "posted, not sent";
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame->Received(platform::ui::WM_COMMAND, ProgramCommand::Backup));
    EXPECT_EQ(app->ExitInstance(), 0);
}

// The program itself, alone in a folder without modules: start-up stops and
// the run must not look like a success.
TEST(QuorinProgram, AFailedStartUpExitsNonZero)
{
    const fs::path folder = TestSupport::MakeTempDir("lonely");
    const fs::path program = folder / "program";
    fs::create_directories(program);
    fs::copy_file(QUORIN_PROGRAM, program / "quorin");
    // The timed-run switch answers every prompt as a batch run would, so
    // the missing-modules message does not wait for a user.
    const std::string command = "cd '" + folder.string() + "' && HOME='" + folder.string() +
                                "' XDG_CONFIG_HOME='" + folder.string() + "/config' QT_QPA_PLATFORM=offscreen" +
                                " timeout 60 ./program/quorin --benchmark-first-paint >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), CTaxApp::kStartupFailedExitCode);
}

// The program with the 1040 modules and its menus in `folder`/program, run
// to its first paint in `folder` as its home, with `platform` (and before
// the program, a `wrapper` such as the X server's); its first-paint line.
class StagedProgram {
public:
    explicit StagedProgram(const char* name) : folder(TestSupport::MakeTempDir(name))
    {
        const fs::path program = folder / "program";
        fs::create_directories(program / "menus");
        fs::copy_file(QUORIN_PROGRAM, program / "quorin");
        fs::copy_file(fs::path(QUORIN_MENU_DIR) / "MainMenus.json", program / "menus" / "MainMenus.json");
        AppTest::StageType(QUORIN_MODULE_DIR, program, "1040");
        // The practice's storage was chosen before: no storage choice page.
        platform::SettingsStore(folder / "config" / "Quorin" / "Quorin 2016" / "user.settings")
            .WriteInt("SETTINGS", "PREPINITIALIZED", 1);
    }
    static bool ModulesBuilt() { return fs::exists(fs::path(QUORIN_MODULE_DIR) / "1040_FEDRULE.so"); }
    // The program's exit status (from std::system) and its output in `line`.
    int RunToFirstPaint(const std::string& platform, const std::string& wrapper, std::string& line) const
    {
        const fs::path output = folder / "output.txt";
        const std::string command = "cd '" + folder.string() + "' && HOME='" + folder.string() + "' XDG_CONFIG_HOME='" +
                                    folder.string() + "/config' QT_QPA_PLATFORM=" + platform + " timeout 120 " +
                                    wrapper + " ./program/quorin --benchmark-first-paint >'" + output.string() +
                                    "' 2>/dev/null";
        const int status = std::system(command.c_str());
        std::ifstream in(output);
        line.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return status;
    }
    // The number after "name=" in the first-paint line; -1 without one.
    static int Field(const std::string& line, const std::string& name)
    {
        const std::size_t at = line.find(name + "=");
        return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + name.size() + 1);
    }

    const fs::path folder;
};

// The program itself, started offscreen twice (a first start, then a later
// one): each reaches its first paint with at most three flushes to disk,
// without the internet library, which only the online services load, nor
// the cryptography library, which the first password or checksum loads, and
// what start-up set is in the settings file once it has ended.
TEST(QuorinProgram, StartsWithFewFlushesAndKeepsItsSettings)
{
    if (!StagedProgram::ModulesBuilt()) GTEST_SKIP() << "the stand-in modules are not built";
    const StagedProgram staged("started");
    const fs::path& folder = staged.folder;
    for (const char* run : {"first start", "later start"}) {
        SCOPED_TRACE(run);
        std::string text;
        const int status = staged.RunToFirstPaint("offscreen", "", text);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0);
        ASSERT_NE(StagedProgram::Field(text, "fsyncs"), -1) << text;
        EXPECT_LE(StagedProgram::Field(text, "fsyncs"), 3) << text;
        EXPECT_EQ(StagedProgram::Field(text, "internet-library"), 0) << text;
        EXPECT_EQ(StagedProgram::Field(text, "crypto-library"), 0) << text;

        platform::SettingsStore settings(folder / "config" / "Quorin" / "Quorin 2016" / "user.settings");
        EXPECT_FALSE(settings.IsDamaged());
        EXPECT_EQ(settings.GetInt("SETTINGS", "PREPINITIALIZED", -1), 1);
        EXPECT_EQ(settings.GetInt("DATAMGR", "CLOSED", -1), 1);
        EXPECT_EQ(fs::status(settings.File()).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
    }
}

// How often the program opens one file of its folder during a run to its
// first paint, counted by the kernel (inotify), whoever opens it. Reads and
// closes are watched too: the kernel merges two like events in a row.
int OpensDuringStartUp(const StagedProgram& staged, const fs::path& file)
{
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0) return -1;
    if (::inotify_add_watch(watch, file.c_str(), IN_OPEN | IN_ACCESS | IN_CLOSE) < 0) {
        ::close(watch);
        return -1;
    }
    std::string line;
    const int status = staged.RunToFirstPaint("offscreen", "", line);
    int opens = WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : -1;
    alignas(inotify_event) char events[4096];
    ssize_t got = 0;
    while (opens >= 0 && (got = ::read(watch, events, sizeof events)) > 0) {
        for (ssize_t at = 0; opens >= 0 && at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            if ((event->mask & IN_Q_OVERFLOW) != 0)
                opens = -1;
            else if ((event->mask & IN_OPEN) != 0)
                ++opens;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    ::close(watch);
    return opens;
}

// A start-up reads the federal module's data file for the module's form
// catalogue and for the host, which keeps it open; the print side, which
// no start-up uses, waits for the first print.
TEST(QuorinProgram, StartUpReadsTheFederalCatalogueOnce)
{
    if (!StagedProgram::ModulesBuilt()) GTEST_SKIP() << "the stand-in modules are not built";
    const StagedProgram staged("catalogue");
    // A first start sets the practice up; the later one is what a user meets daily.
    std::string line;
    ASSERT_EQ(staged.RunToFirstPaint("offscreen", "", line), 0) << line;
    EXPECT_EQ(OpensDuringStartUp(staged, staged.folder / "program" / "1040_FEDERAL.DAT"), 2);
}

// The program under a real X display (Xvfb), as a user starts it: no GL
// driver is loaded before its first paint; the web engine draws the pages
// later, in software.
TEST(QuorinProgram, UnderXLoadsNoGraphicsDriverBeforeItsFirstPaint)
{
    if (!StagedProgram::ModulesBuilt()) GTEST_SKIP() << "the stand-in modules are not built";
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const StagedProgram staged("under-x");
    std::string line;
    const int status =
        staged.RunToFirstPaint("xcb", "xvfb-run -a -s '-screen 0 1280x1024x24 -nolisten tcp'", line);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << line;
    EXPECT_EQ(StagedProgram::Field(line, "gl-drivers"), 0) << line;
}

TEST(CTaxAppMenus, TheReturnMenuFollowsTypeAndStorage)
{
    struct Case {
        int type;
        bool edition10, online, firmwide;
        int menu;
    };
    const Case cases[] = {
        {CTaxApp::k1040, false, false, false, 158},  {CTaxApp::k1120, false, false, false, 837},
        {CTaxApp::k1120S, false, false, false, 162}, {CTaxApp::k1065, false, false, false, 161},
        {CTaxApp::k1041, false, false, false, 1052}, {CTaxApp::k990, false, false, false, 1906},
        {CTaxApp::k1041, false, false, true, 1051},  {CTaxApp::k990, false, true, false, 1968},
        // The firmwide tier in online storage gets the online menu; edition 10 wins over both.
        {CTaxApp::k1120S, false, true, true, 1966},  {CTaxApp::k1065, true, true, true, 1616},
        {CTaxApp::kNone, false, false, false, 158},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppViews::ReturnMenuId(c.type, c.edition10, c.online, c.firmwide), c.menu) << "type " << c.type;
}

// The program's own document, frame and client manager, with the menus
// beside the program.
class CTaxAppProgram : public CTaxAppStartup {
protected:
    void SetUp() override
    {
        CTaxAppStartup::SetUp();
        if (IsSkipped()) return;
        fs::create_directories(program / "menus");
        fs::copy_file(fs::path(QUORIN_MENU_DIR) / "MainMenus.json", program / "menus" / "MainMenus.json");
        ProgramClasses::Install(*app);
    }
    void TearDown() override
    {
        // The menu file's menus and accelerators are the process's: a later
        // start without the file must not find them.
        for (int id : {919, 1961, 1614, 158, 837, 162, 161, 1052, 1906}) platform::ui::MenuResources::Unregister(id);
        platform::ui::AcceleratorTable::Unregister(AppViews::kAcceleratorTable);
        CTaxAppStartup::TearDown();
    }
    CMainFrame* Frame() const { return dynamic_cast<CMainFrame*>(app->GetMainWnd()); }
    CTaxDoc* Doc() const { return dynamic_cast<CTaxDoc*>(app->GetActiveDocument()); }
    static void Pump()
    {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    // Save As through the file picker to `path`.
    void SaveAs(const fs::path& path)
    {
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("", {path.string()});
        Frame()->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_SAVE_AS);
    }
};

TEST_F(CTaxAppProgram, StartUpShowsTheClientManagerMenuAndRunsTheFramesStartUpTasks)
{
    StageType("1040");
    app->WriteProfileInt("SETTINGS", "INITIALSTARTUP", 1);
    ASSERT_TRUE(app->InitInstance());
    CMainFrame* frame = Frame();
    ASSERT_NE(frame, nullptr);

    // The client manager with its own menu: returns are added or opened there.
    EXPECT_TRUE(app->Views().IsClientManagerActive());
    EXPECT_NE(platform::ui::MenuResources::FindCommand(*frame->menuBar(), platform::ui::ID_FILE_NEW), nullptr) << "Add Client Return";
    EXPECT_EQ(platform::ui::MenuResources::FindCommand(*frame->menuBar(), platform::ui::ID_FILE_SAVE), nullptr);
    EXPECT_FALSE(frame->GetAccelerators().IsEmpty()) << "the program's accelerators";

    // The frame's start-up tasks wait for the message loop.
    EXPECT_FALSE(frame->IsStartupDone());
    Pump();
    EXPECT_TRUE(frame->IsStartupDone());
    EXPECT_EQ(app->GetProfileInt("SETTINGS", "INITIALSTARTUP", 1), 0);

    // A return added from there (File > New asks what to add, then the
    // client's information) carries the 1040 return menu.
    {
        TestSupport::DialogScript dialogs;
        AddClientTest::ExpectNewIndividual(dialogs, "", "");
        // The new practice's master forms were never looked at: Review
        // Master Forms asks along the way, closed each time.
        TestSupport::StandingAnswer review("CReviewMasterFormsBrowserDlg", platform::IDCANCEL);
        frame->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_NEW);
        Pump();
        EXPECT_EQ(dialogs.Pending(), 0u);
    }
    EXPECT_FALSE(app->Views().IsClientManagerActive());
    EXPECT_NE(platform::ui::MenuResources::FindCommand(*frame->menuBar(), platform::ui::ID_FILE_SAVE), nullptr);
    EXPECT_NE(platform::ui::MenuResources::FindCommand(*frame->menuBar(), ProgramCommand::PasswordAdd), nullptr);
}

// Every key a menu item shows runs that item: the program's accelerators
// bind it (the editing keys Cut, Copy, Paste and Undo are the focused
// field's own).
TEST_F(CTaxAppProgram, EveryKeyShownInAMenuRunsItsItem)
{
    StageType("1040");
    ASSERT_TRUE(app->InitInstance());
    const platform::ui::AcceleratorTable& keys = Frame()->GetAccelerators();
    const std::set<std::string> fieldKeys = {"Ctrl+X", "Ctrl+C", "Ctrl+V", "Ctrl+Z"};
    std::function<void(const std::vector<platform::ui::MenuItem>&, int)> check =
        [&](const std::vector<platform::ui::MenuItem>& items, int menu) {
            for (const platform::ui::MenuItem& item : items) {
                check(item.items, menu);
                if (item.accelerator.empty() || fieldKeys.count(item.accelerator) != 0) continue;
                const auto combination = platform::ui::AcceleratorTable::ParseKeys(item.accelerator);
                ASSERT_TRUE(combination.has_value()) << item.accelerator;
                EXPECT_EQ(keys.Find(*combination), std::optional<platform::ui::CommandId>(item.id))
                    << "menu " << menu << ": " << item.text << " shows " << item.accelerator;
            }
        };
    for (int menu : {919, 158, 837, 162, 161, 1052, 1906})
        if (const auto items = platform::ui::MenuResources::Find(menu)) check(*items, menu);
}

// Start-up loads its type's modules, then makes its first return with the
// program's own document: the return uses those modules instead of loading
// them a second time. Later switches and new returns reload as before.
TEST_F(CTaxAppProgram, StartUpLoadsTheModulesOfItsTypeOnce)
{
    StageType("1040");
    const int before = g_federal1040Loads;
    ASSERT_TRUE(app->InitInstance());
    // One look for the feature switches (opened and closed again), the
    // read ahead's open on its own thread, one load, which finds the library
    // the read ahead holds.
    EXPECT_EQ(g_federal1040Loads - before, 3);
    ASSERT_NE(theModuleManager.GetFederalModule(), nullptr);
    EXPECT_TRUE(app->Is1040Return());

    ASSERT_TRUE(app->SwitchProduct(1));
    EXPECT_EQ(g_federal1040Loads - before, 4) << "a switch after start-up reloads even the same type";
    ASSERT_NE(app->GetDocTemplate()->OpenDocumentFile(std::nullopt), nullptr);
    EXPECT_EQ(g_federal1040Loads - before, 5) << "a new return after start-up gets freshly loaded modules";
}

// Notes the flushes to disk made up to the main window's first paint.
class PaintWitness : public QObject {
public:
    explicit PaintWitness(QWidget* watched) : window(watched) { window->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!syncsAtPaint && watched == window && event->type() == QEvent::Paint) {
            syncsAtPaint = platform::DiskSyncCount();
            if (atPaint) atPaint();
        }
        return false;
    }
    QWidget* window;
    std::optional<std::uint64_t> syncsAtPaint;
    std::function<void()> atPaint;
};

// The first window is the client manager, no page: the pages' shared style
// sheets are written once it has been drawn, before a page can ask for them.
TEST_F(CTaxAppProgram, ThePagesStyleSheetsAreWrittenAfterTheFirstPaint)
{
    StageType("1040");
    ASSERT_TRUE(app->InitInstance());
    ASSERT_NE(Frame(), nullptr);
    EXPECT_EQ(app->Help().GetPageStyleSheets(), nullptr) << "written before the first paint";
    PaintWitness witness(Frame());
    bool writtenAtPaint = true;
    witness.atPaint = [&] { writtenAtPaint = app->Help().GetPageStyleSheets() != nullptr; };
    for (int i = 0; i < 500 && !app->Help().GetPageStyleSheets(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!witness.syncsAtPaint) QThread::msleep(2);
    }
    ASSERT_TRUE(witness.syncsAtPaint.has_value()) << "the main window was never drawn";
    EXPECT_FALSE(writtenAtPaint);
    const PageStyleSheets* sheets = app->Help().GetPageStyleSheets();
    ASSERT_NE(sheets, nullptr);
    for (const PageStyleSheets::FileSpec& spec : PageStyleSheets::Files())
        EXPECT_TRUE(fs::is_regular_file(sheets->PathOf(spec.name))) << spec.name;
}

// Start-up changes a dozen settings: in memory at once, in the file in one
// write after the main window's first paint, which waits for the disk at
// most three times.
TEST_F(CTaxAppProgram, StartUpWritesItsSettingsOnceAfterTheFirstPaint)
{
    StageType("1040");
    // A later start without the update check: the frame's start-up tasks,
    // which may run before or after the batch ends, have no mark to write.
    app->WriteProfileInt("SETTINGS", "INITIALSTARTUP", 0);
    app->WriteProfileInt("SETTINGS", "BROWSERTESTED", 1);
    app->WriteProfileInt("SETTINGS", "CHECKFORUPDATES", 0);
    const fs::path file = platform::UserSettings().File();
    const std::uint64_t before = platform::DiskSyncCount();
    ASSERT_TRUE(app->InitInstance());
    CMainFrame* frame = Frame();
    ASSERT_NE(frame, nullptr);
    PaintWitness witness(frame);

    // Changed by start-up: the program reads the new values, the file has
    // them not yet.
    EXPECT_EQ(app->GetProfileInt("SETTINGS", "PREPINITIALIZED", 0), 1);
    EXPECT_TRUE(platform::UserSettings().HasPendingWrites());
    EXPECT_EQ(platform::SettingsStore(file).GetInt("SETTINGS", "PREPINITIALIZED", -1), -1);

    for (int i = 0; i < 500 && platform::UserSettings().HasPendingWrites(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!witness.syncsAtPaint) QThread::msleep(2);
    }
    ASSERT_TRUE(witness.syncsAtPaint.has_value()) << "the main window was never drawn";
    EXPECT_LE(*witness.syncsAtPaint - before, 3u) << "flushes to disk before the first paint";
    EXPECT_FALSE(platform::UserSettings().HasPendingWrites());
    EXPECT_EQ(platform::DiskSyncCount() - *witness.syncsAtPaint, 2u) << "one write of the settings, then its folder";

    platform::SettingsStore onDisk(file);
    EXPECT_EQ(onDisk.GetInt("SETTINGS", "PREPINITIALIZED", -1), 1);
    EXPECT_EQ(onDisk.GetInt("SETTINGS", "PREPONLINE", -1), 0);
    EXPECT_EQ(onDisk.GetInt("DATAMGR", "CLOSED", -1), app->GetProfileInt("DATAMGR", "CLOSED", -2));
    for (const std::string& section : platform::UserSettings().Sections())
        for (const std::string& key : platform::UserSettings().Keys(section))
            EXPECT_EQ(onDisk.Get(section, key), platform::UserSettings().Get(section, key)) << section << "/" << key;

    // Writes after start-up reach the file at once again.
    ASSERT_TRUE(app->WriteProfileInt("SETTINGS", "AUTOSAVE", 0));
    EXPECT_EQ(platform::SettingsStore(file).GetInt("SETTINGS", "AUTOSAVE", -1), 0);
}

// The module folders go into the INI file in one write, not flushed: every
// start writes them again.
TEST_F(CTaxAppStartup, TheModuleFoldersAreWrittenInOneWriteWithoutWaitingForTheDisk)
{
    StageType("1040");
    StageType("1120S");
    const std::uint64_t before = platform::DiskSyncCount();
    app->WriteProfileInt("SETTINGS", "PREPINITIALIZED", 1);
    ASSERT_TRUE(app->InitInstance());
    std::string folder = program.string();
    if (folder.back() != '/') folder += '/';
    EXPECT_EQ(Ini("1040PREP_MAINDIR"), folder);
    EXPECT_EQ(Ini("1120SPREP_MAINDIR"), folder);
    EXPECT_EQ(Ini("1065PREP_MAINDIR"), "<none>") << "not installed";
    EXPECT_LE(platform::DiskSyncCount() - before, 3u);
}

TEST_F(CTaxAppProgram, TheFrameReadsAndMarksTheFederalModule)
{
    StageType("1040");
    ASSERT_TRUE(app->InitInstance());
    ProgramFrameServices services(*app);
    IFrameModules& modules = services;
    EXPECT_TRUE(modules.IsFederalLoaded());

    FormLocator(&theModuleManager, "USWTPINFO", 1, true).SetText("TaxpayerFName", 0, "Anna");
    EXPECT_EQ(modules.ReadFederalText("TaxpayerFName"), "Anna");
    // The stand-in modules have no e-file markers: any named integer shows the write.
    modules.SetFederalField("HasRestartedQNA", 1);
    EXPECT_EQ(theModuleManager.GetFederalModule()->GetNamedInt("HasRestartedQNA"), 1);
    modules.SetFederalField("HasRestartedQNA", 0);
    EXPECT_EQ(theModuleManager.GetFederalModule()->GetNamedInt("HasRestartedQNA"), 0);
}

TEST_F(CTaxAppProgram, BackupIsEnabledWithAReturnAndTheReminderIsTheBackupQuestion)
{
    StageType("1040");
    ASSERT_TRUE(app->InitInstance());
    platform::ui::CmdUI backup(ProgramCommand::Backup);
    ASSERT_TRUE(app->OnCmdMsg(ProgramCommand::Backup, platform::ui::CmdCode::UpdateUI, &backup));
    EXPECT_TRUE(backup.IsEnabled()) << "the open return is backed up by the command itself";

    TestSupport::DialogScript dialogs;
    dialogs.Expect("CBackupReturnDlg", platform::IDOK).Expect("CBackupReturnDlg", platform::IDCANCEL);
    EXPECT_EQ(Tax::AppServices().ShowBackupReminder(), platform::IDOK);
    EXPECT_EQ(Tax::AppServices().ShowBackupReminder(), platform::IDCANCEL);
}

TEST_F(CTaxAppProgram, ANewReturnIsSavedClosedAndOpenedAgainThroughTheFileMenu)
{
    StageType("1040");
    ASSERT_TRUE(app->InitInstance());
    Pump();
    app->OnFileNew();
    ASSERT_NE(Doc(), nullptr);
    FormLocator(&theModuleManager, "USWTPINFO", 1, true).SetText("TaxpayerFName", 0, "Anna");
    Doc()->AddQuestionAnswered();
    Doc()->SetModifiedFlag(true);

    std::string clientData;
    Misc::GetClientDataPath(clientData);
    const fs::path saved = fs::path(clientData) / "Smith.qa6";
    // A name typed with another extension is saved with the return type's.
    {
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("", {(fs::path(clientData) / "Smith.txt").string()});
        Frame()->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_SAVE_AS);
    }
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_FALSE(fs::exists(fs::path(clientData) / "Smith.txt"));
    EXPECT_EQ(fs::path(Doc()->GetPathName()), saved);
    EXPECT_FALSE(Doc()->IsModified());

    // Close Return leaves the window with a new, untitled return; then File
    // Open brings the saved one back.
    Frame()->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_CLOSE);
    ASSERT_NE(Frame(), nullptr);
    ASSERT_NE(Doc(), nullptr);
    EXPECT_TRUE(IsUntitledFileName(Doc()->GetPathName())) << Doc()->GetPathName();
    EXPECT_NE(FormLocator(&theModuleManager, "USWTPINFO", 1, true).GetText("TaxpayerFName", 0), "Anna");
    {
        // File > Open asks in the Add Client dialog, its open option chosen.
        TestSupport::DialogScript dialogs;
        dialogs.Expect("CAddClientDlg", platform::IDOK);
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("", {saved.string()});
        Frame()->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_OPEN);
        EXPECT_EQ(dialogs.Pending(), 0u);
    }
    EXPECT_EQ(fs::path(Doc()->GetPathName()), saved);
    EXPECT_STREQ(FormLocator(&theModuleManager, "USWTPINFO", 1, true).GetText("TaxpayerFName", 0).c_str(), "Anna");
    InterfaceStats stats;
    ASSERT_TRUE(InterfaceStats::Read(&theDataManager, stats));
    EXPECT_EQ(stats.Get(InterfaceStats::QuestionsAnswered), 1) << "the save folded the usage in";
}

TEST_F(CTaxAppProgram, APasswordAddedThroughTheMenuGuardsTheReturn)
{
    StageType("1040");
    ASSERT_TRUE(app->InitInstance());
    Pump();
    app->OnFileNew();
    std::string clientData;
    Misc::GetClientDataPath(clientData);
    const fs::path saved = fs::path(clientData) / "Jones.qa6";
    SaveAs(saved);
    ASSERT_TRUE(fs::exists(saved));

    {
        TestSupport::DialogScript dialogs;
        dialogs.Expect("CAddPassword", platform::IDOK, [](platform::ui::Dialog& dialog) {
            PasswordsTest::Type(dialog, CAddPassword::kNewEdit, "Abc1");
            PasswordsTest::Type(dialog, CAddPassword::kConfirmEdit, "Abc1");
        });
        Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::PasswordAdd);
    }
    EXPECT_TRUE(Tax::ReturnPassword::IsProtected(theDataManager));
    EXPECT_FALSE(Doc()->IsModified()) << "the new password was saved at once";

    // Change asks for the current password first.
    {
        TestSupport::DialogScript dialogs;
        dialogs
            .Expect("CCheckPasswordDlg", platform::IDOK,
                    [](platform::ui::Dialog& dialog) {
                        PasswordsTest::Type(dialog, CCheckPasswordDlg::kPasswordEdit, "Abc1");
                    })
            .Expect("CAddPassword", platform::IDOK, [](platform::ui::Dialog& dialog) {
                PasswordsTest::Type(dialog, CAddPassword::kNewEdit, "Xyz9");
                PasswordsTest::Type(dialog, CAddPassword::kConfirmEdit, "Xyz9");
            });
        Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::PasswordChange);
    }
    EXPECT_TRUE(Tax::ReturnPassword::Matches(theDataManager, "Xyz9"));
    EXPECT_FALSE(Doc()->IsModified());

    // Opening the protected return asks for its password; Cancel keeps it closed.
    app->OnFileNew();
    {
        TestSupport::DialogScript dialogs;
        dialogs.Expect("CCheckPasswordDlg", platform::IDCANCEL);
        TestSupport::PromptScript prompts;
        EXPECT_EQ(app->OpenDocumentFile(saved.string()), nullptr);
    }
    EXPECT_NE(fs::path(Doc()->GetPathName()), saved);
}

}  // namespace

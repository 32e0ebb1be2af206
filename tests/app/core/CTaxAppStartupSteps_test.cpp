// The start-up steps around the practice storage, the main window's first
// showing, the bars, the update check, the usage counters and the clean-up
// of attachment temporary files; and the opening of the practice storage.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolBar>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/core/CTaxApp.h"
#include "app/core/AppStartupSteps.h"
#include "document/passwords/CChkProgPswdDlg.h"
#include "document/passwords/MemoryPracticeSecurity.h"
#include "document/taxdoc/InterfaceStats.h"
#include "foundation/misc/Misc.h"
#include "modules/features/FeatureSwitchTables.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/CmdUI.h"
#include "tests/app/core/StartupTestSupport.h"
#include "tests/document/passwords/PasswordsTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/PromptScript.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using StartupTest::BarFrame;
using StartupTest::Fixture;

// --- the practice storage at start-up ---

using CTaxAppStartupStorage = Fixture;

// Starts the application against a scripted practice, with settings written beforehand, and
// compares the settings, recorded calls and window state that start-up leaves. InitInstance opens
// the practice storage before it shows a main window, so a failed sign-in ends the run without
// one; the splash, the update check and the other return types' feature switches wait for the
// first paint. Tests that need this later work process events until IsFirstPaintWorkPending turns
// false. Settings outlive NewApp, so a case run in a loop has to write each value it depends on.
// The clean-up tests at the end call AppStartupSteps directly on an application that was not
// started.
TEST_F(CTaxAppStartupStorage, ANewPracticeChoosesItsStorageAndSignsIn)
{
    StageType("1040");
    practice.storageChoice = 1;
    ASSERT_TRUE(app->InitInstance());

    EXPECT_TRUE(practice.Called("RunStorageChoice"));
    EXPECT_TRUE(practice.Called("RequestSignIn 1"));
    ASSERT_EQ(practice.signInYears.size(), 1u);
    EXPECT_EQ(practice.signInYears[0], "2016");
    EXPECT_TRUE(practice.Called("LoadPreferenceCache"));
    EXPECT_TRUE(app->IsPrepInitialized());
    EXPECT_FALSE(app->IsPrepOnline());
    EXPECT_EQ(app->GetProfileInt("SETTINGS", "PREPINITIALIZED", 0), 1);
    EXPECT_EQ(app->GetProfileInt("SETTINGS", "PREPONLINE", -1), 0);
    EXPECT_TRUE(app->Prep().HasMasterData()) << "the firm preferences could be read";
    EXPECT_FALSE(app->IsShutdownRequested());
}

TEST_F(CTaxAppStartupStorage, OnlineStorageChosenSignsInOnline)
{
    StageType("1040");
    // Choice 2 is online storage, 1 is local storage and 0 means that the choice was left without
    // an answer.
    practice.storageChoice = 2;
    ASSERT_TRUE(app->InitInstance());
    EXPECT_TRUE(app->IsPrepOnline());
    EXPECT_EQ(app->GetProfileInt("SETTINGS", "PREPONLINE", 0), 1);
    EXPECT_FALSE(practice.Called("ReadMasterPrefs")) << "online storage reads no local firm data";
    EXPECT_TRUE(practice.Called("StartSessionWatchers"));
}

// At the end of the run the session makes no further call and the
// preference cache goes back to its store, unless only a session that is no
// longer there could take it.
TEST_F(CTaxAppStartupStorage, TheEndOfTheRunWritesThePreferenceCacheBack)
{
    struct Case {
        const char* what;
        int storage;
        bool session;
        // The calls expected at the end of the run, in this order. With a session it is marked
        // offline first, the preferences are saved next and the session ends last.
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"local", 1, false, {"SavePreferenceCache"}},
        {"online with a session", 2, true, {"MarkSessionOffline", "SavePreferenceCache", "EndOnlineSession"}},
        {"online without a session", 2, false, {}},
    };
    StageType("1040");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewApp();
        // The settings survive NewApp, so the mark of the previous case has to go. Otherwise the
        // storage choice would not come up again and c.storage would have no effect.
        app->WriteProfileInt("SETTINGS", "PREPINITIALIZED", 0);
        practice.storageChoice = c.storage;
        practice.hasSession = c.session;
        ASSERT_TRUE(app->InitInstance());
        // Start-up makes calls of its own; from here on the list holds only what the end of the
        // run adds.
        practice.calls.clear();
        app->ExitInstance();
        // The application is destroyed before the calls are read, so that anything its destructor
        // asks of the practice is included.
        app.reset();
        // Other calls may come in between. The filter keeps the three that matter in the order
        // they were made, so a wrong order fails as well as a missing call.
        std::vector<std::string> ending;
        for (const std::string& call : practice.calls)
            if (call == "MarkSessionOffline" || call == "SavePreferenceCache" || call == "EndOnlineSession")
                ending.push_back(call);
        EXPECT_EQ(ending, c.calls);
    }
}

// Keys and mouse clicks keep the practice session alive; moving the mouse
// does not.
TEST_F(CTaxAppStartupStorage, KeysAndClicksRenewTheSessionsActivity)
{
    StageType("1040");
    ASSERT_TRUE(app->InitInstance());
    QWidget* target = app->GetMainWnd();
    ASSERT_NE(target, nullptr);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // Reset after start-up so that the counts come from the three events sent below: two for the
    // key and the click, and still two after the mouse move.
    practice.activityRenewals = 0;
    app->PreTranslateMessage(target, &key);
    app->PreTranslateMessage(target, &click);
    EXPECT_EQ(practice.activityRenewals, 2);
    app->PreTranslateMessage(target, &move);
    EXPECT_EQ(practice.activityRenewals, 2);
}

TEST_F(CTaxAppStartupStorage, LeavingTheStorageChoiceEndsTheRunWithAFailure)
{
    StageType("1040");
    practice.storageChoice = 0;
    // Execute rather than InitInstance, because the exit code and the forced shutdown after a
    // failed start are what is checked.
    EXPECT_EQ(app->Execute(), CTaxApp::kStartupFailedExitCode);
    EXPECT_TRUE(app->StartupFailed());
    EXPECT_TRUE(app->IsShutdownRequested()) << "the forced shutdown ran without a main window";
    EXPECT_EQ(app->GetMainWnd(), nullptr) << "no return was opened";
    EXPECT_FALSE(practice.Called("RequestSignIn 1"));
    EXPECT_EQ(app->GetProfileInt("SETTINGS", "PREPINITIALIZED", 0), 0);
}

TEST_F(CTaxAppStartupStorage, AFailedSignInOfASetUpStorageShutsDownWithoutResettingIt)
{
    StageType("1040");
    // The storage counts as set up before the start, which is why the choice page stays away and
    // the failure must not reset it.
    StorageSetUp();
    // 2 is the answer that signs in; the other values used in these tests, such as 3, 4 and 5, are
    // failures.
    practice.signInResult = 4;
    EXPECT_EQ(app->Execute(), CTaxApp::kStartupFailedExitCode);
    EXPECT_FALSE(practice.Called("RunStorageChoice")) << "the storage is set up already";
    EXPECT_TRUE(practice.Called("EndOnlineSession")) << "the session that did not sign in goes";
    EXPECT_FALSE(practice.Called("LoadPreferenceCache"));
    EXPECT_TRUE(app->IsShutdownRequested());
    EXPECT_EQ(app->GetProfileInt("SETTINGS", "PREPINITIALIZED", 0), 1) << "start-up opens it without reset";
    EXPECT_EQ(app->GetMainWnd(), nullptr);
}

TEST_F(CTaxAppStartupStorage, AFailedSignInOfAChosenStorageSetsItUpAgainNextTime)
{
    StageType("1040");
    // Here the storage is chosen in the same run that fails to sign in, so its set-up is not yet
    // proven and is taken back. The user gets the choice again at the next start.
    practice.storageChoice = 1;
    practice.signInResult = 3;
    EXPECT_FALSE(app->InitInstance());
    EXPECT_EQ(app->GetProfileInt("SETTINGS", "PREPINITIALIZED", 1), 0);
    EXPECT_FALSE(app->IsPrepInitialized());
}

// Start-up defers its settings writes; when it fails part-way, what it had
// changed is in the file before InitInstance returns.
TEST_F(CTaxAppStartupStorage, AFailedStartUpKeepsTheSettingsItChanged)
{
    StageType("1040");
    practice.storageChoice = 2;
    practice.signInResult = 3;
    EXPECT_FALSE(app->InitInstance());
    EXPECT_FALSE(platform::UserSettings().HasPendingWrites());
    // A second store reads the same file afresh. Asking the application would only show the values
    // held in memory, not whether they were written.
    platform::SettingsStore onDisk(platform::UserSettings().File());
    EXPECT_EQ(onDisk.GetInt("SETTINGS", "PREPONLINE", -1), 1) << "the storage chosen";
    EXPECT_EQ(onDisk.GetInt("SETTINGS", "PREPINITIALIZED", -1), 0) << "set up again next time";
}

// --- opening the practice storage ---

struct PrepCase {
    const char* name;
    // Edition 16 goes ahead without asking for a sign-in; the other rows use edition 3, where a
    // sign-in or the connection page comes first.
    int edition;           // installed edition
    bool online;           // storage kept online
    bool reachable;        // the service answers
    // 1 gives up, 2 works offline and 3 tries again.
    int noConnection;      // the page's choice
    int signIn;            // the online sign-in's answer
    int offlineSignIn;     // the offline prompt's answer
    int securityType;      // 0 none, 1 program password
    int passwordAnswer;    // the sign-in dialog's button (0: not shown)
    const char* typed;     // the password typed
    bool success;
    // Tells that the user went offline, not that it worked: a refused offline sign-in still leaves
    // the mode on.
    bool offlineMode;
    // Whether the firm data was obtained. Locally it is read before the program password is asked,
    // so it stays available after a wrong or cancelled password.
    bool masterData;
    // These must occur in the given order, but other calls may stand between them.
    std::vector<const char*> calls;     // in this order among the recorded calls
    std::vector<const char*> notCalled;
};
// Keeps gtest's output readable (the default prints the bytes).
void PrintTo(const PrepCase& row, std::ostream* os) { *os << row.name; }

class CTaxAppInitializePrep : public Fixture, public testing::WithParamInterface<PrepCase> {};

TEST_P(CTaxAppInitializePrep, SignsInAndReportsTheResult)
{
    const PrepCase& c = GetParam();
    StageType("1040");
    Tax::QuorinProductInfo* product = theModuleManager.GetProductInfo();
    ASSERT_NE(product, nullptr);
    product->setInstalledEdition(c.edition);
    ASSERT_TRUE(app->SwitchProduct(CTaxApp::k1040));
    // The storage is described through settings and read in by hand, because these rows call
    // InitializePrep directly instead of going through InitInstance.
    app->WriteProfileInt("SETTINGS", "PREPONLINE", c.online ? 1 : 0);
    app->WriteProfileInt("SETTINGS", "PREPINITIALIZED", 1);
    app->Prep().ReadStorageSettings();
    practice.reachable = c.reachable;
    practice.noConnectionChoice = c.noConnection;
    practice.signInResult = c.signIn;
    practice.offlineSignInResult = c.offlineSignIn;
    practice.sessionPreparerId = c.online ? 12 : -1;

    // Lives on the stack of this test while the application belongs to the fixture, so the pointer
    // handed over below has to be taken back before the test ends.
    Tax::MemoryPracticeSecurity security;
    security.SetSecurityType(c.securityType);
    security.SetProgramPassword("Ledger42");
    app->Prep().SetPracticeSecurity(&security);
    TestSupport::DialogScript dialogs;
    TestSupport::PromptScript prompts;
    if (c.passwordAnswer != 0) {
        const std::string typed = c.typed;
        dialogs.Expect("CChkProgPswdDlg", c.passwordAnswer, [typed](platform::ui::Dialog& dialog) {
            PasswordsTest::Type(dialog, CChkProgPswdDlg::kPasswordEdit, typed);
        });
        // Such a row needs two dialogs: the first answers OK with the wrong password, the error
        // prompt follows, and the dialog shown again is cancelled. Without the second entry the
        // repeated question would find no answer.
        if (c.passwordAnswer == platform::IDOK && !c.success) {
            // A wrong password is refused and asked again; the user gives up.
            prompts.Expect(CChkProgPswdDlg::kPasswordError, platform::IDOK);
            dialogs.Expect("CChkProgPswdDlg", platform::IDCANCEL);
        }
    }

    // The argument asks for the reset on failure, so the stored mark must become 0 when the
    // opening fails.
    EXPECT_EQ(app->Prep().InitializePrep(true), c.success);
    EXPECT_EQ(app->Prep().IsPrepOfflineMode(), c.offlineMode);
    EXPECT_EQ(app->Prep().HasMasterData(), c.masterData);
    EXPECT_EQ(app->IsPrepInitialized(), c.success) << "reset on failure";
    EXPECT_EQ(app->GetProfileInt("SETTINGS", "PREPINITIALIZED", -1), c.success ? 1 : 0);
    // One position runs through the recorded calls and never goes back. For OnlineSignedIn it
    // stops at the sign-in, moves on to the session watchers and then to the preference cache. A
    // call that is missing or came too early drives it to the end of the list, where the check
    // fails.
    std::size_t at = 0;
    for (const char* call : c.calls) {
        while (at < practice.calls.size() && practice.calls[at] != call) ++at;
        EXPECT_LT(at, practice.calls.size()) << "missing or out of order: " << call;
    }
    for (const char* call : c.notCalled) EXPECT_FALSE(practice.Called(call)) << call;
    // Rows that never sign in have no year, and the loop passes over them.
    for (const std::string& year : practice.signInYears) EXPECT_EQ(year, "2016");
    app->Prep().SetPracticeSecurity(nullptr);
}

// Answers that must not be used are often set to failures. NoConnectionOffline has sign-in answer
// 4 and still succeeds, since only the offline prompt is asked; NoConnectionRetry has it the other
// way round. LocalProgramPasswordRight types ledger42 for Ledger42, so the case of letters does
// not matter, while Ledger41 differs in a digit and is refused.
const PrepCase kPrepCases[] = {
    {"Edition16SignsInAtOnce", 16, false, false, 1, 4, 4, 0, 0, "", true, false, true,
     {"ReadMasterPrefs", "LoadPreferenceCache"}, {"RequestSignIn 1", "RunNoConnectionPage", "StartSessionWatchers"}},
    {"OnlineSignedIn", 3, true, true, 1, 2, 2, 0, 0, "", true, false, true,
     {"RequestSignIn 1", "StartSessionWatchers", "LoadPreferenceCache"}, {"ReadMasterPrefs", "RunNoConnectionPage"}},
    {"OnlineSignInFailed", 3, true, true, 1, 5, 2, 0, 0, "", false, false, false,
     {"RequestSignIn 1", "EndOnlineSession"}, {"StartSessionWatchers", "LoadPreferenceCache"}},
    {"NoConnectionCancel", 3, true, false, 1, 2, 2, 0, 0, "", false, false, false,
     {"RunNoConnectionPage"}, {"RequestSignIn 1", "RequestOfflineSignIn 1", "LoadPreferenceCache"}},
    {"NoConnectionOffline", 3, true, false, 2, 4, 2, 0, 0, "", true, true, true,
     {"RunNoConnectionPage", "RequestOfflineSignIn 1", "StartSessionWatchers", "LoadPreferenceCache"},
     {"RequestSignIn 1"}},
    {"NoConnectionOfflineRefused", 3, true, false, 2, 2, 3, 0, 0, "", false, true, false,
     {"RunNoConnectionPage", "RequestOfflineSignIn 1"}, {"StartSessionWatchers", "LoadPreferenceCache"}},
    {"NoConnectionRetry", 3, true, false, 3, 2, 4, 0, 0, "", true, false, true,
     {"RunNoConnectionPage", "RequestSignIn 1", "LoadPreferenceCache"}, {"RequestOfflineSignIn 1"}},
    {"LocalWithoutProgramPassword", 3, false, true, 1, 2, 2, 0, 0, "", true, false, true,
     {"RequestSignIn 1", "ReadMasterPrefs", "LoadPreferenceCache"}, {}},
    {"LocalProgramPasswordRight", 3, false, true, 1, 2, 2, 1, platform::IDOK, "ledger42", true, false, true,
     {"ReadMasterPrefs", "LoadPreferenceCache"}, {}},
    {"LocalProgramPasswordWrong", 3, false, true, 1, 2, 2, 1, platform::IDOK, "Ledger41", false, false, true,
     {"ReadMasterPrefs"}, {"LoadPreferenceCache"}},
    {"LocalProgramPasswordCancelled", 3, false, true, 1, 2, 2, 1, platform::IDCANCEL, "", false, false, true,
     {"ReadMasterPrefs"}, {"LoadPreferenceCache"}},
};

INSTANTIATE_TEST_SUITE_P(Results, CTaxAppInitializePrep, testing::ValuesIn(kPrepCases),
                         [](const testing::TestParamInfo<PrepCase>& param) { return std::string(param.param.name); });

TEST_F(CTaxAppStartupStorage, WithoutResetAFailureLeavesTheStorageSetUp)
{
    StageType("1040");
    ASSERT_TRUE(app->SwitchProduct(CTaxApp::k1040));
    practice.signInResult = 3;
    // With false the failed sign-in must not clear the mark, in contrast to the rows above, which
    // pass true.
    EXPECT_FALSE(app->Prep().InitializePrep(false));
    EXPECT_TRUE(app->IsPrepInitialized());
    EXPECT_EQ(app->GetProfileInt("SETTINGS", "PREPINITIALIZED", 0), 1);
}

TEST_F(CTaxAppStartupStorage, AUserSignInNamesTheProgramUser)
{
    StageType("1040");
    ASSERT_TRUE(app->SwitchProduct(CTaxApp::k1040));
    Tax::MemoryPracticeSecurity security;
    // Type 2 signs in with a user name and a password, so the dialog takes both fields.
    security.SetSecurityType(2);
    security.AddUser("anna", "Ledger42");
    app->Prep().SetPracticeSecurity(&security);
    TestSupport::DialogScript dialogs;
    dialogs.Expect("CChkProgPswdDlg", platform::IDOK, [](platform::ui::Dialog& dialog) {
        PasswordsTest::Type(dialog, CChkProgPswdDlg::kUserEdit, "anna");
        // The password was stored as Ledger42: for a user, too, upper and lower case are treated
        // alike.
        PasswordsTest::Type(dialog, CChkProgPswdDlg::kPasswordEdit, "LEDGER42");
    });
    EXPECT_TRUE(app->Prep().InitializePrep(true));
    EXPECT_EQ(app->Prep().GetProgramUser(), "anna");
    // The security object ends with this test, so the application must let go of it first.
    app->Prep().SetPracticeSecurity(nullptr);
}

TEST_F(CTaxAppStartupStorage, SettingTheStorageOnlineAfterSetUpAsksForItAgain)
{
    app->WriteProfileInt("SETTINGS", "PREPINITIALIZED", 1);
    app->WriteProfileInt("SETTINGS", "PREPONLINE", 0);
    app->Prep().ReadStorageSettings();
    // The storage is set up, so the wish is stored and the set-up mark is cleared, but the running
    // program stays on local storage. Changing it at once would leave this run working on a
    // storage it never opened.
    app->Prep().SetStorageOnline(true);
    EXPECT_EQ(app->GetProfileInt("SETTINGS", "PREPONLINE", 0), 1);
    EXPECT_FALSE(app->IsPrepInitialized()) << "set up again at the next start";
    EXPECT_FALSE(app->IsPrepOnline()) << "this run keeps the storage it opened";

    // The first call cleared the mark, so the same call now meets a storage that is not set up and
    // takes effect at once.
    app->Prep().SetStorageOnline(true);
    EXPECT_TRUE(app->IsPrepOnline()) << "not set up: the flag is taken";
}

// --- the main window's first showing ---

struct ShowCase {
    const char* name;
    // Whether all four window coordinates are stored. Without them a later start has no place to
    // restore and shows the window maximized.
    bool savedPlacement;
    int initialStartup;
    int maximized;
    // Decides on a first start only: a wide screen restores, a narrow one maximizes even when a
    // placement is stored.
    int screenWidth;
    int showCommand;
};
// Keeps gtest's output readable (the default prints the bytes).
void PrintTo(const ShowCase& row, std::ostream* os) { *os << row.name; }

class CTaxAppShowCommand : public Fixture, public testing::WithParamInterface<ShowCase> {};

TEST_P(CTaxAppShowCommand, FollowsPlacementFirstStartAndScreen)
{
    const ShowCase& c = GetParam();
    StageType("1040");
    if (c.savedPlacement) {
        // The four edges describe a window 1000 wide and 800 high, from 20 to 1020 and from 30 to
        // 830.
        app->WriteProfileInt("WINCOORDS", "LPOS", 20);
        app->WriteProfileInt("WINCOORDS", "TPOS", 30);
        app->WriteProfileInt("WINCOORDS", "RPOS", 1020);
        app->WriteProfileInt("WINCOORDS", "BPOS", 830);
    }
    app->WriteProfileInt("SETTINGS", "INITIALSTARTUP", c.initialStartup);
    app->WriteProfileInt("SETTINGS", "MAXIMIZED", c.maximized);
    // The width is reported by the scripted program rather than the real screen, and start-up asks
    // for it, so it has to be set first.
    roles->screenWidth = c.screenWidth;
    ASSERT_TRUE(app->InitInstance());
    EXPECT_EQ(app->GetShowCommand(), c.showCommand);
}

// A first start looks at the screen before anything stored: on 1920 it restores even with
// MAXIMIZED at 1, on 1280 it maximizes even with a saved placement. A later start goes by the
// placement and MAXIMIZED. The row with 1599 marks the upper end of what counts as narrow.
const ShowCase kShowCases[] = {
    {"FirstStartWideRestores", false, 1, 0, 1920, platform::ui::SW_RESTORE},
    {"FirstStartNarrowMaximizes", false, 1, 0, 1280, platform::ui::SW_SHOWMAXIMIZED},
    {"NoPlacementLaterMaximizes", false, 0, 0, 1920, platform::ui::SW_SHOWMAXIMIZED},
    {"SavedPlacementRestores", true, 0, 0, 1280, platform::ui::SW_RESTORE},
    {"SavedMaximizedMaximizes", true, 0, 1, 1920, platform::ui::SW_SHOWMAXIMIZED},
    {"FirstStartNarrowWithPlacementMaximizes", true, 1, 0, 1280, platform::ui::SW_SHOWMAXIMIZED},
    // The first start on a wide screen places the window itself.
    {"FirstStartWideOverridesMaximized", false, 1, 1, 1920, platform::ui::SW_RESTORE},
    {"ScreenOf1599IsNarrow", false, 1, 0, 1599, platform::ui::SW_SHOWMAXIMIZED},
};

INSTANTIATE_TEST_SUITE_P(Cases, CTaxAppShowCommand, testing::ValuesIn(kShowCases),
                         [](const testing::TestParamInfo<ShowCase>& param) { return std::string(param.param.name); });

using CTaxAppFirstStart = Fixture;

TEST_F(CTaxAppFirstStart, AWideScreenGetsTheCentredWindowAndADeviceIdentifier)
{
    StageType("1040");
    app->WriteProfileInt("SETTINGS", "INITIALSTARTUP", 1);
    app->WriteProfileInt("SETTINGS", "MAXIMIZED", 1);
    roles->screenWidth = 1920;
    ASSERT_TRUE(app->InitInstance());
    BarFrame* frame = Frame();
    ASSERT_NE(frame, nullptr);
    // On a screen 1920 wide the left edge comes to (1920 - 1300) / 2 = 310, which centres the
    // window across; the top is fixed at 10.
    EXPECT_EQ(frame->pos(), QPoint((1920 - 1300) / 2, 10));
    EXPECT_EQ(frame->size(), QSize(1300, 975));
    EXPECT_FALSE(frame->isMaximized());
    EXPECT_TRUE(frame->isVisible()) << "shown again after the splash";
    // Start-up turns the stored flag off, as the window it placed itself is not maximized. The
    // default of 1 makes sure that a missing value does not pass.
    EXPECT_EQ(app->GetProfileInt("SETTINGS", "MAXIMIZED", 1), 0);
    EXPECT_EQ(app->GetProfileString("SETTINGS", "DEVICEID", "").size(), 40u);
}

TEST_F(CTaxAppFirstStart, ANarrowScreenKeepsItsPlacementAndALaterStartComputesNoIdentifier)
{
    StageType("1040");
    app->WriteProfileInt("SETTINGS", "INITIALSTARTUP", 1);
    app->WriteProfileInt("SETTINGS", "MAXIMIZED", 1);
    roles->screenWidth = 1400;
    ASSERT_TRUE(app->InitInstance());
    ASSERT_NE(Frame(), nullptr);
    EXPECT_NE(Frame()->size(), QSize(1300, 975));
    EXPECT_EQ(app->GetProfileInt("SETTINGS", "MAXIMIZED", 0), 1) << "left as it was";
    EXPECT_EQ(app->GetProfileString("SETTINGS", "DEVICEID", "").size(), 40u) << "every first start";
    NewApp();
    app->WriteProfileInt("SETTINGS", "INITIALSTARTUP", 0);
    // The identifier of the first start is still in the settings after NewApp. It has to be
    // deleted, or its presence would say nothing about the second start.
    app->DeleteProfileValue("SETTINGS", "DEVICEID");
    ASSERT_TRUE(app->InitInstance());
    EXPECT_EQ(app->GetProfileString("SETTINGS", "DEVICEID", ""), "");
}

// Sees whether the main window shows when the splash comes and when the
// status bar step asks for the forms explorer, and what else ran by then.
class SplashWatch : public StartupTest::StartupProgram {
public:
    using StartupProgram::StartupProgram;
    void ShowSplash() override
    {
        ++splashes;
        shownAtSplash = app.GetMainWnd() && app.GetMainWnd()->isVisible();
        // The number of update checks made so far is kept, because the order of splash and update
        // check cannot be seen afterwards.
        updateChecksAtSplash = static_cast<int>(updateChecks.size());
    }
    // Start-up asks this question when it deals with the status bar, which makes it a place to
    // look at the window in the middle of InitInstance. The answer false means that no forms
    // explorer is open; other kinds go on to the base class.
    bool IsViewShowing(ViewKind kind) override
    {
        if (kind != ViewKind::Forms) return StartupProgram::IsViewShowing(kind);
        shownAtBars = app.GetMainWnd()->isVisible();
        return false;
    }
    int splashes = 0;
    // Starts at -1 so that a splash that never came differs from one that came before the first
    // update check.
    int updateChecksAtSplash = -1;
    bool shownAtSplash = false;
    // Starts as true although false is expected, so the test fails if the status bar step never
    // asks.
    bool shownAtBars = true;
};

TEST_F(CTaxAppFirstStart, TheMainWindowIsDrawnFirstAndTheSplashComesOverItBeforeTheRest)
{
    StageType("1040");
    SplashWatch& watch = NewApp<SplashWatch>();
    app->WriteProfileInt("SETTINGS", "IVRESIZE", 0);
    // A later start: the update check waits for the paint too.
    app->WriteProfileInt("SETTINGS", "INITIALSTARTUP", 0);
    // Together with the right to update this meets the conditions for the check, so its absence
    // before the paint can only come from the waiting.
    app->Online().SetUserInitiatedUpdate(true);
    practice.rightToUpdate = true;
    ASSERT_TRUE(app->InitInstance());
    EXPECT_FALSE(watch.shownAtBars) << "the first return's window waits to be shown once, drawn";
    EXPECT_TRUE(Frame()->isVisible()) << "shown at the end";
    EXPECT_EQ(watch.splashes, 0) << "not before the main window's first paint";
    // Showing the window only queues its paint, so events have to run. The limit of 500 rounds
    // turns a window that is never drawn into a failed assertion instead of an endless loop.
    for (int i = 0; i < 500 && app->IsFirstPaintWorkPending(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_FALSE(app->IsFirstPaintWorkPending()) << "the main window was never drawn";
    EXPECT_EQ(watch.splashes, 1);
    EXPECT_TRUE(watch.shownAtSplash);
    EXPECT_EQ(watch.updateChecksAtSplash, 0) << "the splash goes ahead of the work that waited for the paint";
    // Exactly one check was made in the whole start, and it came after the splash.
    EXPECT_EQ(watch.updateChecks, std::vector<int>{1});
    EXPECT_EQ(app->Settings().interviewResize, 100) << "0 reads as 100";
    EXPECT_EQ(app->Settings().suppressFormInit, 0);
    EXPECT_EQ(app->Settings().clientDataLogsRead, 1);

    NewApp();
    // The counterpart to the 0 above: a value other than 0 is taken as it is stored.
    app->WriteProfileInt("SETTINGS", "IVRESIZE", 80);
    practice.clientDataLogs = true;
    ASSERT_TRUE(app->InitInstance());
    EXPECT_EQ(app->Settings().interviewResize, 80);
    EXPECT_EQ(app->Settings().clientDataLogsEnabled, 1);
}

// --- bars ---

using CTaxAppBars = Fixture;

TEST_F(CTaxAppBars, TheToolbarSettingHidesTheToolbarAndTheStatusBarShowsOnlyWithTheFormsExplorer)
{
    struct Case {
        int toolbarSetting;
        int statusBarSetting;
        bool formsExplorer;
        // The state the frame's status bar has before start-up touches it, which decides whether a
        // command is needed to reach the wanted state.
        bool statusBarHiddenBefore;
        bool toolbarShown;
        // The state the status bar step aims at, before the client manager hides the bar again. It
        // is therefore checked through the command sent, not through the bar.
        bool statusBarShown;
    };
    const Case cases[] = {
        {1, 1, false, false, true, false},
        {0, 1, false, false, false, false},
        {1, 1, false, true, true, false},  // hidden stays hidden
        {1, 1, true, true, true, true},    // the forms explorer brings it back
        {1, 0, true, true, true, false},   // unless it was turned off
        {1, 0, true, false, true, true},   // already shown: the forms explorer keeps it
    };
    StageType("1040");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "toolbar " << c.toolbarSetting << " status " << c.statusBarSetting
                                        << " forms " << c.formsExplorer << " hidden " << c.statusBarHiddenBefore);
        // Has to be set before the frame is made, since the bar is built in this state.
        statusBarStartsHidden = c.statusBarHiddenBefore;
        NewApp();
        roles->formsExplorerShowing = c.formsExplorer;
        app->WriteProfileInt("SETTINGS", "TOOLBAR", c.toolbarSetting);
        app->WriteProfileInt("SETTINGS", "STATUSBAR", c.statusBarSetting);
        ASSERT_TRUE(app->InitInstance());
        BarFrame* frame = Frame();
        ASSERT_NE(frame, nullptr);
        // isHidden tells whether the bar itself was hidden. isVisible would also be false whenever
        // the frame around it is not on the screen.
        EXPECT_EQ(!frame->toolbar->isHidden(), c.toolbarShown);
        // The status bar step works through View > Status Bar; the client
        // manager shown next hides the bar in any case.
        const bool wasShown = !c.statusBarHiddenBefore;
        // The command toggles, so it must be sent only when the state has to change. Shown before
        // and to be hidden, or hidden before and to be shown, gives one; hidden before with the
        // setting at 0 gives none, as a toggle would show the bar.
        EXPECT_EQ(frame->Received(platform::ui::ID_VIEW_STATUS_BAR), wasShown != c.statusBarShown);
        EXPECT_FALSE(frame->IsControlBarShown(platform::ui::AFX_IDW_STATUS_BAR));
        EXPECT_EQ(app->Settings().toolbarShown, c.toolbarSetting);
        EXPECT_EQ(app->Settings().statusBarShown, c.statusBarSetting);
    }
}

TEST_F(CTaxAppBars, TheViewCommandsToggleTheirBarAndCheckTheirMenuItem)
{
    StageType("1040");
    ASSERT_TRUE(app->InitInstance());
    BarFrame* frame = Frame();
    ASSERT_NE(frame, nullptr);
    for (platform::ui::CommandId id : {platform::ui::ID_VIEW_TOOLBAR, platform::ui::ID_VIEW_STATUS_BAR}) {
        SCOPED_TRACE(id);
        // A bar has the same number as the view command that toggles it, so the command's id can
        // be used to look the bar up.
        const int barId = static_cast<int>(id);
        const bool before = frame->IsControlBarShown(barId);
        platform::ui::CmdUI ui(id);
        // The menu item is brought up to date through the same command route, with a CmdUI that
        // takes the check mark.
        ASSERT_TRUE(frame->OnCmdMsg(id, platform::ui::CmdCode::UpdateUI, &ui));
        EXPECT_EQ(ui.Check(), before ? 1 : 0);

        frame->SendMessage(platform::ui::WM_COMMAND, id);
        EXPECT_EQ(frame->IsControlBarShown(barId), !before);
        platform::ui::CmdUI after(id);
        frame->OnCmdMsg(id, platform::ui::CmdCode::UpdateUI, &after);
        EXPECT_EQ(after.Check(), before ? 0 : 1);
        // Sent a second time, the command brings the bar back, so the next one starts from an
        // untouched frame.
        frame->SendMessage(platform::ui::WM_COMMAND, id);
        EXPECT_EQ(frame->IsControlBarShown(barId), before);
    }
    // A tagged bar answers for its own id; the untagged one no longer stands in.
    auto* explorer = new QToolBar(frame);
    frame->addToolBar(explorer);
    // The toolbar gets its own id so that the frame can tell it from the main toolbar, which must
    // go on answering for the standard one.
    platform::ui::FrameWindow::SetControlBarId(*explorer, 0xE80C);
    EXPECT_EQ(frame->GetControlBar(0xE80C), explorer);
    EXPECT_EQ(frame->GetControlBar(platform::ui::AFX_IDW_TOOLBAR), frame->toolbar);
}

TEST(CTaxAppBarsWithoutBars, AFrameWithoutTheBarLetsTheCommandGoOn)
{
    // This test has no fixture to start Qt, and a widget cannot be made without the application
    // object.
    TestSupport::EnsureQtApplication();
    platform::ui::FrameWindow frame;
    EXPECT_EQ(frame.GetControlBar(platform::ui::AFX_IDW_STATUS_BAR), nullptr) << "asking makes no status bar";
    platform::ui::CmdUI ui(platform::ui::ID_VIEW_STATUS_BAR);
    frame.OnCmdMsg(platform::ui::ID_VIEW_STATUS_BAR, platform::ui::CmdCode::UpdateUI, &ui);
    EXPECT_EQ(ui.Check(), 0);
    // False says that the command was not dealt with, so it can travel on to the next receiver.
    EXPECT_FALSE(frame.OnBarCheck(platform::ui::ID_VIEW_STATUS_BAR));
}

// --- the update check ---

using CTaxAppUpdateCheck = Fixture;

TEST_F(CTaxAppUpdateCheck, RunsOnALaterStartWhenAllowed)
{
    struct Case {
        const char* name;
        int initialStartup;
        bool noUpdateSwitch;
        // The user's setting for the check. A missing value counts as allowed, as the first row
        // shows.
        int checkSetting;  // -1: not stored
        bool right;
        bool runs;
    };
    // The first row meets the conditions and each of the others breaks one of them: the first
    // start, the command line switch, the setting turned off, or no right to update.
    const Case cases[] = {
        {"later start", 0, false, -1, true, true},
        {"first start", 1, false, -1, true, false},
        {"just updated", 0, true, -1, true, false},
        {"turned off", 0, false, 0, true, false},
        {"no right", 0, false, 1, false, false},
    };
    StageType("1040");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewApp();
        app->WriteProfileInt("SETTINGS", "INITIALSTARTUP", c.initialStartup);
        if (c.checkSetting >= 0)
            app->WriteProfileInt("SETTINGS", "CHECKFORUPDATES", c.checkSetting);
        else
            app->DeleteProfileValue("SETTINGS", "CHECKFORUPDATES");
        // An empty list is parsed as well, so the rows differ only in the switch.
        app->ParseCommandLine(c.noUpdateSwitch ? std::vector<std::string>{"-NoUpdateCheck"}
                                               : std::vector<std::string>{});
        // Set anew for each case, because a check that runs turns the flag off, as the last lines
        // verify.
        app->Online().SetUserInitiatedUpdate(true);
        practice.rightToUpdate = c.right;
        ASSERT_TRUE(app->InitInstance());
        // It asks the network: only once the main window has been drawn.
        EXPECT_TRUE(roles->updateChecks.empty());
        // The check becomes due with the first paint. Waiting for the paint in the rows that
        // expect none is what proves the check stays away rather than being merely late.
        for (int i = 0; i < 500 && app->IsFirstPaintWorkPending(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_FALSE(app->IsFirstPaintWorkPending()) << "the main window was never drawn";
        EXPECT_EQ(roles->updateChecks, c.runs ? std::vector<int>{1} : std::vector<int>{});
        if (c.runs) {
            EXPECT_FALSE(app->Online().IsUserInitiatedUpdate());
        }
    }
}

// --- feature switches ---

using CTaxAppStartupFeatureSwitches = Fixture;

TEST_F(CTaxAppStartupFeatureSwitches, OtherTypesFollowTheFirstPaintUnlessAReturnIsNamed)
{
    // Both documents say "final": a table not read yet says the modules are
    // older than the program, and a return of that type would not open.
    StageType("1040");
    StageType("1065");
    FeatureSwitchTables& tables = ProgramFeatureSwitchTables();
    // The types count from 1 and the tables from 0, hence the subtraction.
    const FeatureSwitchTable& form1040 = tables[CTaxApp::k1040 - 1];
    const FeatureSwitchTable& form1065 = tables[CTaxApp::k1065 - 1];
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        // Expected when the command line names a return, because that return may be of a type
        // other than the start-up type and its switches must be known before it opens.
        bool otherReadAtOnce;
    };
    // Naming a return is enough: missing.q16 is not created here, and the other tables must be
    // read at once all the same.
    const Case cases[] = {
        {"no return named", {}, false},
        {"a return named", {"missing.q16"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewApp();
        // The tables belong to the whole program and keep what the previous case read. The
        // assignment empties them in place, so the two references above see the new state.
        tables = FeatureSwitchTables{};
        app->ParseCommandLine(c.arguments);
        ASSERT_TRUE(app->InitInstance());
        EXPECT_TRUE(form1040.final) << "the start-up type's switches come first";
        EXPECT_EQ(form1065.final, c.otherReadAtOnce);
        for (int i = 0; i < 500 && app->IsFirstPaintWorkPending(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_FALSE(app->IsFirstPaintWorkPending()) << "the main window was never drawn";
        // Whichever way it went, the second table has been read by the time the work after the
        // first paint is done.
        EXPECT_TRUE(form1065.final);
    }
}

// --- usage counters and guidance ---

using CTaxAppStartupStats = Fixture;

TEST_F(CTaxAppStartupStats, TheNewReturnRecordsTheConnectionAndTheSystem)
{
    StageType("1040");
    for (bool connected : {true, false}) {
        SCOPED_TRACE(connected);
        NewApp();
        // Set after NewApp and before the start, as the connection is noted while InitInstance
        // makes the new return.
        roles->connected = connected;
        ASSERT_TRUE(app->InitInstance());
        InterfaceStats stats;
        // The counters are kept in the return itself, so they are read through the data manager of
        // the open return.
        ASSERT_TRUE(InterfaceStats::Read(&theDataManager, stats));
        EXPECT_EQ(stats.Get(InterfaceStats::ConnectedAtStart), connected ? 1 : 0);
        EXPECT_EQ(stats.Get(InterfaceStats::SystemVersion), AppStartupSteps::SystemVersionCode());
        // Start-up may touch only the connection and system entries. The counters in front of them
        // must still be 0 in a new return.
        for (std::size_t counter = 0; counter < InterfaceStats::ConnectedAtStart; ++counter)
            EXPECT_EQ(stats.Get(counter), 0) << counter;
    }
    EXPECT_EQ(AppStartupSteps::SystemVersionCode(), 0) << "no Windows release";
}

TEST_F(CTaxAppStartupStats, GuidanceFollowsTheFeatureModelOutsideTheGuidanceEditions)
{
    StageType("1040");
    // Edition 4 is not one that has guidance by itself, so the answer has to come from the feature
    // model.
    theModuleManager.GetProductInfo()->setInstalledEdition(4);
    roles->featureListed = true;
    ASSERT_TRUE(app->InitInstance());
    EXPECT_EQ(app->Settings().guidanceEnabled, 1);
    // Comparing the whole list proves that start-up asks for this one feature, and asks once.
    EXPECT_EQ(roles->featuresAsked, std::vector<std::string>{"BRIGHTPATH"});

    NewApp();
    roles->featureListed = false;
    ASSERT_TRUE(app->InitInstance());
    EXPECT_EQ(app->Settings().guidanceEnabled, 0);
}

// --- attachment temporary files ---

TEST(CTaxAppAttachmentFiles, ListedFilesGoAndTheirValuesWithThem)
{
    const fs::path settings = TestSupport::MakeTempDir("attachsettings");
    // The settings go to a folder of this test before the application exists, and the root is put
    // back at the end for the tests that follow.
    platform::SetSettingsRoot(settings);
    const fs::path folder = TestSupport::MakeTempDir("attachments");
    const auto make = [&](const std::string& name) {
        std::ofstream(folder / name) << "scan";
        return (folder / name).string();
    };
    CTaxApp app;
    const std::string first = make("scan0.pdf");
    const std::string last = make("scan49.pdf");
    const std::string beyond = make("scan50.pdf");
    const fs::path subfolder = folder / "kept";
    fs::create_directories(subfolder);
    app.WriteProfileString("ATTACHMENTS", "DELETEFILES_0", first);
    // The listed file does not exist. There is nothing left to delete, so the value is dropped as
    // if the deletion had worked.
    app.WriteProfileString("ATTACHMENTS", "DELETEFILES_7", (folder / "gone.pdf").string());
    // A listed folder is passed over and keeps its value, so a wrong entry cannot take a whole
    // folder with it.
    app.WriteProfileString("ATTACHMENTS", "DELETEFILES_12", subfolder.string());
    // 49 is the last number looked at. Together with 0 and 50 it pins down both ends of the range.
    app.WriteProfileString("ATTACHMENTS", "DELETEFILES_49", last);
    app.WriteProfileString("ATTACHMENTS", "DELETEFILES_50", beyond);
    // An empty value names no file and must not disturb the numbers after it.
    app.WriteProfileString("ATTACHMENTS", "DELETEFILES_5", "");

    AppStartupSteps(app).DeleteAttachmentTempFiles();

    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(last));
    // The default text appears only when the value is gone; a value that was merely emptied would
    // give an empty string and fail.
    EXPECT_EQ(app.GetProfileString("ATTACHMENTS", "DELETEFILES_0", "<none>"), "<none>");
    EXPECT_EQ(app.GetProfileString("ATTACHMENTS", "DELETEFILES_49", "<none>"), "<none>");
    EXPECT_EQ(app.GetProfileString("ATTACHMENTS", "DELETEFILES_7", "<none>"), "<none>") << "already gone";
    EXPECT_TRUE(fs::exists(beyond)) << "values from 50 on are never looked at";
    EXPECT_EQ(app.GetProfileString("ATTACHMENTS", "DELETEFILES_50", ""), beyond);
    EXPECT_TRUE(fs::is_directory(subfolder)) << "a folder is not an attachment file";
    EXPECT_EQ(app.GetProfileString("ATTACHMENTS", "DELETEFILES_12", ""), subfolder.string());
    platform::SetSettingsRoot({});
}

TEST(CTaxAppAttachmentFiles, AFileThatCannotGoStaysListedForTheNextStart)
{
    // A file layer that refuses, as a folder closed to the user would (the
    // superuser is refused nothing by permissions).
    platform::SetSettingsRoot(TestSupport::MakeTempDir("attachsettings"));
    const fs::path folder = TestSupport::MakeTempDir("locked");
    const fs::path kept = folder / "scan3.pdf";
    const fs::path gone = folder / "scan4.pdf";
    std::ofstream(kept) << "scan";
    std::ofstream(gone) << "scan";
    CTaxApp app;
    app.WriteProfileString("ATTACHMENTS", "DELETEFILES_3", kept.string());
    app.WriteProfileString("ATTACHMENTS", "DELETEFILES_4", gone.string());
    std::vector<std::string> asked;
    // The function passed in does the deleting and returns nothing, so whether a file went has to
    // be seen from the disk. It leaves scan3.pdf in place and removes scan4.pdf, which gives both
    // outcomes in one run.
    AppStartupSteps(app).DeleteAttachmentTempFiles([&](const std::string& path) {
        asked.push_back(path);
        if (path != kept.string()) fs::remove(path);
    });
    // Both files are asked for, in the order of their numbers: a file that refuses to go does not
    // stop the one after it.
    EXPECT_EQ(asked, (std::vector<std::string>{kept.string(), gone.string()}));
    EXPECT_TRUE(fs::exists(kept));
    EXPECT_EQ(app.GetProfileString("ATTACHMENTS", "DELETEFILES_3", ""), kept.string()) << "tried again next start";
    EXPECT_FALSE(fs::exists(gone));
    EXPECT_EQ(app.GetProfileString("ATTACHMENTS", "DELETEFILES_4", "none"), "none") << "a file that went is forgotten";
    platform::SetSettingsRoot({});
}

// The page folders of runs that crashed go at the next start, from the
// program's temporary folder; a running program's, this one's, links and
// other names stay.
TEST(CTaxAppStartupCleanUp, PageFoldersOfCrashedRunsGoAtStartUp)
{
    platform::SetSettingsRoot(TestSupport::MakeTempDir("pagesettings"));
    const fs::path temp = TestSupport::MakeTempDir("pagetemp");
    const fs::path outside = TestSupport::MakeTempDir("pagetarget");
    std::ofstream(outside / "page.htm") << "page";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, which skips the exit handlers it shares with the test
    // program, and so does not run on into the rest of the test.
    if (child == 0) ::_exit(0);
    // Waiting for the child also removes its entry from the process table. Until then its number
    // would still count as an existing process.
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string ended = std::to_string(child);
    const std::string running = std::to_string(::getpid());
    // The parent is a second running process besides this one, so the rule cannot be met by
    // sparing the program's own number alone.
    const std::string parent = std::to_string(::getppid());

    CTaxApp app;
    // Points the program's temporary folder at the test's own, so the clean-up finds the entries
    // made below and nothing else.
    app.WriteProfileString("MASTERFORM", "PrepTempPath", temp.string());
    struct Case {
        std::string name;
        bool folder;
        bool goes;
    };
    // A name has to be pages-, the number of an ended process, a hyphen and six letters or digits.
    // With 4711 as the ended process, pages-4711-a1B2c3 goes, while a1B2c is too short, a1.2c3
    // holds a dot, and pages--a1B2c3 has no number. The last row has a fitting name but is a plain
    // file, so it stays.
    const Case cases[] = {
        {"pages-" + ended + "-a1B2c3", true, true},
        {"pages-" + running + "-a1B2c3", true, false},
        {"pages-" + parent + "-a1B2c3", true, false},
        {"pages-" + ended + "-a1B2c", true, false},
        {"pages-" + ended + "-a1.2c3", true, false},
        {"pages-a1B2c3", true, false},
        {"pages--a1B2c3", true, false},
        {"qr-pages-" + ended + "-a1B2c3", true, false},
        {"pages-" + ended + "-zzzzzz", false, false},
    };
    for (const Case& c : cases) {
        if (c.folder) {
            fs::create_directories(temp / c.name);
            // The folder gets a file so that removing it has to include its contents; an attempt
            // limited to empty folders would fail.
            std::ofstream(temp / c.name / "0123456789abcdef-page.htm") << "page";
        } else {
            std::ofstream(temp / c.name) << "not a folder";
        }
    }
    // The ending linked has six letters, so the name fits the pattern and only the fact that it is
    // a link can save it.
    const fs::path link = temp / ("pages-" + ended + "-linked");
    fs::create_directory_symlink(outside, link);

    AppStartupSteps(app).RemoveStaleTemporaries();

    // symlink_status looks at the entry itself. Following links would judge the target instead of
    // what lies in the temporary folder.
    for (const Case& c : cases)
        EXPECT_EQ(fs::exists(fs::symlink_status(temp / c.name)), !c.goes) << c.name;
    EXPECT_TRUE(fs::is_symlink(link)) << "a link is never a page folder";
    EXPECT_TRUE(fs::exists(outside / "page.htm")) << "nothing behind a link is touched";
    platform::SetSettingsRoot({});
}

// The Document Manager's viewer folders left by a program that ended go at
// the next start; nothing else in the temporary folder does, not even a
// link named like one or the folder of a program still running.
TEST(CTaxAppAttachmentFiles, ViewerFoldersOfEndedProgramsGoAtStartUp)
{
    platform::SetSettingsRoot(TestSupport::MakeTempDir("attachsettings"));
    const fs::path temp = TestSupport::MakeTempDir("viewertemp");
    const fs::path outside = TestSupport::MakeTempDir("viewertarget");
    std::ofstream(outside / "scan.png") << "scan";
    // A process that has ended.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string ended = std::to_string(child);
    const std::string running = std::to_string(::getpid());

    CTaxApp app;
    app.WriteProfileString("MASTERFORM", "PrepTempPath", temp.string());
    std::string chosen;
    Misc::GetTempDirectory(chosen);
    // Makes sure that the setting is really used before anything is deleted. The empty last part
    // adds the closing separator that the chosen path carries.
    ASSERT_EQ(fs::path(chosen), temp / "");
    struct Case {
        std::string name;
        bool folder;
        bool goes;
    };
    // The same build of name as for the page folders, with qr-docmgr- in front. Besides the ending
    // that is too short there is one with seven characters and one left out altogether. The
    // process number must consist of digits and not be 0, so a leading x keeps a folder as well.
    const Case cases[] = {
        {"qr-docmgr-" + ended + "-a1B2c3", true, true},
        {"qr-docmgr-" + running + "-a1B2c3", true, false},
        {"qr-docmgr-" + ended + "-a1B2c", true, false},
        {"qr-docmgr-" + ended + "-a1B2c3d", true, false},
        {"qr-docmgr-" + ended + "-a1.2c3", true, false},
        {"qr-docmgr-" + ended, true, false},
        {"qr-docmgr--a1B2c3", true, false},
        {"qr-docmgr-0-a1B2c3", true, false},
        {"qr-docmgr-x" + ended + "-a1B2c3", true, false},
        {"scans-" + ended + "-a1B2c3", true, false},
        {"qr-docmgr-" + ended + "-zzzzzz", false, false},
    };
    for (const Case& c : cases) {
        if (c.folder) {
            // The file lies one level further down, so the whole tree has to go and not just the
            // files directly in the folder.
            fs::create_directories(temp / c.name / "c0");
            std::ofstream(temp / c.name / "c0" / "scan.png") << "scan";
        } else {
            std::ofstream(temp / c.name) << "not a folder";
        }
    }
    const fs::path link = temp / ("qr-docmgr-" + ended + "-linked");
    fs::create_directory_symlink(outside, link);

    // The same call that deletes listed attachments also clears the viewer folders. No file is
    // listed here, so this part must work without any stored value.
    AppStartupSteps(app).DeleteAttachmentTempFiles();

    for (const Case& c : cases)
        EXPECT_EQ(fs::exists(fs::symlink_status(temp / c.name)), !c.goes) << c.name;
    EXPECT_TRUE(fs::is_symlink(link)) << "a link is never a viewer folder";
    EXPECT_TRUE(fs::exists(outside / "scan.png")) << "nothing behind a link is touched";
    platform::SetSettingsRoot({});
}

}  // namespace

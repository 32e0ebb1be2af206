// Shared by the start-up step and client-return tests: a practice that
// records what the application asked of it, a document over the program's
// return store, a main frame with a toolbar and a status bar that keeps the
// commands it was sent, and a fixture that stages the stand-in modules in a
// temporary program folder.
#pragma once

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/core/CTaxApp.h"
#include "tests/app/core/AppTestSupport.h"
#include "app/core/StartupObjects.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/product/QuorinProductInfo.h"
#include "platform/core/Folders.h"
#include "platform/core/PrivateProfile.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWindow.h"
#include "platform/ui/StandardIds.h"
#include "platform/ui/View.h"
#include "practice/services/ClientList.h"
#include "practice/services/OnlineSession.h"
#include "practice/services/PracticeStartup.h"
#include "practice/services/PreparerData.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestEnvironment.h"

namespace StartupTest {

namespace fs = std::filesystem;

// A practice whose answers the test sets and whose calls it reads back:
// installed for its life as the preparer data, the start of the practice,
// the online session and the client list.
class FakePractice : public Tax::LocalPreparerData,
                     public Tax::LocalPracticeStartup,
                     public Tax::LocalOnlineSession,
                     public Tax::LocalClientList {
public:
    FakePractice()
        : previousPrepData(Tax::SetPreparerData(this)),
          previousStartup(Tax::SetPracticeStartup(this)),
          previousSession(Tax::SetOnlineSession(this)),
          previousClients(Tax::SetClientList(this))
    {
    }
    ~FakePractice() override
    {
        Tax::SetPreparerData(previousPrepData);
        Tax::SetPracticeStartup(previousStartup);
        Tax::SetOnlineSession(previousSession);
        Tax::SetClientList(previousClients);
    }
    FakePractice(const FakePractice&) = delete;
    FakePractice& operator=(const FakePractice&) = delete;

    // Answers.
    int storageChoice = 1;
    bool reachable = true;
    int noConnectionChoice = 1;
    int signInResult = 2;
    int offlineSignInResult = 2;
    int sessionPreparerId = 7;
    bool masterPrefsReadable = true;
    bool rightToUpdate = true;
    bool checkOutSucceeds = true;
    bool checkInSucceeds = true;
    int initialReturnView = 2;
    bool clientDataLogs = false;
    bool sessionOffline = false;
    // Files the revert (check-out with revert) writes, as the store would.
    std::function<void(const Tax::PracticeClient&)> onRevert;
    std::map<std::string, Tax::PracticeClient> clientsByPath;
    std::vector<Tax::PracticeClient> checkedOut;
    std::optional<Tax::AutoCheckout> autoCheckout;

    // Calls.
    std::vector<std::string> calls;
    std::vector<std::pair<std::string, bool>> checkOuts;  // file title, revert
    std::vector<std::string> checkIns;                    // CheckInReturn
    std::vector<std::string> setCheckedIn;                // SetClientCheckedIn
    std::vector<Tax::AutoCheckout> autoCheckoutsWritten;
    std::vector<std::string> signInYears;

    bool Called(const std::string& name) const
    {
        for (const std::string& call : calls)
            if (call == name) return true;
        return false;
    }

    bool CheckPrepUserRight(int right, bool) override
    {
        calls.push_back("CheckPrepUserRight " + std::to_string(right));
        return right != 8 || rightToUpdate;
    }
    int RequestSignIn(int reason, const std::string& year, bool) override
    {
        calls.push_back("RequestSignIn " + std::to_string(reason));
        signInYears.push_back(year);
        return signInResult;
    }
    int RequestOfflineSignIn(int reason, const std::string& year, bool) override
    {
        calls.push_back("RequestOfflineSignIn " + std::to_string(reason));
        signInYears.push_back(year);
        return offlineSignInResult;
    }
    int RunNoConnectionPage() override
    {
        calls.push_back("RunNoConnectionPage");
        return noConnectionChoice;
    }
    void RunStorageChoice() override { calls.push_back("RunStorageChoice"); }
    int GetStorageChoice() override { return storageChoice; }
    bool CanReachService() override { return reachable; }
    int GetSessionPreparerId() override { return sessionPreparerId; }
    bool hasSession = false;
    bool IsSessionOffline() override { return sessionOffline; }
    void EndOnlineSession() override { calls.push_back("EndOnlineSession"); }
    void StartSessionWatchers() override { calls.push_back("StartSessionWatchers"); }
    bool ReadMasterPrefs() override
    {
        calls.push_back("ReadMasterPrefs");
        return masterPrefsReadable;
    }
    bool GetClientDataLogsEnabled() override { return clientDataLogs; }
    Tax::PrepPreferences GetPrepPrefs(const std::string& caller) override
    {
        calls.push_back("GetPrepPrefs " + caller);
        Tax::PrepPreferences prefs;
        prefs.initialReturnView = initialReturnView;
        return prefs;
    }
    void LoadPreferenceCache() override { calls.push_back("LoadPreferenceCache"); }
    void SavePreferenceCache() override { calls.push_back("SavePreferenceCache"); }
    bool HasOnlineSession() override { return hasSession; }
    void MarkSessionOffline() override { calls.push_back("MarkSessionOffline"); }
    void RenewActivity() override { ++activityRenewals; }
    int activityRenewals = 0;

    std::optional<Tax::PracticeClient> FindClientByPath(const std::string&, const std::string& path) override
    {
        const auto found = clientsByPath.find(path);
        if (found == clientsByPath.end()) return std::nullopt;
        return found->second;
    }
    std::vector<Tax::PracticeClient> GetCheckedOutClients(const std::string& caller, const std::string& year) override
    {
        calls.push_back("GetCheckedOutClients " + caller + " " + year);
        return checkedOut;
    }
    bool CheckOutReturn(const Tax::PracticeClient& client, bool revert) override
    {
        checkOuts.emplace_back(client.fileTitle, revert);
        if (revert && checkOutSucceeds && onRevert) onRevert(client);
        return checkOutSucceeds;
    }
    bool CheckInReturn(const Tax::PracticeClient& client) override
    {
        checkIns.push_back(client.fileTitle);
        return checkInSucceeds;
    }
    bool SetClientCheckedIn(const Tax::PracticeClient& client) override
    {
        setCheckedIn.push_back(client.fileTitle);
        return true;
    }
    std::optional<Tax::AutoCheckout> GetAutoCheckout(int preparerId) override
    {
        if (autoCheckout && autoCheckout->preparerId == preparerId) return autoCheckout;
        return std::nullopt;
    }
    bool SetAutoCheckout(const Tax::AutoCheckout& record) override
    {
        autoCheckoutsWritten.push_back(record);
        autoCheckout = record;
        return true;
    }

private:
    Tax::IPreparerData* previousPrepData;
    Tax::IPracticeStartup* previousStartup;
    Tax::IOnlineSession* previousSession;
    Tax::IClientList* previousClients;
};

// A main frame with a toolbar and a status bar; keeps the commands that
// reached it.
class BarFrame : public platform::ui::FrameWindow {
public:
    explicit BarFrame(bool statusBarHidden = false)
    {
        toolbar = new QToolBar(QStringLiteral("Navigation"), this);
        addToolBar(Qt::TopToolBarArea, toolbar);
        statusBar()->setHidden(statusBarHidden);
    }
    platform::ui::LRESULT WindowProc(unsigned int message, platform::ui::WPARAM wParam,
                                     platform::ui::LPARAM lParam) override
    {
        if (message == platform::ui::WM_COMMAND) commands.push_back(static_cast<unsigned int>(wParam & 0xFFFF));
        return platform::ui::FrameWindow::WindowProc(message, wParam, lParam);
    }
    bool Received(unsigned int command) const
    {
        for (unsigned int each : commands)
            if (each == command) return true;
        return false;
    }
    QToolBar* toolbar = nullptr;
    std::vector<unsigned int> commands;
};

// The program's classes of the start-up tests: the null program with the
// screen, connection, feature model, update check and forms explorer as a
// test sets them.
class StartupProgram : public AppTest::NullProgram {
public:
    using NullProgram::NullProgram;

    // Below 0: the display's.
    int screenWidth = -1;
    // A computer that is not connected unless a test says so.
    bool connected = false;
    // Unset: the business return types have every feature.
    std::optional<bool> featureListed;
    std::vector<std::string> featuresAsked;
    std::vector<int> updateChecks;
    // Unset: the application's view classes answer.
    std::optional<bool> formsExplorerShowing;

    int PrimaryScreenWidth() override { return screenWidth < 0 ? NullProgram::PrimaryScreenWidth() : screenWidth; }
    bool IsConnected() override { return connected; }
    bool IsFeatureInEdition(const std::string& feature) override
    {
        featuresAsked.push_back(feature);
        return featureListed ? *featureListed : NullProgram::IsFeatureInEdition(feature);
    }
    void CheckForUpdates(int mode) override { updateChecks.push_back(mode); }
    bool IsViewShowing(ViewKind kind) override
    {
        if (kind == ViewKind::Forms && formsExplorerShowing) return *formsExplorerShowing;
        return NullProgram::IsViewShowing(kind);
    }
};

// Start-up in a temporary program folder with the stand-in modules of the
// types a test stages.
class Fixture : public testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    void SetUp() override
    {
        source = QUORIN_MODULE_DIR;
        if (!fs::exists(source / "1040_FEDRULE.so"))
            GTEST_SKIP() << "the stand-in modules are not built in " << source;
        program = TestSupport::MakeTempDir("program");
        platform::SetProgramDirectory(program.string());
        platform::SetSettingsRoot(TestSupport::MakeTempDir("settings"));
        platform::SetWindowsDirectory(TestSupport::MakeTempDir("windows").string());
        NewApp();
    }
    // A fresh application object over the same folders and settings (the
    // one before is shut down and gone first), with a program of type P (a
    // StartupProgram) whose frame is a BarFrame.
    template <class P = StartupProgram>
    P& NewApp()
    {
        roles = nullptr;
        if (app) app->ExitInstance();
        app.reset();
        app = std::make_unique<CTaxApp>();
        // This display was judged before: start-up shows no display warning.
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            app->WriteProfileInt("SETTINGS", "DISPWIDTH", screen->geometry().width());
            app->WriteProfileInt("SETTINGS", "DISPHEIGHT", screen->geometry().height());
        }
        P& installed = AppTest::InstallProgram<P>(
            *app, [this]() -> platform::ui::FrameWindow* { return new BarFrame(statusBarStartsHidden); });
        roles = &installed;
        return installed;
    }
    void TearDown() override
    {
        if (app) app->ExitInstance();
        app.reset();
        theModuleManager.UnloadAll();
        theDataManager.Close(true);
        if (Tax::QuorinProductInfo* product = theModuleManager.GetProductInfo())
            product->setInstalledEdition(std::nullopt);
        platform::SetProgramDirectory("");
        platform::SetSettingsRoot({});
        platform::SetWindowsDirectory("");
    }

    void StageType(const std::string& typeText) { AppTest::StageType(source, program, typeText); }
    // A practice storage that is set up (local unless `online`).
    void StorageSetUp(bool online = false)
    {
        app->WriteProfileInt("SETTINGS", "PREPINITIALIZED", 1);
        app->WriteProfileInt("SETTINGS", "PREPONLINE", online ? 1 : 0);
    }
    BarFrame* Frame() const { return dynamic_cast<BarFrame*>(app->GetMainWnd()); }
    // A saved return file in the program folder.
    fs::path SavedReturn(const std::string& name)
    {
        const fs::path path = program / name;
        Tax::DesktopDataManager store;
        EXPECT_EQ(store.Create(Tax::xstring(path.string().c_str())), 1);
        EXPECT_EQ(store.SetData("CLIENTNAME", name.c_str()), 1);
        EXPECT_EQ(store.Save(), 1);
        store.Close(true);
        return path;
    }

    // Installed for the whole test, start-up and shutdown included.
    FakePractice practice;
    bool statusBarStartsHidden = false;
    fs::path source;
    fs::path program;
    std::unique_ptr<CTaxApp> app;
    // The app's program; gone when the test installs another.
    StartupProgram* roles = nullptr;
};

}  // namespace StartupTest

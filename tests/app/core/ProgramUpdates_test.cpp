// The update check and the state-module installation in the real program:
// its own classes, the stand-in modules in a temporary program folder, and
// the update and state-download services on the fake web server.

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QGuiApplication>
#include <QTest>
#include <QTreeWidget>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "app/core/CTaxApp.h"
#include "app/program/ProgramClasses.h"
#include "app/program/ProgramFrameServices.h"
#include "app/program/ProgramUpdates.h"
#include "app/core/StartupObjects.h"
#include "app/frame/CMainFrame.h"
#include "foundation/constants/CommandIds.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/product/QuorinProductInfo.h"
#include "online/updates/StatePackage.h"
#include "online/updates/UpdateLauncher.h"
#include "online/updates/UpdateServices.h"
#include "online/updates/ui/CDownloadState.h"
#include "online/updates/ui/CInstallDialog.h"
#include "online/updates/ui/CSelectUpdates.h"
#include "platform/core/Folders.h"
#include "platform/core/PrivateProfile.h"
#include "platform/core/SettingsStore.h"
#include "platform/net/InternetSession.h"
#include "platform/ui/Document.h"
#include "platform/ui/MenuResources.h"
#include "platform/ui/StandardIds.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "tests/app/core/AppTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/FakeServer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestEnvironment.h"
#include "view/controls/DialogControls.h"

namespace {

namespace fs = std::filesystem;

// Runs the update check and the state-module installation from the first web request to the
// command line the update program receives. Tests first set the fake server's answers and script
// the dialogs and prompts, then start the program or choose a menu item, because the dialogs open
// and are answered inside those calls. Results are read from the server's request list, the
// prompts shown, the module files and the record that the update program writes. ReadFile reads
// bytes unchanged, as the module libraries need, and gives an empty string for a file that does
// not exist yet, which polling for the record depends on.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The fixture changes state that belongs to the whole process: the folders, the trusted
// certificate file, the site number source, an environment variable, the menu registry and the two
// global managers. TearDown has to undo what SetUp adds here, or the next test would start with
// this one's folders and server.
class ProgramUpdatesTest : public testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    void SetUp() override
    {
        source = QUORIN_MODULE_DIR;
        // California is needed next to the federal module because the installation tests remove
        // it, pack it and install it again.
        if (!fs::exists(source / "1040_FEDRULE.so") || !fs::exists(source / "1040_CARULE.so"))
            GTEST_SKIP() << "the stand-in modules are not built in " << source;
        program = TestSupport::MakeTempDir("program");
        platform::SetProgramDirectory(program.string());
        platform::SetSettingsRoot(TestSupport::MakeTempDir("settings"));
        platform::SetWindowsDirectory(TestSupport::MakeTempDir("windows").string());
        // The fake server speaks HTTPS with a certificate of its own, so a connection to it
        // succeeds only once its CA is trusted.
        platform::SetTrustedCaFile(TestSupport::FakeServer::CaFile());
        fs::create_directories(program / "menus");
        fs::copy_file(fs::path(QUORIN_MENU_DIR) / "MainMenus.json", program / "menus" / "MainMenus.json");
        AppTest::StageType(source, program, "1040");
        // The update program is a separate process and learns this path from the environment. The
        // folder is new, so the file exists only if that program has run.
        record = program / "updater-record.txt";
        ::setenv("QUORIN_UPDATER_RECORD", record.c_str(), 1);
        // A fixed number makes the redirect request predictable: 3 gives
        // "link=2016_Update_Site_3".
        Updates::UpdateService::SetSiteNumberSource([] { return 3; });

        app = std::make_unique<CTaxApp>();
        // This display was judged before: start-up shows no display warning.
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            app->WriteProfileInt("SETTINGS", "DISPWIDTH", screen->geometry().width());
            app->WriteProfileInt("SETTINGS", "DISPHEIGHT", screen->geometry().height());
        }
        // The practice's storage was chosen before: no storage choice page.
        app->WriteProfileInt("SETTINGS", "PREPINITIALIZED", 1);
        ProgramClasses::Install(*app);
        // A later start: the check runs when the settings say so.
        app->WriteProfileInt("SETTINGS", "INITIALSTARTUP", 0);
        // Start-up reads this, so a test that wants no automatic check writes 0 over it before
        // calling StartUp().
        app->WriteProfileInt("SETTINGS", "CHECKFORUPDATES", 1);
        // The three services share the fake server, so one request list shows what was asked of
        // them and in what order.
        for (int service : {1, 29, 44}) app->WriteProfileString("SERVICEADDRESS", std::to_string(service), server.BaseUrl());
    }
    void TearDown() override
    {
        ::unsetenv("QUORIN_UPDATER_RECORD");
        Updates::UpdateService::SetSiteNumberSource({});
        // The app is null when SetUp skipped the test, since TearDown runs then too.
        if (app) app->ExitInstance();
        app.reset();
        for (int id : {919, 158, 837, 162, 161, 1052, 1906}) platform::ui::MenuResources::Unregister(id);
        // The global managers are emptied after the app is gone, so nothing in it can still be
        // using their modules or data.
        theModuleManager.UnloadAll();
        theDataManager.Close(true);
        platform::SetTrustedCaFile("");
        platform::SetProgramDirectory("");
        platform::SetSettingsRoot({});
        platform::SetWindowsDirectory("");
    }

    // Called by the tests that expect the update to start, before the step that launches it. The
    // others leave the program folder without it.
    void InstallUpdateProgram() { fs::copy_file(QUORIN_UPDATER, program / Updates::kUpdateProgramName); }
    // The update program's record once written (at most 20 s).
    std::string Record() const
    {
        // The update program runs on its own while the test goes on, so the record is polled: 200
        // tries, 100 ms apart, make the 20 seconds.
        for (int i = 0; i < 200; ++i) {
            const std::string text = ReadFile(record);
            // The file can be seen half written. It counts as complete when it has a message line
            // and ends with a newline. back() is reached only after the search has matched, so the
            // text is not empty there.
            if (text.find("\nmessage=") != std::string::npos && text.back() == '\n') return text;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        // After the time limit the text is empty, so the caller's search for the command line
        // fails and reports it.
        return {};
    }
    // Sets what the server offers: one version for the federal module and one shared by the three
    // states. A later call replaces the earlier answers, which lets one test go from nothing newer
    // to an update.
    void AnswerVersions(const std::string& federal, const std::string& states)
    {
        const std::string base = "/tcsv2/api/ordersys/DesktopUpdate/";
        // The pieces join into a JSON object: with 16.2 the body is {"Version":"16.2"}.
        server.Answer("GET", base + "16PRSTDFEDFEDDW", TestSupport::FakeReply::Json(R"({"Version":")" + federal + "\"}"));
        for (const char* code : {"16PRSTDGS1CAZDW", "16PRSTDGS1NYZDW", "16PRSTDGS1FLZDW"})
            server.Answer("GET", base + code, TestSupport::FakeReply::Json(R"({"Version":")" + states + "\"}"));
        // The address ends in a line break, yet the tests expect it without one in the update
        // program's command line, so they also cover the trimming.
        server.Answer("POST", "/tax_redirect.asp", TestSupport::FakeReply::Text("https://dl3.quorin.test/2016\r\n"));
    }
    // The path is compared whole and without its query, which the server keeps in a field of its
    // own.
    bool Asked(const std::string& method, const std::string& path) const
    {
        for (const auto& request : server.Requests())
            if (request.method == method && request.path == path) return true;
        return false;
    }
    // Null before start-up has made the main window, or if that window is of another class.
    CMainFrame* Frame() const { return dynamic_cast<CMainFrame*>(app->GetMainWnd()); }
    // Start-up, then the message loop until the main window has been drawn
    // and what waited for that (the start-up update check) has run.
    bool StartUp()
    {
        if (!app->InitInstance()) return false;
        // The start-up check and its dialogs run inside this loop, so their scripts have to exist
        // before StartUp() is called. The loop is bounded, and work still pending after 500 passes
        // makes the result false instead of hanging the test.
        for (int i = 0; i < 500 && app->IsFirstPaintWorkPending(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return !app->IsFirstPaintWorkPending();
    }
    // Chooses an item of the main window's menu bar as a click does: its
    // popup opens (the update requests run), then the item is triggered.
    void Choose(platform::ui::CommandId id)
    {
        // A failed ASSERT leaves this helper but not the calling test, so callers still check the
        // effect they wanted.
        ASSERT_NE(Frame(), nullptr);
        QAction* item = platform::ui::MenuResources::FindCommand(*Frame()->menuBar(), id);
        ASSERT_NE(item, nullptr) << "no menu item " << id;
        // The action's parent has to be the popup that holds it, because the signal below is sent
        // on that popup.
        auto* popup = qobject_cast<QMenu*>(item->parent());
        ASSERT_NE(popup, nullptr);
        // Sending the signal has the item's state worked out without a popup on the screen, where
        // it would wait for input.
        emit popup->aboutToShow();
        // Triggering a disabled action does nothing, so without this check a command nobody
        // handles would look like one that had no effect.
        ASSERT_TRUE(item->isEnabled()) << "no handler took menu item " << id;
        item->trigger();
    }

    // Created with the fixture, so it has an address by the time SetUp writes that into the
    // settings.
    TestSupport::FakeServer server{TestSupport::FakeServer::Https};
    fs::path source;
    fs::path program;
    fs::path record;
    std::unique_ptr<CTaxApp> app;
};

TEST_F(ProgramUpdatesTest, TheStartUpCheckOffersNewerModulesAndInstallNowStartsTheUpdateProgram)
{
    InstallUpdateProgram();
    // 16.2 is above the federal 4.3 shown in the list, while 1.0 is not above the version of any
    // state module, so a single row is left.
    AnswerVersions("16.2", "1.0");
    TestSupport::DialogScript dialogs;
    dialogs.Expect("CSelectUpdates", platform::IDOK, [](platform::ui::Dialog& d) {
        auto& select = dynamic_cast<CSelectUpdates&>(d);
        // A failure here leaves the callback before row 0 is touched.
        ASSERT_EQ(select.List()->topLevelItemCount(), 1) << "only the federal module is newer";
        EXPECT_EQ(select.List()->topLevelItem(0)->text(0).toStdString(), "Federal 1040 Update");
        EXPECT_EQ(select.List()->topLevelItem(0)->text(1).toStdString(), "4.3") << "the installed version (the federal catalogue's)";
        select.SetRowChecked(0, true);
        // A click on the real button runs the dialog's own handling of Install Now, which works
        // from the checked rows.
        QTest::mouseClick(Controls::FindControlAs<QPushButton>(&select, platform::IDOK), Qt::LeftButton);
    });

    ASSERT_TRUE(StartUp());

    EXPECT_TRUE(Asked("GET", "/tcsv2/api/ordersys/DesktopUpdate/16PRSTDFEDFEDDW"));
    EXPECT_TRUE(Asked("GET", "/tcsv2/api/ordersys/DesktopUpdate/16PRSTDGS1CAZDW"));
    // Fatal because the loop below checks nothing when there was no POST request, and would pass.
    ASSERT_TRUE(Asked("POST", "/tax_redirect.asp"));
    for (const auto& request : server.Requests())
        if (request.method == "POST") {
            EXPECT_EQ(request.query, "link=2016_Update_Site_3");
        }
    // Everything reaches the update program as one argument, hence argc=1 although the text has
    // spaces. Bars part its fields: the address from the redirect answer without its line break,
    // then the chosen modules as "Fed 1040,". The space after /PREP belongs to it.
    const std::string text = Record();
    EXPECT_NE(text.find("argc=1\nargv[1]=/DOUPDATE |https://dl3.quorin.test/2016|1|Fed 1040,|/PREP \n"),
              std::string::npos)
        << text;
    // The record names the module in its long form as well. The command line says "Fed 1040," and
    // so cannot satisfy this search.
    EXPECT_NE(text.find("Federal 1040"), std::string::npos) << text;
}

TEST_F(ProgramUpdatesTest, WithEverythingCurrentTheStartUpCheckShowsNothing)
{
    // A federal 1.0 is below the installed version and the states are not above theirs, so the
    // comparison finds nothing to offer.
    AnswerVersions("1.0", "1.0");
    ASSERT_TRUE(StartUp());
    // The requests did go out, so the silence comes from comparing versions and not from a check
    // that never ran.
    EXPECT_TRUE(Asked("GET", "/tcsv2/api/ordersys/DesktopUpdate/16PRSTDGS1NYZDW"));
    EXPECT_FALSE(fs::exists(record));
}

TEST_F(ProgramUpdatesTest, WithTheSettingOffNothingIsAsked)
{
    // Replaces the 1 from SetUp and has to come before StartUp(), where the setting is read.
    app->WriteProfileInt("SETTINGS", "CHECKFORUPDATES", 0);
    ASSERT_TRUE(StartUp());
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(ProgramUpdatesTest, AnUnreachableUpdateSiteLeavesTheProgramRunning)
{
    // Stopped after SetUp has stored its address, so the check calls a server that no longer
    // answers.
    server.Stop();
    TestSupport::LogCapture log;
    ASSERT_TRUE(StartUp()) << "an automatic check says nothing";
    ASSERT_NE(Frame(), nullptr);

    // Asked for by the user, the check says why it failed.
    TestSupport::PromptScript prompts;
    prompts.Expect("An error occurred while checking for Quorin 2016 updates. Be sure that you have an established "
                   "internet connection",
                   platform::IDOK);
    // This flag makes the difference between the silent failure above and a message. The check
    // clears it at its end, so it has to be set again before each check that is to count as the
    // user's.
    app->Online().SetUserInitiatedUpdate(true);
    ProgramFrameServices(*app).CheckForUpdates(0);
    EXPECT_FALSE(app->Online().IsUserInitiatedUpdate());
    EXPECT_NE(app->GetMainWnd(), nullptr) << "the program keeps running";
    EXPECT_FALSE(fs::exists(record));
}

// A modified return keeps its flag through every check that starts no
// update; only Install Now offers to save it and then counts it as saved.
TEST_F(ProgramUpdatesTest, AModifiedReturnIsOfferedForSavingOnlyWhenTheUpdateStarts)
{
    InstallUpdateProgram();
    // With the automatic check off, the three checks below are the only ones, and each has its own
    // scripted answers.
    app->WriteProfileInt("SETTINGS", "CHECKFORUPDATES", 0);
    ASSERT_TRUE(StartUp());
    app->OnFileNew();  // a new return
    platform::ui::Document* document = app->GetActiveDocument();
    ASSERT_NE(document, nullptr);
    // Set directly, in place of an edit, to make the new return count as unsaved.
    document->SetModifiedFlag(true);

    AnswerVersions("1.0", "1.0");
    {
        // The block ends this script's life before the next stage sets up its own.
        TestSupport::PromptScript prompts;
        prompts.Expect("You have the latest version of Quorin.", platform::IDOK);
        app->Online().SetUserInitiatedUpdate(true);
        ProgramFrameServices(*app).CheckForUpdates(0);
    }
    EXPECT_TRUE(app->GetActiveDocument()->IsModified()) << "nothing newer: still unsaved";

    // Now the federal module is newer, so the same call that reported the latest version opens the
    // selection dialog.
    AnswerVersions("16.2", "1.0");
    {
        TestSupport::DialogScript dialogs;
        // No callback is needed: the dialog is just dismissed, which is Install Later.
        dialogs.Expect("CSelectUpdates", platform::IDCANCEL);
        app->Online().SetUserInitiatedUpdate(true);
        ProgramFrameServices(*app).CheckForUpdates(0);
    }
    EXPECT_TRUE(app->GetActiveDocument()->IsModified()) << "Install Later: still unsaved";
    EXPECT_FALSE(fs::exists(record));

    TestSupport::DialogScript dialogs;
    dialogs.Expect("CSelectUpdates", platform::IDOK, [](platform::ui::Dialog& d) {
        auto& select = dynamic_cast<CSelectUpdates&>(d);
        select.SetRowChecked(0, true);
        QTest::mouseClick(Controls::FindControlAs<QPushButton>(&select, platform::IDOK), Qt::LeftButton);
    });
    TestSupport::PromptScript prompts;
    // The question comes after Install Now. Answering No drops the changes but lets the update go
    // on, as the record below shows.
    prompts.Expect("Do you want to save changes in the currently-open return?", platform::IDNO);
    app->Online().SetUserInitiatedUpdate(true);
    ProgramFrameServices(*app).CheckForUpdates(0);
    EXPECT_NE(Record().find("Fed 1040,"), std::string::npos);
    // The program closes for the update, so the return may be gone by now. Its flag is checked
    // only if it is still there.
    if (platform::ui::Document* still = app->GetActiveDocument()) {
        EXPECT_FALSE(still->IsModified()) << "closing for the update asks nothing more";
    }
}

TEST_F(ProgramUpdatesTest, AnInstalledStateModuleIsLoadedWithTheNextReturn)
{
    // The 1040 product without California.
    const std::string library = ReadFile(program / "1040_CARULE.so");
    // Both files are kept in memory before they are removed. They become the contents of the
    // package, and the library is also what the installed file is compared with.
    const std::string data = ReadFile(program / "1040_CA.DAT");
    fs::remove(program / "1040_CARULE.so");
    fs::remove(program / "1040_CA.DAT");
    // The entry is set to 0 along with removing the files, so the ini file and the folder agree
    // that California is not installed.
    platform::WritePrivateProfileString("PrepModules", "CA", "0", (program / "1040PrepModuleInfo16.ini").string());
    app->WriteProfileInt("SETTINGS", "CHECKFORUPDATES", 0);
    ASSERT_TRUE(StartUp());
    // Without this starting point, finding the module at the end would prove nothing.
    ASSERT_EQ(theModuleManager.FindModule("CA"), nullptr);

    const std::string package = Updates::BuildStatePackage({{"1040_CARULE.so", library}, {"1040_CA.DAT", data}});
    // The size and hash are taken from the package itself, so a download checked against them
    // matches. The version 1.2 is the one that must turn up in the ini file afterwards.
    server.Answer("POST", "/tcsv2/api/ordersys/directdownload",
                  TestSupport::FakeReply::Json(
                      R"({"Products":[{"ProductCode":"16PRSTDGS1CAZDW","DownloadURL":")" + server.BaseUrl() +
                      R"(/ta16CA1040_prep.exe","Size":)" + std::to_string(package.size()) + R"(,"Sha256":")" +
                      Updates::Sha256Hex(package) + R"(","Version":"1.2"}]})"));
    // The package is binary. Text() only carries the bytes here, and the content type is corrected
    // afterwards.
    TestSupport::FakeReply file = TestSupport::FakeReply::Text(package);
    file.contentType = "application/octet-stream";
    server.Answer("GET", "/ta16CA1040_prep.exe", file);
    server.Answer("POST", "/tax_redirect.asp", TestSupport::FakeReply::Text("https://dl3.quorin.test/2016"));
    InstallUpdateProgram();

    TestSupport::DialogScript dialogs;
    dialogs.Expect("CDownloadState", platform::IDCANCEL, [](platform::ui::Dialog& d) {
        auto& dialog = dynamic_cast<CDownloadState&>(d);
        QTest::keyClicks(dialog.UserEdit(), QStringLiteral("clerk"));
        QTest::keyClicks(dialog.PasswordEdit(), QStringLiteral("pw"));
        dialog.SetStateChecked("California", true);
        QTest::mouseClick(Controls::FindControlAs<QPushButton>(&dialog, CDownloadState::kAutoInstall),
                          Qt::LeftButton);
    });
    // The modal dialog and the installation finish inside this call, so the files can be checked
    // at once. The update program runs beside the test, so its record has to be waited for.
    ProgramUpdates::RunStateInstall(*app);

    EXPECT_TRUE(Asked("GET", "/ta16CA1040_prep.exe"));
    // The file was removed at the start, so equal bytes mean that it came out of the downloaded
    // package.
    EXPECT_EQ(ReadFile(program / "1040_CARULE.so"), library);
    EXPECT_EQ(platform::GetPrivateProfileString("VersionInfo", "CA1040PREP_VERSION", "",
                                                (program / "1040PrepModuleInfo16.ini").string()),
              "1.2");
    // The update step was told of the state.
    EXPECT_NE(Record().find("argv[1]=/DOUPDATE /FROMSTATE |https://dl3.quorin.test/2016|1|CA 1040,|/PREP \n"),
              std::string::npos);

    // The next return of the type loads it.
    app->OnFileNew();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_NE(theModuleManager.FindModule("CA"), nullptr);
}

// ---- the Online menu ----

TEST_F(ProgramUpdatesTest, CheckForUpdatesInTheOnlineMenuOffersTheNewerModules)
{
    app->WriteProfileInt("SETTINGS", "CHECKFORUPDATES", 0);
    ASSERT_TRUE(StartUp());
    // A count of zero here means that the requests found later come from the menu command.
    ASSERT_EQ(server.RequestCount(), 0u);

    AnswerVersions("16.2", "1.0");
    bool manual = false;
    TestSupport::DialogScript dialogs;
    dialogs.Expect("CSelectUpdates", platform::IDCANCEL, [&](platform::ui::Dialog& d) {
        auto& select = dynamic_cast<CSelectUpdates&>(d);
        // Read while the dialog is open because the flag is already cleared when Choose() returns.
        manual = app->Online().IsUserInitiatedUpdate();
        ASSERT_EQ(select.List()->topLevelItemCount(), 1);
        EXPECT_EQ(select.List()->topLevelItem(0)->text(0).toStdString(), "Federal 1040 Update");
    });
    Choose(ProgramCommand::CheckForUpdates);

    EXPECT_TRUE(Asked("GET", "/tcsv2/api/ordersys/DesktopUpdate/16PRSTDFEDFEDDW"));
    // The download address is asked for even though the offer is then cancelled.
    EXPECT_TRUE(Asked("POST", "/tax_redirect.asp"));
    EXPECT_TRUE(manual) << "the check runs as one the user asked for";
    EXPECT_FALSE(app->Online().IsUserInitiatedUpdate());
    EXPECT_FALSE(fs::exists(record)) << "cancelled: no update program";
    EXPECT_NE(app->GetMainWnd(), nullptr);
}

TEST_F(ProgramUpdatesTest, CheckForUpdatesWithTheSiteUnreachableSaysWhyAndTheProgramRuns)
{
    app->WriteProfileInt("SETTINGS", "CHECKFORUPDATES", 0);
    ASSERT_TRUE(StartUp());
    // Start-up is over, so this failure belongs to the menu command alone.
    server.Stop();

    TestSupport::PromptScript prompts;
    prompts.Expect("An error occurred while checking for Quorin 2016 updates. Be sure that you have an established "
                   "internet connection prior to checking for updates.",
                   platform::IDOK);
    Choose(ProgramCommand::CheckForUpdates);
    // Nothing pending means the message really appeared and used up its answer.
    EXPECT_EQ(prompts.Pending(), 0u);
    EXPECT_FALSE(app->Online().IsUserInitiatedUpdate()) << "the flag is cleared however the check ended";
    ASSERT_NE(Frame(), nullptr) << "the program keeps running";

    // The same command is in the return menu.
    app->OnFileNew();
    // A shorter part of the same message is enough for the script. Choose() looks the item up
    // again in the current menu bar, which now belongs to a window with an open return.
    prompts.Expect("An error occurred while checking for Quorin 2016 updates.", platform::IDOK);
    Choose(ProgramCommand::CheckForUpdates);
    EXPECT_EQ(prompts.Pending(), 0u);
    EXPECT_NE(app->GetMainWnd(), nullptr);
}

TEST_F(ProgramUpdatesTest, InstallStateInTheOnlineMenuInstallsADownloadedStateModule)
{
    const std::string library = ReadFile(program / "1040_CARULE.so");
    const std::string data = ReadFile(program / "1040_CA.DAT");
    fs::remove(program / "1040_CARULE.so");
    fs::remove(program / "1040_CA.DAT");
    platform::WritePrivateProfileString("PrepModules", "CA", "0", (program / "1040PrepModuleInfo16.ini").string());
    app->WriteProfileInt("SETTINGS", "CHECKFORUPDATES", 0);
    ASSERT_TRUE(StartUp());
    ASSERT_EQ(theModuleManager.FindModule("CA"), nullptr);

    // The installer the user downloaded, found with the installer search.
    const fs::path downloads = TestSupport::MakeTempDir("downloads");
    const fs::path installer = downloads / "ta16CA1040_prep.exe";
    // The temporary stream is destroyed at the end of this statement, so the installer is closed
    // and complete before a dialog reads it.
    std::ofstream(installer, std::ios::binary)
        << Updates::BuildStatePackage({{"1040_CARULE.so", library}, {"1040_CA.DAT", data}});

    TestSupport::PromptScript prompts;
    // The prompts in the order the steps meet them: the download button opens the page, the browse
    // button asks for files and gets the installer, and the finished installation reports itself.
    prompts.ExpectOpen(server.BaseUrl() + "/tax_redirect.asp?link=201664&source=QuorinDesktop")
        .ExpectFiles("", {installer.string()})
        .Expect("The CA state module was installed.", platform::IDOK);
    TestSupport::DialogScript dialogs;
    dialogs
        .Expect("CDownloadState", CDownloadState::kManualInstall,
                [](platform::ui::Dialog& d) {
                    // Download leaves the dialog open, so the second click can go to the same
                    // dialog and lead on to the installation dialog.
                    QTest::mouseClick(Controls::FindControlAs<QPushButton>(&d, CDownloadState::kDownload),
                                      Qt::LeftButton);
                    QTest::mouseClick(Controls::FindControlAs<QPushButton>(&d, CDownloadState::kManualInstall),
                                      Qt::LeftButton);
                })
        .Expect("CInstallDialog", platform::IDOK, [](platform::ui::Dialog& d) {
            QTest::mouseClick(Controls::FindControlAs<QPushButton>(&d, CInstallDialog::kBrowseButton),
                              Qt::LeftButton);
        });
    // Both dialogs and the three prompts run inside this call, so their scripts had to be ready
    // before it.
    Choose(ProgramCommand::InstallState);
    EXPECT_EQ(prompts.Pending(), 0u);
    // Compared whole, not printed: the library is binary.
    EXPECT_TRUE(ReadFile(program / "1040_CARULE.so") == library) << "the package's library is installed";

    app->OnFileNew();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_NE(theModuleManager.FindModule("CA"), nullptr) << "the next return loads it";
}

// Each page command opens its page of the redirect page in the user's
// browser (the shell's open, scripted here), on the web host the settings
// name: service 1 points at the fake server.
TEST_F(ProgramUpdatesTest, ThePageCommandsOfTheOnlineMenuOpenTheirRedirectPages)
{
    // The automatic check would send requests of its own and spoil the count of zero at the end.
    app->WriteProfileInt("SETTINGS", "CHECKFORUPDATES", 0);
    ASSERT_TRUE(StartUp());
    struct Case {
        platform::ui::CommandId id;
        const char* link;
    };
    const Case cases[] = {
        {ProgramCommand::WebSite, "201612"},
        {ProgramCommand::IrsForms, "201617"},
        {ProgramCommand::IrsQuestions, "201618"},
        {ProgramCommand::Suggestion, "201624"},
        {ProgramCommand::TaxCalendar, "201615"},
        {ProgramCommand::TaxLaw, "201614"},
        {ProgramCommand::TaxLinks, "201616"},
        {ProgramCommand::Resources, "2016_RESOURCESANDPARTNERS"},
        {ProgramCommand::TaxpayerSupport, "2016101"},
        {ProgramCommand::TechnicalSupport, "201622"},
        {ProgramCommand::ReleaseDates, "PREPRELEASEDATES_16"},
        {ProgramCommand::Feedback, "2016_FEEDBACK_PREP"},
    };
    for (const Case& c : cases) {
        // Names the command in failure messages, including those raised inside Choose().
        SCOPED_TRACE(c.id);
        const std::string expected =
            server.BaseUrl() + "/tax_redirect.asp?link=" + c.link + "&source=QuorinDesktop";
        // A new script for each command, so the count of one below covers this command alone.
        TestSupport::PromptScript prompts;
        prompts.ExpectOpen(expected);
        Choose(c.id);
        ASSERT_EQ(prompts.Prompts().size(), 1u);
        // The script accepts the address without its ending, so the whole text is compared here:
        // the program adds "&prep=yes" after the source.
        EXPECT_EQ(prompts.Prompts()[0].text, expected + "&prep=yes");
    }
    EXPECT_EQ(server.RequestCount(), 0u) << "a page is the browser's: the program asks nothing";
}

// Edition 10 has download and support pages of its own; edition 6 its
// own taxpayer support.
TEST_F(ProgramUpdatesTest, TheEditionsChooseTheirOwnPages)
{
    app->WriteProfileInt("SETTINGS", "CHECKFORUPDATES", 0);
    ASSERT_TRUE(StartUp());
    Tax::QuorinProductInfo* product = theModuleManager.GetProductInfo();
    // Remembered because the return type is set again after each change of edition, which keeps it
    // the same while the edition varies.
    const int type = product->getReturnType();
    struct Case {
        int edition;
        platform::ui::CommandId id;
        const char* link;
    };
    // Edition 10 opens a page for InstallState, where the test above got the installation dialog.
    // The last row is the counter-check: edition 6 keeps the usual technical support page, 201622,
    // although its taxpayer support page differs.
    const Case cases[] = {
        {10, ProgramCommand::InstallState, "2016_PrepDiscountStateDownload"},
        {10, ProgramCommand::TechnicalSupport, "2016_PrepDiscountTechSupport"},
        {6, ProgramCommand::TaxpayerSupport, "201667"},
        {6, ProgramCommand::TechnicalSupport, "201622"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.edition) + " " + std::to_string(c.id));
        // The change is made on the module manager's own product info, so the menu command that
        // follows already sees the new edition.
        product->setInstalledEdition(c.edition);
        product->setReturnType(type);
        const std::string expected =
            server.BaseUrl() + "/tax_redirect.asp?link=" + c.link + "&source=QuorinDesktop";
        TestSupport::PromptScript prompts;  // no state-module dialog either
        prompts.ExpectOpen(expected);
        Choose(c.id);
        ASSERT_EQ(prompts.Prompts().size(), 1u);
        EXPECT_EQ(prompts.Prompts()[0].text, expected + "&prep=yes");
    }
    // The installation decides again.
    product->setInstalledEdition(std::nullopt);
    product->setReturnType(type);
}

}  // namespace

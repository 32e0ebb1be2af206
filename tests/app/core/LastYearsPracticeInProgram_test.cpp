// Last year's practice brought over in the running program of the preparer
// edition: under a fresh settings folder with last year's files, the first
// start opens the import wizard on last year's practice and preparers,
// Import Now brings preparers, statuses, master forms, the EIN book and the
// preferences, and the next start offers nothing.
#include <QString>
#include <filesystem>
#include <memory>
#include <string>

#include "clientmgr/prepimport/PrepImportDialogs.h"
#include "clientmgr/setup/SetupBrowserDlgs.h"
#include "platform/core/SettingsStore.h"
#include "prepdata/base/PriorYearSettings.h"
#include "prepdata/einbook/EINDataLocal.h"
#include "prepdata/master/MasterDataLocal.h"
#include "prepdata/masterforms/MasterFormsFlags.h"
#include "prepdata/masterforms/MasterFormsLocal.h"
#include "prepdata/prefs/LocalDataLocal.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/clientmgr/prepimport/PriorYearFixture.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"

namespace {

namespace fs = std::filesystem;
using BrowserTest::WaitFor;
using InterviewProgramTest::InterviewProgram;

std::string Script(CTaxBrowser& page, const std::string& script)
{
    return BrowserTest::RunScript(page, QString::fromStdString(script)).toString().toStdString();
}

void ClickOnPage(CTaxBrowser& page, const std::string& id)
{
    ASSERT_EQ(Script(page, "(function(){var e=document.getElementById('" + id +
                               "');if(!e||e.offsetParent===null)return 'not shown';e.click();return 'clicked';})()"),
              "clicked")
        << id;
}

class LastYearsPracticeInProgram : public InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    void BeforeStart() override
    {
        // The practice's own stores answer; nothing of this year exists.
        Tax::SetPreparerData(nullptr);
        app->WriteProfileInt("SETTINGS", "CHECKFORUPDATES", 0);
        thisYear = TestSupport::MakeTempDir("thisyear");
        lastYear = TestSupport::MakeTempDir("lastyear") / "Client Data";
        // Last year's stores wrote as a set-up practice does; this year's
        // storage is then not set up.
        app->WriteProfileInt("SETTINGS", "PREPINITIALIZED", 1);
        app->Prep().ReadStorageSettings();
        PriorYearTest::WritePriorYearPractice(lastYear, [&](const std::string& folder) {
            app->WriteProfileString("MASTERFORM", "PREPDATAPATH", folder);
        });
        app->WriteProfileInt("SETTINGS", "PREPINITIALIZED", 0);
        app->Prep().ReadStorageSettings();
        app->WriteProfileString("MASTERFORM", "PREPDATAPATH", thisYear.string() + "/");
        // Last year's program recorded its data folder in its own settings.
        const fs::path priorSettings = Tax::PriorYearSettings::UserSettingsFile();
        fs::create_directories(priorSettings.parent_path());
        platform::SettingsStore store(priorSettings);
        store.WriteString("MASTERFORM", "PREPDATAPATH", lastYear.string() + "/");
        store.WriteInt("SETTINGS", "PREPONLINE", 0);

        // The first start asks where this year's practice lives: on this
        // computer, in an empty folder; last year's practice is then offered.
        prompts.ExpectFolder("Select Client Data Directory", thisYear.string());
        dialogs = std::make_unique<TestSupport::DialogScript>();
        dialogs->ExpectType<Setup::PrepStorageBrowserDlg>(platform::IDCANCEL, [this](Setup::PrepStorageBrowserDlg& dialog) {
            dialog.setWindowModality(Qt::ApplicationModal);
            dialog.show();
            CTaxBrowser& page = *dialog.GetBrowser();
            ASSERT_TRUE(WaitFor([&] {
                return Script(page, "typeof PrepStorage !== 'undefined' && document.readyState === 'complete' ? 'yes' : ''") ==
                       "yes";
            })) << "the storage page did not start";
            ClickOnPage(page, "btnStorageLocal");
            ClickOnPage(page, "btnContinue");
            ASSERT_TRUE(WaitFor([&] { return !dialog.isVisible(); })) << "the storage page stayed";
        });
        dialogs->ExpectType<PrepImport::PrepImportWizardBrowserDlg>(
            platform::IDOK, [this](PrepImport::PrepImportWizardBrowserDlg& dialog) { DriveWizard(dialog); });
        // The setup wizard follows, on what was brought over; it is closed.
        dialogs->ExpectType<Setup::PrepStartupBrowserDlg>(
            platform::IDCANCEL, [this](Setup::PrepStartupBrowserDlg& dialog) { ReadSetupWizard(dialog); });
        // The practice brought over answers at once: none of its preparers is
        // current for this login yet, so the master information opens on the
        // preparers (as at every later start until one is), and is closed.
        dialogs->Expect("MasterPrefsBrowserDlg", platform::IDCANCEL);
        // The tip of the day may follow the start.
        tip = std::make_unique<TestSupport::StandingAnswer>("CPrepTipDlg", platform::IDCANCEL);
    }

    void ReadSetupWizard(Setup::PrepStartupBrowserDlg& dialog)
    {
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        CTaxBrowser& page = *dialog.GetBrowser();
        ASSERT_TRUE(WaitFor([&] {
            return Script(page, "typeof PrepStartup !== 'undefined' && PrepStartup.current() !== '' ? 'yes' : ''") ==
                   "yes";
        })) << "the setup wizard did not start";
        setupLocationName = Script(page, "document.getElementById('PrepLocation_Name').value");
        Script(page, "document.getElementById('closeWindow').submit(); ''");
        ASSERT_TRUE(WaitFor([&] { return !dialog.isVisible(); })) << "the setup wizard stayed";
    }

    void DriveWizard(PrepImport::PrepImportWizardBrowserDlg& dialog)
    {
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        CTaxBrowser& page = *dialog.GetBrowser();
        ASSERT_TRUE(WaitFor([&] {
            return Script(page, "document.readyState === 'complete' && document.body ? "
                                "(document.body.getAttribute('data-page') || '') : ''") == "page_review";
        })) << "the wizard opens on last year's practice";
        preview.practiceID = Script(page, "document.getElementById('prepDataPreview_PracticeID').textContent");
        preview.location = Script(page, "document.getElementById('prepDataPreview_PracticeLocation').textContent");
        preview.source = Script(page, "document.getElementById('prepDataPreview_Source').textContent");
        preview.preparers = Script(page, "document.getElementById('prepDataPreview_Preparers').innerText");
        ClickOnPage(page, "btnImportNow");
        ASSERT_TRUE(WaitFor([&] { return Script(page, "document.body.getAttribute('data-page')") == "page_success"; }));
        preview.errorsShown = Script(page, "document.getElementById('importErrorsBlock').style.display");
        Script(page, "document.getElementById('btnFinish').click(); ''");
        ASSERT_TRUE(WaitFor([&] { return !dialog.isVisible(); })) << "Continue to Setup Wizard closes the wizard";
        finished = dialog.Logic().isFinished();
    }

    void Restart()
    {
        app->ExitInstance();
        app.reset();
        for (int id : {919, 158, 837, 162, 161, 1052, 1906}) platform::ui::MenuResources::Unregister(id);
        theInterviewManager.DeallocateHistoryList();
        theModuleManager.UnloadAll();
        theDataManager.Close(true);
        app = std::make_unique<CTaxApp>();
        AppTest::InstallProgram(*app);
        ProgramClasses::Install(*app, MakeServices());
        ASSERT_TRUE(app->InitInstance());
        Pump();
    }

    struct {
        std::string practiceID, location, source, preparers, errorsShown;
    } preview;
    bool finished = false;
    std::string setupLocationName;
    fs::path thisYear;
    fs::path lastYear;
    TestSupport::PromptScript prompts;
    std::unique_ptr<TestSupport::DialogScript> dialogs;
    std::unique_ptr<TestSupport::StandingAnswer> tip;
};

TEST_F(LastYearsPracticeInProgram, TheFirstStartImportsLastYearsPracticeAndTheNextOffersNothing)
{
    EXPECT_EQ(dialogs->Pending(), 0u) << "the storage page, the import wizard, the setup wizard, the preparers";
    EXPECT_TRUE(finished);
    EXPECT_EQ(preview.practiceID, "PR-2015-77");
    EXPECT_EQ(preview.location, "Ledger & Sons / 12 Main St Springfield IL 62701");
    EXPECT_EQ(preview.source, (lastYear / "pr15master.dat").string()) << "the file that will be imported";
    EXPECT_NE(preview.preparers.find("Ann B Keeper"), std::string::npos) << preview.preparers;
    EXPECT_NE(preview.preparers.find("Carl Counter"), std::string::npos) << preview.preparers;
    EXPECT_EQ(preview.errorsShown, "none") << "nothing failed";
    EXPECT_EQ(setupLocationName, "Ledger & Sons") << "the setup wizard shows last year's practice";

    {
        Tax::MasterDataLocal master(1, "LastYearsPracticeInProgram", false);
        std::vector<Tax::PreparerRec> preparers;
        ASSERT_TRUE(master.GetPreparerList(preparers));
        ASSERT_EQ(preparers.size(), 2u);
        EXPECT_EQ(preparers[0].FullName, "Ann Keeper");
        EXPECT_EQ(preparers[0].RBIN, "");
        std::vector<Tax::ReturnStatusRec> statuses;
        master.GetReturnStatusList(statuses);
        ASSERT_EQ(statuses.size(), 2u);
        EXPECT_EQ(statuses[1].Name, "Waiting on Client");
        EXPECT_TRUE(master.GetPriorYearImported());
    }
    {
        Tax::MasterFormsLocal forms(1, "LastYearsPracticeInProgram", false);
        Tax::MasterFormsMan::Bytes data, map;
        ASSERT_TRUE(forms.GetMasterFormData(1, "USWPREPMASTERLET", data, map));
        EXPECT_EQ(std::string(data.begin(), data.end()), "Dear client, last year's letter.");
        Tax::MasterFormsFlags flags;
        ASSERT_TRUE(forms.GetMasterFormsFlags(1, flags));
        EXPECT_TRUE(flags.ImportMasterForms);
    }
    {
        EINDataLocal book(EINDataLocal::kReadOnly, "LastYearsPracticeInProgram");
        EinInfo entry;
        EXPECT_TRUE(book.GetEinInfo("12-3456789", entry));
    }
    {
        Tax::LocalDataLocal prefs(1, "LastYearsPracticeInProgram", false);
        Tax::ClientMgrPrefsRec clientMgr;
        ASSERT_TRUE(prefs.GetClientMgrPrefs(clientMgr));
        EXPECT_EQ(clientMgr.SortColumn, 4);
        EXPECT_EQ(clientMgr.SelectedType, "1040");
    }

    // The next start: nothing is offered (a wizard would fail the script).
    tip.reset();
    dialogs.reset();
    dialogs = std::make_unique<TestSupport::DialogScript>();
    tip = std::make_unique<TestSupport::StandingAnswer>("CPrepTipDlg", platform::IDCANCEL);
    // No preparer is current for this login: the master information opens
    // on the preparers, and is closed.
    dialogs->Expect("MasterPrefsBrowserDlg", platform::IDCANCEL);
    Restart();
    EXPECT_EQ(dialogs->Pending(), 0u);
    EXPECT_FALSE(app->IsShutdownRequested());
}

}  // namespace

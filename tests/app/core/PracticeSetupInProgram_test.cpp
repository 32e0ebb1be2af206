// The first start of the program under fresh settings, on the real main
// window offscreen: the storage choice page (a folder on this computer),
// then the setup wizard (practice, one preparer made in the preparer
// editor, master information, master forms), then the client manager.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QString>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "appointments/windows/ReminderActions.h"
#include "clientmgr/master/MasterPrefsBrowserDlg.h"
#include "clientmgr/master/PrepInfoBrowserDlg.h"
#include "clientmgr/setup/SetupBrowserDlgs.h"
#include "clientmgr/view/CClientManager.h"
#include "practice/records/FirmRecords.h"
#include "practice/records/PreparerRecords.h"
#include "platform/ui/StandardIds.h"
#include "practice/records/ClientRec.h"
#include "practice/services/Appointments.h"
#include "prepdata/clients/ClientListDataLocal.h"
#include "prepdata/master/MasterDataLocal.h"
#include "online/prep/PrepApiClient.h"
#include "online/updates/ui/WaypLoginBrowserDlg.h"
#include "practice/services/OnlineSession.h"
#include "practice/services/PreparerData.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/app/core/OnlinePracticeProgram.h"
#include "tests/app/core/SeededPractice.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/FakePracticeServer.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"

namespace {

namespace fs = std::filesystem;
using InterviewProgramTest::InterviewProgram;

// Returns the script's result as text, whatever type the page gave back, so callers compare with
// words such as 'yes'. Scripts run only for their effect end in an empty string literal.
std::string PageScript(CTaxBrowser& page, const std::string& script)
{
    return BrowserTest::RunScript(page, QString::fromStdString(script)).toString().toStdString();
}

// The script looks the element up first and answers 'missing' when the id is absent, so a renamed
// button fails with its id in the message. The ASSERT leaves only this helper; the dialog handler
// that called it goes on to its next step.
void PageClick(CTaxBrowser& page, const std::string& id)
{
    ASSERT_EQ(PageScript(page, "(function(){var e=document.getElementById('" + id +
                               "');if(!e)return 'missing';e.click();return 'clicked';})()"),
              "clicked")
        << id;
}

// Sets the value from script, which raises no input or change event in the page. Both arguments
// are pasted into single-quoted literals, so neither may hold an apostrophe or a backslash, and
// the id must exist.
void PageType(CTaxBrowser& page, const std::string& id, const std::string& text)
{
    PageScript(page, "document.getElementById('" + id + "').value = '" + text + "'; ''");
}

// offsetParent is null when the element or one of its ancestors is not displayed, so a field
// inside a hidden step counts as hidden. An id the page does not have gives the same answer as a
// hidden one.
bool PageShown(CTaxBrowser& page, const std::string& id)
{
    return PageScript(page, "(function(){var e=document.getElementById('" + id +
                            "');return e && e.offsetParent !== null ? 'yes' : 'no';})()") == "yes";
}

// Shows a scripted dialog and polls its page until the `ready` expression is true, then hands the
// browser to the caller. A page that does not start is recorded by EXPECT and still returned, so
// the handler's later steps can fail as well.
template <class Dialog>
CTaxBrowser& ShowPage(Dialog& dialog, const std::string& ready)
{
    // Must come before show(): Qt applies a changed modality only when a window is next shown.
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    CTaxBrowser& page = *dialog.GetBrowser();
    // `ready` is asked again and again while the page loads. Callers therefore begin it with a
    // typeof test, because naming a script object that is not yet defined would throw instead of
    // giving false.
    EXPECT_TRUE(BrowserTest::WaitFor([&] { return PageScript(page, ready + " ? 'yes' : ''") == "yes"; }))
        << "the page did not start";
    return page;
}

// BeforeStart only queues handlers for the windows of the first start; they run while the program
// starts and leave what they saw in the members below. The test bodies then compare those members,
// the profile and the stored files, so a new check on a page belongs in a handler and its result
// in a member.
class PracticeSetupInProgram : public InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    void BeforeStart() override
    {
        // A computer where the edition never ran: nothing chosen yet, and the
        // program's own preparer role, as a fresh HOME starts it.
        Tax::SetPreparerData(nullptr);
        // With the value gone, the 1 that the first test reads after the start can only have been
        // written during that start.
        app->DeleteProfileValue("SETTINGS", "PREPINITIALIZED");
        app->WriteProfileInt("SETTINGS", "CHECKFORUPDATES", 0);
        // Created before the folder prompt is queued, since the prompt's answer is this path. The
        // tests later open the master file in the same folder.
        practice = TestSupport::MakeTempDir("practice");
        prompts.ExpectFolder("Select Client Data Directory", practice.string());
        // Leaving the preparers step with none is refused, and said.
        prompts.Expect("You must select a default preparer", platform::IDOK);

        // The handler captures by reference and runs later, during the start, so it may use only
        // members and not locals of BeforeStart.
        dialogs.ExpectType<Setup::PrepStorageBrowserDlg>(platform::IDCANCEL, [&](Setup::PrepStorageBrowserDlg& dialog) {
            CTaxBrowser& page = ShowPage(dialog, "typeof PrepStorage !== 'undefined' && document.readyState === 'complete'");
            // Both headers are checked, because a page showing the two at once would also be
            // wrong. The result is kept for the test body instead of being asserted here.
            storageHeader = PageShown(page, "header_FirstStartup") && !PageShown(page, "header_Normal");
            // Continue before a choice posts nothing: once the page has
            // answered the next script, a post the click made has reached
            // the dialog.
            PageClick(page, "btnContinue");
            // The button is marked by its class and not by the disabled attribute, so click()
            // still reaches its handler. The search is for a substring: a class list like "btn
            // disabled" counts.
            const bool stillDisabled =
                PageScript(page, "document.getElementById('btnContinue').className").find("disabled") != std::string::npos;
            // Lets events already queued for the dialog run, so that a close caused by the early
            // click would show in isVisible() on the next line.
            QCoreApplication::processEvents();
            continueStayedDisabled = dialog.isVisible() && stillDisabled;
            // The choice has to precede Continue, which was just shown to do nothing without one.
            // The folder question that follows from these clicks is answered by the prompt queued
            // above.
            PageClick(page, "btnStorageLocal");
            PageClick(page, "btnContinue");
            EXPECT_TRUE(BrowserTest::WaitFor([&] { return !dialog.isVisible(); })) << "the storage page stayed";
        });
        // Walks the wizard from step to step, noting each step's name on arrival. The preparer
        // editor and the master information window open while this handler is still running, and
        // their own handlers, queued below, serve them.
        dialogs.ExpectType<Setup::PrepStartupBrowserDlg>(platform::IDCANCEL, [&](Setup::PrepStartupBrowserDlg& dialog) {
            // An empty current() means that the page has not yet opened its first step, so a
            // script that is merely loaded is not enough.
            CTaxBrowser& page = ShowPage(dialog, "typeof PrepStartup !== 'undefined' && PrepStartup.current() !== ''");
            wizardSteps.push_back(PageScript(page, "PrepStartup.current()"));
            EXPECT_TRUE(PageShown(page, "btnToPreparers"));
            // This name is looked for again in the stored firm location, so a change here must be
            // made in the test too.
            PageType(page, "PrepLocation_Name", "Ames Tax Service");
            PageType(page, "PrepLocation_Addr1", "1 Main St");
            PageClick(page, "btnToPreparers");
            EXPECT_TRUE(BrowserTest::WaitFor([&] { return PageScript(page, "PrepStartup.current()") == "framePreparers"; }));
            wizardSteps.push_back(PageScript(page, "PrepStartup.current()"));
            // Without a preparer the step cannot be left, and the user is told.
            PageClick(page, "btnToMasterInfo");
            // The refusal arrives some time after the click, so the recorded prompts are polled. A
            // part of the text is enough to match.
            EXPECT_TRUE(BrowserTest::WaitFor([&] {
                for (const TestSupport::RecordedPrompt& prompt : prompts.Prompts())
                    if (prompt.text.find("You must select a default preparer") != std::string::npos) return true;
                return false;
            })) << "the refusal was not said";
            EXPECT_EQ(PageScript(page, "PrepStartup.current()"), "framePreparers");
            // Opens the preparer editor, whose handler fills in Ann Ames. The default preparer
            // list then goes from no entry to one, which is what the wait below looks for.
            PageClick(page, "List_Preparers_Add");
            EXPECT_TRUE(BrowserTest::WaitFor(
                [&] { return PageScript(page, "String(document.getElementById('DefaultPrep').options.length)") == "1"; }))
                << "the new preparer is listed";
            // The same click that was refused before now leaves the step, as a preparer exists.
            PageClick(page, "btnToMasterInfo");
            EXPECT_TRUE(BrowserTest::WaitFor([&] { return PageScript(page, "PrepStartup.current()") == "frameMasterInfo"; }));
            wizardSteps.push_back(PageScript(page, "PrepStartup.current()"));
            PageClick(page, "btnShowMasterInfo");
            // The flag is set by the master information handler once its page is ready, so the
            // wizard does not move on before that window has come up.
            EXPECT_TRUE(BrowserTest::WaitFor([&] { return masterInfoShown; }));
            PageClick(page, "btnToMasterForms");
            EXPECT_TRUE(
                BrowserTest::WaitFor([&] { return PageScript(page, "PrepStartup.current()") == "frameReviewMasterForms"; }));
            wizardSteps.push_back(PageScript(page, "PrepStartup.current()"));
            PageClick(page, "btnClose");
            EXPECT_TRUE(BrowserTest::WaitFor([&] { return !dialog.isVisible(); })) << "the wizard stayed";
        });
        dialogs.ExpectType<MasterPrefs::PrepInfoBrowserDlg>(
            platform::IDCANCEL, [&](MasterPrefs::PrepInfoBrowserDlg& dialog) {
                CTaxBrowser& page = ShowPage(dialog, "typeof PrepInfo !== 'undefined' && document.readyState === 'complete'");
                PageType(page, "fName", "Ann");
                PageType(page, "lName", "Ames");
                // The identifiers are made-up values; of what is typed here, the tests look only
                // for the last name again.
                PageType(page, "ptin", "P09876543");
                PageType(page, "efin", "123456");
                PageClick(page, "btnOk");
                EXPECT_TRUE(BrowserTest::WaitFor([&] { return !dialog.isVisible(); })) << "the editor stayed";
            });
        dialogs.ExpectType<MasterPrefs::MasterPrefsBrowserDlg>(
            platform::IDCANCEL, [&](MasterPrefs::MasterPrefsBrowserDlg& dialog) {
                // The last condition waits for at least one permission answer. Tab visibility is
                // read right after this, and reading it earlier could catch the page before those
                // answers had taken effect.
                CTaxBrowser& page = ShowPage(dialog, "typeof MasterPrefs !== 'undefined' && document.readyState === 'complete' && "
                                                     "MasterPrefs.current() !== '' && MasterPrefs.permissionAnswers() > 0");
                masterInfoShown = true;
                masterInfoTab = PageScript(page, "MasterPrefs.current()");
                // PageShown is also false for an id that is absent, so this holds whether the page
                // hides these tabs or leaves them out.
                practiceTabHidden = !PageShown(page, "show_frameOrganization") && !PageShown(page, "show_framePreparers");
                PageClick(page, "mpClose");
                EXPECT_TRUE(BrowserTest::WaitFor([&] { return !dialog.isVisible(); }));
            });
        // The tip of the day may follow the first start.
        tip = std::make_unique<TestSupport::StandingAnswer>("CPrepTipDlg", platform::IDCANCEL);
    }

    fs::path practice;
    TestSupport::PromptScript prompts;
    TestSupport::DialogScript dialogs;
    std::unique_ptr<TestSupport::StandingAnswer> tip;
    // The flags begin as false, so a handler that never ran fails the test's expectations instead
    // of passing unnoticed.
    bool storageHeader = false;
    bool continueStayedDisabled = false;
    bool masterInfoShown = false;
    bool practiceTabHidden = false;
    std::string masterInfoTab;
    // Step names in the order they were reached. The preparers step is entered once although
    // leaving it is tried twice, because the refused attempt adds nothing.
    std::vector<std::string> wizardSteps;
};

TEST_F(PracticeSetupInProgram, FirstStartChoosesAFolderAndSetsThePracticeUp)
{
    EXPECT_TRUE(storageHeader) << "a new computer is welcomed";
    EXPECT_TRUE(continueStayedDisabled);
    EXPECT_EQ(app->GetProfileInt("SETTINGS", "PREPINITIALIZED", 0), 1);
    // The default of -1 differs from both storage choices, so a value that was never written
    // cannot pass for the 0 of a local practice.
    EXPECT_EQ(app->GetProfileInt("SETTINGS", "PREPONLINE", -1), 0);
    // The stored path carries a trailing slash that the chosen folder lacks: /tmp/practice is kept
    // as /tmp/practice/.
    EXPECT_EQ(app->GetProfileString("MASTERFORM", "PREPDATAPATH", ""), practice.string() + "/");

    // Comparing whole vectors checks order and number together, so a skipped or repeated step
    // fails.
    EXPECT_EQ(wizardSteps, (std::vector<std::string>{"frameOrganization", "framePreparers", "frameMasterInfo",
                                                     "frameReviewMasterForms"}));
    EXPECT_EQ(masterInfoTab, "frameClientStatus");
    EXPECT_TRUE(practiceTabHidden) << "the wizard's own steps are not offered twice";
    // Nothing pending means that each queued window and prompt really came, including the refusal
    // without a preparer.
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(prompts.Pending(), 0u);

    // What the wizard stored lies in the chosen folder.
    Tax::MasterDataLocal store((practice / "pr16master.dat").string(), 1, "PracticeSetupInProgram", false);
    std::vector<Tax::FirmLocationRec> locations;
    ASSERT_TRUE(store.GetFirmLocationList(locations));
    // Has to be an ASSERT, as the next check indexes the first element.
    ASSERT_EQ(locations.size(), 1u);
    EXPECT_EQ(locations[0].FirmName, "Ames Tax Service");
    std::vector<Tax::PreparerRec> preparers;
    ASSERT_TRUE(store.GetPreparerList(preparers));
    ASSERT_EQ(preparers.size(), 1u);
    EXPECT_EQ(preparers[0].LastName, "Ames");
    // The new practice has its return and payment statuses from this first
    // start on: an e-filed return accepted today is marked "Filed
    // Electronically" (the statuses came only with the next start).
    std::vector<Tax::ReturnStatusRec> statuses;
    ASSERT_TRUE(store.GetReturnStatusList(statuses));
    std::vector<std::string> names;
    for (const Tax::ReturnStatusRec& status : statuses) names.push_back(status.Name);
    EXPECT_NE(std::find(names.begin(), names.end(), "Filed Electronically"), names.end()) << names.size();
    std::vector<Tax::PayStatusRec> pays;
    ASSERT_TRUE(store.GetPayStatusList(pays));
    EXPECT_FALSE(pays.empty());

    ASSERT_NE(Frame(), nullptr);
    // The cast gives null for any other kind of view, which the following ASSERT reports.
    auto* manager = dynamic_cast<CClientManager*>(Frame()->GetActiveView());
    ASSERT_NE(manager, nullptr) << "the start ends on the client manager";
    EXPECT_FALSE(app->IsShutdownRequested());
    // The client manager, shown beneath the wizard, lists the preparer the
    // wizard set up.
    const auto* preparerFilter = manager->findChild<QComboBox*>("PreparerFilter");
    ASSERT_NE(preparerFilter, nullptr);
    QStringList listed;
    for (int i = 0; i < preparerFilter->count(); ++i) listed << preparerFilter->itemText(i);
    // Looks for the last name anywhere in the joined entries, so the test does not depend on how
    // the filter writes a full name or where it lists it.
    EXPECT_TRUE(listed.join('|').contains("Ames")) << listed.join('|').toStdString();
    // The practice's appointments are there from this first start on: the
    // main frame's reminder check reads them, not an empty stand-in.
    EXPECT_NE(dynamic_cast<Tax::ReminderActions::PracticeAppointments*>(&Tax::Appointments()), nullptr);
}

// "On the Cloud" at the first start: the account signs in (no preparer
// yet), the wizard offers the practice's preparers not linked to any
// account, and the one chosen becomes the session's, at the service too.
class OnlineSetupInProgram : public InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    void BeforeStart() override
    {
        service.AddAccount("ann", {TestSupport::FakePracticeServer::SignInFirm(4, 0, "Ames Tax")});
        service.WithData("2016", [](auto& data) {
            // One preparer is already linked and one is not, so the wizard's list shows whether it
            // filters: without filtering it would read "Ames, Bea|Ames, Cal", with it only "Ames,
            // Cal".
            for (const auto& [id, first, linked] : std::vector<std::tuple<int, const char*, bool>>{
                     {21, "Bea", true}, {22, "Cal", false}}) {
                Json::Value record(Json::objectValue);
                record["PreparerID"] = id;
                record["FirstName"] = first;
                record["LastName"] = "Ames";
                record["FullName"] = std::string("Ames, ") + first;
                record["HasWaypostID"] = linked;
                data.preparers[id] = record;
            }
        });
        OnlinePracticeTest::StartOnlineAt(*app, service);
        // Nothing chosen yet on this computer.
        app->DeleteProfileValue("SETTINGS", "PREPINITIALIZED");
        // Removed after the online start was prepared, so that the 1 the test reads comes from the
        // choice made on the storage page.
        app->DeleteProfileValue("SETTINGS", "PREPONLINE");
        app->WriteProfileInt("SETTINGS", "CHECKFORUPDATES", 0);
        // Has to follow the deletions, so that the settings are read with no storage choice in the
        // profile.
        app->Prep().ReadStorageSettings();

        dialogs.ExpectType<Setup::PrepStorageBrowserDlg>(platform::IDCANCEL, [&](Setup::PrepStorageBrowserDlg& dialog) {
            CTaxBrowser& page = ShowPage(dialog, "typeof PrepStorage !== 'undefined' && document.readyState === 'complete'");
            PageClick(page, "btnStorageOnline");
            PageClick(page, "btnContinue");
            EXPECT_TRUE(BrowserTest::WaitFor([&] { return !dialog.isVisible(); })) << "the storage page stayed";
        });
        dialogs.ExpectType<WaypLoginBrowserDlg>(platform::IDOK, [](WaypLoginBrowserDlg& dialog) {
            OnlinePracticeTest::TypeAccount(dialog, "ann", "pw-ann");
        });
        dialogs.ExpectType<Setup::PrepStartupBrowserDlg>(platform::IDCANCEL, [&](Setup::PrepStartupBrowserDlg& dialog) {
            CTaxBrowser& page = ShowPage(dialog, "typeof PrepStartup !== 'undefined' && PrepStartup.current() !== ''");
            PageClick(page, "btnToPreparers");
            // For a signed-in account without a preparer, the button leads to the assignment step
            // first; in the local set-up the same button goes straight to framePreparers.
            EXPECT_TRUE(BrowserTest::WaitFor([&] { return PageScript(page, "PrepStartup.current()") == "frameInviteSelf"; }));
            // querySelectorAll returns a NodeList, which has no map of its own, so the array's is
            // borrowed. The names come back as one text, separated by bars.
            offered = PageScript(page, "Array.prototype.map.call(document.querySelectorAll('#List_Invite_Preparers .prepname'),"
                                   " function (e) { return e.textContent; }).join('|')");
            // Row 0 is the first preparer offered. As Bea is left out, that is Cal with id 22, the
            // id the test expects everywhere.
            PageClick(page, "RadioPrep_0");
            PageClick(page, "btnInviteSelf");
            EXPECT_TRUE(BrowserTest::WaitFor([&] { return PageScript(page, "PrepStartup.current()") == "framePreparers"; }))
                << "the assignment step stayed";
            afterLink = PageScript(page, "PrepStartup.current()");
            // Submitting the form from script ends the wizard here, without its remaining steps.
            // The empty literal gives the script a plain text result.
            PageScript(page, "document.getElementById('closeWindow').submit(); ''");
            EXPECT_TRUE(BrowserTest::WaitFor([&] { return !dialog.isVisible(); })) << "the wizard stayed";
        });
        tip = std::make_unique<TestSupport::StandingAnswer>("CPrepTipDlg", platform::IDCANCEL);
    }

    TestSupport::FakePracticeServer service;
    TestSupport::TrustFakeServers trust;
    TestSupport::DialogScript dialogs;
    std::unique_ptr<TestSupport::StandingAnswer> tip;
    std::string offered;
    std::string afterLink;
};

TEST_F(OnlineSetupInProgram, OnTheCloudTheAccountIsLinkedToTheChosenPreparer)
{
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(app->GetProfileInt("SETTINGS", "PREPONLINE", -1), 1);
    EXPECT_EQ(offered, "Ames, Cal") << "a preparer of another account is not offered";
    EXPECT_EQ(afterLink, "framePreparers");
    // The API client and the session each report a preparer id; both must have moved to 22, or
    // later requests and the program would disagree about who is signed in.
    EXPECT_EQ(app->Prep().GetPrepApiClient().getPreparerID(), 22);
    EXPECT_EQ(Tax::OnlineSession().GetSessionPreparerId(), 22);
    service.WithData("2016", [](auto& data) {
        EXPECT_EQ(data.linkedAccounts[22], "ann");
        // Cal's record was seeded with false, so true here shows that the link reached the service
        // and not just this program.
        EXPECT_TRUE(data.preparers[22]["HasWaypostID"].asBool());
    });
    ASSERT_NE(Frame(), nullptr);
    EXPECT_NE(dynamic_cast<CClientManager*>(Frame()->GetActiveView()), nullptr);
    EXPECT_FALSE(app->IsShutdownRequested());
}

}  // namespace

namespace {

// The practice set up at this first start answers at once, not only after
// the next start: a new client's return gets the preparer the set-up made,
// and its client record names him (the client list's Preparer column and
// its "Show Clients for" filter read the record).
TEST_F(PracticeSetupInProgram, AClientOfTheNewPracticeCarriesItsPreparer)
{
    ASSERT_NE(Frame(), nullptr);
    // Stays -1 only if the store could not be read, and the ASSERTs in the block end the test in
    // that case.
    int ames = -1;
    {
        // Read and let go: the program writes the file below.
        Tax::MasterDataLocal store((practice / "pr16master.dat").string(), 1, "PracticeSetupInProgram", false);
        std::vector<Tax::PreparerRec> preparers;
        ASSERT_TRUE(store.GetPreparerList(preparers));
        ASSERT_EQ(preparers.size(), 1u);
        ames = preparers[0].PreparerID;
    }

    NewReturn();
    EXPECT_EQ(SeededPracticeTest::Named("PrepLName"), "Ames") << "the new return's preparer";
    Enter("USWTPINFO", "TaxpayerFName", "Zoe");
    Enter("USWTPINFO", "TaxpayerLName", "Young");
    // Named after the client entered above. The same path answers the save prompt and later finds
    // the client's record.
    const fs::path saved = practice / "Young.qa6";
    {
        // Lives only for the save. The answer must be queued before the command is sent, because
        // the command is what raises the file prompt.
        TestSupport::PromptScript save;
        save.ExpectFiles("", {saved.string()});
        Frame()->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_SAVE_AS);
        Pump();
    }
    Tax::ClientListDataLocal list;
    Tax::ClientRec record;
    // Looks the client up by the saved file's path, so this also shows that saving entered the
    // return in the client list.
    ASSERT_TRUE(list.accessSingleClient(saved.string(), record));
    // Compares with the id read from the master file instead of a fixed number, so the test does
    // not rely on how ids are given out.
    EXPECT_EQ(record.getPreparerID(), ames);
}

}  // namespace

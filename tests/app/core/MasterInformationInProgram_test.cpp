// The master information's Client Status, Security, General and Directories
// tabs in the running program of the preparer edition, over a practice kept on this
// computer: each opened from the Preparer menu on the real main window and
// driven through its page, offscreen.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "clientmgr/master/MasterPrefsBrowserDlg.h"
#include "clientmgr/master/PrepInfo.h"
#include "clientmgr/master/PrepInfoBrowserDlg.h"
#include "document/passwords/ProgramPassword.h"
#include "foundation/misc/Misc.h"
#include "platform/core/FileOps.h"
#include "practice/records/PreferenceRecords.h"
#include "practice/records/PreparerRecords.h"
#include "practice/records/StatusRecords.h"
#include "practice/records/UserRights.h"
#include "prepdata/master/MasterDataLocal.h"
#include "prepdata/prefs/LocalDataLocal.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/app/core/SeededPractice.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"

namespace {

namespace fs = std::filesystem;
using BrowserTest::WaitFor;
using InterviewProgramTest::InterviewProgram;

class MasterInformationInProgram : public InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    void BeforeStart() override
    {
        // A practice of the test's own: the Security test leaves it protected.
        app->WriteProfileString("MASTERFORM", "PREPDATAPATH", TestSupport::MakeTempDir("practice").string() + "/");
        ASSERT_EQ(SeededPracticeTest::SeedBeforeStart(*app, SeededPracticeTest::kOnePreparer, false), "");
        startTip = SeededPracticeTest::CancelStartTip();
        app->WriteProfileInt("SETTINGS", "CHECKFORUPDATES", 0);
    }

    // Preparer > Master Information > `item`, the user's own clicks on the
    // page made by `onPage` while the dialog is up.
    void OpenMasterInformation(const std::string& item, const std::function<void(CTaxBrowser&)>& onPage,
                               const std::function<void(TestSupport::DialogScript&)>& nested = {})
    {
        const auto plain = [](const QString& text) { return QString(text).remove('&').toStdString(); };
        QMenu* information = nullptr;
        for (QAction* top : Frame()->menuBar()->actions())
            if (top->menu() && plain(top->text()) == "Preparer") {
                emit top->menu()->aboutToShow();
                for (QAction* entry : top->menu()->actions())
                    if (entry->menu() && plain(entry->text()) == "Master Information") information = entry->menu();
            }
        ASSERT_NE(information, nullptr);
        emit information->aboutToShow();
        QAction* chosen = nullptr;
        for (QAction* entry : information->actions())
            if (plain(entry->text()) == item) chosen = entry;
        ASSERT_NE(chosen, nullptr) << item;

        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<MasterPrefs::MasterPrefsBrowserDlg>(
            platform::IDCANCEL, [&](MasterPrefs::MasterPrefsBrowserDlg& dialog) {
                dialog.setWindowModality(Qt::ApplicationModal);
                dialog.show();
                CTaxBrowser& page = *dialog.GetBrowser();
                ASSERT_TRUE(WaitFor([&] {
                    return Script(page, "typeof MasterPrefs !== 'undefined' && document.readyState === 'complete' ? "
                                        "MasterPrefs.current() : ''") != "";
                }));
                // The permissions reach the page after its first answers.
                QTest::qWait(50);
                onPage(page);
                // Close: the tab is checked and every tab saved.
                Script(page, "document.getElementById('mpClose').click(); ''");
                ASSERT_TRUE(WaitFor([&] { return !dialog.isVisible(); })) << "the dialog did not close";
            });
        // The dialogs the page opens in turn.
        if (nested) nested(dialogs);
        chosen->trigger();
        Pump();
        EXPECT_EQ(dialogs.Pending(), 0u);
    }

    static std::string Script(CTaxBrowser& page, const std::string& script)
    {
        return BrowserTest::RunScript(page, QString::fromStdString(script)).toString().toStdString();
    }
    static void Click(CTaxBrowser& page, const std::string& id)
    {
        ASSERT_EQ(Script(page, "(function(){var e=document.getElementById('" + id + "');if(!e)return 'missing';"
                               "e.click();return 'clicked';})()"),
                  "clicked")
            << id;
        Pump();
    }
    static void Type(CTaxBrowser& page, const std::string& id, const std::string& text)
    {
        Script(page, "document.getElementById('" + id + "').value = '" + text + "'; ''");
    }
    static std::string ClientDataFolder()
    {
        std::string folder;
        return Misc::GetClientDataPath(folder);
    }

    std::unique_ptr<TestSupport::DialogScript> startTip;
};

// Add New Preparer opens the editor: the published test EFIN is refused
// with its message and the editor stays; another EFIN is taken and the new
// preparer is stored beside the practice's first.
TEST_F(MasterInformationInProgram, PreparersAddsAPreparerThroughTheEditor)
{
    TestSupport::PromptScript prompts;
    prompts.Expect(MasterPrefs::kInvalidEfinText, platform::IDOK);
    bool edited = false;
    OpenMasterInformation(
        "Preparers",
        [&](CTaxBrowser& page) {
            EXPECT_EQ(Script(page, "MasterPrefs.current()"), "framePreparers");
            Click(page, "List_Preparers_Add");
            EXPECT_TRUE(WaitFor([&] { return edited; }, 10000)) << "the editor did not open";
            EXPECT_TRUE(WaitFor([&] {
                return Script(page, "document.getElementById('List_Preparers').textContent").find("Test") !=
                       std::string::npos;
            })) << "the list shows the new preparer";
        },
        [&](TestSupport::DialogScript& dialogs) {
            dialogs.ExpectType<MasterPrefs::PrepInfoBrowserDlg>(0, [&](MasterPrefs::PrepInfoBrowserDlg& editor) {
                HtmlBrowser::PostedFields posted{
                    {"action", "UpdatePrep"}, {"fName", "Test"}, {"lName", "Preparer"}, {"efin", "100001"}};
                editor.OnPost(posted);
                EXPECT_EQ(editor.Result(), -1) << "refused: the editor stays";
                posted[Tax::xstring("efin")] = Tax::xstring("100002");
                editor.OnPost(posted);
                EXPECT_NE(editor.Result(), -1) << "taken: the editor ends";
                edited = true;
            });
        });
    EXPECT_EQ(prompts.Pending(), 0u) << "the refusal was said";
    std::vector<Tax::PreparerRec> preparers;
    ASSERT_TRUE(Tax::MasterDataLocal(1, "MasterInformationInProgram", false).GetPreparerList(preparers));
    std::vector<std::string> names;
    for (const Tax::PreparerRec& stored : preparers) names.push_back(stored.FirstName + " " + stored.LastName);
    EXPECT_NE(std::find(names.begin(), names.end(), "Test Preparer"), names.end());
    EXPECT_EQ(names.size(), 2u);
}

// A return status typed in is stored at once; "New Return" cannot be
// deleted: the page says so and the status stays.
TEST_F(MasterInformationInProgram, ClientStatusAddsWaitingAndKeepsNewReturn)
{
    const auto returnStatuses = [] {
        std::vector<Tax::ReturnStatusRec> list;
        Tax::MasterDataLocal(1, "MasterInformationInProgram", false).GetReturnStatusList(list);
        std::vector<std::string> names;
        for (const Tax::ReturnStatusRec& status : list) names.push_back(status.Name);
        return names;
    };
    const auto holds = [](const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    if (!holds(returnStatuses(), "New Return")) {
        // The practice's first status, as a new practice starts with it.
        Tax::ReturnStatusRec newReturn(-1, "New Return");
        ASSERT_TRUE(Tax::MasterDataLocal(2, "MasterInformationInProgram", false).SaveReturnStatus(newReturn));
    }
    ASSERT_TRUE(holds(returnStatuses(), "New Return"));
    TestSupport::PromptScript prompts;
    prompts.Expect("The status \"New Return\" may not be deleted.", platform::IDOK);
    OpenMasterInformation("Client Status", [&](CTaxBrowser& page) {
        EXPECT_EQ(Script(page, "MasterPrefs.current()"), "frameClientStatus");
        Click(page, "addReturnStatus");
        Script(page, "var typed = document.querySelector('#List_ClientReturnStatus input');"
                     "typed.value = 'Waiting'; typed.blur(); ''");
        EXPECT_TRUE(WaitFor([&] { return holds(returnStatuses(), "Waiting"); })) << "the new status is stored";
        Script(page, "Array.from(document.querySelectorAll('#List_ClientReturnStatus tr')).forEach(function (row) {"
                     "  if (row.cells[1].textContent === 'New Return') row.cells[2].querySelector('a').click(); }); ''");
        Pump();
        EXPECT_EQ(Script(page, "String(Array.from(document.querySelectorAll('#List_ClientReturnStatus tr')).some("
                               "function (row) { return row.cells[1].textContent === 'New Return'; }))"),
                  "true");
    });
    EXPECT_EQ(prompts.Pending(), 0u) << "the refusal was said";
    const std::vector<std::string> kept = returnStatuses();
    EXPECT_TRUE(holds(kept, "Waiting"));
    EXPECT_TRUE(holds(kept, "New Return"));
}

TEST_F(MasterInformationInProgram, SecurityAddsAUserWithLimitedRights)
{
    OpenMasterInformation("Security", [&](CTaxBrowser& page) {
        EXPECT_EQ(Script(page, "MasterPrefs.current()"), "frameSecurity");
        Click(page, "SecurityTypeUser");
        EXPECT_EQ(Script(page, "document.getElementById('Container_List_Users').style.display"), "");
        // An administrator first, then a clerk who may not change the
        // filing settings.
        const struct {
            const char* name;
            const char* password;
            bool admin;
        } users[] = {{"boss", "Boss#2016", true}, {"clerk", "Clerk#2016x", false}};
        for (const auto& user : users) {
            Script(page, "document.getElementById('addUser').click(); ''");
            ASSERT_TRUE(WaitFor([&] { return Script(page, "document.getElementById('modal_userProps').style.display") == "block"; }));
            ASSERT_TRUE(WaitFor([&] { return Script(page, "document.getElementById('modal_userProps').getAttribute('data-ready')") == "1"; }))
                << "the program answered the new user's fields";
            Type(page, "PrepUser_Username", user.name);
            Type(page, "userPassword_New", user.password);
            Type(page, "userPassword_Confirm", user.password);
            if (user.admin) {
                Click(page, "PrepUser_Rights_Admin");
            } else {
                Script(page, "document.getElementsByName('PrepUser_Rights_Change_Gen_Filing_Radio')[1].click(); ''");
            }
            Click(page, "btnEditUserOK");
            ASSERT_TRUE(WaitFor([&] { return Script(page, "document.getElementById('modal_userProps').style.display") == "none"; }));
        }
        ASSERT_TRUE(WaitFor([&] { return Script(page, "document.getElementById('AdminExists').value") == "1"; }))
            << "the program's answer names an administrator";
    });

    Tax::MasterDataLocal store(1, "MasterInformationInProgram", false);
    Tax::MasterPrefsRec prefs;
    ASSERT_TRUE(store.GetMasterPrefs(prefs));
    EXPECT_EQ(prefs.securityType, 2);
    Tax::LocalUserRec clerk;
    ASSERT_TRUE(store.FindUser("clerk", clerk));
    EXPECT_TRUE(Tax::ProgramPassword::Matches(clerk.password, "Clerk#2016x"));
    EXPECT_FALSE(clerk.userRights.IsAdmin);
    EXPECT_FALSE(clerk.userRights.ChangeGeneralFiling);
    EXPECT_TRUE(clerk.userRights.OpenReturn);
    Tax::LocalUserRec boss;
    ASSERT_TRUE(store.FindUser("boss", boss));
    EXPECT_TRUE(boss.userRights.IsAdmin);
}

TEST_F(MasterInformationInProgram, GeneralKeepsATickedOptionOverOkAndReopening)
{
    OpenMasterInformation("General", [&](CTaxBrowser& page) {
        EXPECT_EQ(Script(page, "MasterPrefs.current()"), "frameGeneral");
        EXPECT_EQ(Script(page, "String(document.getElementById('MasterPrefs_PrintSchBAlways').checked)"), "false");
        Click(page, "MasterPrefs_PrintSchBAlways");
    });
    std::string ticked;
    OpenMasterInformation("General", [&](CTaxBrowser& page) {
        ticked = Script(page, "String(document.getElementById('MasterPrefs_PrintSchBAlways').checked)");
    });
    EXPECT_EQ(ticked, "true");
    Tax::MasterPrefsRec prefs;
    ASSERT_TRUE(Tax::MasterDataLocal(1, "MasterInformationInProgram", false).GetMasterPrefs(prefs));
    EXPECT_EQ(prefs.PrintSchB, 1);
    EXPECT_EQ(prefs.NextInvoice, Tax::MasterPrefsRec().NextInvoice) << "the other options stay";
}

TEST_F(MasterInformationInProgram, DirectoriesMovesTheDataToAnEmptyFolder)
{
    const fs::path oldFolder = ClientDataFolder();
    // The practice's offline file and EIN book, beside its master file and
    // client list.
    ASSERT_TRUE(platform::WriteFileAtomically((oldFolder / "pr16local.dat").string(), "offline"));
    ASSERT_TRUE(platform::WriteFileAtomically((oldFolder / "pr16db.dat").string(), "ein book"));
    ASSERT_TRUE(fs::exists(oldFolder / "pr16master.dat"));
    ASSERT_TRUE(fs::exists(oldFolder / "pr16client.dat"));
    const fs::path target = TestSupport::MakeTempDir("new-client-data") / "Tax Data";
    fs::create_directory(target);

    TestSupport::PromptScript prompts;
    prompts.ExpectFolder("Select Client Data Directory", target.string());
    OpenMasterInformation("Directories", [&](CTaxBrowser& page) {
        EXPECT_EQ(Script(page, "MasterPrefs.current()"), "frameDirectories");
        EXPECT_EQ(Script(page, "document.getElementById('Directory_ClientData_Display').value"), oldFolder.string());
        Script(page, "document.querySelector('button[data-directory=\"Directory_ClientData\"]').click(); ''");
        EXPECT_EQ(Script(page, "document.getElementById('Directory_ClientData_Display').value"), target.string() + "/");
    });
    for (const char* name : {"pr16master.dat", "pr16client.dat", "pr16local.dat", "pr16db.dat"})
        EXPECT_TRUE(fs::exists(target / name)) << name;
    EXPECT_EQ(platform::ReadWholeFile((target / "pr16db.dat").string()).value_or(""), "ein book");
    EXPECT_EQ(ClientDataFolder(), target.string() + "/");
}

}  // namespace

// The master information's Practice, Preparers, Client Status, Security,
// General and Directories tabs in the running program of the preparer edition, over a
// practice kept on this computer: each opened from the Preparer menu on the
// real main window and driven through its page, offscreen; a user with
// limited rights signed in after a restart, a move of the client data to a
// folder holding another practice, and the Practice tab's and the preparer
// editor's fields typed key by key, filtered and checked by their kind.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "clientmgr/master/MasterPrefsBrowserDlg.h"
#include "clientmgr/master/MasterPrefsDirectoriesController.h"
#include "clientmgr/master/PrepInfo.h"
#include "clientmgr/master/PrepInfoBrowserDlg.h"
#include "clientmgr/view/CClientManager.h"
#include "clientmgr/view/ClientListModel.h"
#include "document/passwords/CChkProgPswdDlg.h"
#include "document/passwords/ProgramPassword.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/misc/Misc.h"
#include "modules/interface/IFormManager.h"
#include "platform/core/FileOps.h"
#include "practice/records/FirmRecords.h"
#include "practice/records/PreferenceRecords.h"
#include "practice/records/PreparerRecords.h"
#include "practice/records/StatusRecords.h"
#include "practice/records/UserRights.h"
#include "prepdata/master/MasterDataLocal.h"
#include "prepdata/prefs/LocalDataLocal.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/app/core/SeededPractice.h"
#include "tests/document/passwords/PasswordsTestSupport.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"

namespace {

namespace fs = std::filesystem;
using BrowserTest::WaitFor;
using InterviewProgramTest::InterviewProgram;
using SeededPracticeTest::Named;

class MasterInformationInProgram : public InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    void BeforeStart() override
    {
        // A practice of the test's own: the Security test leaves it protected.
        ASSERT_EQ(SeededPracticeTest::SeedOwnPractice(*app, startTip), "");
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
                // The permissions reach the page after its first answers.
                ASSERT_TRUE(WaitFor([&] {
                    return Script(page, "typeof MasterPrefs !== 'undefined' && document.readyState === 'complete' && "
                                        "MasterPrefs.permissionAnswers() > 0 ? MasterPrefs.current() : ''") != "";
                }));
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

    // The program ends and starts again on the same settings and practice;
    // `signIn` answers the start's dialogs, else the tip of the day is cancelled.
    void Restart(const std::function<void(TestSupport::DialogScript&)>& signIn = {})
    {
        RestartProgram([&] {
            // The old script goes first: each puts back the responder it found.
            startTip.reset();
            startTip = std::make_unique<TestSupport::DialogScript>();
            // A user signed in anew has no preferences that ask for tips.
            if (signIn)
                signIn(*startTip);
            else
                startTip->Expect("CPrepTipDlg", platform::IDCANCEL);
        });
        EXPECT_EQ(startTip->Pending(), 0u) << "the start's dialogs";
    }

    // The client manager as the Preparer menu shows it.
    CClientManager* Manager()
    {
        if (auto* manager = dynamic_cast<CClientManager*>(Frame()->GetActiveView())) return manager;
        Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::ClientManager);
        Pump();
        return dynamic_cast<CClientManager*>(Frame()->GetActiveView());
    }
    // The client list's first column once it shows `count` rows (a few seconds at most).
    static std::vector<std::string> ListedClients(CClientManager& manager, int count)
    {
        ClientMgr::ClientListModel& model = *manager.Model();
        const auto names = [&] {
            std::vector<std::string> rows;
            for (int row = 0; row < model.rowCount(); ++row) {
                if (model.keyAt(row).empty()) return std::vector<std::string>();
                rows.push_back(model.data(model.index(row, 0), Qt::DisplayRole).toString().toStdString());
            }
            return rows;
        };
        WaitFor([&] { return static_cast<int>(names().size()) == count; }, 5000);
        return names();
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
    // The preparer editor a page opened, shown as the program shows it; true
    // once its page has started.
    static bool ShowEditor(MasterPrefs::PrepInfoBrowserDlg& editor)
    {
        editor.setWindowModality(Qt::ApplicationModal);
        editor.show();
        return WaitFor([&] {
            return Script(*editor.GetBrowser(), "typeof PrepInfo !== 'undefined' && document.readyState === 'complete' "
                                                "&& document.getElementById('state').options.length > 0 ? 'y' : ''") ==
                   "y";
        });
    }
    // The user's own keys and clicks on a page: the engine's widget that
    // takes them, a click where the element shows, and keys typed over what
    // a field holds.
    static QWidget* PageInput(CTaxBrowser& page)
    {
        QWidget* input = nullptr;
        for (QWidget* child : page.findChildren<QWidget*>())
            if (child->focusProxy() != nullptr) input = child->focusProxy();
        return input;
    }
    static void ClickOn(CTaxBrowser& page, const std::string& selector)
    {
        const std::string centre =
            Script(page, "(function(){var e=document.querySelector('" + selector +
                             "');if(!e)return '';e.scrollIntoView({block:'center'});var r=e.getBoundingClientRect();"
                             "if(r.width===0)return '';"
                             "return Math.round(r.left+r.width/2)+' '+Math.round(r.top+r.height/2);})()");
        ASSERT_FALSE(centre.empty()) << "nothing shows for " << selector;
        const std::size_t blank = centre.find(' ');
        ASSERT_NE(PageInput(page), nullptr);
        QTest::mouseClick(PageInput(page), Qt::LeftButton, {},
                          QPoint(std::stoi(centre.substr(0, blank)), std::stoi(centre.substr(blank + 1))));
        Pump();
    }
    static std::string Focused(CTaxBrowser& page) { return Script(page, "(document.activeElement || {}).id || ''"); }
    static std::string Value(CTaxBrowser& page, const std::string& id)
    {
        return Script(page, "document.getElementById('" + id + "').value");
    }
    // Clicks into the field, selects what it holds and types the keys over
    // it; waits until the field shows `shown` (what its filter let in).
    static void TypeKeys(CTaxBrowser& page, const std::string& id, const std::string& keys, const std::string& shown)
    {
        ASSERT_NO_FATAL_FAILURE(ClickOn(page, "#" + id));
        ASSERT_TRUE(WaitFor([&] { return Focused(page) == id; })) << id << " has not the cursor";
        QTest::keyClick(PageInput(page), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(PageInput(page), QString::fromStdString(keys));
        EXPECT_TRUE(WaitFor([&] { return Value(page, id) == shown; })) << id << " shows " << Value(page, id);
    }
    // The messages the page said, in order.
    static std::vector<std::string> Said(const TestSupport::PromptScript& prompts)
    {
        std::vector<std::string> texts;
        for (const TestSupport::RecordedPrompt& prompt : prompts.Prompts()) texts.push_back(prompt.text);
        return texts;
    }
    static std::string ClientDataFolder()
    {
        std::string folder;
        return Misc::GetClientDataPath(folder);
    }

    void TearDown() override
    {
        InterviewProgram::TearDown();
        // A user signed in at a restart is not the next test's.
        ::CurrentLocalUserName = userAtStart;
    }

    std::unique_ptr<TestSupport::DialogScript> startTip;
    const std::string userAtStart = ::CurrentLocalUserName;
};

// Add New Preparer opens the editor: the published test EFIN is refused
// with its message and the editor stays; another EFIN is taken and the new
// preparer is listed beside the practice's first. Chosen as the default,
// with a General option ticked, he and the option reach File > New's return.
TEST_F(MasterInformationInProgram, PreparersAddsTheDefaultPreparerAndANewReturnCarriesHimAndTheOption)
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
            Script(page, "var chosen = document.getElementById('DefaultPrep');"
                         "chosen.value = 'Preparer, Test'; chosen.dispatchEvent(new Event('change')); ''");
            EXPECT_EQ(Script(page, "document.getElementById('DefaultPrep').value"), "Preparer, Test");
            Script(page, "MasterPrefs.showFrame('frameGeneral', true); ''");
            ASSERT_TRUE(WaitFor([&] { return Script(page, "MasterPrefs.current()") == "frameGeneral"; }));
            Click(page, "MasterPrefs_PrintSchBAlways");
        },
        [&](TestSupport::DialogScript& dialogs) {
            dialogs.ExpectType<MasterPrefs::PrepInfoBrowserDlg>(0, [&](MasterPrefs::PrepInfoBrowserDlg& editor) {
                ASSERT_TRUE(ShowEditor(editor)) << "the editor's page did not start";
                CTaxBrowser& page = *editor.GetBrowser();
                Type(page, "fName", "Test");
                Type(page, "lName", "Preparer");
                Type(page, "ptin", "P09876543");
                Type(page, "efin", "100001");
                Click(page, "btnOk");
                EXPECT_TRUE(WaitFor([&] { return prompts.Pending() == 0; })) << "the refusal was not said";
                EXPECT_TRUE(editor.isVisible()) << "refused: the editor stays";
                Type(page, "efin", "100002");
                Click(page, "btnOk");
                EXPECT_TRUE(WaitFor([&] { return !editor.isVisible(); })) << "taken: the editor ends";
                edited = true;
            });
        });
    EXPECT_EQ(prompts.Pending(), 0u) << "the refusal was said";
    Tax::MasterDataLocal store(1, "MasterInformationInProgram", false);
    std::vector<Tax::PreparerRec> preparers;
    ASSERT_TRUE(store.GetPreparerList(preparers));
    std::vector<std::string> names;
    for (const Tax::PreparerRec& stored : preparers) names.push_back(stored.FirstName + " " + stored.LastName);
    EXPECT_NE(std::find(names.begin(), names.end(), "Test Preparer"), names.end());
    EXPECT_EQ(names.size(), 2u);
    int current = -1;
    Tax::PreparerRec chosen;
    ASSERT_TRUE(store.GetCurrentPrepKey(current));
    ASSERT_TRUE(store.GetPreparer(current, chosen));
    EXPECT_EQ(chosen.FullName, "Preparer, Test") << "the default preparer";
    EXPECT_EQ(chosen.Efin, "100002");

    NewReturn();
    EXPECT_EQ(Named("PrepFName"), "Test");
    EXPECT_EQ(Named("PrepLName"), "Preparer");
    EXPECT_EQ(Named("EFIN"), "100002");
    EXPECT_EQ(theModuleManager.GetFederalModule()->GetFormManager()->GetNamedInt("PrintSchB"), 1)
        << "the ticked option";
}

// The preparer editor behind Add New Preparer: a name takes no digit and the
// numbers no letter; the next step says why the first short number is
// refused and puts the cursor there, one number after the other, until all
// are right and Finish stores the preparer with his SSN in its written form.
TEST_F(MasterInformationInProgram, PreparerEditorFiltersKeysAndRefusesTheFirstShortNumber)
{
    TestSupport::PromptScript prompts;
    const std::vector<std::string> refusals = {"Please enter a SSN as ###-##-####.", "Please enter a EIN as ##-#######.",
                                               "Please enter a zip code as ##### or #####-####."};
    for (const std::string& text : refusals) prompts.Expect(text, platform::IDOK);
    bool edited = false;
    OpenMasterInformation(
        "Preparers",
        [&](CTaxBrowser& page) {
            Click(page, "List_Preparers_Add");
            EXPECT_TRUE(WaitFor([&] { return edited; }, 20000)) << "the editor did not open";
        },
        [&](TestSupport::DialogScript& dialogs) {
            dialogs.ExpectType<MasterPrefs::PrepInfoBrowserDlg>(0, [&](MasterPrefs::PrepInfoBrowserDlg& editor) {
                ASSERT_TRUE(ShowEditor(editor)) << "the editor's page did not start";
                CTaxBrowser& page = *editor.GetBrowser();
                ASSERT_NO_FATAL_FAILURE(TypeKeys(page, "fName", "Ann3", "Ann"));
                ASSERT_NO_FATAL_FAILURE(TypeKeys(page, "lName", "Ames", "Ames"));
                ASSERT_NO_FATAL_FAILURE(TypeKeys(page, "ssn", "12ab", "12"));
                ASSERT_NO_FATAL_FAILURE(TypeKeys(page, "ptin", "p0123x4567", "p01234567"));
                ASSERT_NO_FATAL_FAILURE(TypeKeys(page, "ein", "1x2", "12"));
                ASSERT_NO_FATAL_FAILURE(TypeKeys(page, "zip", "12a34", "1234"));
                const struct {
                    const char* field;
                    const char* keys;
                    const char* shown;
                } putRight[] = {{"ssn", "123456789", "123456789"}, {"ein", "12-3456789", "12-3456789"},
                                {"zip", "12345", "12345"}};
                for (std::size_t i = 0; i < std::size(putRight); ++i) {
                    SCOPED_TRACE(putRight[i].field);
                    ASSERT_NO_FATAL_FAILURE(ClickOn(page, "#btnContinue"));
                    ASSERT_TRUE(WaitFor([&] { return prompts.Prompts().size() == i + 1; })) << "not refused";
                    EXPECT_EQ(Script(page, "PrepInfo.current()"), "framePrepInfo") << "the tab stays";
                    EXPECT_TRUE(editor.isVisible()) << "refused: the editor stays";
                    EXPECT_EQ(Focused(page), putRight[i].field);
                    ASSERT_NO_FATAL_FAILURE(TypeKeys(page, putRight[i].field, putRight[i].keys, putRight[i].shown));
                }
                ASSERT_NO_FATAL_FAILURE(ClickOn(page, "#btnContinue"));
                ASSERT_TRUE(WaitFor([&] { return Script(page, "PrepInfo.current()") == "frameEFInfo"; }))
                    << "all right: the next step shows";
                ASSERT_NO_FATAL_FAILURE(ClickOn(page, "#btnOk"));
                EXPECT_TRUE(WaitFor([&] { return !editor.isVisible(); })) << "all right: the editor ends";
                edited = true;
            });
        });
    EXPECT_EQ(Said(prompts), refusals);
    std::vector<Tax::PreparerRec> preparers;
    ASSERT_TRUE(Tax::MasterDataLocal(1, "MasterInformationInProgram", false).GetPreparerList(preparers));
    const auto added = std::find_if(preparers.begin(), preparers.end(),
                                    [](const Tax::PreparerRec& p) { return p.LastName == "Ames"; });
    ASSERT_NE(added, preparers.end());
    EXPECT_EQ(added->FirstName, "Ann");
    EXPECT_EQ(added->SSN, "123-45-6789");
    EXPECT_EQ(added->PTIN, "P01234567");
    EXPECT_EQ(added->EIN, "12-3456789");
    EXPECT_EQ(added->Zip, "12345");
}

// The Practice tab's fields take only the keys of their kind; a field typed
// short is refused with its message as the tab is left, the first such
// field gets the cursor and the tab stays; put right, the practice is stored
// with the phone number in its written form.
TEST_F(MasterInformationInProgram, PracticeFieldsAreFilteredAndCheckedBeforeTheTabIsLeft)
{
    TestSupport::PromptScript prompts;
    prompts.Expect("Please enter a EIN as ##-#######.", platform::IDOK);
    prompts.Expect("Please enter a zip code as ##### or #####-####.", platform::IDOK);
    OpenMasterInformation("Practice", [&](CTaxBrowser& page) {
        EXPECT_EQ(Script(page, "MasterPrefs.current()"), "frameOrganization");
        ASSERT_TRUE(WaitFor([&] { return Script(page, "document.getElementById('firmSection').className") == ""; }))
            << "the permissions did not reach the page";
        // Letters and blanks go nowhere in the numbers; the name takes them.
        ASSERT_NO_FATAL_FAILURE(TypeKeys(page, "PrepLocation_Name", "Ames & Co. 2", "Ames & Co. 2"));
        ASSERT_NO_FATAL_FAILURE(TypeKeys(page, "PrepLocation_EIN", "1x2", "12"));
        ASSERT_NO_FATAL_FAILURE(TypeKeys(page, "PrepLocation_Zip", "12a34", "1234"));
        ASSERT_NO_FATAL_FAILURE(TypeKeys(page, "PrepLocation_Phone1", "555 123 4567", "5551234567"));
        // The first field in the page's order that is refused: the EIN.
        ASSERT_NO_FATAL_FAILURE(ClickOn(page, "#show_framePreparers a"));
        ASSERT_TRUE(WaitFor([&] { return prompts.Prompts().size() == 1; })) << "the EIN was not refused";
        EXPECT_EQ(Script(page, "MasterPrefs.current()"), "frameOrganization") << "the tab stays";
        EXPECT_EQ(Focused(page), "PrepLocation_EIN");
        ASSERT_NO_FATAL_FAILURE(TypeKeys(page, "PrepLocation_EIN", "12-3456789", "12-3456789"));
        ASSERT_NO_FATAL_FAILURE(ClickOn(page, "#show_framePreparers a"));
        ASSERT_TRUE(WaitFor([&] { return prompts.Prompts().size() == 2; })) << "the ZIP code was not refused";
        EXPECT_EQ(Script(page, "MasterPrefs.current()"), "frameOrganization");
        EXPECT_EQ(Focused(page), "PrepLocation_Zip");
        ASSERT_NO_FATAL_FAILURE(TypeKeys(page, "PrepLocation_Zip", "12345-6789", "12345-6789"));
        ASSERT_NO_FATAL_FAILURE(ClickOn(page, "#show_framePreparers a"));
        EXPECT_TRUE(WaitFor([&] { return Script(page, "MasterPrefs.current()") == "framePreparers"; }))
            << "the put-right tab was not left";
        EXPECT_EQ(Script(page, "document.getElementById('PrepLocation_Phone1').value"), "(555)123-4567");
    });
    EXPECT_EQ(Said(prompts), (std::vector<std::string>{"Please enter a EIN as ##-#######.",
                                                      "Please enter a zip code as ##### or #####-####."}));
    std::vector<Tax::FirmLocationRec> locations;
    ASSERT_TRUE(Tax::MasterDataLocal(1, "MasterInformationInProgram", false).GetFirmLocationList(locations));
    ASSERT_EQ(locations.size(), 1u);
    EXPECT_EQ(locations[0].FirmName, "Ames & Co. 2");
    EXPECT_EQ(locations[0].EIN, "12-3456789");
    EXPECT_EQ(locations[0].Zip, "12345-6789");
    EXPECT_EQ(locations[0].Phone1, "(555)123-4567");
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

    // The program starts again and the clerk signs in. The practice's only
    // preparer becomes his without the master information being shown; his
    // own preferences start with the tip of the day. The General tab's
    // filing options are shown but cannot be changed.
    Restart([](TestSupport::DialogScript& dialogs) {
        dialogs.Expect("CChkProgPswdDlg", platform::IDOK, [](platform::ui::Dialog& dialog) {
            PasswordsTest::Type(dialog, CChkProgPswdDlg::kUserEdit, "clerk");
            PasswordsTest::Type(dialog, CChkProgPswdDlg::kPasswordEdit, "Clerk#2016x");
        });
        dialogs.Expect("CPrepTipDlg", platform::IDCANCEL);
    });
    ASSERT_FALSE(app->IsShutdownRequested());
    EXPECT_EQ(::CurrentLocalUserName, "clerk");
    int clerksPreparer = -1;
    ASSERT_TRUE(Tax::MasterDataLocal(1, "MasterInformationInProgram", false).GetCurrentPrepKey(clerksPreparer));
    Tax::PreparerRec only;
    EXPECT_TRUE(Tax::MasterDataLocal(1, "MasterInformationInProgram", false).GetPreparer(clerksPreparer, only))
        << "the practice's only preparer is the clerk's";
    std::string filing;
    OpenMasterInformation("General", [&](CTaxBrowser& page) {
        EXPECT_EQ(Script(page, "MasterPrefs.current()"), "frameGeneral");
        const std::string state = "(function (box) { return box.closest('[data-permissions]').className + '/' + "
                                  "(box.disabled ? 'disabled' : 'enabled'); })(document.getElementById('";
        WaitFor([&] { return Script(page, state + "MasterPrefs_PrintSchBAlways'))") == "disabled-section/disabled"; });
        filing = Script(page, state + "MasterPrefs_PrintSchBAlways'))");
        // A tick forced on the disabled box is not kept.
        Script(page, "document.getElementById('MasterPrefs_PrintSchBAlways').checked = true; ''");
    });
    EXPECT_EQ(filing, "disabled-section/disabled");
    Tax::MasterPrefsRec after;
    ASSERT_TRUE(Tax::MasterDataLocal(1, "MasterInformationInProgram", false).GetMasterPrefs(after));
    EXPECT_EQ(after.PrintSchB, 0) << "the clerk may not change the filing options";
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
    // The client manager makes the practice's list as it first reads it, on
    // its own thread; the bound only guards against a list never made.
    for (int i = 0; i < 1000 && !fs::exists(oldFolder / "pr16client.dat"); ++i) QTest::qWait(10);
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

// Another practice kept in a folder of its own, with its preparer and clients.
class MasterInformationTwoPractices : public MasterInformationInProgram {
protected:
    void BeforeStart() override
    {
        other = TestSupport::MakeTempDir("other-practice") / "Tax Data";
        fs::create_directory(other);
        app->WriteProfileString("MASTERFORM", "PREPDATAPATH", other.string() + "/");
        ASSERT_EQ(SeededPracticeTest::SeedBeforeStart(*app, R"({
          "preparers": [{"FullName": "Olga Other", "current": true}],
          "clients": [
            {"file": "Baker", "FirstName": "Bea", "LastName": "Baker", "ReturnType": 1, "PreparerID": 1},
            {"file": "Cole", "FirstName": "Cal", "LastName": "Cole", "ReturnType": 1, "PreparerID": 1}]})",
                                                      false),
                  "");
        MasterInformationInProgram::BeforeStart();
    }
    fs::path other;
};

// A move to a folder that holds another practice says the client manager
// will show that data, and it then lists that practice's clients.
TEST_F(MasterInformationTwoPractices, DirectoriesMoveToAnotherPracticeListsItsClients)
{
    CClientManager* manager = Manager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(ListedClients(*manager, 0).size(), 0u) << "this practice has no clients";
    const std::string master = platform::ReadWholeFile((other / "pr16master.dat").string()).value_or("");
    ASSERT_FALSE(master.empty());

    TestSupport::PromptScript prompts;
    prompts.ExpectFolder("Select Client Data Directory", other.string());
    prompts.Expect(MasterPrefs::MasterPrefsDirectoriesController::kReloadText, platform::IDOK);
    OpenMasterInformation("Directories", [&](CTaxBrowser& page) {
        Script(page, "document.querySelector('button[data-directory=\"Directory_ClientData\"]').click(); ''");
        EXPECT_EQ(Script(page, "document.getElementById('Directory_ClientData_Display').value"), other.string() + "/");
    });
    EXPECT_EQ(prompts.Pending(), 0u) << "the reload message was shown";
    EXPECT_EQ(ClientDataFolder(), other.string() + "/");
    EXPECT_EQ(platform::ReadWholeFile((other / "pr16master.dat").string()).value_or(""), master)
        << "the other practice's master file is kept, not replaced";

    manager = Manager();
    ASSERT_NE(manager, nullptr);
    std::vector<std::string> listed = ListedClients(*manager, 2);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"Bea Baker", "Cal Cole"}));
}

}  // namespace

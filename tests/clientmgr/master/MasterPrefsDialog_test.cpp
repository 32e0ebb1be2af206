// The master information dialog on its real page, offscreen, over a local
// master file: the Practice tab typed and stored when the Preparers tab is
// chosen, a preparer added through the editor behind Add New Preparer and
// listed, the default preparer chosen, and Close ending the dialog after
// every tab was saved; the preparer list's headings with their help online
// and locally; users with their rights added on the Security tab, a
// General option kept over a reopening, and the client data folder moved
// through the Directories tab's folder picker.
#include <gtest/gtest.h>

#include <QPointer>
#include <QString>
#include <filesystem>

#include "clientmgr/master/MasterPrefsBrowserDlg.h"
#include "clientmgr/master/PrepInfo.h"
#include "practice/records/FirmRecords.h"
#include "practice/records/PreparerRecords.h"
#include "practice/records/StatusRecords.h"
#include "document/passwords/ProgramPassword.h"
#include "platform/core/FileOps.h"
#include "practice/records/PreferenceRecords.h"
#include "practice/records/UserRights.h"
#include "prepdata/master/MasterDataLocal.h"
#include "tests/support/PromptScript.h"
#include "tests/clientmgr/master/MasterPrefsTestServices.h"
#include "tests/clientmgr/master/PageDialogFixture.h"
#include "tests/html/browser/BrowserTestSupport.h"

namespace {

using BrowserTest::RunScript;
using BrowserTest::WaitFor;

// These tests run scripts in the real page as a user would click and type, then check the page's
// text, the dialog's result and the master file. OpenOn builds a dialog, waits until the page
// shows the wanted tab and replaces its alerts; Close clicks the page's own button, waits for the
// dialog to end and deletes it. Saving runs through the page and back, so a result that arrives
// later is polled with WaitFor and not read at once. A dialog's Result stays -1 for as long as it
// is open.
class MasterPrefsDialog : public MasterPrefsTest::PageDialogFixture {
protected:
    // Runs the script and turns its value into text. Numbers and booleans are wrapped in
    // String(...) by the callers, and scripts run for their effect end in '' so that they give
    // back an empty text.
    static std::string Text(MasterPrefs::MasterPrefsBrowserDlg& dialog, const std::string& script)
    {
        return RunScript(*dialog.GetBrowser(), QString::fromStdString(script)).toString().toStdString();
    }

    // A new dialog shown on `page`, its script up; the page's alerts and
    // questions answered OK and kept in window.said.
    MasterPrefs::MasterPrefsBrowserDlg* OpenOn(int page)
    {
        // The caller owns the returned dialog and has to end it with Close or delete it.
        auto* dialog = new MasterPrefs::MasterPrefsBrowserDlg(services);
        // The first tab has to be chosen before Create, which starts loading the page.
        dialog->PageSet().setInitialPage(page);
        EXPECT_TRUE(dialog->Create());
        // The script object may not exist yet while the page loads, so typeof is asked before
        // MasterPrefs.current() is called; until then the script gives '' and the wait goes on.
        EXPECT_TRUE(WaitFor([&] {
            return Text(*dialog, "document.readyState === 'complete' && typeof MasterPrefs !== 'undefined' ? "
                                 "MasterPrefs.current() : ''") == MasterPrefs::InfoOf(page).frameId;
        }));
        // Done after the page is up, since loading gives the page a fresh window and would lose
        // the replacements. A real alert or question would wait for an answer nobody gives here.
        Text(*dialog, "window.said = []; window.alert = function (t) { window.said.push(t); };"
                      "window.confirm = function (t) { window.said.push(t); return true; }; ''");
        return dialog;
    }
    // The page's Close: every tab saved, then the dialog ends.
    void Close(QPointer<MasterPrefs::MasterPrefsBrowserDlg> dialog)
    {
        Text(*dialog, "document.getElementById('mpClose').click(); ''");
        // The click merely starts the saving, so the end is waited for. If a tab refuses, the
        // dialog stays at -1 and the failure message shows what the page said, which is usually
        // the reason.
        EXPECT_TRUE(WaitFor([&] { return dialog->Result() != -1; }, 5000))
            << "the page did not close: " << Text(*dialog, "window.said.join(' / ')");
        // The QPointer was passed by value but watches the same object, so the caller's copy turns
        // null here and can take the next dialog.
        delete dialog.data();
    }

    // Set `online` and `editor` before the step that uses them: the page is built from the first,
    // and Add New Preparer runs the second.
    MasterPrefsTest::RecordingServices services;
};

// Follows a new practice from an empty master file to a default preparer. The dialog is made by
// hand, without an initial page, so the tab it opens on by itself is checked as well.
TEST_F(MasterPrefsDialog, PracticeAndFirstPreparerThroughThePage)
{
    // The editor's part: the user types a preparer and presses OK.
    services.editor = [&](int prepKey) {
        MasterPrefs::PrepInfo editor(services);
        editor.SetPrepKey(prepKey);
        Html::DataFrameFields reply;
        editor.DispatchAction({{"action", "UpdatePrep"}, {"fName", "Test"}, {"lName", "Preparer"}, {"efin", "100002"}}, reply);
    };
    QPointer<MasterPrefs::MasterPrefsBrowserDlg> dialog = new MasterPrefs::MasterPrefsBrowserDlg(services);
    ASSERT_TRUE(dialog->Create());
    ASSERT_TRUE(WaitFor([&] {
        return Text(*dialog, "document.readyState === 'complete' && typeof MasterPrefs !== 'undefined' ? "
                             "MasterPrefs.current() : ''") == "frameOrganization";
    })) << "the page did not show its first tab";
    // -1 marks a location not stored yet; the first save turns it into a real one.
    EXPECT_EQ(Text(*dialog, "document.getElementById('PrepLocation_ID').value"), "-1");
    EXPECT_EQ(Text(*dialog, "String(document.getElementById('PrepLocation_State').options.length)"), "4");
    // The rights reach the page after the tab is shown, and the section's class is emptied then,
    // so typing waits for it.
    ASSERT_TRUE(WaitFor([&] { return Text(*dialog, "document.getElementById('firmSection').className") == ""; }))
        << "the permissions did not reach the page";

    Text(*dialog, "document.getElementById('PrepLocation_Name').value = 'Smith & Sons <Tax>';"
                  "document.getElementById('PrepLocation_State').value = 'NY';"
                  "document.getElementById('PrepLocation_SE').checked = true; ''");
    // Leaving the Practice tab is what saves it; nothing here presses a save button.
    Text(*dialog, "MasterPrefs.showFrame('framePreparers', true); ''");
    // Each try opens the master file again, so the wait ends when the row is really stored. The
    // size is tested first, which keeps list[0] from being read on an empty list.
    ASSERT_TRUE(WaitFor([&] {
        std::vector<Tax::FirmLocationRec> list;
        Tax::MasterDataLocal(1, "MasterPrefsDialogTest", false).GetFirmLocationList(list);
        return list.size() == 1 && list[0].FirmName == "Smith & Sons <Tax>" && list[0].SE == 1 && list[0].State == "NY";
    })) << "the practice was not stored on leaving its tab";

    Text(*dialog, "document.getElementById('List_Preparers_Add').click(); ''");
    // The click runs the editor set above, and the list is drawn again from the answer. The table
    // body is looked for before its text is read, as it may not be there yet.
    ASSERT_TRUE(WaitFor([&] {
        return Text(*dialog, "document.querySelector('#List_Preparers tbody') ? "
                             "document.querySelector('#List_Preparers tbody').textContent : ''")
                   .find("Preparer, Test") != std::string::npos;
    })) << "the new preparer is not listed";
    EXPECT_EQ(services.edits, (std::vector<std::pair<int, std::string>>{{-1, "framePrepInfo"}}));
    EXPECT_EQ(Text(*dialog, "document.getElementById('DefaultPrep').value"), "Preparer, Test")
        << "the only preparer is the default";

    // Cancelling also goes through the page, so the end is waited for. A result of 0 is a finished
    // dialog, unlike the -1 of an open one.
    dialog->OnCancel();
    EXPECT_TRUE(WaitFor([&] { return dialog->Result() != -1; }, 5000)) << "the page did not close the dialog";
    EXPECT_EQ(dialog->Result(), 0);
    // Nobody chose a default by hand: the page took the single preparer, and this checks that his
    // key was stored too.
    int current = -1;
    Tax::MasterDataLocal(1, "MasterPrefsDialogTest", false).GetCurrentPrepKey(current);
    EXPECT_NE(current, -1);
    delete dialog.data();
}

// The Practice tab shows the firm's EIN, and no file of the temporary or
// page folder holds it while the dialog is up.
TEST_F(MasterPrefsDialog, TheFirmsEinIsShownButNeverWrittenToAFile)
{
    constexpr const char* kEin = "98-7654321";
    // The office is stored before the dialog opens, so the page has an EIN to show from its first
    // load.
    AddOffice(kEin);
    QPointer<MasterPrefs::MasterPrefsBrowserDlg> dialog = OpenOn(MasterPrefs::kPractice);
    // The EIN must be on the page before the folders are searched; otherwise finding no file would
    // prove nothing.
    ASSERT_TRUE(WaitFor([&] { return Text(*dialog, "document.getElementById('PrepLocation_EIN').value") == kEin; }))
        << "the page did not show the firm's EIN";

    int read = 0;
    EXPECT_EQ(PageFileHolding(kEin, read), "") << "a file holds the EIN";
    // Page and style sheet are both served from memory.
    for (const char* name : {"masterprefs.htm", "MasterPrefs.css"})
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(Html::HtmlPageFile::PageFolder()) / name)) << name;
    // The dialog stays open until here, so the search ran while its page was in use.
    Close(dialog);
}

// Client Status: "Waiting" added through its row's input is stored at once;
// deleting "New Return" is refused with the page's alert.
TEST_F(MasterPrefsDialog, ClientStatusAddsAndKeepsTheProgramsOwn)
{
    {
        Tax::MasterDataLocal store(2, "MasterPrefsDialogTest", false);
        Tax::ReturnStatusRec first(-1, "New Return");
        Tax::ReturnStatusRec second(-1, "In Progress");
        // Two statuses are stored so that refusing to delete "New Return" comes from its name and
        // not from its being the last one in the list.
        ASSERT_TRUE(store.SaveReturnStatus(first) && store.SaveReturnStatus(second));
    }
    QPointer<MasterPrefs::MasterPrefsBrowserDlg> dialog = new MasterPrefs::MasterPrefsBrowserDlg(services);
    dialog->PageSet().setInitialPage(MasterPrefs::kClientStatus);
    ASSERT_TRUE(dialog->Create());
    ASSERT_TRUE(WaitFor([&] {
        return Text(*dialog, "document.querySelector('#List_ClientReturnStatus tbody') ? "
                             "document.querySelector('#List_ClientReturnStatus tbody').textContent : ''")
                   .find("New Return") != std::string::npos;
    }));
    // The new row's input is saved when it loses the focus, so blur() stands for the user leaving
    // the field.
    Text(*dialog, "document.getElementById('addReturnStatus').click();"
                  "var input = document.querySelector('#List_ClientReturnStatus input');"
                  "input.value = 'Waiting'; input.blur(); ''");
    // Three rows are the two stored above and the new one, which comes last.
    ASSERT_TRUE(WaitFor([&] {
        std::vector<Tax::ReturnStatusRec> list;
        Tax::MasterDataLocal(1, "MasterPrefsDialogTest", false).GetReturnStatusList(list);
        return list.size() == 3 && list.back().Name == "Waiting";
    })) << "the new status was not stored";

    // This dialog was not opened through OpenOn, so the alert is replaced here. The loop finds the
    // row by the name in its second cell and clicks the control in its third.
    Text(*dialog, "window.alert = function (text) { window.lastAlert = text; };"
                  "var rows = document.querySelectorAll('#List_ClientReturnStatus tr');"
                  "for (var i = 0; i < rows.length; ++i) if (rows[i].cells[1].textContent === 'New Return') "
                  "rows[i].cells[2].firstChild.click(); ''");
    EXPECT_EQ(Text(*dialog, "window.lastAlert || ''"), "The status \"New Return\" may not be deleted.");
    delete dialog.data();
}

// A tab that is not valid keeps the dialog open with its message.
TEST_F(MasterPrefsDialog, CloseWithoutADefaultPreparerStaysOpen)
{
    // The master file holds no preparer, so the tab has no default to offer and cannot be valid.
    QPointer<MasterPrefs::MasterPrefsBrowserDlg> dialog = new MasterPrefs::MasterPrefsBrowserDlg(services);
    dialog->PageSet().setInitialPage(MasterPrefs::kPreparers);
    ASSERT_TRUE(dialog->Create());
    ASSERT_TRUE(WaitFor([&] {
        return Text(*dialog, "document.readyState === 'complete' && typeof MasterPrefs !== 'undefined' ? "
                             "MasterPrefs.current() : ''") == "framePreparers";
    }));
    // onOK must not run before the alert is replaced, so both are in one script.
    Text(*dialog, "window.alert = function (text) { window.lastAlert = text; }; MasterPrefs.onOK(); ''");
    EXPECT_EQ(Text(*dialog, "window.lastAlert || ''"),
              "You must select a default preparer. Select a default preparer before continuing or add a new preparer.");
    EXPECT_EQ(dialog->Result(), -1) << "still open";
    delete dialog.data();
}

// The Preparers list's headings: online "Status" and "Deactivate", each with
// its help shown while its mark has the focus; locally only the name.
TEST_F(MasterPrefsDialog, PreparerHeadingsAndTheirHelpOnlineAndLocally)
{
    // Hidden columns are dropped by their computed style, then the texts are joined. Locally three
    // headings remain, the outer two without text: "", "Preparer Name" and "" give "|Preparer
    // Name|".
    const std::string headings =
        "Array.prototype.filter.call(document.querySelectorAll('#List_Preparers thead th'), function (th) {"
        " return getComputedStyle(th).display !== 'none'; }).map(function (th) { return th.innerText.trim(); })"
        ".join('|')";
    // The help the mark in that heading shows while it has the focus.
    const auto help = [&](MasterPrefs::MasterPrefsBrowserDlg& dialog, const std::string& heading) {
        // The help is the mark's ::after content, so it is read between focus() and blur(). A
        // computed content keeps its own quotation marks, which is why the expected texts begin
        // and end with one.
        return Text(dialog, "(function () { var mark = document.querySelector('#" + heading + " .mp-help');"
                            " if (!mark) return '<none>'; mark.focus();"
                            " var shown = getComputedStyle(mark, '::after').content; mark.blur(); return shown; })()");
    };
    {
        QPointer<MasterPrefs::MasterPrefsBrowserDlg> dialog = OpenOn(MasterPrefs::kPreparers);
        dialog->show();
        EXPECT_EQ(Text(*dialog, headings), "|Preparer Name|") << "locally the name alone";
        delete dialog.data();
    }
    // Switched before the second dialog is made, since the page is laid out for online or local
    // use when it opens.
    services.online = true;
    QPointer<MasterPrefs::MasterPrefsBrowserDlg> dialog = OpenOn(MasterPrefs::kPreparers);
    dialog->show();
    EXPECT_EQ(Text(*dialog, headings), "|Preparer Name|Status|Deactivate");
    EXPECT_EQ(help(*dialog, "prepStatusHeading"),
              "\"If your practice has multiple preparers, you will need to send an invitation email to each "
              "preparer.\"");
    EXPECT_EQ(help(*dialog, "prepDeleteHeading"),
              "\"Deactivated preparers will not be able to sign in and will not show up in the Client Manager "
              "filters.\"");
    delete dialog.data();
}

// Security: user-level protection with an administrator and a clerk who
// may not change the filing settings, typed in the user dialog.
TEST_F(MasterPrefsDialog, SecurityAddsUsersWithTheirRights)
{
    QPointer<MasterPrefs::MasterPrefsBrowserDlg> dialog = OpenOn(MasterPrefs::kSecurity);
    Text(*dialog, "document.getElementById('SecurityTypeUser').click(); ''");
    // `rights` is a piece of script put in before the OK click: the boss ticks the administrator
    // box, the clerk picks the second radio button, which refuses the right. The rights left alone
    // show what a new user starts with.
    const struct {
        const char* name;
        const char* password;
        const char* rights;
    } users[] = {
        {"boss", "Boss#2016", "document.getElementById('PrepUser_Rights_Admin').click();"},
        {"clerk", "Clerk#2016x", "document.getElementsByName('PrepUser_Rights_Change_Gen_Filing_Radio')[1].click();"},
    };
    for (const auto& user : users) {
        SCOPED_TRACE(user.name);
        Text(*dialog, "document.getElementById('addUser').click(); ''");
        // The user form marks itself with data-ready when it is filled, and typing waits for that
        // mark so that the filling cannot overwrite the typed values.
        ASSERT_TRUE(WaitFor([&] {
            return Text(*dialog, "document.getElementById('modal_userProps').getAttribute('data-ready')") == "1";
        }));
        Text(*dialog, std::string("document.getElementById('PrepUser_Username').value = '") + user.name + "';" +
                          "document.getElementById('userPassword_New').value = '" + user.password + "';" +
                          "document.getElementById('userPassword_Confirm').value = '" + user.password + "';" +
                          user.rights + "document.getElementById('btnEditUserOK').click(); ''");
        // A form that refused its input would still be visible, and the failure message then shows
        // what it said.
        EXPECT_EQ(Text(*dialog, "document.getElementById('modal_userProps').style.display"), "none")
            << Text(*dialog, "window.said.join(' / ')");
    }
    ASSERT_TRUE(WaitFor([&] { return Text(*dialog, "document.getElementById('AdminExists').value") == "1"; }));
    // textContent runs the cells together without spaces, so each user gives the name followed by
    // "Edit" and "Delete".
    EXPECT_EQ(Text(*dialog, "document.getElementById('List_Users').textContent"), "bossEditDeleteclerkEditDelete");
    // The file is read after Close, when all tabs have been saved.
    Close(dialog);

    Tax::MasterDataLocal store(1, "MasterPrefsDialogTest", false);
    Tax::MasterPrefsRec prefs;
    ASSERT_TRUE(store.GetMasterPrefs(prefs));
    EXPECT_EQ(prefs.securityType, 2);
    Tax::LocalUserRec clerk;
    ASSERT_TRUE(store.FindUser("clerk", clerk));
    // The stored password is checked through Matches and not compared with the typed text, so the
    // test does not depend on how it is kept.
    EXPECT_TRUE(Tax::ProgramPassword::Matches(clerk.password, "Clerk#2016x"));
    EXPECT_FALSE(clerk.userRights.IsAdmin);
    EXPECT_FALSE(clerk.userRights.ChangeGeneralFiling);
    // A right nobody touched stays granted, so the clerk lost just the one that was clicked.
    EXPECT_TRUE(clerk.userRights.OpenReturn);
    Tax::LocalUserRec boss;
    ASSERT_TRUE(store.FindUser("boss", boss));
    EXPECT_TRUE(boss.userRights.IsAdmin);
    EXPECT_TRUE(boss.userRights.ChangeGeneralFiling);
}

// General: a ticked option is stored by Close and shown ticked again.
TEST_F(MasterPrefsDialog, GeneralKeepsATickedOption)
{
    QPointer<MasterPrefs::MasterPrefsBrowserDlg> dialog = OpenOn(MasterPrefs::kGeneral);
    // The box must start unticked, or the click below would turn the option off.
    EXPECT_EQ(Text(*dialog, "String(document.getElementById('MasterPrefs_PrintSchBAlways').checked)"), "false");
    Text(*dialog, "document.getElementById('MasterPrefs_PrintSchBAlways').click(); ''");
    Close(dialog);
    Tax::MasterPrefsRec prefs;
    ASSERT_TRUE(Tax::MasterDataLocal(1, "MasterPrefsDialogTest", false).GetMasterPrefs(prefs));
    EXPECT_EQ(prefs.PrintSchB, 1);
    EXPECT_EQ(prefs.ShowRefundChanged, 1) << "an unticked default stays as it was";

    // A new dialog has to load the option from the master file, so a tick remembered by the first
    // page would not be enough.
    dialog = OpenOn(MasterPrefs::kGeneral);
    EXPECT_EQ(Text(*dialog, "String(document.getElementById('MasterPrefs_PrintSchBAlways').checked)"), "true");
    Close(dialog);
}

// Directories: Browse picks an empty folder; Close brings the practice's
// files there and the client data folder names it.
TEST_F(MasterPrefsDialog, DirectoriesMovesTheDataToAnEmptyFolder)
{
    {
        Tax::ReturnStatusRec status(-1, "New Return");
        // Gives the master file a row of its own before the move.
        ASSERT_TRUE(Tax::MasterDataLocal(2, "MasterPrefsDialogTest", false).SaveReturnStatus(status));
    }
    // The three files get short known texts, so a moved file can be told from a newly made one by
    // its content.
    ASSERT_TRUE(platform::WriteFileAtomically(PathOf("pr16client.dat"), "clients"));
    ASSERT_TRUE(platform::WriteFileAtomically(PathOf("pr16local.dat"), "offline"));
    ASSERT_TRUE(platform::WriteFileAtomically(PathOf("pr16db.dat"), "ein book"));
    const std::filesystem::path target = dir / "Moved Here";
    std::filesystem::create_directory(target);
    TestSupport::PromptScript prompts;
    // The answer to the folder picker is laid down before Browse is clicked, because the picker
    // asks for it during the click.
    prompts.ExpectFolder("Select Client Data Directory", target.string());

    QPointer<MasterPrefs::MasterPrefsBrowserDlg> dialog = OpenOn(MasterPrefs::kDirectories);
    EXPECT_EQ(Text(*dialog, "document.getElementById('Directory_ClientData_Display').value"), dir.string() + "/");
    Text(*dialog, "document.querySelector('button[data-directory=\"Directory_ClientData\"]').click(); ''");
    // The field already shows the new folder, but the files are looked for after Close, which does
    // the moving. Folders are shown with a slash at the end.
    EXPECT_EQ(Text(*dialog, "document.getElementById('Directory_ClientData_Display').value"), target.string() + "/");
    Close(dialog);
    for (const char* name : {"pr16master.dat", "pr16client.dat", "pr16local.dat", "pr16db.dat"})
        EXPECT_TRUE(std::filesystem::exists(target / name)) << name;
    // A missing file reads as an empty text here, so the comparison fails plainly instead of
    // throwing.
    EXPECT_EQ(platform::ReadWholeFile((target / "pr16db.dat").string()).value_or(""), "ein book");
    // The program finds its data through this profile entry at the next start, so it has to name
    // the new folder, with the slash at the end.
    EXPECT_EQ(app.GetProfileString("MASTERFORM", "PREPDATAPATH", ""), target.string() + "/");
}

}  // namespace

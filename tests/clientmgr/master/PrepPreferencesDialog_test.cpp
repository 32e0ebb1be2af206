// The preparer preferences dialog on its real page, offscreen, over a
// signed-in local practice folder: a column moved up with the page's
// buttons, a state ticked in the states overlay, Ok storing both; the
// Filename column refused; Reset Defaults confirmed and Ok storing the 18
// default columns; a hostile column name shown as its text.
#include <gtest/gtest.h>

#include <QPointer>
#include <QString>

#include "clientmgr/master/PrepPreferencesBrowserDlg.h"
#include "platform/core/Prompt.h"
#include "practice/records/PreferenceRecords.h"
#include "prepdata/prefs/LocalDataFactory.h"
#include "tests/clientmgr/master/MasterPrefsTestServices.h"
#include "tests/clientmgr/master/PageDialogFixture.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/PromptScript.h"

namespace {

using BrowserTest::RunScript;
using BrowserTest::WaitFor;

class PrepPreferencesDialog : public MasterPrefsTest::PageDialogFixture {
protected:
    // Runs a script in the dialog's page and returns its value as text. Scripts run for their
    // effect end in '' so that they yield a plain empty string.
    static std::string Text(MasterPrefs::PrepPreferencesBrowserDlg& dialog, const std::string& script)
    {
        return RunScript(*dialog.GetBrowser(), QString::fromStdString(script)).toString().toStdString();
    }
    // The page with its data frame read.
    QPointer<MasterPrefs::PrepPreferencesBrowserDlg> Open()
    {
        // The test owns the dialog and deletes it at its end. The QPointer turns null if the
        // dialog is destroyed earlier, which the tests check before using it.
        QPointer<MasterPrefs::PrepPreferencesBrowserDlg> dialog =
            new MasterPrefs::PrepPreferencesBrowserDlg(services, false);
        EXPECT_TRUE(dialog->Create());
        // Waits in two steps: the document and its script must be there, then the column list must
        // hold options. The second matters because the list is filled from the data frame, and a
        // loaded page can still show "0" columns.
        EXPECT_TRUE(WaitFor([&] {
            return Text(*dialog, "document.readyState === 'complete' && typeof PrepPreferences !== 'undefined' ? "
                                 "String(document.getElementById('displayingColumns').options.length) : ''") != "" &&
                   Text(*dialog, "String(document.getElementById('displayingColumns').options.length)") != "0";
        })) << "the page did not show its columns";
        return dialog;
    }
    static std::string Displaying(MasterPrefs::PrepPreferencesBrowserDlg& dialog)
    {
        // Joins the option values, not their labels, in the order shown. Two columns read as
        // "Refund|Client".
        return Text(dialog, "Array.prototype.map.call(document.getElementById('displayingColumns').options, "
                            "function (o) { return o.value; }).join('|')");
    }
    static std::vector<std::string> StoredColumns()
    {
        // Reads through a data manager of its own, so the names are the stored ones whatever the
        // open page shows.
        Tax::ClientMgrPrefsRec prefs;
        Tax::CreateLocalDataMan(1, "PrepPreferencesDialogTest", false)->GetClientMgrPrefs(prefs);
        std::vector<std::string> names;
        for (const auto& column : prefs.PrepPrefsClientMgrColumns) names.push_back(column.Name);
        return names;
    }
    // Ok on the page; true once the dialog ended with `result`.
    static bool PressOk(MasterPrefs::PrepPreferencesBrowserDlg& dialog, int result)
    {
        Text(dialog, "document.getElementById('ppOk').click(); ''");
        // Result() is -1 while the dialog runs. The wait is for any end, and the comparison then
        // tells Ok from another outcome, so a wrong result fails at once and does not use up the
        // five seconds.
        return WaitFor([&] { return dialog.Result() != -1; }, 5000) && dialog.Result() == result;
    }

    MasterPrefsTest::RecordingServices services;
};

TEST_F(PrepPreferencesDialog, RefundMovedFirstAndNewYorkAttachedAreStoredByOk)
{
    QPointer<MasterPrefs::PrepPreferencesBrowserDlg> dialog = Open();
    ASSERT_FALSE(dialog.isNull());
    EXPECT_EQ(Text(*dialog, "document.getElementById('clientManagerSortSelection').value"), "Client - Ascending");
    // Refund is the ninth column: eight clicks on Move Up.
    // A pick in the list, as the user's, tells the page.
    Text(*dialog, "var shown = document.getElementById('displayingColumns'); shown.value = 'Refund';"
                  "shown.dispatchEvent(new Event('change'));"
                  "for (var i = 0; i < 8; ++i) document.getElementById('moveUp').click(); ''");
    // "Refund|Client|" is 14 characters long, so this compares the first two columns with their
    // separators and leaves the rest of the list open.
    EXPECT_EQ(Displaying(*dialog).substr(0, 14), "Refund|Client|");
    // At the top there is nowhere left to move, so the button goes off with the last of the eight
    // clicks.
    EXPECT_EQ(Text(*dialog, "String(document.getElementById('moveUp').disabled)"), "true");
    EXPECT_EQ(Text(*dialog, "document.getElementById('clientManagerSortSelection').options[0].value"),
              "Refund - Ascending")
        << "the sort choices follow the order";
    EXPECT_EQ(Text(*dialog, "document.getElementById('clientManagerSortSelection').value"), "Client - Ascending")
        << "the sort stays on its column";

    Text(*dialog, "document.getElementById('autoAttachStates').click(); "
                  "document.getElementById('selectStates').click(); ''");
    // The overlay's boxes appear after the click, so the test waits for this one. The page names
    // it New_York, with an underscore; the stored record holds "NY".
    ASSERT_TRUE(WaitFor([&] { return Text(*dialog, "document.getElementById('New_York') ? 'y' : ''") == "y"; }));
    // btnOk closes the states overlay and stores nothing yet; the dialog's own button is ppOk,
    // pressed next.
    Text(*dialog, "document.getElementById('New_York').checked = true; document.getElementById('btnOk').click(); ''");
    ASSERT_TRUE(PressOk(*dialog, platform::IDOK));
    const std::vector<std::string> stored = StoredColumns();
    // Guards the two index accesses that follow.
    ASSERT_GE(stored.size(), 2u);
    EXPECT_EQ(stored[0], "Refund");
    EXPECT_EQ(stored[1], "Client");
    Tax::PrepPrefsRec prep;
    Tax::CreateLocalDataMan(1, "PrepPreferencesDialogTest", false)->GetPrepPrefs(prep);
    EXPECT_EQ(prep.AutoAttachStates, std::vector<std::string>{"NY"});
    EXPECT_EQ(prep.StateAutoAttach, 1);
    delete dialog.data();
}

TEST_F(PrepPreferencesDialog, FilenameStaysAndResetDefaultsGivesThe18Columns)
{
    {
        Tax::ClientMgrPrefsRec prefs;
        // Replaces the default columns with two. The second name closes an attribute and opens a
        // tag, so it would change the page if it were inserted as markup.
        prefs.PrepPrefsClientMgrColumns = {{1, "Filename", 99}, {2, "\"><b>Evil</b>&", 50}};
        Tax::CreateLocalDataMan(2, "PrepPreferencesDialogTest", false)->SaveClientMgrPrefs(prefs);
    }
    QPointer<MasterPrefs::PrepPreferencesBrowserDlg> dialog = Open();
    ASSERT_FALSE(dialog.isNull());
    EXPECT_EQ(Displaying(*dialog), "Filename|\"><b>Evil</b>&") << "the server's name is shown as its text";
    {
        TestSupport::PromptScript prompts;
        // The prompt is queued before the click that raises it. Pending() at 0 afterwards shows
        // that it really came up and was answered.
        prompts.Expect("The Filename column cannot be removed from the Client Manager.", platform::IDOK);
        Text(*dialog, "var shown = document.getElementById('displayingColumns'); shown.value = 'Filename';"
                      "shown.dispatchEvent(new Event('change')); document.getElementById('removeColumn').click(); ''");
        EXPECT_EQ(prompts.Pending(), 0u);
        EXPECT_EQ(Displaying(*dialog), "Filename|\"><b>Evil</b>&");
        prompts.Expect("This process will reset ALL customized settings", platform::IDOK);
        Text(*dialog, "document.getElementById('resetDefaults').click(); ''");
        EXPECT_EQ(prompts.Pending(), 0u);
    }
    // Reset Defaults changes the page; the record is checked after Ok has stored it.
    ASSERT_TRUE(PressOk(*dialog, platform::IDOK));
    Tax::ClientMgrPrefsRec stored;
    Tax::CreateLocalDataMan(1, "PrepPreferencesDialogTest", false)->GetClientMgrPrefs(stored);
    EXPECT_EQ(stored.PrepPrefsClientMgrColumns, Tax::ClientMgrPrefsRec().PrepPrefsClientMgrColumns)
        << "the 18 default columns with the table's widths";
    // Checked apart from the columns because a new record starts with the refresh on, so comparing
    // with a default record would not give this 0.
    EXPECT_EQ(stored.ClientMgrAutoRefresh, 0);
    delete dialog.data();
}

TEST_F(PrepPreferencesDialog, CancelStoresNothing)
{
    // Taken before the dialog opens and with the same reader as the check at the end, so the two
    // lists can be compared directly.
    const std::vector<std::string> before = StoredColumns();
    QPointer<MasterPrefs::PrepPreferencesBrowserDlg> dialog = Open();
    ASSERT_FALSE(dialog.isNull());
    // A column is removed before Cancel is clicked, so there is a change that could wrongly be
    // stored.
    Text(*dialog, "var shown = document.getElementById('displayingColumns'); shown.value = 'Notes';"
                  "shown.dispatchEvent(new Event('change')); document.getElementById('removeColumn').click();"
                  "document.getElementById('ppCancel').click(); ''");
    ASSERT_TRUE(WaitFor([&] { return dialog->Result() != -1; }, 5000));
    // Cancel ends with 0, which differs from the -1 of a dialog still running.
    EXPECT_EQ(dialog->Result(), 0);
    EXPECT_EQ(StoredColumns(), before);
    delete dialog.data();
}

}  // namespace

// The master information dialog on its real page, offscreen, over a local
// master file: the Practice tab typed and stored when the Preparers tab is
// chosen, a preparer added through the editor behind Add New Preparer and
// listed, the default preparer chosen, and Close ending the dialog after
// every tab was saved.
#include <gtest/gtest.h>

#include <QPointer>
#include <QString>

#include "clientmgr/master/MasterPrefsBrowserDlg.h"
#include "clientmgr/master/PrepInfo.h"
#include "practice/records/FirmRecords.h"
#include "practice/records/PreparerRecords.h"
#include "practice/records/StatusRecords.h"
#include "prepdata/master/MasterDataLocal.h"
#include "tests/clientmgr/master/MasterPrefsTestServices.h"
#include "tests/clientmgr/master/PageDialogFixture.h"
#include "tests/html/browser/BrowserTestSupport.h"

namespace {

using BrowserTest::RunScript;
using BrowserTest::WaitFor;

class MasterPrefsDialog : public MasterPrefsTest::PageDialogFixture {
protected:
    static std::string Text(MasterPrefs::MasterPrefsBrowserDlg& dialog, const std::string& script)
    {
        return RunScript(*dialog.GetBrowser(), QString::fromStdString(script)).toString().toStdString();
    }

    MasterPrefsTest::RecordingServices services;
};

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
    EXPECT_EQ(Text(*dialog, "document.getElementById('PrepLocation_ID').value"), "-1");
    EXPECT_EQ(Text(*dialog, "String(document.getElementById('PrepLocation_State').options.length)"), "4");
    ASSERT_TRUE(WaitFor([&] { return Text(*dialog, "document.getElementById('firmSection').className") == ""; }))
        << "the permissions did not reach the page";

    Text(*dialog, "document.getElementById('PrepLocation_Name').value = 'Smith & Sons <Tax>';"
                  "document.getElementById('PrepLocation_State').value = 'NY';"
                  "document.getElementById('PrepLocation_SE').checked = true; ''");
    Text(*dialog, "MasterPrefs.showFrame('framePreparers', true); ''");
    ASSERT_TRUE(WaitFor([&] {
        std::vector<Tax::FirmLocationRec> list;
        Tax::MasterDataLocal(1, "MasterPrefsDialogTest", false).GetFirmLocationList(list);
        return list.size() == 1 && list[0].FirmName == "Smith & Sons <Tax>" && list[0].SE == 1 && list[0].State == "NY";
    })) << "the practice was not stored on leaving its tab";

    Text(*dialog, "document.getElementById('List_Preparers_Add').click(); ''");
    ASSERT_TRUE(WaitFor([&] {
        return Text(*dialog, "document.querySelector('#List_Preparers tbody') ? "
                             "document.querySelector('#List_Preparers tbody').textContent : ''")
                   .find("Preparer, Test") != std::string::npos;
    })) << "the new preparer is not listed";
    EXPECT_EQ(services.edits, (std::vector<std::pair<int, std::string>>{{-1, "framePrepInfo"}}));
    EXPECT_EQ(Text(*dialog, "document.getElementById('DefaultPrep').value"), "Preparer, Test")
        << "the only preparer is the default";

    dialog->OnCancel();
    EXPECT_TRUE(WaitFor([&] { return dialog->Result() != -1; }, 5000)) << "the page did not close the dialog";
    EXPECT_EQ(dialog->Result(), 0);
    int current = -1;
    Tax::MasterDataLocal(1, "MasterPrefsDialogTest", false).GetCurrentPrepKey(current);
    EXPECT_NE(current, -1);
    delete dialog.data();
}

// Client Status: "Waiting" added through its row's input is stored at once;
// deleting "New Return" is refused with the page's alert.
TEST_F(MasterPrefsDialog, ClientStatusAddsAndKeepsTheProgramsOwn)
{
    {
        Tax::MasterDataLocal store(2, "MasterPrefsDialogTest", false);
        Tax::ReturnStatusRec first(-1, "New Return");
        Tax::ReturnStatusRec second(-1, "In Progress");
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
    Text(*dialog, "document.getElementById('addReturnStatus').click();"
                  "var input = document.querySelector('#List_ClientReturnStatus input');"
                  "input.value = 'Waiting'; input.blur(); ''");
    ASSERT_TRUE(WaitFor([&] {
        std::vector<Tax::ReturnStatusRec> list;
        Tax::MasterDataLocal(1, "MasterPrefsDialogTest", false).GetReturnStatusList(list);
        return list.size() == 3 && list.back().Name == "Waiting";
    })) << "the new status was not stored";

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
    QPointer<MasterPrefs::MasterPrefsBrowserDlg> dialog = new MasterPrefs::MasterPrefsBrowserDlg(services);
    dialog->PageSet().setInitialPage(MasterPrefs::kPreparers);
    ASSERT_TRUE(dialog->Create());
    ASSERT_TRUE(WaitFor([&] {
        return Text(*dialog, "document.readyState === 'complete' && typeof MasterPrefs !== 'undefined' ? "
                             "MasterPrefs.current() : ''") == "framePreparers";
    }));
    Text(*dialog, "window.alert = function (text) { window.lastAlert = text; }; MasterPrefs.onOK(); ''");
    EXPECT_EQ(Text(*dialog, "window.lastAlert || ''"),
              "You must select a default preparer. Select a default preparer before continuing or add a new preparer.");
    EXPECT_EQ(dialog->Result(), -1) << "still open";
    delete dialog.data();
}

}  // namespace

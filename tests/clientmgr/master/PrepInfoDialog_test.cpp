// The preparer editor on its real page, offscreen: the stored preparer's SSN
// and PTIN reach the page's fields, and no file of the temporary folder or
// the page folder ever holds them; Enter in a field is OK, and OK stays in
// sight in a short window; the page refuses an EFIN of other than six
// digits; an online administrator's data frame shows the preparer's rights,
// the administrator rule and the invitation screens.
#include <gtest/gtest.h>

#include <QString>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <string>
#include <utility>
#include <vector>

#include "clientmgr/master/PrepInfoBrowserDlg.h"
#include "practice/records/PreparerRecords.h"
#include "prepdata/master/MasterDataLocal.h"
#include "tests/clientmgr/master/MasterPrefsTestServices.h"
#include "tests/clientmgr/master/PageDialogFixture.h"
#include "tests/html/browser/BrowserTestSupport.h"

namespace {

using BrowserTest::RunScript;
using BrowserTest::WaitFor;

constexpr const char* kSsn = "123-45-6789";
constexpr const char* kPtin = "P01234567";

class PrepInfoDialog : public MasterPrefsTest::PageDialogFixture {
protected:
    static std::string Text(MasterPrefs::PrepInfoBrowserDlg& dialog, const std::string& script)
    {
        return RunScript(*dialog.GetBrowser(), QString::fromStdString(script)).toString().toStdString();
    }

    // A stored preparer with his numbers, open in a shown editor whose page
    // has loaded and filled its fields.
    MasterPrefs::PrepInfoBrowserDlg* OpenStoredPreparer(Tax::PreparerRec& preparer)
    {
        preparer.FirstName = "Test";
        preparer.LastName = "Preparer";
        preparer.FullName = "Preparer, Test";
        preparer.SSN = kSsn;
        preparer.PTIN = kPtin;
        if (!Tax::MasterDataLocal(2, "PrepInfoDialogTest", false).AddPreparer(preparer)) return nullptr;
        auto* dialog = new MasterPrefs::PrepInfoBrowserDlg(services);
        dialog->Editor().SetPrepKey(preparer.PreparerID);
        if (!dialog->Create()) return dialog;
        dialog->show();
        const bool shown = WaitFor([&] {
            return !dialog->GetBrowser()->View()->page()->isLoading() &&
                   Text(*dialog, "typeof PrepInfo !== 'undefined' && document.readyState === 'complete' ? "
                                 "document.getElementById('ptin').value : ''") == kPtin;
        });
        EXPECT_TRUE(shown) << "the page did not show the preparer";
        return dialog;
    }
    // Enter as the keyboard sends it to the page's element that has the focus.
    static void PressEnterIn(MasterPrefs::PrepInfoBrowserDlg& dialog, const std::string& id)
    {
        CTaxBrowser& page = *dialog.GetBrowser();
        ASSERT_TRUE(WaitFor([&] { return page.View()->focusProxy() != nullptr; }));
        Text(dialog, "document.getElementById('" + id + "').focus(); ''");
        ASSERT_TRUE(WaitFor([&] { return Text(dialog, "document.activeElement.id") == id; }));
        QTest::keyClick(page.View()->focusProxy(), Qt::Key_Return);
    }

    // The page's alerts, kept instead of shown.
    static void KeepAlerts(MasterPrefs::PrepInfoBrowserDlg& dialog)
    {
        Text(dialog, "window.alerts = []; window.alert = function (t) { window.alerts.push(t); }; ''");
    }
    static std::string Alerts(MasterPrefs::PrepInfoBrowserDlg& dialog)
    {
        return Text(dialog, "window.alerts.join('|')");
    }
    // Hands the page a data frame of the program's kind.
    static void Receive(MasterPrefs::PrepInfoBrowserDlg& dialog,
                        const std::vector<std::pair<std::string, std::string>>& fields)
    {
        std::string frame;
        for (const auto& [id, value] : fields) frame += "<input type=\"hidden\" id=\"" + id + "\" value=\"" + value + "\">";
        Text(dialog, "PrepInfo.receive('" + frame + "'); ''");
    }
    // The rights of an online administrator's first data frame: all allowed
    // but deleting returns.
    static std::vector<std::pair<std::string, std::string>> OnlineFrame(const std::string& currentPrep)
    {
        std::vector<std::pair<std::string, std::string>> fields = {
            {"action", "InitDataFrame"},
            {"showOnlineTabs", "1"},
            {"PrepUser_Rights_SuperAdmin", "0"},
            {"PrepUser_Rights_Admin", "0"},
            {"PrepUser_Rights_View_Client_Lists", "[&quot;&quot;,&quot;Only Assigned Clients&quot;,&quot;Entire Practice&quot;]"},
            {"PrepUser_Rights_View_Client_List", "Only Assigned Clients"},
            {"isCurrentPrep", currentPrep},
            {"hasCurrentPrep", "1"},
            {"isInvited", "0"},
            {"isAssigned", "0"},
            {"fName", "Test"},
            {"lName", "Preparer"},
        };
        for (const char* right : {"Create", "Open", "Delete", "Import", "Export", "Print", "EFile", "Edit_Practice",
                                  "Edit_Prep", "Edit_Client_Status", "Change_Gen_Filing", "Change_Misc", "Change_Calc",
                                  "Edit_MasterForms"})
            fields.emplace_back(std::string("PrepUser_Rights_") + right, std::string(right) == "Delete" ? "0" : "1");
        return fields;
    }
    // The checked button of a right: "1" Allow, "0" Deny.
    static std::string Checked(MasterPrefs::PrepInfoBrowserDlg& dialog, const std::string& right)
    {
        return Text(dialog, "(function () { var r = document.querySelector('input[name=\"" + right +
                                "_Radio\"]:checked'); return r ? r.value : 'none'; })()");
    }
    static std::string VisibleInviteScreen(MasterPrefs::PrepInfoBrowserDlg& dialog)
    {
        return Text(dialog, "Array.prototype.filter.call(document.querySelectorAll('.pi-invite'), function (d) {"
                            " return getComputedStyle(d).display !== 'none'; }).map(function (d) { return d.id; })"
                            ".join(',')");
    }

    MasterPrefsTest::RecordingServices services;
};

TEST_F(PrepInfoDialog, TheSsnAndPtinAreShownButNeverWrittenToAFile)
{
    Tax::PreparerRec preparer;
    preparer.FirstName = "Test";
    preparer.LastName = "Preparer";
    preparer.FullName = "Preparer, Test";
    preparer.SSN = kSsn;
    preparer.PTIN = kPtin;
    ASSERT_TRUE(Tax::MasterDataLocal(2, "PrepInfoDialogTest", false).AddPreparer(preparer));

    auto* dialog = new MasterPrefs::PrepInfoBrowserDlg(services);
    dialog->Editor().SetPrepKey(preparer.PreparerID);
    ASSERT_TRUE(dialog->Create());
    ASSERT_TRUE(WaitFor([&] {
        return Text(*dialog, "typeof PrepInfo !== 'undefined' && document.readyState === 'complete' ? "
                             "document.getElementById('ssn').value + ' ' + document.getElementById('ptin').value : ''") ==
               std::string(kSsn) + " " + kPtin;
    })) << "the page did not show the preparer's numbers";

    int read = 0;
    EXPECT_EQ(PageFileHolding(kSsn, read), "") << "a file holds the SSN";
    EXPECT_EQ(PageFileHolding(kPtin, read), "") << "a file holds the PTIN";
    EXPECT_GT(read, 0) << "the page's style sheet is a file there: the folders were searched";
    delete dialog;
}

TEST_F(PrepInfoDialog, EnterInAFieldIsOKAfterThePagesChecks)
{
    Tax::PreparerRec preparer;
    auto* dialog = OpenStoredPreparer(preparer);
    ASSERT_NE(dialog, nullptr);

    // A refused EFIN keeps the editor open, the message said.
    Text(*dialog, "document.getElementById('efin').value = '100001'; ''");
    PressEnterIn(*dialog, "efin");
    ASSERT_TRUE(WaitFor([&] { return !services.messages.empty(); })) << "Enter did not post the preparer";
    EXPECT_NE(services.messages.front().find("Invalid Electronic Filing Identification Number"), std::string::npos);
    EXPECT_TRUE(dialog->isVisible());

    Text(*dialog, "document.getElementById('efin').value = '100002'; "
                  "document.getElementById('lName').value = 'Changed'; ''");
    PressEnterIn(*dialog, "lName");
    EXPECT_TRUE(WaitFor([&] { return !dialog->isVisible(); })) << "Enter in a field posts the preparer as OK does";
    Tax::PreparerRec stored;
    ASSERT_TRUE(Tax::MasterDataLocal(1, "PrepInfoDialogTest", false).GetPreparer(preparer.PreparerID, stored));
    EXPECT_EQ(stored.LastName, "Changed");
    EXPECT_EQ(stored.Efin, "100002");
    delete dialog;
}

TEST_F(PrepInfoDialog, OKAndCancelStayInSightInAShortWindow)
{
    Tax::PreparerRec preparer;
    auto* dialog = OpenStoredPreparer(preparer);
    ASSERT_NE(dialog, nullptr);
    dialog->resize(dialog->width(), 240);
    const std::string inSight =
        "(function () { var r = document.getElementById('piSave').getBoundingClientRect();"
        " return r.height > 0 && r.bottom <= window.innerHeight ? 'yes' : 'no'; })()";
    EXPECT_TRUE(WaitFor([&] { return Text(*dialog, "window.innerHeight") != "" && Text(*dialog, inSight) == "yes"; }))
        << "OK is below the fold of a short window";
    ASSERT_EQ(Text(*dialog, "String(document.documentElement.scrollHeight > window.innerHeight)"), "true")
        << "the page fits the window: nothing to keep in sight";
    Text(*dialog, "window.scrollTo(0, 0); ''");
    EXPECT_EQ(Text(*dialog, inSight), "yes") << "OK scrolled out of sight at the page's top";
    delete dialog;
}

TEST_F(PrepInfoDialog, ThePageRefusesAnEfinOfOtherThanSixDigits)
{
    Tax::PreparerRec preparer;
    auto* dialog = OpenStoredPreparer(preparer);
    ASSERT_NE(dialog, nullptr);
    KeepAlerts(*dialog);
    for (const char* efin : {"12345", "1234567", "12a456", " 12345"}) {
        SCOPED_TRACE(efin);
        Text(*dialog, std::string("window.alerts = []; document.getElementById('efin').value = '") + efin +
                          "'; PrepInfo.save(); ''");
        EXPECT_NE(Alerts(*dialog).find("must be a 6-digit number"), std::string::npos);
        EXPECT_EQ(Text(*dialog, "document.activeElement.id"), "efin");
    }
    Text(*dialog, "window.alerts = []; document.getElementById('efin').value = '123456';"
                  " document.getElementById('rbin').value = 'R123'; PrepInfo.save(); ''");
    EXPECT_EQ(Alerts(*dialog), "The Republic Bank Identification Number (RBIN) must be 8 characters in length");
    EXPECT_TRUE(services.messages.empty()) << "a refused page posts nothing";
    EXPECT_TRUE(dialog->isVisible());

    Text(*dialog, "document.getElementById('rbin').value = ''; PrepInfo.save(); ''");
    EXPECT_TRUE(WaitFor([&] { return !dialog->isVisible(); })) << "six digits pass the page";
    Tax::PreparerRec stored;
    ASSERT_TRUE(Tax::MasterDataLocal(1, "PrepInfoDialogTest", false).GetPreparer(preparer.PreparerID, stored));
    EXPECT_EQ(stored.Efin, "123456");
    delete dialog;
}

TEST_F(PrepInfoDialog, AnOnlineAdministratorEditsThePreparersRights)
{
    Tax::PreparerRec preparer;
    auto* dialog = OpenStoredPreparer(preparer);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Text(*dialog, "getComputedStyle(document.getElementById('framePermissions')).display"), "none")
        << "a local practice has no rights to edit";
    KeepAlerts(*dialog);
    Receive(*dialog, OnlineFrame("0"));
    ASSERT_NE(Text(*dialog, "getComputedStyle(document.getElementById('framePermissions')).display"), "none");
    EXPECT_EQ(Checked(*dialog, "PrepUser_Rights_Open"), "1");
    EXPECT_EQ(Checked(*dialog, "PrepUser_Rights_Delete"), "0");
    EXPECT_EQ(Text(*dialog, "document.getElementById('PrepUser_Rights_View_Client_List').value"),
              "Only Assigned Clients");

    // A button writes the right the form posts.
    Text(*dialog, "document.querySelector('input[name=\"PrepUser_Rights_Open_Radio\"][value=\"0\"]').click(); ''");
    EXPECT_EQ(Text(*dialog, "document.getElementById('PrepUser_Rights_Open').value"), "0");

    // An administrator has every right: allowed, the whole practice, greyed
    // out and not posted; unticking leaves them editable.
    Text(*dialog, "document.getElementById('PrepUser_Rights_Admin').click(); ''");
    for (const char* right : {"PrepUser_Rights_Open", "PrepUser_Rights_Delete", "PrepUser_Rights_Edit_MasterForms"}) {
        EXPECT_EQ(Checked(*dialog, right), "1") << right;
        EXPECT_EQ(Text(*dialog, std::string("document.getElementById('") + right + "').value"), "1") << right;
    }
    EXPECT_EQ(Text(*dialog, "document.getElementById('PrepUser_Rights_View_Client_List').value"), "Entire Practice");
    EXPECT_EQ(Text(*dialog, "String(document.getElementById('PrepUser_Rights_Delete').disabled)"), "true");
    Text(*dialog, "document.getElementById('PrepUser_Rights_Admin').click(); ''");
    EXPECT_EQ(Text(*dialog, "String(document.getElementById('PrepUser_Rights_Delete').disabled)"), "false");
    EXPECT_EQ(Alerts(*dialog), "");

    // One's own administrator box, and the practice owner's, stay ticked.
    Receive(*dialog, OnlineFrame("1"));
    Text(*dialog, "document.getElementById('PrepUser_Rights_Admin').checked = true; PrepInfo.onChangeAdmin(false);"
                  " document.getElementById('PrepUser_Rights_Admin').click(); ''");
    EXPECT_EQ(Text(*dialog, "String(document.getElementById('PrepUser_Rights_Admin').checked)"), "true");
    EXPECT_EQ(Alerts(*dialog), "You cannot remove Admin permissions from yourself.");
    auto ownerFrame = OnlineFrame("0");
    ownerFrame.emplace_back("PrepUser_Rights_SuperAdmin", "1");
    Receive(*dialog, ownerFrame);
    Text(*dialog, "window.alerts = []; document.getElementById('PrepUser_Rights_Admin').click(); ''");
    EXPECT_EQ(Text(*dialog, "String(document.getElementById('PrepUser_Rights_Admin').checked)"), "true");
    EXPECT_EQ(Alerts(*dialog), "You cannot remove Admin permissions from the Practice Owner.");
    delete dialog;
}

TEST_F(PrepInfoDialog, TheProgramsAnswerChoosesTheInvitationScreen)
{
    Tax::PreparerRec preparer;
    auto* dialog = OpenStoredPreparer(preparer);
    ASSERT_NE(dialog, nullptr);
    Receive(*dialog, OnlineFrame("0"));
    EXPECT_EQ(VisibleInviteScreen(*dialog), "invite_Default");
    const struct {
        std::vector<std::pair<std::string, std::string>> reply;
        const char* screen;
    } cases[] = {
        {{{"hasCurrentPrep", "0"}}, "invite_NeedSelf"},
        {{{"hasCurrentPrep", "1"}, {"isInvited", "1"}}, "invite_AlreadySent"},
        {{{"isInvited", "1"}, {"isAssigned", "1"}}, "invite_Assigned"},
        {{{"inviteSuccess", "1"}, {"inviteType", "self"}}, "invite_SuccessSelf"},
        {{{"inviteSuccess", "1"}, {"inviteType", "email"}}, "invite_SuccessEmail"},
        {{{"prepKey", "7"}}, "invite_SuccessEmail"},  // none of the keys: the screen stays
    };
    for (const auto& c : cases) {
        auto reply = c.reply;
        reply.insert(reply.begin(), {"action", "UpdatePrep"});
        Receive(*dialog, reply);
        EXPECT_EQ(VisibleInviteScreen(*dialog), c.screen);
    }
    delete dialog;
}

}  // namespace

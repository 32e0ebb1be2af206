// The preparer editor on its real page, offscreen: the stored preparer's SSN
// and PTIN reach the page's fields, and no file of the temporary folder or
// the page folder ever holds them; Enter in a field is Finish, and the
// footer stays in sight in a short window; the tabs and their steps, each
// tab checked before it is left and every tab posted at once; the page's
// PTIN, EFIN and RBIN checks and the PTIN warning said once; a firm
// location filling the address; an online administrator's data frame shows
// the preparer's rights, the administrator rule and the invitation screens.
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

// The same literals are stored in the record, awaited in the page's fields and searched for in the
// files, so they are written here just as the page is expected to show them, dashes included.
constexpr const char* kSsn = "123-45-6789";
constexpr const char* kPtin = "P01234567";

// Helpers that drive the page by script and read its state back as text. The openers return a
// plain pointer to a dialog made with new, and each test deletes its dialog at its end, while the
// recorder the dialog was given is a member of the fixture and outlives it.
class PrepInfoDialog : public MasterPrefsTest::PageDialogFixture {
protected:
    // The script's result is turned into text, and one that cannot be turned into text comes back
    // empty. Waiting conditions use that: their scripts give '' until the page is ready. Scripts
    // run only for their effect end in '' so that the value of the last assignment is not handed
    // back.
    static std::string Text(MasterPrefs::PrepInfoBrowserDlg& dialog, const std::string& script)
    {
        return RunScript(*dialog.GetBrowser(), QString::fromStdString(script)).toString().toStdString();
    }

    // A stored preparer with his numbers, open in a shown editor whose page
    // has loaded and filled its fields.
    MasterPrefs::PrepInfoBrowserDlg* OpenStoredPreparer(Tax::PreparerRec& preparer)
    {
        // Only the names and the two numbers are overwritten. Other fields the caller has set stay
        // as they are, so a test can set Reviewed or LocationID first and have it stored.
        preparer.FirstName = "Test";
        preparer.LastName = "Preparer";
        preparer.FullName = "Preparer, Test";
        preparer.SSN = kSsn;
        preparer.PTIN = kPtin;
        if (!Tax::MasterDataLocal(2, "PrepInfoDialogTest", false).AddPreparer(preparer)) return nullptr;
        auto* dialog = new MasterPrefs::PrepInfoBrowserDlg(services);
        // The key comes from the record just added, so the preparer must be stored before this
        // line. OpenNewPreparer leaves this step out, and its editor therefore starts as a new
        // preparer's.
        dialog->Editor().SetPrepKey(preparer.PreparerID);
        if (!dialog->Create()) return dialog;
        dialog->show();
        // A loaded page is not yet a filled one, so the wait ends only when the stored PTIN stands
        // in its field. The script looks for PrepInfo and a complete document first and gives ''
        // until then, so an early try counts as "not yet" instead of failing on a missing element.
        const bool shown = WaitFor([&] {
            return !dialog->GetBrowser()->View()->page()->isLoading() &&
                   Text(*dialog, "typeof PrepInfo !== 'undefined' && document.readyState === 'complete' ? "
                                 "document.getElementById('ptin').value : ''") == kPtin;
        });
        // An EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns a pointer.
        EXPECT_TRUE(shown) << "the page did not show the preparer";
        return dialog;
    }
    // A new preparer's editor, shown, its page started.
    MasterPrefs::PrepInfoBrowserDlg* OpenNewPreparer()
    {
        auto* dialog = new MasterPrefs::PrepInfoBrowserDlg(services);
        if (!dialog->Create()) return dialog;
        dialog->show();
        // A new preparer has no stored number to wait for, so a state list that has its options is
        // taken as the sign that the page has started.
        EXPECT_TRUE(WaitFor([&] {
            return Text(*dialog, "typeof PrepInfo !== 'undefined' && document.readyState === 'complete' && "
                                 "document.getElementById('state').options.length > 0 ? 'y' : ''") == "y";
        })) << "the page did not start";
        return dialog;
    }
    // For the locationID box this is the value it carries, a location's number or -1, and not
    // whether it is ticked; the tick is read through its checked property.
    static std::string Value(MasterPrefs::PrepInfoBrowserDlg& dialog, const std::string& id)
    {
        return Text(dialog, "document.getElementById('" + id + "').value");
    }
    // Setting a value by script raises no input or change event, so the page's own checks run only
    // when a later step calls for them. The value is pasted between single quotes and must hold no
    // apostrophe or backslash.
    static void SetValue(MasterPrefs::PrepInfoBrowserDlg& dialog, const std::string& id, const std::string& value)
    {
        Text(dialog, "document.getElementById('" + id + "').value = '" + value + "'; ''");
    }
    // The footer's buttons that show, with their texts.
    static std::string Footer(MasterPrefs::PrepInfoBrowserDlg& dialog)
    {
        // The computed style decides, so it makes no difference whether a button is hidden by a
        // class or by its own style. Runs of white space in a label become one blank, and the
        // labels are joined in document order, as in "Cancel|Finish". The array filter is borrowed
        // because a node list has none of its own.
        return Text(dialog, "Array.prototype.filter.call(document.querySelectorAll('.pi-buttons button'), function (b) {"
                            " return getComputedStyle(b).display !== 'none'; }).map(function (b) {"
                            " return b.textContent.replace(/\\s+/g, ' ').trim(); }).join('|')");
    }
    static Tax::PreparerRec StoredAlone()
    {
        std::vector<Tax::PreparerRec> list;
        Tax::MasterDataLocal(1, "PrepInfoDialogTest", false).GetPreparerList(list);
        // With no preparer or more than one stored, an empty record comes back, so a missing or
        // doubled post shows up as wrong names in the caller's comparisons.
        return list.size() == 1 ? list[0] : Tax::PreparerRec();
    }

    // Enter as the keyboard sends it to the page's element that has the focus.
    static void PressEnterIn(MasterPrefs::PrepInfoBrowserDlg& dialog, const std::string& id)
    {
        CTaxBrowser& page = *dialog.GetBrowser();
        // The web view takes its keys through a child widget, its focus proxy, which may not exist
        // yet just after the view is shown. Without the wait the key would be sent to a null
        // widget.
        ASSERT_TRUE(WaitFor([&] { return page.View()->focusProxy() != nullptr; }));
        Text(dialog, "document.getElementById('" + id + "').focus(); ''");
        // The key goes to whichever element has the focus, so the focus is confirmed before it is
        // sent. A field on a hidden tab cannot take the focus, so the caller must show its tab
        // first.
        ASSERT_TRUE(WaitFor([&] { return Text(dialog, "document.activeElement.id") == id; }));
        QTest::keyClick(page.View()->focusProxy(), Qt::Key_Return);
    }

    // The page's alerts, kept instead of shown.
    static void KeepAlerts(MasterPrefs::PrepInfoBrowserDlg& dialog)
    {
        // A real alert would hold up the page's script until somebody closed it. The replacement
        // belongs to one loaded page, so it is put in after the page has started and again for
        // each new dialog.
        Text(dialog, "window.alerts = []; window.alert = function (t) { window.alerts.push(t); }; ''");
    }
    static std::string Alerts(MasterPrefs::PrepInfoBrowserDlg& dialog)
    {
        // Comparing the joined text with one message also proves that it was said once: a second
        // alert would add "|" and its text. An empty result means that nothing was said.
        return Text(dialog, "window.alerts.join('|')");
    }
    // Hands the page a data frame of the program's kind.
    static void Receive(MasterPrefs::PrepInfoBrowserDlg& dialog,
                        const std::vector<std::pair<std::string, std::string>>& fields)
    {
        // Ids and values go in unescaped, inside double quotes within a single-quoted script
        // string. A value that holds quotes must therefore come already written as entities, as
        // the client lists in OnlineFrame do. The inputs keep the order of the vector.
        std::string frame;
        for (const auto& [id, value] : fields) frame += "<input type=\"hidden\" id=\"" + id + "\" value=\"" + value + "\">";
        Text(dialog, "PrepInfo.receive('" + frame + "'); ''");
    }
    // The rights of an online administrator's first data frame: all allowed
    // but deleting returns.
    static std::vector<std::pair<std::string, std::string>> OnlineFrame(const std::string& currentPrep)
    {
        // currentPrep is "1" when the administrator edits himself and "0" when he edits somebody
        // else, which decides whether his own administrator box may be unticked. The client lists
        // travel as a JSON array whose quotes are entities, so that they do not close the
        // attribute around them.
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
        // One right is denied among the allowed ones, so that a test can see both states and watch
        // the administrator box turn the denied one to allowed. The name is compared as a
        // std::string because comparing two char pointers would compare addresses.
        for (const char* right : {"Create", "Open", "Delete", "Import", "Export", "Print", "EFile", "Edit_Practice",
                                  "Edit_Prep", "Edit_Client_Status", "Change_Gen_Filing", "Change_Misc", "Change_Calc",
                                  "Edit_MasterForms"})
            fields.emplace_back(std::string("PrepUser_Rights_") + right, std::string(right) == "Delete" ? "0" : "1");
        return fields;
    }
    // The checked button of a right: "1" Allow, "0" Deny.
    static std::string Checked(MasterPrefs::PrepInfoBrowserDlg& dialog, const std::string& right)
    {
        // This reads the pair of buttons, named after the right with "_Radio" added. The value the
        // form posts is in a separate element whose id is the right's bare name, so tests look at
        // both. "none" means that neither button is checked.
        return Text(dialog, "(function () { var r = document.querySelector('input[name=\"" + right +
                                "_Radio\"]:checked'); return r ? r.value : 'none'; })()");
    }
    static std::string VisibleInviteScreen(MasterPrefs::PrepInfoBrowserDlg& dialog)
    {
        // Only the screen's own display is looked at, not that of the tab around it, so the answer
        // holds while another tab is in front. Two screens shown together would give "a,b" and
        // fail a comparison with one id.
        return Text(dialog, "Array.prototype.filter.call(document.querySelectorAll('.pi-invite'), function (d) {"
                            " return getComputedStyle(d).display !== 'none'; }).map(function (d) { return d.id; })"
                            ".join(',')");
    }

    // One recorder serves all the dialogs of a test, so a setting posted by the first editor is
    // there for the second. Each test gets a new fixture and so starts with no messages and no
    // settings.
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
    // Both numbers must be on the page before the folders are searched. A search made before the
    // page had them would find nothing and prove nothing.
    ASSERT_TRUE(WaitFor([&] {
        return Text(*dialog, "typeof PrepInfo !== 'undefined' && document.readyState === 'complete' ? "
                             "document.getElementById('ssn').value + ' ' + document.getElementById('ptin').value : ''") ==
               std::string(kSsn) + " " + kPtin;
    })) << "the page did not show the preparer's numbers";

    // The dialog is still open during the searches, so files that last only as long as the page
    // are looked at too. The result is the path of the offending file, which a failure then
    // prints, and the count guards against passing because no file was read.
    int read = 0;
    EXPECT_EQ(PageFileHolding(kSsn, read), "") << "a file holds the SSN";
    EXPECT_EQ(PageFileHolding(kPtin, read), "") << "a file holds the PTIN";
    EXPECT_GT(read, 0) << "the page's style sheet is a file there: the folders were searched";
    delete dialog;
}

// Nine digits typed into the SSN or the EIN take their dashes as the field
// is left with Tab (the SSN stayed as typed).
TEST_F(PrepInfoDialog, TheSsnAndEinTypedAsDigitsAreShownWithTheirDashes)
{
    auto* dialog = OpenNewPreparer();
    ASSERT_NE(dialog, nullptr);
    CTaxBrowser& page = *dialog->GetBrowser();
    ASSERT_TRUE(WaitFor([&] { return page.View()->focusProxy() != nullptr; }));
    // Nine digits are split 3-2-4 for an SSN and 2-7 for an EIN. Four digits are no whole number
    // and stay as typed.
    const struct {
        const char* id;
        const char* typed;
        const char* shown;
    } cases[] = {{"ssn", "400001234", "400-00-1234"}, {"ein", "123456789", "12-3456789"}, {"ssn", "4000", "4000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // The field is emptied first because the SSN field is used twice, and the second round's
        // digits would otherwise be added to what the first one left.
        Text(*dialog, std::string("document.getElementById('") + c.id + "').value = ''; document.getElementById('" +
                          c.id + "').focus(); ''");
        ASSERT_TRUE(WaitFor([&] { return Text(*dialog, "document.activeElement.id") == c.id; }));
        // Real key presses are needed here: a value set by script raises none of the events of
        // typing and leaving a field. The dashes are expected only once Tab has moved the focus
        // away.
        QTest::keyClicks(page.View()->focusProxy(), c.typed);
        QTest::keyClick(page.View()->focusProxy(), Qt::Key_Tab);
        // Keys reach the page some time after they are sent, so the field is read until it shows
        // the expected text.
        EXPECT_TRUE(WaitFor([&] { return Value(*dialog, c.id) == c.shown; })) << Value(*dialog, c.id);
    }
    delete dialog;
}

TEST_F(PrepInfoDialog, EnterInAFieldIsOKAfterThePagesChecks)
{
    Tax::PreparerRec preparer;
    auto* dialog = OpenStoredPreparer(preparer);
    ASSERT_NE(dialog, nullptr);

    // A refused EFIN keeps the editor open, the message said.
    Text(*dialog, "document.getElementById('efin').value = '100001'; PrepInfo.showFrame('frameEFInfo'); ''");
    // The EFIN 100001 has six digits and passes the page, so the refusal looked for next is the
    // program's own: it arrives as a message box in the recorder and not as an alert of the page.
    PressEnterIn(*dialog, "efin");
    ASSERT_TRUE(WaitFor([&] { return !services.messages.empty(); })) << "Enter did not post the preparer";
    EXPECT_NE(services.messages.front().find("Invalid Electronic Filing Identification Number"), std::string::npos);
    EXPECT_TRUE(dialog->isVisible());

    // The EFIN is put right before the tab is changed, and the first tab must be in front for
    // lName to take the focus that PressEnterIn waits for.
    Text(*dialog, "document.getElementById('efin').value = '100002'; "
                  "document.getElementById('lName').value = 'Changed'; PrepInfo.showFrame('framePrepInfo'); ''");
    PressEnterIn(*dialog, "lName");
    EXPECT_TRUE(WaitFor([&] { return !dialog->isVisible(); })) << "Enter in a field posts the preparer as OK does";
    Tax::PreparerRec stored;
    // The record is read back through a new data object, so the check covers what was stored and
    // not what the editor still holds.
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
    // The width stays, so the layout does not change; only the height shrinks until the page is
    // taller than its window.
    dialog->resize(dialog->width(), 240);
    // The rectangle is measured from the top of the visible part of the page, not of the document,
    // so scrolling counts. The height test rules out a hidden button, whose rectangle is all zeros
    // and would otherwise pass.
    const std::string inSight =
        "(function () { var r = document.getElementById('btnCancel').getBoundingClientRect();"
        " return r.height > 0 && r.bottom <= window.innerHeight ? 'yes' : 'no'; })()";
    EXPECT_TRUE(WaitFor([&] { return Text(*dialog, "window.innerHeight") != "" && Text(*dialog, inSight) == "yes"; }))
        << "Cancel is below the fold of a short window";
    // If the whole page fitted, the button would be in sight however the footer was placed, and
    // the checks around this one would show nothing.
    ASSERT_EQ(Text(*dialog, "String(document.documentElement.scrollHeight > window.innerHeight)"), "true")
        << "the page fits the window: nothing to keep in sight";
    // At the top of the scroll a footer that simply ended the page would lie below the window, so
    // this is the position that tells a fixed footer from an ordinary one.
    Text(*dialog, "window.scrollTo(0, 0); ''");
    EXPECT_EQ(Text(*dialog, inSight), "yes") << "Cancel scrolled out of sight at the page's top";
    delete dialog;
}

TEST_F(PrepInfoDialog, ThePageRefusesAnEfinOfOtherThanSixDigits)
{
    Tax::PreparerRec preparer;
    auto* dialog = OpenStoredPreparer(preparer);
    ASSERT_NE(dialog, nullptr);
    KeepAlerts(*dialog);
    // Other than digits the field's own check by its data type refuses first.
    const struct {
        const char* efin;
        const char* said;
    } cases[] = {{"12345", "must be a 6-digit number"},
                 {"1234567", "must be a 6-digit number"},
                 {"12a456", "Only numbers are allowed in this field."},
                 {" 12345", "Only numbers are allowed in this field."}};
    // "12345" and "1234567" are digits of the wrong count, while "12a456" and " 12345" have six
    // characters and fail only on the letter and the blank. Each round starts with no alerts, and
    // the focus must end in the refused field.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.efin);
        Text(*dialog, std::string("window.alerts = []; document.getElementById('efin').value = '") + c.efin +
                          "'; PrepInfo.save(); ''");
        EXPECT_NE(Alerts(*dialog).find(c.said), std::string::npos) << Alerts(*dialog);
        EXPECT_EQ(Text(*dialog, "document.activeElement.id"), "efin");
    }
    // The EFIN is valid now, so the four characters of "R123" are the only thing left to refuse,
    // and the exact comparison shows that no other alert came with it.
    Text(*dialog, "window.alerts = []; document.getElementById('efin').value = '123456';"
                  " document.getElementById('rbin').value = 'R123'; PrepInfo.save(); ''");
    EXPECT_EQ(Alerts(*dialog), "The Republic Bank Identification Number (RBIN) must be 8 characters in length");
    EXPECT_TRUE(services.messages.empty()) << "a refused page posts nothing";
    EXPECT_TRUE(dialog->isVisible());

    // An empty RBIN is allowed; the length is checked only when there is one. The same save that
    // was refused before now closes the editor.
    Text(*dialog, "document.getElementById('rbin').value = ''; PrepInfo.save(); ''");
    EXPECT_TRUE(WaitFor([&] { return !dialog->isVisible(); })) << "six digits pass the page";
    Tax::PreparerRec stored;
    ASSERT_TRUE(Tax::MasterDataLocal(1, "PrepInfoDialogTest", false).GetPreparer(preparer.PreparerID, stored));
    EXPECT_EQ(stored.Efin, "123456");
    delete dialog;
}

// A new preparer walks the tabs as steps; what is typed on one tab stays
// when another is shown, a tab is left only when it passes, and Finish
// posts every tab's fields.
TEST_F(PrepInfoDialog, ANewPreparerWalksTheTabsAndFinishPostsThemAll)
{
    auto* dialog = OpenNewPreparer();
    ASSERT_NE(dialog, nullptr);
    KeepAlerts(*dialog);
    EXPECT_EQ(Text(*dialog, "PrepInfo.current()"), "framePrepInfo");
    EXPECT_EQ(Text(*dialog, "document.activeElement.id"), "fName");
    // The first step has neither Back nor Finish. The invitation tab checked below is hidden in a
    // local practice, which leaves two steps.
    EXPECT_EQ(Footer(*dialog), "Cancel|Continue to Step 2");
    EXPECT_EQ(Text(*dialog, "getComputedStyle(document.getElementById('show_frameInvite')).display"), "none");

    Text(*dialog, "document.getElementById('btnContinue').click(); ''");
    EXPECT_EQ(Alerts(*dialog), "You must enter a first and last name for the Preparer.");
    EXPECT_EQ(Text(*dialog, "PrepInfo.current()"), "framePrepInfo") << "a failing tab is not left";
    EXPECT_EQ(Text(*dialog, "document.activeElement.id"), "fName");

    SetValue(*dialog, "fName", "Ann");
    SetValue(*dialog, "lName", "Ames");
    // A PTIN is typed so that the warning about a missing one does not turn up among the alerts,
    // which must be empty after the step.
    SetValue(*dialog, "ptin", "P01234567");
    SetValue(*dialog, "city", "Troy");
    Text(*dialog, "window.alerts = []; document.getElementById('btnContinue').click(); ''");
    EXPECT_EQ(Alerts(*dialog), "");
    EXPECT_EQ(Text(*dialog, "PrepInfo.current()"), "frameEFInfo");
    EXPECT_EQ(Text(*dialog, "document.getElementById('show_frameEFInfo').className"), "active");
    EXPECT_EQ(Footer(*dialog), "Cancel|Back to Step 1|Finish") << "the last tab of a local practice";
    SetValue(*dialog, "efin", "123456");
    SetValue(*dialog, "bankProduct", "River City Bank");
    Text(*dialog, "document.getElementById('btnBack').click(); ''");
    EXPECT_EQ(Text(*dialog, "PrepInfo.current()"), "framePrepInfo");
    EXPECT_EQ(Value(*dialog, "city"), "Troy");
    EXPECT_EQ(Value(*dialog, "efin"), "123456") << "a hidden tab keeps what was typed";

    // Finish is called while the first tab is in front, so the EFIN and the bank product checked
    // below must come from the hidden second tab.
    Text(*dialog, "PrepInfo.onOk(''); ''");
    ASSERT_TRUE(WaitFor([&] { return !dialog->isVisible(); })) << "Finish did not post";
    const Tax::PreparerRec stored = StoredAlone();
    EXPECT_EQ(stored.FirstName, "Ann");
    EXPECT_EQ(stored.City, "Troy");
    EXPECT_EQ(stored.PTIN, "P01234567");
    EXPECT_EQ(stored.Efin, "123456");
    EXPECT_EQ(stored.BankProduct, "River City Bank");
    EXPECT_EQ(stored.LocationID, -1) << "the preparer's own address";
    delete dialog;
}

// A reviewed preparer is no wizard: Finish alone, on every tab; a reply
// that names a field shows that field's tab.
TEST_F(PrepInfoDialog, AReviewedPreparerHasFinishAloneAndARefusalShowsItsTab)
{
    Tax::PreparerRec preparer;
    // Set before the preparer is stored, since the helper keeps it and the editor reads the stored
    // record.
    preparer.Reviewed = true;
    auto* dialog = OpenStoredPreparer(preparer);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Footer(*dialog), "Cancel|Finish");
    Text(*dialog, "PrepInfo.showFrame('frameEFInfo'); ''");
    EXPECT_EQ(Footer(*dialog), "Cancel|Finish");
    // The second tab is in front when this reply arrives, so naming a field of the first must
    // change the tab before the focus can be set. The next reply goes the opposite way with a
    // field of the second tab.
    Receive(*dialog, {{"action", "UpdatePrep"}, {"focus", "ptin"}});
    EXPECT_EQ(Text(*dialog, "PrepInfo.current()"), "framePrepInfo");
    EXPECT_EQ(Text(*dialog, "document.activeElement.id"), "ptin");
    Receive(*dialog, {{"action", "UpdatePrep"}, {"focus", "rbin"}});
    EXPECT_EQ(Text(*dialog, "PrepInfo.current()"), "frameEFInfo");
    EXPECT_EQ(Text(*dialog, "document.activeElement.id"), "rbin");
    delete dialog;
}

TEST_F(PrepInfoDialog, ThePtinIsAPOrAnSAndEightDigits)
{
    Tax::PreparerRec preparer;
    auto* dialog = OpenStoredPreparer(preparer);
    ASSERT_NE(dialog, nullptr);
    KeepAlerts(*dialog);
    // The field's own check by its data type comes first and says it.
    const std::string refusal = "Please enter a valid PTIN (P########) or SIDN (S########).";
    // The refused values each break one part of the rule: seven digits, a wrong first letter, a
    // letter in last place, a letter in second place. The small "s" is accepted and becomes a
    // capital.
    const struct {
        const char* ptin;
        bool refused;
        const char* shown;  // the field afterwards
    } cases[] = {
        {"P1234567", true, "P1234567"},     {"X12345678", true, "X12345678"}, {"P1234567A", true, "P1234567A"},
        {"PP2345678", true, "PP2345678"},   {"s12345678", false, "S12345678"}, {"P00000001", false, "P00000001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ptin);
        // An accepted PTIN lets the page move to the second tab, so each round goes back first. It
        // is the leaving of the first tab that starts the check.
        Text(*dialog, "PrepInfo.showFrame('framePrepInfo'); ''");
        SetValue(*dialog, "ptin", c.ptin);
        Text(*dialog, "window.alerts = []; PrepInfo.showFrame('frameEFInfo'); ''");
        EXPECT_EQ(Alerts(*dialog), c.refused ? refusal : "");
        EXPECT_EQ(Text(*dialog, "PrepInfo.current()"), c.refused ? "framePrepInfo" : "frameEFInfo");
        if (c.refused) {
            EXPECT_EQ(Text(*dialog, "document.activeElement.id"), "ptin");
        }
        // A refused value stays as it was typed, so that the user can mend it.
        EXPECT_EQ(Value(*dialog, "ptin"), c.shown);
    }
    Text(*dialog, "PrepInfo.showFrame('framePrepInfo'); ''");
    SetValue(*dialog, "ptin", "P123");
    Text(*dialog, "window.alerts = []; PrepInfo.onOk(''); ''");
    EXPECT_EQ(Alerts(*dialog), refusal) << "Finish checks the PTIN too";
    EXPECT_TRUE(services.messages.empty()) << "a refused page posts nothing";
    EXPECT_TRUE(dialog->isVisible());
    delete dialog;
}

// No PTIN is allowed, with a warning said once: the page says it, Finish
// posts the "0" and the next editor of any preparer is silent.
TEST_F(PrepInfoDialog, ThePtinWarningIsSaidOnce)
{
    auto* dialog = OpenNewPreparer();
    ASSERT_NE(dialog, nullptr);
    KeepAlerts(*dialog);
    SetValue(*dialog, "fName", "Ann");
    SetValue(*dialog, "lName", "Ames");
    // The first tab is left twice in one go. The single message expected below shows that the
    // second leaving was silent, before anything had been posted.
    Text(*dialog, "PrepInfo.showFrame('frameEFInfo'); PrepInfo.showFrame('framePrepInfo');"
                  " PrepInfo.showFrame('frameEFInfo'); ''");
    EXPECT_EQ(Alerts(*dialog), "For 2016 a PTIN will be required to file");
    EXPECT_EQ(Text(*dialog, "PrepInfo.current()"), "frameEFInfo") << "a warning, no refusal";
    Text(*dialog, "PrepInfo.onOk(''); ''");
    ASSERT_TRUE(WaitFor([&] { return !dialog->isVisible(); }));
    EXPECT_EQ(services.settings["SETTINGS/SHOWPTINWARNING"], 0);
    delete dialog;

    // The second editor is another dialog with a fresh page, so the only thing it shares with the
    // first is the recorder's settings. Its silence must come from there, and its alerts have to
    // be kept anew.
    dialog = OpenNewPreparer();
    ASSERT_NE(dialog, nullptr);
    KeepAlerts(*dialog);
    SetValue(*dialog, "fName", "Bob");
    SetValue(*dialog, "lName", "Ames");
    Text(*dialog, "PrepInfo.showFrame('frameEFInfo'); ''");
    EXPECT_EQ(Alerts(*dialog), "");
    delete dialog;
}

// "Use My Practice Information" takes the firm's first location: its
// address, greyed out and not posted, and its numbers where the preparer
// typed none; a later location replaces only the numbers still the last
// location's.
TEST_F(PrepInfoDialog, APracticeLocationFillsTheAddressAndKeepsTypedNumbers)
{
    Tax::FirmLocationRec office;
    office.FirmName = "Smith & Sons";
    office.EIN = "12-3456789";
    office.Addr1 = "5 Office Rd";
    office.City = "Albany";
    office.State = "NY";
    office.Zip = "12207";
    office.ForeignCountry = "Canada";
    office.Phone1 = "(518)555-0100";
    office.Fax = "(518)555-0199";
    ASSERT_TRUE(Tax::MasterDataLocal(2, "PrepInfoDialogTest", false).AddFirmLocation(office));
    auto* dialog = OpenNewPreparer();
    ASSERT_NE(dialog, nullptr);
    KeepAlerts(*dialog);
    SetValue(*dialog, "fName", "Ann");
    SetValue(*dialog, "lName", "Ames");
    SetValue(*dialog, "ptin", "P01234567");
    // The typed address is there to be replaced and the typed phone to be kept. The fax is left
    // empty, so the location's number should fill it.
    SetValue(*dialog, "addr1", "9 Home Ln");
    SetValue(*dialog, "phone1", "(518)555-1234");

    Text(*dialog, "document.getElementById('locationID').click(); ''");
    // The click asks the program for the location and the answer comes later, so the firm's name
    // is awaited before the other fields are read.
    ASSERT_TRUE(WaitFor([&] { return Value(*dialog, "firmName") == "Smith & Sons"; })) << "no location came";
    EXPECT_EQ(Value(*dialog, "locationID"), std::to_string(office.LocationID));
    EXPECT_EQ(Value(*dialog, "addr1"), "5 Office Rd");
    EXPECT_EQ(Value(*dialog, "state"), "NY");
    // The record says "Canada"; the recorder's CountryValue turns that into "CA", the value the
    // country list uses.
    EXPECT_EQ(Value(*dialog, "country"), "CA") << "the country as its choice value";
    EXPECT_EQ(Value(*dialog, "phone1"), "(518)555-1234") << "a typed number is kept";
    EXPECT_EQ(Value(*dialog, "fax"), "(518)555-0199");
    EXPECT_EQ(Text(*dialog, "String(document.getElementById('addr1').disabled)"), "true");
    EXPECT_EQ(Text(*dialog, "String(document.getElementById('phone1').disabled)"), "false");
    // The page remembers the location's own number beside the field. A field that still equals it
    // was filled by the location; one that differs was typed.
    EXPECT_EQ(Value(*dialog, "locationFax"), "(518)555-0199");

    // A second location without an address. The fax still equals the remembered (518)555-0199 and
    // so becomes (518)555-0399, while the phone is (518)555-1234 and not the office's
    // (518)555-0100, so it stays.
    Receive(*dialog, {{"action", "GetLocation"}, {"id", std::to_string(office.LocationID)}, {"name", "Branch"},
                      {"phone1", "(518)555-0300"}, {"fax", "(518)555-0399"}});
    EXPECT_EQ(Value(*dialog, "firmName"), "Branch");
    EXPECT_EQ(Value(*dialog, "addr1"), "") << "an address field always takes the location's";
    EXPECT_EQ(Value(*dialog, "phone1"), "(518)555-1234");
    EXPECT_EQ(Value(*dialog, "fax"), "(518)555-0399") << "the last location's number follows the location";

    // Unticking sets the box's value to -1, the same number a preparer with his own address is
    // stored with, and makes the address editable again.
    Text(*dialog, "document.getElementById('locationID').click(); ''");
    EXPECT_EQ(Value(*dialog, "locationID"), "-1");
    EXPECT_EQ(Text(*dialog, "String(document.getElementById('addr1').disabled)"), "false");
    // Ticking again brings back the firm's first location, not the branch shown last, so the fax
    // returns to (518)555-0199, the number stored at the end.
    Text(*dialog, "document.getElementById('locationID').click(); ''");
    ASSERT_TRUE(WaitFor([&] { return Value(*dialog, "firmName") == "Smith & Sons"; }));
    Text(*dialog, "PrepInfo.onOk(''); ''");
    ASSERT_TRUE(WaitFor([&] { return !dialog->isVisible(); }));
    const Tax::PreparerRec stored = StoredAlone();
    EXPECT_EQ(stored.LocationID, office.LocationID);
    // The greyed address fields are not posted, so the address in the record has to come from the
    // location itself.
    EXPECT_EQ(stored.Addr1, "5 Office Rd");
    EXPECT_EQ(stored.Phone1, "(518)555-1234");
    EXPECT_EQ(stored.Fax, "(518)555-0199");
    delete dialog;
}

// A stored preparer at a location opens with the box ticked and the
// location's address.
TEST_F(PrepInfoDialog, AStoredPreparerAtALocationOpensWithItsAddress)
{
    Tax::FirmLocationRec office;
    office.FirmName = "Smith & Sons";
    office.Addr1 = "5 Office Rd";
    ASSERT_TRUE(Tax::MasterDataLocal(2, "PrepInfoDialogTest", false).AddFirmLocation(office));
    Tax::PreparerRec preparer;
    preparer.LocationID = office.LocationID;
    // An address unlike the office's, so that the page can show "5 Office Rd" only by taking it
    // from the location.
    preparer.Addr1 = "old copy";
    auto* dialog = OpenStoredPreparer(preparer);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Text(*dialog, "String(document.getElementById('locationID').checked)"), "true");
    EXPECT_TRUE(WaitFor([&] { return Value(*dialog, "addr1") == "5 Office Rd"; }));
    EXPECT_EQ(Text(*dialog, "String(document.getElementById('addr1').disabled)"), "true");
    delete dialog;
}

// The foreign address row and its phone show only while their box is
// ticked; the help icons open their text on focus, out of the tab order.
TEST_F(PrepInfoDialog, TheForeignAddressRowAndTheHelpTexts)
{
    Tax::PreparerRec preparer;
    auto* dialog = OpenStoredPreparer(preparer);
    ASSERT_NE(dialog, nullptr);
    // Both rows are read in one string, so the waits below pass only when the two have changed
    // together.
    const std::string rowShown = "getComputedStyle(document.getElementById('foreignAddressRow')).display + ' ' + "
                                 "getComputedStyle(document.getElementById('foreignPhoneRow')).display";
    EXPECT_EQ(Text(*dialog, rowShown), "none none");
    Text(*dialog, "document.getElementById('foreign_address').click(); ''");
    EXPECT_TRUE(WaitFor([&] { return Text(*dialog, rowShown) == "block block"; }));
    Text(*dialog, "document.getElementById('foreign_address').click(); ''");
    EXPECT_TRUE(WaitFor([&] { return Text(*dialog, rowShown) == "none none"; }));

    // An element with tabindex -1 can still be given the focus by script or mouse but is skipped
    // by the Tab key, so the user moves from field to field without stopping at the ten icons.
    EXPECT_EQ(Text(*dialog, "String(document.querySelectorAll('.additional-info[tabindex=\"-1\"]').length)"), "10");
    Text(*dialog, "document.querySelector('#ptin + .additional-info').focus(); ''");
    EXPECT_TRUE(WaitFor([&] {
        // The popover is looked for again on each try and counts as empty text until it exists.
        return Text(*dialog, "(function () { var p = document.querySelector('.popover'); return p ? p.textContent : ''; })()")
                   .find("A Site Identification Number is used for VITA/TCE volunteers.") != std::string::npos;
    })) << "the PTIN's help did not open";
    delete dialog;
}

TEST_F(PrepInfoDialog, AnOnlineAdministratorEditsThePreparersRights)
{
    Tax::PreparerRec preparer;
    auto* dialog = OpenStoredPreparer(preparer);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Text(*dialog, "getComputedStyle(document.getElementById('show_framePermissions')).display"), "none")
        << "a local practice has no rights to edit";
    KeepAlerts(*dialog);
    // "0" makes the preparer somebody other than the administrator, so the administrator box can
    // be ticked and unticked further down without an alert.
    Receive(*dialog, OnlineFrame("0"));
    ASSERT_NE(Text(*dialog, "getComputedStyle(document.getElementById('show_framePermissions')).display"), "none");
    Text(*dialog, "PrepInfo.showFrame('framePermissions'); ''");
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
    // Open was denied by the click above and Delete by the frame; both must turn to allowed, in
    // the buttons as well as in the values behind them.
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
    // A tick set by script raises no event, so the page's handler is called by hand to bring the
    // rights into line. The click that follows is then an attempt to untick, which the page must
    // undo.
    Text(*dialog, "document.getElementById('PrepUser_Rights_Admin').checked = true; PrepInfo.onChangeAdmin(false);"
                  " document.getElementById('PrepUser_Rights_Admin').click(); ''");
    EXPECT_EQ(Text(*dialog, "String(document.getElementById('PrepUser_Rights_Admin').checked)"), "true");
    EXPECT_EQ(Alerts(*dialog), "You cannot remove Admin permissions from yourself.");
    // The preparer is somebody else again, so that the rule about oneself does not answer in place
    // of the one about the owner.
    auto ownerFrame = OnlineFrame("0");
    // The frame already holds this id with "0". The second entry comes after it, and the expected
    // message depends on the page taking the "1".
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
    // The replies go to the same page one after another, so the order matters: the last one names
    // no key of a screen and must leave the screen of the reply before it.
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
        // The action is put in front of a copy, because the cases are constant and list only the
        // keys that choose the screen.
        reply.insert(reply.begin(), {"action", "UpdatePrep"});
        Receive(*dialog, reply);
        EXPECT_EQ(VisibleInviteScreen(*dialog), c.screen);
    }
    delete dialog;
}

}  // namespace

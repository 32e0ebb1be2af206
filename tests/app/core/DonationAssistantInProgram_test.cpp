// The donation assistant on the real main window over the stand-in 1040
// modules, with the web engine, offscreen: Tools > Dudivozi Rodizozid opens
// its page; an event typed with the keys and valued from the catalogue
// becomes a worksheet copy on Save And Close and is there when the
// assistant opens again; the interview's button opens it too; the page's
// import link runs the donation import against a fake service.
#include <gtest/gtest.h>

#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidgetItem>
#include <string>

#include "app/core/CTaxApp.h"
#include "app/core/StartupObjects.h"
#include "app/frame/CFormsSplitterView.h"
#include "app/frame/CMainFrame.h"
#include "assistants/donationui/DonationBrowserDlg.h"
#include "forms/details/CDetailsDlg.h"
#include "forms/edit/CMaskedEdit.h"
#include "forms/explorer/CFormsTreeView.h"
#include "forms/window/CFormWnd.h"
#include "forms/window/FormFieldEntry.h"
#include "html/browser/CTaxBasicBrowserDlg.h"
#include "interview/pages/classic/CTaxIVBrowser.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/constants/CommandIds.h"
#include "imports/donations/DonationImportBrowserDlg.h"
#include "modules/donations/Donations.h"
#include "modules/access/FormLocator.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "online/http/ServerMode.h"
#include "platform/ui/MenuResources.h"
#include "store/refund/RefundSnapshot.h"
#include "tests/app/core/DetailsDialogDriver.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/FakeServer.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/PromptScript.h"

namespace {

using TestSupport::FakeReply;
using TestSupport::FakeServer;

// Fixture for the tests that work the assistant's page as a user would. Script, Text, State and
// Click run JavaScript in the page, while Type sends real key strokes to the widget behind it. A
// test first registers a DialogScript expectation whose steps run on the dialog, then opens the
// dialog from the menu, and afterwards reads the return through Worksheet and Worksheets. What the
// steps learn is kept in locals of the test, because the dialog is finished with by the time the
// results are compared.
class DonationAssistantInProgram : public InterviewProgramTest::InterviewProgram {
protected:
    // Runs once before the suite's first test, so the browser application is in place before any
    // fixture builds a page.
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }

    // The value of the script's last expression comes back converted to text, so scripts that
    // probe the page end in a string such as '1' or '' which can be compared directly.
    static std::string Script(CTaxBrowser& page, const std::string& script)
    {
        return BrowserTest::RunScript(page, QString::fromStdString(script)).toString().toStdString();
    }
    // A missing element reads the same as an empty one, so a match with non-empty text also proves
    // that the element exists. The id goes unescaped between single quotes and must not contain
    // one.
    static std::string Text(CTaxBrowser& page, const std::string& id)
    {
        return Script(page, "(function(){var e=document.getElementById('" + id + "');return e?e.textContent:'';})()");
    }
    // The value of the daState input names the step the page is on, such as Initial, EventDetails,
    // Catalog or Events. It is empty when the page has no such input.
    static std::string State(CTaxBrowser& page)
    {
        return Script(page, "(function(){var e=document.getElementById('daState');return e?e.value:'';})()");
    }
    // The input being there is not enough: the page counts as ready once daState carries a
    // non-empty data-ready attribute. Gives false after 30 seconds, so callers assert it before
    // their first click.
    static bool Ready(CTaxBrowser& page)
    {
        return BrowserTest::WaitFor(
            [&] { return Script(page, "(function(){var e=document.getElementById('daState');"
                                      "return e&&e.getAttribute('data-ready')?'1':'';})()") == "1"; },
            30000);
    }
    // The closing '' makes the script's result an empty string instead of whatever click() gives.
    // What the click did has to be read afterwards with State, Text or the dialog's result.
    static void Click(CTaxBrowser& page, const std::string& id)
    {
        Script(page, "document.getElementById('" + id + "').click();''");
    }
    // A web view takes its keys through a child widget's focus proxy, so keys sent to the page
    // widget itself would not reach the field. Gives null when no child has a proxy; with several,
    // the last one found is used.
    static QWidget* Keys(CTaxBrowser& page)
    {
        QWidget* keys = nullptr;
        for (QWidget* child : page.findChildren<QWidget*>())
            if (child->focusProxy() != nullptr) keys = child->focusProxy();
        return keys;
    }
    // Text typed into a field with the keys, as the user types it.
    static void Type(CTaxBrowser& page, const std::string& id, const char* text)
    {
        // Focus is set and checked in the same script, so a field that is missing or cannot take
        // the focus fails here with its id instead of letting the keys go elsewhere.
        ASSERT_EQ(Script(page, "(function(){var e=document.getElementById('" + id +
                                   "');e.focus();return document.activeElement===e?'focused':'';})()"),
                  "focused")
            << id;
        QWidget* keys = Keys(page);
        ASSERT_NE(keys, nullptr);
        QTest::keyClicks(keys, text);
        // Keys reach the page asynchronously, so the field is polled until it holds the text. The
        // whole value is compared, which means the field must be empty before the call: "zzzz"
        // typed after a left-over "hair pins" would never match.
        ASSERT_TRUE(BrowserTest::WaitFor([&] {
            return Script(page, "document.getElementById('" + id + "').value") == text;
        })) << id;
    }
    // The modality is set before show() because Qt ignores a change of it on a visible window.
    // Activating the window lets the page's fields take the focus and the keys.
    static void Show(DonationBrowserDlg& dialog)
    {
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        dialog.activateWindow();
    }
    // Goes through the menu's own action, so the command's routing is tested too. trigger() runs
    // the command within the call, so the dialog expectations must be registered beforehand. A
    // failed ASSERT here leaves just this helper, which is why callers check Pending() afterwards.
    void ChooseDonationAssistant()
    {
        QAction* item =
            platform::ui::MenuResources::FindCommand(*Frame()->menuBar(), ProgramCommand::DonationAssistant);
        ASSERT_NE(item, nullptr) << "Tools > Dudivozi Rodizozid";
        EXPECT_EQ(item->text().toStdString(), "Dudivozi Rodi&zozid");
        item->trigger();
        Pump();
    }
    // Copies are numbered from 1. A locator for a copy that does not exist can still be made; its
    // GetForm() is then null, which Worksheets relies on.
    static FormLocator Worksheet(int number) { return FormLocator(&theModuleManager, "USW8283Wks", number, true); }
    // Wages and an itemized deduction, so a donation moves the refund and
    // the refund history records it.
    static void ItemizingReturn()
    {
        IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
        ICalcForm* w2 = forms->AddFormCopy(forms->GetFormId("USDW2"), CalcModule::AddCopyMode::New, nullptr);
        // The fields are addressed by the number AddFormCopy gave the new copy, so this does not
        // depend on which copies the return already has.
        FormLocator(&theModuleManager, "USDW2", w2->GetCopyNumber()).SetText("Wages", 0, "60000");
        FormLocator(&theModuleManager, "USDW2", w2->GetCopyNumber()).SetText("WH", 0, "9000");
        ICalcForm* a = forms->AddFormCopy(forms->GetFormId("USSCHA"), CalcModule::AddCopyMode::New, nullptr);
        FormLocator(&theModuleManager, "USSCHA", a->GetCopyNumber()).SetText("MortgageInt", 0, "12000");
        // Records the refund as it stands before the donation. The history's last entry is then
        // "Set up" until the assistant adds its own, so the later check on back() can tell the two
        // apart.
        theModuleManager.GetRefundSnapshot()->RecordChange(RefundSnapshot::MakeChange(1, "Set up"));
    }
    // Probes copies 1, 2, 3 and so on until one has no form, so the count relies on the numbers
    // having no gap. With no worksheet the first probe fails and the result is 0.
    static int Worksheets()
    {
        int count = 0;
        while (Worksheet(count + 1).GetForm() != nullptr)
            ++count;
        return count;
    }
};

// Goes through the assistant twice: the first pass builds an event and saves it, the second loads
// it from the return and closes without saving. Comparing the two shows that nothing is lost or
// doubled on the way.
TEST_F(DonationAssistantInProgram, AnEventValuedFromTheCatalogueBecomesAWorksheetAndComesBack)
{
    NewReturn();
    ItemizingReturn();
    TestSupport::DialogScript dialogs;
    std::string title, itemsTotal, firstState;
    // The first argument is the result the dialog is closed with; the steps after it run while the
    // dialog is up.
    dialogs.ExpectType<DonationBrowserDlg>(DonationBrowserDlg::kSavedAndClosed, [&](DonationBrowserDlg& dialog) {
        Show(dialog);
        title = dialog.windowTitle().toStdString();
        CTaxBrowser& page = *dialog.GetBrowser();
        ASSERT_TRUE(Ready(page)) << Script(page, "document.body ? document.body.innerHTML.substring(0, 400) : ''");
        firstState = State(page);
        Click(page, "addFirstEventButton");
        ASSERT_EQ(State(page), "EventDetails");
        // An ASSERT inside Type returns from Type alone. ASSERT_NO_FATAL_FAILURE passes the
        // failure on, so the steps stop here instead of clicking on through a half-filled page.
        ASSERT_NO_FATAL_FAILURE(Type(page, "doneeName", "Goodwill Industries"));
        ASSERT_NO_FATAL_FAILURE(Type(page, "dateGave", "03/09/2016"));
        Click(page, "detailsAddItemsButton");
        ASSERT_EQ(State(page), "Catalog");
        // Bridal Items, then its Bridal Items: every leaf below it.
        Click(page, "cat0");
        Click(page, "cat0_0");
        ASSERT_EQ(State(page), "DonatedItemDetails");
        ASSERT_NO_FATAL_FAILURE(Type(page, "goodQty0", "2"));   // Hair Pins - Dress, $6.75 good
        ASSERT_NO_FATAL_FAILURE(Type(page, "betterQty1", "1"));  // Hair Combs - Dress, $23.00 better
        Click(page, "saveItemsButton");
        ASSERT_EQ(State(page), "EventItems");
        // Read while the event's items are still showing, since the next click goes back to the
        // list of events.
        itemsTotal = Text(page, "itemsTotal");
        Click(page, "itemsDoneButton");
        ASSERT_EQ(State(page), "Events");
        Click(page, "saveCloseButton");
        // The click returns before the page's save has been handled, so the dialog's result is
        // polled. Hiding the dialog earlier could cut the save short.
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return dialog.Result() == DonationBrowserDlg::kSavedAndClosed; }, 30000));
        dialog.hide();
    });
    ChooseDonationAssistant();
    EXPECT_EQ(dialogs.Pending(), 0u) << "no donation assistant opened";

    EXPECT_EQ(title, "Dudivozi Rodizozid");
    EXPECT_EQ(firstState, "Initial");
    EXPECT_EQ(itemsTotal, "$36.50") << "2 x $6.75 + 1 x $23.00";
    // Asserted, not just expected, because the lines below follow the pointer GetField gives for
    // copy 1.
    ASSERT_EQ(Worksheets(), 1);
    EXPECT_EQ(Worksheet(1).GetText("Name", 0), "Goodwill Industries");
    EXPECT_EQ(Worksheet(1).GetText("Dategave", 0), "03/09/2016");
    // Amounts are held in cents: the items come to 3650, and the worksheet takes whole dollars
    // with the half rounded up, so $37 is stored as 3700.
    EXPECT_EQ(Worksheet(1).GetField("FMV", 0)->GetAmount(), 3700) << "$36.50 rounded to dollars";
    // Saving touches a second form as well: CkDonation on the first USWSCHAPRINT copy has a value
    // afterwards.
    EXPECT_TRUE(FormLocator(&theModuleManager, "USWSCHAPRINT", 1, true).HasValue("CkDonation", 0));
    // back() on an empty history is undefined, hence the assertion before it. The entry is there
    // because ItemizingReturn made a return whose refund the donation moves.
    const auto& history = theModuleManager.GetRefundSnapshot()->GetHistory();
    ASSERT_FALSE(history.empty());
    EXPECT_EQ(std::string(history.back().description.c_str()), "Dudivozi Rodizozid");
    EXPECT_EQ(history.back().type, 5);
    EXPECT_TRUE(app->GetActiveDocument()->IsModified());

    // Opened again: the event with its two items.
    TestSupport::DialogScript again;
    std::string listed, reopenedTotal, reopenedRows;
    again.ExpectType<DonationBrowserDlg>(0, [&](DonationBrowserDlg& dialog) {
        Show(dialog);
        CTaxBrowser& page = *dialog.GetBrowser();
        ASSERT_TRUE(Ready(page));
        // State and event name are joined into one string. "Events Goodwill Industries" shows that
        // a return with a saved event opens on its list, where the first opening started at
        // Initial.
        listed = State(page) + " " + Text(page, "event0");
        Click(page, "event0");
        reopenedTotal = Text(page, "itemsTotal");
        // String() turns the count into text for Script. The list has one row for each item given
        // a quantity, here the pins and the combs, so "2" is expected.
        reopenedRows = Script(page, "String(document.querySelectorAll('#itemList tr').length)");
        // Ended without the page's Save And Close, so the worksheet count checked below shows that
        // loading the event adds no copy.
        dialog.EndDialog(0);
        dialog.hide();
    });
    ChooseDonationAssistant();
    EXPECT_EQ(again.Pending(), 0u);
    EXPECT_EQ(listed, "Events Goodwill Industries");
    EXPECT_EQ(reopenedTotal, "$36.50");
    EXPECT_EQ(reopenedRows, "2");
    EXPECT_EQ(Worksheets(), 1) << "the event kept its copy";
}

// The user's own items and the catalogue's search.
TEST_F(DonationAssistantInProgram, OwnItemsAreValuedAsTypedAndTheSearchFindsCatalogueItems)
{
    NewReturn();
    TestSupport::DialogScript dialogs;
    std::string ownTotal, firstHit, hitState, noHit;
    dialogs.ExpectType<DonationBrowserDlg>(DonationBrowserDlg::kSavedAndClosed, [&](DonationBrowserDlg& dialog) {
        Show(dialog);
        CTaxBrowser& page = *dialog.GetBrowser();
        ASSERT_TRUE(Ready(page));
        Click(page, "addFirstEventButton");
        // The ampersand here and the angle brackets in the item's description are markup
        // characters. Both texts are compared after the save, so wrong escaping in the page or in
        // storage would show.
        ASSERT_NO_FATAL_FAILURE(Type(page, "doneeName", "Red Cross & Co"));
        Click(page, "detailsCustomButton");
        ASSERT_EQ(State(page), "CustomItems");
        ASSERT_NO_FATAL_FAILURE(Type(page, "customDesc0", "Floor <lamp>"));
        // The value is for one piece: 12.50 with a quantity of 2 gives the $25.00 read from
        // itemsTotal.
        ASSERT_NO_FATAL_FAILURE(Type(page, "customValue0", "12.50"));
        ASSERT_NO_FATAL_FAILURE(Type(page, "customQty0", "2"));
        Click(page, "saveCustomButton");
        ASSERT_EQ(State(page), "EventItems");
        ownTotal = Text(page, "itemsTotal");
        Click(page, "itemsAddButton");
        ASSERT_NO_FATAL_FAILURE(Type(page, "searchText", "hair pins"));
        Click(page, "searchButton");
        hitState = State(page);
        firstHit = Text(page, "hit0");
        Click(page, "searchBackButton");
        // Type appends to what the box holds and then waits for an exact match, so the earlier
        // search text is cleared first.
        Script(page, "document.getElementById('searchText').value='';''");
        ASSERT_NO_FATAL_FAILURE(Type(page, "searchText", "zzzz"));
        Click(page, "searchButton");
        noHit = Text(page, "searchMessage");
        // Steps back one level at a time, from the search to the catalogue, to the event's items
        // and to the list of events, where Save And Close is clicked.
        Click(page, "searchBackButton");
        Click(page, "catalogBackButton");
        Click(page, "itemsDoneButton");
        ASSERT_EQ(State(page), "Events");
        Click(page, "saveCloseButton");
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return dialog.Result() == DonationBrowserDlg::kSavedAndClosed; }, 30000));
        dialog.hide();
    });
    ChooseDonationAssistant();
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(ownTotal, "$25.00");
    EXPECT_EQ(hitState, "Search");
    EXPECT_EQ(firstHit, "Bridal Items: Bridal Items - Hair Pins - Dress");
    EXPECT_EQ(noHit, "No search results for zzzz were found.");
    ASSERT_EQ(Worksheets(), 1);
    EXPECT_EQ(Worksheet(1).GetText("Name", 0), "Red Cross & Co");
    EXPECT_EQ(Worksheet(1).GetField("FMV", 0)->GetAmount(), 2500);
    // Loads the events afresh from the return, which shows the item's own fields where the
    // worksheet gives just a total. otherValue is one piece in cents: 1250 times otherQty 2 is the
    // 2500 checked above.
    auto donations = FairMarketValue::LoadDonations(&theModuleManager);
    ASSERT_EQ(donations->getEventCount(), 1);
    ASSERT_EQ(donations->getEvent(0).getItemCount(), 1);
    EXPECT_EQ(donations->getEvent(0).getItem(0).otherDesc, "Floor <lamp>");
    EXPECT_EQ(donations->getEvent(0).getItem(0).otherQty, 2u);
    EXPECT_EQ(donations->getEvent(0).getItem(0).otherValue, 1250);
}

// The value the assistant set on a worksheet is the assistant's: typing over
// it in the forms view asks first; No keeps it, Yes lets the typing go on.
TEST_F(DonationAssistantInProgram, TypingOverTheAssistantsValueAsksFirst)
{
    NewReturn();
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<DonationBrowserDlg>(DonationBrowserDlg::kSavedAndClosed, [&](DonationBrowserDlg& dialog) {
        Show(dialog);
        CTaxBrowser& page = *dialog.GetBrowser();
        ASSERT_TRUE(Ready(page));
        Click(page, "addFirstEventButton");
        ASSERT_NO_FATAL_FAILURE(Type(page, "doneeName", "Red Cross"));
        Click(page, "detailsCustomButton");
        ASSERT_NO_FATAL_FAILURE(Type(page, "customDesc0", "Floor lamp"));
        ASSERT_NO_FATAL_FAILURE(Type(page, "customValue0", "25"));
        ASSERT_NO_FATAL_FAILURE(Type(page, "customQty0", "1"));
        Click(page, "saveCustomButton");
        Click(page, "itemsDoneButton");
        Click(page, "saveCloseButton");
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return dialog.Result() == DonationBrowserDlg::kSavedAndClosed; }, 30000));
        dialog.hide();
    });
    ChooseDonationAssistant();
    ASSERT_EQ(dialogs.Pending(), 0u);
    ASSERT_EQ(Worksheets(), 1);
    ASSERT_EQ(Worksheet(1).GetField("FMV", 0)->GetAmount(), 2500);

    // The view is opened by the copy number the form itself reports, taken through the field, so
    // the form on screen is the one Worksheet(1) reads.
    ICalcForm* copy = Worksheet(1).GetField("FMV", 0)->GetForm();
    ASSERT_TRUE(app->Views().OpenForm({"FEDERAL", "USW8283Wks", copy->GetCopyNumber(), false}));
    Pump();
    auto* window = app->Views().GetActiveView()->findChild<CFormWnd*>();
    ASSERT_NE(window, nullptr);
    auto* entry = dynamic_cast<FormFieldEntry*>(window->GetEntry());
    ASSERT_NE(entry, nullptr);
    IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
    entry->GoToField(forms->GetFieldId(copy->GetFormId(), "FMV", 0), copy->GetFormId());
    Pump();
    // Proves that the edit control stands on the very field the assistant filled. Otherwise the
    // keys below would go into another field and the missing question would be misleading.
    ASSERT_EQ(entry->Edit().GetField(), Worksheet(1).GetField("FMV", 0));
    const QString before = entry->Edit().text();
    {
        // Each answer has a script of its own that ends with the block. One key is enough here, as
        // the question comes with the first character typed.
        TestSupport::PromptScript prompts;
        prompts.Expect("this will overwrite the Dudivozi Rodizozid value", platform::IDNO);
        QTest::keyClicks(&entry->Edit(), "9");
        EXPECT_EQ(prompts.Pending(), 0u);
    }
    EXPECT_EQ(entry->Edit().text(), before) << "No keeps the assistant's value";
    {
        TestSupport::PromptScript prompts;
        prompts.Expect("this will overwrite the Dudivozi Rodizozid value", platform::IDYES);
        // With the old text selected, the typed 40 replaces it instead of being inserted into it.
        // Two keys against one scripted answer show that the question is not repeated.
        entry->Edit().selectAll();
        QTest::keyClicks(&entry->Edit(), "40");
        EXPECT_EQ(prompts.Pending(), 0u) << "asked once, not for each character";
    }
    // The typed text is still in the edit control until this commits it to the field, where 40
    // dollars reads as 4000 cents.
    window->SendMessage(WindowMessage::CommitEntry, 0, 0);
    EXPECT_EQ(Worksheet(1).GetField("FMV", 0)->GetAmount(), 4000);
}

// Details saved over the value the assistant set ask the same question:
// No keeps the dialog and the assistant's value, Yes stores the details'
// total.
TEST_F(DonationAssistantInProgram, DetailsSavedOverTheAssistantsValueAskFirst)
{
    NewReturn();
    {
        // The block ends this script before the details dialog gets its own, so the two sets of
        // expectations do not overlap.
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<DonationBrowserDlg>(DonationBrowserDlg::kSavedAndClosed, [&](DonationBrowserDlg& dialog) {
            Show(dialog);
            CTaxBrowser& page = *dialog.GetBrowser();
            ASSERT_TRUE(Ready(page));
            Click(page, "addFirstEventButton");
            ASSERT_NO_FATAL_FAILURE(Type(page, "doneeName", "Red Cross"));
            Click(page, "detailsCustomButton");
            ASSERT_NO_FATAL_FAILURE(Type(page, "customDesc0", "Floor lamp"));
            ASSERT_NO_FATAL_FAILURE(Type(page, "customValue0", "25"));
            ASSERT_NO_FATAL_FAILURE(Type(page, "customQty0", "1"));
            Click(page, "saveCustomButton");
            Click(page, "itemsDoneButton");
            Click(page, "saveCloseButton");
            ASSERT_TRUE(
                BrowserTest::WaitFor([&] { return dialog.Result() == DonationBrowserDlg::kSavedAndClosed; }, 30000));
            dialog.hide();
        });
        ChooseDonationAssistant();
        ASSERT_EQ(dialogs.Pending(), 0u);
    }
    ASSERT_EQ(Worksheet(1).GetField("FMV", 0)->GetAmount(), 2500);
    ICalcForm* copy = Worksheet(1).GetField("FMV", 0)->GetForm();
    ASSERT_TRUE(app->Views().OpenForm({"FEDERAL", "USW8283Wks", copy->GetCopyNumber(), false}));
    Pump();
    auto* window = app->Views().GetActiveView()->findChild<CFormWnd*>();
    ASSERT_NE(window, nullptr);
    auto* entry = dynamic_cast<FormFieldEntry*>(window->GetEntry());
    ASSERT_NE(entry, nullptr);
    IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
    entry->GoToField(forms->GetFieldId(copy->GetFormId(), "FMV", 0), copy->GetFormId());
    Pump();
    ASSERT_EQ(entry->Edit().GetField(), Worksheet(1).GetField("FMV", 0));

    // The answers are used in order: No for the first save, Yes for the second. The script is
    // declared outside the dialog's steps because it has to last through both saves, and the steps
    // read its Pending().
    TestSupport::PromptScript prompts;
    prompts.Expect("this will overwrite the Dudivozi Rodizozid value", platform::IDNO)
        .Expect("this will overwrite the Dudivozi Rodizozid value", platform::IDYES);
    TestSupport::DialogScript dialogs;
    int afterNo = 0;
    dialogs.ExpectType<CDetailsBrowserDlg>(platform::IDOK, [&](CDetailsBrowserDlg& dialog) {
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        DetailsTest::TypeRows(dialog, {{1, "Floor lamp, appraised", "40"}}, "");
        // The first save is posted through setTimeout so that RunScript gets its result back
        // before the question comes up. Posted directly, the script call could be held up by the
        // question it raises.
        CTaxBrowser& page = *dialog.GetBrowser();
        // No: the page stays up, the assistant's value with it.
        BrowserTest::RunScript(page, "setTimeout(function() { postDetails('/save'); }, 0); 1");
        // Two answers were scripted, so one left means that No has been given. The dialog's result
        // and the field are then read before the second save changes them.
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return prompts.Pending() == 1u; }, 30000));
        afterNo = dialog.Result();
        EXPECT_EQ(Worksheet(1).GetField("FMV", 0)->GetAmount(), 2500);
        EXPECT_EQ(DetailsTest::Save(dialog), CDetailsBrowserDlg::kSaved);
    });
    // Opens the details dialog for the field the entry stands on, and its steps run from here, so
    // both scripts must already be complete.
    entry->PassCommand(CMaskedEdit::kAddLineItemDetails);
    Pump();
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(prompts.Pending(), 0u);
    EXPECT_EQ(afterNo, -1) << "No kept the dialog open";
    EXPECT_EQ(Worksheet(1).GetField("FMV", 0)->GetAmount(), 4000) << "Yes stored the details' total";
}

// A question shown as a classic page over the assistant's worksheet (the
// interview's question link, here on copy 1) asks the same question when the
// value typed there would overwrite the assistant's: No puts the assistant's
// value back on the page and keeps it, Yes stores the new one.
TEST_F(DonationAssistantInProgram, TypingOverTheAssistantsValueOnAClassicPageAsksFirst)
{
    NewReturn();
    {
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<DonationBrowserDlg>(DonationBrowserDlg::kSavedAndClosed, [&](DonationBrowserDlg& dialog) {
            Show(dialog);
            CTaxBrowser& page = *dialog.GetBrowser();
            ASSERT_TRUE(Ready(page));
            Click(page, "addFirstEventButton");
            ASSERT_NO_FATAL_FAILURE(Type(page, "doneeName", "Red Cross"));
            Click(page, "detailsCustomButton");
            ASSERT_NO_FATAL_FAILURE(Type(page, "customDesc0", "Floor lamp"));
            ASSERT_NO_FATAL_FAILURE(Type(page, "customValue0", "25"));
            ASSERT_NO_FATAL_FAILURE(Type(page, "customQty0", "1"));
            Click(page, "saveCustomButton");
            Click(page, "itemsDoneButton");
            Click(page, "saveCloseButton");
            ASSERT_TRUE(
                BrowserTest::WaitFor([&] { return dialog.Result() == DonationBrowserDlg::kSavedAndClosed; }, 30000));
            dialog.hide();
        });
        ChooseDonationAssistant();
        ASSERT_EQ(dialogs.Pending(), 0u);
    }
    ASSERT_EQ(Worksheets(), 1);
    ASSERT_EQ(Worksheet(1).GetField("FMV", 0)->GetAmount(), 2500);

    // The page's value box: the input bound to the worksheet's FMV.
    const std::string fmv = "(function(){return document.querySelector(\"input[id^='USW8283Wks.FMV,']\");})()";
    // Finds the value box by the start of its id, focuses it and selects its text so the keys
    // replace it. The focus is awaited in GetPageState as well, because the program learns of it
    // later than the page does. Tab then leaves the box, which ends the entry.
    auto typeValue = [&](CTaxBrowser& page, const char* keys) {
        const std::string id = Script(page, "(function(){var e=" + fmv + ";if(!e)return '';e.focus();e.select();return e.id;})()");
        ASSERT_FALSE(id.empty()) << "the worksheet's value is on the page";
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return page.GetPageState().focused.id == id; })) << id;
        QWidget* keysTo = Keys(page);
        ASSERT_NE(keysTo, nullptr);
        QTest::keyClicks(keysTo, keys);
        QTest::keyClick(keysTo, Qt::Key_Tab);
    };
    std::string shownAfterNo;
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<CTaxBasicBrowserDlg>(1000, [&](CTaxBasicBrowserDlg& dialog) {
        auto* page = dynamic_cast<CTaxIVBrowser*>(dialog.GetBrowser());
        ASSERT_NE(page, nullptr) << "the question shows as a classic page";
        // The spy is made before the dialog is shown so that the first valuesApplied signal is not
        // missed. Typing waits for that signal, since values filled in later could replace the
        // typed ones.
        QSignalSpy applied(page, &CTaxIVBrowser::valuesApplied);
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return applied.count() > 0; }));
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        {
            TestSupport::PromptScript prompts;
            prompts.Expect("this will overwrite the Dudivozi Rodizozid value", platform::IDNO);
            ASSERT_NO_FATAL_FAILURE(typeValue(*page, "40"));
            ASSERT_TRUE(BrowserTest::WaitFor([&] { return prompts.Pending() == 0u; }, 30000));
            // The answer and the restored value arrive separately: after No the box can still hold
            // 40 for a moment, so it is polled until that has gone.
            ASSERT_TRUE(BrowserTest::WaitFor([&] { return Script(*page, fmv + ".value") != "40"; }));
            shownAfterNo = Script(*page, fmv + ".value");
        }
        EXPECT_EQ(Worksheet(1).GetField("FMV", 0)->GetAmount(), 2500) << "No keeps the assistant's value";
        {
            TestSupport::PromptScript prompts;
            prompts.Expect("this will overwrite the Dudivozi Rodizozid value", platform::IDYES);
            ASSERT_NO_FATAL_FAILURE(typeValue(*page, "40"));
            // Waits for the stored amount, not for the answer, because the value is written after
            // the question closes.
            ASSERT_TRUE(BrowserTest::WaitFor([&] { return Worksheet(1).GetField("FMV", 0)->GetAmount() == 4000; }, 30000))
                << Worksheet(1).GetField("FMV", 0)->GetAmount();
            EXPECT_EQ(prompts.Pending(), 0u);
        }
    });
    ASSERT_NE(Interview(), nullptr);
    Interview()->OnPageLink("QNADIALOG:IV_USW8283WKS_Q1:1");
    // Allows for the page dialog to come up after OnPageLink has returned.
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return dialogs.Pending() == 0; }, 30000));
    EXPECT_EQ(Worksheets(), 1) << "the question worked on the assistant's copy";
    // rfind with position 0 is a test for the beginning of the text, so the check holds whether or
    // not cents are shown: "25" and "25.00" pass, "40" and "125" do not.
    EXPECT_EQ(shownAfterNo.rfind("25", 0), 0u) << "the page shows the assistant's value again: " << shownAfterNo;
}

// Regression: the interview's button sent a command no window handled.
// Closed over the forms view, the assistant leaves the worksheets it made
// under their form's entry in the explorer, and the entries the user had
// opened open (the page's work is stood in for by a copy added while it is
// up).
TEST_F(DonationAssistantInProgram, InTheFormsViewTheWorksheetEntryListsTheAssistantsCopies)
{
    NewReturn();
    app->Views().SwitchView(TaxApp::ViewKind::Forms);
    Pump();
    auto* forms = dynamic_cast<CFormsSplitterView*>(app->Views().GetActiveView());
    ASSERT_NE(forms, nullptr);
    CFormsTreeView* explorer = forms->GetTreeView();
    IFormManager* federal = theModuleManager.GetFederalModule()->GetFormManager();
    FormRec worksheet;
    worksheet.moduleIndex = 1;
    worksheet.formId = federal->GetFormId("USW8283Wks");
    ASSERT_NE(worksheet.formId, 0);
    FormRec w2 = worksheet;
    w2.formId = federal->GetFormId("USDW2");
    QTreeWidgetItem* w2Entry = explorer->FindItem(w2);
    ASSERT_NE(w2Entry, nullptr);
    // Opened as the user would open it. The check at the end needs an entry that differs from a
    // freshly filled, collapsed tree.
    w2Entry->setExpanded(true);

    TestSupport::DialogScript dialogs;
    // Closed by its page (any result but the import's).
    dialogs.ExpectType<DonationBrowserDlg>(0, [&](DonationBrowserDlg&) {
        ASSERT_NE(federal->AddFormCopy(worksheet.formId, CalcModule::AddCopyMode::New, nullptr), nullptr);
    });
    ChooseDonationAssistant();
    EXPECT_EQ(dialogs.Pending(), 0u) << "no donation assistant opened";
    ASSERT_EQ(Worksheets(), 1);
    // The view must be the same object as before, since the look-ups below still use the explorer
    // taken from it.
    EXPECT_EQ(app->Views().GetActiveView(), forms);

    // Both entries are looked up again instead of reusing w2Entry, because a refilled tree may
    // have replaced its items.
    QTreeWidgetItem* entry = explorer->FindItem(worksheet);
    ASSERT_NE(entry, nullptr) << "the worksheet has its entry";
    EXPECT_EQ(entry->childCount(), 2) << "the worksheet and Add Copy";
    QTreeWidgetItem* w2After = explorer->FindItem(w2);
    ASSERT_NE(w2After, nullptr);
    EXPECT_TRUE(w2After->isExpanded()) << "the rest of the explorer as the user had it";
}

// The button's id is handed to OnHtmlButton in place of a click on the page. The expectation has
// no steps of its own, so the test turns on a DonationBrowserDlg having been opened at all.
TEST_F(DonationAssistantInProgram, TheInterviewsButtonOpensTheAssistant)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<DonationBrowserDlg>(0);
    Interview()->OnHtmlButton("IDC_DONATIONASSISTANT", "");
    Pump();
    EXPECT_EQ(dialogs.Pending(), 0u) << "the button did nothing";
}

// Two dialogs follow each other from one menu command: the assistant ends with kImportRequested,
// and that result makes the program open the import dialog. Both expectations are therefore
// registered before the command, in that order.
TEST_F(DonationAssistantInProgram, ThePagesImportLinkRunsTheImportWhichSaysTheCredentialsWereRefused)
{
    NewReturn();
    FakeServer server{FakeServer::Https};
    TestSupport::TrustFakeServers trust;
    // Both service addresses are pointed at the fake server before ServerMode reads its settings
    // again; without that reading it would go on using the addresses it already had.
    app->WriteProfileString("SERVICEADDRESS", "30", server.BaseUrl());
    app->WriteProfileString("SERVICEADDRESS", "31", server.BaseUrl());
    ServerMode::instance().readAgain();
    // The sign-in is answered with status 400 and an empty body, which the import has to turn into
    // its message about invalid credentials.
    server.Answer("POST", "/da/v2/user/signin", FakeReply::Text("", 400));

    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<DonationBrowserDlg>(DonationBrowserDlg::kImportRequested, [&](DonationBrowserDlg& dialog) {
        Show(dialog);
        CTaxBrowser& page = *dialog.GetBrowser();
        ASSERT_TRUE(Ready(page));
        Click(page, "importLink");
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return dialog.Result() == DonationBrowserDlg::kImportRequested; }));
        dialog.hide();
    });
    std::string shown;
    dialogs.ExpectType<donationAssistantImportDlg>(platform::IDCANCEL, [&](donationAssistantImportDlg& dialog) {
        // The sign-in form's fields are built here and passed straight to OnPost, so the import
        // page need not be filled in. The outcome is read directly after the call, which relies on
        // OnPost finishing the request before it returns.
        HtmlBrowser::PostedFields form;
        form[Tax::xstring("signIn_user_id")] = Tax::xstring("pat");
        form[Tax::xstring("signIn_user_password")] = Tax::xstring("wrong");
        form[Tax::xstring("overwrite")] = Tax::xstring("false");
        dialog.OnPost(form);
        shown = dialog.LastResult().message;
        EXPECT_EQ(dialog.LastCall(), "showDAImportResults(\"LOGINFAIL\");");
    });
    ChooseDonationAssistant();
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(shown, "I'm sorry, your import was not successful, no Donation events were imported: Invalid Credentials");
    // A single request means that the import stopped at the refused sign-in and asked the service
    // for nothing more.
    EXPECT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(Worksheets(), 0);
    ServerMode::instance().readAgain();
}

}  // namespace

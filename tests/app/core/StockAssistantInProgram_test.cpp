// The stock assistant on the real main window over the stand-in 1040
// modules, with the web engine, offscreen: Tools > Stock Assistant opens
// its page; rows typed with the keys become capital gain copies as the
// user leaves them; owners change and rows go with the page's buttons and
// its questions; Continue closes it; Escape asks before it closes.
#include <gtest/gtest.h>

#include <QMenuBar>
#include <QTreeWidgetItem>
#include <QTest>
#include <string>

#include "app/core/CTaxApp.h"
#include "app/core/StartupObjects.h"
#include "app/frame/CFormsSplitterView.h"
#include "app/frame/CMainFrame.h"
#include "assistants/stockui/StockBrowserDlg.h"
#include "forms/explorer/CFormsTreeView.h"
#include "foundation/constants/CommandIds.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/ui/MenuResources.h"
#include "reports/tools/CToolsCenterDlg.h"
#include "reports/tools/ToolsList.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/PromptScript.h"

namespace {

// Lets a test look at both sides of the assistant: the page through scripts and key events, and
// the return through the federal module's form manager. The dialog's steps run in a handler given
// to a DialogScript before the command is sent. An ASSERT that fails in there leaves only the
// handler, so the tests copy what they saw into locals and check those after the command returns.
class StockAssistantInProgram : public InterviewProgramTest::InterviewProgram {
protected:
    // Hides the base fixtures' suite set-up, since the pages here need the application object that
    // the browser tests use.
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }

    // Neither pointer is checked for null, so the federal module must be loaded before this or any
    // helper built on it is called; the tests call NewReturn first.
    static IFormManager* Federal() { return theModuleManager.GetFederalModule()->GetFormManager(); }
    static int Sales() { return Federal()->GetCopyCount(Federal()->GetFormId("USDCapGain")); }
    // Positions count from 1. A missing copy gives a text that no field is expected to hold, so a
    // poll can keep asking while copies come and go.
    static std::string SaleText(int position, const char* field)
    {
        const std::uint16_t form = Federal()->GetFormId("USDCapGain");
        ICalcForm* copy = Federal()->GetFormCopyAt(form, position);
        if (copy == nullptr)
            return "(no copy)";
        // The zeroed buffer and the size of 63 leave the last byte zero, so the text ends even
        // when the field fills the rest.
        char buffer[64] = {};
        copy->GetField(Federal()->GetFieldId(form, field, 0))->GetText(buffer, sizeof buffer - 1);
        return buffer;
    }
    // The result comes back as text, which is why the tests compare numbers as strings, such as
    // "-1" and "0".
    static std::string Script(CTaxBrowser& page, const std::string& script)
    {
        return BrowserTest::RunScript(page, QString::fromStdString(script)).toString().toStdString();
    }
    // An absent element reads as empty instead of raising a script error, so this can be polled
    // while the page is still loading. The id is pasted between single quotes and must not contain
    // one.
    static std::string Value(CTaxBrowser& page, const std::string& id)
    {
        return Script(page, "(function(){var e=document.getElementById('" + id + "');return e?String(e.value):'';})()");
    }
    // The page answered its last request.
    static bool Unlocked(CTaxBrowser& page)
    {
        // Until the page has its "locked" element the value reads as empty, which counts as
        // locked. The caller has to assert the result, as a timeout only returns false.
        return BrowserTest::WaitFor([&] { return Value(page, "locked") == "0"; }, 30000);
    }
    // Finds the widget that really takes the page's keyboard input: a web view hands its focus to
    // an inner widget, and key events have to be sent to that one. Null if no child has a focus
    // proxy yet, so callers check it.
    static QWidget* Keys(CTaxBrowser& page)
    {
        QWidget* keys = nullptr;
        for (QWidget* child : page.findChildren<QWidget*>())
            if (child->focusProxy() != nullptr) keys = child->focusProxy();
        return keys;
    }
    // Clicks through the document, not the mouse, so the button need not be in view. The closing
    // '' gives the script a plain string as its value. Nothing is reported back; callers wait for
    // the click's effect.
    static void Click(CTaxBrowser& page, const std::string& id)
    {
        Script(page, "document.getElementById('" + id + "').click();''");
    }
    // A row typed as the user types it: its description, Tab to its date
    // acquired, the date, and Tab on, which leaves the date's cell.
    static void TypeRow(CTaxBrowser& page, int row, const char* description, const char* acquired)
    {
        // Returns once the keys are sent, not once the row is stored, so the caller has to wait
        // for the total and the lock. A failed ASSERT here only leaves this helper, hence the
        // ASSERT_NO_FATAL_FAILURE around its calls.
        const std::string r = std::to_string(row);
        // A value of -1 marks a row that has no sale behind it yet, so this waits both for the row
        // to exist and for it to be empty.
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return Value(page, "c" + r) == "-1"; })) << "no empty row " << r;
        // Focuses and checks in one script, because keys sent without the focus on this cell would
        // be typed somewhere else.
        ASSERT_EQ(Script(page, "(function(){var e=document.getElementById('d" + r +
                                   "');e.focus();return document.activeElement===e?'focused':'';})()"),
                  "focused");
        QWidget* keys = Keys(page);
        ASSERT_NE(keys, nullptr);
        QTest::keyClicks(keys, description);
        // Two other stops lie between the description and the date acquired, so the third Tab
        // reaches the date.
        for (int tab = 0; tab < 3; ++tab)
            QTest::keyClick(keys, Qt::Key_Tab);
        // The page handles keys in its own time. Typing the date before the focus has arrived
        // could put it in another cell.
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return Script(page, "document.activeElement.id") == "a" + r; }))
            << Script(page, "document.activeElement.id");
        QTest::keyClicks(keys, acquired);
        QTest::keyClick(keys, Qt::Key_Tab);
    }
    // The dialog's handler runs while this call is in progress, so the expected dialogs and
    // prompts must be set up before it.
    void ChooseStockAssistant()
    {
        QAction* item = platform::ui::MenuResources::FindCommand(*Frame()->menuBar(), ProgramCommand::StockAssistant);
        ASSERT_NE(item, nullptr) << "Tools > Stock Assistant";
        EXPECT_EQ(item->text().toStdString(), "Stoc&k Assistant");
        item->trigger();
        Pump();
    }
    static void Show(StockBrowserDlg& dialog)
    {
        // Set before show(), because Qt does not apply a change of modality to a window that is
        // already visible.
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        dialog.activateWindow();
    }
};

// Follows two sales from typing to deletion, reading the page's totals beside the module's copies,
// so that a page which only looks right does not pass.
TEST_F(StockAssistantInProgram, RowsTypedInThePageBecomeCopiesAndTheButtonsChangeThem)
{
    NewReturn();
    TestSupport::PromptScript prompts;
    // Listed in the order the steps below raise them: the owner change first, then the deletion.
    prompts.Expect("Would you like to change the owner to 'Spouse' for all of your stock transactions?", platform::IDOK);
    prompts.Expect("Are you sure you want to delete 1 item?  Click OK to proceed.", platform::IDOK);
    TestSupport::DialogScript dialogs;
    std::string title, totalsAfterFirst, totalsAfterSecond, ownersAfterChange, totalsAfterDelete;
    // Starts at a value no count can have, so the check at the end fails if the handler never got
    // this far.
    int copiesAfterFirst = -1;
    dialogs.ExpectType<StockBrowserDlg>(StockBrowserDlg::kClosedByPage, [&](StockBrowserDlg& dialog) {
        Show(dialog);
        title = dialog.windowTitle().toStdString();
        CTaxBrowser& page = *dialog.GetBrowser();
        // Doubles as the wait for the page to load: a new return has no sales, so its first row is
        // the empty one.
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return Value(page, "c1") == "-1"; }, 30000))
            << Script(page, "document.body ? document.body.innerHTML.substring(0, 400) : ''");

        ASSERT_NO_FATAL_FAILURE(TypeRow(page, 1, "Acme Tools", "01/15/2015"));
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return Value(page, "totalText") == "1 Transaction"; }, 30000))
            << Value(page, "totalText") << " locked " << Value(page, "locked") << " frame "
            << Script(page, "(function(){var d=document.getElementById('stockFrame').contentWindow.document;"
                            "return d.location.href+' | '+d.documentElement.outerHTML.substring(0,600);})()");
        copiesAfterFirst = Sales();
        // The total is waited for first and the lock second. The lock may still read 0 from before
        // the row was sent, so waiting for it alone could end too early.
        ASSERT_TRUE(Unlocked(page));
        totalsAfterFirst = Value(page, "totalText");

        ASSERT_NO_FATAL_FAILURE(TypeRow(page, 2, "Beta Mills", "02/01/2015"));
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return Value(page, "totalText") == "2 Transactions"; }, 30000));
        ASSERT_TRUE(Unlocked(page));
        totalsAfterSecond = Value(page, "totalText");

        // Both rows selected, Change Owner, Spouse.
        Click(page, "x1");
        Click(page, "x2");
        Click(page, "changeOwnerButton");
        Click(page, "choiceSpouse");
        // Polls the return itself, where an X in SPOUSE marks the owner of each sale. The wait for
        // the lock that follows lets the page catch up before its owner cells are read.
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return SaleText(1, "SPOUSE") == "X" && SaleText(2, "SPOUSE") == "X"; }));
        ASSERT_TRUE(Unlocked(page));
        ownersAfterChange = Script(page, "document.getElementById('o1').textContent+','+"
                                         "document.getElementById('o2').textContent");

        // One of them deleted.
        Click(page, "clearAllButton");
        // The selection was cleared just before, so this click marks row 1 alone and the question
        // speaks of 1 item, whatever the owner change left selected.
        Click(page, "x1");
        Click(page, "deleteButton");
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return Sales() == 1; }));
        ASSERT_TRUE(Unlocked(page));
        totalsAfterDelete = Value(page, "totalText");

        Click(page, "continueButton");
        // The page's Continue sets the result. The handler showed the dialog itself, so it also
        // hides it.
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return dialog.Result() == StockBrowserDlg::kClosedByPage; }, 30000));
        dialog.hide();
    });
    ChooseStockAssistant();
    EXPECT_EQ(dialogs.Pending(), 0u) << "no stock assistant opened";

    EXPECT_EQ(title, "Stock Assistant");
    EXPECT_EQ(copiesAfterFirst, 1) << "leaving the first row made its copy";
    EXPECT_EQ(totalsAfterFirst, "1 Transaction");
    EXPECT_EQ(totalsAfterSecond, "2 Transactions");
    EXPECT_EQ(ownersAfterChange, "Spouse,Spouse");
    EXPECT_EQ(totalsAfterDelete, "1 Transaction");
    // An ASSERT, because the lines after it read that copy.
    ASSERT_EQ(Sales(), 1) << "Continue leaves one copy";
    // Deleting row 1 removed Acme Tools, so Beta Mills moved from position 2 to position 1, still
    // with the owner set while both rows existed.
    EXPECT_EQ(SaleText(1, "PROPERTY"), "Beta Mills");
    EXPECT_EQ(SaleText(1, "ACQUIRED"), "02/01/2015");
    EXPECT_EQ(SaleText(1, "SPOUSE"), "X");
    EXPECT_TRUE(app->GetActiveDocument()->IsModified());
}

TEST_F(StockAssistantInProgram, EscapeAsksBeforeTheAssistantCloses)
{
    NewReturn();
    TestSupport::PromptScript prompts;
    // The same question is answered twice, first Cancel and then OK, one answer for each Escape.
    prompts.Expect("Are you sure you want to close this window?", platform::IDCANCEL);
    prompts.Expect("Are you sure you want to close this window?", platform::IDOK);
    TestSupport::DialogScript dialogs;
    bool stayedAfterCancel = false;
    std::string question;
    dialogs.ExpectType<StockBrowserDlg>(StockBrowserDlg::kClosedByPage, [&](StockBrowserDlg& dialog) {
        Show(dialog);
        // Keyboard focus can only be given inside an active window, so this comes before setFocus
        // and the keys.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        CTaxBrowser& page = *dialog.GetBrowser();
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return Value(page, "c1") == "-1"; }, 30000));
        QWidget* keys = Keys(page);
        ASSERT_NE(keys, nullptr);
        keys->setFocus();
        QTest::keyClick(keys, Qt::Key_Escape);
        Pump();
        // A result of -1 means that the dialog has not been closed, and the row's value shows that
        // its page is still there.
        stayedAfterCancel = dialog.Result() == -1 && Value(page, "c1") == "-1";
        QTest::keyClick(keys, Qt::Key_Escape);
        Pump();
        // front() on an empty list is undefined, so with no prompt the text stays empty and the
        // comparison below fails instead.
        question = prompts.Prompts().empty() ? std::string() : prompts.Prompts().front().text;
        dialog.hide();
    });
    ChooseStockAssistant();
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_TRUE(stayedAfterCancel) << "Cancel keeps the dialog and its page";
    EXPECT_EQ(question, StockBrowserDlg::kCloseQuestion);
    // Shows that the second Escape asked again: with one prompt raised, the OK answer would still
    // be pending.
    EXPECT_EQ(prompts.Pending(), 0u);
}

// A row's Review link closes the assistant on its sale's question.
TEST_F(StockAssistantInProgram, ARowsReviewLinkOpensItsSalesQuestion)
{
    NewReturn();
    const std::uint16_t form = Federal()->GetFormId("USDCapGain");
    // The sales are added straight to the module, so the assistant opens with two filled rows and
    // no typing is needed.
    ASSERT_NE(Federal()->AddFormCopy(form, CalcModule::AddCopyMode::New, nullptr), nullptr);
    ASSERT_NE(Federal()->AddFormCopy(form, CalcModule::AddCopyMode::New, nullptr), nullptr);
    // The page's rows go by position, but the interview's form record carries a copy number, so
    // the number is read from the copy at position 2 and not assumed to be 2.
    const std::uint16_t second = Federal()->GetFormCopyAt(form, 2)->GetCopyNumber();
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<StockBrowserDlg>(StockBrowserDlg::kClosedByPage, [&](StockBrowserDlg& dialog) {
        Show(dialog);
        CTaxBrowser& page = *dialog.GetBrowser();
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return Value(page, "c3") == "-1"; }, 30000)) << "two rows and a new one";
        Click(page, "v2");
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return dialog.Result() == StockBrowserDlg::kClosedByPage; }, 30000));
        dialog.hide();
    });
    ChooseStockAssistant();
    EXPECT_EQ(dialogs.Pending(), 0u);
    // The interview may reach the question some time after the assistant has closed, so the page
    // shown is polled.
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return Shown() == "IV_USDCAPGAIN_Q1A"; }, 30000)) << Shown();
    ASSERT_NE(Interview(), nullptr);
    EXPECT_EQ(Interview()->ViewFormRec().copyNumber, second) << "the question of the row's own sale";
}

// Closed over the forms view, the assistant leaves the sales it made under
// their form's entry in the explorer, and the entries the user had opened
// open (the page's work is stood in for by copies added while it is up).
TEST_F(StockAssistantInProgram, InTheFormsViewTheSalesEntryListsTheAssistantsCopies)
{
    NewReturn();
    app->Views().SwitchView(TaxApp::ViewKind::Forms);
    Pump();
    auto* forms = dynamic_cast<CFormsSplitterView*>(app->Views().GetActiveView());
    ASSERT_NE(forms, nullptr);
    CFormsTreeView* explorer = forms->GetTreeView();
    FormRec sales;
    // Goes with the form ids taken from the federal form manager; the W-2 record below copies it
    // and changes only the form.
    sales.moduleIndex = 1;
    sales.formId = Federal()->GetFormId("USDCapGain");
    FormRec w2 = sales;
    w2.formId = Federal()->GetFormId("USDW2");
    QTreeWidgetItem* w2Entry = explorer->FindItem(w2);
    ASSERT_NE(w2Entry, nullptr);
    // Stands for what the user had opened; it must still be expanded after the assistant closes.
    w2Entry->setExpanded(true);
    QTreeWidgetItem* salesEntry = explorer->FindItem(sales);
    // The sales form may have no entry yet, which counts as nothing listed.
    const int listedBefore = salesEntry != nullptr ? salesEntry->childCount() : 0;

    TestSupport::DialogScript dialogs;
    int copiesInDialog = -1;
    dialogs.ExpectType<StockBrowserDlg>(StockBrowserDlg::kClosedByPage, [&](StockBrowserDlg&) {
        ASSERT_NE(Federal()->AddFormCopy(sales.formId, CalcModule::AddCopyMode::New, nullptr), nullptr);
        ASSERT_NE(Federal()->AddFormCopy(sales.formId, CalcModule::AddCopyMode::New, nullptr), nullptr);
        copiesInDialog = Sales();
    });
    Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::StockAssistant);
    Pump();
    EXPECT_EQ(dialogs.Pending(), 0u) << "no stock assistant opened";
    ASSERT_EQ(copiesInDialog, 2);
    EXPECT_EQ(app->Views().GetActiveView(), forms);

    // Looked up again, since the explorer may have replaced its entries while refreshing and the
    // earlier pointers could be stale.
    salesEntry = explorer->FindItem(sales);
    ASSERT_NE(salesEntry, nullptr) << "the sales form has its entry";
    EXPECT_LE(listedBefore, 1) << "a new return lists Add Copy at most";
    // Two copies plus the Add Copy line make three.
    EXPECT_EQ(salesEntry->childCount(), 3) << "both sales and Add Copy";
    QTreeWidgetItem* w2After = explorer->FindItem(w2);
    ASSERT_NE(w2After, nullptr);
    EXPECT_TRUE(w2After->isExpanded()) << "the rest of the explorer as the user had it";
}

// The Tools Center's Stock Assistant opens the assistant itself.
TEST_F(StockAssistantInProgram, TheToolsCentersStockAssistantOpensIt)
{
    NewReturn();
    TestSupport::DialogScript dialogs;
    // The Tools Center is answered with the stock assistant's result, as if the user had picked
    // it. The second expectation is met only if that choice opens the assistant, so no pending
    // dialogs proves both steps.
    dialogs.ExpectType<Reports::CToolsCenterDlg>(Reports::kToolStockAssistant);
    dialogs.ExpectType<StockBrowserDlg>(StockBrowserDlg::kClosedByPage);
    Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::ToolsCenter);
    Pump();
    EXPECT_EQ(dialogs.Pending(), 0u);
}

}  // namespace

// The print center in the running program: the real main window with the
// stand-in 1040 modules and the web engine, offscreen. File > Print Return
// opens the print center on its client-return page; Print runs the preparer
// and client copies to PDF files through the print dialog; the choices are
// kept for the next time; Cancel stores nothing. The return's preview
// button opens the same page, whose print dialog previews the copies.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/core/AppPrinting.h"
#include "app/core/CTaxApp.h"
#include "foundation/constants/CommandIds.h"
#include "platform/ui/MenuResources.h"
#include "modules/access/FormLocator.h"
#include "modules/callback/CTaxAppObject.h"
#include "modules/host/CTaxModule.h"
#include "platform/ui/FrameWindow.h"
#include "print/center/PrintCenterLists.h"
#include "print/centerui/PrintCenterBrowserDlg.h"
#include "print/view/CTaxPrintView.h"
#include "print/view/CTaxPrinterDlg.h"
#include "tests/app/core/FormsProgramFixture.h"
#include "tests/app/core/PrintCenterAnswer.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/ModalAnswer.h"
#include "tests/print/view/FakePrinter.h"
#include "tests/support/PdfTools.h"
#include "tests/support/PromptScript.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using ViewKind = TaxApp::ViewKind;

// Drives the real print commands end to end and checks what the web page, the print dialog, the
// PDF files and the stored settings show afterwards. Each test types a W-2 with TypeW2, queues
// handlers for the dialogs and message boxes to come, and only then triggers the command, since
// the dialogs open while that command runs. Inside a handler, ShowPage must succeed before Script
// reads or clicks anything in the page. Results go into locals captured by reference and are
// checked once the command has finished. The program, its windows and the typing helpers come from
// the base fixture.
class PrintCenterInProgram : public FormsProgramTest::FormsProgram {
protected:
    // Runs once, ahead of the suite's first test, so the browser support is in place before a
    // dialog has a page to load.
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }
    // A printer on letter paper, whose pages stay in memory.
    PrintFakes::FakePrinterPort printer;
    // Prompt text expected whenever a command meets a return with unsaved changes; TypeW2 leaves
    // the return in that state, so a test that triggers printing straight after it must expect
    // this first.
    static constexpr const char* kSaveQuestion =
        "The currently-open return has been modified.";

    // Gives null when the main window is not a QMainWindow, so callers that assert on the result
    // report a missing menu bar and a missing command alike.
    QAction* MenuCommand(int id)
    {
        auto* frame = dynamic_cast<QMainWindow*>(app->GetMainWnd());
        return frame != nullptr ? platform::ui::MenuResources::FindCommand(*frame->menuBar(), id) : nullptr;
    }
    // A 1040 with one W-2 typed on the forms: wages 31,000.
    void TypeW2()
    {
        // The forms view and its menu are set up, and their events pumped, before the window is
        // shown and the form opened; the typing below goes to the form that is then open.
        app->Views().SwitchView(ViewKind::Forms);
        app->Views().SetReturnMenu();
        Pump();
        app->GetMainWnd()->show();
        // A failed ASSERT only returns from this helper, not from the test calling it, which is
        // why the tests wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(app->Views().OpenForm({"FEDERAL", "USDW2", 0, false}));
        Pump();
        ASSERT_TRUE(TabTo("Wages"));
        Type("31000");
        ASSERT_TRUE(TabTo("FedWH"));
        Type("3600");
    }
    // The script's value comes back as text, so conditions are wrapped in String(...) and compared
    // with "true", and scripts run only for their effect end in '' to yield a plain empty string.
    static std::string Script(PrintCenterBrowserDlg& dialog, const std::string& script)
    {
        return BrowserTest::RunScript(*dialog.GetBrowser(), QString::fromStdString(script)).toString().toStdString();
    }
    // Shows the dialog the program runs and waits until the page has read
    // its data (its footer shows).
    static bool ShowPage(PrintCenterBrowserDlg& dialog)
    {
        // Modality has to be set before show(): Qt ignores a change made while the window is
        // visible.
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        // Polls for up to 30 seconds and returns false on timeout. Before the footer element
        // exists the script yields "null", which is not "true", so an unloaded page keeps the wait
        // going.
        return BrowserTest::WaitFor(
            [&] {
                return Script(dialog, "String(document.getElementById('footer') && "
                                      "document.getElementById('footer').style.display !== 'none')") == "true";
            },
            30000);
    }
};

// Opens the print center twice. The first run prints one preparer and one client copy and stores
// those choices; the second reads them back, changes one and cancels, which shows that only Print
// stores anything.
TEST_F(PrintCenterInProgram, PrintReturnOpensTheClientReturnPageAndPrintsTheCopiesChosenToPdf)
{
    if (!TestSupport::HavePopplerTools())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    ASSERT_NO_FATAL_FAILURE(TypeW2());
    const fs::path folder = TestSupport::MakeTempDir("center-pdf");
    QAction* print = MenuCommand(ProgramCommand::PrintReturn);
    ASSERT_NE(print, nullptr) << "File > Print Return";

    // Declared outside the block because the dialog handler fills them by reference and the checks
    // come after the scripts have gone out of scope.
    std::string activeTab, returnTabShown, title;
    {
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<PrintCenterBrowserDlg>(platform::IDCANCEL, [&](PrintCenterBrowserDlg& dialog) {
            ASSERT_TRUE(ShowPage(dialog)) << "the print center page did not load";
            title = dialog.windowTitle().toStdString();
            activeTab = Script(dialog, "(document.querySelector('#mainTabs li.active a')||{}).textContent||''");
            returnTabShown = Script(dialog, "var t=document.getElementById('show_frameReturn');String(!!t&&t.getClientRects().length>0)");
            // Exactly two copies are asked for: both federal counts are 1 and the other five are
            // set to 0, so settings left from elsewhere cannot add pages or files.
            Script(dialog, "document.getElementById('PrintPrepReturn_ClientFedCopies').value='1';"
                           "document.getElementById('PrintPrepReturn_PrepFedCopies').value='1';"
                           "['Invoice','CoverSheet','InstructionLetter','Federal','8879'].forEach(function(n){"
                           "document.getElementById('PrintPrepReturn_'+n).value='0';});"
                           "document.getElementById('btnPrint').click();''");
            // The click's answer reaches the dialog asynchronously, so the handler must stay until
            // Result() is set; returning earlier would end the dialog without the page's choices.
            ASSERT_TRUE(BrowserTest::WaitFor([&] { return dialog.Result() != nullptr; }, 20000))
                << "Print posted no answer";
        });
        // Registered before the command is triggered, because the print dialog opens within the
        // same command, after the print center has been answered.
        const auto printed = TestSupport::AnswerModal<CTaxPrinterDlg>([&](CTaxPrinterDlg& dialog) {
            // Clicked only when not already checked, so the choice ends up on PDF whatever the
            // dialog opened with.
            if (auto* pdf = dialog.findChild<QAbstractButton*>("toPdf"); pdf != nullptr && !pdf->isChecked())
                pdf->click();
            // The trailing slash gives a folder rather than a file name, so each copy gets a file
            // of its own in it; the custom print test gives a full file name instead.
            dialog.findChild<QLineEdit*>("pdfPath")->setText(QString::fromStdString(folder.string() + "/"));
            dialog.accept();
        });
        TestSupport::PromptScript prompts;
        // Answering No goes on to the print center without saving, and also settles the question
        // for the second opening below.
        prompts.Expect(kSaveQuestion, platform::IDNO);
        print->trigger();
        Pump();
        EXPECT_TRUE(printed.Answered()) << "the print dialog after the print center";
        EXPECT_EQ(dialogs.Pending(), 0u);
    }
    EXPECT_EQ(title, "Print Center");
    EXPECT_EQ(activeTab, "Client Return");
    EXPECT_EQ(returnTabShown, "false") << "the return page is never shown on the desktop";

    // The expected names keep what precedes "Tax Return" in the default name and replace the rest:
    // a default of "X Tax Return.pdf" would give "X Preparer Copy.pdf" and "X Client Copy.pdf".
    const std::string name = PrintCenter::GetDefaultPdfName(&theModuleManager, "Tax Return");
    const fs::path preparer = folder / (name.substr(0, name.find("Tax Return")) + "Preparer Copy.pdf");
    const fs::path client = folder / (name.substr(0, name.find("Tax Return")) + "Client Copy.pdf");
    ASSERT_TRUE(fs::exists(preparer)) << preparer;
    ASSERT_TRUE(fs::exists(client)) << client;
    // The wages typed by TypeW2 must appear in both copies, with or without the thousands
    // separator.
    for (const fs::path& file : {preparer, client}) {
        const std::string text = TestSupport::PdfText(file.string());
        EXPECT_TRUE(text.find("31,000") != std::string::npos || text.find("31000") != std::string::npos)
            << file << text.substr(0, 400);
    }
    // The unaltered default name belongs to the office copy, whose count, Federal, was set to 0.
    EXPECT_FALSE(fs::exists(folder / name)) << "no office copy was asked for";

    // Opened again, the page shows the counts chosen; Cancel stores nothing
    // and prints nothing.
    app->WriteProfileInt("Print", "PrintPrepReturn_Invoice", 5);
    // The invoice count was just written to the profile as 5, which differs from both the 0
    // printed with and the 9 typed below, so the value found later tells which of the three was
    // kept.
    std::string clientCopies, invoice;
    {
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<PrintCenterBrowserDlg>(platform::IDCANCEL, [&](PrintCenterBrowserDlg& dialog) {
            ASSERT_TRUE(ShowPage(dialog));
            clientCopies = Script(dialog, "document.getElementById('PrintPrepReturn_ClientFedCopies').value");
            invoice = Script(dialog, "document.getElementById('PrintPrepReturn_Invoice').value");
            // The 9 is put in the page and then abandoned through the Cancel button; it must not
            // reach the profile.
            Script(dialog, "document.getElementById('PrintPrepReturn_Invoice').value='9';"
                           "document.getElementById('btnCancel').click();''");
            BrowserTest::WaitFor([&] { return !dialog.isVisible(); }, 5000);
        });
        // "No" to the save question above left the return unmodified: no
        // question this time.
        TestSupport::PromptScript prompts;
        print->trigger();
        Pump();
    }
    EXPECT_EQ(clientCopies, "1");
    EXPECT_EQ(invoice, "5");
    // The default of -1 keeps a missing entry from passing as a stored count.
    EXPECT_EQ(app->GetProfileInt("Print", "PrintPrepReturn_Invoice", -1), 5) << "Cancel stored nothing";
    EXPECT_EQ(app->GetProfileInt("Print", "PrintPrepReturn_ClientFedCopies", -1), 1);
}

// Regression: with AutoSave on, a named return's changes still brought the
// save question before the print center. They are saved as File Save saves
// them, without a question; an untitled return is still asked about.
TEST_F(PrintCenterInProgram, WithAutoSaveOnANamedReturnIsSavedWithoutTheQuestion)
{
    ASSERT_NO_FATAL_FAILURE(TypeW2());
    const fs::path saved = TestSupport::MakeTempDir("autosave") / "Named.qa6";
    // Saving to a path gives the return its name, which is what separates it from the untitled
    // return that is still asked about.
    ASSERT_TRUE(app->GetActiveDocument()->DoSave(saved.string()));
    app->WriteProfileInt("SETTINGS", "AUTOSAVE", 1);
    // A change after the save.
    FormLocator(&theModuleManager, "USDW2", 1, true).SetText("Wages", 0, "32000");
    // Marks the return modified explicitly, so the test does not rest on SetText doing it.
    app->SetModified(true);
    // Guards the test's premise: with nothing to save, no question would appear whether AutoSave
    // worked or not.
    ASSERT_TRUE(app->GetActiveDocument()->IsModified());
    QAction* print = MenuCommand(ProgramCommand::PrintReturn);
    ASSERT_NE(print, nullptr);
    {
        TestSupport::DialogScript dialogs;
        // No handler is given, so the page is not needed; it is enough that the print center opens
        // and is cancelled.
        dialogs.ExpectType<PrintCenterBrowserDlg>(platform::IDCANCEL);
        // No message box is expected: one would fail the script.
        TestSupport::PromptScript prompts;
        print->trigger();
        Pump();
        EXPECT_EQ(dialogs.Pending(), 0u) << "the print center opened";
    }
    EXPECT_FALSE(app->GetActiveDocument()->IsModified()) << "saved before the print center";
    // The path is unchanged, so the save went to the return's own file and not to a new name.
    EXPECT_EQ(app->GetActiveDocument()->GetPathName(), saved.string());
}

// The print center opens with the keyboard on Print: Enter prints (it once
// opened with nothing focused, Enter doing nothing).
TEST_F(PrintCenterInProgram, ThePrintCenterOpensOnPrintAndEnterPrints)
{
    ASSERT_NO_FATAL_FAILURE(TypeW2());
    QAction* print = MenuCommand(ProgramCommand::PrintReturn);
    ASSERT_NE(print, nullptr) << "File > Print Return";
    std::string focused;
    bool keyboardInPage = false;
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<PrintCenterBrowserDlg>(platform::IDCANCEL, [&](PrintCenterBrowserDlg& dialog) {
        ASSERT_TRUE(ShowPage(dialog)) << "the print center page did not load";
        // Focus may arrive after the footer shows. An active element without an id gives '' and
        // keeps the wait going until one with an id has the focus.
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return Script(dialog, "(document.activeElement||{}).id||''") != ""; }));
        focused = Script(dialog, "(document.activeElement||{}).id||''");
        // Page focus alone is not enough, since Qt must also send keys to the browser. The focus
        // widget may be the browser itself or a child of it, and isAncestorOf is false for the
        // widget itself, hence both tests.
        QWidget* keys = QApplication::focusWidget();
        keyboardInPage = keys != nullptr && (keys == dialog.GetBrowser() || dialog.GetBrowser()->isAncestorOf(keys));
        // The key goes to whichever widget holds the focus, not to the button directly, so the
        // answer awaited next depends on the real keyboard path.
        if (keys != nullptr) QTest::keyClick(keys, Qt::Key_Return);
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return dialog.Result() != nullptr; }, 20000)) << "Enter printed nothing";
    });
    // Rejecting the print dialog ends the run there; the test only needs to know that Enter led to
    // it.
    const auto printed = TestSupport::AnswerModal<CTaxPrinterDlg>([&](CTaxPrinterDlg& dialog) { dialog.reject(); });
    TestSupport::PromptScript prompts;
    prompts.Expect(kSaveQuestion, platform::IDNO);
    print->trigger();
    Pump();
    EXPECT_EQ(focused, "btnPrint");
    EXPECT_TRUE(keyboardInPage);
    EXPECT_TRUE(printed.Answered()) << "Enter went on to the print dialog";
}

// Ticks the W-2 on the custom page, asks for two copies and prints them to a single PDF, then
// counts the wages in its text to prove that both copies were printed.
TEST_F(PrintCenterInProgram, CustomPrintOpensTheCustomPageAndItsFormsPrintTheCopiesAsked)
{
    if (!TestSupport::HavePopplerTools())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    ASSERT_NO_FATAL_FAILURE(TypeW2());
    const fs::path file = TestSupport::MakeTempDir("custom-pdf") / "custom.pdf";
    std::string activeTab, listed, documents;
    {
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<PrintCenterBrowserDlg>(platform::IDCANCEL, [&](PrintCenterBrowserDlg& dialog) {
            ASSERT_TRUE(ShowPage(dialog));
            activeTab = Script(dialog, "(document.querySelector('#mainTabs li.active a')||{}).textContent||''");
            // The labels are joined with '|' into one string so that a single script call returns
            // the whole list and the checks below can search it.
            listed = Script(dialog, "Array.from(document.querySelectorAll('#PrintCustom_Forms_list label'))"
                                    ".map(function(l){return l.textContent;}).join('|')");
            documents = Script(dialog, "Array.from(document.querySelectorAll('#PrintCustom_Docs_list label'))"
                                       ".map(function(l){return l.textContent;}).join('|')");
            // The W-2, a document received, ticked; two copies.
            Script(dialog, "document.querySelectorAll('#PrintCustom_Docs_list input').forEach(function(b){"
                           "if(b.parentNode.textContent.indexOf('W-2')>=0)b.checked=true;});"
                           "document.getElementById('PrintCustom_Copies').value='2';"
                           "document.getElementById('btnPrint').click();''");
            ASSERT_TRUE(BrowserTest::WaitFor([&] { return dialog.Result() != nullptr; }, 20000));
        });
        const auto printed = TestSupport::AnswerModal<CTaxPrinterDlg>([&](CTaxPrinterDlg& dialog) {
            if (auto* pdf = dialog.findChild<QAbstractButton*>("toPdf"); pdf != nullptr && !pdf->isChecked())
                pdf->click();
            // A full file name this time, so both copies land in this one file.
            dialog.findChild<QLineEdit*>("pdfPath")->setText(QString::fromStdString(file.string()));
            dialog.accept();
        });
        TestSupport::PromptScript prompts;
        prompts.Expect(kSaveQuestion, platform::IDNO);
        MenuCommand(ProgramCommand::CustomPrint)->trigger();
        Pump();
        EXPECT_TRUE(printed.Answered());
    }
    EXPECT_EQ(activeTab, "Custom");
    EXPECT_NE(documents.find("W-2"), std::string::npos) << "the W-2 is a document received: " << documents;
    EXPECT_EQ(listed.find("W-2"), std::string::npos) << listed;
    // The trailing space in the search text keeps labels that merely begin alike, such as "Form
    // 1040-X", from matching.
    EXPECT_EQ(listed.find("Form 1040 "), std::string::npos) << "Form 1040 is never a custom form: " << listed;
    ASSERT_TRUE(fs::exists(file));
    const std::string text = TestSupport::PdfText(file.string());
    std::size_t wages = 0;
    // Each way of writing the amount is counted on its own and the larger count is kept. A text
    // with "31,000" twice and no "31000" gives 2 and 0, so wages is 2.
    for (const char* shown : {"31,000", "31000"}) {
        std::size_t count = 0;
        for (std::size_t at = text.find(shown); at != std::string::npos; at = text.find(shown, at + 1))
            ++count;
        wages = std::max(wages, count);
    }
    EXPECT_GE(wages, 2u) << "the W-2 twice: " << text.substr(0, 400);
}

// "Preview your entire return" opens the print center on the client-return
// page without marking the return for paper filing; the copies chosen there
// show in the print preview when the print dialog asks for it, and nothing
// is printed or left queued.
TEST_F(PrintCenterInProgram, ThePreviewButtonShowsTheCopiesChosenInThePrintCenterInThePreview)
{
    ASSERT_NO_FATAL_FAILURE(TypeW2());
    CTaxModule* federal = theModuleManager.GetFederalModule();
    ASSERT_NE(federal, nullptr);
    // The preview button's command is sent straight to the frame as WM_COMMAND, so the frame
    // itself is needed here rather than a menu action.
    auto* frame = dynamic_cast<platform::ui::FrameWindow*>(app->GetMainWnd());
    ASSERT_NE(frame, nullptr);

    // Closed without printing: the return is not marked for filing on paper.
    {
        TestSupport::DialogScript dialogs;
        std::string activeTab;
        dialogs.ExpectType<PrintCenterBrowserDlg>(platform::IDCANCEL, [&](PrintCenterBrowserDlg& dialog) {
            ASSERT_TRUE(ShowPage(dialog));
            activeTab = Script(dialog, "(document.querySelector('#mainTabs li.active a')||{}).textContent||''");
            Script(dialog, "document.getElementById('btnCancel').click();''");
            BrowserTest::WaitFor([&] { return !dialog.isVisible(); }, 5000);
        });
        TestSupport::PromptScript prompts;
        // Expected only on this first opening; the No leaves the return unmodified, so the second
        // opening below scripts no prompt.
        prompts.Expect(kSaveQuestion, platform::IDNO);
        frame->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::PreviewReturnButton);
        Pump();
        EXPECT_EQ(dialogs.Pending(), 0u) << "the preview button opens the print center";
        EXPECT_EQ(activeTab, "Client Return");
    }
    // Both fields must still be 0 after the cancelled opening, showing that the button did not
    // mark the return.
    EXPECT_EQ(federal->GetNamedInt("EFN"), 0);
    EXPECT_EQ(federal->GetNamedInt("PiggyBackN"), 0);

    // One client copy, previewed: the preview pages through it.
    bool previewOffered = false;
    std::vector<std::string> captions;
    {
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<PrintCenterBrowserDlg>(platform::IDCANCEL, [&](PrintCenterBrowserDlg& dialog) {
            ASSERT_TRUE(ShowPage(dialog));
            Script(dialog, "document.getElementById('PrintPrepReturn_ClientFedCopies').value='1';"
                           "['Invoice','CoverSheet','InstructionLetter','Federal','8879','PrepFedCopies'].forEach("
                           "function(n){document.getElementById('PrintPrepReturn_'+n).value='0';});"
                           "document.getElementById('btnPrint').click();''");
            ASSERT_TRUE(BrowserTest::WaitFor([&] { return dialog.Result() != nullptr; }, 20000));
        });
        const auto printDialog = TestSupport::AnswerModal<CTaxPrinterDlg>([&](CTaxPrinterDlg& dialog) {
            // The printer is chosen before the preview button is looked at, so its enabled state
            // is the one that goes with printing to a printer.
            if (auto* toPrinter = dialog.findChild<QAbstractButton*>("toPrinter"); !toPrinter->isChecked())
                toPrinter->click();
            auto* preview = dialog.findChild<QAbstractButton*>("preview");
            // Recorded before checking the button, because setChecked also works on a disabled one
            // and would hide a preview that is not offered.
            previewOffered = preview->isEnabled();
            preview->setChecked(true);
            dialog.accept();
        });
        // Also registered ahead of the command: the print center, the print dialog and the preview
        // follow one another within the single SendMessage below.
        const auto shown = TestSupport::AnswerModal<PrintView::CPrintPreviewView>(
            [&](PrintView::CPrintPreviewView& view) { captions = PrintCenterTest::PageThrough(view); });
        frame->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::PreviewReturnButton);
        Pump();
        EXPECT_TRUE(printDialog.Answered());
        EXPECT_TRUE(shown.Answered()) << "the preview of the copies chosen";
    }
    EXPECT_TRUE(previewOffered) << "the client-return page's print dialog offers the preview";
    ASSERT_FALSE(captions.empty());
    // PageThrough collects one caption per page, so the total named in the first caption must
    // equal the number collected: three pages give "Page 1 of 3".
    EXPECT_EQ(captions.front(), "Page 1 of " + std::to_string(captions.size()));
    EXPECT_EQ(printer.runs, 0) << "a preview prints nothing";
    // The copies queued for the preview must be gone once it closes, or they would still be there
    // for a later print.
    EXPECT_EQ(theAppObject.GetPrintItemCount(), 0);
}

}  // namespace

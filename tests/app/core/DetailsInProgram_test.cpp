// Line-item details in the running program: the details button beside a
// W-2's wages opens the details dialog with its real page; three lines
// typed into the page and saved make the wages their sum with the details
// mark, and the lines survive a save and reopen. Form Instructions says it
// is not available yet.

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QTest>
#include <filesystem>

#include "attachments/manager/AttachmentHost.h"
#include "attachments/manager/DocumentManager.h"
#include "attachments/review/ImageImport.h"
#include "attachments/ui/CAttachments.h"
#include "forms/details/CDetailsDlg.h"
#include "forms/details/FieldDetails.h"
#include "forms/edit/CMaskedEdit.h"
#include "forms/toolbar/CFormBar.h"
#include "forms/window/CDetailsWnd.h"
#include "forms/window/FormFieldEntry.h"
#include "foundation/strings/StrHelpers.h"
#include "help/center/CHelpBrowserWnd.h"
#include "help/center/CHelpDialog.h"
#include "help/center/HelpCenter.h"
#include "help/context/HelpContext.h"
#include "html/browser/CTaxBrowser.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/ui/StandardIds.h"
#include "tests/app/core/DetailsDialogDriver.h"
#include "tests/app/core/FormsProgramFixture.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/PromptScript.h"
#include "view/controls/CDIBButton.h"

namespace {

namespace fs = std::filesystem;
using ViewKind = TaxApp::ViewKind;

class DetailsInProgram : public FormsProgramTest::FormsProgram {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }

    ICalcField* W2Field(const char* name) const
    {
        IFormManager* forms = Federal();
        const std::uint16_t formId = forms->GetFormId("USDW2");
        ICalcForm* copy = forms->GetFormCopyAt(formId, 1);
        return copy != nullptr ? copy->GetField(forms->GetFieldId(formId, name, 0)) : nullptr;
    }
    // The forms view on the W-2's first copy.
    bool OpenW2()
    {
        app->Views().SwitchView(ViewKind::Forms);
        Pump();
        const bool opened = app->Views().OpenForm({"FEDERAL", "USDW2", 0, false});
        Pump();
        return opened;
    }
};

TEST_F(DetailsInProgram, ThreeLinesTypedInTheDialogBecomeTheWagesAndStayAfterReopening)
{
    app->Views().SwitchView(ViewKind::Forms);
    // Wide enough beside the forms explorer for the W-2's wages and the
    // buttons right of them to show without scrolling.
    app->GetMainWnd()->resize(1600, 1000);
    Pump();
    ASSERT_TRUE(app->Views().OpenForm({"FEDERAL", "USDW2", 0, false}));
    Pump();
    ASSERT_TRUE(TabTo("Wages"));

    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<CDetailsBrowserDlg>(platform::IDOK, [](CDetailsBrowserDlg& dialog) {
        const std::string total = DetailsTest::TypeRows(
            dialog, {{1, "Salary & bonus", "1,000.50"}, {2, "Tips+extras", "12.5"}, {4, "Back pay", "300"}},
            "From pay stubs");
        // The page has taken the frame's twenty rows into its form.
        EXPECT_EQ(BrowserTest::RunScript(*dialog.GetBrowser(),
                                         "document.querySelectorAll('#tableArea tr[id^=body]').length")
                      .toInt(),
                  20);
        EXPECT_EQ(total, "1,313.00");
        EXPECT_EQ(DetailsTest::Save(dialog), CDetailsBrowserDlg::kSaved);
    });
    // The details button beside the edit, as the user clicks it.
    CDetailsWnd& buttons = Entry()->DetailsButtons();
    ASSERT_TRUE(buttons.isVisible());
    EXPECT_FALSE(buttons.ShowsHasDetails());
    QTest::mouseClick(buttons.DetailsButton(), Qt::LeftButton);
    Pump();
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_TRUE(buttons.ShowsHasDetails());

    ICalcField* wages = W2Field("Wages");
    ASSERT_NE(wages, nullptr);
    EXPECT_EQ(wages->GetAmount(), 131300);
    EXPECT_NE(wages->HasFlag(CalcModule::FieldFlag::HasDetails), 0);
    EXPECT_EQ(Entry()->Edit().text().toStdString(), "1,313.00");
    EXPECT_TRUE(Doc()->IsModified());

    const fs::path saved = fs::path(ClientData()) / "Details.qa6";
    {
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("", {saved.string()});
        app->GetMainWnd()->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_SAVE_AS);
    }
    app->OnFileNew();
    Pump();
    ASSERT_NE(app->OpenDocumentFile(saved.string()), nullptr);
    Pump();
    FormRec address;
    address.moduleIndex = 1;
    address.formId = Federal()->GetFormId("USDW2");
    address.copyNumber = 1;
    address.fieldId = Federal()->GetFieldId(address.formId, "Wages", 0);
    Forms::FieldDetails details(theModuleManager, address);
    const std::vector<LineItemDetails::Record> lines = details.ReadLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].description, "Salary & bonus");
    EXPECT_EQ(lines[0].amount, 100050);
    EXPECT_EQ(lines[1].description, "Tips&#43;extras");
    EXPECT_EQ(lines[1].amount, 1250);
    EXPECT_EQ(lines[2].amount, 30000);
    EXPECT_EQ(details.ReadNote(), "From pay stubs");
    EXPECT_EQ(W2Field("Wages")->GetAmount(), 131300);
}

// Escape asks before the typed rows go; Cancel there keeps the dialog, and
// Enter never closes it. Nothing is saved.
TEST_F(DetailsInProgram, EscapeAsksBeforeTheTypedRowsAreDropped)
{
    ASSERT_TRUE(OpenW2());
    ASSERT_TRUE(TabTo("FedWH"));
    TestSupport::PromptScript prompts;
    prompts.Expect("Are you sure you want to close this window?", platform::IDCANCEL);
    prompts.Expect("Are you sure you want to close this window?", platform::IDOK);
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<CDetailsBrowserDlg>(platform::IDOK, [](CDetailsBrowserDlg& dialog) {
        EXPECT_EQ(dialog.Result(), -1);
    });
    dialogs.ExpectType<CDetailsBrowserDlg>(platform::IDCANCEL);
    dialogs.ExpectType<CDetailsBrowserDlg>(platform::IDCANCEL);
    Entry()->PassCommand(CMaskedEdit::kAddLineItemDetails);
    Pump();
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(W2Field("FedWH")->HasFlag(CalcModule::FieldFlag::HasDetails), 0);
}

// F2 in the W-2's window opens the help center on the W-2's instructions
// (it once only said they were not available yet).
TEST_F(DetailsInProgram, FormInstructionsOpenTheFormsInstructionsInTheHelpCenter)
{
    ASSERT_TRUE(OpenW2());
    Entry()->PassCommand(CMaskedEdit::kFormInstructions);
    Pump();
    ASSERT_NE(HelpCenter::Dialog(), nullptr);
    const CHelpBrowserWnd& shown = *HelpCenter::Dialog()->HelpWindow();
    EXPECT_EQ(shown.Book(), "FEDERAL INSTRUCTIONS");
    EXPECT_TRUE(StrContainsNoCase(shown.CurrentPage(), "w2")) << shown.CurrentPage();
    HelpCenter::Close();
}

// The details page's Help button opens the program help on the details
// dialog's topic, as F1 over it does (it once only said help for the
// details was not available yet); the dialog stays open.
TEST_F(DetailsInProgram, TheDetailsPagesHelpButtonOpensTheDialogsProgramHelp)
{
    ASSERT_TRUE(OpenW2());
    ASSERT_TRUE(TabTo("FedWH"));
    std::string book;
    TestSupport::PromptScript prompts;
    prompts.Expect("Are you sure you want to close this window?", platform::IDOK);
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<CDetailsBrowserDlg>(platform::IDCANCEL, [&](CDetailsBrowserDlg& dialog) {
        // In front of the main window, as the user has it.
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        CTaxBrowser& browser = *dialog.GetBrowser();
        ASSERT_TRUE(DetailsTest::WaitForPage(dialog));
        BrowserTest::RunScript(browser, "document.getElementById('btnHelp').click(); 1");
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return HelpCenter::Dialog() != nullptr; }));
        book = HelpCenter::Dialog()->HelpWindow()->Book();
        EXPECT_EQ(dialog.Result(), -1) << "the details dialog stays";
        HelpCenter::Close();
    });
    Entry()->PassCommand(CMaskedEdit::kAddLineItemDetails);
    Pump();
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(book, "PROGRAM HELP");
    EXPECT_EQ(app->Help().GetHelpMemory().programTopic, HelpContext::TopicForDialog("CDetailsBrowserDlg"));
}

TEST_F(DetailsInProgram, AProtectedFieldTakesNoDetails)
{
    ASSERT_TRUE(OpenW2());
    ASSERT_TRUE(TabTo("Wages"));
    W2Field("Wages")->SetFlags(CalcModule::FieldFlag::Protected, 1);
    TestSupport::PromptScript prompts;
    prompts.Expect("You may not attach details to a protected field", platform::IDOK);
    Entry()->PassCommand(CMaskedEdit::kAddLineItemDetails);
}

// The details of a Form 1040 amount show the return's attachments: after a
// picture and a PDF were attached to the 1040, My Images shows "2016 Taxes
// (2)", choosing "scan" shows its details with the Form 1040 link, and a
// new title typed there is kept through save and reopen.
TEST_F(DetailsInProgram, MyImagesShowsTheAttachmentsAndARenameThereIsKept)
{
    app->Views().SwitchView(ViewKind::Forms);
    app->GetMainWnd()->resize(1600, 1000);
    Pump();
    ASSERT_EQ(Window()->GetLayoutName(), "USF1040");
    const fs::path saved = fs::path(ClientData()) / "Scans.qa6";
    {
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("", {saved.string()});
        app->GetMainWnd()->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_SAVE_AS);
    }
    {
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("Add Attachment", FormsProgramTest::WriteScans());
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<CAttachments>(platform::IDCANCEL, [](CAttachments& dialog) {
            dialog.Button(CAttachments::kAddButton)->click();
            EXPECT_EQ(dialog.List()->count(), 2);
        });
        QTest::mouseClick(FormPane()->GetFormBar()->Button(CFormBar::kAttachFile), Qt::LeftButton);
        Pump();
    }

    ASSERT_TRUE(TabTo("Wages"));
    std::string panel;
    std::string title;
    std::string links;
    TestSupport::PromptScript closing;
    closing.Expect("Are you sure you want to close this window?", platform::IDOK);
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<CDetailsBrowserDlg>(platform::IDCANCEL, [&](CDetailsBrowserDlg& dialog) {
        CTaxBrowser& browser = *dialog.GetBrowser();
        ASSERT_TRUE(DetailsTest::WaitForPage(dialog));
        auto text = [&](const char* script) { return BrowserTest::RunScript(browser, script).toString().toStdString(); };
        panel = text("document.getElementById('navArea').textContent");
        BrowserTest::RunScript(browser, "showImage('DOCATTACH_SCAN'); 1");
        title = text("document.getElementById('titleSpan').textContent");
        links = text("document.getElementById('imageView-details-associations').textContent");
        BrowserTest::RunScript(browser, "showTitle(); jQuery('#image-title').val('Scan of W-2'); hideTitle(); 1");
    });
    Entry()->PassCommand(CMaskedEdit::kAddLineItemDetails);
    Pump();
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_NE(panel.find("2016 Taxes (2)"), std::string::npos) << panel;
    EXPECT_EQ(title, "scan");
    EXPECT_NE(links.find("Form 1040"), std::string::npos) << links;
    EXPECT_EQ(Attachments::OpenReturnManager().GetTitle("DOCATTACH_SCAN"), "Scan of W-2");

    app->GetMainWnd()->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_SAVE);
    Pump();
    app->OnFileNew();
    Pump();
    EXPECT_EQ(Attachments::OpenReturnManager().Count(), 0u);
    ASSERT_NE(app->OpenDocumentFile(saved.string()), nullptr);
    Pump();
    EXPECT_EQ(Attachments::OpenReturnManager().GetTitle("DOCATTACH_SCAN"), "Scan of W-2");
}

// Import Images in the details of a Form 1040 amount takes the help pane's
// road: a return never saved is saved as a file first, the picked files are
// linked to the amount and shown in the Image Import review, and the links
// are in the file.
TEST_F(DetailsInProgram, ImportImagesSavesANewReturnFirstAndShowsTheReview)
{
    app->Views().SwitchView(ViewKind::Forms);
    app->GetMainWnd()->resize(1600, 1000);
    Pump();
    ASSERT_TRUE(TabTo("Wages"));
    ASSERT_FALSE(Attachments::OpenReturnManager().HasReturnFile());
    const fs::path saved = fs::path(ClientData()) / "Imported.qa6";
    TestSupport::PromptScript prompts;
    prompts.ExpectFiles("", {saved.string()});
    prompts.ExpectFiles("Add Attachment", FormsProgramTest::WriteScans());
    prompts.Expect("Are you sure you want to close this window?", platform::IDOK);
    bool reviewed = false;
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<CDetailsBrowserDlg>(platform::IDCANCEL, [&](CDetailsBrowserDlg& dialog) {
        CTaxBrowser& browser = *dialog.GetBrowser();
        ASSERT_TRUE(DetailsTest::WaitForPage(dialog));
        BrowserTest::RunScript(browser, "showImportImages(); 1");
        EXPECT_TRUE(BrowserTest::WaitFor([&] { return Attachments::OpenReturnManager().Count() == 2 && reviewed; }));
    });
    dialogs.ExpectType<CImageImportBrowserDlg>(CImageImportBrowserDlg::kPosted,
                                               [&](CImageImportBrowserDlg&) { reviewed = true; });
    Entry()->PassCommand(CMaskedEdit::kAddLineItemDetails);
    Pump();
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_TRUE(reviewed) << "the imports were shown in the review";
    EXPECT_EQ(Doc()->GetPathName(), saved.string());

    app->OnFileNew();
    Pump();
    ASSERT_NE(app->OpenDocumentFile(saved.string()), nullptr);
    Pump();
    Attachments::DocumentManager& manager = Attachments::OpenReturnManager();
    ASSERT_EQ(manager.Count(), 2u);
    for (const char* key : {"DOCATTACH_SCAN", "DOCATTACH_W2"}) {
        const Attachments::ImageAttachment* attachment = manager.FindAttachment(key);
        ASSERT_NE(attachment, nullptr) << key;
        ASSERT_EQ(attachment->Associations().size(), 1u) << key;
        EXPECT_EQ(attachment->Associations()[0].fieldName, "Wages") << key;
    }
}

}  // namespace

// Printing in the running program: the real main window with the program's
// own classes and the stand-in 1040 modules. A W-2 typed on the forms, then
// File > Print to PDF, through the print center saving the return as PDF,
// writes a letter-sized PDF holding the wages and the computed tax; File >
// Print Preview shows the pages one by one.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>

#include "app/core/CTaxApp.h"
#include "forms/explorer/CFormsTreeCtrl.h"
#include "forms/explorer/CFormsTreeView.h"
#include "forms/toolbar/CFormBar.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/constants/GlobalConstants.h"
#include "modules/callback/CTaxAppObject.h"
#include "platform/core/Folders.h"
#include "platform/ui/MenuResources.h"
#include "platform/ui/StandardIds.h"
#include "modules/interface/FieldKinds.h"
#include "modules/interface/ModuleConstants.h"
#include "print/center/PrintCenterLists.h"
#include "print/center/PrintSettingsSerializer.h"
#include "print/view/CTaxPrintView.h"
#include "print/view/CTaxPrinterDlg.h"
#include "taxmodules/engine/ElementPages.h"
#include "tests/app/core/FormsProgramFixture.h"
#include "tests/app/core/PrintCenterAnswer.h"
#include "tests/print/surface/SymbolReader.h"
#include "tests/support/DialogScript.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/PdfTools.h"
#include "tests/support/PromptScript.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using ViewKind = TaxApp::ViewKind;

class PrintInProgram : public FormsProgramTest::FormsProgram {
protected:
    // Print to PDF goes through the print center's page.
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }
    QAction* MenuCommand(int id)
    {
        auto* frame = dynamic_cast<QMainWindow*>(app->GetMainWnd());
        return frame != nullptr ? platform::ui::MenuResources::FindCommand(*frame->menuBar(), id) : nullptr;
    }
    // A 1040 with one W-2 typed on the forms: wages 31,000, withholding 3,600.
    void TypeW2()
    {
        app->Views().SwitchView(ViewKind::Forms);
        // The return's views carry the return menu, as when a return is opened.
        app->Views().SetReturnMenu();
        Pump();
        app->GetMainWnd()->show();
        app->GetMainWnd()->activateWindow();
        ASSERT_TRUE(app->Views().OpenForm({"FEDERAL", "USDW2", 0, false}));
        Pump();
        ASSERT_NE(Entry(), nullptr);
        ASSERT_TRUE(TabTo("Wages"));
        Type("31000");
        ASSERT_TRUE(TabTo("FedWH"));
        Type("3600");
        ASSERT_EQ(Amount("USF1040", "Tax"), 263800);
    }
    // The forms view on the main window with the return's menus, as after
    // a new return.
    void ShowForms()
    {
        app->Views().SetReturnMenu();
        app->GetMainWnd()->show();
        app->GetMainWnd()->activateWindow();
        Pump();
        ASSERT_NE(MenuCommand(ProgramCommand::Forms), nullptr) << "Return > Forms";
        MenuCommand(ProgramCommand::Forms)->trigger();
        Pump();
        ASSERT_NE(FormsView(), nullptr);
        ASSERT_NE(Window(), nullptr);
    }
    // A double click on the form's entry in the forms explorer: its first
    // copy shows, made when the return has none.
    void OpenFromExplorer(const char* formName)
    {
        FormRec form;
        form.moduleIndex = 1;
        form.formId = Federal()->GetFormId(formName);
        ASSERT_NE(form.formId, 0) << formName;
        CFormsTreeView* explorer = FormsView()->GetTreeView();
        CFormsTreeCtrl* tree = explorer->GetTreeCtrl();
        QTreeWidgetItem* item = explorer->FindItem(form);
        ASSERT_NE(item, nullptr) << formName;
        tree->scrollToItem(item);
        const QPoint at = tree->visualItemRect(item).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
        Pump();
        ASSERT_EQ(Window()->GetLayoutName(), formName);
    }
    // The next print dialog writes a PDF to file.
    static TestSupport::ModalAnswer AnswerPrintDialogWithPdf(const fs::path& file)
    {
        return TestSupport::AnswerModal<CTaxPrinterDlg>([file](CTaxPrinterDlg& dialog) {
            if (auto* pdf = dialog.findChild<QAbstractButton*>("toPdf"))
                pdf->setChecked(true);
            dialog.findChild<QLineEdit*>("pdfPath")->setText(QString::fromStdString(file.string()));
            dialog.accept();
        });
    }
    // What File > Print to PDF showed on its way.
    struct PdfRoad {
        PrintCenterTest::PageSeen center;
        std::string proposed;
        bool printerChoice = true;
        bool printDialogAnswered = false;
    };
    // File > Print to PDF: the print center's Continue, then the print
    // dialog writing into `folder`; the file the return was written to.
    fs::path PrintToPdf(const fs::path& folder, PdfRoad* road = nullptr)
    {
        PdfRoad seen;
        {
            TestSupport::DialogScript dialogs;
            PrintCenterTest::ExpectFirstButtonPressed(dialogs, &seen.center);
            const auto printed = TestSupport::AnswerModal<CTaxPrinterDlg>([&](CTaxPrinterDlg& dialog) {
                auto* path = dialog.findChild<QLineEdit*>("pdfPath");
                seen.proposed = path->text().toStdString();
                seen.printerChoice = dialog.findChild<QAbstractButton*>("toPrinter")->isEnabled();
                path->setText(QString::fromStdString(folder.string() + "/"));
                dialog.accept();
            });
            MenuCommand(ProgramCommand::PrintToPdf)->trigger();
            Pump();
            seen.printDialogAnswered = printed.Answered();
            EXPECT_EQ(dialogs.Pending(), 0u) << "the print center";
        }
        EXPECT_TRUE(seen.printDialogAnswered) << "the print dialog after the print center";
        if (road != nullptr)
            *road = seen;
        return folder / PrintCenter::GetDefaultPdfName(&theModuleManager, "Tax Return");
    }
    // The layout record of the first amount the user may type on the copy shown.
    const FormLayout::Record* FirstTypedAmount() const
    {
        const auto& records = Window()->GetLayout().records;
        for (std::size_t i = 0; i < records.size(); ++i) {
            ICalcField* field = Window()->FieldOfRecord(i);
            if (records[i].type == FormLayout::RecordType::DataField && field != nullptr &&
                field->GetKind() == CalcModule::FieldKind::Amount &&
                field->HasFlag(CalcModule::FieldFlag::Calculated | CalcModule::FieldFlag::Protected |
                               CalcModule::FieldFlag::Hidden) == 0)
                return &records[i];
        }
        return nullptr;
    }
    // The copy the forms view shows is the module's, still marked shown.
    void ExpectShownCopyKept(std::uint16_t formId, std::int32_t copies)
    {
        EXPECT_EQ(Federal()->GetCopyCount(formId), copies);
        ASSERT_TRUE(Window()->CheckCopy()) << "the forms view lost its copy";
        EXPECT_NE(Window()->GetFormCopy()->HasFlag(CalcModule::CopyFlag::Shown), 0);
    }
};

TEST_F(PrintInProgram, PrintToPdfWritesALetterSizedReturnHoldingTheWagesAndTheTax)
{
    if (!TestSupport::HavePopplerTools())
        GTEST_SKIP() << "pdfinfo and pdftotext (poppler-utils) are not installed";
    TypeW2();
    const fs::path folder = TestSupport::MakeTempDir("pdf");

    QAction* toPdf = MenuCommand(ProgramCommand::PrintToPdf);
    ASSERT_NE(toPdf, nullptr) << "File > Print to PDF";
    EXPECT_EQ(toPdf->text().toStdString(), "Print to P&DF...");
    PdfRoad road;
    const fs::path file = PrintToPdf(folder, &road);
    // The print center saves the return as PDF; the print dialog then
    // writes PDF only, into a folder the job names its file in.
    EXPECT_EQ(road.center.activeTab, "Save Return As PDF");
    EXPECT_EQ(road.center.button, "Continue");
    EXPECT_FALSE(road.printerChoice) << "PDF only";
    EXPECT_TRUE(road.proposed.ends_with("/")) << road.proposed;
    EXPECT_TRUE(file.filename().string().ends_with(" 2016 Tax Return.pdf")) << file;
    ASSERT_TRUE(fs::exists(file)) << file;
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    const std::vector<std::string> sizes = TestSupport::PdfPageSizes(file.string());
    ASSERT_FALSE(sizes.empty());
    for (const std::string& page : sizes)
        EXPECT_EQ(page, "612x792");
    const std::string text = TestSupport::PdfText(file.string());
    EXPECT_TRUE(text.find("31,000") != std::string::npos || text.find("31000") != std::string::npos) << text;
    EXPECT_TRUE(text.find("2,638") != std::string::npos || text.find("2638") != std::string::npos) << text;
    EXPECT_EQ(theAppObject.GetPrintItemCount(), 0);
}

// The preparer's PDF folder (Preferences > Directories) is where Save Return
// As PDF proposes and writes, not the folder a print dialog last chose.
TEST_F(PrintInProgram, SaveReturnAsPdfWritesIntoThePreparersPdfFolder)
{
    TypeW2();
    const fs::path lastChosen = TestSupport::MakeTempDir("lastpdf");
    PrintCenter::SetPrintPdfDir(lastChosen.string() + "/");
    // A folder as the Directories page keeps it: a path, or one under the
    // documents folder in its stored form.
    const fs::path documents = platform::DocumentsDirectory(true);
    ASSERT_FALSE(documents.empty());
    fs::create_directories(documents / "Pdf Out");
    const struct {
        std::string stored;
        fs::path folder;
    } cases[] = {{TestSupport::MakeTempDir("preppdf").string() + "/", {}},
                 {Tax::MyDocumentsPlaceholder + "/Pdf Out/", documents / "Pdf Out"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const fs::path preparers = c.folder.empty() ? fs::path(c.stored.substr(0, c.stored.size() - 1)) : c.folder;
        app->WriteProfileString("MASTERFORM", "PrepPDFPath", c.stored);
        std::string proposed;
        {
            TestSupport::DialogScript dialogs;
            PrintCenterTest::PageSeen center;
            PrintCenterTest::ExpectFirstButtonPressed(dialogs, &center);
            const auto printed = TestSupport::AnswerModal<CTaxPrinterDlg>([&](CTaxPrinterDlg& dialog) {
                proposed = dialog.findChild<QLineEdit*>("pdfPath")->text().toStdString();
                dialog.accept();  // as proposed
            });
            MenuCommand(ProgramCommand::PrintToPdf)->trigger();
            Pump();
            ASSERT_TRUE(printed.Answered());
            EXPECT_EQ(center.activeTab, "Save Return As PDF");
        }
        EXPECT_EQ(proposed, preparers.string() + "/");
        const fs::path file = preparers / PrintCenter::GetDefaultPdfName(&theModuleManager, "Tax Return");
        EXPECT_TRUE(fs::exists(file)) << file;
        EXPECT_TRUE(fs::is_empty(lastChosen));
    }
}

TEST_F(PrintInProgram, ANewYorkReturnPrintsItsScanPageWhosePdf417HoldsTheReturnsFigures)
{
    if (!TestSupport::HavePopplerTools() || std::system("command -v pdftoppm >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext, pdftoppm) are not installed";
    TypeW2();
    CTaxModule* newYork = theModuleManager.FindModule("NY");
    ASSERT_NE(newYork, nullptr);
    newYork->SetActive(1);
    IFormManager* nyForms = newYork->GetFormManager();
    const std::uint16_t it201 = nyForms->GetFormId("NYIT201");
    ASSERT_NE(it201, 0);
    if (nyForms->GetCopyCount(it201) == 0) {
        ASSERT_NE(nyForms->AddFormCopy(it201, CalcModule::AddCopyMode::New, nullptr), nullptr);
    }
    nyForms->RecalculateAll();
    std::string expected;
    for (const std::string& line : Engine::ElementPages::ScanLines(*nyForms))
        expected += line + "\r";

    const fs::path folder = TestSupport::MakeTempDir("pdf");
    const fs::path file = PrintToPdf(folder);
    ASSERT_TRUE(fs::exists(file)) << file;
    const std::string text = TestSupport::PdfText(file.string());
    EXPECT_NE(text.find("New York State IT-201 Scan Page"), std::string::npos) << text;

    // Every page as a picture; the scan page's symbol read back.
    TestSupport::RunCommand("pdftoppm -r 200 -png '" + file.string() + "' '" + (folder / "page").string() + "'");
    std::vector<std::string> symbols;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".png")
            continue;
        const QImage page(QString::fromStdString(entry.path().string()));
        for (const std::string& symbol : PrintTest::ReadSymbols(page, PrintTest::Format::Pdf417))
            symbols.push_back(symbol);
    }
    EXPECT_EQ(symbols, std::vector<std::string>{expected});
}

// File > Print Preview away from the forms view (here over a report view)
// previews the whole return, each state's pages after the federal ones.
TEST_F(PrintInProgram, PrintPreviewShowsTheFirstPageOfAllAndPagesThrough)
{
    TypeW2();
    // A California return beside the federal one: its pages follow.
    CTaxModule* california = theModuleManager.FindModule("CA");
    ASSERT_NE(california, nullptr);
    california->SetActive(1);
    // Away from the forms view, whose preview is of the form shown.
    QAction* report = MenuCommand(ProgramCommand::ReportDepreciation);
    ASSERT_NE(report, nullptr) << "the depreciation report";
    report->trigger();
    Pump();
    ASSERT_NE(app->Views().GetActiveView(), nullptr);
    ASSERT_EQ(FormsView(), nullptr);
    QAction* preview = MenuCommand(platform::ui::ID_FILE_PRINT_PREVIEW);
    ASSERT_NE(preview, nullptr) << "File > Print Preview";
    std::vector<std::string> captions;
    const auto shown = TestSupport::AnswerModal<PrintView::CPrintPreviewView>(
        [&](PrintView::CPrintPreviewView& view) { captions = PrintCenterTest::PageThrough(view); });
    preview->trigger();
    Pump();
    ASSERT_GE(captions.size(), 2u) << (captions.empty() ? "" : captions.front());
    const std::string total = std::to_string(captions.size());
    EXPECT_EQ(captions.front(), "Page 1 of " + total);
    EXPECT_EQ(captions[1], "Page 2 of " + total);
    EXPECT_EQ(captions.back(), "Page " + total + " of " + total);
    EXPECT_EQ(theAppObject.GetPrintItemCount(), 0);
}

// File > Print Preview in the forms view previews the form shown, not the
// whole return: the preview bears the form's title and holds the pages File >
// Print Form prints of it, one by one.
TEST_F(PrintInProgram, PrintPreviewInTheFormsViewShowsTheFormShownAndPagesThrough)
{
    TypeW2();
    // A California return beside the federal one: the return has more pages.
    CTaxModule* california = theModuleManager.FindModule("CA");
    ASSERT_NE(california, nullptr);
    california->SetActive(1);
    // The 1040 from the forms explorer, as the user opens it (it takes no
    // new copy: a request for one would show none).
    ASSERT_NO_FATAL_FAILURE(OpenFromExplorer("USF1040"));
    ASSERT_NE(Window()->GetFormCopy(), nullptr) << "the form shown";
    QAction* preview = MenuCommand(platform::ui::ID_FILE_PRINT_PREVIEW);
    ASSERT_NE(preview, nullptr) << "File > Print Preview";
    std::vector<std::string> captions;
    std::string title;
    const auto shown = TestSupport::AnswerModal<PrintView::CPrintPreviewView>([&](PrintView::CPrintPreviewView& view) {
        title = view.windowTitle().toStdString();
        captions = PrintCenterTest::PageThrough(view);
    });
    preview->trigger();
    Pump();
    ASSERT_TRUE(shown.Answered()) << "the preview shows without a print dialog";
    EXPECT_EQ(theAppObject.GetPrintItemCount(), 0);
    char formTitle[256] = {};
    Federal()->GetFormTitle(formTitle, sizeof formTitle, Federal()->GetFormId("USF1040"));
    std::string expected = formTitle;
    std::erase(expected, '/');
    EXPECT_EQ(title, expected);

    const fs::path file = TestSupport::MakeTempDir("pdf") / "Form.pdf";
    const auto printed = AnswerPrintDialogWithPdf(file);
    MenuCommand(platform::ui::ID_FILE_PRINT)->trigger();
    Pump();
    ASSERT_TRUE(printed.Answered()) << "File > Print Form";
    const std::size_t pages = TestSupport::PdfPageSizes(file.string()).size();
    ASSERT_GE(pages, 1u);
    ASSERT_EQ(captions.size(), pages);
    const std::string total = std::to_string(pages);
    EXPECT_EQ(captions.front(), "Page 1 of " + total);
    EXPECT_EQ(captions.back(), "Page " + total + " of " + total);
}

// A new copy without entries printed with Ctrl+P stays, and the digit
// typed into its field afterwards lands there: printing lends the copy to a
// window of its own, which never lets it go.
TEST_F(PrintInProgram, AnEmptyNewCopyPrintedWithCtrlPStaysAndTakesTheNextDigit)
{
    ASSERT_NO_FATAL_FAILURE(ShowForms());
    ASSERT_NO_FATAL_FAILURE(OpenFromExplorer("USDW2"));
    QToolButton* newCopy = FormPane()->GetFormBar()->Button(CFormBar::kNewCopy);
    ASSERT_TRUE(newCopy->isEnabled());
    QTest::mouseClick(newCopy, Qt::LeftButton);
    Pump();
    const std::uint16_t formId = Window()->GetFormRec().formId;
    const std::int32_t copies = Federal()->GetCopyCount(formId);
    ASSERT_GE(Window()->GetFormRec().copyNumber, 2) << "a new copy shows";
    const FormLayout::Record* record = FirstTypedAmount();
    ASSERT_NE(record, nullptr) << Window()->GetLayoutName();
    QTest::mouseClick(Window()->viewport(), Qt::LeftButton, {}, Window()->DeviceBox(*record).center());
    Pump();
    ASSERT_TRUE(Entry()->Edit().isVisible());
    ICalcField* field = Window()->GetCurrentField();
    ASSERT_NE(field, nullptr);
    const std::uint16_t fieldId = field->GetFieldId();
    const std::int32_t copyNumber = Window()->GetFormRec().copyNumber;

    const fs::path file = TestSupport::MakeTempDir("pdf") / "Empty copy.pdf";
    const auto dialog = AnswerPrintDialogWithPdf(file);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
    Pump();
    ASSERT_TRUE(dialog.Answered()) << "Ctrl+P: File > Print Form";
    EXPECT_TRUE(fs::exists(file));
    ASSERT_NO_FATAL_FAILURE(ExpectShownCopyKept(formId, copies));

    QTest::keyClick(&Entry()->Edit(), Qt::Key_7);
    QTest::keyClick(&Entry()->Edit(), Qt::Key_Tab);
    Pump();
    ICalcForm* copy = Federal()->GetFormCopy(formId, copyNumber);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetField(fieldId)->GetAmount(), 700);
}

// File > Print to PDF with an empty Form 8949 in the forms view (opened by
// a double click in the explorer) writes the PDF and keeps the copy shown.
TEST_F(PrintInProgram, PrintToPdfWithAnEmptyCopyShownWritesThePdfAndKeepsTheCopy)
{
    ASSERT_NO_FATAL_FAILURE(ShowForms());
    const std::uint16_t form8949 = Federal()->GetFormId("USF8949");
    ASSERT_EQ(Federal()->GetCopyCount(form8949), 0);
    ASSERT_NO_FATAL_FAILURE(OpenFromExplorer("USF8949"));
    ASSERT_EQ(Federal()->GetCopyCount(form8949), 1);

    const fs::path file = PrintToPdf(TestSupport::MakeTempDir("pdf"));
    EXPECT_TRUE(fs::exists(file)) << file;
    ExpectShownCopyKept(form8949, 1);
    EXPECT_EQ(theAppObject.GetPrintItemCount(), 0);
}

// A preview ended over the client manager while the open return was never
// saved leaves a new empty return behind it (the changes were declined on
// the way to the client manager); over the return's own views the return
// stays as it is.
TEST_F(PrintInProgram, APreviewEndedOverTheClientManagerLeavesANewReturnWhenTheOpenOneHasNoFile)
{
    ASSERT_NO_FATAL_FAILURE(TypeW2());
    const auto closePreview = [] {
        return TestSupport::AnswerModal<PrintView::CPrintPreviewView>([](PrintView::CPrintPreviewView& view) {
            view.findChild<QPushButton*>("previewClose")->click();
        });
    };
    {
        const auto shown = closePreview();
        ASSERT_TRUE(app->Printing().PrintOpenReturn(TaxApp::PrintRoad::Preview));
        Pump();
    }
    EXPECT_EQ(Amount("USF1040", "Tax"), 263800) << "over the forms view the return stays";

    {
        TestSupport::PromptScript prompts;
        prompts.Expect("The currently-open return has been modified", platform::IDNO);
        ASSERT_TRUE(app->Views().ShowClientManager());
        Pump();
    }
    ASSERT_TRUE(app->Views().IsClientManagerActive());
    ASSERT_EQ(Amount("USF1040", "Tax"), 263800) << "declined, not yet replaced";
    {
        const auto shown = closePreview();
        app->Printing().PrintOpenReturn(TaxApp::PrintRoad::Preview);
        Pump();
    }
    EXPECT_EQ(Amount("USF1040", "Tax"), 0) << "a new return after the preview";
    EXPECT_FALSE(app->GetActiveDocument()->IsModified());
    EXPECT_TRUE(app->Views().IsClientManagerActive()) << "the client manager stays in front";
}

}  // namespace

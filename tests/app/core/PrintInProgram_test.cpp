// Printing in the running program: the real main window with the program's
// own classes and the stand-in 1040 modules. A W-2 typed on the forms, then
// File > Print to PDF writes a letter-sized PDF holding the wages and the
// computed tax; File > Print Preview shows the pages one by one.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>

#include "app/core/CTaxApp.h"
#include "modules/callback/CTaxAppObject.h"
#include "platform/ui/MenuResources.h"
#include "platform/ui/StandardIds.h"
#include "modules/interface/ModuleConstants.h"
#include "print/view/CTaxPrintView.h"
#include "print/view/CTaxPrinterDlg.h"
#include "taxmodules/engine/ElementPages.h"
#include "tests/app/core/FormsProgramFixture.h"
#include "tests/print/surface/SymbolReader.h"
#include "tests/support/PdfTools.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using ViewKind = CTaxApp::ViewKind;

class PrintInProgram : public FormsProgramTest::FormsProgram {
protected:
    QAction* MenuCommand(int id)
    {
        auto* frame = dynamic_cast<QMainWindow*>(app->GetMainWnd());
        return frame != nullptr ? platform::ui::MenuResources::FindCommand(*frame->menuBar(), id) : nullptr;
    }
    // A 1040 with one W-2 typed on the forms: wages 31,000, withholding 3,600.
    void TypeW2()
    {
        app->SwitchView(ViewKind::Forms);
        // The return's views carry the return menu, as when a return is opened.
        app->SetReturnMenu();
        Pump();
        app->GetMainWnd()->show();
        app->GetMainWnd()->activateWindow();
        ASSERT_TRUE(app->OpenForm({"FEDERAL", "USDW2", 0, false}));
        Pump();
        ASSERT_NE(Entry(), nullptr);
        ASSERT_TRUE(TabTo("Wages"));
        Type("31000");
        ASSERT_TRUE(TabTo("FedWH"));
        Type("3600");
        ASSERT_EQ(Amount("USF1040", "Tax"), 263800);
    }
};

TEST_F(PrintInProgram, PrintToPdfWritesALetterSizedReturnHoldingTheWagesAndTheTax)
{
    if (!TestSupport::HavePopplerTools())
        GTEST_SKIP() << "pdfinfo and pdftotext (poppler-utils) are not installed";
    TypeW2();
    const fs::path folder = TestSupport::MakeTempDir("pdf");
    const fs::path file = folder / "Typed Return.pdf";

    QAction* toPdf = MenuCommand(CTaxApp::kPrintToPdfCommand);
    ASSERT_NE(toPdf, nullptr) << "File > Print to PDF";
    EXPECT_EQ(toPdf->text().toStdString(), "Print to P&DF...");
    bool dialogSeen = false;
    std::string proposed;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CTaxPrinterDlg*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        dialogSeen = true;
        auto* path = dialog->findChild<QLineEdit*>("pdfPath");
        proposed = path->text().toStdString();
        path->setText(QString::fromStdString(file.string()));
        dialog->accept();
    });
    toPdf->trigger();
    Pump();
    ASSERT_TRUE(dialogSeen);
    EXPECT_TRUE(proposed.ends_with(" 2016 Tax Return.pdf")) << proposed;
    ASSERT_TRUE(fs::exists(file));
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
    const fs::path file = folder / "New York.pdf";
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<CTaxPrinterDlg*>(QApplication::activeModalWidget())) {
            dialog->findChild<QLineEdit*>("pdfPath")->setText(QString::fromStdString(file.string()));
            dialog->accept();
        }
    });
    MenuCommand(CTaxApp::kPrintToPdfCommand)->trigger();
    Pump();
    ASSERT_TRUE(fs::exists(file));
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

TEST_F(PrintInProgram, PrintPreviewShowsTheFirstPageOfAllAndPagesThrough)
{
    TypeW2();
    // A California return beside the federal one: its pages follow.
    CTaxModule* california = theModuleManager.FindModule("CA");
    ASSERT_NE(california, nullptr);
    california->SetActive(1);
    QAction* preview = MenuCommand(platform::ui::ID_FILE_PRINT_PREVIEW);
    ASSERT_NE(preview, nullptr) << "File > Print Preview";
    std::vector<std::string> captions;
    QTimer::singleShot(0, [&] {
        auto* view = qobject_cast<PrintView::CPrintPreviewView*>(QApplication::activeModalWidget());
        if (view == nullptr)
            return;
        auto* caption = view->findChild<QLabel*>("previewCaption");
        captions.push_back(caption->text().toStdString());
        for (int i = 1; i < view->pageCount(); ++i) {
            QTest::mouseClick(view->findChild<QPushButton*>("previewNext"), Qt::LeftButton);
            captions.push_back(caption->text().toStdString());
        }
        view->findChild<QPushButton*>("previewClose")->click();
    });
    preview->trigger();
    Pump();
    ASSERT_GE(captions.size(), 2u) << (captions.empty() ? "" : captions.front());
    const std::string total = std::to_string(captions.size());
    EXPECT_EQ(captions.front(), "Page 1 of " + total);
    EXPECT_EQ(captions[1], "Page 2 of " + total);
    EXPECT_EQ(captions.back(), "Page " + total + " of " + total);
    EXPECT_EQ(theAppObject.GetPrintItemCount(), 0);
}

}  // namespace

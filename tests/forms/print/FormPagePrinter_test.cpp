#include "forms/print/FormPagePrinter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include "print/surface/CTaxPrinter.h"
#include "tests/forms/window/FormTestHost.h"
#include "tests/support/QtApp.h"
#include "view/draw/DrawContext.h"

namespace {

using Forms::FormPagePrinter;

TEST(FormPagePrinterPages, OneMorePageThanWholeBandsOfTheHeight)
{
    struct Case {
        int height;
        int pages;
    } cases[] = {{0, 1}, {749, 1}, {750, 2}, {1499, 2}, {1500, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(FormPagePrinter::PagesFor(c.height), c.pages) << c.height;
}

QString PdfText(const std::string& file)
{
    QProcess p;
    p.start("pdftotext", {"-layout", QString::fromStdString(file), "-"});
    EXPECT_TRUE(p.waitForFinished(30000));
    return QString::fromUtf8(p.readAllStandardOutput());
}

class FormPagePrinterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
    void SetUp() override { ASSERT_TRUE(modules.Loaded()); }

    // The copy's pages written to a PDF file, through the print surface.
    std::string PrintToPdf(const FormRec& rec, const Forms::FormPrintOptions& options)
    {
        const std::string file = QDir(dir.path()).filePath("form.pdf").toStdString();
        FormPagePrinter form(modules.host, rec);
        EXPECT_TRUE(form.IsLoaded());
        Print::CTaxPrinter printer;
        EXPECT_TRUE(printer.OpenPdf(file, "Form"));
        for (int page = 1; page <= form.PageCount(); ++page) {
            Draw::DrawContext* dc = printer.StartPdfPage(false);
            EXPECT_TRUE(form.PrintPage(*dc, page, options));
            printer.AddPdfPage(dc, false);
        }
        EXPECT_EQ(printer.ClosePdf(), 1) << printer.LastPdfError();
        return file;
    }

    FormTest::FormTestHost modules;
    QTemporaryDir dir;
};

TEST_F(FormPagePrinterTest, The1040PrintsItsTypedWagesAndComputedFigures)
{
    const FormRec w2 = modules.Copy("FEDERAL", "USDW2");
    modules.Enter(w2, "Wages", "52000");
    modules.Enter(w2, "FedWH", "6100");
    const FormRec f1040 = modules.Copy("FEDERAL", "USF1040");
    Forms::FormPrintOptions options;
    options.watermark = "Do Not File|Client Copy";
    const QString text = PdfText(PrintToPdf(f1040, options));
    EXPECT_TRUE(text.contains("52,000")) << text.toStdString();
    EXPECT_TRUE(text.contains("6,100")) << text.toStdString();
    EXPECT_TRUE(text.contains("Do Not File")) << text.toStdString();
    EXPECT_TRUE(text.contains("Client Copy")) << text.toStdString();
    EXPECT_FALSE(text.contains("/16")) << "no date stamp unless asked";
}

TEST_F(FormPagePrinterTest, DateStampAndAbsentCopies)
{
    const FormRec f1040 = modules.Copy("FEDERAL", "USF1040");
    Forms::FormPrintOptions options;
    options.dateStamp = true;
    options.now.tm_year = 117;
    options.now.tm_mon = 3;
    options.now.tm_mday = 15;
    options.now.tm_hour = 14;
    options.now.tm_min = 5;
    const QString text = PdfText(PrintToPdf(f1040, options));
    EXPECT_TRUE(text.contains("04/15/17")) << text.toStdString();
    EXPECT_TRUE(text.contains("02:05PM")) << text.toStdString();

    FormRec missing = f1040;
    missing.copyNumber = 99;
    FormPagePrinter none(modules.host, missing);
    EXPECT_FALSE(none.IsLoaded());
    EXPECT_EQ(none.PageCount(), 0);
}

}  // namespace

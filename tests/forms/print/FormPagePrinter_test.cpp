/*
 * Tests how a form copy is divided into printed pages and what those pages say on paper. The band
 * tests call the page arithmetic with bare numbers and records, so they need no modules. The
 * fixture tests enter values into copies of a real module host, print a copy page by page into a
 * PDF in a temporary directory and search the text that the pdftotext program reads back from it.
 * That program must therefore be installed where the tests run.
 */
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
    // The heights sit on both sides of the multiples of 750. The expected count is height / 750 +
    // 1 in whole numbers: 749 gives 0 + 1, and 750 gives 1 + 1, so a height that fills its bands
    // exactly still has a further page.
    struct Case {
        int height;
        int pages;
    } cases[] = {{0, 1}, {749, 1}, {750, 2}, {1499, 2}, {1500, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(FormPagePrinter::PagesFor(c.height), c.pages) << c.height;
}

FormLayout::Record Box(FormLayout::RecordType type, int top, int height)
{
    // Type, top and height are what the cases vary; the width is a fixed filler and the other
    // members keep their defaults.
    FormLayout::Record r;
    r.type = type;
    r.top = top;
    r.height = height;
    r.width = 100;
    return r;
}

// A band ends above a line the 750-unit foot would cut (which then printed
// on both pages); frames taller than a line are cut; the last band takes
// the rest.
TEST(FormPagePrinterPages, ABandEndsAboveTheLineItsFootWouldCut)
{
    using Type = FormLayout::RecordType;
    // In "the next foot too" the first line runs from 744 to 762 and crosses 750, so the second
    // band starts at 744. Its own foot is then 744 + 750 = 1494, which the line from 1490 to 1508
    // crosses, so the third starts at 1490. Feet are counted from the previous top, not from
    // multiples of 750.
    struct Case {
        const char* name;
        std::vector<FormLayout::Record> records;
        int height;
        std::vector<int> tops;
    } cases[] = {
        {"nothing at the foot", {Box(Type::TextBlock, 700, 18), Box(Type::DataField, 770, 18)}, 1000, {0, 750}},
        {"a caption across it", {Box(Type::TextBlock, 744, 18), Box(Type::DataField, 744, 18)}, 1000, {0, 744}},
        {"the higher of two", {Box(Type::TextBlock, 740, 18), Box(Type::DataField, 745, 18)}, 1000, {0, 740}},
        {"a frame is cut", {Box(Type::Shape, 100, 900)}, 1000, {0, 750}},
        {"a line is no box", {Box(Type::Line, 740, 30)}, 1000, {0, 750}},
        {"the next foot too", {Box(Type::TextBlock, 744, 18), Box(Type::TextBlock, 1490, 18)}, 1600, {0, 744, 1490}},
        {"one page", {Box(Type::TextBlock, 100, 18)}, 700, {0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormPagePrinter::BandTops(c.records, c.height), c.tops) << c.name;
}

QString PdfText(const std::string& file)
{
    // The final "-" sends the text to standard output, and -layout keeps words of one printed line
    // together. If the program can't start, the wait fails the test and the returned text is
    // empty.
    QProcess p;
    p.start("pdftotext", {"-layout", QString::fromStdString(file), "-"});
    EXPECT_TRUE(p.waitForFinished(30000));
    return QString::fromUtf8(p.readAllStandardOutput());
}

class FormPagePrinterTest : public ::testing::Test {
protected:
    // Runs before the fixture object is built, so the application exists by the time the module
    // host member is constructed.
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
    void SetUp() override { ASSERT_TRUE(modules.Loaded()); }

    // The copy's pages written to a PDF file, through the print surface.
    std::string PrintToPdf(const FormRec& rec, const Forms::FormPrintOptions& options)
    {
        // The file lives in the fixture's temporary directory, which is removed with the fixture;
        // it has to be read before the test ends.
        const std::string file = QDir(dir.path()).filePath("form.pdf").toStdString();
        FormPagePrinter form(modules.host, rec);
        EXPECT_TRUE(form.IsLoaded());
        Print::CTaxPrinter printer;
        EXPECT_TRUE(printer.OpenPdf(file, "Form"));
        // Pages count from 1. StartPdfPage hands out the context for a page and AddPdfPage takes
        // the same one back before the next is started.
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
    // The wages are typed on the W-2 alone; finding them in the printed 1040 shows that the
    // figures were carried over before printing.
    const FormRec w2 = modules.Copy("FEDERAL", "USDW2");
    modules.Enter(w2, "Wages", "52000");
    modules.Enter(w2, "FedWH", "6100");
    const FormRec f1040 = modules.Copy("FEDERAL", "USF1040");
    Forms::FormPrintOptions options;
    // The words on the two sides of the bar are looked for separately, as they need not share a
    // printed line.
    options.watermark = "Do Not File|Client Copy";
    const QString text = PdfText(PrintToPdf(f1040, options));
    EXPECT_TRUE(text.contains("52,000")) << text.toStdString();
    EXPECT_TRUE(text.contains("6,100")) << text.toStdString();
    EXPECT_TRUE(text.contains("Do Not File")) << text.toStdString();
    EXPECT_TRUE(text.contains("Client Copy")) << text.toStdString();
    EXPECT_FALSE(text.contains("/16")) << "no date stamp unless asked";
}

// The 1040's lines hold whole dollars: on paper each ends in the point that
// stands before the form's cents.
TEST_F(FormPagePrinterTest, WholeDollarLinesPrintWithTheirPoint)
{
    const FormRec w2 = modules.Copy("FEDERAL", "USDW2");
    modules.Enter(w2, "Wages", "52000");
    const FormRec f1040 = modules.Copy("FEDERAL", "USF1040");
    const QString text = PdfText(PrintToPdf(f1040, {}));
    EXPECT_TRUE(text.contains("52,000.")) << text.toStdString();
}

TEST_F(FormPagePrinterTest, DateStampAndAbsentCopies)
{
    const FormRec f1040 = modules.Copy("FEDERAL", "USF1040");
    Forms::FormPrintOptions options;
    options.dateStamp = true;
    // A tm counts years from 1900 and months from 0, so 117 and 3 must print as 04/15/17; hour 14
    // must print as 02 with PM.
    options.now.tm_year = 117;
    options.now.tm_mon = 3;
    options.now.tm_mday = 15;
    options.now.tm_hour = 14;
    options.now.tm_min = 5;
    const QString text = PdfText(PrintToPdf(f1040, options));
    EXPECT_TRUE(text.contains("04/15/17")) << text.toStdString();
    EXPECT_TRUE(text.contains("02:05PM")) << text.toStdString();

    // No copy has number 99. Constructing the printer for it is allowed, and with a page count of
    // 0 a loop from page 1 prints nothing.
    FormRec missing = f1040;
    missing.copyNumber = 99;
    FormPagePrinter none(modules.host, missing);
    EXPECT_FALSE(none.IsLoaded());
    EXPECT_EQ(none.PageCount(), 0);
}

}  // namespace

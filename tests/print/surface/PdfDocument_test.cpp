/*
 * Writes real PDF files into a temporary folder through the printer's document calls and inspects
 * them from outside with poppler's command-line tools. A document goes through a fixed sequence:
 * open, then start, render and add for each page, then close. The file appears only on closing, so
 * a released or abandoned document leaves nothing, and a path that cannot be written is reported
 * by the close and not by the open. The tools pdfinfo, pdftotext and pdftoppm must be installed
 * for the first test to pass.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "modules/interface/ModuleConstants.h"
#include "print/surface/CTaxPrinter.h"
#include "tests/print/surface/PrintFakes.h"
#include "tests/print/surface/SymbolReader.h"
#include "tests/support/QtApp.h"
#include "view/draw/DrawContext.h"

namespace {

using Print::CTaxPrinter;
using PrintTest::Element;
using PrintTest::FakeItem;
using PrintTest::FakeModule;

// Output of one of poppler's tools; the test fails when it does not run.
QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess p;
    // Arguments go to the program as a list, without a shell, so blanks in a path need no quoting.
    p.start(program, arguments);
    // The limit is 30 seconds, and a program that cannot be started fails here too. The checks are
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(p.waitForFinished(30000)) << program.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

class PdfDocumentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
    // Builds a path only; the file itself is not created.
    std::string PathOf(const char* name) const { return QDir(dir_.path()).filePath(name).toStdString(); }

    // Each test gets its own folder, which is deleted with all its contents when the test ends.
    QTemporaryDir dir_;
    // The module name matters: with NJ, the PDF417 lines end in "\r", as the read-back below
    // expects.
    FakeModule module_{"NJ"};
};

TEST_F(PdfDocumentTest, PagesAreLetterSizedWithSearchableTextAndReadableSymbols)
{
    const std::string file = PathOf("return.pdf");
    FakeItem form(module_, {
                               {4, 10, 5, 20, "WAGES 45,000."},
                               {40, 1, 1, 0, ""},
                               {42, 1, 1, 0, "NJ1040"},
                               {42, 2, 1, 0, "45000"},
                               {41, 30, 10, 0, std::nullopt},
                           });
    FakeItem wide(module_, {{20, 5, 5, 30, "LANDSCAPE SCHEDULE"}}, CalcModule::PrintItemFlag::Landscape);
    CTaxPrinter printer;
    printer.BeginPrint();
    ASSERT_TRUE(printer.OpenPdf(file, "Return 2016"));
    Draw::DrawContext* page = printer.StartPdfPage(false);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(printer.RenderPage(*page, &form, 1, 0, 0), 1);
    // The page goes back to the printer with the same landscape setting it was started with.
    EXPECT_EQ(printer.AddPdfPage(page, false), 1);
    page = printer.StartPdfPage(true);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(printer.RenderPage(*page, &wide, 1, 0, 0), 1);
    EXPECT_EQ(printer.AddPdfPage(page, true), 1);
    // Nothing is on the disk before the document is closed.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(file)));
    ASSERT_EQ(printer.ClosePdf(), 1) << printer.LastPdfError();

    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask drops the file-type bits. What remains must be read and write for the owner and
    // nothing for others, since a tax return is private.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The tool pads its columns with blanks, and simplified() reduces them to one so that the
    // texts below match. Letter size in points is 8.5 * 72 = 612 by 11 * 72 = 792, swapped for the
    // landscape page.
    const QString info = RunTool("pdfinfo", {"-f", "1", "-l", "2", QString::fromStdString(file)}).simplified();
    EXPECT_TRUE(info.contains("Page 1 size: 612 x 792 pts")) << info.toStdString();
    EXPECT_TRUE(info.contains("Page 2 size: 792 x 612 pts")) << info.toStdString();
    EXPECT_TRUE(info.contains("Title: Return 2016")) << info.toStdString();
    // Finding the words here shows that they are stored as text and not just as shapes.
    const QString text = RunTool("pdftotext", {"-layout", QString::fromStdString(file), "-"});
    EXPECT_TRUE(text.contains("WAGES 45,000.")) << text.toStdString();
    EXPECT_TRUE(text.contains("LANDSCAPE SCHEDULE")) << text.toStdString();

    RunTool("pdftoppm", {"-r", "300", "-gray", "-f", "1", "-l", "1", QString::fromStdString(file),
                     QDir(dir_.path()).filePath("page")});
    // The tool adds the page number to the name it was given, with one digit for a two-page
    // document.
    const QImage rendered(QDir(dir_.path()).filePath("page-1.pgm"));
    ASSERT_FALSE(rendered.isNull());
    EXPECT_EQ(rendered.size(), QSize(2550, 3300));
    // The symbol's corner is at (270, 1450), for column 10 and row 30, so the searched area leaves
    // white around it.
    EXPECT_EQ(PrintTest::ReadSymbolsIn(rendered, QRect(200, 1350, 1200, 700), PrintTest::Format::Pdf417),
              (std::vector<std::string>{"NJ1040\r45000\r"}));
}

TEST_F(PdfDocumentTest, ReleasedOrEmptyNamedDocumentsWriteNothing)
{
    const std::string file = PathOf("cancelled.pdf");
    {
        CTaxPrinter printer;
        ASSERT_TRUE(printer.OpenPdf(file, "Cancelled"));
        Draw::DrawContext* page = printer.StartPdfPage(false);
        ASSERT_NE(page, nullptr);
        printer.AddPdfPage(page, false);
        printer.ReleasePdf();
        // After a release, the calls report failure by 0 or a null page, so a cancelled job may
        // still run through its closing steps.
        EXPECT_EQ(printer.ClosePdf(), 0);
        EXPECT_EQ(printer.StartPdfPage(false), nullptr);
        EXPECT_EQ(printer.AddPdfPage(nullptr, false), 0);
    }
    {
        // A job that ends without closing drops its document.
        CTaxPrinter printer;
        ASSERT_TRUE(printer.OpenPdf(file, "Abandoned"));
        printer.StartPdfPage(false);
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(file)));
    CTaxPrinter printer;
    EXPECT_FALSE(printer.OpenPdf("", "No name"));
    EXPECT_EQ(printer.LastPdfError(), "No file name was given for the PDF document.");
}

TEST_F(PdfDocumentTest, AFailedWriteSaysWhyAndLeavesTheOldFile)
{
    // The name is taken by a folder: it stays, and no stray file is left.
    const std::string taken = PathOf("taken.pdf");
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(taken)));
    CTaxPrinter printer;
    ASSERT_TRUE(printer.OpenPdf(taken, "Taken"));
    // A page started and added without rendering is enough; the document needs a page, not
    // content.
    printer.AddPdfPage(printer.StartPdfPage(false), false);
    EXPECT_EQ(printer.ClosePdf(), 0);
    EXPECT_NE(printer.LastPdfError().find("taken.pdf"), std::string::npos) << printer.LastPdfError();
    EXPECT_TRUE(QFileInfo(QString::fromStdString(taken)).isDir());
    // Hidden files are listed too, so a leftover temporary file with a leading dot would also be
    // noticed.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList());

    const std::string missing = PathOf("no-such-folder/return.pdf");
    // The same printer can open another document after a failed close, and opening succeeds even
    // though the folder does not exist.
    ASSERT_TRUE(printer.OpenPdf(missing, "Missing"));
    printer.AddPdfPage(printer.StartPdfPage(false), false);
    EXPECT_EQ(printer.ClosePdf(), 0);
    EXPECT_NE(printer.LastPdfError().find("no-such-folder"), std::string::npos) << printer.LastPdfError();
}

}  // namespace

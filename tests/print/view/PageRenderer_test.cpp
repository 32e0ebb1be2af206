// The pages of a print job: numbering across items, pagination of long HTML
// items, and the PDF writer (page sizes, text, a file that appears whole or
// not at all), read back with poppler's tools.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>

#include "html/renderer/CHTMLWnd.h"
#include "modules/host/CTaxModuleManager.h"
#include "print/view/PageRenderer.h"
#include "tests/print/view/PrintFakes.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/PdfTools.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using namespace PrintFakes;
namespace Kind = CalcModule::PrintItemKind;
using CalcModule::PrintItemFlag::Landscape;

bool HavePoppler()
{
    return TestSupport::HavePopplerTools();
}

// One "width x height" string per page, in points: "612x792" is upright letter paper, 8.5 * 72 by
// 11 * 72.
std::vector<std::string> PageSizes(const fs::path& pdf)
{
    return TestSupport::PdfPageSizes(pdf.string());
}

// Each paragraph carries its number, so a test can look for a given one, such as the last, in the
// printed text.
std::string LongHtml(int paragraphs)
{
    std::string html = "<html><body>";
    for (int i = 1; i <= paragraphs; ++i)
        html += "<p>Line " + std::to_string(i) + " of the long report</p>";
    return html + "</body></html>";
}

// Holds a renderer over a fake application and a fake surface. Tests add items to the application,
// let the renderer count their pages, then draw single pages or write a PDF.
class PageRendererTest : public testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    PrintView::PageRenderer& Renderer() { return renderer; }
    // The application is given the item's address, so the item must outlive its use in the job.
    void Add(FakeItem& item) { app.AddPrintItem(&item); }
    // Splits a path the way the options hold it: "/tmp/a/Report.pdf" becomes the folder "/tmp/a/",
    // with its closing slash, and the name "Report.pdf".
    PrintCenter::PrintJobOptions PdfOptions(const fs::path& file)
    {
        PrintCenter::PrintJobOptions options(&host, &app);
        options.pdfFolder = file.parent_path().string() + "/";
        options.pdfFileName = file.filename().string();
        return options;
    }

    TestSupport::FakeAppServices services;
    CTaxModuleManager host;
    FakeApp app;
    FakeSurface surface;
    // Built from the three objects above it, so it must stay declared after them.
    PrintView::PageRenderer renderer{host, app, surface};
};

// Checks the mapping from a job's page number to an item and the page within it, with an item of
// no pages in between.
TEST_F(PageRendererTest, JobPagesRunThroughTheItemsInListOrder)
{
    surface.formPages = 3;
    // The form item starts with 0 pages; PreparePages() gives it the 3 that the surface reports.
    // The module items keep the counts they bring.
    FakeItem form(Kind::FormCopy, 0, 0, "form");
    FakeItem module(20, 2, Landscape, "module");
    FakeItem empty(20, 0, 0, "empty");
    FakeItem last(20, 1, 0, "last");
    for (FakeItem* item : {&form, &module, &empty, &last})
        Add(*item);
    renderer.PreparePages();
    EXPECT_EQ(form.GetPageCount(), 3);
    // 3 form pages + 2 module pages + 0 + 1 = 6.
    EXPECT_EQ(renderer.TotalPageCount(), 6);

    struct Expect {
        int n;
        IPrintItem* item;
        int page;
    };
    // The form takes pages 1 to 3 and the module 4 and 5. The empty item is passed over, so 6 is
    // the last item's first page. 0 and 7 lie outside the job and give no item and page 0.
    for (const Expect& e : {Expect{1, &form, 1}, Expect{3, &form, 3}, Expect{4, &module, 1}, Expect{5, &module, 2},
                            Expect{6, &last, 1}, Expect{7, nullptr, 0}, Expect{0, nullptr, 0}}) {
        const auto found = renderer.FindJobPage(e.n);
        EXPECT_EQ(found.item, e.item) << "page " << e.n;
        EXPECT_EQ(found.page, e.page) << "page " << e.n;
    }
    EXPECT_FALSE(renderer.PageIsLandscape(3));
    EXPECT_TRUE(renderer.PageIsLandscape(4));
    // A page number past the end counts as portrait.
    EXPECT_FALSE(renderer.PageIsLandscape(7));

    QImage image(255, 330, QImage::Format_RGB32);
    QPainter painter(&image);
    PrintCenter::PrintJobOptions options(&host, &app);
    renderer.RenderJobPage(painter, 5, false, options);
    // Page 9 does not exist and must draw nothing, so the surface has one entry: job page 5, the
    // module's page 2.
    renderer.RenderJobPage(painter, 9, false, options);
    ASSERT_EQ(surface.drawn.size(), 1u);
    EXPECT_EQ(surface.drawn[0], (std::pair<std::string, int>{"module", 2}));
}

TEST_F(PageRendererTest, ALongHtmlItemRunsOverSeveralPagesEachDrawingItsOwnPart)
{
    FakeItem shortReport(Kind::HtmlText, 0, 0, "<p>One line</p>");
    FakeItem longReport(Kind::HtmlText, 0, 0, LongHtml(400));
    // The same text in a second item must be paged on its own and come to the same count.
    FakeItem sameAgain(Kind::HtmlText, 0, 0, LongHtml(400));
    // A file that cannot be read gives an item of no pages, and the rest of the job goes on.
    FakeItem missing(Kind::HtmlFile, 0, 0, "/no/such/page.htm");
    for (FakeItem* item : {&shortReport, &longReport, &sameAgain, &missing})
        Add(*item);
    renderer.PreparePages();
    EXPECT_EQ(shortReport.GetPageCount(), 1);
    // The exact count depends on the fonts of the machine, so only a lower bound is checked.
    EXPECT_GT(longReport.GetPageCount(), 5);
    EXPECT_EQ(sameAgain.GetPageCount(), longReport.GetPageCount());
    EXPECT_EQ(missing.GetPageCount(), 0);

    // Consecutive pages of the long report differ, and nothing is drawn past
    // its last page.
    auto pageImage = [&](int n) {
        // Letter paper at 100 dots per inch.
        QImage image(850, 1100, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        PrintView::MapPageSpace(painter, image.width(), image.height(), false);
        PrintCenter::PrintJobOptions options(&host, &app);
        renderer.RenderJobPage(painter, n, false, options);
        return image;
    };
    // The short report is page 1, so 2 and 3 are the first two pages of the long one.
    const QImage second = pageImage(2);
    const QImage third = pageImage(3);
    EXPECT_NE(second, third);
    QImage blank(850, 1100, QImage::Format_RGB32);
    blank.fill(Qt::white);
    // Two pages could also differ because one is empty, so the second is compared with a blank
    // page too.
    EXPECT_NE(second, blank);
    // The missing item adds no page, so this number lies past the last page of sameAgain.
    EXPECT_EQ(pageImage(renderer.TotalPageCount() + 1), blank);
}

TEST_F(PageRendererTest, APdfOfPortraitAndLandscapePagesIsLetterSizedPrivateAndSearchable)
{
    if (!HavePoppler())
        GTEST_SKIP() << "pdfinfo and pdftotext (poppler-utils) are not installed";
    FakeItem first(20, 2, 0, "first");
    FakeItem wide(20, 1, Landscape, "wide");
    FakeItem report(Kind::HtmlText, 0, 0, "<p>Quarterly estimate 1,234</p>");
    for (FakeItem* item : {&first, &wide, &report})
        Add(*item);
    const fs::path file = TestSupport::MakeTempDir("pdf") / "Smith 2016 Tax Return.pdf";
    PrintCenter::PrintJobOptions options = PdfOptions(file);

    // No PreparePages() call comes first: WritePdf() counts the pages of the items itself.
    ASSERT_TRUE(PrintView::WritePdf(renderer, "Tax Return", options));
    ASSERT_TRUE(fs::exists(file));
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    // Only the owner may read and write the file, whatever the folder allows.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Two upright pages of the first item, the landscape one with its sides swapped, then the
    // report: the size is chosen page by page.
    EXPECT_EQ(PageSizes(file), (std::vector<std::string>{"612x792", "612x792", "792x612", "612x792"}));
    const std::string text = TestSupport::PdfText(file.string());
    EXPECT_NE(text.find("item first page 2"), std::string::npos) << text;
    EXPECT_NE(text.find("item wide page 1"), std::string::npos) << text;
    EXPECT_NE(text.find("Quarterly estimate 1,234"), std::string::npos) << text;
    // The job takes the items off the application's list once it is written.
    EXPECT_TRUE(app.items.empty());
}

// HTML items are laid out and drawn by the program's own renderer: a page
// generated by name gets a renderer window of its own (given to the item),
// an item may bring its window, and reports carry the job's page number in
// their header band when flagged so.
TEST_F(PageRendererTest, HtmlItemsPrintThroughTheProgramsRendererWithTheirFootersAndHeaders)
{
    if (!HavePoppler())
        GTEST_SKIP() << "pdfinfo and pdftotext (poppler-utils) are not installed";
    const fs::path folder = TestSupport::MakeTempDir("html");
    const fs::path generated = folder / "estimate.htm";
    {
        std::ofstream out(generated);
        out << "<html><head><title>Quarterly Estimate</title></head><body><p>Amount <u>due</u> 1,234</p>"
               "<table border=1><tr><td>Q1</td><td>308</td></tr></table></body></html>";
    }
    FakeItem byName(Kind::GeneratedHtml, 0, 0, generated.string());
    Render::CHTMLWnd window;
    // Long enough for the window to need more than one page, which is checked below.
    window.LoadText(LongHtml(150));
    FakeItem ownWindow(Kind::HtmlWindow, 0, 0, "calendar");
    ownWindow.SetWindow(&window);
    FakeItem report(Kind::HtmlText, 0, CalcModule::PrintItemFlag::PageNumbers, "<p>Numbered report</p>");
    FakeItem missing(Kind::GeneratedHtml, 0, 0, (folder / "none.htm").string());
    for (FakeItem* item : {&byName, &ownWindow, &report, &missing})
        Add(*item);

    renderer.PreparePages();
    // The item hands its window back as a plain void pointer, so the cast must name the true type.
    // The pointer is good only until WritePdf() ends the job.
    auto* made = static_cast<Render::CHTMLWnd*>(byName.GetWindow());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->DocumentTitle(), "Quarterly Estimate");
    EXPECT_EQ(byName.GetPageCount(), 1);
    // The window's own count for the paper is the item's.
    EXPECT_EQ(ownWindow.GetPageCount(), window.GetPageCount(false));
    EXPECT_GT(ownWindow.GetPageCount(), 1);
    EXPECT_EQ(missing.GetPageCount(), 0);
    // No window is left on an item whose page could not be loaded.
    EXPECT_EQ(missing.GetWindow(), nullptr);

    const fs::path file = TestSupport::MakeTempDir("pdf") / "Report.pdf";
    PrintCenter::PrintJobOptions options = PdfOptions(file);
    // The report follows one page of byName and all pages of the window. If the window has 4, the
    // report is page 1 + 4 + 1 = 6, the number its header must show.
    const int reportPage = 1 + ownWindow.GetPageCount() + 1;
    ASSERT_TRUE(PrintView::WritePdf(renderer, "Reports", options));
    const std::string text = TestSupport::PdfText(file.string());
    // The underlined word must stay in line with its neighbours when the text is read back.
    EXPECT_NE(text.find("Amount due 1,234"), std::string::npos) << text;
    EXPECT_NE(text.find("Q1"), std::string::npos) << text;
    EXPECT_NE(text.find("Quarterly Estimate"), std::string::npos) << text;
    // The last paragraph shows that the window was printed to its end.
    EXPECT_NE(text.find("Line 150 of the long report"), std::string::npos) << text;
    EXPECT_NE(text.find("Numbered report"), std::string::npos) << text;
    EXPECT_NE(text.find("Page " + std::to_string(reportPage)), std::string::npos) << text;
    // The missing item comes after the report and adds nothing, so the report's page number is
    // also the number of pages in the file.
    EXPECT_EQ(PageSizes(file).size(), static_cast<std::size_t>(reportPage));
    // The window made for the item went with the job; the item's own stays.
    EXPECT_EQ(byName.GetWindow(), nullptr);
    EXPECT_EQ(ownWindow.GetWindow(), &window);
}

// Runs three failing writes in turn. Each empties the application's list, so the page is added
// again before the next one, and each has its message queued before the call.
TEST_F(PageRendererTest, AFailedWriteLeavesWhatWasThereSaysWhyAndEmptiesTheItems)
{
    FakeItem page(20, 1, 0, "page");
    TestSupport::PromptScript prompts;

    // A folder that is not there: no file, the user is told.
    const fs::path folder = TestSupport::MakeTempDir("pdf");
    const fs::path missing = folder / "gone" / "Smith.pdf";
    Add(page);
    prompts.Expect("Unable to close PDF file " + missing.string(), platform::IDOK);
    PrintCenter::PrintJobOptions options = PdfOptions(missing);
    EXPECT_FALSE(PrintView::WritePdf(renderer, "Tax Return", options));
    // Writing must not create the missing folder either.
    EXPECT_FALSE(fs::exists(folder / "gone"));
    EXPECT_TRUE(app.items.empty());

    // A name taken by a folder: the folder stays as it was, no stray file.
    const fs::path taken = folder / "Taken.pdf";
    fs::create_directory(taken);
    Add(page);
    prompts.Expect("Unable to close PDF file " + taken.string(), platform::IDOK);
    options = PdfOptions(taken);
    EXPECT_FALSE(PrintView::WritePdf(renderer, "Tax Return", options));
    EXPECT_TRUE(fs::is_directory(taken));
    // The folder may hold Taken.pdf and nothing else; a leftover partial file would make the count
    // 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);

    // No file name: nothing written.
    Add(page);
    prompts.Expect("Unable to create PDF file", platform::IDOK);
    // The folder in the options stays valid; the empty name alone must stop the job.
    options.pdfFileName.clear();
    EXPECT_FALSE(PrintView::WritePdf(renderer, "Tax Return", options));
    EXPECT_TRUE(app.items.empty());
    // Every queued message has been shown, so none of the three failures was silent.
    EXPECT_EQ(prompts.Pending(), 0u);
}

TEST_F(PageRendererTest, PagesTheModulesLayOutAreDrawnByThePrintSurfaceWhichReportsWhatItCouldNotDraw)
{
    if (!HavePoppler())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    FakeItem laidOut(20, 1, 0, "laid out");
    laidOut.elements.emplace_back(4, 10, 1, 20, "ADJUSTED GROSS INCOME");
    // Code 39 holds no small letters: a problem, never a wrong symbol.
    laidOut.elements.emplace_back(45, 2, 2, 0, "Tp 123");
    Add(laidOut);
    // The program's own surface takes the place of the fixture's fake one. It is declared before
    // the renderer that uses it, so it outlives it.
    std::unique_ptr<PrintView::IPageSurface> program = PrintView::MakeDefaultPageSurface(&app);
    PrintView::PageRenderer own(host, app, *program);
    const fs::path file = TestSupport::MakeTempDir("pdf") / "Laid out.pdf";
    PrintCenter::PrintJobOptions options = PdfOptions(file);
    TestSupport::PromptScript prompts;
    // The message names the first character that does not fit: the capital T passes and the small
    // p does not.
    prompts.Expect("The Code 39 barcode cannot hold the character \"p\"", platform::IDOK);
    // A symbol that cannot be drawn is reported, yet the PDF is still written with the rest of the
    // page.
    ASSERT_TRUE(PrintView::WritePdf(own, "Tax Return", options));
    EXPECT_EQ(prompts.Pending(), 0u);
    EXPECT_EQ(PageSizes(file), std::vector<std::string>{"612x792"});
    const std::string text = TestSupport::PdfText(file.string());
    EXPECT_NE(text.find("ADJUSTED GROSS INCOME"), std::string::npos) << text;
}

}  // namespace

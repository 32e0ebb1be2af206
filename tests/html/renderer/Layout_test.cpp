// Layout with fixed font measures: at base size 12 text is 16 pixels high
// and 8 pixels a character, so every position below is worked by hand.
#include <gtest/gtest.h>

#include <filesystem>

#include "html/renderer/PagePrinting.h"
#include "tests/support/TestEnvironment.h"
#include "view/controls/CDIBitmap.h"
#include "tests/html/renderer/RendererTestSupport.h"

using namespace Render;
using RendererTest::LayOut;
using RendererTest::Parse;
using RendererTest::SectionAt;
using RendererTest::TableAt;

namespace {

// A line's text and left edge, copied out of the section so that tests can compare plain values.
struct LineView {
    std::string text;
    int x;
};

// A line box holds a start and count into the section's text, not its own string. The substring
// keeps trailing spaces, which the break tests rely on.
std::vector<LineView> LinesOf(const CSection& s)
{
    std::vector<LineView> out;
    for (const LineBox& line : s.Lines())
        out.push_back({s.Text().substr(static_cast<std::size_t>(line.start), static_cast<std::size_t>(line.count)),
                       line.x});
    return out;
}

// The brackets make both the break positions and the trailing spaces visible in a failure message.
std::string Texts(const std::vector<LineView>& lines)
{
    std::string out;
    for (const LineView& l : lines) out += "[" + l.text + "]";
    return out;
}

}  // namespace

TEST(RendererTextFlowTest, LineBreaks)
{
    struct Case {
        const char* name;
        const char* markup;
        int width;
        const char* lines;
    };
    // At 8 pixels a character, 80 holds exactly the ten characters of "aaaa bbbb ". At 100 twelve
    // characters fit, which would split cccc, so the break goes back to the last space. Twenty a's
    // need 160 pixels and stay whole on an overfull line. At 72 "aaaa bbbb" would fit, but its
    // trailing space counts too and makes 80, so the second word moves down.
    const Case cases[] = {
        {"BreakAfterTheSpaceThatFits", "aaaa bbbb cccc", 80, "[aaaa bbbb ][cccc]"},
        {"BreakAtTheLastSpaceBefore", "aaaa bbbb cccc", 100, "[aaaa bbbb ][cccc]"},
        {"WordWiderThanTheLineOverflows", "aaaaaaaaaaaaaaaaaaaa bb", 80, "[aaaaaaaaaaaaaaaaaaaa ][bb]"},
        {"EverythingFits", "aa bb", 800, "[aa bb]"},
        {"TrailingSpacesStayOnTheLine", "aaaa bbbb ", 72, "[aaaa ][bbbb ]"},
    };
    for (const Case& c : cases) {
        auto parsed = Parse(c.markup);
        LayOut(*parsed->page, c.width);
        EXPECT_EQ(c.lines, Texts(LinesOf(*SectionAt(*parsed->page, 0)))) << c.name;
    }
}

TEST(RendererTextFlowTest, AlignedLinesArePlacedWithoutTrailingSpaces)
{
    auto parsed = Parse("<CENTER>ab </CENTER><DIV ALIGN=right>ab </DIV>");
    LayOut(*parsed->page, 100);
    // Counting the trailing space would make the text 24 wide and give 38 here and 76 below.
    EXPECT_EQ(42, SectionAt(*parsed->page, 0)->Lines()[0].x);  // (100 - 16) / 2
    EXPECT_EQ(84, SectionAt(*parsed->page, 1)->Lines()[0].x);  // 100 - 16
}

TEST(RendererTextFlowTest, SectionHeightsAndTops)
{
    auto parsed = Parse("<H1>T</H1><P>aaaa bbbb cccc<HR>");
    const int height = LayOut(*parsed->page, 80);
    // heading 16 + line 24 (relative size 24: 32 pixels high) ... by parts:
    // space 16, "T" 32, space 16, paragraph 14, two lines 32, rule 20.
    EXPECT_EQ(16 + 32 + 16 + 14 + 32 + 20, height);
    // Index 1 is the paragraph's text, because spacing objects and rules are not counted as
    // sections.
    CSection* text = SectionAt(*parsed->page, 1);
    EXPECT_EQ(16 + 32 + 16 + 14, text->top);
}

TEST(RendererTextFlowTest, SpacingObjectsFollowTheBaseSize)
{
    std::vector<int> heights;
    CSectionList page;
    // The objects are built without a parser, so SetPage must run before the height is read; it is
    // what ties them to the page's base size.
    for (int level = 1; level <= 6; ++level) {
        CHeadingSpace space(level);
        space.SetPage(&page);
        heights.push_back(space.height);
    }
    EXPECT_EQ((std::vector<int>{16, 12, 10, 8, 6, 4}), heights);
    CParagraphSpace paragraph;
    paragraph.SetPage(&page);
    EXPECT_EQ(14, paragraph.height);
    CAttributeList none;
    CHorzLine rule(none);
    rule.SetPage(&page);
    EXPECT_EQ(20, rule.height);
    CAttributeList sizes;
    // Values out of range are not clamped to the nearest limit: a size of 25 gives 2 and a width
    // of 150% gives -1.
    sizes.Add(CAttribute{kAttrSize, 25, "25"});
    sizes.Add(CAttribute{kAttrWidth, 150, "150%"});
    CHorzLine odd(sizes);
    EXPECT_EQ(2, odd.size);
    EXPECT_EQ(-1, odd.width);
}

TEST(RendererTextFlowTest, NestedListItemsIndentBy35PerLevel)
{
    auto parsed = Parse("<UL><LI>a<UL><LI>b</UL></UL>");
    LayOut(*parsed->page, 600);
    // The indent grows with list depth, 1 * 35 and then 2 * 35.
    EXPECT_EQ(35, SectionAt(*parsed->page, 0)->Lines()[0].x);
    EXPECT_EQ(70, SectionAt(*parsed->page, 1)->Lines()[0].x);
}

TEST(RendererTextFlowTest, LeftFloatingImageNarrowsLinesUntilItsBottom)
{
    // 40 by 30 placeholder, 5 pixels of space: lines at y 0 and 16 start at
    // 45, the line at 32 is below the image.
    auto parsed = Parse("<IMG ALIGN=LEFT WIDTH=40 HEIGHT=30>aaaa bbbb cccc dddd");
    // Beside the image 85 - 45 = 40 pixels remain, which is five characters: "aaaa " and then
    // "bbbb ". Below it the full 85 are free, and "cccc dddd" needs 72.
    LayOut(*parsed->page, 85);
    const auto lines = LinesOf(*SectionAt(*parsed->page, 0));
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ(45, lines[0].x);
    EXPECT_EQ(45, lines[1].x);
    EXPECT_EQ("bbbb ", lines[1].text);
    EXPECT_EQ(0, lines[2].x);
    EXPECT_EQ("cccc dddd", lines[2].text);
}

TEST(RendererTextFlowTest, ClearMovesBelowTheFloat)
{
    auto parsed = Parse("<IMG ALIGN=LEFT WIDTH=40 HEIGHT=100>x<BR CLEAR=ALL>y");
    LayOut(*parsed->page, 300);
    CSection* after = SectionAt(*parsed->page, 1);
    // The clear shows up as a first line without text that fills the gap, followed by the line
    // with y. The section starts at 16 under the line with x and the float ends at 100, so the gap
    // is 101 - 16 = 85.
    ASSERT_EQ(2u, after->Lines().size());
    EXPECT_EQ(16, after->top);
    EXPECT_EQ(85, after->Lines()[0].textHeight);  // down to one past the float's bottom
    EXPECT_EQ(0, after->Lines()[1].x);
}

TEST(RendererTextFlowTest, PlaceholderImagesAreSizedFromAltText)
{
    auto parsed = Parse("<IMG ALT=abcd><IMG SRC=missing.bmp WIDTH=50 HEIGHT=60>");
    LayOut(*parsed->page, 600);
    const auto& images = SectionAt(*parsed->page, 0)->Images();
    ASSERT_EQ(2u, images.size());
    // 8-point Arial is 11 pixels: 6 a character, 4 characters 24 wide.
    EXPECT_EQ(24 + 26, images[0]->boxWidth);
    EXPECT_EQ(24, images[0]->boxHeight);
    // Explicit WIDTH and HEIGHT are used as they stand, even though the file cannot be loaded.
    EXPECT_EQ(50, images[1]->boxWidth);
    EXPECT_EQ(60, images[1]->boxHeight);
}

TEST(RendererTextFlowTest, PreformattedTextIsNotWrappedAndCountsAtMost500)
{
    auto parsed = Parse("<PRE>" + std::string(100, 'x') + "</PRE>");
    RenderDevice device(RendererTest::Fixed());
    LayOut(*parsed->page, 200);
    // The preformatted section is taken as the last entry on the page, whatever comes before it.
    auto* pre = dynamic_cast<CPreformated*>(parsed->page->At(parsed->page->Count() - 1));
    ASSERT_NE(nullptr, pre);
    // 100 characters need 800 pixels, yet they stay on one line in a width of 200.
    EXPECT_EQ(1u, pre->Lines().size());
    int minimum = 0, maximum = 0;
    // The minimum would equal the maximum for text that cannot wrap, but it is held at 500.
    pre->GetMinMaxWidth(device, minimum, maximum);
    EXPECT_EQ(800, maximum);  // Courier New of 13 pixels: 8 a character
    EXPECT_EQ(500, minimum);
}

TEST(RendererTableTest, PaddingAndSpacingAreStoredPlusOne)
{
    // Without BORDER a padding of 4 stays 4, and with it the value becomes 5. Large values are
    // capped, padding at 50 and spacing at 40. The table belongs to the temporary parse result, so
    // it has to be read within the same statement.
    EXPECT_EQ(4, TableAt(*Parse("<TABLE CELLPADDING=4><TD>a</TABLE>")->page)->Padding());
    EXPECT_EQ(5, TableAt(*Parse("<TABLE BORDER CELLPADDING=4><TD>a</TABLE>")->page)->Padding());
    EXPECT_EQ(50, TableAt(*Parse("<TABLE BORDER CELLPADDING=100><TD>a</TABLE>")->page)->Padding());
    EXPECT_EQ(40, TableAt(*Parse("<TABLE CELLSPACING=100><TD>a</TABLE>")->page)->Spacing());
}

TEST(RendererTableTest, PercentColumnsShareTheTarget)
{
    auto parsed = Parse("<TABLE WIDTH=100%><TR><TD WIDTH=30%>a<TD WIDTH=70%>b</TABLE>");
    LayOut(*parsed->page, 600);
    CHTMLTable* table = TableAt(*parsed->page);
    ASSERT_EQ(2, table->ColumnCount());
    // Target 600 - 3 = 597: 30% is 179, 70% is 418.
    EXPECT_EQ(179, table->ColumnWidth(0));
    EXPECT_EQ(418, table->ColumnWidth(1));
    EXPECT_EQ(600, table->TableWidth());
}

TEST(RendererTableTest, ColumnsWithoutWidthTakeTheirMaximum)
{
    // Overhead per cell: spacing 3 + 2 * padding 1 - 1 = 4.
    auto parsed = Parse("<TABLE><TR><TD>aaa<TD>bb bb</TABLE>");
    LayOut(*parsed->page, 600);
    CHTMLTable* table = TableAt(*parsed->page);
    // Three characters are 24 pixels and "bb bb" is 40, each plus the overhead of 4. The table
    // adds one more spacing of 3, which makes 75.
    EXPECT_EQ(24 + 4, table->ColumnWidth(0));
    EXPECT_EQ(40 + 4, table->ColumnWidth(1));
    EXPECT_EQ(3 + 28 + 44, table->TableWidth());
    // Too narrow for the maximum: each column between its minimum and maximum.
    auto narrow = Parse("<TABLE><TR><TD>aaa<TD>bb bb</TABLE>");
    // Target 60 against minimums 28 + 20 and maximums 28 + 44: the second
    // column gets 20 + 24 * 12 / 24.
    LayOut(*narrow->page, 63);
    CHTMLTable* t = TableAt(*narrow->page);
    // The first column has a single word, so its minimum and maximum are both 28 and it cannot
    // give or take. The 60 - 48 = 12 spare pixels go to the second column, 20 + 12 = 32.
    EXPECT_EQ(28, t->ColumnWidth(0));
    EXPECT_EQ(32, t->ColumnWidth(1));
}

TEST(RendererTableTest, MinimumWiderThanTheTargetOverflows)
{
    auto parsed = Parse("<TABLE><TR><TD>aaaaaaaaaa<TD>bbbbbbbbbb</TABLE>");
    LayOut(*parsed->page, 100);
    CHTMLTable* table = TableAt(*parsed->page);
    // A ten-letter word is 80 pixels plus 4 and cannot be broken, so the columns keep 84 each. The
    // table becomes 84 + 84 + 3 = 171 wide in a space of 100.
    EXPECT_EQ(84, table->ColumnWidth(0));
    EXPECT_EQ(84, table->ColumnWidth(1));
    EXPECT_GT(table->TableWidth(), 100);
}

TEST(RendererTableTest, SpansMakeTheGrid)
{
    auto colspan = Parse("<TABLE><TR><TD COLSPAN=3>a<TR><TD>b<TD>c</TABLE>");
    LayOut(*colspan->page, 600);
    CHTMLTable* wide = TableAt(*colspan->page);
    // The widest row sets the column count. The spanning cell takes three entries in its row,
    // while the shorter row below is not filled up to three.
    EXPECT_EQ(3, wide->ColumnCount());
    EXPECT_EQ(3u, wide->Rows()[0]->cells.size());
    EXPECT_EQ(2u, wide->Rows()[1]->cells.size());

    auto rowspan = Parse("<TABLE><TR><TD ROWSPAN=5>a<TD>b<TR><TD>c</TABLE>");
    LayOut(*rowspan->page, 600);
    CHTMLTable* tall = TableAt(*rowspan->page);
    // A span of 5 is cut to the two rows that exist.
    EXPECT_EQ(2, tall->Rows()[0]->cells[0]->rowSpan);
    // The second row gets a placeholder under the spanning cell.
    ASSERT_EQ(2u, tall->Rows()[1]->cells.size());
    EXPECT_TRUE(tall->Rows()[1]->cells[0]->IsPlaceholder());
}

TEST(RendererTableTest, ManyColumnsAreCutAtTheLimit)
{
    std::string markup = "<TABLE><TR>";
    // The row must have at least as many cells as the limit. If kMaxColumns is raised above 100,
    // this count has to grow with it or the test fails.
    for (int i = 0; i < 100; ++i) markup += "<TD>x";
    markup += "</TABLE>";
    auto parsed = Parse(markup);
    LayOut(*parsed->page, 600);
    EXPECT_EQ(PageLimits::kMaxColumns, TableAt(*parsed->page)->ColumnCount());
}

TEST(RendererTableTest, LeftFloatingTableLetsTextFlowBesideIt)
{
    auto parsed = Parse("<TABLE ALIGN=LEFT><TR><TD>abc</TABLE>xyz");
    LayOut(*parsed->page, 600);
    CHTMLTable* table = TableAt(*parsed->page);
    // A floating table takes no height of its own, so the text after it starts beside it and not
    // below.
    EXPECT_EQ(0, table->height);
    // Table 3 + 24 + 4 = 31 wide, HSPACE 5 and one pixel.
    EXPECT_EQ(31 + 5 + 1, SectionAt(*parsed->page, 0)->Lines()[0].x);
}

TEST(RendererHitTest, LinksUnderPoints)
{
    auto parsed = Parse("aa <A HREF=one>bb</A> cc<BR><A HREF=two>dd</A>");
    LayOut(*parsed->page, 600);
    RenderDevice device(RendererTest::Fixed());
    parsed->page->Paint(device, RRect{0, 0, 600, 600}, 600, 0, 0);
    struct Case {
        int x, y;
        std::string url;
    };
    // The line "aa bb cc" has its link from x 24 up to 40, so 28 and 39 hit and 41 misses. Row 15
    // is the last of the first line. The second line starts at 16, with its link from 0 up to 16,
    // so x 20 is past the end.
    const Case cases[] = {{4, 4, ""}, {28, 4, "one"}, {39, 15, "one"}, {41, 4, ""}, {4, 20, "two"}, {20, 20, ""}};
    for (const Case& c : cases) {
        // A new target for each point, so that a miss cannot show the address found by an earlier
        // one.
        CUrlTarget target;
        parsed->page->HitTestLink(device, c.x, c.y, target);
        EXPECT_EQ(c.url, target.url) << c.x << "," << c.y;
    }
}

TEST(RendererPrintTest, PagesBreakBetweenLines)
{
    RenderDevice device(RendererTest::Fixed());
    const PrintGeometry g = PaperGeometry(false);
    // Letter paper at 96 units an inch is 816 by 1056. Margins of an inch on each side and another
    // 16 units leave a width of 608, and the height is 1056 - 192 = 864.
    EXPECT_EQ(816 - 2 * 96 - 16, g.bodyWidth);
    EXPECT_EQ(864, g.bodyHeight);

    std::string lines;
    for (int i = 0; i < 150; ++i) lines += "line<BR>";
    auto parsed = Parse(lines);
    LayOut(*parsed->page, g.bodyWidth);
    // 54 lines of 16 pixels fill 864 exactly, so 150 lines, or 2400 pixels, need three pages.
    EXPECT_EQ((std::vector<int>{0, 864, 1728}), PaginatePage(*parsed->page, device, g));

    // A paragraph space first: the line crossing 864 moves whole.
    auto shifted = Parse("<P>" + lines);
    LayOut(*shifted->page, g.bodyWidth);
    // With 14 pixels on top, 53 lines end at 14 + 848 = 862. The next one would reach 878, so the
    // second page starts at 862.
    EXPECT_EQ(862, PaginatePage(*shifted->page, device, g)[1]);
}

TEST(RendererPrintTest, PageElementBreaksUnlessAtTheTop)
{
    RenderDevice device(RendererTest::Fixed());
    const PrintGeometry g = PaperGeometry(false);
    auto parsed = Parse("a<PAGE>b");
    LayOut(*parsed->page, g.bodyWidth);
    // The second page starts right below the 16-pixel line with a, although the first page is
    // nearly empty.
    EXPECT_EQ((std::vector<int>{0, 16}), PaginatePage(*parsed->page, device, g));
    auto atTop = Parse("<PAGE>b");
    LayOut(*atTop->page, g.bodyWidth);
    // A break at the very top must not produce an empty first page.
    EXPECT_EQ(1u, PaginatePage(*atTop->page, device, g).size());
}

TEST(RendererPrintTest, TableInTheLowerHalfMovesWhole)
{
    RenderDevice device(RendererTest::Fixed());
    const PrintGeometry g = PaperGeometry(false);
    std::string markup;
    for (int i = 0; i < 50; ++i) markup += "line<BR>";  // 800 pixels
    markup += "<TABLE><TR><TD>a<TR><TD>b<TR><TD>c<TR><TD>d</TABLE>";
    auto parsed = Parse(markup);
    LayOut(*parsed->page, g.bodyWidth);
    const auto tops = PaginatePage(*parsed->page, device, g);
    // 800 of the 864 pixels are used and the four rows do not fit in the remaining 64. The break
    // goes to the top of the table, not between two of its rows.
    ASSERT_EQ(2u, tops.size());
    EXPECT_EQ(TableAt(*parsed->page)->top, tops[1]);
}

TEST(RendererPrintTest, WideContentShrinks)
{
    const DeviceFacts paper = PaperFacts(false);
    EXPECT_EQ(608, DeviceGeometry(paper).bodyWidth);
    const PrintGeometry g = FitToDevice(paper, 2 * 608);
    // Content twice the normal width doubles the units per inch, which prints it at half size. The
    // 16 units taken off the body width are not scaled: 2 * 624 - 16 = 1232, enough for the 1216
    // asked for.
    EXPECT_EQ(192, g.unitsPerInch);
    EXPECT_EQ(2 * 624 - 16, g.bodyWidth);
    // Content that just fits keeps the normal 96.
    EXPECT_EQ(96, FitToDevice(paper, 608).unitsPerInch);
}

// Margins of one inch from the paper's edges whatever part of it the
// device can print: the printable area's offsets and the unprintable
// margins right and below it move the body in device units.
TEST(RendererPrintTest, MarginsInDeviceUnits)
{
    struct Case {
        const char* what;
        DeviceFacts device;
        // Left, top, width, height and paper are in units of 1/96 inch; the clip values are in the
        // device's own pixels.
        int left, top, width, height, paper, clipTop, clipBottom;
    };
    // For the printer, 150 of 600 dots are a quarter inch or 24 units, so the left margin is 96 -
    // 24 = 72, and the printable 4800 dots are 768 units. The body is then 768 - 2 * 72 - 16 =
    // 608. The preview has no offset and keeps the full 96.
    const Case cases[] = {
        // 600 dpi, a quarter inch unprintable all round (5100 x 6600 paper).
        {"printer", PrinterFacts(600, 600, 4800, 6300, 150, 150, 5100, 6600, false), 72, 48, 608, 864, 768, 299, 5702},
        // The same in landscape: top offset twice, bottom margin three times.
        {"printer landscape", PrinterFacts(600, 600, 6300, 4800, 150, 150, 6600, 5100, true), 72, 0, 848, 720, 1008,
         -1, 4502},
        // A preview 850 x 1100 pixels showing the whole paper at 100 dpi.
        {"preview", PreviewFacts(850, 1100, false), 96, 96, 608, 864, 816, 99, 1002},
    };
    for (const Case& c : cases) {
        const PrintGeometry g = DeviceGeometry(c.device);
        EXPECT_EQ(c.left, g.left) << c.what;
        EXPECT_EQ(c.top, g.top) << c.what;
        EXPECT_EQ(c.width, g.bodyWidth) << c.what;
        EXPECT_EQ(c.height, g.bodyHeight) << c.what;
        EXPECT_EQ(c.paper, g.paperWidth) << c.what;
        // The clip reaches one pixel above the body and two below it. For the printer the top of
        // 48 units is dot 300, giving 299, and the body ends at 300 + 5400 = 5700, giving 5702.
        EXPECT_EQ(c.clipTop, g.clipTop) << c.what;
        EXPECT_EQ(c.clipBottom, g.clipBottom) << c.what;
    }
}

TEST(RendererPrintTest, FooterText)
{
    FooterFacts facts{"Title", "Ann Lee", "12-3456789", true, "01/02/17  03:04 PM"};
    // The first argument is a set of bits, 1 for the title and 2 for the name. The date follows
    // whenever it is not empty, and parts left out leave no separator behind.
    EXPECT_EQ("Title - Ann Lee - 01/02/17  03:04 PM", FooterText(3, facts));
    EXPECT_EQ("Title - 01/02/17  03:04 PM", FooterText(1, facts));
    facts.is1040 = false;
    // The number in brackets appears once is1040 is false; with it true the name stands alone.
    EXPECT_EQ("Title - Ann Lee (EIN: 12-3456789) - 01/02/17  03:04 PM", FooterText(3, facts));
    facts.date.clear();
    EXPECT_EQ("", FooterText(0, facts));
    EXPECT_EQ("Ann Lee (EIN: 12-3456789)", FooterText(2, facts));
}

TEST(RendererImageTest, BitmapsComeFromResourcesAndThePageFoldersOnly)
{
    namespace fs = std::filesystem;
    const fs::path root = TestSupport::MakeTempDir("images");
    fs::create_directories(root / "pages" / "Pics");
    // The folder and file names are in mixed case, while the markup below asks for them in lower
    // case.
    fs::copy_file(fs::path(QUORIN_BITMAP_DIR) / "IDB_SLDKBTN.bmp", root / "pages" / "Pics" / "Logo.BMP",
                  fs::copy_options::overwrite_existing);
    fs::copy_file(fs::path(QUORIN_BITMAP_DIR) / "IDB_SLDKBTN.bmp", root / "outside.bmp",
                  fs::copy_options::overwrite_existing);

    auto parsed = Parse("<IMG SRC=IDG_CMATTACH-ZOOMIN><IMG SRC=idg_cmattach-zoomin>"
                        "<IMG SRC=\"no/such/IDB_QUORIN.gif\"><IMG SRC=\"pics/logo.bmp\"><IMG SRC=\"../outside.bmp\">");
    // The folders are set after parsing and before layout, so image files have to be looked up
    // later than Parse.
    parsed->page->folders = {(root / "pages").string()};
    LayOut(*parsed->page, 600);
    const auto& images = SectionAt(*parsed->page, 0)->Images();
    ASSERT_EQ(5u, images.size());
    // IDG_ names a bitmap resource of the same name with IDB_, dashes dropped;
    // the second image of that name is the cached one.
    ASSERT_NE(nullptr, images[0]->bitmap);
    // The second image is written in lower case, so the shared bitmap also shows that names are
    // matched without regard to case.
    EXPECT_EQ(images[0]->bitmap, images[1]->bitmap);
    // A file that is not there falls back to the resource of its base name.
    ASSERT_NE(nullptr, images[2]->bitmap);
    EXPECT_FALSE(images[2]->IsPlaceholder());
    // A file inside the page's folders, named in another case.
    ASSERT_NE(nullptr, images[3]->bitmap);
    EXPECT_EQ(images[3]->bitmap->Width(), images[3]->boxWidth);
    // Never outside them.
    EXPECT_EQ(nullptr, images[4]->bitmap);
    EXPECT_TRUE(images[4]->IsPlaceholder());
    // Five images give three cache entries: the shared resource, the fallback resource and the
    // file. The refused path adds none.
    EXPECT_EQ(3u, parsed->page->Cache().Size());

    parsed->page->imagesEnabled = false;
    // This resource is the one the fallback above loaded, so the placeholder comes from the switch
    // being off.
    auto off = Parse("<IMG SRC=IDB_QUORIN>");
    off->page->imagesEnabled = false;
    LayOut(*off->page, 600);
    EXPECT_TRUE(SectionAt(*off->page, 0)->Images()[0]->IsPlaceholder());
}

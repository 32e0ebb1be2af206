/*
 * Renders pages built from fake print items into a grey letter-size image and judges the result by
 * where its ink lies, how dark it is and what its barcodes say. Elements are placed on a grid of
 * 30 by 50 dots counted from 1, so most expected positions are (column - 1) * 30 and (row - 1) *
 * 50. The fixture keeps one printer, one module and the last image; a new render replaces the
 * image, so measurements must be taken in between. The first tests need no page and check the page
 * fit, the timestamp and the character advances by themselves.
 */
#include "print/surface/CTaxPrinter.h"

#include <gtest/gtest.h>

#include <QPainter>

#include "modules/formats/MetafileWriter.h"
#include "modules/interface/ModuleConstants.h"
#include "tests/print/surface/PrintFakes.h"
#include "tests/print/surface/SymbolReader.h"
#include "tests/support/QtApp.h"
#include "tests/view/draw/FixedFontMetrics.h"
#include "view/draw/DrawContext.h"

namespace {

using Print::CTaxPrinter;
using Print::PageFit;
using PrintTest::Element;
using PrintTest::FakeItem;
using PrintTest::FakeModule;
namespace ItemFlag = CalcModule::PrintItemFlag;
namespace ElementFlag = CalcModule::PrintElementFlag;

struct FitCase {
    const char* name;
    // Dots per inch of the device, then its printable size in its own dots.
    int dpiX, dpiY, horzRes, vertRes;
    bool landscape;
    PageFit expected;
};

class PageFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(PageFitTest, KeepsTheFitAreasProportionsAndCentresIt)
{
    const FitCase& c = GetParam();
    // The device size is first brought to 300 dots per inch, so 4800 by 6360 at 600 becomes 2400
    // by 3180. The result lists left, top, width and height. In the first case the width grows
    // from 2400 to 2415, and half of the extra 15, in whole dots, moves the left edge from 75 to
    // 68.
    EXPECT_EQ(CTaxPrinter().GetPageFit(c.dpiX, c.dpiY, c.horzRes, c.vertRes, c.landscape), c.expected);
}

// Hand-computed from the fit area 2400 by 3200 at (75, 50).
const FitCase kFits[] = {
    // w 2400, h 3180: the device is relatively wider; extX = 2400*3200/3180.
    {"RelativelyWiderDevice", 600, 600, 4800, 6360, false, {68, 50, 2415, 3200}},
    // w 2400, h 3300: taller; extY = 3300, centred up by 50.
    {"RelativelyTallerDevice", 600, 600, 4800, 6600, false, {75, 0, 2400, 3300}},
    {"SameProportions", 300, 300, 2400, 3200, false, {75, 50, 2400, 3200}},
    // Landscape 3200 by 2400 on w 3300, h 2400: wider by 100, centred.
    {"Landscape", 300, 300, 3300, 2400, true, {25, 50, 3300, 2400}},
};

INSTANTIATE_TEST_SUITE_P(Table, PageFitTest, ::testing::ValuesIn(kFits),
                         [](const auto& row) { return std::string(row.param.name); });

// Covers both ends of the twelve-hour clock: hour 0 prints as 12 with AM, hour 12 stays 12 with
// PM, and hour 13 becomes 01.
TEST(CTaxPrinterTimestamp, TwelveHourClockWithTheHalfRightAfterTheSeconds)
{
    struct Case {
        int hour, minute, second;
        const char* expected;
    } cases[] = {
        {0, 5, 9, "01/03/2017 12:05:09AM"},
        {13, 0, 0, "01/03/2017 01:00:00PM"},
        {12, 0, 0, "01/03/2017 12:00:00PM"},
        {11, 59, 59, "01/03/2017 11:59:59AM"},
    };
    for (const Case& c : cases) {
        std::tm t{};
        // The tm structure counts years from 1900 and months from 0, so 117 and 0 print as 2017
        // and 01.
        t.tm_year = 117;
        t.tm_mon = 0;
        t.tm_mday = 3;
        t.tm_hour = c.hour;
        t.tm_min = c.minute;
        t.tm_sec = c.second;
        CTaxPrinter printer;
        // The printer takes its time from this call, so it must come before Timestamp is read.
        EXPECT_EQ(printer.BeginPrint(t), 1);
        EXPECT_EQ(printer.Timestamp(), c.expected);
    }
}

TEST(CTaxPrinterGrid, AdvancesRoundWhereEachCharacterEnds)
{
    EXPECT_EQ(CTaxPrinter::GridAdvances(3, 12), (std::vector<int>{30, 30, 30}));
    EXPECT_EQ(CTaxPrinter::GridAdvances(3, 10), (std::vector<int>{25, 25, 25}));
    EXPECT_EQ(CTaxPrinter::GridAdvances(3, 8), (std::vector<int>{20, 20, 20}));
    // At 11 points a character is 27.5 dots wide. The ends fall at 27.5, 55 and 82.5, rounded to
    // 28, 55 and 83, and the advances are the differences. Rounding every advance by itself would
    // give 84 and drift further with each character.
    EXPECT_EQ(CTaxPrinter::GridAdvances(3, 11), (std::vector<int>{28, 27, 28}));
}

// Gives each test a new printer, module and image, with helpers that render a page and count its
// dark or grey pixels.
class CTaxPrinterPage : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    // Draws page `page` of the item onto a white letter page at 300 dots per
    // inch; the result of RenderPage.
    int Render(FakeItem& item, int page = 1, int watermark = 0)
    {
        // A new white image for every call, so no ink from an earlier render in the same test is
        // left.
        image_ = QImage(2550, 3300, QImage::Format_Grayscale8);
        image_.fill(Qt::white);
        QPainter painter(&image_);
        Draw::DrawContext dc(painter);
        // The painter is local and ends on return, so callers can read image_ at once.
        return printer_.RenderPage(dc, &item, page, 0, watermark);
    }
    int Dark(const QRect& box) const { return PrintTest::DarkPixels(image_, box); }
    // Light grey pixels, the watermark's colour.
    int Grey(const QRect& box) const
    {
        int n = 0;
        // Clipped to the image because reading a pixel outside it is invalid. The loops below run
        // up to and including bottom and right, since QRect's edges are its last pixels.
        const QRect inside = box.intersected(image_.rect());
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x) {
                const int g = qGray(image_.pixel(x, y));
                // The narrow band leaves out the white page, black text and the paler edges of
                // smoothed letters, so it counts the solid inside of the strokes.
                n += (g >= 180 && g <= 200) ? 1 : 0;
            }
        return n;
    }

    // One printer serves all renders of a test, so state left from one page could show up in the
    // next.
    CTaxPrinter printer_;
    FakeModule module_;
    QImage image_;
};

struct WatermarkCase {
    const char* name;
    std::uint32_t flags;
    const char* text;
    // When set, the item gets a form and the render call asks for a watermark; the two go together
    // in these cases.
    bool jobAsks;
    // Tops of the lines drawn (0 when none), each 300 dots high.
    int firstTop;
    // Zero means that there is no second line, so it must not be used as a position.
    int secondTop;
};

class WatermarkTest : public CTaxPrinterPage, public ::testing::WithParamInterface<WatermarkCase> {};

TEST_P(WatermarkTest, DrawsItsLinesInGreyWhereTheFlagsPutThem)
{
    const WatermarkCase& c = GetParam();
    ::testing::NiceMock<ModuleMocks::MockCalcForm> form;
    // The item receives a plain pointer to the form, so the form is declared first and outlives
    // it.
    FakeItem item(module_, {}, c.flags, c.text, c.jobAsks ? &form : nullptr);
    ASSERT_EQ(Render(item, 1, c.jobAsks ? 1 : 0), 1);
    const QRect page = image_.rect();
    if (c.firstTop == 0) {
        EXPECT_EQ(Grey(page), 0);
        return;
    }
    // The limit of 230 is high enough to count the watermark's grey of 180 to 200 as ink.
    const QRect ink = PrintTest::InkBox(image_, 230);
    // A line is as high as the font's cell: 300 dots of em, about 335 with the descent.
    const int expectedBottom = std::max(c.firstTop, c.secondTop) + 340;
    // For a single line, secondTop is 0 and would win the minimum, so firstTop stands in for it.
    // With tops 1200 and 0, the ink must start at 1200 or lower on the page.
    EXPECT_GE(ink.top(), std::min(c.firstTop, c.secondTop == 0 ? c.firstTop : c.secondTop));
    EXPECT_LE(ink.bottom(), expectedBottom);
    EXPECT_GT(Grey(QRect(0, c.firstTop, 2550, 300)), 1000);
    if (c.secondTop != 0) {
        // The check starts 60 dots down because the first line's cell, about 335 high, reaches
        // into the second line's band. With tops 1200 and 1500, the first ends near 1535 and the
        // count starts at 1560.
        EXPECT_GT(Grey(QRect(0, c.secondTop + 60, 2550, 240)), 1000);
    }
    // Centred on x 1275.
    EXPECT_NEAR((ink.left() + ink.right()) / 2.0, 1275, 30);
    // Light grey, never black.
    EXPECT_EQ(Dark(page), 0);
}

const WatermarkCase kWatermarks[] = {
    {"NoneAskedNoneGiven", 0, "", false, 0, 0},
    {"JobAsksForAFormPage", 0, "", true, 1200, 0},
    {"FlagWithoutText", ItemFlag::Watermark, "", false, 1200, 0},
    {"TwoLinesInTheMiddle", 0, "Do Not File|Client Copy", false, 1200, 1500},
    {"TwoLinesAtTheTop", ItemFlag::WatermarkTop, "Do Not File|Client Copy", false, 200, 500},
    {"TwoLinesAtTheBottom", ItemFlag::WatermarkBottom, "Do Not File|Client Copy", false, 2600, 2900},
};

INSTANTIATE_TEST_SUITE_P(Table, WatermarkTest, ::testing::ValuesIn(kWatermarks),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(CTaxPrinterPage, LongWatermarkIsCutToFifteenCharacters)
{
    FakeItem cut(module_, {}, 0, "ABCDEFGHIJKLMNOPQRST");
    ASSERT_EQ(Render(cut), 1);
    // Kept before the next render, which replaces the image.
    const QRect longInk = PrintTest::InkBox(image_, 230);
    FakeItem fifteen(module_, {}, 0, "ABCDEFGHIJKLMNO");
    ASSERT_EQ(Render(fifteen), 1);
    EXPECT_EQ(PrintTest::InkBox(image_, 230), longInk);
}

// The elements are deliberately out of page order. For page 1, the walk stops at the first element
// of page 2, so a later page 1 element is not drawn: an item's elements must be sorted by page.
TEST_F(CTaxPrinterPage, OnlyThePagesElementsAreDrawnAndAHigherPageEndsTheWalk)
{
    FakeItem item(module_, {
                               {4, 5, 1, 10, "PAGE ONE", 0, 1},
                               {4, 10, 1, 10, "PAGE TWO", 0, 2},
                               {4, 20, 1, 10, "LATE ONE", 0, 1},
                           });
    // Row 5, for example, covers the dots from 200 to 249 over the full page width.
    auto rowHasInk = [this](int row) { return Dark(QRect(0, (row - 1) * 50, 2550, 50)) > 0; };
    ASSERT_EQ(Render(item, 1), 1);
    EXPECT_TRUE(rowHasInk(5));
    EXPECT_FALSE(rowHasInk(10));
    EXPECT_FALSE(rowHasInk(20));
    ASSERT_EQ(Render(item, 2), 1);
    EXPECT_FALSE(rowHasInk(5));
    EXPECT_TRUE(rowHasInk(10));
    // For page 2, elements of a lower page are passed over without ending the walk, and the late
    // page 1 element is among them.
    EXPECT_FALSE(rowHasInk(20));
}

TEST_F(CTaxPrinterPage, RightAlignedTextMovesByWholeColumnsUnlessItWasShrunk)
{
    // Five characters in ten columns from column 3 start at column 8: x 210.
    FakeItem right(module_, {{4, 10, 3, 10, "88888", ElementFlag::AlignRight}});
    ASSERT_EQ(Render(right), 1);
    QRect ink = PrintTest::InkBox(image_);
    // Ten columns less five characters moves the text five columns, from 3 to 8, and it ends at
    // 210 + 5 * 30 = 360. The tolerance of 8 dots allows for the blank space at the sides of the
    // glyphs.
    EXPECT_NEAR(ink.left(), 210, 8);
    EXPECT_NEAR(ink.right(), 360, 8);
    // Shrunk: twelve characters into ten columns at 10 points, not moved.
    FakeItem shrunk(module_, {{4, 10, 3, 10, "888888888888", ElementFlag::AlignRight | ElementFlag::ShrinkToFit}});
    ASSERT_EQ(Render(shrunk), 1);
    ink = PrintTest::InkBox(image_);
    // Column 3 starts at (3 - 1) * 30 = 60. At 10 points a character takes 25 dots, so twelve of
    // them fill the 300 dots up to 360.
    EXPECT_NEAR(ink.left(), 60, 8);
    EXPECT_NEAR(ink.right(), 360, 8);
}

TEST_F(CTaxPrinterPage, FitPrintFontShrinksAndAtSixPointsCuts)
{
    QImage scratch(10, 10, QImage::Format_Grayscale8);
    QPainter painter(&scratch);
    Draw::DrawContext dc(painter);
    QString twelve(12, u'X');
    // Ten columns are 300 dots. Twelve characters need 330 at 11 points and exactly 300 at 10, so
    // 10 is the largest size that fits, and the text stays whole.
    EXPECT_EQ(printer_.FitPrintFont(dc, "Courier New", 12, twelve, 10, true, false), 10);
    EXPECT_EQ(twelve.size(), 12);
    QString thirty(30, u'X');
    EXPECT_EQ(printer_.FitPrintFont(dc, "Courier New", 12, thirty, 10, true, false), 6);
    // Six points is the smallest size. A character then takes 15 dots, so 300 / 15 = 20 characters
    // stay, and the caller's own string is shortened.
    EXPECT_EQ(thirty.size(), 20);
    // Fonts were chosen more than once since the start, yet one restore leads back to the
    // context's first font.
    printer_.RestorePrintFont(dc);
    EXPECT_EQ(dc.CurrentFont(), Draw::FontSpec{});
}

TEST_F(CTaxPrinterPage, SelectPrintFontKeepsTheFontWhileUnchangedAndRestoreGivesBackTheOld)
{
    QImage scratch(10, 10, QImage::Format_Grayscale8);
    QPainter painter(&scratch);
    Draw::DrawContext dc(painter);
    const Draw::FontSpec before{"Times New Roman", -20, 400};
    dc.SelectFont(before);
    printer_.SelectPrintFont(dc, "Courier New", 12, true, false);
    // Heights are dots at 300 per inch with a minus sign: 12 points is 12 * 300 / 72 = 50, and 10
    // points is 41.67, rounded to 42. The two switches are bold, which gives weight 700, and
    // italic.
    EXPECT_EQ(dc.CurrentFont(), (Draw::FontSpec{"Courier New", -50, 700}));
    printer_.SelectPrintFont(dc, "Arial", 10, false, true);
    EXPECT_EQ(dc.CurrentFont(), (Draw::FontSpec{"Arial", -42, 400, true}));
    // Two fonts were selected but a single restore is made: it gives back the font from before the
    // first selection, not the Courier in between.
    printer_.RestorePrintFont(dc);
    EXPECT_EQ(dc.CurrentFont(), before);
}

// Elements of kind 42 draw nothing themselves; their texts are gathered by row and a later 41
// draws them as one symbol. Pieces of the same row are joined in item order with no padding for
// their column, and unused rows become empty lines. The module decides the separator, "\r" for NJ
// and a bar for TX.
TEST_F(CTaxPrinterPage, DataLinesJoinIntoThePdf417SymbolAndTexasUsesBars)
{
    struct Case {
        const char* module;
        const char* expected;
    } cases[] = {
        {"NJ", "\r\rROW3-A ROW3-B\r\rROW5\r"},
        {"TX", "||ROW3-A ROW3-B||ROW5|"},
    };
    for (const Case& c : cases) {
        FakeModule module(c.module);
        FakeItem item(module, {
                                  {40, 1, 1, 0, ""},
                                  {42, 3, 1, 0, "ROW3-A"},
                                  {42, 3, 8, 0, " ROW3-B"},
                                  {42, 5, 1, 0, "ROW5"},
                                  {41, 20, 10, 0, std::nullopt},
                              });
        // Both cases use the same printer, so the second also shows that lines gathered for the
        // first do not carry over.
        ASSERT_EQ(Render(item), 1);
        const std::vector<std::string> read =
            PrintTest::ReadSymbolsIn(image_, QRect(200, 900, 1800, 900), PrintTest::Format::Pdf417);
        ASSERT_EQ(read.size(), 1u) << c.module;
        EXPECT_EQ(read[0], c.expected) << c.module;
        // Its corner at ((10 - 1) * 30, (20 - 1) * 50).
        const QRect ink = PrintTest::InkBox(image_);
        EXPECT_EQ(ink.topLeft(), QPoint(270, 950)) << c.module;
        EXPECT_TRUE(printer_.Problems().empty());
    }
}

TEST_F(CTaxPrinterPage, LinearSymbolsAndDataMatrixReadBack)
{
    FakeItem item(module_, {
                               {45, 2, 2, 0, "TP 123456789"},
                               {46, 10, 2, 0, "20161040"},
                               {40, 1, 1, 0, ""},
                               {42, 1, 1, 0, "NJ"},
                               {42, 2, 1, 0, "1040"},
                               {47, 20, 2, 0, std::nullopt},
                           });
    ASSERT_EQ(Render(item), 1);
    // The searched area holds just this symbol and leaves white around it: the bars start at (30,
    // 50), for column 2 and row 2.
    EXPECT_EQ(PrintTest::ReadSymbolsIn(image_, QRect(0, 0, 1200, 300), PrintTest::Format::Code39),
              (std::vector<std::string>{"TP 123456789"}));
    EXPECT_EQ(PrintTest::ReadSymbolsIn(image_, QRect(0, 400, 1200, 250), PrintTest::Format::Interleaved2of5),
              (std::vector<std::string>{"20161040"}));
    // For a Data Matrix the gathered lines end in commas. The area starts at y 900, so in the copy
    // measured below, the symbol's page position of 950 appears as 50.
    EXPECT_EQ(PrintTest::ReadSymbolsIn(image_, QRect(0, 900, 500, 450), PrintTest::Format::DataMatrix),
              (std::vector<std::string>{"NJ,1040,"}));
    // The Data Matrix fills its 300 by 300 dots at (30, 950).
    EXPECT_EQ(PrintTest::InkBox(image_.copy(0, 900, 500, 450)), QRect(30, 50, 300, 300));
}

TEST_F(CTaxPrinterPage, TextASymbologyCannotHoldIsAProblemNotAWrongSymbol)
{
    FakeItem item(module_, {
                               {45, 2, 2, 0, "Tp 123"},
                               {4, 10, 1, 10, "AFTER"},
                           });
    // Refused barcode text does not fail the page: the result is still 1, the next element is
    // drawn, and the message is left in Problems for the caller to show.
    ASSERT_EQ(Render(item), 1);
    EXPECT_EQ(Dark(QRect(0, 0, 2550, 300)), 0);
    EXPECT_GT(Dark(QRect(0, 450, 2550, 50)), 0);
    ASSERT_EQ(printer_.Problems().size(), 1u);
    EXPECT_EQ(printer_.Problems()[0],
              "The Code 39 barcode cannot hold the character \"p\" at position 2; it holds capital letters, digits, "
              "blanks and - . $ / + %.");
}

std::vector<std::uint8_t> BoxPicture()
{
    // One inch by half an inch (box in thousandths), drawn over 2000 by 1000
    // units, filled black edge to edge.
    PictureFormat::MetafileWriter w(1000, 500);
    w.SetWindowOrg(0, 0);
    w.SetWindowExt(2000, 1000);
    w.CreateBrush(0, 0x000000);
    w.SelectObject(0);
    w.CreatePen(5, 0, 0);
    // Objects are numbered in the order they are created, brush 0 and pen 1, and each must be
    // selected before the rectangle is drawn with it.
    w.SelectObject(1);
    w.Rectangle(0, 0, 2000, 1000);
    return w.Finish();
}

TEST_F(CTaxPrinterPage, PlacedPictureIsScaledToItsBoundingBoxAtItsGridCorner)
{
    module_.pictures["BOX"] = BoxPicture();
    // The size on the page comes from the bounding box alone: 1000 by 500 thousandths of an inch
    // is 300 by 150 dots, whatever the 2000 by 1000 drawing units say.
    FakeItem item(module_, {{43, 11, 21, 0, "BOX"}});
    ASSERT_EQ(Render(item), 1);
    // At ((21 - 1) * 30, (11 - 1) * 50), 300 by 150 dots.
    const QRect ink = PrintTest::InkBox(image_);
    EXPECT_NEAR(ink.left(), 600, 1);
    EXPECT_NEAR(ink.top(), 500, 1);
    EXPECT_NEAR(ink.width(), 300, 2);
    EXPECT_NEAR(ink.height(), 150, 2);
}

TEST_F(CTaxPrinterPage, NamedPictureDrawsInThePageSpaceWithItsText)
{
    PictureFormat::MetafileWriter w(8500, 11000);
    // With this extent over 8.5 by 11 inches, one picture unit is one page dot, so the positions
    // below can be checked directly in the image.
    w.SetWindowExt(2550, 3300);
    w.CreateBrush(0, 0x000000);
    w.SelectObject(0);
    w.Rectangle(100, 100, 400, 200);
    w.CreateFont(-50, 700, false, "Courier New");
    w.SelectObject(1);
    w.TextOut(100, 1000, "PICTURE TEXT");
    module_.pictures["PAGE"] = w.Finish();
    FakeItem item(module_, {{2, 1, 1, 0, "PAGE"}, {4, 40, 1, 10, "NEXT"}});
    ASSERT_EQ(Render(item), 1);
    // The rectangle is given by its corners, (100, 100) and (400, 200). The check looks 10 dots
    // inside them and wants nine tenths of the area dark.
    EXPECT_GT(Dark(QRect(110, 110, 280, 80)), 280 * 80 * 9 / 10);
    EXPECT_GT(Dark(QRect(100, 1000, 360, 50)), 0);
    // Row 40 starts at 39 * 50 = 1950. Text after the picture lands on its normal grid place, so
    // the picture's own coordinates must not stay in force.
    EXPECT_GT(Dark(QRect(0, 1950, 2550, 50)), 0);
}

TEST_F(CTaxPrinterPage, APictureThatIsNoPictureEndsThePage)
{
    module_.pictures["BROKEN"] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
                                  24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41};
    FakeItem item(module_, {{4, 5, 1, 10, "BEFORE"}, {2, 1, 1, 0, "BROKEN"}, {4, 40, 1, 10, "AFTER"}});
    // Unreadable picture data stops the page with result 0. What was drawn before it stays on the
    // page, so the caller must look at the result and not at the ink.
    EXPECT_EQ(Render(item), 0);
    EXPECT_GT(Dark(QRect(0, 200, 2550, 50)), 0);
    EXPECT_EQ(Dark(QRect(0, 1950, 2550, 50)), 0);
    // A missing picture is skipped and the page goes on.
    FakeItem missing(module_, {{2, 1, 1, 0, "NONE"}, {4, 40, 1, 10, "AFTER"}});
    EXPECT_EQ(Render(missing), 1);
    EXPECT_GT(Dark(QRect(0, 1950, 2550, 50)), 0);
}

TEST_F(CTaxPrinterPage, TimestampLineIsCentredOnItsBaseline)
{
    std::tm t{};
    t.tm_year = 117;
    t.tm_mday = 3;
    // Sets the time that the line prints, so it has to come before the render.
    printer_.BeginPrint(t);
    // The element's row and column are both 1, but the line is expected at the foot of the page:
    // its place is fixed and not taken from the grid.
    FakeItem item(module_, {{7, 1, 1, 0, ""}});
    ASSERT_EQ(Render(item), 1);
    const QRect ink = PrintTest::InkBox(image_);
    EXPECT_NEAR((ink.left() + ink.right()) / 2.0, 1275, 10);
    EXPECT_LE(ink.bottom(), 3200 + 8);
    EXPECT_GE(ink.top(), 3200 - 40);
}

}  // namespace

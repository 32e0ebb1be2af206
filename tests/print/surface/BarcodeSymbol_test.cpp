/*
 * Draws barcodes through a DrawContext onto a white in-memory page and checks them in two ways: by
 * reading them back with a symbol reader, and by measuring the box of dark pixels they leave. Each
 * drawing sits in its own block so that the painter has finished before the image is examined.
 * Table-driven cases cover data that must survive a round trip and data that must be refused, and
 * single tests cover size, row height, length limit and capacity. The joining of data lines with a
 * separator is tested at the end, without any drawing.
 */
#include "print/surface/BarcodeSymbol.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "tests/print/surface/SymbolReader.h"
#include "tests/support/QtApp.h"
#include "view/draw/DrawContext.h"

namespace {

using Print::BarcodeSymbol;
using Print::Symbology;
using PrintTest::Format;

// A piece of the 300-dots-per-inch page, white.
QImage Page(int width = 1400, int height = 900)
{
    // QImage leaves its pixels uninitialised, so the white fill is needed before any ink can be
    // measured.
    QImage page(width, height, QImage::Format_RGB32);
    page.fill(Qt::white);
    return page;
}

// Returns the smallest rectangle holding every pixel darker than mid grey. A blank image gives an
// empty rectangle, which the refusal test relies on.
QRect Ink(const QImage& image)
{
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ink |= QRect(x, y, 1, 1);
    // The box starts as a null QRect, and uniting a null rectangle with a pixel gives just that
    // pixel, so the box grows from the first dark pixel and not from the corner (0, 0).
    return ink;
}

struct SymbolCase {
    const char* name;
    Symbology symbology;
    Format format;
    const char* data;
    // Width of the narrowest bar or cell, in inches; 0.02 is 6 dots on the 300-dot page.
    double moduleInches;
    // Zero leaves the height to the symbol, which then follows from its rows and the module width;
    // the two-dimensional symbols in the table use this.
    double heightInches;
};

class BarcodeRoundTrip : public ::testing::TestWithParam<SymbolCase> {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
};

TEST_P(BarcodeRoundTrip, ReadsBackTheExactData)
{
    const SymbolCase& c = GetParam();
    QImage page = Page();
    {
        // The painter must be destroyed before the page is read, hence the inner block.
        QPainter painter(&page);
        Draw::DrawContext dc(painter);
        BarcodeSymbol symbol(c.symbology);
        symbol.SetData(c.data);
        // No call to Encode comes first: DrawAt has to work from the data alone.
        ASSERT_TRUE(symbol.DrawAt(dc, 100, 100, c.moduleInches, c.heightInches)) << symbol.Error();
    }
    const std::vector<std::string> read = PrintTest::ReadSymbols(page, c.format);
    // Exactly one symbol must be found; this also guards the access to read[0].
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0], c.data);
}

// The sizes the print items ask for on the 300-dots-per-inch page.
const SymbolCase kRoundTrips[] = {
    {"Code39AtPrintSize", Symbology::Code39, Format::Code39, "SSN 123-45-6789", 0.008, 0.501},
    {"Code39Punctuation", Symbology::Code39, Format::Code39, "A.B$C/D+E%F", 0.008, 0.501},
    {"Interleaved2of5AtPrintSize", Symbology::Interleaved2of5, Format::Interleaved2of5, "0123456789", 0.016, 0.334},
    {"Pdf417Lines", Symbology::Pdf417, Format::Pdf417, "1040\rJOHN Q SAMPLE\r4520000\r\r", 0.02, 0},
    {"Pdf417Latin1", Symbology::Pdf417, Format::Pdf417, "Caf\xC3\xA9 M\xC3\xBCller|12|", 0.015, 0},
    {"DataMatrixLines", Symbology::DataMatrix, Format::DataMatrix, "NJ,1040,123456789,", 0.03, 0},
};

// The row's name becomes part of the test name, so it must be unique in the table and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, BarcodeRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& row) { return std::string(row.param.name); });

class BarcodeSymbolTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
};

TEST_F(BarcodeSymbolTest, SizeFollowsModulesWidthAndHeightInPageDots)
{
    BarcodeSymbol symbol(Symbology::Code39);
    symbol.SetData("1234567");
    ASSERT_TRUE(symbol.Encode());
    // Start, seven characters, stop: 9 characters of 12 modules (wide bars
    // twice the narrow), 8 gaps.
    ASSERT_EQ(symbol.WidthInModules(), 9 * 12 + 8);
    QImage page = Page();
    {
        QPainter painter(&page);
        Draw::DrawContext dc(painter);
        // A module is 2.4 dots here. Rounding every module to 2 dots would give 116 * 2 = 232, so
        // the expected 278 holds only when the width is rounded for the symbol as a whole.
        ASSERT_TRUE(symbol.DrawAt(dc, 40, 60, 0.008, 0.501));
    }
    // 116 modules of 2.4 dots: int(116 * 0.008 * 300 + 0.5) = 278; 0.501 inch 150.
    EXPECT_EQ(Ink(page), QRect(40, 60, 278, 150));
}

TEST_F(BarcodeSymbolTest, HeightZeroIsAsHighAsTheRowsAtTheModuleWidth)
{
    BarcodeSymbol symbol(Symbology::Pdf417);
    symbol.SetData("HEIGHT");
    ASSERT_TRUE(symbol.Encode());
    // Despite its name, this is a height in modules, not a number of PDF417 rows; one such row is
    // several modules high.
    const int rows = symbol.HeightInModules();
    ASSERT_GT(rows, 0);
    QImage page = Page();
    {
        QPainter painter(&page);
        Draw::DrawContext dc(painter);
        ASSERT_TRUE(symbol.DrawAt(dc, 0, 0, 0.02, 0));
    }
    EXPECT_EQ(Ink(page).height(), static_cast<int>(rows * 0.02 * 300 + 0.5));
    EXPECT_EQ(Ink(page).width(), static_cast<int>(symbol.WidthInModules() * 0.02 * 300 + 0.5));
}

TEST_F(BarcodeSymbolTest, FixedRowHeightCountsEveryRowTheSame)
{
    BarcodeSymbol symbol(Symbology::Pdf417);
    symbol.SetData("ROWS");
    ASSERT_TRUE(symbol.Encode());
    const int natural = symbol.HeightInModules();
    // The symbol is encoded again after this call and before its height is read. With a natural
    // height of 21 modules there are 21 / 3 = 7 rows, so the new height is 7 * 5 = 35.
    symbol.SetFixedRowHeight(5);
    ASSERT_TRUE(symbol.Encode());
    // Zint's PDF417 rows are 3 modules high.
    EXPECT_EQ(symbol.HeightInModules(), natural / 3 * 5);
}

TEST_F(BarcodeSymbolTest, LengthLimitEncodesOnlyTheFirstCharacters)
{
    std::string digits;
    // The digits repeat 0 to 9, so a cut in the wrong place shows: the last character kept, at
    // index 1857, is a 7.
    for (int i = 0; i < 2000; ++i)
        digits += static_cast<char>('0' + i % 10);
    // A whole letter page, 8.5 by 11 inches, because a symbol with this much data would not fit
    // the default piece.
    QImage page = Page(2550, 3300);
    {
        QPainter painter(&page);
        Draw::DrawContext dc(painter);
        BarcodeSymbol symbol(Symbology::Pdf417);
        symbol.SetOption1(2);
        symbol.SetOption2(16);
        symbol.SetData(digits);
        symbol.SetMaxLength(1858);
        ASSERT_TRUE(symbol.DrawAt(dc, 50, 50, 0.01, 0)) << symbol.Error();
    }
    const std::vector<std::string> read = PrintTest::ReadSymbols(page, Format::Pdf417);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0], digits.substr(0, 1858));
}

struct RefusedCase {
    const char* name;
    Symbology symbology;
    const char* data;
    // The complete text expected both from the static check and from the symbol after a failed
    // draw.
    const char* message;
};

class BarcodeRefusal : public ::testing::TestWithParam<RefusedCase> {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
};

// Data each symbology cannot hold: a message, and nothing on the page rather
// than a symbol that reads back as other data.
TEST_P(BarcodeRefusal, IsAnErrorAndDrawsNothing)
{
    const RefusedCase& c = GetParam();
    // CheckData needs no symbol object, so callers can test data beforehand and get the same words
    // that DrawAt later reports.
    EXPECT_EQ(BarcodeSymbol::CheckData(c.symbology, c.data), c.message);
    QImage page = Page(600, 300);
    BarcodeSymbol symbol(c.symbology);
    symbol.SetData(c.data);
    {
        QPainter painter(&page);
        Draw::DrawContext dc(painter);
        EXPECT_FALSE(symbol.DrawAt(dc, 10, 10, 0.01, 0.3));
    }
    EXPECT_EQ(symbol.Error(), c.message);
    EXPECT_TRUE(Ink(page).isEmpty());
}

// Positions in the messages count from 1: the euro sign follows the six bytes of "TOTAL ", so it
// is at byte 7. Its literal is split before the 5 because a hex escape takes in every hex digit
// that follows, and "\xAC5" would be read as one escape.
const RefusedCase kRefusals[] = {
    {"Code39LowerCase", Symbology::Code39, "AbC", "The Code 39 barcode cannot hold the character \"b\" at position 2; it holds capital letters, digits, blanks and - . $ / + %."},
    {"Code39StartStopMark", Symbology::Code39, "*12*", "The Code 39 barcode cannot hold the character \"*\" at position 1; it holds capital letters, digits, blanks and - . $ / + %."},
    {"Code39Accent", Symbology::Code39, "CAF\xC3\x89", "The Code 39 barcode cannot hold the character \"\xC3\x89\" at position 4; it holds capital letters, digits, blanks and - . $ / + %."},
    {"Interleaved2of5Letter", Symbology::Interleaved2of5, "12A4", "The Interleaved 2 of 5 barcode cannot hold the character \"A\" at position 3; it holds digits only."},
    {"Interleaved2of5OddCount", Symbology::Interleaved2of5, "12345", "The Interleaved 2 of 5 barcode holds digits in pairs; 5 digits cannot be printed as given."},
    {"Pdf417BeyondLatin1", Symbology::Pdf417, "TOTAL \xE2\x82\xAC" "5", "The PDF417 barcode cannot hold the character \"\xE2\x82\xAC\" at byte 7; it holds Latin-1 text."},
    {"DataMatrixBrokenText", Symbology::DataMatrix, "AB\xC3", "The Data Matrix barcode data are not valid text at byte 3."},
    {"EmptyData", Symbology::Pdf417, "", "The PDF417 barcode has no data to print."},
};

INSTANTIATE_TEST_SUITE_P(Table, BarcodeRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(BarcodeSymbolTest, DataBeyondTheSymbolsCapacityIsAnError)
{
    BarcodeSymbol symbol(Symbology::DataMatrix);
    // The letter X is valid in a Data Matrix, so it is the length that makes encoding fail, not
    // the character check.
    symbol.SetData(std::string(4000, 'X'));
    EXPECT_FALSE(symbol.Encode());
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the encoder's own wording open.
    EXPECT_EQ(symbol.Error().rfind("The Data Matrix barcode could not be made: ", 0), 0u) << symbol.Error();
}

TEST(BarcodeLines, JoinEndsEveryLineWithTheSeparatorGapsIncluded)
{
    Print::BarcodeLines lines;
    lines.SetSeparator("\r");
    lines.SetLine(2, "ROW3");
    lines.SetLine(4, "ROW5");
    EXPECT_EQ(lines.Count(), 5u);
    EXPECT_EQ(lines.Join(), "\r\rROW3\r\rROW5\r");
    lines.Clear();
    EXPECT_EQ(lines.Join(), "");
    // After Clear, a single line comes back without the "\r" set earlier, so code that reuses the
    // object must not count on the old separator.
    lines.SetLine(0, "A");
    EXPECT_EQ(lines.Join(), "A");
}

}  // namespace

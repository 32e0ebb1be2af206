#include "view/draw/DrawContext.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <climits>

#include "tests/support/QtApp.h"
#include "tests/view/draw/FixedFontMetrics.h"

namespace {

namespace Align = Draw::Align;
using Draw::DrawContext;
using Draw::FontSpec;
using Draw::Point;
using Draw::Rect;

struct MulDivCase {
    const char* name;
    int a, b, c, expected;
};

class MulDivTest : public ::testing::TestWithParam<MulDivCase> {};

TEST_P(MulDivTest, RoundsHalfAwayFromZero)
{
    const MulDivCase& c = GetParam();
    EXPECT_EQ(Draw::MulDiv(c.a, c.b, c.c), c.expected);
}

// Values from the page arithmetic: printer fits, font heights at 300 dots per
// inch, the metafile frame of a PDF page.
const MulDivCase kMulDivCases[] = {
    {"FitRatioLetter", 2400, 1000, 3200, 750},
    {"FitRatioDevice", 2400, 1000, 3180, 755},
    {"FitExtent", 2400, 3200, 3180, 2415},
    {"TwelvePointHeight", -12, 300, 72, -50},
    {"TenPointHeightRoundsAway", -10, 300, 72, -42},
    {"FrameWidth", 2550, 2540, 300, 21590},
    {"HalfUp", 5, 1, 2, 3},
    {"HalfDownNegative", -5, 1, 2, -3},
    {"NegativeDivisor", 7, 1, -2, -4},
    {"ZeroDivisor", 1, 1, 0, -1},
    {"Overflow", INT_MAX, 4, 1, -1},
    {"WideProductFits", 100000, 100000, 100000, 100000},
};

INSTANTIATE_TEST_SUITE_P(Table, MulDivTest, ::testing::ValuesIn(kMulDivCases),
                         [](const auto& row) { return std::string(row.param.name); });

class DrawContextTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
    void SetUp() override { image_.fill(Qt::white); }

    // The box holding every pixel darker than mid grey; empty when none.
    QRect Ink() const
    {
        QRect ink;
        for (int y = 0; y < image_.height(); ++y)
            for (int x = 0; x < image_.width(); ++x)
                if (qGray(image_.pixel(x, y)) < 128)
                    ink |= QRect(x, y, 1, 1);
        return ink;
    }

    QImage image_{600, 400, QImage::Format_RGB32};
    DrawTest::FixedFontMetrics fixed_;
};

TEST_F(DrawContextTest, AnisotropicMappingPutsTheFitAreaOnThePrintableArea)
{
    // A 600-dpi printer with 4800 by 6360 printable pixels shows the page
    // space from (68, 50) over 2415 by 3200 dots.
    QPainter painter(&image_);
    DrawContext dc(painter, fixed_);
    dc.SetMapMode(Draw::MapMode::Anisotropic);
    dc.SetWindowOrg(68, 50);
    dc.SetWindowExt(2415, 3200);
    dc.SetViewportOrg(0, 0);
    dc.SetViewportExt(4800, 6360);
    EXPECT_EQ(dc.LPtoDP({68, 50}), (Point{0, 0}));
    EXPECT_EQ(dc.LPtoDP({68 + 2415, 50 + 3200}), (Point{4800, 6360}));
    EXPECT_EQ(dc.LPtoDP({1275, 1650}), (Point{2399, 3180}));
    EXPECT_EQ(dc.DPtoLP({2399, 3180}), (Point{1275, 1650}));
}

TEST_F(DrawContextTest, IsotropicMappingTakesTheSmallerScaleOnBothAxes)
{
    QPainter painter(&image_);
    DrawContext dc(painter, fixed_);
    dc.SetMapMode(Draw::MapMode::Isotropic);
    dc.SetWindowExt(100, 100);
    dc.SetViewportExt(600, 400);
    EXPECT_DOUBLE_EQ(dc.ScaleX(), 4.0);
    EXPECT_DOUBLE_EQ(dc.ScaleY(), 4.0);
    EXPECT_EQ(dc.LPtoDP({100, 100}), (Point{400, 400}));
}

TEST_F(DrawContextTest, ZeroExtentIsRefusedAndTheMappingKept)
{
    QPainter painter(&image_);
    DrawContext dc(painter, fixed_);
    dc.SetMapMode(Draw::MapMode::Anisotropic);
    dc.SetWindowExt(10, 10);
    dc.SetViewportExt(20, 20);
    dc.SetWindowExt(0, 5);
    EXPECT_EQ(dc.WindowExt(), (Draw::Size{10, 10}));
    EXPECT_EQ(dc.LPtoDP({5, 5}), (Point{10, 10}));
}

struct AlignCase {
    const char* name;
    unsigned align;
    // Where the ink of "MMMM" (Courier New, em 50: 4 x 30 dots) must lie
    // horizontally, drawn at x 300.
    int inkLeftMin, inkRightMax;
};

class TextAlignTest : public DrawContextTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlignTest, PlacesTheMeasuredTextAgainstThePoint)
{
    const AlignCase& c = GetParam();
    {
        QPainter painter(&image_);
        DrawContext dc(painter, fixed_);
        dc.SetBkMode(Draw::BackgroundMode::Transparent);
        dc.SelectFont(FontSpec{"Courier New", -50, 400});
        dc.SetTextAlign(c.align | Align::Baseline);
        ASSERT_TRUE(dc.TextOut(300, 200, "MMMM"));
    }
    const QRect ink = Ink();
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.left(), c.inkLeftMin);
    EXPECT_LE(ink.right(), c.inkRightMax);
    // Most of the width is used: the text was not drawn at another size.
    EXPECT_GE(ink.width(), 100);
    // Capitals stand on the baseline.
    EXPECT_LE(ink.bottom(), 200);
    EXPECT_GE(ink.bottom(), 196);
}

const AlignCase kAlignCases[] = {
    {"Left", Align::Left, 300, 420},
    {"Right", Align::Right, 180, 300},
    {"Center", Align::Center, 240, 360},
};

INSTANTIATE_TEST_SUITE_P(Table, TextAlignTest, ::testing::ValuesIn(kAlignCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(DrawContextTest, TopAndBottomAlignmentUseTheFontsAscentAndDescent)
{
    // Fixed measures for em 50: ascent 40, descent 10.
    QImage top = image_;
    {
        QPainter painter(&top);
        DrawContext dc(painter, fixed_);
        dc.SetBkMode(Draw::BackgroundMode::Opaque);
        dc.SetBkColor(Draw::kBlack);
        dc.SelectFont(FontSpec{"Courier New", -50, 400});
        dc.SetTextAlign(Align::Left | Align::Top);
        dc.TextOut(100, 100, "M");
        dc.SetTextAlign(Align::Left | Align::Bottom);
        dc.TextOut(300, 100, "M");
    }
    // The opaque background is the measured cell: 30 wide, 50 high.
    EXPECT_EQ(qGray(top.pixel(100, 100)), 0);
    EXPECT_EQ(qGray(top.pixel(129, 149)), 0);
    EXPECT_EQ(qGray(top.pixel(130, 149)), 255);
    EXPECT_EQ(qGray(top.pixel(100, 150)), 255);
    EXPECT_EQ(qGray(top.pixel(300, 50)), 0);
    EXPECT_EQ(qGray(top.pixel(300, 99)), 0);
    EXPECT_EQ(qGray(top.pixel(300, 100)), 255);
    EXPECT_EQ(qGray(top.pixel(300, 49)), 255);
}

TEST_F(DrawContextTest, TextStaysUprightWhereTheYAxisGrowsUpward)
{
    {
        QPainter painter(&image_);
        DrawContext dc(painter, fixed_);
        dc.SetMapMode(Draw::MapMode::Anisotropic);
        dc.SetWindowExt(600, -400);
        dc.SetViewportExt(600, 400);
        dc.SetViewportOrg(0, 400);
        dc.SetBkMode(Draw::BackgroundMode::Transparent);
        dc.SelectFont(FontSpec{"Courier New", -50, 700});
        dc.SetTextAlign(Align::Left | Align::Top);
        // Logical (100, 300) is device (100, 100); the text hangs below it.
        dc.TextOut(100, 300, "T");
    }
    const QRect ink = Ink();
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.top(), 100);
    EXPECT_LE(ink.bottom(), 150);
    // A T is widest at its top: the first ink row is the bar.
    int topRow = 0;
    int bottomRow = 0;
    for (int x = ink.left(); x <= ink.right(); ++x) {
        topRow += qGray(image_.pixel(x, ink.top())) < 128;
        bottomRow += qGray(image_.pixel(x, ink.bottom())) < 128;
    }
    EXPECT_GT(topRow, 2 * bottomRow);
}

TEST_F(DrawContextTest, GivenAdvancesPlaceEachCharacter)
{
    {
        QPainter painter(&image_);
        DrawContext dc(painter, fixed_);
        dc.SetBkMode(Draw::BackgroundMode::Transparent);
        dc.SelectFont(FontSpec{"Courier New", -50, 400});
        dc.SetTextAlign(Align::Left | Align::Baseline);
        const std::vector<int> advances{200, 30};
        ASSERT_TRUE(dc.ExtTextOut(50, 200, 0, nullptr, "II", &advances));
        const std::vector<int> shortList{30};
        EXPECT_FALSE(dc.ExtTextOut(50, 300, 0, nullptr, "II", &shortList));
    }
    // Two separate strokes 200 dots apart, nothing between them.
    int columnsWithInk = 0;
    for (int x = 100; x < 240; ++x)
        for (int y = 150; y <= 200; ++y)
            if (qGray(image_.pixel(x, y)) < 128) {
                ++columnsWithInk;
                break;
            }
    EXPECT_EQ(columnsWithInk, 0);
    EXPECT_LT(Ink().right(), 290);
    EXPECT_GT(Ink().right(), 250);
    EXPECT_LT(Ink().bottom(), 260);
}

TEST_F(DrawContextTest, DrawTextBreaksWordsOnTheMeasuredWidths)
{
    QPainter painter(&image_);
    DrawContext dc(painter, fixed_);
    // Arial em 10 under the fixed measures: 5 units a character, lines of 10.
    dc.SelectFont(FontSpec{"Arial", -10, 400});
    struct Case {
        const char* name;
        const char* text;
        unsigned format;
        Rect expected;
    } cases[] = {
        {"TwoLines", "one two three", Draw::TextFormat::WordBreak, {0, 0, 40, 20}},
        {"WordWiderThanTheBox", "abcdefghijk x", Draw::TextFormat::WordBreak, {0, 0, 40, 20}},
        {"HardBreak", "a\nb\nc", 0, {0, 0, 5, 30}},
        {"SingleLineIsMeasured", "one two three", Draw::TextFormat::SingleLine, {0, 0, 65, 10}},
        {"PrefixMarkGoes", "&Save && Exit", Draw::TextFormat::SingleLine, {0, 0, 55, 10}},
        {"PrefixMarkKept", "&Save", Draw::TextFormat::SingleLine | Draw::TextFormat::NoPrefix, {0, 0, 25, 10}},
    };
    for (const Case& c : cases) {
        Rect box{0, 0, 40, 0};
        const int height = dc.DrawText(c.text, box, c.format | Draw::TextFormat::CalcRect);
        EXPECT_EQ(box, c.expected) << c.name;
        EXPECT_EQ(height, c.expected.bottom) << c.name;
    }
}

TEST_F(DrawContextTest, ClipNarrowsInDeviceSpaceAndComesBackWithRestore)
{
    {
        QPainter painter(&image_);
        DrawContext dc(painter, fixed_);
        dc.SetMapMode(Draw::MapMode::Anisotropic);
        dc.SetWindowExt(60, 40);
        dc.SetViewportExt(600, 400);
        const int level = dc.Save();
        dc.IntersectClipRect({10, 10, 20, 20});
        dc.IntersectClipRect({15, 5, 30, 18});
        EXPECT_EQ(dc.ClipBox(), (Rect{15, 10, 20, 18}));
        // Pen, mapping and clip saved together.
        dc.SelectPen({Draw::PenStyle::Dash, 3, Draw::Rgb(255, 0, 0)});
        dc.SetWindowExt(600, 400);
        dc.FillRect({0, 0, 600, 400}, Draw::kBlack);
        EXPECT_TRUE(dc.Restore(level));
        EXPECT_FALSE(dc.HasClip());
        EXPECT_EQ(dc.WindowExt(), (Draw::Size{60, 40}));
        EXPECT_EQ(dc.CurrentPen(), Draw::Pen{});
        EXPECT_FALSE(dc.Restore());
        // After the restore a fill reaches everywhere again.
        dc.FillRect({50, 30, 60, 40}, Draw::kBlack);
    }
    EXPECT_EQ(Ink(), QRect(QPoint(150, 100), QPoint(599, 399)).intersected(QRect(QPoint(150, 100), QPoint(199, 179))) |
                         QRect(QPoint(500, 300), QPoint(599, 399)));
}

TEST_F(DrawContextTest, RestoreByLevelTakesBackEveryLaterSave)
{
    QPainter painter(&image_);
    DrawContext dc(painter, fixed_);
    dc.SetTextColor(1);
    const int first = dc.Save();
    dc.SetTextColor(2);
    dc.Save();
    dc.SetTextColor(3);
    dc.Save();
    EXPECT_TRUE(dc.Restore(first));
    EXPECT_EQ(dc.TextColor(), 1u);
    EXPECT_FALSE(dc.Restore(first));
    EXPECT_FALSE(dc.Restore(0));
}

TEST_F(DrawContextTest, LeavesThePainterAsItFoundIt)
{
    QPainter painter(&image_);
    painter.translate(7, 9);
    painter.setClipRect(QRect(0, 0, 50, 50));
    const QTransform before = painter.worldTransform();
    {
        DrawContext dc(painter, fixed_);
        dc.SetMapMode(Draw::MapMode::Anisotropic);
        dc.SetWindowExt(1, 1);
        dc.SetViewportExt(3, 3);
        dc.IntersectClipRect({0, 0, 5, 5});
        dc.ResetClip();
        // Inside the context the caller's clip still holds.
        dc.FillRect({0, 0, 200, 200}, Draw::kBlack);
    }
    EXPECT_EQ(painter.worldTransform(), before);
    EXPECT_TRUE(painter.hasClipping());
    painter.end();
    EXPECT_EQ(Ink(), QRect(7, 9, 50, 50));
}

TEST_F(DrawContextTest, StretchedImageKeepsItsModulesSharp)
{
    QImage bars(4, 1, QImage::Format_Mono);
    bars.setColor(0, qRgb(255, 255, 255));
    bars.setColor(1, qRgb(0, 0, 0));
    bars.fill(0);
    bars.setPixel(1, 0, 1);
    bars.setPixel(3, 0, 1);
    {
        QPainter painter(&image_);
        DrawContext dc(painter, fixed_);
        dc.StretchImage({0, 0, 400, 50}, bars);
    }
    for (int x : {0, 99, 200, 299})
        EXPECT_EQ(qGray(image_.pixel(x, 25)), 255) << x;
    for (int x : {100, 199, 300, 399})
        EXPECT_EQ(qGray(image_.pixel(x, 25)), 0) << x;
}

TEST(FontFaces, StandInsForTheLayoutFaces)
{
    EXPECT_EQ(Draw::FamilyFor("arial"), "Liberation Sans");
    EXPECT_EQ(Draw::FamilyFor("Courier New"), "Liberation Mono");
    EXPECT_EQ(Draw::FamilyFor("TIMES NEW ROMAN"), "Liberation Serif");
    EXPECT_EQ(Draw::FamilyFor("Verdana"), "Verdana");
}

TEST_F(DrawContextTest, RealMetricsOfTheMonospacedStandInFitTheCharacterGrid)
{
    // Courier New at 12 points on the 300-dpi page is 50 dots high and
    // advances 30 dots: the print grid of 10 characters an inch.
    const FontSpec courier{"Courier New", -50, 700};
    const std::vector<int> advances = Draw::QtFontMetrics::Instance().Advances(courier, "0123456789");
    EXPECT_EQ(advances, std::vector<int>(10, 30));
}


// Underline and strike-out run the full placed width, below the baseline and
// through the middle of the capitals; plain text draws neither.
struct DecorationCase {
    const char* name;
    bool underline;
    bool strikeOut;
    bool lineBelowBaseline;
    bool lineThroughLetters;
};

class DecorationTest : public ::testing::TestWithParam<DecorationCase> {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
};

TEST_P(DecorationTest, LinesSpanTheAdvances)
{
    const DecorationCase& c = GetParam();
    QImage image(600, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    DrawTest::FixedFontMetrics fixed;
    {
        QPainter painter(&image);
        DrawContext dc(painter, fixed);
        dc.SetBkMode(Draw::BackgroundMode::Transparent);
        FontSpec font{"Courier New", -60, 400};
        font.underline = c.underline;
        font.strikeOut = c.strikeOut;
        dc.SelectFont(font);
        dc.SetTextAlign(Align::Left | Align::Baseline);
        // Two narrow letters far apart: only a decoration joins them.
        const std::vector<int> advances{300, 36};
        ASSERT_TRUE(dc.ExtTextOut(100, 200, 0, nullptr, "II", &advances));
    }
    // A row with ink across the gap between the letters.
    auto rowJoins = [&](int y) {
        for (int x = 160; x < 380; ++x)
            if (qGray(image.pixel(x, y)) >= 128)
                return false;
        return true;
    };
    bool below = false;
    for (int y = 201; y < 215; ++y)
        below = below || rowJoins(y);
    bool through = false;
    for (int y = 165; y < 195; ++y)
        through = through || rowJoins(y);
    EXPECT_EQ(below, c.lineBelowBaseline);
    EXPECT_EQ(through, c.lineThroughLetters);
    // Nothing past the last advance.
    for (int y = 150; y < 220; ++y)
        EXPECT_GE(qGray(image.pixel(440, y)), 128) << y;
}

const DecorationCase kDecorationCases[] = {
    {"Plain", false, false, false, false},
    {"Underline", true, false, true, false},
    {"StrikeOut", false, true, false, true},
    {"Both", true, true, true, true},
};

INSTANTIATE_TEST_SUITE_P(Table, DecorationTest, ::testing::ValuesIn(kDecorationCases),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace

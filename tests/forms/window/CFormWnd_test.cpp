// The form window offscreen over the built 1040 modules: loading a copy and
// its layout, painting values in the colours of their states, captions,
// zoom, scrolling and damaged layouts.

#include "forms/window/CFormWnd.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <climits>
#include <cstdint>
#include <strings.h>

#include "forms/window/FormRichText.h"
#include "forms/window/FormValueText.h"
#include "foundation/constants/WindowMessages.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "taxmodules/gen/LayoutWriter.h"
#include "tests/forms/window/FormTestHost.h"
#include "tests/support/QtApp.h"

namespace {

using FormLayout::Record;
using FormLayout::RecordType;

// The colour constants hold red in the lowest byte, then green, then blue, the reverse of the
// usual RRGGBB order: 0x0000FF gives pure red here. The top byte is ignored.
QColor Rgb(std::uint32_t colorref)
{
    return QColor(static_cast<int>(colorref & 0xFF), static_cast<int>((colorref >> 8) & 0xFF),
                  static_cast<int>((colorref >> 16) & 0xFF));
}

// Pixels inside the rectangle close to the colour.
int CountColor(const QImage& image, const QRect& rect, const QColor& color)
{
    // Clipping to the image keeps pixelColor within bounds. A rectangle wholly outside gives an
    // empty intersection, so the loops never run and the count is 0. An expectation of zero
    // therefore also passes for a box that lies off the image.
    int count = 0;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            // Each channel may differ by up to 39, so the slightly blended pixels at the edges of
            // glyphs still count, while clearly different colours do not.
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - color.red()) < 40 && std::abs(c.green() - color.green()) < 40 &&
                std::abs(c.blue() - color.blue()) < 40)
                ++count;
        }
    return count;
}

// Fixture that drives one real form window over a module host and judges it by its painted pixels.
// A test enters values through the host, calls Show to load a copy, then Paint to get an image,
// and measures boxes found with FieldRecord and DeviceBox.
class FormWindowTest : public testing::Test {
protected:
    // Runs before the first fixture object is built. The window member is a widget, and Qt needs
    // its application object to exist before any widget is constructed.
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    void SetUp() override
    {
        // A fatal failure here makes the test body be skipped, so no test runs against modules
        // that did not load.
        ASSERT_TRUE(modules.Loaded());
        window.resize(900, 700);
        window.show();
        window.SetModuleHost(&modules.host);
        // The zoom level is static and outlives the window, so a level left by an earlier test has
        // to be reset. The pixel positions in these tests assume level 0 unless they set another.
        CFormWnd::SetApplicationZoomLevel(0);
    }

    bool Show(const char* module, const char* form, int copy = 1)
    {
        // A record that designates no copy returns false before the window is touched, so the
        // window keeps whatever it showed before.
        const FormRec rec = modules.Copy(module, form, copy);
        if (!rec.DesignatesCopy())
            return false;
        // The record must be set first, since LoadFormLayout takes no arguments and loads the copy
        // the window was last given.
        window.SetFormRec(rec);
        return window.LoadFormLayout();
    }

    QImage Paint()
    {
        // Pixels that nothing covers stay magenta. Its lightness is about 127, so such gaps would
        // count as ink in a test that takes lightness below 200 as ink.
        QImage image(window.viewport()->size(), QImage::Format_RGB32);
        image.fill(Qt::magenta);
        // render paints at once into the image, so no event loop has to run and nothing is read
        // back from a screen.
        window.viewport()->render(&image);
        return image;
    }

    const Record* FieldRecord(const char* name, RecordType type = RecordType::DataField, int row = 0)
    {
        // Field names are compared without regard to case, and the first match in layout order
        // wins. The type matters as well: a combo, check box or option field is not found under
        // the default DataField.
        for (const Record& r : window.GetLayout().records)
            if (r.type == type && strcasecmp(r.fieldName.c_str(), name) == 0 && r.row == row)
                return &r;
        // The pointer returned for a match refers to the window's current layout. Look the record
        // up again after loading another layout instead of keeping it.
        return nullptr;
    }

    // The host is declared before the window so that the window is destroyed first, while the
    // modules it was given still exist.
    FormTest::FormTestHost modules;
    CFormWnd window;
};

// Nothing is entered on the 1040 itself. The amounts go into a W-2, so the wages box can hold
// 52,000 only through calculation, which is what its colour has to show.
TEST_F(FormWindowTest, PaintsThe1040WithACalculatedValueInBlueAtItsLayoutPosition)
{
    const FormRec w2 = modules.Copy("FEDERAL", "USDW2");
    modules.Enter(w2, "Wages", "52000");
    modules.Enter(w2, "FedWH", "6100");
    ASSERT_TRUE(Show("FEDERAL", "USF1040"));
    EXPECT_EQ(window.GetLayoutName(), "USF1040");
    EXPECT_TRUE(window.GetLayoutProblem().empty());
    EXPECT_EQ(window.GetTitle(), "Federal Form 1040");

    // The record gives the expected position in layout units, so the test follows the layout if
    // the field is moved.
    const Record* wages = FieldRecord("Wages");
    ASSERT_NE(wages, nullptr);
    // Zoom level 0: one layout unit is one pixel, 10 units of margin.
    const QRect box = window.DeviceBox(*wages);
    EXPECT_EQ(box.topLeft(), QPoint(wages->left + 10, wages->top + 10));
    EXPECT_EQ(box.size(), QSize(wages->width, wages->height));

    const QImage image = Paint();
    // The inner box is taken two pixels in from each side to leave out the black frame. The
    // threshold of 20 pixels asks for visible digits without depending on the exact font.
    EXPECT_GT(CountColor(image, box.adjusted(2, 2, -2, -2), Rgb(FormValueText::kCalculatedColor)), 20)
        << "52,000 drawn in calculated blue";
    // The companion check: the same area must hold no pixel in the colour of entered values.
    EXPECT_EQ(CountColor(image, box.adjusted(2, 2, -2, -2), Rgb(FormValueText::kEnteredColor)), 0);
    // The frame of the box is black on its left edge.
    EXPECT_GT(CountColor(image, QRect(box.left(), box.top() + 2, 1, box.height() - 4), Qt::black), box.height() / 2);
    // The value is right-aligned: its ink sits in the right half.
    const int left = CountColor(image, QRect(box.left() + 2, box.top() + 2, box.width() / 2 - 2, box.height() - 4),
                                Rgb(FormValueText::kCalculatedColor));
    // Both strips are box.width() / 2 - 2 wide so that their counts compare fairly. For a box 100
    // wide, the left strip covers columns 2 to 49 and the right one 49 to 96, and neither touches
    // the frame in column 0.
    const int right = CountColor(image, QRect(box.center().x(), box.top() + 2, box.width() / 2 - 2, box.height() - 4),
                                 Rgb(FormValueText::kCalculatedColor));
    EXPECT_GT(right, left);
}

TEST_F(FormWindowTest, PaintsTheW2WithEnteredValuesInGreenAndItsChoices)
{
    // Unlike the 1040 test, the values are entered on the very form that is shown, so they must
    // appear in the entered colour.
    const FormRec w2 = modules.Copy("FEDERAL", "USDW2");
    modules.Enter(w2, "Wages", "41000");
    modules.Enter(w2, "Code1", "D");
    modules.Enter(w2, "Pension", "X");
    ASSERT_TRUE(Show("FEDERAL", "USDW2"));
    // Paint makes an image as large as the viewport and CountColor clips to it, so a field below
    // the lower edge would count as 0. The taller window brings more of the form into the image.
    window.resize(900, 1000);
    const QImage image = Paint();

    const Record* wages = FieldRecord("Wages");
    ASSERT_NE(wages, nullptr);
    EXPECT_GT(CountColor(image, window.DeviceBox(*wages), Rgb(FormValueText::kEnteredColor)), 20);

    // The type has to be named, because FieldRecord looks for plain data fields by default.
    const Record* code = FieldRecord("Code1", RecordType::ComboField);
    ASSERT_NE(code, nullptr);
    EXPECT_GT(CountColor(image, window.DeviceBox(*code), Rgb(FormValueText::kEnteredColor)), 5) << "the choice D";

    const Record* pension = FieldRecord("Pension", RecordType::CheckBoxField);
    ASSERT_NE(pension, nullptr);
    // The mark is looked for in a square at the left end of the record, with the record's height
    // as its side. Layout heights serve as pixels here because the zoom level is 0.
    const QRect mark(window.DeviceBox(*pension).topLeft(), QSize(pension->height, pension->height));
    EXPECT_GT(CountColor(image, mark, Rgb(FormValueText::kEnteredColor)), 5) << "an X in the ticked box";
    const Record* stat = FieldRecord("Stat", RecordType::CheckBoxField);
    ASSERT_NE(stat, nullptr);
    // Stat was never entered. Its box must show no entered colour, which proves that the pixels
    // counted for Pension come from the mark and not from the box itself.
    EXPECT_EQ(CountColor(image, QRect(window.DeviceBox(*stat).topLeft(), QSize(stat->height, stat->height)),
                         Rgb(FormValueText::kEnteredColor)),
              0);
}

TEST_F(FormWindowTest, StateFormShowsTheFederalFilingStatusAsACalculatedOption)
{
    // The status goes into the federal information form, while the window shows a California form.
    // A mark there must have travelled from one module to the other.
    modules.Enter(modules.Copy("FEDERAL", "USWTPINFO"), "FilingStatus", "2");
    ASSERT_TRUE(Show("CA", "CA540"));
    window.resize(900, 1000);
    const QImage image = Paint();
    const Record* single = FieldRecord("Status1", RecordType::OptionField);
    const Record* joint = FieldRecord("Status2", RecordType::OptionField);
    ASSERT_NE(single, nullptr);
    ASSERT_NE(joint, nullptr);
    // The round button is not inside the record's box but to its left, as a square with the
    // record's height as side and a gap of two pixels. With the box at x = 70 and a height of 20,
    // the button covers columns 48 to 67.
    const auto button = [&](const Record& r) {
        const QRect box = window.DeviceBox(r);
        return QRect(box.left() - r.height - 2, box.top(), r.height, r.height);
    };
    const int singleInk = CountColor(image, button(*single), Rgb(FormValueText::kCalculatedColor));
    const int jointInk = CountColor(image, button(*joint), Rgb(FormValueText::kCalculatedColor));
    EXPECT_GT(jointInk, 5) << "married filing jointly, as on the federal return";
    // The unselected option is checked too, so a painter that marked both buttons would fail.
    EXPECT_EQ(singleInk, 0);
}

TEST_F(FormWindowTest, CaptionBoldRunIsDrawnBold)
{
    TestSupport::EnsureQtApplication();
    const QFont base = CFormWnd::FontFor(TaxModulesGen::LayoutBlob::Font(0, 10));
    FormRichText rich(base);
    rich.Parse("A <b>bold</b> word");
    const QRectF box(0, 0, 300, 20);
    rich.Layout(box, 4 | 32);
    ASSERT_EQ(rich.UsedLines(), 1);
    // This refers to the lines held by rich, so rich must not be parsed or laid out again while it
    // is in use. The markup splits the caption at the two tags into three runs: before, inside and
    // after the bold word.
    const auto& segments = rich.Lines()[0].segments;
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments[1].text, QStringLiteral("bold"));
    EXPECT_TRUE(segments[1].font.bold());
    EXPECT_FALSE(segments[0].font.bold());
    // The bold run has to start exactly where the first run ends, without a gap or an overlap.
    EXPECT_DOUBLE_EQ(segments[1].x, segments[0].width);

    // The bold run carries more ink than the same word drawn plain.
    const auto ink = [&](const std::string& markup) {
        // Each call draws on a fresh white image with the same font and box, so the two counts
        // differ only by the markup.
        QImage image(300, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(Qt::black);
        FormRichText text(base);
        text.Parse(markup);
        text.Draw(painter, box, 4 | 32);
        // The painter is ended before the image is read, so that everything it drew has arrived in
        // the image.
        painter.end();
        return CountColor(image, image.rect(), Qt::black);
    };
    EXPECT_GT(ink("<b>bold</b>"), ink("bold"));
}

TEST_F(FormWindowTest, CaptionsBreakIntoLinesThatFitTheBox)
{
    const QFont base = CFormWnd::FontFor(TaxModulesGen::LayoutBlob::Font(0, 8));
    FormRichText rich(base);
    // The text holds three cases at once: a sentence too long for 120 pixels, two breaks in a row,
    // and a final word too wide for the box.
    rich.Parse("Combine the amounts in the far right column<br><br>for lines 7 through 21 supercalifragilisticexpialidocious");
    rich.Layout(QRectF(0, 0, 120, 200), 0);
    // This has to be fatal: with no used lines, the index UsedLines() - 1 further down would turn
    // into a huge unsigned number.
    ASSERT_GE(rich.UsedLines(), 3);
    for (int i = 0; i < rich.UsedLines(); ++i) {
        const auto& line = rich.Lines()[static_cast<std::size_t>(i)];
        ASSERT_FALSE(line.segments.empty()) << "two breaks in a row leave no blank line: " << i;
        // The width limit is waived just for the line that starts with the oversized word, since
        // that word is not split.
        if (line.segments.front().text != QStringLiteral("supercalifragilisticexpialidocious")) {
            EXPECT_LE(line.width, 120.0) << i;
        }
    }
    EXPECT_EQ(rich.Lines()[static_cast<std::size_t>(rich.UsedLines() - 1)].segments.back().text,
              QStringLiteral("supercalifragilisticexpialidocious"))
        << "a word wider than the box stays whole on its line";

    FormRichText single(base);
    single.Parse("one two three four five six seven eight nine ten");
    // The box is narrow enough that ten words would need several lines, and it has height for
    // them. The flag 32 still keeps them in one slot.
    single.Layout(QRectF(0, 0, 60, 60), 32);
    EXPECT_EQ(single.Lines().size(), 1u) << "single line: one slot";
}

TEST_F(FormWindowTest, ZoomScalesThePageAndTheScrollSteps)
{
    ASSERT_TRUE(Show("FEDERAL", "USF1040"));
    const QSize level0 = window.PageDeviceSize();
    // The page is wider than the layout's page width by its 10 units of margin.
    EXPECT_EQ(level0.width(), window.GetLayout().pageWidth + 10);

    CFormWnd::SetApplicationZoomLevel(3);
    // The level is shared by the application, but a window follows it only when its own zoom
    // setting is on. Until then its extent stays at 96, which is a scale of one.
    EXPECT_EQ(window.ViewportExtent(), 96) << "the zoom setting is off";
    window.Settings().zoom = true;
    EXPECT_EQ(window.ViewportExtent(), 144);
    // At 144 to 96, three pixels are exactly two layout units, so scrolling in steps of 3 moves by
    // whole units. At 208 to 96 the same holds for 13 pixels and six units.
    EXPECT_EQ(window.GetZoomGranularity(), 3);
    // The copy is loaded again under the new zoom, and the record is looked up afresh afterwards
    // because the layout has been replaced.
    window.SetFormRec(window.GetFormRec());
    ASSERT_TRUE(window.LoadFormLayout());
    EXPECT_EQ(window.PageDeviceSize().width(), (window.GetLayout().pageWidth + 10) * 3 / 2);
    const Record* wages = FieldRecord("Wages");
    ASSERT_NE(wages, nullptr);
    // The margin is scaled together with the position, and the product is formed before the
    // division: a field at 100 lands at (100 + 10) * 3 / 2 = 165.
    EXPECT_EQ(window.DeviceBox(*wages).topLeft(), QPoint((wages->left + 10) * 3 / 2, (wages->top + 10) * 3 / 2));
    EXPECT_EQ(window.verticalScrollBar()->maximum() % 3, 0);

    CFormWnd::SetApplicationZoomLevel(7);
    EXPECT_EQ(window.ViewportExtent(), 208);
    // The next paint takes the new level's scroll ranges.
    Paint();
    // The part of the page that does not fit is rounded up to a whole grain, so the last rows stay
    // reachable. An excess of 100 gives 100 / 13 * 13 = 91, plus 13 for the remainder, which makes
    // 104.
    EXPECT_EQ(window.verticalScrollBar()->maximum(),
              std::max(0, window.PageDeviceSize().height() - window.viewport()->height()) / 13 * 13 +
                  ((window.PageDeviceSize().height() - window.viewport()->height()) % 13 ? 13 : 0));
    EXPECT_EQ(window.GetZoomGranularity(), 13);
    // Level 9 lies beyond the highest level, and asking for it leaves 7 in force.
    CFormWnd::SetApplicationZoomLevel(9);
    EXPECT_EQ(CFormWnd::GetApplicationZoomLevel(), 7);
}

// ScrollTarget is static and works on plain numbers, so no window or fixture is needed. With a
// page of 400, a line down moves 50 and a line up moves 100; results are held between 0 and the
// maximum, so 980 + 50 ends at 1000.
TEST(FormWindowScroll, RequestsMoveByTheirStepsInWholeGrains)
{
    using A = QAbstractSlider;
    const struct {
        const char* name;
        // thumb is the dragged position and matters for the SliderMove rows; to is the expected
        // result. With a grain, moves come out in whole multiples: 50 becomes 48 in grains of 3,
        // and 100 becomes 91 in grains of 13, so 260 goes up to 169.
        int action, from, max, page, thumb, grain, to;
    } cases[] = {
        {"line down", A::SliderSingleStepAdd, 0, 1000, 400, 0, 1, 50},
        {"line down at the end", A::SliderSingleStepAdd, 1000, 1000, 400, 0, 1, 1000},
        {"line down near the end", A::SliderSingleStepAdd, 980, 1000, 400, 0, 1, 1000},
        {"line up", A::SliderSingleStepSub, 500, 1000, 400, 0, 1, 400},
        {"line up at the top", A::SliderSingleStepSub, 0, 1000, 400, 0, 1, 0},
        {"page down", A::SliderPageStepAdd, 100, 1000, 400, 0, 1, 500},
        {"page up below the top", A::SliderPageStepSub, 100, 1000, 400, 0, 1, 0},
        {"thumb past the end", A::SliderMove, 0, 1000, 400, 5000, 1, 1000},
        {"to the bottom", A::SliderToMaximum, 10, 1000, 400, 0, 1, 1000},
        {"to the top", A::SliderToMinimum, 10, 1000, 400, 0, 1, 0},
        {"line down in grains of 3", A::SliderSingleStepAdd, 0, 999, 400, 0, 3, 48},
        {"thumb in grains of 3", A::SliderMove, 0, 999, 400, 100, 3, 99},
        {"line up in grains of 13", A::SliderSingleStepSub, 260, 2600, 400, 0, 13, 169},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CFormWnd::ScrollTarget(c.action, c.from, c.max, c.page, c.thumb, c.grain), c.to) << c.name;
}

TEST_F(FormWindowTest, ScrollingMovesThePaintedForm)
{
    ASSERT_TRUE(Show("FEDERAL", "USF1040"));
    window.resize(900, 300);
    // Pending events are delivered first, so that the scroll range belongs to the smaller window
    // before it is read.
    QApplication::processEvents();
    // setValue limits its argument to the maximum. With a shorter range the form would move by
    // less than 100 and the comparison below would mean nothing.
    ASSERT_GT(window.verticalScrollBar()->maximum(), 100);
    const Record* wages = FieldRecord("Wages");
    const QRect before = window.DeviceBox(*wages);
    window.verticalScrollBar()->setValue(100);
    // Device boxes include the scroll position: scrolling down by 100 moves the box up by 100 and
    // leaves its column and size alone.
    EXPECT_EQ(window.DeviceBox(*wages), before.translated(0, -100));
    EXPECT_DOUBLE_EQ(window.ScrollY(), 100.0);
}

// One way to damage a good layout. make is a plain function pointer, so the lambdas given for it
// cannot capture anything; problem says whether the window must report the result as damaged.
struct BadLayout {
    const char* name;
    std::vector<unsigned char> (*make)(const std::vector<unsigned char>& good);
    bool problem;
};

TEST_F(FormWindowTest, DamagedLayoutsShowWhatCameBeforeTheDamage)
{
    ASSERT_TRUE(Show("FEDERAL", "USF1040"));
    // A copy of its own, because the window's layout is replaced on each pass while every case
    // starts from the undamaged bytes.
    const std::vector<unsigned char> good = window.GetLayoutBlob();
    // The offset is kept instead of the record, since the record does not survive the next load.
    const std::size_t wagesAt = FieldRecord("Wages")->offset;
    std::size_t textAt = 0;
    for (const Record& r : window.GetLayout().records)
        if (r.type == RecordType::TextBlock && textAt == 0)
            textAt = r.offset;
    // Zero stands for "no text block found", and the damage below needs a real position to write
    // to.
    ASSERT_GT(textAt, 0u);
    // A static variable can be used by lambdas without a capture. It is assigned in a separate
    // statement because a static initialiser runs only once, even if the test is repeated in the
    // same process.
    static std::size_t firstText = 0;
    firstText = textAt;
    const BadLayout cases[] = {
        {"empty", [](const std::vector<unsigned char>&) { return std::vector<unsigned char>(); }, false},
        {"unknown type",
         [](const std::vector<unsigned char>& g) {
             // The two bytes are appended after the last good record, so the whole form precedes
             // the damage.
             auto b = g;
             b.push_back(0x77);
             b.push_back(0);
             return b;
         },
         true},
        {"truncated",
         [](const std::vector<unsigned char>& g) { return std::vector<unsigned char>(g.begin(), g.end() - 3); }, true},
        {"text length past the end",
         [](const std::vector<unsigned char>& g) {
             auto b = g;
             // The first text block claims far more text than there is.
             b[firstText + 37] = 0xFF;
             // Taken low byte first, the two bytes FF 7F make 32767.
             b[firstText + 38] = 0x7F;
             return b;
         },
         true},
    };
    for (const BadLayout& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> blob = c.make(good);
        // An exactly sized buffer: a read past its end would be caught by the
        // sanitizers.
        blob.shrink_to_fit();
        window.LoadLayoutBlob(blob, "USF1040");
        // An empty layout is expected to give no problem text: having no records is not treated as
        // damage.
        EXPECT_EQ(!window.GetLayoutProblem().empty(), c.problem) << window.GetLayoutProblem();
        const QImage image = Paint();
        EXPECT_FALSE(image.isNull());
        // Wages can be demanded only if reading got past its position. When the damage comes
        // earlier in the layout, the record was never reached and the check is left out.
        if (c.problem && window.GetLayout().endOffset > wagesAt) {
            EXPECT_NE(FieldRecord("Wages"), nullptr) << "records before the damage are kept";
        }
    }
    // Loading the good bytes last shows that the problem text belongs to the current layout and
    // does not linger from an earlier one.
    window.LoadLayoutBlob(good, "USF1040");
    EXPECT_TRUE(window.GetLayoutProblem().empty());
}

TEST_F(FormWindowTest, ClosingANewEmptyCopyDeletesItButKeepsTheReturnsForms)
{
    const FormRec w2 = modules.Copy("FEDERAL", "USDW2");
    IFormManager* forms = modules.host.GetFederalModule()->GetFormManager();
    // The starting count of 1 gives the later 0 its meaning: the copy existed and was removed by
    // the close.
    ASSERT_EQ(forms->GetCopyCount(w2.formId), 1);
    ASSERT_TRUE(Show("FEDERAL", "USDW2"));
    EXPECT_TRUE(window.GetFormCopy()->HasFlag(CalcModule::CopyFlag::Shown));
    EXPECT_EQ(window.WindowProc(WindowMessage::CommitEntry, 0, 0), 1) << "nothing to commit without field entry";
    window.SendMessage(WindowMessage::CloseCopy, 1, 0);
    EXPECT_EQ(forms->GetCopyCount(w2.formId), 0) << "a copy holding nothing goes with its window";
    EXPECT_TRUE(window.GetLayout().Empty());

    ASSERT_TRUE(Show("FEDERAL", "USF1040"));
    // The pointer is taken before the close, so that the form manager's answer afterwards can be
    // compared with the same object.
    ICalcForm* main = window.GetFormCopy();
    window.SendMessage(WindowMessage::CloseCopy, 1, 0);
    EXPECT_EQ(forms->GetFormCopy(main->GetFormId(), 1), main) << "the required 1040 stays";
    EXPECT_FALSE(main->HasFlag(CalcModule::CopyFlag::Shown));
}

// A window that borrows its copy (the printer's) leaves the copy's shown
// mark and its life to the window that shows it: an empty W-2 outlives the
// borrower's close and its destruction, marked or not.
TEST_F(FormWindowTest, ABorrowingWindowNeverUnmarksOrDeletesItsCopy)
{
    const FormRec w2 = modules.Copy("FEDERAL", "USDW2");
    IFormManager* forms = modules.host.GetFederalModule()->GetFormManager();
    ICalcForm* copy = forms->GetFormCopy(w2.formId, w2.copyNumber);
    ASSERT_NE(copy, nullptr);
    for (const bool shownElsewhere : {true, false}) {
        SCOPED_TRACE(shownElsewhere ? "shown by another window" : "shown nowhere");
        // The mark is set by hand in both directions. The pass with true catches a borrower that
        // clears it, and the pass with false catches one that sets it on loading.
        copy->SetFlags(CalcModule::CopyFlag::Shown, shownElsewhere ? 1 : 0);
        {
            // The inner block ends the borrower's life before the last two checks, so they cover
            // its destructor as well as its close.
            CFormWnd borrower;
            // Ownership is given up before the copy is loaded, since an owning window marks its
            // copy as shown when it loads.
            borrower.Settings().ownsCopy = false;
            borrower.Settings().notifyTitle = false;
            borrower.SetModuleHost(&modules.host);
            borrower.SetFormRec(w2);
            ASSERT_TRUE(borrower.LoadFormLayout());
            EXPECT_EQ(copy->HasFlag(CalcModule::CopyFlag::Shown) != 0, shownElsewhere);
            borrower.SendMessage(WindowMessage::CloseCopy, 1, 0);
            EXPECT_EQ(forms->GetFormCopy(w2.formId, w2.copyNumber), copy);
            // The copy is loaded a second time so that the destructor meets a window that still
            // holds one, not one already closed.
            borrower.SetFormRec(w2);
            ASSERT_TRUE(borrower.LoadFormLayout());
        }
        EXPECT_EQ(forms->GetFormCopy(w2.formId, w2.copyNumber), copy) << "the empty copy stays";
        EXPECT_EQ(copy->HasFlag(CalcModule::CopyFlag::Shown) != 0, shownElsewhere);
    }
}

// While the application adds states a window that closes keeps its empty
// copy shown and in the return; afterwards a close deletes it as usual.
TEST_F(FormWindowTest, AnEmptyCopyClosedWhileStatesAreAddedStays)
{
    const FormRec w2 = modules.Copy("FEDERAL", "USDW2");
    IFormManager* forms = modules.host.GetFederalModule()->GetFormManager();
    ASSERT_TRUE(Show("FEDERAL", "USDW2"));
    ICalcForm* copy = window.GetFormCopy();
    CFormWnd::SetAddingStates(true);
    window.SendMessage(WindowMessage::CloseCopy, 1, 0);
    // The switch is static and SetUp does not reset it, so it is turned off right after the close,
    // before any check; left on, it would affect later tests.
    CFormWnd::SetAddingStates(false);
    EXPECT_EQ(forms->GetFormCopy(w2.formId, w2.copyNumber), copy) << "kept while states were added";
    EXPECT_TRUE(copy->HasFlag(CalcModule::CopyFlag::Shown)) << "neither let go of";
    // The same kind of window and the same empty copy now go through an ordinary close, so the
    // difference in outcome comes from the switch alone.
    ASSERT_TRUE(Show("FEDERAL", "USDW2"));
    window.SendMessage(WindowMessage::CloseCopy, 1, 0);
    EXPECT_EQ(forms->GetCopyCount(w2.formId), 0) << "an empty copy goes with its window again";
}

TEST_F(FormWindowTest, LoadingStopsWithoutAModuleOrCopy)
{
    FormRec rec;
    rec.moduleIndex = 9;
    rec.formId = 1;
    rec.copyNumber = 1;
    window.SetFormRec(rec);
    EXPECT_FALSE(window.LoadFormLayout());
    // The second attempt changes the module index and asks for copy 77, so that loading fails for
    // want of the copy and not of the module.
    rec.moduleIndex = 1;
    rec.copyNumber = 77;
    window.SetFormRec(rec);
    EXPECT_FALSE(window.LoadFormLayout());
    EXPECT_TRUE(window.GetLayout().Empty());
    // A window without a layout must still be able to paint.
    EXPECT_FALSE(Paint().isNull());
}


// Each painter on its own record, without a copy: what is drawn and what is
// not (hot spots, arrows with other letters, exits, unknown shapes).
TEST_F(FormWindowTest, PaintersDrawTheirRecordsAndNothingElse)
{
    using TaxModulesGen::LayoutBlob;
    struct Case {
        const char* name;
        void (*write)(LayoutBlob&);
        bool ink;
    };
    // Several cases differ from a neighbour in one respect, which shows what suppresses the
    // drawing: the letter "u" against "x" in the same face, the field name "Wages" against "Exit",
    // shape kind 0 against 6.
    const Case cases[] = {
        {"framed empty text", [](LayoutBlob& b) { b.TextBlock({20, 20, 100, 40}, "", LayoutBlob::Font(0, 10), 0, true); }, true},
        {"caption", [](LayoutBlob& b) { b.TextBlock({20, 20, 100, 40}, "Wages", LayoutBlob::Font(0, 10), 0, false); }, true},
        {"invisible caption",
         [](LayoutBlob& b) { b.TextBlock({20, 20, 100, 40}, "Wages", LayoutBlob::Font(0, 10), 0, true, 0, 0xFFFFFF, 0, false); },
         false},
        {"right arrow", [](LayoutBlob& b) { b.TextBlock({20, 20, 100, 40}, "u", LayoutBlob::Font(2, 20), 1, false); }, true},
        {"arrow face with another letter",
         [](LayoutBlob& b) { b.TextBlock({20, 20, 100, 40}, "x", LayoutBlob::Font(2, 20), 1, false); }, false},
        {"symbol", [](LayoutBlob& b) { b.TextBlock({20, 20, 100, 40}, "\"", LayoutBlob::Font(1, 14), 0, false); }, true},
        {"framed field without a copy",
         [](LayoutBlob& b) { b.DataField({20, 20, 100, 40}, "Wages", 0, 1, 0, true); }, true},
        {"exit", [](LayoutBlob& b) { b.DataField({20, 20, 100, 40}, "Exit", 0, 1, 0, true); }, false},
        {"vertical line", [](LayoutBlob& b) { b.Line(50, 20, 50, 60); }, true},
        {"rectangle", [](LayoutBlob& b) { b.Shape({20, 20, 100, 40}, 0, 0, 1, 0, 0x00FF00); }, true},
        {"shape of kind 6", [](LayoutBlob& b) { b.Shape({20, 20, 100, 40}, 6, 0, 1, 0, 0x00FF00); }, false},
        {"hot spot", [](LayoutBlob& b) { b.HotSpot({20, 20, 100, 40}, "Wages", 0, 1); }, false},
        {"boxed check box", [](LayoutBlob& b) { b.CheckBoxField({20, 20, 100, 20}, "A", 0, 1, "", 0, true); }, true},
        {"invisible check box",
         [](LayoutBlob& b) { b.CheckBoxField({20, 20, 100, 20}, "A", 0, 1, "label", 0, true, "", 0, false); }, false},
        {"option button", [](LayoutBlob& b) { b.OptionField({60, 20, 60, 20}, "A", 0, 1, "", 0); }, true},
        {"combo without a copy", [](LayoutBlob& b) { b.ComboField({20, 20, 100, 40}, "A", 0, 1); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutBlob blob;
        // The page is white so that whatever a record draws stands out by being darker. It is also
        // larger than the area scanned below, which keeps the surroundings of the page out of the
        // count.
        blob.PageHeader(LayoutBlob::Font(0, 8), 200, 300, 0xFFFFFF, 0);
        c.write(blob);
        window.LoadLayoutBlob(blob.Bytes(), "TEST");
        const QImage image = Paint();
        int ink = 0;
        // The scanned area of 160 by 120 takes in the margin of 10 and the boxes: one at 20 with a
        // width of 100 covers columns 30 to 129. Lightness below 200 counts, so pure green, at
        // about 127, is ink too.
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x)
                ink += image.pixelColor(x, y).lightness() < 200 ? 1 : 0;
        EXPECT_EQ(ink > 0, c.ink) << ink;
    }
}


// An arrow glyph points the way its letter says, on both arrow faces: the
// narrow end of the painted triangle is its point.
TEST_F(FormWindowTest, ArrowGlyphsPointTheWayTheirLettersSay)
{
    using TaxModulesGen::LayoutBlob;
    enum Way { Up, Down, Left, Right };
    const struct {
        // The face is part of the key: the same direction has different letters in faces 2 and 4,
        // and face 4 accepts digits as well as letters.
        int face;
        const char* letter;
        Way way;
    } cases[] = {{2, "p", Up},   {4, "p", Up},   {4, "4", Up},    {2, "q", Down}, {4, "3", Down},
                 {4, "o", Down}, {2, "u", Right}, {4, "1", Right}, {2, "t", Left}, {4, "2", Left}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.face) + " " + c.letter);
        LayoutBlob blob;
        blob.PageHeader(LayoutBlob::Font(0, 8), 200, 300, 0xFFFFFF, 0);
        blob.TextBlock({20, 20, 100, 60}, c.letter, LayoutBlob::Font(c.face, 30), 1, false);
        window.LoadLayoutBlob(blob.Bytes(), "TEST");
        const QImage image = Paint();
        // The ink of each row and each column about the box.
        std::vector<int> rows(120, 0), columns(160, 0);
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x)
                if (image.pixelColor(x, y).lightness() < 100) {
                    // Lightness below 100 is stricter than in the painter test, so faint blended
                    // pixels at the tip or base do not pass for the first or last row.
                    ++rows[y];
                    ++columns[x];
                }
        // Returns the ink of the first and the last non-empty entry. For rows holding 0, 1, 3, 5,
        // 0 it gives 1 and 5: narrow above and wide below, an arrow pointing up. No ink at all
        // gives two zeros, which the assertion below catches.
        const auto ends = [](const std::vector<int>& ink) {
            int first = -1, last = -1;
            for (int i = 0; i < static_cast<int>(ink.size()); ++i)
                if (ink[i] > 0) {
                    if (first < 0) first = i;
                    last = i;
                }
            return first < 0 ? std::pair<int, int>(0, 0) : std::pair<int, int>(ink[first], ink[last]);
        };
        const auto [top, bottom] = ends(rows);
        const auto [left, right] = ends(columns);
        ASSERT_GT(top + bottom, 0) << "nothing drawn";
        switch (c.way) {
        case Up: EXPECT_LT(top, bottom); break;
        case Down: EXPECT_GT(top, bottom); break;
        case Left: EXPECT_LT(left, right); break;
        // A right arrow has its tall base in the first inked column and its point in the last, so
        // the left count is the larger.
        case Right: EXPECT_GT(left, right); break;
        }
    }
}

// A layout may claim any coordinates: ends and boxes at the limits of 32 bits
// and a caption box taller than any page paint without overflow or a line
// for every unit of height.
TEST_F(FormWindowTest, ExtremeCoordinatesPaintWithoutFault)
{
    using TaxModulesGen::LayoutBlob;
    constexpr std::int32_t kMin = INT32_MIN;
    constexpr std::int32_t kMax = INT32_MAX;
    LayoutBlob blob;
    // With the page already at the 32-bit maximum, adding the margin of 10 would overflow if it
    // were done in 32 bits.
    blob.PageHeader(LayoutBlob::Font(0, 8), kMax, kMax, 0xFFFFFF, 0);
    blob.Line(kMin, kMin, kMax, kMax);
    blob.TextBlock({0, 0, 200, kMax}, "tall <b>caption</b> with a few words", LayoutBlob::Font(0, 8), 4, true, kMax);
    // The button lies to the left of the box by the record's height and two pixels, so starting
    // from the minimum the position would fall below what 32 bits hold.
    blob.OptionField({kMin, 10, kMax, kMax}, "A", 0, 1, "label", 0);
    blob.CheckBoxField({kMax, kMax, kMax, kMax}, "A", 0, 2, "label", 0, true);
    blob.Shape({kMin, kMin, 0, 0}, 0, 0, 1, 0, 0);
    blob.DataField({kMax, kMin, kMax, kMax}, "A", 0, 3, 0, true);
    window.LoadLayoutBlob(blob.Bytes(), "TEST");
    // Extreme coordinates are still well-formed records, so the layout must not count as damaged.
    EXPECT_FALSE(window.GetLayout().Damaged());
    EXPECT_FALSE(Paint().isNull());
    // Painting once more at the far end of the scroll range brings the largest scroll offset into
    // the position arithmetic.
    window.verticalScrollBar()->setValue(window.verticalScrollBar()->maximum());
    EXPECT_FALSE(Paint().isNull());
    // Device boxes are held to extents an int and the scroll bars can take.
    for (const Record& r : window.GetLayout().records) {
        const QRect box = window.DeviceBox(r);
        // The value is widened before abs is taken, because the absolute value of the smallest int
        // does not fit in an int. The limit is 2 to the 24th, 16777216, with one pixel of
        // allowance.
        EXPECT_LE(std::abs(static_cast<long long>(box.left())), (1LL << 24) + 1);
        EXPECT_LE(std::abs(static_cast<long long>(box.bottom())), (1LL << 24) + 1);
    }
}

}  // namespace

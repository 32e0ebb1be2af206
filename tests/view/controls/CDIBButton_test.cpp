/*
 * Exercises a button drawn from a vertical strip of equal frames that can act as a push button,
 * radio button, check box or tab. Input goes through a hit test, changes the check state and ends
 * in the commanded signal, or in a command message when the parent is a framework window. Changing
 * the state only requests a paint, which the event loop delivers later. The drawing tests bypass
 * that by rendering into an image and comparing its pixels with the strip or with expected
 * colours. Size and hit area come from the face and caption, so a create method has to succeed
 * first.
 */
#include "view/controls/CDIBButton.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "foundation/constants/WindowMessages.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageMapBuilder.h"
#include "tests/support/LogCapture.h"
#include "tests/view/controls/ControlsTestSupport.h"
#include "view/controls/CDIBitmap.h"

namespace {

constexpr const char* kStrip = "IDB_SLDKBTN";  // 110 x 140: five frames of 28
// The colour of the strip's rounded-off corners.
constexpr Controls::COLORREF kCorner = Controls::RGB(236, 236, 236);

class CDIBButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ControlsTest::EnsureApplication();
        parent.resize(400, 300);
        parent.show();
    }

    // Outlives the buttons, which are locals of the tests: a Qt child that dies first takes itself
    // off its parent's list, so the parent does not delete it again.
    QWidget parent;
};

// Needs one exact match. Pixels blended at the edge of a letter do not count, so the text must
// have at least one pixel in its full colour.
bool HasColour(const QImage& image, QColor colour)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            if (QColor(rgb.pixel(x, y)) == colour)
                return true;
    return false;
}

QImage Rendered(CDIBButton& button)
{
    QImage image(button.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents. The fixed white fill makes two renderings differ only
    // by what the button itself draws.
    image.fill(Qt::white);
    QPainter painter(&image);
    button.Render(painter);
    return image;
}

TEST_F(CDIBButtonTest, CreateFailsWithoutItsFace)
{
    TestSupport::LogCapture log;
    CDIBButton button;
    EXPECT_FALSE(button.Create(0, 0, &parent, 100, "IDB_NOT_THERE", 0x1F, 1));
    EXPECT_FALSE(button.IsCreated());
    // A failed Create must not leave a half-made child in the parent, so the button is still
    // without one.
    EXPECT_EQ(button.parentWidget(), nullptr) << "no window was made";
}

TEST_F(CDIBButtonTest, PushButtonTakesOneFrameOfItsStrip)
{
    CDIBButton button;
    ASSERT_TRUE(button.Create(12, 34, &parent, 100, kStrip, 0x1F, 1));
    EXPECT_EQ(button.parentWidget(), &parent);
    // The height is one frame, 140 / 5 = 28, not the whole strip; the width is the strip's full
    // 110.
    EXPECT_EQ(button.geometry(), QRect(12, 34, 110, 28));
    EXPECT_EQ(button.GetFrameCount(), 5);
    EXPECT_EQ(button.GetDlgCtrlID(), 100);
    EXPECT_EQ(button.GetImageRect(), QRect(0, 0, 110, 28));
    EXPECT_EQ(button.GetButtonRect(), QRect(0, 0, 110, 28));
    EXPECT_TRUE(button.isVisible());
    EXPECT_EQ(button.cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(CDIBButtonTest, RadioAndCheckBoxCaptionsWidenTheButton)
{
    CDIBButton radio;
    ASSERT_TRUE(radio.CreateRadioButton(0, 0, &parent, 1, kStrip, 0x1F, "Married filing jointly", true));
    // Measured with the button's own font, so the expected width holds whichever font the system
    // substitutes.
    const QFontMetrics metrics(radio.CaptionFont());
    EXPECT_EQ(radio.width(),
              110 + metrics.horizontalAdvance("Married filing jointly") + metrics.averageCharWidth() + 4);
    EXPECT_TRUE(radio.HasBackBuffer());

    const int before = radio.width();
    radio.SetCaptionFont("Arial", 20, true, false);
    EXPECT_GT(radio.width(), before) << "a bigger caption font resizes the button";
    // A point is 1/72 inch, so 20 * 96 / 72 = 26.67, which rounds to 27 pixels.
    EXPECT_EQ(radio.CaptionFont().pixelSize(), 27) << "20 points at 96 dots per inch";

    CDIBButton push;
    // The caption and the window text are separate here: "Continue" is the caption, while text()
    // returns the optional last argument.
    ASSERT_TRUE(push.CreateWithCaption(0, 0, &parent, 2, kStrip, 0x1F, "Continue", 1, std::string("Go on")));
    EXPECT_EQ(push.width(), 110) << "a push caption sits on the image";
    EXPECT_EQ(push.text(), QString("Go on"));
    EXPECT_FALSE(push.HasBackBuffer());

    CDIBButton tab;
    ASSERT_TRUE(tab.CreateTabButton(0, 0, &parent, 3, kStrip, 0x1F, "Federal", true));
    EXPECT_EQ(tab.text(), QString("Federal")) << "a tab's caption is its window text";
}

TEST_F(CDIBButtonTest, PushButtonClickNeedsTheReleaseOnIt)
{
    CDIBButton button;
    ASSERT_TRUE(button.Create(10, 10, &parent, 7, kStrip, 0x1F, 1));
    QSignalSpy commands(&button, &CDIBButton::commanded);

    // While the mouse button is held, GetCheck follows the pointer: true over the button, false
    // away from it. The command waits for the release and is sent only if that also happens over
    // the button, with the control id as its argument.
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(50, 14));
    EXPECT_TRUE(button.GetCheck()) << "pressed shows down";
    QTest::mouseMove(&button, QPoint(300, 200));
    EXPECT_FALSE(button.GetCheck()) << "dragged off shows up";
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(300, 200));
    EXPECT_EQ(commands.count(), 0);

    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(50, 14));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(50, 14));
    ASSERT_EQ(commands.count(), 1);
    EXPECT_EQ(commands.at(0).at(0).toInt(), 7);
    EXPECT_EQ(parent.focusWidget(), &button) << "a press takes the focus";
}

TEST_F(CDIBButtonTest, DisabledOrCoveredButtonsAreNotHit)
{
    CDIBButton button;
    ASSERT_TRUE(button.Create(10, 10, &parent, 7, kStrip, 0x1F, 1));
    EXPECT_TRUE(button.HitTest(QPoint(50, 14)));
    // The button is 110 wide, so its columns run from 0 to 109 and 110 is the first one outside.
    EXPECT_FALSE(button.HitTest(QPoint(110, 14))) << "outside the client area";

    QLabel cover(&parent);
    // Placed in the parent's coordinates at the button's own origin, the label covers the button's
    // columns 0 to 39. That hides (5, 5) and leaves (80, 5) free.
    cover.setGeometry(10, 10, 40, 28);
    cover.show();
    cover.raise();
    EXPECT_FALSE(button.HitTest(QPoint(5, 5))) << "another window lies on top there";
    EXPECT_TRUE(button.HitTest(QPoint(80, 5)));

    button.setEnabled(false);
    EXPECT_FALSE(button.HitTest(QPoint(80, 5)));
    QSignalSpy commands(&button, &CDIBButton::commanded);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(80, 5));
    EXPECT_EQ(commands.count(), 0);
}

TEST_F(CDIBButtonTest, TransparentPixelsOfAPushButtonAreNotOnIt)
{
    CDIBButton button;
    ASSERT_TRUE(button.Create(0, 0, &parent, 7, kStrip, 0x1F, 1));
    EXPECT_TRUE(button.HitTest(QPoint(0, 0))) << "drawn opaque, the corner is on the button";
    button.SetTransparent(kCorner);
    EXPECT_TRUE(button.IsTransparent());
    // Checked first because the next expectation depends on it: the corner pixel of the face must
    // really match the transparent colour.
    ASSERT_TRUE(button.Face().IsTransparentAt(0, 0));
    EXPECT_FALSE(button.HitTest(QPoint(0, 0)));
    EXPECT_TRUE(button.HitTest(QPoint(55, 14)));

    CDIBButton box;
    ASSERT_TRUE(box.CreateCheckBox(0, 40, &parent, 8, kStrip, 0x1F, ""));
    box.SetTransparent(kCorner);
    EXPECT_TRUE(box.HitTest(QPoint(0, 0))) << "check boxes are hit on transparent pixels too";
}

TEST_F(CDIBButtonTest, CheckingARadioClearsItsGroupOnly)
{
    CDIBButton a, b, c, d;
    QLabel between(&parent);
    ASSERT_TRUE(a.CreateRadioButton(0, 0, &parent, 1, kStrip, 0x1F, "Single", true));
    ASSERT_TRUE(b.CreateRadioButton(0, 30, &parent, 2, kStrip, 0x1F, "Married", false));
    between.setParent(nullptr);
    between.setParent(&parent);  // now after b among the parent's children
    ASSERT_TRUE(c.CreateRadioButton(0, 60, &parent, 3, kStrip, 0x1F, "Head of household", false));
    ASSERT_TRUE(d.CreateRadioButton(0, 90, &parent, 4, kStrip, 0x1F, "Other group", true));

    // The last create argument marks a group start, so a, b and c form one group and d begins the
    // next. Checking c walks back past b to a, and forward only as far as d, which therefore stays
    // checked.
    a.SetCheck(true);
    d.SetCheck(true);
    c.SetCheck(true);
    EXPECT_FALSE(a.GetCheck());
    EXPECT_FALSE(b.GetCheck());
    EXPECT_TRUE(c.GetCheck());
    EXPECT_TRUE(d.GetCheck()) << "a group start bounds the group";

    b.SetCheck(true);
    EXPECT_FALSE(c.GetCheck()) << "the label between them is passed over";

    // The new radio e is no group start, so without the push button between them its backward walk
    // would reach d and uncheck it.
    CDIBButton push;
    ASSERT_TRUE(push.Create(0, 120, &parent, 5, kStrip, 0x1F, 1));
    CDIBButton e;
    ASSERT_TRUE(e.CreateRadioButton(0, 150, &parent, 6, kStrip, 0x1F, "After a push button", false));
    d.SetCheck(true);
    e.SetCheck(true);
    EXPECT_TRUE(d.GetCheck()) << "a bitmap push button ends the walk";
}

TEST_F(CDIBButtonTest, CheckAnimationRunsOnTheWindowTimer)
{
    // Declared before the box so that it is destroyed after it.
    ControlsTest::ManualClock clock;
    CDIBButton box;
    ASSERT_TRUE(box.CreateCheckBox(0, 0, &parent, 1, kStrip, 0x07, "Animated", 3));
    box.SetCheck(true);
    // Checking moves to frame 1 at once, before any time passes. Two periods later the box reaches
    // frame 3, its last, and further periods change nothing.
    std::vector<int> frames{box.GetCurrentCheckFrame()};
    for (int i = 0; i < 4; ++i) {
        clock.Advance(CDIBButton::kAnimationPeriodMs);
        frames.push_back(box.GetCurrentCheckFrame());
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 3, 3}));
    EXPECT_FALSE(box.HasTimer(CDIBButton::kAnimationTimer)) << "the timer stops at the last frame";

    box.SetCheck(false);
    // Five periods are longer than the way up took, so this checks the end state: frame 0 with no
    // timer left running.
    clock.Advance(CDIBButton::kAnimationPeriodMs * 5);
    EXPECT_EQ(box.GetCurrentCheckFrame(), 0);
    EXPECT_FALSE(box.HasTimer(CDIBButton::kAnimationTimer));
}

// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) ++paints;
        // Returning false passes the event on, so the widget still paints while being counted.
        return false;
    }
    int paints = 0;
};

// A page that loads unchecks every tab and checks the current one again: the
// changes paint once, with the window's next pass, never while the caller
// still runs (each paint at once draws the whole window again).
TEST_F(CDIBButtonTest, CheckChangesPaintOnceWithTheNextPass)
{
    CDIBButton tab, other;
    ASSERT_TRUE(tab.CreateRadioButton(0, 0, &parent, 1, kStrip, 0x1F, "Wages", true));
    ASSERT_TRUE(other.CreateRadioButton(0, 30, &parent, 2, kStrip, 0x1F, "Interest", false));
    tab.SetCheck(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    // Delivers the paints left over from showing and checking the buttons, so that the counters
    // installed next start from a quiet state.
    QCoreApplication::processEvents();
    PaintCounter tabPaints(tab), otherPaints(other);

    // The two changes cancel out but still request a paint, and Qt merges the requests into one.
    // The other button is already unchecked, so setting it to false requests nothing.
    tab.SetCheck(false);
    tab.SetCheck(true);
    other.SetCheck(false);
    EXPECT_EQ(tabPaints.paints, 0) << "no paint while the caller runs";
    QCoreApplication::processEvents();
    EXPECT_EQ(tabPaints.paints, 1);
    EXPECT_EQ(otherPaints.paints, 0) << "an unchanged button is not painted";
    EXPECT_TRUE(tab.GetCheck());

    other.SetCheck(true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(tab.GetCheck());
    EXPECT_EQ(tabPaints.paints, 2) << "the radio unchecked by its group paints too";
    EXPECT_EQ(otherPaints.paints, 1);
}

TEST_F(CDIBButtonTest, KeysClickTheFocusedButton)
{
    CDIBButton box;
    ASSERT_TRUE(box.CreateCheckBox(0, 0, &parent, 9, kStrip, 0x1F, "Keyboard"));
    QSignalSpy commands(&box, &CDIBButton::commanded);
    box.setFocus();
    // Space and Return both act as a full click: each toggles the box and sends one command, so
    // two keys bring it back to unchecked.
    QTest::keyClick(&box, Qt::Key_Space);
    EXPECT_TRUE(box.GetCheck());
    EXPECT_EQ(commands.count(), 1);
    QTest::keyClick(&box, Qt::Key_A);
    EXPECT_EQ(commands.count(), 1) << "other keys do nothing";
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_FALSE(box.GetCheck());
    EXPECT_EQ(commands.count(), 2);
}

// A framework window receiving the button's messages.
class CommandSink : public platform::ui::Dialog {
public:
    std::vector<int> commands;
    int backgroundRequests = 0;

    const platform::ui::MessageMap& GetMessageMap() const override
    {
        // Built once and shared by all instances, so the handlers receive the window as self
        // instead of capturing it. The dialog's own map is passed in as the base.
        static const platform::ui::MessageMap map =
            platform::ui::MessageMapBuilder<CommandSink>(platform::ui::Dialog::GetMessageMap())
                .ON_COMMAND_RANGE(1, 200, [](CommandSink& self, platform::ui::CommandId id) {
                    self.commands.push_back(id);
                })
                .ON_MESSAGE(WindowMessage::PaintChildBackground,
                            [](CommandSink& self, platform::ui::WPARAM wParam, platform::ui::LPARAM) {
                                // The painter travels as an integer in wParam and belongs to the
                                // sender, so the handler draws with it and does not keep it.
                                auto* painter = reinterpret_cast<QPainter*>(wParam);
                                painter->fillRect(QRect(0, 0, 400, 300), QColor(1, 2, 3));
                                ++self.backgroundRequests;
                                return platform::ui::LRESULT(1);
                            })
                .Build();
        return map;
    }
};

TEST_F(CDIBButtonTest, AFrameworkParentGetsTheCommandAndPaintsTheBackground)
{
    CommandSink sink;
    sink.resize(300, 200);
    sink.show();
    CDIBButton radio;
    ASSERT_TRUE(radio.CreateRadioButton(20, 20, &sink, 42, kStrip, 0x1F, "Choice", true));
    QTest::mouseClick(&radio, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(sink.commands, (std::vector<int>{42}));

    radio.SetTransparent(kCorner);
    // Grabbing makes the widget paint immediately, which sends the background request without
    // waiting for the event loop. The fill colour differs from kCorner, so finding it at (0, 0)
    // shows that the corner was left out.
    const QImage shot = radio.grab().toImage();
    EXPECT_GT(sink.backgroundRequests, 0);
    EXPECT_EQ(QColor(shot.pixel(0, 0)), QColor(1, 2, 3)) << "the parent's background shows in the transparent corner";
}

TEST_F(CDIBButtonTest, StatesDrawTheirOwnFrames)
{
    CDIBButton button;
    ASSERT_TRUE(button.Create(0, 0, &parent, 1, kStrip, 0x1F, 1));
    const QImage normal = Rendered(button);
    button.SetCheck(true);
    const QImage checked = Rendered(button);
    // Unchecked again before disabling, so that the third picture shows the disabled state alone.
    button.SetCheck(false);
    button.setEnabled(false);
    EXPECT_EQ(button.GetDrawingState(), DIBButtonModel::kDisabled);
    const QImage disabled = Rendered(button);
    EXPECT_NE(normal, checked);
    EXPECT_NE(normal, disabled);

    CDIBitmap strip;
    ASSERT_TRUE(strip.Load(kStrip));
    // Frame n starts at row n * 28. Row 14 of the button is therefore strip row 42 in frame 1 and
    // row 126 in frame 4.
    EXPECT_EQ(checked.pixel(55, 14), strip.Image().pixel(55, 28 + 14)) << "frame 1 is the checked frame";
    EXPECT_EQ(disabled.pixel(55, 14), strip.Image().pixel(55, 4 * 28 + 14)) << "frame 4 is the disabled frame";
}

TEST_F(CDIBButtonTest, RefundDisplayColoursTheAmount)
{
    CDIBButton refund;
    // Both buttons have the refund display on and differ in caption and amount. The "Refund" one
    // must show the green, the "Owed" one the grey and no green.
    ASSERT_TRUE(refund.CreateWithCaption(0, 0, &parent, 1, kStrip, 0x1F, "Federal Refund:", 1));
    refund.SetBitmapSize(220, 40);
    EXPECT_EQ(refund.size(), QSize(220, 40));
    refund.SetRefundDisplay(true);
    refund.SetValueText("$1,234");
    EXPECT_TRUE(HasColour(Rendered(refund), QColor(139, 165, 0)));

    CDIBButton owed;
    ASSERT_TRUE(owed.CreateWithCaption(0, 50, &parent, 2, kStrip, 0x1F, "Federal Owed:", 1));
    owed.SetBitmapSize(220, 40);
    owed.SetRefundDisplay(true);
    owed.SetValueText("$99");
    const QImage shot = Rendered(owed);
    EXPECT_TRUE(HasColour(shot, QColor(78, 89, 102)));
    EXPECT_FALSE(HasColour(shot, QColor(139, 165, 0)));
}

TEST_F(CDIBButtonTest, TextColoursArePaletteRelative)
{
    CDIBButton button;
    button.SetTextColor(Controls::RGB(228, 230, 233));
    button.SetHoverTextColor(Controls::RGB(255, 255, 255));
    // Setting a plain colour stores it with 0x02 in the high byte, as PALETTERGB does: white,
    // 0x00FFFFFF, reads back as 0x02FFFFFF. No window is needed for this.
    EXPECT_EQ(button.GetTextColor(), Controls::PALETTERGB(228, 230, 233));
    EXPECT_EQ(button.GetHoverTextColor(), 0x02FFFFFFu);
}

}  // namespace

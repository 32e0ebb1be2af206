#include "view/controls/TipWindows.h"

#include <gtest/gtest.h>

#include <QLineEdit>

#include "view/controls/DialogControls.h"
#include "tests/view/controls/ControlsTestSupport.h"

namespace {

// Records the parent's repaints, to see what a tip uncovers.
class Parent : public QWidget {
public:
    QRegion painted;

protected:
    void paintEvent(QPaintEvent* event) override { painted += event->region(); }
};

TEST(CTipWndTest, ALongerTextGrowsTheTipAndTheParentRepaintsWhatItCovered)
{
    ControlsTest::EnsureApplication();
    Parent parent;
    parent.resize(400, 200);
    parent.show();
    CTipWnd tip;
    ASSERT_TRUE(tip.Create(QRect(40, 30, 10, 10), &parent, 77));
    EXPECT_FALSE(tip.isVisible());
    EXPECT_FALSE(tip.isEnabled());
    EXPECT_EQ(Controls::FindControl(&parent, 77), &tip);

    tip.SetTipText("Short");
    const QSize small = tip.size();
    EXPECT_EQ(tip.pos(), QPoint(40, 30)) << "the tip is resized, not moved";
    tip.ShowTip(true);
    EXPECT_TRUE(tip.isVisible());
    QCoreApplication::processEvents();
    parent.painted = QRegion();

    const QRect before = tip.geometry();
    tip.SetTipText("A much longer hint about the field");
    EXPECT_GT(tip.width(), small.width());
    EXPECT_EQ(tip.height(), small.height());
    EXPECT_EQ(tip.GetTipText(), "A much longer hint about the field");
    const int textWidth = QFontMetrics(tip.font()).horizontalAdvance("A much longer hint about the field");
    EXPECT_EQ(tip.width(), textWidth + 6) << "border and 2 pixels each side";
    QCoreApplication::processEvents();
    EXPECT_TRUE(parent.painted.contains(before.center()));
    tip.ShowTip(false);
    EXPECT_FALSE(tip.isVisible());
}

TEST(CTipCtrlTest, APoppedUpTipGoesByItselfAfterTwoSeconds)
{
    ControlsTest::EnsureApplication();
    ControlsTest::ManualClock clock;
    QWidget dialog;
    dialog.resize(300, 200);
    QLineEdit date(&dialog);
    date.setGeometry(20, 20, 100, 24);
    dialog.show();
    CTipCtrl tips;
    ASSERT_TRUE(tips.Create(&dialog));
    EXPECT_FALSE(tips.AddWindowTool(nullptr));
    ASSERT_TRUE(tips.AddWindowTool(&date));
    tips.PopUpAt(&date);
    EXPECT_FALSE(tips.IsShowing()) << "no text, no tip";

    tips.SetTipText(&date, "A month must be between 1 and 12");
    tips.PopUpAt(&date);
    ASSERT_TRUE(tips.IsShowing());
    EXPECT_EQ(tips.ShownText(), "A month must be between 1 and 12");
    const QPoint under = date.mapToGlobal(QPoint(date.width() / 2, date.height()));
    EXPECT_NEAR(tips.TipWindow()->geometry().center().x(), under.x(), 2);
    EXPECT_GE(tips.TipWindow()->y(), under.y());
    clock.Advance(CTipCtrl::kAutoPopMs - 1);
    EXPECT_TRUE(tips.IsShowing());
    clock.Advance(1);
    EXPECT_FALSE(tips.IsShowing());
    EXPECT_EQ(clock.RunningCount(), 0u) << "the tip's timer ends with it";

    // A tip popped up again counts its two seconds from then.
    tips.PopUpAt(&date);
    clock.Advance(1500);
    tips.PopUpAt(&date);
    clock.Advance(1500);
    EXPECT_TRUE(tips.IsShowing());
    EXPECT_EQ(clock.RunningCount(), 1u);
    clock.Advance(500);
    EXPECT_FALSE(tips.IsShowing());

    tips.PopUpAt(&date);
    tips.Pop();
    EXPECT_FALSE(tips.IsShowing());
    EXPECT_EQ(clock.RunningCount(), 0u);
}

TEST(CInfoWndTest, ThePanelShowsItsWholeTextInTheParentsCorner)
{
    ControlsTest::EnsureApplication();
    QWidget parent;
    parent.resize(500, 300);
    parent.show();
    CInfoWnd info(&parent);
    info.move(100, 100);
    info.SetInfoText("Imported 3 of 4 records");
    EXPECT_TRUE(info.isVisible());
    EXPECT_EQ(info.pos(), QPoint(0, 0));
    QLabel* text = info.TextControl();
    EXPECT_EQ(Controls::FindControl(&info, CInfoWnd::kTextControlId), text);
    EXPECT_EQ(text->pos(), QPoint(25, 8));
    EXPECT_EQ(info.height(), 2 * QFontMetrics(text->font()).height());
    EXPECT_TRUE(info.rect().contains(text->geometry())) << "no part of the text is cut off";
    const QImage image = info.grab().toImage();
    EXPECT_EQ(image.pixelColor(2, 2), QColor(255, 255, 0));
}

}  // namespace

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <utility>
#include <vector>

#include "foundation/constants/WindowMessages.h"
#include "platform/ui/Dialog.h"
#include "tests/view/controls/ControlsTestSupport.h"
#include "view/controls/C3DText.h"
#include "view/controls/CThreeDText.h"
#include "view/controls/CTransCheck.h"

namespace {

// A framework window that keeps the messages its children send it.
class RecordingParent : public platform::ui::Dialog {
public:
    platform::ui::LRESULT WindowProc(unsigned int message, platform::ui::WPARAM wParam,
                                     platform::ui::LPARAM lParam) override
    {
        received.emplace_back(message, wParam);
        return platform::ui::Dialog::WindowProc(message, wParam, lParam);
    }
    std::vector<std::pair<unsigned int, platform::ui::WPARAM>> received;
};

class CaptionControls : public testing::Test {
protected:
    void SetUp() override
    {
        ControlsTest::EnsureApplication();
        parent.resize(300, 200);
        parent.show();
    }
    RecordingParent parent;
};

TEST_F(CaptionControls, WhiteTextGetsABlackShadowAndEveryOtherColourAWhiteOne)
{
    struct Case {
        Controls::COLORREF text;
        Controls::COLORREF shadow;
    };
    const Case cases[] = {
        {Controls::RGB(255, 255, 255), Controls::PALETTERGB(0, 0, 0)},
        {Controls::PALETTERGB(255, 255, 255), Controls::PALETTERGB(0, 0, 0)},
        {Controls::PALETTERGB(7, 90, 175), Controls::PALETTERGB(255, 255, 255)},
        {Controls::RGB(255, 255, 254), Controls::PALETTERGB(255, 255, 255)},
        {Controls::RGB(0, 0, 0), Controls::PALETTERGB(255, 255, 255)},
    };
    for (const Case& c : cases) EXPECT_EQ(C3DText::ShadowColor(c.text), c.shadow) << std::hex << c.text;
}

TEST_F(CaptionControls, AHeadingSizesItselfToItsText)
{
    C3DText heading(&parent);
    EXPECT_EQ(heading.GetTextColor(), Controls::PALETTERGB(7, 90, 175));
    heading.setWindowTitle("Federal Forms");
    const QSize text = heading.GetTextSize();
    EXPECT_GT(text.width(), 1);
    heading.move(12, 7);
    heading.SizeToText();
    EXPECT_EQ(heading.size(), text);
    EXPECT_EQ(heading.pos(), QPoint(12, 7)) << "resized without moving";
    EXPECT_EQ(heading.SelectedFont().weight(), QFont::Black);
}

TEST_F(CaptionControls, AHeadingBarWithoutItsImageIsNotMade)
{
    CThreeDText missing;
    missing.SetDarkImageName("IDB_NOT_THERE");
    EXPECT_FALSE(missing.Create(&parent, QRect(0, 0, 100, 20), 7));
    EXPECT_FALSE(missing.isVisible());

    CThreeDText bar;
    ASSERT_TRUE(bar.Create(&parent, QRect(0, 0, 100, 20), 7));
    EXPECT_EQ(bar.windowTitle().toStdString(), "Forms Explorer");
    EXPECT_FALSE(bar.Background().IsEmpty());
    EXPECT_TRUE(bar.LoadBackground(true)) << "the light image";
}

TEST_F(CaptionControls, AClickOnAHeadingBarTellsTheParentClickableOrNot)
{
    CThreeDText bar;
    ASSERT_TRUE(bar.Create(&parent, QRect(10, 10, 120, 24), 1116));
    for (bool clickable : {false, true}) {
        parent.received.clear();
        bar.SetClickable(clickable);
        EXPECT_EQ(bar.cursor().shape(), clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
        QTest::mouseClick(&bar, Qt::LeftButton);
        ASSERT_EQ(parent.received.size(), 1u) << "clickable " << clickable;
        EXPECT_EQ(parent.received[0].first, WindowMessage::CaptionClicked);
        EXPECT_EQ(parent.received[0].second, 1116u);
    }
    parent.received.clear();
    QTest::mouseClick(&bar, Qt::RightButton);
    EXPECT_TRUE(parent.received.empty()) << "only the left button";
}

TEST_F(CaptionControls, ATransparentCheckBoxLeavesItsBackgroundUnpainted)
{
    CTransCheck check("Attach all states", &parent);
    EXPECT_FALSE(check.autoFillBackground());
    EXPECT_TRUE(check.testAttribute(Qt::WA_NoSystemBackground));
    check.setChecked(true);
    EXPECT_TRUE(check.isChecked());
}

}  // namespace

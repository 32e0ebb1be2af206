#include "view/controls/DoNotShowAgainLayout.h"

#include <gtest/gtest.h>

namespace {

TEST(DoNotShowAgainLayoutTest, ALongerMessagePushesEverythingBelowItDown)
{
    const auto base = DoNotShowAgainLayout::Template();
    const int needed = base.message.height + 45;  // four lines where the template holds about one
    const auto grown = base.Grown(needed);
    EXPECT_EQ(grown.message.height, needed);
    EXPECT_EQ(grown.message.y, base.message.y);
    EXPECT_EQ(grown.dialogHeight, base.dialogHeight + 45 + 10);
    EXPECT_EQ(grown.checkBox.y, base.checkBox.y + 55);
    EXPECT_EQ(grown.ok.y, base.ok.y + 55);
    EXPECT_EQ(grown.yes.y, base.yes.y + 55);
    EXPECT_EQ(grown.no.y, base.no.y + 55);
    EXPECT_EQ(grown.dialogWidth, base.dialogWidth);
}

TEST(DoNotShowAgainLayoutTest, AShortMessageStillAddsTheTenPixels)
{
    const auto base = DoNotShowAgainLayout::Template();
    const auto grown = base.Grown(base.message.height);
    EXPECT_EQ(grown.message, base.message);
    EXPECT_EQ(grown.checkBox.y, base.checkBox.y + 10);
    EXPECT_EQ(grown.dialogHeight, base.dialogHeight + 10);
}

TEST(DoNotShowAgainLayoutTest, ButtonsAndCheckBoxStayBelowTheMessage)
{
    const auto base = DoNotShowAgainLayout::Template();
    for (int needed : {0, 10, 32, 200}) {
        const auto grown = base.Grown(needed);
        const int messageBottom = grown.message.y + grown.message.height;
        EXPECT_GT(grown.checkBox.y, messageBottom) << needed;
        EXPECT_GT(grown.ok.y, grown.checkBox.y + grown.checkBox.height) << needed;
        EXPECT_LE(grown.ok.y + grown.ok.height, grown.dialogHeight) << needed;
    }
}

}  // namespace

#include "view/controls/PlanningDlgLayout.h"

#include <gtest/gtest.h>

namespace {

using L = PlanningDlgLayout;

std::vector<std::string> Captions(unsigned flags)
{
    std::vector<std::string> captions;
    for (const auto& button : L::ButtonsFor(flags))
        captions.push_back(button.caption);
    return captions;
}

TEST(PlanningDlgLayoutTest, FlagsChooseButtonsInPlacingOrder)
{
    struct Case {
        const char* name;
        unsigned flags;
        std::vector<std::string> captions;
    };
    const Case cases[] = {
        {"default", L::kOk, {"OK"}},
        {"update notice", 0x60, {"Check Updates", "Cancel"}},
        {"yes replaces ok only without ok", L::kYes | L::kNo, {"Yes", "No"}},
        {"ok wins over yes", L::kOk | L::kYes, {"OK"}},
        {"cancel wins over no and try later", L::kCancel | L::kNo | L::kTryLater, {"Cancel"}},
        {"try later last", L::kTryLater | L::kCheckUpdates | L::kOk, {"Check Updates", "OK", "Try Later"}},
        {"no flags, no buttons", 0, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Captions(c.flags), c.captions) << c.name;

    const auto buttons = L::ButtonsFor(L::kCheckUpdates | L::kYes | L::kNo);
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[0].command, 6);
    EXPECT_EQ(buttons[1].command, 1);
    EXPECT_EQ(buttons[2].command, 2);
}

TEST(PlanningDlgLayoutTest, TwoButtonsSitAtAThirdAndTenPastTwoThirds)
{
    const int height = L::ClientHeight(1);
    EXPECT_EQ(height, 335);
    const auto positions = L::ButtonPositions(0x60, L::kClientWidth, height, 110, 28);
    ASSERT_EQ(positions.size(), 2u);
    const int third = L::kClientWidth / 3;
    EXPECT_EQ(positions[0].x + 110 / 2, third) << "the update button is centred at a third";
    EXPECT_EQ(positions[1].x + 110 / 2, 2 * third + 10) << "the cancel button 10 pixels right of two thirds";
    EXPECT_EQ(positions[0].y, 335 - 28 - 8);
}

TEST(PlanningDlgLayoutTest, OneButtonIsCentred)
{
    const auto positions = L::ButtonPositions(L::kOk, L::kClientWidth, L::ClientHeight(2), 110, 28);
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_EQ(positions[0], (L::Point{L::kClientWidth / 2 - 55, 445 - 28 - 8}));
    EXPECT_EQ(L::LayoutCount(0), 1) << "at least one part";
}

TEST(PlanningDlgLayoutTest, Subtitle)
{
    EXPECT_EQ(L::Subtitle("Preparer Edition", "1040", false), "2016 Preparer 1040");
    EXPECT_EQ(L::Subtitle("Professional", "1120S", true), "2016 Professional 1120S - Firmwide Edition");
}

TEST(PlanningDlgLayoutTest, DefaultTexts)
{
    const auto feature = L::DefaultTexts(false, "unused.example");
    EXPECT_EQ(feature.flags, L::kOk);
    EXPECT_EQ(feature.title, "Feature Not Available");
    EXPECT_EQ(feature.message,
              "This feature is not currently available.\n\nLook for it in a future program update of Quorin 2016!");

    const auto update = L::DefaultTexts(true, "www.example.test");
    EXPECT_EQ(update.flags, 0x60u);
    EXPECT_EQ(update.title, "Program Update Required");
    EXPECT_EQ(update.message,
              "Due to the early release of Quorin 2016, you must download a FREE program update before Quorin 2016 "
              "will be able to perform the function you have requested. \n\nClick the Check Updates button below "
              "to download and install this FREE program update. \n\nYou could also go to www.example.test and "
              "visit our Support page to download your update.");
}

}  // namespace

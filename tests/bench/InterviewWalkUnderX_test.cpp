// The program under X as a user meets it: File > New, five Continues, an
// amount typed into a page and Tab. What the X server drew is read from its
// screen file: each page's heading is drawn once, and the refund box paints
// the new figure. Counts only; no time is asserted.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench/screen/ScreenDriver.h"

namespace {

bool XvfbInstalled()
{
    for (const char* folder : {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"})
        if (std::filesystem::exists(folder)) return true;
    return false;
}

// The walk's pages, as the stand-in 1040 module's interview orders them.
const std::vector<std::string> kWalk = {"Step1", "FILINGSTATUS", "ADDRESS", "STEP2", "STEP3", "W2ENTRY"};

TEST(InterviewWalkUnderX, EachHeadingDrawnOnceAndAW2AmountReachesTheRefundBox)
{
    if (!XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    OnScreen::ProgramOnScreen program;
    ASSERT_TRUE(program.Start({QUORIN_PROGRAM, "--benchmark-marks"}, "Client Manager", "ctrl+n")) << program.error;
    Marks::Mark shown = program.first;
    ASSERT_EQ(shown.question, kWalk[0]);
    for (std::size_t step = 1; step < kWalk.size(); ++step) {
        ASSERT_TRUE(shown.continueButton.has_value()) << shown.question;
        if (kWalk[step] == "W2ENTRY") {
            // "Yes, I received a Form W-2": the first row under the question.
            ASSERT_TRUE(program.display.input.Click(shown.heading.x + 6, shown.heading.y + 79));
        }
        const auto next = OnScreen::ClickAndWatch(program.display, *program.program, shown, *shown.continueButton);
        ASSERT_TRUE(next.has_value()) << "Continue from " << shown.question << " showed no page";
        EXPECT_EQ(next->next.question, kWalk[step]);
        EXPECT_EQ(next->draws, 1) << "Continue from " << shown.question << " to " << next->next.question
                                  << " drew the heading " << next->draws << " times";
        shown = next->next;
    }
    // The employer's number has the keyboard; box 1, the wages, is two boxes on.
    for (const char* key : {"Tab", "Tab"}) ASSERT_TRUE(program.display.input.Key(key));
    ASSERT_TRUE(program.display.input.Type("60000"));
    ASSERT_TRUE(program.display.input.Key("Tab"));
    std::optional<Marks::Mark> refund;
    while ((refund = OnScreen::NextMark(*program.program, Marks::Mark::Kind::RefundDrawn, 20000)) && refund->value == "$0") {
    }
    ASSERT_TRUE(refund.has_value()) << "the refund box never painted a figure for the wages";
    EXPECT_NE(refund->value, "$0");
}

}  // namespace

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

TEST(InterviewWalkUnderX, EachHeadingDrawnOnceAndAW2AmountReachesTheRefundBox)
{
    if (!XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    OnScreen::ProgramOnScreen program;
    ASSERT_TRUE(program.Start({QUORIN_PROGRAM, "--benchmark-marks"}, "Client Manager", "ctrl+n")) << program.error;
    std::string error;
    int steps = 0;
    const auto w2 = OnScreen::WalkToW2(program, [&steps](const OnScreen::PageStep& step) {
        ++steps;
        EXPECT_EQ(step.draws, 1) << "Continue to " << step.next.question << " drew the heading " << step.draws
                                 << " times";
    }, error);
    ASSERT_TRUE(w2.has_value()) << error;
    EXPECT_EQ(steps, 5);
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

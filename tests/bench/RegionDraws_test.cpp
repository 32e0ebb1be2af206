// Counting how often a watched rectangle was drawn after an input: a heading
// drawn once, drawn at another place first, gone and back, and frames caught
// half written; a page whose caret blinks told apart from one still drawing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench/screen/RegionDraws.h"

namespace {

using OnScreen::RegionPoll;

// States by letter, one poll a millisecond: 'o' the old page, '.' blank,
// 'N' the new heading in place, 'M' the new heading elsewhere (a second
// draw), lower-case 'x' a frame caught once mid-write.
std::vector<RegionPoll> Polls(const std::string& states)
{
    std::vector<RegionPoll> polls;
    std::int64_t ns = 0;
    for (char state : states) {
        ns += 1000000;
        polls.push_back({ns, static_cast<std::uint64_t>(state), state == '.'});
    }
    return polls;
}

struct Case {
    const char* name;
    const char* states;
    int draws;
    // The poll (0-based) at which the final state was entered; -1: never left the old.
    int finalAt;
};

class RegionDrawCount : public testing::TestWithParam<Case> {};

TEST_P(RegionDrawCount, CountsEntriesIntoNewContent)
{
    const Case& c = GetParam();
    const OnScreen::RegionDraws result = OnScreen::CountRegionDraws('o', Polls(c.states));
    EXPECT_EQ(result.draws, c.draws);
    EXPECT_EQ(result.finalNs, c.finalAt < 0 ? 0 : (c.finalAt + 1) * 1000000LL);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, RegionDrawCount,
    testing::Values(Case{"DrawnOnceStraightAway", "ooNNNN", 1, 2},
                    Case{"DrawnOnceAfterBlank", "oo....NNNN", 1, 6},
                    Case{"DrawnElsewhereFirst", "ooMMMMNNNN", 2, 6},
                    Case{"DrawnThenBlankThenAgain", "ooNNN...NNN", 2, 8},
                    Case{"DrawnThenOtherThenBack", "ooNNNMMMNNN", 3, 8},
                    Case{"FrameCaughtMidWriteIsNoDraw", "ooxNNNN", 1, 3},
                    Case{"NeverChanged", "oooooo", 0, -1},
                    Case{"BlankThenOldAgain", "oo...ooo", 0, -1},
                    Case{"LastStateSeenOnceStillCounts", "oo...N", 1, 5},
                    Case{"NoPolls", "", 0, -1}),
    [](const testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });

TEST(RegionDrawCountSteadiness, OnePollIsEnoughWhenAsked)
{
    const OnScreen::RegionDraws result = OnScreen::CountRegionDraws('o', Polls("ooxNNNN"), 1);
    EXPECT_EQ(result.draws, 2) << "the half-written frame counts as a state of its own";
}

// A page with a blinking caret: its two pictures swap every `held` polls
// once drawn; the swap's start is when the page was drawn.
struct BlinkCase {
    const char* name;
    const char* states;
    int heldMs;
    // The poll (0-based) at which the swap began; -1: not settled.
    int settledAt;
};

class BlinkSettled : public testing::TestWithParam<BlinkCase> {};

TEST_P(BlinkSettled, FindsWhereTheSwapBegan)
{
    const BlinkCase& c = GetParam();
    const auto at = OnScreen::BlinkSettledAt(Polls(c.states), c.heldMs);
    if (c.settledAt < 0)
        EXPECT_FALSE(at.has_value());
    else
        EXPECT_EQ(at, std::optional<std::int64_t>((c.settledAt + 1) * 1000000LL));
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, BlinkSettled,
    testing::Values(BlinkCase{"CaretBlinksAfterTheDraw", "oo..NNNNCCCCNNNNCCCC", 4, 4},
                    BlinkCase{"MidWriteFramesDoNotBreakTheSwap", "ooNNNNxCCCCNNNNCCCC", 4, 2},
                    BlinkCase{"TwoSwapsAreNotYetABlink", "ooNNNNCCCCNNNN", 4, -1},
                    BlinkCase{"SwapsFasterThanACaretAreStillDrawing", "ooNNCCNNCCNNCC", 4, -1},
                    BlinkCase{"ThreePicturesAreStillDrawing", "ooNNNNCCCCMMMMNNNNCCCC", 4, -1},
                    BlinkCase{"SwapAfterAnotherPictureBeginsAfterIt", "ooNNNNCCCCMMMMNNNNCCCCNNNNCCCC", 4, 14},
                    BlinkCase{"SwapWithBlankIsNoCaret", "oo....NNNN....NNNN", 4, -1},
                    BlinkCase{"StillPage", "ooNNNNNNNN", 4, -1}),
    [](const testing::TestParamInfo<BlinkCase>& row) { return std::string(row.param.name); });

}  // namespace

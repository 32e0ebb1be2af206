// Where the Learn More pop-up stands and how far it grows, the links it
// keeps, and which links leave it.
#include <gtest/gtest.h>

#include "help/learnmore/LearnMoreRules.h"

namespace {

using LearnMore::Box;

// A text that scrolls until the pop-up is at least `width` by `height`.
auto ScrollsBelow(int width, int height, std::vector<Box>& placed)
{
    // The sizes are copied, but `placed` is held by reference, so the caller's vector must outlive
    // the returned callable. Each call logs one box, which makes `placed.size()` the number of
    // sizes tried. With limits 0 and 0 the text reports that it fits at once.
    return [=, &placed](const Box& box) {
        placed.push_back(box);
        return box.width < width || box.height < height;
    };
}

TEST(LearnMoreFit, ThePopUpStandsBesideItsLinkInsideTheMainWindow)
{
    // The first size is 200 by 250. The right side is tried first: 200 + 50 = 250. In the second
    // row 720 + 50 + 200 = 970 passes 900, so the box goes left, to 720 - 200 = 520. In the third,
    // left would be 150 - 200 = -50, below 100, so it ends at 900 - 200 = 700. In the last, 600 +
    // 250 passes 700, so the top becomes 450.
    struct Case {
        const char* name;
        Box anchor;
        Box expected;
    };
    const Box bounds{100, 100, 800, 600};  // right 900, bottom 700
    const Case cases[] = {
        {"RightOfTheLink", {200, 200, 50, 20}, {250, 200, 200, 250}},
        {"LeftOfTheLinkNearTheRightEdge", {720, 200, 50, 20}, {520, 200, 200, 250}},
        {"AgainstTheRightEdgeWhenLeftWouldCrossTheLeftEdge", {150, 200, 700, 20}, {700, 200, 200, 250}},
        {"BottomOnTheBottomEdge", {200, 600, 50, 20}, {250, 450, 200, 250}},
    };
    for (const Case& c : cases) {
        std::vector<Box> placed;
        EXPECT_EQ(c.expected, LearnMore::FitToContent(c.anchor, bounds, ScrollsBelow(0, 0, placed))) << c.name;
        EXPECT_EQ(1u, placed.size()) << c.name << ": a text that fits leaves the first size";
    }
}

TEST(LearnMoreFit, ALongTextGrowsTheBoxBy10UntilItFitsOrReaches450By500)
{
    const Box anchor{200, 110, 20, 20};
    const Box bounds{0, 100, 2000, 1000};
    std::vector<Box> placed;
    // Both sides grow together: widths 200, 210, 220 and 230 are tried, four calls, and three
    // steps take the height from 250 to 280.
    EXPECT_EQ((Box{220, 110, 230, 280}), LearnMore::FitToContent(anchor, bounds, ScrollsBelow(225, 0, placed)));
    EXPECT_EQ(4u, placed.size());

    placed.clear();
    const Box largest = LearnMore::FitToContent(anchor, bounds, ScrollsBelow(9999, 9999, placed));
    EXPECT_EQ((Box{220, 110, 450, 500}), largest) << "it stops growing and scrolls";
    // From 200 by 250, 25 steps of 10 reach 450 and 500 together; with the first size that is 26
    // calls.
    EXPECT_EQ(26u, placed.size());
    // Growing near the bottom keeps it inside.
    placed.clear();
    const Box low = LearnMore::FitToContent({200, 800, 20, 20}, bounds, ScrollsBelow(9999, 9999, placed));
    EXPECT_EQ(1100 - 500, low.top);
}

TEST(LearnMoreHistory, BackAndForwardWalkTheLinksAndANewLinkDropsTheLaterOnes)
{
    LearnMore::LinkHistory history;
    EXPECT_FALSE(history.CanGoBack());
    EXPECT_FALSE(history.CanGoForward());
    for (const char* link : {"learn more/a", "learn more/b", "learn more/c"}) history.Record(link, 0);
    EXPECT_EQ(2, history.Position());
    ASSERT_TRUE(history.CanGoBack());
    EXPECT_EQ("learn more/b", history.Previous());
    // `Previous` and `Next` just read an entry. The position moves when the link is recorded with
    // -1 or 1, while 0 marks a newly followed link.
    history.Record(history.Previous(), -1);
    EXPECT_EQ(1, history.Position());
    ASSERT_TRUE(history.CanGoForward());
    EXPECT_EQ("learn more/c", history.Next());
    history.Record(history.Next(), 1);
    EXPECT_EQ(2, history.Position());
    EXPECT_FALSE(history.CanGoForward());

    // Stepping back to b leaves c ahead at position 2, so recording d with 0 replaces c instead of
    // following it.
    history.Record("learn more/b", -1);
    history.Record("learn more/d", 0);
    EXPECT_EQ((std::vector<std::string>{"learn more/a", "learn more/b", "learn more/d"}), history.Entries());
    EXPECT_FALSE(history.CanGoForward());
}

TEST(LearnMoreLinks, OnlyAPageOfAnotherBookLeavesThePopUp)
{
    EXPECT_TRUE(LearnMore::LeavesPopup("PROGRAM HELP/INDEX.HTM"));
    EXPECT_TRUE(LearnMore::LeavesPopup("federal instructions/i1040.htm#wages"));
    // The book is compared without regard to case, also after "topic:", and a link without a book
    // stays in the pop-up.
    EXPECT_FALSE(LearnMore::LeavesPopup("Learn More/Head of household"));
    EXPECT_FALSE(LearnMore::LeavesPopup("topic:LEARN MORE/x"));
    EXPECT_FALSE(LearnMore::LeavesPopup("dependents"));
}

}  // namespace

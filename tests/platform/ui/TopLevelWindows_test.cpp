// The search of the desktop's windows by the beginning of their titles.
#include <gtest/gtest.h>

#include "platform/ui/TopLevelWindows.h"

namespace {

using platform::ui::TopLevelWindow;

TEST(TopLevelWindows, TheFirstTitleBeginningWithThePrefixAnyCase)
{
    struct Case {
        const char* name;
        std::vector<TopLevelWindow> windows;
        unsigned long tenKey;
    };
    const Case cases[] = {
        {"none", {}, 0},
        {"exact", {{5, "10-Key"}}, 5},
        {"case ignored", {{5, "Calculator"}, {6, "10-kEY Tape"}}, 6},
        {"the first of two", {{7, "10-Key A"}, {8, "10-Key B"}}, 7},
        {"only at the start", {{9, "My 10-Key"}, {10, " 10-Key"}}, 0},
        {"a shorter title", {{11, "10-Ke"}, {12, ""}}, 0},
        {"non-ASCII after the prefix", {{13, "10-Key \xC3\xA9t\xC3\xA9"}}, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::ui::FindTenKeyWindow(c.windows), c.tenKey);
    }
    EXPECT_EQ(platform::ui::FindWindowByTitlePrefix({{3, "anything"}}, ""), 3u) << "an empty prefix takes the first";
}

// Offscreen there is no X display to ask: nothing is listed or raised.
TEST(TopLevelWindows, WithoutAnXDisplayNothingIsListed)
{
    EXPECT_TRUE(platform::ui::XTopLevelWindows().List().empty());
    EXPECT_FALSE(platform::ui::XTopLevelWindows().Activate(42));
}

}  // namespace

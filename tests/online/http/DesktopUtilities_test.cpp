// Form-post texts of the request layer.
#include "online/http/DesktopUtilities.h"

#include <gtest/gtest.h>

namespace {

// Pins query-string building from a name-keyed map and the decoding of plus and percent escapes.
TEST(DesktopUtilitiesTest, QueryStringInNameOrderWithOptionalEncoding)
{
    const std::map<std::string, std::string> fields = {{"b", "two words"}, {"a", "x/y"}};
    EXPECT_EQ(OnlineDesktop::BuildQueryString(fields, false), "a=x/y&b=two words");
    EXPECT_EQ(OnlineDesktop::BuildQueryString(fields, true), "a=x%2fy&b=two%20words");
    EXPECT_EQ(OnlineDesktop::BuildQueryString({}, true), "");
}

TEST(DesktopUtilitiesTest, UrlDecodeFollowsTheFormRules)
{
    struct Case {
        const char* in;
        std::string out;
    };
    // A character that is no hex digit adds nothing, so %4G gives byte 4 rather than 0x40.
    // Explicit lengths keep the NUL bytes in the expected texts.
    const Case cases[] = {
        {"a+b", "a b"},
        {"%41%42", "AB"},
        {"%4G", std::string("\x04", 1)},
        {"%GG", std::string("\0", 1)},
        {"100%", std::string("100\0", 4)},
        {"plain", "plain"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OnlineDesktop::UrlDecode(c.in), c.out) << c.in;
}

}  // namespace

#include "taxmodules/engine/EngineText.h"

#include <gtest/gtest.h>

namespace {

using namespace Engine::Text;

struct AmountCase {
    const char* text;
    bool parses;
    std::int64_t cents;
};

TEST(EngineText, ParseAmountTable)
{
    const AmountCase cases[] = {
        {"1234.56", true, 123456}, {"$1,234.5", true, 123450},   {"-12", true, -1200},
        {"(12.00)", true, -1200},  {"-$0.05", true, -5},         {" 7 ", true, 700},
        {"0.125", true, 13},       {"-0.125", true, -13},        {".5", true, 50},
        {"", false, 0},            {"12x", false, 0},            {"1.2.3", false, 0},
        {"$", false, 0},           {"99999999999999999999", false, 0},
    };
    for (const AmountCase& c : cases) {
        std::int64_t cents = 0;
        EXPECT_EQ(c.parses, ParseAmount(c.text, cents)) << c.text;
        if (c.parses) {
            EXPECT_EQ(c.cents, cents) << c.text;
        }
    }
}

TEST(EngineText, FormatAmountAndDollars)
{
    EXPECT_EQ("1234.56", FormatAmount(123456, false));
    EXPECT_EQ("-0.05", FormatAmount(-5, false));
    EXPECT_EQ("1235", FormatAmount(123456, true));
    EXPECT_EQ("-1235", FormatAmount(-123450, true));
    EXPECT_EQ("0", FormatAmount(-49, true));
    EXPECT_EQ(-200, RoundToDollars(-150));
    EXPECT_EQ(100, RoundToDollars(149));
}

TEST(EngineText, CopyOutCutsAtACharacterAndTerminates)
{
    char buffer[5] = {'x', 'x', 'x', 'x', 'x'};
    EXPECT_EQ(4, CopyOut("abcdef", buffer, sizeof buffer));
    EXPECT_STREQ("abcd", buffer);
    // "é" is two bytes; a cut inside it keeps only the whole characters.
    EXPECT_EQ(3, CopyOut("abcé", buffer, sizeof buffer));
    EXPECT_STREQ("abc", buffer);
    EXPECT_EQ(0, CopyOut("abc", buffer, 0));
    EXPECT_EQ(0, CopyOut("abc", nullptr, 10));
    EXPECT_EQ(0, CopyOut("", buffer, sizeof buffer));
    EXPECT_STREQ("", buffer);
}

TEST(EngineText, Dates)
{
    std::int32_t day = 0;
    ASSERT_TRUE(ParseDate("12/01/2016", day));
    EXPECT_EQ("12/01/2016", FormatDate(day));
    ASSERT_TRUE(ParseDate("2016-12-01", day));
    EXPECT_EQ("12/01/2016", FormatDate(day));
    EXPECT_TRUE(ParseDate("", day));
    EXPECT_EQ(0, day);
    EXPECT_FALSE(ParseDate("13/45/2016", day));
}

}  // namespace

#include "foundation/misc/MiscTextMoney.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

struct FormatCase {
    const char* name;
    std::uint16_t flags;
    std::int64_t cents;
    const char* expected;
};

void CheckFormat(const FormatCase& c)
{
    SCOPED_TRACE(c.name);
    std::string out = "stale";
    Misc::FormatCents(c.flags, c.cents, out);
    EXPECT_EQ(c.expected, out);
}

TEST(FormatCentsTest, WritesGroupedAmounts)
{
    const FormatCase cases[] = {
        {"zero", 0, 0, "0.00"},
        {"one cent", 0, 1, "0.01"},
        {"minus one cent", 0, -1, "-0.01"},
        {"minus five cents", 0, -5, "-0.05"},
        {"no grouping below a thousand", 0, 99999, "999.99"},
        {"one group", 0, 123456, "1,234.56"},
        {"two groups, negative", 0, -123456789, "-1,234,567.89"},
        {"exact thousands", 0, 100000000, "1,000,000.00"},
        {"largest amount", 0, std::numeric_limits<std::int64_t>::max(), "92,233,720,368,547,758.07"},
        {"smallest amount", 0, std::numeric_limits<std::int64_t>::min(), "-92,233,720,368,547,758.08"},
        {"cents cut, not rounded", Misc::kCentsDropCents, 123499, "1,234"},
        {"cents cut of round amount", Misc::kCentsDropCents, 100000, "1,000"},
        {"cents cut of negative below a dollar", Misc::kCentsDropCents, -99, "-0"},
        {"cents cut then zero cents", Misc::kCentsDropCents | Misc::kCentsZeroCents, 123456, "1,234.00"},
        {"zero cents alone changes nothing", Misc::kCentsZeroCents, 123456, "1,234.56"},
        {"other bits ignored", 2 | 8 | 0x100, 123456, "1,234.56"},
    };
    for (const FormatCase& c : cases)
        CheckFormat(c);
}

struct AmountTextCase {
    const char* name;
    const char* text;
    const char* expected;
};

TEST(FormatAmountTextTest, RebuildsAmountTexts)
{
    const AmountTextCase cases[] = {
        {"plain", "1234.56", "1,234.56"},
        {"minus moved to the front", "1234.56-", "-1,234.56"},
        {"empty integer part", ".5", "0.50"},
        {"no point", "1234567", "1,234,567.00"},
        {"long fraction cut", "1.999", "1.99"},
        {"existing commas regrouped", "12,34,567.1", "1,234,567.10"},
        {"empty text", "", "0.00"},
        {"three digits no comma", "999", "999.00"},
        {"second point ignored", "1.2.3", "1.23"},
        {"letters dropped", "12a3", "123.00"},
        {"fraction below a dollar cut", ".999", "0.99"},
        {"sign and short fraction", "-1234.5", "-1,234.50"},
        {"two minus signs still one sign", "--5", "-5.00"},
        {"currency sign dropped", "$1000", "1,000.00"},
    };
    for (const AmountTextCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = c.text;
        Misc::FormatAmountText(text);
        EXPECT_EQ(c.expected, text);
    }
}

// Decimals as the form window shows them: halves away from zero, a count of
// 0 or above 6 meaning six, always a point.
TEST(FormatDecimalTest, HalvesRoundAwayFromZero)
{
    EXPECT_EQ(Misc::FormatDecimal(2.675, 2), "2.68");
    EXPECT_EQ(Misc::FormatDecimal(-0.125, 2), "-0.13");
    EXPECT_EQ(Misc::FormatDecimal(1.5, 0), "1.500000");
    EXPECT_EQ(Misc::FormatDecimal(1.5, 7), "1.500000");
    EXPECT_EQ(Misc::FormatDecimal(3, 1), "3.0");
    EXPECT_EQ(Misc::FormatDecimal(1e300, 6).size(), 308u) << "the largest values fit";
}

struct ParseCase {
    const char* name;
    const char* text;
    std::int64_t expected;
    // Every character was part of the amount (ParseWholeMoneyToCents).
    bool whole;
};

TEST(ParseMoneyToCentsTest, ReadsTypedAmounts)
{
    const ParseCase cases[] = {
        {"dollar sign and comma", "$1,234.5", 123450, true},
        {"fraction cut, not rounded", "-12.345", -1234, true},
        {"blanks removed", " 1 000", 100000, true},
        {"dollar then minus", "$-5", -500, true},
        {"minus then dollar stops the digits", "-$5", 0, false},
        {"parentheses are not negative", "(5.00)", 0, false},
        {"trailing letters ignored", "12abc", 1200, false},
        {"letter O for a zero", "1O00", 100, false},
        {"second point", "1.2.3", 120, false},
        {"no digits", "abc", 0, false},
        {"empty", "", 0, true},
        {"half dollar", "0.5", 50, true},
        {"leading zeros", "007", 700, true},
        {"negative cents", "-0.07", -7, true},
        {"commas anywhere", "1,2,3", 12300, true},
        {"plus sign", "+3.10", 310, true},
        {"only a point", ".", 0, true},
        {"only a minus", "-", 0, true},
        {"fraction only", ".75", 75, true},
        {"trailing blanks", "5.00  ", 500, true},
        {"dollar only at the very start", " $5", 0, false},
        {"null", nullptr, 0, true},
        {"overflow saturates", "999999999999999999999", std::numeric_limits<std::int64_t>::max(), true},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, ParseMoneyToCents(c.text));
        std::int64_t cents = -42;
        EXPECT_EQ(c.whole, ParseWholeMoneyToCents(c.text, cents));
        EXPECT_EQ(c.whole ? c.expected : -42, cents) << "a text not read whole leaves cents as they were";
    }
}

TEST(ParseMoneyToCentsTest, ReadsBackWhatFormatCentsWrites)
{
    for (const std::int64_t cents : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{123456}, std::int64_t{-987654321},
                                     std::numeric_limits<std::int64_t>::max()}) {
        std::string text;
        Misc::FormatCents(0, cents, text);
        EXPECT_EQ(cents, ParseMoneyToCents(text.c_str())) << text;
    }
}

}  // namespace

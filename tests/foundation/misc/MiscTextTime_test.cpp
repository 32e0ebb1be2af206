#include "foundation/misc/MiscTextTime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "tests/support/LocalTime.h"

namespace {

using TestSupport::LocalTime;

struct TimeCase {
    const char* name;
    const char* text;
    std::int64_t expected;
};

void CheckTimeText(const TimeCase& c)
{
    SCOPED_TRACE(c.name);
    std::int64_t out = 12345;
    Misc::ParseDateTimeText(out, c.text);
    EXPECT_EQ(c.expected, out);
}

TEST(ParseDateTimeTextTest, ReadsTwelveHourClockTexts)
{
    const TimeCase cases[] = {
        {"afternoon", "1/15/2016 2:05:00 PM", LocalTime(2016, 1, 15, 14, 5, 0)},
        {"morning", "1/15/2016 9:30:15 AM", LocalTime(2016, 1, 15, 9, 30, 15)},
        {"half past midnight", "1/15/2016 12:30:00 AM", LocalTime(2016, 1, 15, 0, 30, 0)},
        {"half past noon", "1/15/2016 12:30:00 PM", LocalTime(2016, 1, 15, 12, 30, 0)},
        {"lower-case suffix", "1/15/2016 2:05:00 pm", LocalTime(2016, 1, 15, 14, 5, 0)},
        {"no suffix is 24-hour", "7/4/2016 18:00:00", LocalTime(2016, 7, 4, 18, 0, 0)},
        {"seconds missing", "7/4/2016 1:02 PM", LocalTime(2016, 7, 4, 13, 2, 0)},
        {"doubled blanks skipped", "12/31/2016  11:59:59  PM", LocalTime(2016, 12, 31, 23, 59, 59)},
        {"date only is midnight", "3/1/2016", LocalTime(2016, 3, 1, 0, 0, 0)},
        {"empty", "", 0},
        {"null", nullptr, 0},
        {"month 13", "13/1/2016 1:00:00 AM", 0},
        {"31 April", "4/31/2016 1:00:00 AM", 0},
        {"year before 1900", "1/1/1899 1:00:00 AM", 0},
        {"hour 25", "1/1/2016 25:00:00", 0},
        {"garbage", "not a time", 0},
    };
    for (const TimeCase& c : cases)
        CheckTimeText(c);
}

struct FormatCase {
    const char* name;
    const char* text;
    const char* format;
    std::int64_t expected;
};

TEST(ParseDateTimeTest, ReadsWithTheGivenFormat)
{
    const FormatCase cases[] = {
        {"service time stamp", "2016-04-18T23:59:30", "%Y-%m-%dT%H:%M:%S", LocalTime(2016, 4, 18, 23, 59, 30)},
        {"other format", "18.04.2016", "%d.%m.%Y", LocalTime(2016, 4, 18, 0, 0, 0)},
        {"empty text", "", "%Y-%m-%dT%H:%M:%S", 0},
        {"null text", nullptr, "%Y-%m-%dT%H:%M:%S", 0},
        {"text does not match", "yesterday", "%Y-%m-%dT%H:%M:%S", 0},
        {"month out of range", "2016-13-01T00:00:00", "%Y-%m-%dT%H:%M:%S", 0},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::int64_t out = 12345;
        Misc::ParseDateTime(out, c.text, c.format);
        EXPECT_EQ(c.expected, out);
    }
}

TEST(MonthFromName, FullEnglishNamesInAnyCase)
{
    const std::pair<const char*, int> cases[] = {{"January", 1}, {"JANUARY", 1}, {"may", 5}, {"December", 12},
                                                 {"Jan", 0},     {"", 0},        {"13", 0}, {"Decembers", 0}};
    for (const auto& [name, month] : cases)
        EXPECT_EQ(Misc::MonthFromName(name), month) << name;
}

}  // namespace

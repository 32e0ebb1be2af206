#include "foundation/dates/TaxDate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "tests/support/LocalTime.h"

namespace {

constexpr std::int32_t kJan1st2016 = 735963;

// Today's date from the local clock, as the type should see it.
TaxDate LocalToday()
{
    const std::tm local = TestSupport::LocalFields(std::time(nullptr));
    return TaxDate(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
}

// ---- Parse -------------------------------------------------------------------

struct ParseCase {
    const char* name;
    const char* text;
    bool parses;
    int day;  // 0 with parses: a special value in special
    int month;
    int year;
    std::int32_t special;
};

void CheckParse(const ParseCase& c)
{
    SCOPED_TRACE(c.name);
    TaxDate date(12, 12, 2012);
    EXPECT_EQ(c.parses, date.Parse(c.text));
    if (!c.parses) {
        EXPECT_EQ(TaxDate::kBlank, date.GetDays());
    } else if (c.day == 0) {
        EXPECT_EQ(c.special, date.GetDays());
    } else {
        EXPECT_EQ(TaxDate(c.day, c.month, c.year), date);
        EXPECT_EQ(c.day, date.GetDay());
        EXPECT_EQ(c.month, date.GetMonth());
        EXPECT_EQ(c.year, date.GetYear());
    }
}

TEST(TaxDateTest, ParsesNumericForms)
{
    const ParseCase cases[] = {
        {"month/day defaults to 2016", "5/6", true, 6, 5, 2016, 0},
        {"two-digit year 16", "5/6/16", true, 6, 5, 2016, 0},
        {"two-digit year 24 is 2024", "5/6/24", true, 6, 5, 2024, 0},
        {"two-digit year 25 is 1925", "5/6/25", true, 6, 5, 1925, 0},
        {"two-digit year 99 is 1999", "1/2/99", true, 2, 1, 1999, 0},
        {"year 0 is 2000", "1/2/0", true, 2, 1, 2000, 0},
        {"four-digit year", "12/31/2015", true, 31, 12, 2015, 0},
        {"three-digit year as written", "1/1/100", true, 1, 1, 100, 0},
        {"year-month-day", "2016-05-06", true, 6, 5, 2016, 0},
        {"dashes month-day-year", "05-06-2016", true, 6, 5, 2016, 0},
        {"dots and blanks", "5. 6. 2016", true, 6, 5, 2016, 0},
        {"text before digits ignored", "Date: 7/4/1976", true, 4, 7, 1976, 0},
        {"fourth group ignored", "1/2/2016/9", true, 2, 1, 2016, 0},
        {"leap day", "2/29/2016", true, 29, 2, 2016, 0},
        {"month 13 fails both forms", "13/1/2016", false, 0, 0, 0, 0},
        {"no leap day in 2015", "2/29/2015", false, 0, 0, 0, 0},
        {"no digits", "someday", false, 0, 0, 0, 0},
        {"empty", "", false, 0, 0, 0, 0},
        {"month only", "5", false, 0, 0, 0, 0},
        {"year 10000", "1/1/10000", false, 0, 0, 0, 0},
        {"digit group too long", "1/1/0000000000000002016", false, 0, 0, 0, 0},
        {"null", nullptr, false, 0, 0, 0, 0},
    };
    for (const ParseCase& c : cases)
        CheckParse(c);
}

TEST(TaxDateTest, ParsesTheWordsOfTaxForms)
{
    const ParseCase cases[] = {
        {"various", "Various", true, 0, 0, 0, TaxDate::kVarious},
        {"var in capitals", "VAR", true, 0, 0, 0, TaxDate::kVarious},
        {"var with tail", "various dates", true, 0, 0, 0, TaxDate::kVarious},
        {"inherited", "inherited", true, 0, 0, 0, TaxDate::kInherited},
        {"inh", "InH", true, 0, 0, 0, TaxDate::kInherited},
        {"bankrupt", "Bankrupt", true, 0, 0, 0, TaxDate::kBankrupt},
        {"bank", "bank", true, 0, 0, 0, TaxDate::kBankrupt},
        {"ban is too short", "ban", false, 0, 0, 0, 0},
        {"va is too short", "va", false, 0, 0, 0, 0},
    };
    for (const ParseCase& c : cases)
        CheckParse(c);
}

TEST(TaxDateTest, TodayAndCurrentGiveTodaysDate)
{
    for (const char* text : {"today", "TODAY", "cur", "Current", "CURRENT YEAR"}) {
        SCOPED_TRACE(text);
        TaxDate date;
        EXPECT_TRUE(date.Parse(text));
        EXPECT_EQ(LocalToday(), date);
    }
    TaxDate notToday;
    EXPECT_FALSE(notToday.Parse("today!"));
    EXPECT_EQ(LocalToday(), TaxDate::Today());
    EXPECT_EQ(LocalToday(), TaxDate(TaxDate::kToday));
}

TEST(TaxDateTest, ConstructsAndAssignsFromText)
{
    EXPECT_EQ(TaxDate(6, 5, 2016), TaxDate("5/6/16"));
    EXPECT_EQ(TaxDate(6, 5, 2016), TaxDate(TaxString("2016-5-6")));
    TaxDate date(1, 1, 2001);
    date = "12/25/2016";
    EXPECT_EQ(TaxDate(25, 12, 2016), date);
    date = static_cast<const char*>(nullptr);
    EXPECT_TRUE(date.IsBlank());
    date = "12/25/2016";
    date = "not a date";
    EXPECT_TRUE(date.IsBlank());
}

// ---- Day numbers -------------------------------------------------------------

struct SetDateCase {
    const char* name;
    int day;
    int month;
    int year;
    std::int32_t expected;
};

TEST(TaxDateTest, SetDateStoresOnlyValidDates)
{
    const SetDateCase cases[] = {
        {"1 January 2016", 1, 1, 2016, kJan1st2016},
        {"2 January of year 1", 2, 1, 1, 1},
        {"31 December 9999", 31, 12, 9999, TaxDate::kLastDay},
        {"1 January of year 1 cannot be held", 1, 1, 1, 0},
        {"29 February 1900 is no date", 29, 2, 1900, 0},
        {"29 February 2000 is a date", 29, 2, 2000, 730178},
        {"31 April", 31, 4, 2016, 0},
        {"day 0", 0, 1, 2016, 0},
        {"month 0", 1, 0, 2016, 0},
        {"month 13", 1, 13, 2016, 0},
        {"year 0", 1, 1, 0, 0},
        {"year 10000", 1, 1, 10000, 0},
    };
    for (const SetDateCase& c : cases) {
        SCOPED_TRACE(c.name);
        TaxDate date(3, 3, 2003);
        EXPECT_EQ(c.expected, date.SetDate(c.day, c.month, c.year));
        EXPECT_EQ(c.expected, date.GetDays());
    }
}

struct SetDaysCase {
    const char* name;
    std::int32_t days;
    std::int32_t expected;
};

TEST(TaxDateTest, SetDaysKeepsSpecialValuesAndRefusesOthers)
{
    const SetDaysCase cases[] = {
        {"calendar date", kJan1st2016, kJan1st2016},
        {"first day", 1, 1},
        {"last day", TaxDate::kLastDay, TaxDate::kLastDay},
        {"past last day", TaxDate::kLastDay + 1, 0},
        {"largest number", 2147483647, 0},
        {"blank", 0, 0},
        {"various", -2, -2},
        {"inherited", -3, -3},
        {"minus four refused", -4, 0},
        {"bankrupt", -5, -5},
        {"other negative kept", -9, -9},
    };
    for (const SetDaysCase& c : cases) {
        SCOPED_TRACE(c.name);
        TaxDate date(3, 3, 2003);
        date.SetDays(c.days);
        EXPECT_EQ(c.expected, date.GetDays());
    }
}

// The short text is written by hand; it must be what "%02i/%02i/%04i" of
// the date's parts gives, across the calendar.
TEST(TaxDateTest, ShortTextIsTheZeroPaddedParts)
{
    for (std::int32_t n = 1; n <= TaxDate::kLastDay; n += n < 1000 ? 1 : 997) {
        const TaxDate date(n);
        char expected[32];
        std::snprintf(expected, sizeof expected, "%02i/%02i/%04i", date.GetMonth(), date.GetDay(), date.GetYear());
        ASSERT_EQ(date.GetText(), expected) << n;
    }
    EXPECT_EQ(TaxDate(TaxDate::kLastDay).GetText(), "12/31/9999");
    EXPECT_EQ(TaxDate(1, 2, 3).GetText(), "02/01/0003");
}

// Every day number turns into a valid date and back into the same number,
// and consecutive numbers are consecutive days.
TEST(TaxDateTest, DayNumbersRoundTripOverTheWholeCalendar)
{
    int day = 2;
    int month = 1;
    int year = 1;
    for (std::int32_t n = 1; n <= TaxDate::kLastDay; ++n) {
        const TaxDate date(n);
        const TaxDate::Parts parts = date.GetParts();
        if (date.GetDay() != day || date.GetMonth() != month || date.GetYear() != year || parts.day != day ||
            parts.month != month || parts.year != year) {
            FAIL() << "day number " << n << " gives " << date.GetText() << ", expected " << month << "/" << day
                   << "/" << year;
        }
        if (++day > TaxDate::DaysInMonth(month, year)) {
            day = 1;
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
    }
}

// ---- Parts -------------------------------------------------------------------

struct PartsCase {
    const char* name;
    TaxDate date;
    int dayOfWeek;
    int dayOfYear;
    int daysInMonth;
    int daysInYear;
};

TEST(TaxDateTest, CalendarParts)
{
    const PartsCase cases[] = {
        {"1 January 2016 is a Friday", TaxDate(1, 1, 2016), 6, 1, 31, 366},
        {"29 February 2016", TaxDate(29, 2, 2016), 2, 60, 29, 366},
        {"31 December 2016", TaxDate(31, 12, 2016), 7, 366, 31, 366},
        {"1 March 2015", TaxDate(1, 3, 2015), 1, 60, 31, 365},
        {"February 1900", TaxDate(10, 2, 1900), 7, 41, 28, 365},
        {"blank", TaxDate(), 0, 0, 0, 0},
        {"various", TaxDate(TaxDate::kVarious), 0, 0, 0, 0},
    };
    for (const PartsCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.dayOfWeek, c.date.GetDayOfWeek());
        EXPECT_EQ(c.dayOfYear, c.date.GetDayOfYear());
        EXPECT_EQ(c.daysInMonth, c.date.GetDaysInMonth());
        EXPECT_EQ(c.daysInYear, c.date.GetDaysInYear());
    }
    EXPECT_EQ(0, TaxDate(TaxDate::kBankrupt).GetDay());
    EXPECT_EQ(0, TaxDate().GetMonth());
    EXPECT_EQ(0, TaxDate(TaxDate::kInherited).GetYear());
    for (const TaxDate& none : {TaxDate(), TaxDate(TaxDate::kBankrupt), TaxDate(TaxDate::kVarious)}) {
        const TaxDate::Parts parts = none.GetParts();
        EXPECT_EQ(0, parts.day + parts.month + parts.year) << none.GetDays();
    }
}

TEST(TaxDateTest, LeapYearsAndValidity)
{
    EXPECT_TRUE(TaxDate::IsLeapYear(2016));
    EXPECT_TRUE(TaxDate::IsLeapYear(2000));
    EXPECT_FALSE(TaxDate::IsLeapYear(1900));
    EXPECT_FALSE(TaxDate::IsLeapYear(2015));
    EXPECT_EQ(29, TaxDate::DaysInMonth(2, 2016));
    EXPECT_EQ(28, TaxDate::DaysInMonth(2, 2100));
    EXPECT_EQ(30, TaxDate::DaysInMonth(11, 2016));
    EXPECT_TRUE(TaxDate::IsValid(31, 12, 9999));
    EXPECT_FALSE(TaxDate::IsValid(31, 11, 2016));
}

// ---- Texts -------------------------------------------------------------------

struct TextCase {
    const char* name;
    TaxDate date;
    const char* shortText;
    const char* longText;
};

void CheckTexts(const TextCase& c)
{
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.shortText, c.date.GetText());
    EXPECT_STREQ(c.shortText, c.date.GetString().GetText());
    char shortBuffer[16];
    std::memset(shortBuffer, 'x', sizeof shortBuffer);
    c.date.GetText(shortBuffer, sizeof shortBuffer);
    EXPECT_STREQ(c.shortText, shortBuffer);

    EXPECT_EQ(c.longText, c.date.GetLongText());
    EXPECT_STREQ(c.longText, c.date.GetLongString().GetText());
    char longBuffer[64];
    c.date.GetLongText(longBuffer, sizeof longBuffer);
    EXPECT_STREQ(c.longText, longBuffer);
}

TEST(TaxDateTest, ShortAndLongTexts)
{
    const TextCase cases[] = {
        {"1 January 2016", TaxDate(kJan1st2016), "01/01/2016", "January 1, 2016"},
        {"31 December 9999", TaxDate(31, 12, 9999), "12/31/9999", "December 31, 9999"},
        {"early year padded", TaxDate(5, 9, 45), "09/05/0045", "September 5, 0045"},
        {"blank", TaxDate(), "", ""},
        {"various", TaxDate(TaxDate::kVarious), "Various", "Various"},
        {"inherited", TaxDate(TaxDate::kInherited), "Inherited", "Inherited"},
        {"bankrupt", TaxDate(TaxDate::kBankrupt), "Bankrupt", "Bankrupt"},
        {"other negative has no text", TaxDate(-9), "", ""},
    };
    for (const TextCase& c : cases)
        CheckTexts(c);
}

TEST(TaxDateTest, ShortTextParsesBack)
{
    for (const TaxDate& date : {TaxDate(1, 1, 2016), TaxDate(29, 2, 2000), TaxDate(31, 12, 1999)}) {
        SCOPED_TRACE(date.GetText());
        EXPECT_EQ(date, TaxDate(date.GetText().c_str()));
    }
}

// ---- Arithmetic and order -------------------------------------------------------

TEST(TaxDateTest, ArithmeticMovesOnlyCalendarDates)
{
    const TaxDate newYear(1, 1, 2016);
    EXPECT_EQ(TaxDate(31, 12, 2015), newYear - 1);
    EXPECT_EQ(TaxDate(1, 3, 2016), TaxDate(28, 2, 2016) + 2);
    TaxDate date = newYear;
    date += 366;
    EXPECT_EQ(TaxDate(1, 1, 2017), date);
    date -= 366;
    EXPECT_EQ(newYear, date);

    const TaxDate various(TaxDate::kVarious);
    EXPECT_TRUE((various + 5).IsBlank());
    EXPECT_TRUE((TaxDate() - 5).IsBlank());
    TaxDate stays = various;
    stays += 5;
    EXPECT_EQ(various, stays);
    stays -= 5;
    EXPECT_EQ(various, stays);
}

// Leaving the calendar must not turn a date into Various or Bankrupt.
TEST(TaxDateTest, ArithmeticPastTheCalendarGivesBlank)
{
    EXPECT_TRUE((TaxDate(3) - 5).IsBlank());
    EXPECT_TRUE((TaxDate(3) - 3).IsBlank());
    EXPECT_TRUE((TaxDate(31, 12, 9999) + 1).IsBlank());
    TaxDate date(3);
    date -= 5;
    EXPECT_TRUE(date.IsBlank());
    TaxDate far(31, 12, 9999);
    far += 2147483647;
    EXPECT_TRUE(far.IsBlank());
}

TEST(TaxDateTest, OrderIsSpecialThenBlankThenCalendar)
{
    const TaxDate bankrupt(TaxDate::kBankrupt);
    const TaxDate various(TaxDate::kVarious);
    const TaxDate blank;
    const TaxDate first(1);
    const TaxDate later(1, 1, 2016);
    EXPECT_LT(bankrupt, various);
    EXPECT_LT(various, blank);
    EXPECT_LT(blank, first);
    EXPECT_LT(first, later);
    EXPECT_LE(later, TaxDate(1, 1, 2016));
    EXPECT_GE(later, first);
    EXPECT_GT(later, blank);
    EXPECT_NE(various, blank);
    EXPECT_EQ(TaxDate(1, 1, 2016), later);
}

}  // namespace

#include "view/controls/CalendarDateText.h"

#include <gtest/gtest.h>

namespace {

using Outcome = CalendarDateText::Outcome;

struct ReadCase {
    const char* name;
    const char* text;
    Outcome outcome;
    int month;
    int day;
    int year;
};

void Check(const ReadCase& c, const CalendarDateText::Reading& reading)
{
    EXPECT_EQ(reading.outcome, c.outcome) << c.name;
    if (c.outcome != Outcome::Nothing) {
        EXPECT_EQ(reading.month, c.month) << c.name;
        EXPECT_EQ(reading.day, c.day) << c.name;
        EXPECT_EQ(reading.year, c.year) << c.name;
    }
}

TEST(CalendarDateTextTest, EditTexts)
{
    const ReadCase cases[] = {
        {"ten characters by position", "02/29/2016", Outcome::Date, 2, 29, 2016},
        {"short parts split at the slashes", "2/9/2016", Outcome::Date, 2, 9, 2016},
        {"month out of range", "13/01/2016", Outcome::Refused, 13, 1, 2016},
        {"day out of range", "1/32/2016", Outcome::Refused, 1, 32, 2016},
        {"empty selects nothing", "", Outcome::Nothing, 0, 0, 0},
        {"two-digit year kept as typed", "12/31/16", Outcome::Date, 12, 31, 16},
        {"year is the first four after the second slash", "1/2/20169", Outcome::Date, 1, 2, 2016},
        {"no slash: no day", "12", Outcome::Refused, 12, 0, 0},
        {"one slash: no year", "12/5", Outcome::Date, 12, 5, 0},
        {"letters count as 0", "ab/cd/efgh", Outcome::Refused, 0, 0, 0},
        {"ten characters with other separators", "03-05-2016", Outcome::Date, 3, 5, 2016},
    };
    for (const auto& c : cases)
        Check(c, CalendarDateText::ReadEditText(c.text));
}

TEST(CalendarDateTextTest, PageTextsSelectOnlyTenCharacterDates)
{
    const ReadCase cases[] = {
        {"ten characters", "02/29/2016", Outcome::Date, 2, 29, 2016},
        {"short form selects nothing", "2/9/2016", Outcome::Nothing, 0, 0, 0},
        {"empty", "", Outcome::Nothing, 0, 0, 0},
        {"ten characters out of range", "13/01/2016", Outcome::Refused, 13, 1, 2016},
    };
    for (const auto& c : cases)
        Check(c, CalendarDateText::ReadPageText(c.text));
}

TEST(CalendarDateTextTest, FormatHasNoLeadingZeros)
{
    EXPECT_EQ(CalendarDateText::Format(3, 5, 2016), "3/5/2016");
    EXPECT_EQ(CalendarDateText::Format(TaxDate(5, 3, 2016)), "3/5/2016");
    EXPECT_EQ(CalendarDateText::Format(TaxDate(31, 12, 1999)), "12/31/1999");
    EXPECT_EQ(CalendarDateText::Format(TaxDate()), "") << "blank has no text";
}

TEST(CalendarDateTextTest, WithPartReplacesOnePart)
{
    const TaxDate selection(15, 6, 2016);
    EXPECT_EQ(CalendarDateText::WithPart(selection, "02/29/2016", 1), TaxDate(15, 2, 2016));
    EXPECT_EQ(CalendarDateText::WithPart(selection, "02/29/2016", 2), TaxDate(29, 6, 2016));
    EXPECT_EQ(CalendarDateText::WithPart(selection, "02/29/2015", 3), TaxDate(15, 6, 2015));
    EXPECT_EQ(CalendarDateText::WithPart(TaxDate(29, 2, 2016), "02/29/2015", 3), std::nullopt)
        << "29 February 2015 does not exist";
    EXPECT_EQ(CalendarDateText::WithPart(selection, "13/01/2016", 1), std::nullopt);
    EXPECT_EQ(CalendarDateText::WithPart(selection, "02/29/2016", 4), std::nullopt);
    EXPECT_EQ(CalendarDateText::WithPart(selection, "1", 2), std::nullopt) << "too short to hold a day";
}

TEST(CalendarDateTextTest, LeadingNumber)
{
    EXPECT_EQ(CalendarDateText::LeadingNumber("07"), 7);
    EXPECT_EQ(CalendarDateText::LeadingNumber(" 12x"), 12);
    EXPECT_EQ(CalendarDateText::LeadingNumber("x12"), 0);
    EXPECT_EQ(CalendarDateText::LeadingNumber("-3"), -3);
    EXPECT_EQ(CalendarDateText::LeadingNumber("99999999999999"), 2147483647);
}

}  // namespace

// The calendar's small operations against a hand-checked calendar: month
// lengths, weekdays, clock texts, week titles and the date a link settles on.

#include <gtest/gtest.h>

#include "appointments/calendar/CalendarOps.h"

namespace {

using namespace Tax::CalendarOps;

TEST(CalendarOps, MonthLengthsLeapYearsAndNames)
{
    struct Case {
        int month, year, days;
    };
    // Month 13 has a length because next-month links may count past December, and it stands for
    // January. Months 14, 0 and below give 0. The year 1900 is no leap year, being divisible by
    // 100 but not by 400, while 2000 is one.
    for (const Case& c : {Case{2, 2016, 29}, Case{2, 1900, 28}, Case{2, 2000, 29}, Case{2, 2017, 28},
                          Case{4, 2016, 30}, Case{11, 2016, 30}, Case{12, 2016, 31}, Case{13, 2016, 31},
                          Case{14, 2016, 0}, Case{0, 2016, 0}, Case{-1, 2016, 0}})
        EXPECT_EQ(GetDaysInMonth(c.month, c.year), c.days) << c.month << "/" << c.year;
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_TRUE(IsLeapYear(2016));
    EXPECT_FALSE(IsLeapYear(2017));
    EXPECT_EQ(GetMonthName(12), "December");
    EXPECT_EQ(GetMonthName(13), "January");
    EXPECT_EQ(GetMonthName(0), "January");
    // Days are numbered from 1 for Sunday to 7 for Saturday; a number past that gives an empty
    // name.
    EXPECT_EQ(GetDayName(1), "Sunday");
    EXPECT_EQ(GetDayName(7), "Saturday");
    EXPECT_EQ(GetDayName(8), "");
}

TEST(CalendarOps, WeekdaysOfKnownDates)
{
    // The weekday uses the same numbering, so a Thursday is 5.
    struct Case {
        int day, month, year, weekday;
    };
    // December 1, 2016 was a Thursday; January 1, 2017 a Sunday; February 1,
    // 2017 a Wednesday; February 29, 2000 a Tuesday.
    for (const Case& c : {Case{1, 12, 2016, 5}, Case{1, 1, 2017, 1}, Case{1, 2, 2017, 4}, Case{29, 2, 2000, 3},
                          Case{31, 12, 2016, 7}, Case{5, 1, 2017, 5}})
        EXPECT_EQ(DayOfWeek(c.day, c.month, c.year), c.weekday) << c.day << "/" << c.month << "/" << c.year;
}

TEST(CalendarOps, ClockTexts)
{
    struct Case {
        const char* clock;
        int hour, minute;
    };
    // Twelve is the odd hour: 12:15am is hour 0 and 12:15pm stays 12, while other pm hours gain
    // 12. An hour of 13 with pm gives 0 for hour and minute alike. A text without am or pm is
    // taken as it stands.
    for (const Case& c : {Case{"12:15am", 0, 15}, Case{"12:15pm", 12, 15}, Case{"1:00pm", 13, 0},
                          Case{"8:30am", 8, 30}, Case{"11:30pm", 23, 30},
                          // The pm test is case-sensitive.
                          Case{"7:00PM", 7, 0}, Case{"13:00pm", 0, 0}, Case{"", 0, 0}, Case{"9:5", 9, 5}}) {
        EXPECT_EQ(ParseHour(c.clock), c.hour) << c.clock;
        EXPECT_EQ(ParseMinute(c.clock), c.minute) << c.clock;
    }
    // One slot for each half hour of the day. The index is twice the hour, plus 1 for the half:
    // 8:30am is 2 * 8 + 1 = 17.
    ASSERT_EQ(TimeSlots().size(), 48u);
    EXPECT_EQ(TimeSlots()[0], "12:00am");
    EXPECT_EQ(TimeSlots()[17], "8:30am");
    EXPECT_EQ(TimeSlots()[24], "12:00pm");
    EXPECT_EQ(TimeSlots()[47], "11:30pm");
    // Index i stands for i + 1 half hours, so 46 is 47 halves or 23.5 hours, and the full 48
    // halves are called All Day.
    ASSERT_EQ(Durations().size(), 48u);
    EXPECT_EQ(Durations()[0], "30 Minutes");
    EXPECT_EQ(Durations()[1], "1 Hour");
    EXPECT_EQ(Durations()[2], "1.5 Hours");
    EXPECT_EQ(Durations()[3], "2 Hours");
    EXPECT_EQ(Durations()[46], "23.5 Hours");
    EXPECT_EQ(Durations()[47], "All Day");
}

TEST(CalendarOps, WeekTitles)
{
    struct Case {
        int day, month, year;
        const char* title;
        int startDay, startMonth, startYear;
    };
    // Weeks run from Monday to Sunday, so January 1, 2017 goes back six days to December 26, 2016.
    // The second month is named only if it differs from the first. The title holds no year, which
    // is why the start date has its own.
    for (const Case& c : {
             Case{1, 1, 2017, "December 26-January 1", 26, 12, 2016},   // a Sunday ends its week
             Case{28, 12, 2016, "December 26-January 1", 26, 12, 2016},
             Case{2, 1, 2017, "January 2-8", 2, 1, 2017},
             Case{18, 12, 2016, "December 12-18", 12, 12, 2016},
             Case{1, 12, 2016, "November 28-December 4", 28, 11, 2016},
             Case{1, 3, 2016, "February 29-March 6", 29, 2, 2016},
         }) {
        const WeekTitle week = GetWeekTitle(c.day, c.month, c.year);
        EXPECT_EQ(week.title, c.title) << c.day << "/" << c.month << "/" << c.year;
        EXPECT_EQ(week.startDay, c.startDay);
        EXPECT_EQ(week.startMonth, c.startMonth);
        EXPECT_EQ(week.startYear, c.startYear);
    }
}

TEST(CalendarOps, LinkDatesSettle)
{
    struct Case {
        const char* name;
        int day, month, year, storedView;
        bool small;
        int wantDay, wantMonth, wantYear;
    };
    // Day 0 is the last day of the month before, and one day too many is the first of the next.
    // Month 0 and 13 move the year. A day the month lacks depends on the source: February 31, 2017
    // from the month view becomes March 1, while June 31 from the small calendar is cut to June
    // 30.
    for (const Case& c : {
             Case{"previous day of March 1, 2016", 0, 3, 2016, 1, false, 29, 2, 2016},
             Case{"previous day of January 1, 2017", 0, 1, 2017, 1, false, 31, 12, 2016},
             Case{"next day of December 31, 2016", 32, 12, 2016, 1, false, 1, 1, 2017},
             Case{"next month from December 10, 2016", 10, 13, 2016, 3, false, 10, 1, 2017},
             Case{"previous month from January 10, 2017", 10, 0, 2017, 3, false, 10, 12, 2016},
             Case{"next month from January 31, 2017", 31, 2, 2017, 3, false, 1, 3, 2017},
             Case{"small calendar arrow from May 31, 2016", 31, 6, 2016, 1, true, 30, 6, 2016},
             Case{"a plain date", 5, 12, 2016, 2, false, 5, 12, 2016},
         }) {
        const SettledDate settled = SettleDate(c.day, c.month, c.year, c.storedView, c.small);
        EXPECT_EQ(settled.day, c.wantDay) << c.name;
        EXPECT_EQ(settled.month, c.wantMonth) << c.name;
        EXPECT_EQ(settled.year, c.wantYear) << c.name;
    }
}

// Fills just the fields that ordering and overlap are tested with; the rest stay at their
// defaults.
Tax::AppointmentRec At(const char* date, const char* time, const char* duration, const char* subject)
{
    Tax::AppointmentRec a;
    a.startDate = date;
    a.startTime = time;
    a.duration = duration;
    a.subject = subject;
    return a;
}

TEST(CalendarOps, DayOrderAndOverlap)
{
    const std::vector<Tax::AppointmentRec> list = {
        At("1/5/2017", "9:00am", "1 Hour", "a"),      At("1/5/2017", "9:00am", "30 Minutes", "b"),
        At("1/6/2017", "9:00am", "30 Minutes", "other day"), At("1/5/2017", "12:00am", "All Day", "c"),
        At("1/5/2017", "10:00am", "30 Minutes", "d"), At("1/5/2017", "9:00am", "Forever", "not a duration"),
    };
    std::vector<Tax::AppointmentRec> out = {At("x", "", "", "kept")};
    // Entries of the date go in front of what the vector already holds, latest start first. With
    // equal times the one later in the list leads, so b comes before a. Another day's entry and
    // one with an unknown duration are left out.
    SortDayAppointments(list, out, "1/5/2017");
    std::vector<std::string> subjects;
    for (const auto& a : out) subjects.push_back(a.subject);
    EXPECT_EQ(subjects, (std::vector<std::string>{"d", "b", "a", "c", "kept"}));

    std::vector<Tax::AppointmentRec> none;
    SortDayAppointments({At("1/6/2017", "9:00am", "1 Hour", "x")}, none, "1/5/2017");
    EXPECT_TRUE(none.empty());

    // The result is the highest count among the half hours an entry covers. From 9:00am, 30
    // minutes meets just the 1, while an hour also covers 9:30am and gets 3. An all-day entry
    // takes no half hour and gives 0.
    const SlotCounts counts = {{"9:00am", 1}, {"9:30am", 3}, {"10:00am", 2}};
    EXPECT_EQ(GetSlotOverlap(At("", "9:00am", "30 Minutes", ""), counts), 1);
    EXPECT_EQ(GetSlotOverlap(At("", "9:00am", "1 Hour", ""), counts), 3);
    EXPECT_EQ(GetSlotOverlap(At("", "9:00am", "All Day", ""), counts), 0);
    // Running past the last half hour is cut there, not read past the list.
    EXPECT_EQ(GetSlotOverlap(At("", "11:30pm", "23.5 Hours", ""), counts), 0);
}

}  // namespace

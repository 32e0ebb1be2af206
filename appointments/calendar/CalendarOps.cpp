/*
 * Does the date arithmetic and keeps the half-hour tables beneath the calendar page. The clock
 * texts and the duration texts are built once on first use, and a text's index in its table is
 * what the overlap and ordering code counts with. Week titles and date settling build on the
 * weekday and month-length functions. Unusable input comes back as a plain value such as 0, -1 or
 * an empty text, so callers have to test for it.
 */
#include "appointments/calendar/CalendarOps.h"

#include <algorithm>

#include "foundation/strings/StrHelpers.h"

namespace Tax::CalendarOps {

namespace {

std::vector<std::string> MakeSlots()
{
    std::vector<std::string> slots;
    for (int i = 0; i < 48; ++i) {
        // Hour 0 and hour 12 are both written as 12: i = 25 gives "12:30pm", i = 27 gives
        // "1:30pm".
        const int hour = i / 2 % 12 == 0 ? 12 : i / 2 % 12;
        slots.push_back(std::to_string(hour) + (i % 2 ? ":30" : ":00") + (i < 24 ? "am" : "pm"));
    }
    return slots;
}

std::vector<std::string> MakeDurations()
{
    std::vector<std::string> durations{"30 Minutes", "1 Hour"};
    // halves is the length in half hours: 3 gives "1.5 Hours" at index 2, 47 gives "23.5 Hours" at
    // index 46. "All Day" then takes index 47.
    for (int halves = 3; halves <= 47; ++halves)
        durations.push_back(std::to_string(halves / 2) + (halves % 2 ? ".5" : "") + " Hours");
    durations.push_back("All Day");
    return durations;
}

int IndexNoCase(const std::vector<std::string>& list, const std::string& text)
{
    for (std::size_t i = 0; i < list.size(); ++i)
        if (StrEqualNoCase(list[i], text)) return static_cast<int>(i);
    return -1;
}

}  // namespace

std::string GetMonthName(int month)
{
    static const char* const kNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    return month >= 1 && month <= 12 ? kNames[month - 1] : kNames[0];
}

std::string GetDayName(int weekday)
{
    static const char* const kNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    return weekday >= 1 && weekday <= 7 ? kNames[weekday - 1] : "";
}

bool IsLeapYear(unsigned int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int GetDaysInMonth(int month, int year)
{
    if (month == 13) month = 1;
    switch (month) {
    case 2: return IsLeapYear(static_cast<unsigned int>(year)) ? 29 : 28;
    case 4: case 6: case 9: case 11: return 30;
    case 1: case 3: case 5: case 7: case 8: case 10: case 12: return 31;
    default: return 0;
    }
}

int DayOfWeek(int day, int month, int year)
{
    // Sakamoto's method over the proleptic Gregorian calendar.
    static const int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (month < 1 || month > 12) return 0;
    // January and February count with the year before, which puts the leap day at the end of the
    // counted year. For 1 January 2017 the sum is 2016 + 504 - 20 + 5 + 0 + 1 = 2506, a multiple
    // of 7, so the result is 1, Sunday.
    if (month < 3) year -= 1;
    const int sunday0 = ((year + year / 4 - year / 100 + year / 400 + kOffsets[month - 1] + day) % 7 + 7) % 7;
    return sunday0 + 1;
}

int ParseHour(const std::string& clock)
{
    const bool pm = clock.size() >= 2 && clock.compare(clock.size() - 2, 2, "pm") == 0;
    const std::string hour = clock.substr(0, clock.find(':'));
    for (int h = 1; h <= 12; ++h) {
        // The whole hour text has to match, so "08:00am" finds no hour and reads as 0.
        if (hour != std::to_string(h)) continue;
        if (h == 12) return pm ? 12 : 0;
        return pm ? h + 12 : h;
    }
    return 0;
}

int ParseMinute(const std::string& clock)
{
    const std::size_t colon = clock.find(':');
    if (colon == std::string::npos) return 0;
    int minutes = 0;
    for (std::size_t i = colon + 1; i < clock.size() && i < colon + 3 && AsciiIsDigit(clock[i]); ++i)
        minutes = minutes * 10 + (clock[i] - '0');
    return minutes;
}

const std::vector<std::string>& TimeSlots()
{
    static const std::vector<std::string> slots = MakeSlots();
    return slots;
}

const std::vector<std::string>& Durations()
{
    static const std::vector<std::string> durations = MakeDurations();
    return durations;
}

int SlotIndex(const std::string& clock) { return IndexNoCase(TimeSlots(), clock); }
int DurationIndex(const std::string& duration) { return IndexNoCase(Durations(), duration); }

WeekTitle GetWeekTitle(int day, int month, int year)
{
    WeekTitle week;
    week.startYear = year;
    int weekday = DayOfWeek(day, month, year);
    if (weekday == 1) weekday = 8;  // a Sunday ends its week
    // The Monday's day number counted in the given month, so it may be below 1. For Sunday 1
    // January 2017 weekday is 8 and s is -5, which the next branch turns into 26 December 2016.
    const int s = day - (weekday - 2);
    const int length = GetDaysInMonth(month, year);
    if (s < 1) {
        int previous = month - 1;
        if (previous < 1) {
            previous = 12;
            week.startYear = year - 1;
        }
        week.startDay = s + GetDaysInMonth(previous, week.startYear);
        week.startMonth = previous;
        week.title = GetMonthName(previous) + " " + std::to_string(week.startDay) + "-" + GetMonthName(month) + " " +
                     std::to_string(s + 6);
    } else if (s + 6 > length) {
        // For Monday 30 January the Sunday is 30 + 6 - 31 = 5. A week leaving December asks for
        // the name of month 13, which GetMonthName gives as January.
        week.startDay = s;
        week.startMonth = month;
        week.title = GetMonthName(month) + " " + std::to_string(s) + "-" + GetMonthName(month + 1) + " " +
                     std::to_string(s + 6 - length);
    } else {
        week.startDay = s;
        week.startMonth = month;
        week.title = GetMonthName(month) + " " + std::to_string(s) + "-" + std::to_string(s + 6);
    }
    return week;
}

int GetSlotOverlap(const AppointmentRec& appointment, const SlotCounts& counts)
{
    // "All Day" is also a duration, with index 47, so without this test it would be measured as a
    // timed one.
    if (StrEqualNoCase(appointment.duration, "All Day")) return 0;
    const int first = SlotIndex(appointment.startTime);
    const int halves = DurationIndex(appointment.duration);
    if (first < 0 || halves < 0) return 0;
    // A duration's index is its half hours minus one, so first + halves is the last slot covered:
    // "1 Hour" at "8:00am" covers slots 16 and 17.
    int most = 0;
    // Cut at the last half hour of the day.
    for (int i = first; i <= std::min(first + halves, 47); ++i) {
        const auto found = counts.find(TimeSlots()[static_cast<std::size_t>(i)]);
        if (found != counts.end()) most = std::max(most, found->second);
    }
    return most;
}

void SortDayAppointments(std::vector<AppointmentRec> list, std::vector<AppointmentRec>& out, const std::string& date)
{
    std::vector<AppointmentRec> picked;
    for (int k = static_cast<int>(Durations().size()) - 1; k >= 0; --k)
        for (const AppointmentRec& rec : list)
            if (StrEqualNoCase(rec.startDate, date) && StrEqualNoCase(rec.duration, Durations()[static_cast<std::size_t>(k)]))
                picked.push_back(rec);
    // Each was put at the front in its turn: longest taken first ends last,
    // and of equal ones the later stored comes first.
    std::vector<AppointmentRec> ordered;
    // Stored as A "1 Hour", B "All Day", C "1 Hour", picked holds B, A, C and ordered becomes C,
    // A, B.
    for (auto it = picked.rbegin(); it != picked.rend(); ++it) ordered.push_back(*it);
    out.insert(out.begin(), ordered.begin(), ordered.end());
}

SettledDate SettleDate(int day, int month, int year, int storedView, bool fromSmallCalendar)
{
    const int previous = month - 1 < 1 ? 12 : month - 1;
    const int previousLength = GetDaysInMonth(previous, year);
    // The day view's back link from the 1st carries day 0. From that view 0 January 2017 becomes
    // day 31 of month 0, and the next step makes it December 2016.
    if (day == 0) {
        day = previousLength;
        if (storedView != 2) month -= 1;
    }
    if (month == 0 || month == -1) {
        month = 12;
        year -= 1;
    }
    const int length = GetDaysInMonth(month, year);
    const bool outside = day < 0 || day > length + 1;
    if (!fromSmallCalendar && storedView != 2) {
        // The day view's forward link may be one past the month's end: 32 December becomes day 1
        // of month 13, and the wrap below makes that 1 January of the next year.
        if (day > length) {
            day = 1;
            month += 1;
        }
    } else if (!fromSmallCalendar) {
        if (day > length + 1) day -= length;
        if (day < 0) day += previousLength;
    } else if (day > length) {
        // The arrow from 31 January thus lands on the last day of February instead of running into
        // March.
        day = length;
    }
    if (month == 13) {
        month = 1;
        if (!outside) year += 1;
    } else if (month == 14) {
        month = 2;
        year += 1;
    }
    return {day, month, year};
}

}  // namespace Tax::CalendarOps

// The calendar's small operations: month and weekday names, month lengths,
// the clock texts appointments store, cell ids, week titles and the day
// view's ordering and overlap. Dates are plain day, month and year; nothing
// here reads the clock or the time zone.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "appointments/store/AppointmentRec.h"

namespace Tax::CalendarOps {

// "January".."December"; "January" for any other month.
std::string GetMonthName(int month);
// 1 Sunday .. 7 Saturday; empty for any other value.
std::string GetDayName(int weekday);
bool IsLeapYear(unsigned int year);
// Month 13 counts as January; 0 for months below 1 or above 13.
int GetDaysInMonth(int month, int year);
// 1 Sunday .. 7 Saturday, Gregorian.
int DayOfWeek(int day, int month, int year);

// Hour 0..23 of "h:mmam"/"h:mmpm" ("pm" case-sensitive); 0 when the hour
// part is not 1..12.
int ParseHour(const std::string& clock);
// The two characters after the first ":" as a number.
int ParseMinute(const std::string& clock);

// The 48 half-hour texts "12:00am" .. "11:30pm".
const std::vector<std::string>& TimeSlots();
// "30 Minutes", "1 Hour", "1.5 Hours" .. "23.5 Hours", "All Day"; index is
// half hours minus one.
const std::vector<std::string>& Durations();
// Index in TimeSlots / Durations ignoring case; -1 when absent.
int SlotIndex(const std::string& clock);
int DurationIndex(const std::string& duration);

// The Monday-to-Sunday week holding a date; a Sunday ends its week.
struct WeekTitle {
    std::string title;  // "December 26-January 1" (no year)
    int startDay = 0;
    int startMonth = 0;
    int startYear = 0;
};
WeekTitle GetWeekTitle(int day, int month, int year);

// Per slot label, how many timed appointments cover it.
using SlotCounts = std::map<std::string, int>;
// The largest count over the half hours the appointment covers; 0 for an
// all-day one or one whose start or duration is not a calendar text.
int GetSlotOverlap(const AppointmentRec& appointment, const SlotCounts& counts);
// The appointments of `date` (case ignored) put in front of `out`, shortest
// first up to "All Day"; equal durations in reverse stored order.
// Appointments of other dates, or with a duration that is not a calendar
// text, are dropped.
void SortDayAppointments(std::vector<AppointmentRec> list, std::vector<AppointmentRec>& out, const std::string& date);

// A real date from one a link may carry one step outside its month.
struct SettledDate {
    int day = 0;
    int month = 0;
    int year = 0;
};
// `storedView` is the view shown before; `fromSmallCalendar` the month arrows
// of the small calendars, which cut the day to the month's length.
SettledDate SettleDate(int day, int month, int year, int storedView, bool fromSmallCalendar);

}  // namespace Tax::CalendarOps

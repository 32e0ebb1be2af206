#pragma once

#include <cstdint>
#include <string_view>

// Times are seconds since 1 January 1970, built from local calendar fields;
// 0 stands for a missing time.

namespace Misc {

// Reads text with a strftime-style format ("%Y-%m-%dT%H:%M:%S") as local
// time, daylight saving left to the system. An empty text, or one that does
// not match the format, gives 0.
void ParseDateTime(std::int64_t& out, const char* text, const char* format);

// Reads "1/15/2016 2:05:00 PM" as local time. An empty text, or one whose
// parts make no calendar time (year before 1900, month 13, 31 April, hour 25),
// gives 0.
void ParseDateTimeText(std::int64_t& out, const char* text);

// 1 to 12 for the English month name in any case ("JANUARY", "january"),
// 0 for anything else (no abbreviations).
int MonthFromName(std::string_view name);

}  // namespace Misc

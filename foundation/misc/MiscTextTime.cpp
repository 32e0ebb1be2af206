#include "foundation/misc/MiscTextTime.h"

#include <cstdlib>
#include <ctime>
#include <string>

#include "foundation/strings/StrHelpers.h"

namespace Misc {

namespace {

// Next token after pos, skipping leading delimiters first; pos moves past
// the delimiter that ends the token.
std::string NextToken(const std::string& text, std::size_t& pos, const char* delimiters)
{
    const std::size_t start = text.find_first_not_of(delimiters, pos);
    if (start == std::string::npos) {
        pos = text.size();
        return std::string();
    }
    const std::size_t end = text.find_first_of(delimiters, start);
    if (end == std::string::npos) {
        pos = text.size();
        return text.substr(start);
    }
    pos = end + 1;
    return text.substr(start, end - start);
}

int ToNumber(std::string text)
{
    StrTrim(text, " \t\r\n");
    return std::atoi(text.c_str());
}

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int month, int year)
{
    static const int kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kLengths[month - 1];
}

// Local time of calendar fields (month 1-12); 0 when they name no time.
std::int64_t LocalTime(int year, int month, int day, int hour, int minute, int second)
{
    if (year < 1900 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(month, year) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 60)
        return 0;
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    fields.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&fields);
    return seconds == static_cast<std::time_t>(-1) ? 0 : static_cast<std::int64_t>(seconds);
}

}  // namespace

void ParseDateTime(std::int64_t& out, const char* text, const char* format)
{
    out = 0;
    if (text == nullptr || *text == '\0' || format == nullptr)
        return;
    std::tm fields{};
    if (strptime(text, format, &fields) == nullptr)
        return;
    out = LocalTime(fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, fields.tm_hour, fields.tm_min,
                    fields.tm_sec);
}

void ParseDateTimeText(std::int64_t& out, const char* text)
{
    out = 0;
    if (text == nullptr || *text == '\0')
        return;
    const std::string whole(text);
    std::size_t pos = 0;
    const std::string month = NextToken(whole, pos, "/");
    const std::string day = NextToken(whole, pos, "/");
    const std::string rest = NextToken(whole, pos, "/");

    pos = 0;
    const std::string year = NextToken(rest, pos, " ");
    const std::string clock = NextToken(rest, pos, " ");
    std::string suffix = NextToken(rest, pos, " ");
    AsciiMakeUpper(suffix);

    pos = 0;
    const std::string hourText = NextToken(clock, pos, ":");
    const std::string minuteText = NextToken(clock, pos, ":");
    const std::string secondText = NextToken(clock, pos, ":");

    int hour = ToNumber(hourText);
    if (suffix == "PM" && hour < 12)
        hour += 12;
    else if (suffix == "AM" && hour == 12)
        hour = 0;
    out = LocalTime(ToNumber(year), ToNumber(month), ToNumber(day), hour, ToNumber(minuteText),
                    ToNumber(secondText));
}

int MonthFromName(std::string_view name)
{
    static constexpr const char* kMonths[] = {"january", "february", "march",     "april",   "may",      "june",
                                              "july",    "august",   "september", "october", "november", "december"};
    for (int n = 0; n < 12; ++n)
        if (StrEqualNoCase(name, kMonths[n]))
            return n + 1;
    return 0;
}

}  // namespace Misc

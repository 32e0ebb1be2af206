#include "foundation/dates/TaxDate.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>

#include "foundation/strings/StrHelpers.h"

namespace {

const char* const kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};

const int kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// The days of a year before each month, in a common and a leap year.
constexpr std::int32_t kDaysBefore[2][12] = {{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
                                             {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335}};

// `value` in at least `width` digits, zeros in front, as "%0<width>i".
void AppendPadded(std::string& out, int value, int width)
{
    if (value < 0) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%0*i", width, value);
        out += buffer;
        return;
    }
    char digits[16];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (int i = count; i < width; ++i)
        out += '0';
    while (count > 0)
        out += digits[--count];
}

// A longer digit group is not a date.
constexpr int kMaxGroupDigits = 15;
// Year used when a text names only month and day.
constexpr int kDefaultYear = 2016;

// 0-24 are 2000-2024, 25-99 are 1925-1999, larger years stay as written.
long long ExpandYear(long long year)
{
    if (year < 25)
        return year + 2000;
    if (year < 100)
        return year + 1900;
    return year;
}

bool InIntRange(long long value)
{
    return value >= 0 && value <= 99999;
}

const char* SpecialText(std::int32_t days)
{
    switch (days) {
    case TaxDate::kVarious:
        return "Various";
    case TaxDate::kInherited:
        return "Inherited";
    case TaxDate::kBankrupt:
        return "Bankrupt";
    default:
        return nullptr;
    }
}

void CopyToBuffer(const std::string& text, char* buffer, std::size_t size)
{
    if (buffer == nullptr || size == 0)
        return;
    std::snprintf(buffer, size, "%s", text.c_str());
}

}  // namespace

std::int32_t TaxDate::Moved(std::int32_t days, std::int64_t delta)
{
    // Leaving the calendar gives blank rather than a number that would read
    // as Various or Bankrupt, or as a year past 9999.
    const std::int64_t moved = static_cast<std::int64_t>(days) + delta;
    return moved >= 1 && moved <= kLastDay ? static_cast<std::int32_t>(moved) : kBlank;
}

TaxDate TaxDate::Raw(std::int32_t days)
{
    TaxDate date;
    date.m_days = days;
    return date;
}

TaxDate& TaxDate::operator=(const char* text)
{
    Parse(text);
    return *this;
}

bool TaxDate::IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int TaxDate::DaysInMonth(int month, int year)
{
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kMonthLengths[month - 1];
}

bool TaxDate::IsValid(int day, int month, int year)
{
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(month, year);
}

std::int32_t TaxDate::DayNumber(int day, int month, int year)
{
    const std::int32_t before = year - 1;
    std::int32_t days = 0;
    for (int m = 1; m < month; ++m)
        days += DaysInMonth(m, year);
    return days + 365 * before + day + before / 4 - before / 100 + before / 400 - 1;
}

TaxDate::Parts TaxDate::Split(std::int32_t days)
{
    // Day 0 is 1 January of year 1. Whole spans of 400, 100, 4 and 1 years
    // first (the last year of a century or a four-year span being the long
    // one), then the month from the days before each.
    std::int32_t rest = days;
    const std::int32_t cycles = rest / 146097;
    rest %= 146097;
    const std::int32_t centuries = std::min<std::int32_t>(rest / 36524, 3);
    rest -= centuries * 36524;
    const std::int32_t fours = rest / 1461;
    rest %= 1461;
    const std::int32_t years = std::min<std::int32_t>(rest / 365, 3);
    rest -= years * 365;

    Parts parts;
    parts.year = cycles * 400 + centuries * 100 + fours * 4 + years + 1;
    const std::int32_t* before = kDaysBefore[IsLeapYear(parts.year) ? 1 : 0];
    // A month has at most 31 days, so this is the month or the one before.
    int month = rest / 32 + 1;
    while (month < 12 && rest >= before[month])
        ++month;
    parts.month = month;
    parts.day = rest - before[month - 1] + 1;
    return parts;
}

std::int32_t TaxDate::SetDate(int day, int month, int year)
{
    m_days = IsValid(day, month, year) ? DayNumber(day, month, year) : kBlank;
    return m_days;
}

void TaxDate::SetDays(std::int32_t days)
{
    m_days = kBlank;
    if (days == kToday) {
        SetToday();
    } else if (days < 0) {
        if (days != kRefused)
            m_days = days;
    } else if (days > 0) {
        const Parts parts = Split(days);
        if (IsValid(parts.day, parts.month, parts.year))
            m_days = days;
    }
}

void TaxDate::SetToday()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    SetDate(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
}

TaxDate TaxDate::Today()
{
    TaxDate date;
    date.SetToday();
    return date;
}

bool TaxDate::Parse(const char* text)
{
    m_days = kBlank;
    if (text == nullptr)
        return false;

    // The special days' words count by their first letters: "Cur"rent,
    // "Var"ious, "Inh"erited, "Bank"rupt.
    if (StrStartsWithNoCase(text, "Cur") || StrEqualNoCase(text, "Today")) {
        SetToday();
        return true;
    }
    if (StrStartsWithNoCase(text, "Var")) {
        m_days = kVarious;
        return true;
    }
    if (StrStartsWithNoCase(text, "Inh")) {
        m_days = kInherited;
        return true;
    }
    if (StrStartsWithNoCase(text, "Bank")) {
        m_days = kBankrupt;
        return true;
    }

    // Up to three digit groups; any other byte separates them.
    long long groups[3] = {0, 0, 0};
    int count = 0;
    for (const char* p = text; *p != '\0' && count < 3;) {
        if (!std::isdigit(static_cast<unsigned char>(*p))) {
            ++p;
            continue;
        }
        int digits = 0;
        long long value = 0;
        for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
            if (++digits > kMaxGroupDigits)
                return false;
            value = value * 10 + (*p - '0');
        }
        groups[count++] = value;
    }

    // month/day/year
    {
        const long long year = count >= 3 ? ExpandYear(groups[2]) : kDefaultYear;
        if (InIntRange(year) && InIntRange(groups[0]) && InIntRange(groups[1]) &&
            IsValid(static_cast<int>(groups[1]), static_cast<int>(groups[0]), static_cast<int>(year))) {
            SetDate(static_cast<int>(groups[1]), static_cast<int>(groups[0]), static_cast<int>(year));
            return true;
        }
    }
    // year-month-day
    {
        const long long year = count >= 1 ? ExpandYear(groups[0]) : kDefaultYear;
        if (InIntRange(year) && InIntRange(groups[1]) && InIntRange(groups[2]) &&
            IsValid(static_cast<int>(groups[2]), static_cast<int>(groups[1]), static_cast<int>(year))) {
            SetDate(static_cast<int>(groups[2]), static_cast<int>(groups[1]), static_cast<int>(year));
            return true;
        }
    }
    return false;
}

TaxDate::Parts TaxDate::GetParts() const
{
    return m_days > 0 ? Split(m_days) : Parts{};
}

int TaxDate::GetDay() const
{
    return m_days > 0 ? Split(m_days).day : 0;
}

int TaxDate::GetMonth() const
{
    return m_days > 0 ? Split(m_days).month : 0;
}

int TaxDate::GetYear() const
{
    return m_days > 0 ? Split(m_days).year : 0;
}

int TaxDate::GetDayOfWeek() const
{
    return m_days > 0 ? (m_days + 1) % 7 + 1 : 0;
}

int TaxDate::GetDayOfYear() const
{
    if (m_days <= 0)
        return 0;
    const Parts parts = Split(m_days);
    return m_days - DayNumber(1, 1, parts.year) + 1;
}

int TaxDate::GetDaysInMonth() const
{
    if (m_days <= 0)
        return 0;
    const Parts parts = Split(m_days);
    return DaysInMonth(parts.month, parts.year);
}

int TaxDate::GetDaysInYear() const
{
    if (m_days <= 0)
        return 0;
    return IsLeapYear(Split(m_days).year) ? 366 : 365;
}

std::string TaxDate::GetText() const
{
    if (const char* word = SpecialText(m_days))
        return word;
    if (m_days <= 0)
        return std::string();
    // Written by hand, as "%02i/%02i/%04i" would: every date a report or a
    // page shows is read as this text.
    const Parts parts = Split(m_days);
    if (parts.year <= 9999) {
        // A calendar date: ten characters, written at once.
        const char text[10] = {static_cast<char>('0' + parts.month / 10), static_cast<char>('0' + parts.month % 10),
                               '/',
                               static_cast<char>('0' + parts.day / 10), static_cast<char>('0' + parts.day % 10),
                               '/',
                               static_cast<char>('0' + parts.year / 1000), static_cast<char>('0' + parts.year / 100 % 10),
                               static_cast<char>('0' + parts.year / 10 % 10), static_cast<char>('0' + parts.year % 10)};
        return std::string(text, sizeof text);
    }
    std::string text;
    AppendPadded(text, parts.month, 2);
    text += '/';
    AppendPadded(text, parts.day, 2);
    text += '/';
    AppendPadded(text, parts.year, 4);
    return text;
}

TaxString TaxDate::GetString() const
{
    return TaxString(GetText().c_str());
}

void TaxDate::GetText(char* buffer, std::size_t size) const
{
    CopyToBuffer(GetText(), buffer, size);
}

std::string TaxDate::GetLongText() const
{
    if (const char* word = SpecialText(m_days))
        return word;
    if (m_days <= 0)
        return std::string();
    const Parts parts = Split(m_days);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s %i, %04i", kMonthNames[parts.month - 1], parts.day, parts.year);
    return buffer;
}

TaxString TaxDate::GetLongString() const
{
    return TaxString(GetLongText().c_str());
}

void TaxDate::GetLongText(char* buffer, std::size_t size) const
{
    CopyToBuffer(GetLongText(), buffer, size);
}

TaxDate TaxDate::operator+(int days) const
{
    return m_days > 0 ? Raw(Moved(m_days, days)) : TaxDate();
}

TaxDate TaxDate::operator-(int days) const
{
    return m_days > 0 ? Raw(Moved(m_days, -static_cast<std::int64_t>(days))) : TaxDate();
}

TaxDate& TaxDate::operator+=(int days)
{
    if (m_days > 0)
        m_days = Moved(m_days, days);
    return *this;
}

TaxDate& TaxDate::operator-=(int days)
{
    if (m_days > 0)
        m_days = Moved(m_days, -static_cast<std::int64_t>(days));
    return *this;
}

#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/strings/TaxString.h"

// A date on a tax form: one signed day number.
//   1 .. 3652058  days since 1 January of year 1 (proleptic Gregorian);
//                 735963 is 1 January 2016, 3652058 is 31 December 9999
//   0             blank (also every text that does not parse)
//   -2, -3, -5    Various, Inherited, Bankrupt
// -1 (Today) is accepted as input only and stores today's local date; -4 is
// refused and gives blank. Other negative numbers are kept but have no text.
class TaxDate {
public:
    static constexpr std::int32_t kBlank = 0;
    static constexpr std::int32_t kToday = -1;
    static constexpr std::int32_t kVarious = -2;
    static constexpr std::int32_t kInherited = -3;
    static constexpr std::int32_t kRefused = -4;
    static constexpr std::int32_t kBankrupt = -5;
    static constexpr std::int32_t kLastDay = 3652058;

    TaxDate() = default;
    TaxDate(int day, int month, int year) { SetDate(day, month, year); }
    explicit TaxDate(std::int32_t days) { SetDays(days); }
    explicit TaxDate(const char* text) { Parse(text); }
    explicit TaxDate(const TaxString& text) { Parse(text.GetText()); }

    // A null or unparsable text gives blank.
    TaxDate& operator=(const char* text);

    // Stores the date when valid, else blank; returns the stored number.
    std::int32_t SetDate(int day, int month, int year);
    void SetDays(std::int32_t days);
    void SetToday();
    static TaxDate Today();
    // "today", "cur...", "var...", "inh...", "bank..." or digits as
    // month/day[/year] or year-month-day. Returns whether it parsed;
    // on failure the date is blank.
    bool Parse(const char* text);

    std::int32_t GetDays() const { return m_days; }
    bool IsBlank() const { return m_days == kBlank; }
    bool IsCalendarDate() const { return m_days > 0; }

    struct Parts {
        int day = 0;
        int month = 0;
        int year = 0;
    };
    // 0 for blank and the special values; GetParts gives the three at once.
    Parts GetParts() const;
    int GetDay() const;
    int GetMonth() const;
    int GetYear() const;
    // 1 (Sunday) to 7 (Saturday).
    int GetDayOfWeek() const;
    int GetDayOfYear() const;
    int GetDaysInMonth() const;
    int GetDaysInYear() const;

    static bool IsLeapYear(int year);
    static int DaysInMonth(int month, int year);
    static bool IsValid(int day, int month, int year);

    // "MM/DD/YYYY", or "Various", "Inherited", "Bankrupt"; empty otherwise.
    std::string GetText() const;
    TaxString GetString() const;
    // buffer must hold at least 16 bytes; size is its real size.
    void GetText(char* buffer, std::size_t size) const;
    // "January 1, 2016", or the words of the special values; empty otherwise.
    std::string GetLongText() const;
    TaxString GetLongString() const;
    // buffer must hold at least 64 bytes; size is its real size.
    void GetLongText(char* buffer, std::size_t size) const;

    // Only a calendar date moves; blank and special values give blank (+, -)
    // or stay unchanged (+=, -=). Moving outside 1..kLastDay gives blank.
    TaxDate operator+(int days) const;
    TaxDate operator-(int days) const;
    TaxDate& operator+=(int days);
    TaxDate& operator-=(int days);

    // Plain signed order: special values < blank < every calendar date.
    friend bool operator==(const TaxDate& a, const TaxDate& b) { return a.m_days == b.m_days; }
    friend std::strong_ordering operator<=>(const TaxDate& a, const TaxDate& b) { return a.m_days <=> b.m_days; }

private:
    // Day, month and year of a positive day number.
    static Parts Split(std::int32_t days);
    static std::int32_t DayNumber(int day, int month, int year);
    // days + delta, or blank when that leaves the calendar.
    static std::int32_t Moved(std::int32_t days, std::int64_t delta);
    // Stores a number as is, bypassing the rules of SetDays.
    static TaxDate Raw(std::int32_t days);

    std::int32_t m_days = kBlank;
};

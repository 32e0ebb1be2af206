// The date texts the popup calendar reads from and writes to date fields.
#pragma once

#include <optional>
#include <string>

#include "foundation/dates/TaxDate.h"

class CalendarDateText {
public:
    enum class Outcome {
        Nothing,  // no date to select; the calendar opens on its default
        Date,     // month and day in range (the calendar may still refuse it)
        Refused,  // month or day out of range: the calendar does not open
    };
    struct Reading {
        Outcome outcome = Outcome::Nothing;
        int month = 0;
        int day = 0;
        int year = 0;
    };

    // An edit's text: exactly 10 characters are mm?dd?yyyy by position; any
    // other non-empty text is month/day/year split at the first two '/',
    // the year being the first four characters after the second.
    static Reading ReadEditText(const std::string& text);
    // A page field's text: only exactly 10 characters select a date.
    static Reading ReadPageText(const std::string& text);

    // "3/5/2016": no leading zeros, four-digit year.
    static std::string Format(int month, int day, int year);
    static std::string Format(const TaxDate& date);

    // The selection with one part replaced from an mm/dd/yyyy text: part 1
    // the month (first two characters), 2 the day (two from position 3), 3
    // the year (last four). Nothing for an unknown part or a date that does
    // not exist.
    static std::optional<TaxDate> WithPart(const TaxDate& selection, const std::string& text, int part);

    // Leading decimal digits as a number (after blanks and a sign); none give 0.
    static int LeadingNumber(const std::string& text);
};

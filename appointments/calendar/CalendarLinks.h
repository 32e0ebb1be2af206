// The links and element ids of the calendar page and the add location: one
// rule for writing and reading them. Fields are separated by "|"; each field
// is percent-encoded and its "%" written once more as "%25" (a blank is
// "%2520", a "|" "%257C"). The browser reports a followed link with its
// separators encoded ("%7C") and its scheme in lower case; one decoding of
// the whole text gives back the separators, then each field is decoded on
// its own. So a "|" typed in a subject cannot shift the fields after it, and
// no field can end the attribute it is written in.
#pragma once

#include <array>
#include <string>

#include "appointments/store/AppointmentRec.h"

namespace Tax::CalendarLinks {

// A field as the page writes it.
std::string EncodeField(const std::string& text);
// A field of a text already decoded once (ReadFields, ReadNavigation and
// ReadAddLocation do that); broken escapes stay as written.
std::string DecodeField(const std::string& text);

// The 15 fields of an appointment on the page, each followed by "|":
// fileName, type, notes, subject, email, phoneNum, phoneNum2, day, month,
// year (of startDate as stored), startTime, duration, reminder,
// preparerName, id.
std::string AppointmentFields(const AppointmentRec& appointment);
using Fields = std::array<std::string, 15>;
// The fields of a link text as the page writes it; missing ones are empty.
Fields ReadFields(const std::string& text);

std::string ReloadLink(int fromSmallCalendar, int view, int day, int month, int year);
std::string DayViewLink(int day, int month, int year);
std::string AppointmentLink(const AppointmentRec& appointment);     // "APPT:" + fields
std::string AppointmentElementId(const AppointmentRec& appointment);  // "HREFEDIT:" + fields
// An empty cell: "EDIT:|d|m|y|time|" (time empty for an all-day cell).
std::string CellId(int day, int month, int year, const std::string& time);

// A decimal number as the page's links carry it: leading blanks, a sign,
// digits up to the first other character; 0 when none. Clamped to int.
int ReadNumber(const std::string& text);

// What the window does with a navigation the page's browser reports.
struct Navigation {
    enum class Kind {
        LetThrough,   // about:blank or the page itself
        Reload,       // another view or date
        Appointment,  // open the appointment
        DayView,      // the day view of a date
        Ignored,      // any other address: cancelled, nothing changes
    };
    Kind kind = Kind::Ignored;
    int fromSmallCalendar = 0;
    int view = 0;
    int day = 0;
    int month = 0;
    int year = 0;
    Fields fields;            // Appointment
    std::string addLocation;  // Reload and Appointment: the new add location
};
// `pageAddress` is the browser's own page file (compared ignoring case);
// `startTime` the first half hour of the day grid.
Navigation ReadNavigation(const std::string& address, const std::string& pageAddress, const std::string& startTime);

// Where a new appointment goes, or which one was pointed at, from the add
// location ("EDIT:|d|m|y|time|", "EDIT:d|m|y|time|duration|...",
// "HREFEDIT:" + fields).
struct AddLocation {
    bool appointment = false;  // "HREFEDIT:": the fields name one
    std::string day;
    std::string month;
    std::string year;
    std::string time;
    std::string duration;
    Fields fields;  // appointment only
};
AddLocation ReadAddLocation(const std::string& text);

}  // namespace Tax::CalendarLinks

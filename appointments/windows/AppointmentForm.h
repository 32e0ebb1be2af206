// What the appointment dialog checks before it stores an appointment, and
// the record it stores: no window here, so each rule is tested as data.
#pragma once

#include <string>

#include "appointments/store/AppointmentRec.h"

namespace Tax::AppointmentForm {

inline constexpr const char* kNoSubject = "You must enter a subject!";
inline constexpr const char* kNoDate = "You must enter a start date!";
inline constexpr const char* kNoTime = "You must enter a start time!";
inline constexpr const char* kSpansDays = "Appointments cannot span more than one day.";
inline constexpr const char* kBadPhone1 = "Invalid Phone 1 entered. The format should be (###)###-####.";
inline constexpr const char* kBadPhone2 = "Invalid Phone 2 entered. The format should be (###)###-####.";
inline constexpr const char* kBadEmail = "Invalid email address. Please double-check the email address entered.";
inline constexpr const char* kNoPreparer = "Please select a preparer for this client.";
inline constexpr const char* kBadNotes =
    "The following characters are not allowed in the Notes field:\n\n   : \" < > |";
inline constexpr const char* kNotStored =
    "The appointment could not be stored. The practice's master file could not be opened or its appointment list "
    "could not be read; nothing was changed.";

// What the user filled in.
struct Fields {
    std::string subject;
    std::string date;       // "m/d/yyyy"
    std::string startTime;  // a half-hour text
    std::string duration;   // "All Day", "30 Minutes" ..
    std::string reminder;   // "15 Minutes"; empty for none
    std::string phone1;
    std::string phone2;
    std::string email;
    std::string preparerName;
    bool preparerChosen = true;
    std::string notes;
    std::string type = "Appointment";
};

// Which field a failed check concerns, for the focus.
enum class Field { None, Subject, Date, Time, Phone1, Phone2, Email, Preparer, Notes };

struct Check {
    const char* message = nullptr;  // null: passed
    Field field = Field::None;
};

// The checks in the dialog's order; the first that fails.
Check Validate(const Fields& fields);

// Start plus length within the day; "All Day" and "30 Minutes" always.
bool IsWithinOneDay(const std::string& startTime, const std::string& duration);
// Empty, or the whole mask filled: 13 characters, no blank.
bool IsValidPhone(const std::string& phone);
// A date the calendar can show: month/day/four-digit year, a real day.
bool IsValidDate(const std::string& date);

}  // namespace Tax::AppointmentForm

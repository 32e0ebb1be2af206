/*
 * Checks the appointment dialog's texts without touching a window or the store. Validate runs the
 * rules in a fixed order and returns the first failure as a message and the field to focus, so
 * later rules can rely on the earlier ones having passed.
 */
#include "appointments/windows/AppointmentForm.h"

#include <cstdlib>

#include "appointments/calendar/CalendarOps.h"
#include "foundation/misc/MiscTextEmail.h"
#include "foundation/strings/StrHelpers.h"

namespace Tax::AppointmentForm {

bool IsWithinOneDay(const std::string& startTime, const std::string& duration)
{
    // These two must leave early: the code below reads the leading number as hours, so "30
    // Minutes" would count as 30 hours.
    if (StrEqualNoCase(duration, "All Day") || StrEqualNoCase(duration, "30 Minutes")) return true;
    double start = std::atoi(startTime.substr(0, startTime.find(':')).c_str());
    // Turns the 12-hour text into hours since midnight: "12:30am" gives 0.5 and "11:30pm" gives
    // 23.5. With a length of 1 the latter ends at 24.5 and fails, while "11:00pm" ends at exactly
    // 24 and passes.
    if (StrContains(startTime, "pm") && start != 12) start += 12;
    if (StrContains(startTime, "am") && start == 12) start = 0;
    if (StrContains(startTime, ":30")) start += 0.5;
    const double length = std::strtod(duration.substr(0, duration.find(' ')).c_str(), nullptr);
    return start + length <= 24;
}

bool IsValidPhone(const std::string& phone)
{
    // A filled "(###)###-####" has 13 characters; a blank marks a place left open in the mask.
    return phone.empty() || (phone.size() == 13 && phone.find(' ') == std::string::npos);
}

bool IsValidDate(const std::string& date)
{
    const std::vector<std::string> parts = StrSplit(date, '/');
    if (parts.size() != 3) return false;
    // At most four digits a part also keeps the atoi calls below within range.
    for (const std::string& part : parts)
        if (part.empty() || part.size() > 4 || !StrAllDigits(part)) return false;
    const int month = std::atoi(parts[0].c_str());
    const int day = std::atoi(parts[1].c_str());
    const int year = std::atoi(parts[2].c_str());
    // Written without leading zeros: the calendar finds a day by its text.
    if (parts[0][0] == '0' || parts[1][0] == '0' || parts[2].size() != 4) return false;
    // The month is tested first, so GetDaysInMonth is not called with one outside 1 to 12.
    return month >= 1 && month <= 12 && year >= 1900 && day >= 1 && day <= CalendarOps::GetDaysInMonth(month, year);
}

Check Validate(const Fields& f)
{
    if (StrTrimmed(f.subject).empty()) return {kNoSubject, Field::Subject};
    if (StrTrimmed(f.date).empty() || !IsValidDate(StrTrimmed(f.date))) return {kNoDate, Field::Date};
    if (StrTrimmed(f.startTime).empty()) return {kNoTime, Field::Time};
    if (!IsWithinOneDay(f.startTime, f.duration)) return {kSpansDays, Field::Time};
    if (!IsValidPhone(f.phone1)) return {kBadPhone1, Field::Phone1};
    if (!IsValidPhone(f.phone2)) return {kBadPhone2, Field::Phone2};
    // The program's one e-mail rule (an empty address passes).
    if (!Misc::IsValidEmailAddress(f.email.c_str())) return {kBadEmail, Field::Email};
    if (!f.preparerChosen) return {kNoPreparer, Field::Preparer};
    // The bar also separates the parts of the add location, the text through which the calendar
    // hands notes back to the edit dialog.
    if (f.notes.find_first_of(":\"<>|") != std::string::npos) return {kBadNotes, Field::Notes};
    return {};
}

}  // namespace Tax::AppointmentForm

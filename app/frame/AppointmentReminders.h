// Which appointments are due for a reminder: the times of the appointment
// records, their reminder lead and who already dismissed them.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "practice/services/PracticeRecords.h"

namespace AppointmentReminders {

// The appointment's local time from "m/d/yyyy" and "h:mmam"/"h:mmpm"
// (seconds 0); nothing when either text is malformed.
std::optional<std::time_t> AppointmentTime(const std::string& startDate, const std::string& startTime);
// The lead in minutes: the integer value of the first two characters; -1
// means never, 0 at the appointment's time.
int ReminderLead(const std::string& reminder);
// Whole minutes from `now` to `when`, towards zero.
long long MinutesLeft(std::time_t now, std::time_t when);
// Due by time alone: fewer minutes left than the lead (lead -1 never), or
// lead 0 and the time reached. A malformed time is never due.
bool IsDue(const Tax::Appointment& appointment, std::time_t now);

struct DueReminders {
    std::vector<std::string> subjects;
    std::vector<std::string> times;  // "<startTime> on <startDate>"
    bool empty() const { return subjects.empty(); }
};

// The appointments to remind now: due, of the selected preparer
// (`selectedPreparerId` -1: of every preparer) and not dismissed by
// `userIdentity`.
DueReminders CollectDue(const std::vector<Tax::Appointment>& appointments, std::time_t now, int selectedPreparerId,
                        const std::string& userIdentity);

}  // namespace AppointmentReminders

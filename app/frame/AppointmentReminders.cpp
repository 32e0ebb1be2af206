#include "app/frame/AppointmentReminders.h"

#include <cctype>
#include <cstdlib>

#include "foundation/strings/StrHelpers.h"
#include "practice/services/Appointments.h"

namespace AppointmentReminders {

namespace {

// A whole non-negative number filling the text; nothing otherwise.
std::optional<int> Number(const std::string& text)
{
    if (text.empty() || text.size() > 4) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

std::optional<std::time_t> AppointmentTime(const std::string& startDate, const std::string& startTime)
{
    // Date: month before the first '/', day before the second, year after it.
    const std::size_t slash1 = startDate.find('/');
    const std::size_t slash2 = slash1 == std::string::npos ? std::string::npos : startDate.find('/', slash1 + 1);
    if (slash2 == std::string::npos) return std::nullopt;
    const std::optional<int> month = Number(startDate.substr(0, slash1));
    const std::optional<int> day = Number(startDate.substr(slash1 + 1, slash2 - slash1 - 1));
    const std::optional<int> year = Number(startDate.substr(slash2 + 1));
    // Time: hour before ':', minutes the two characters after it, the last two the suffix.
    const std::size_t colon = startTime.find(':');
    if (colon == std::string::npos || startTime.size() < colon + 3) return std::nullopt;
    std::optional<int> hour = Number(startTime.substr(0, colon));
    const std::optional<int> minute = Number(startTime.substr(colon + 1, 2));
    const std::string suffix = AsciiLower(startTime.substr(startTime.size() - 2));
    if (!month || !day || !year || !hour || !minute) return std::nullopt;
    if (*month < 1 || *month > 12 || *day < 1 || *day > 31 || *year < 1970 || *hour > 23 || *minute > 59)
        return std::nullopt;
    if (suffix == "pm" && *hour < 12) *hour += 12;
    if (suffix == "am" && *hour == 12) hour = 0;

    std::tm local{};
    local.tm_year = *year - 1900;
    local.tm_mon = *month - 1;
    local.tm_mday = *day;
    local.tm_hour = *hour;
    local.tm_min = *minute;
    local.tm_sec = 0;
    local.tm_isdst = -1;
    const std::time_t when = std::mktime(&local);
    if (when == static_cast<std::time_t>(-1)) return std::nullopt;
    return when;
}

int ReminderLead(const std::string& reminder)
{
    return std::atoi(reminder.substr(0, 2).c_str());
}

long long MinutesLeft(std::time_t now, std::time_t when)
{
    return static_cast<long long>(when - now) / 60;
}

bool IsDue(const Tax::Appointment& appointment, std::time_t now)
{
    const int lead = ReminderLead(appointment.reminder);
    if (lead == -1) return false;
    // An appointment whose time cannot be read would otherwise lie in the
    // distant past and remind on every pass.
    const std::optional<std::time_t> when = AppointmentTime(appointment.startDate, appointment.startTime);
    if (!when) return false;
    if (MinutesLeft(now, *when) < lead) return true;
    return lead == 0 && now >= *when;
}

DueReminders CollectDue(const std::vector<Tax::Appointment>& appointments, std::time_t now, int selectedPreparerId,
                        const std::string& userIdentity)
{
    DueReminders due;
    for (const Tax::Appointment& appointment : appointments) {
        if (!IsDue(appointment, now)) continue;
        if (selectedPreparerId != -1 && selectedPreparerId != appointment.prepKey) continue;
        if (Tax::IsDismissedBy(appointment.dismissedBy, userIdentity)) continue;
        due.subjects.push_back(appointment.subject);
        due.times.push_back(appointment.startTime + " on " + appointment.startDate);
    }
    return due;
}

}  // namespace AppointmentReminders

// The reminder's changes to the appointment list: a row of the reminder
// stands for every stored appointment with its subject and start text, and
// is dismissed for one user or reminded again later.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "practice/services/Appointments.h"

namespace Tax::ReminderActions {

struct Row {
    std::string subject;
    std::string startText;  // "<startTime> on <startDate>"
};

// Each row's appointments get the user's dismissal; false when the list
// could not be read or written (nothing changed then).
bool Dismiss(const std::vector<Row>& rows, const std::string& identity, const std::string& callerName);
// The row's appointments are due again `choice` before their start
// ("5 minutes before appointment" gives the reminder "5 minutes").
bool RemindLater(const Row& row, const std::string& choice, const std::string& callerName);

// The practice's appointments as the main frame's reminder check reads
// them: only when the appointment manager's preferences ask for reminders,
// filtered to the client manager's preparer, never waiting for a locked
// master file.
class PracticeAppointments : public IAppointments {
public:
    // `firmwide` tells whether the running edition is the firm-wide tier,
    // the only one whose main frame checks for due appointments.
    explicit PracticeAppointments(std::function<bool()> firmwide) : firmwide_(std::move(firmwide)) {}

    bool ShowReminders() override;
    bool RemindersAppear() override { return firmwide_ && firmwide_(); }
    int GetNonEFSelectedPreparerID() override;
    bool GetAppointments(std::vector<Appointment>& appointments) override;

private:
    std::function<bool()> firmwide_;
};

}  // namespace Tax::ReminderActions

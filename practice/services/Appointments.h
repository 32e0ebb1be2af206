// The practice's appointments and their reminders. Until the appointments
// install their own, a practice kept on this computer with no appointments
// and no reminders.
#pragma once

#include <string>
#include <vector>

#include "practice/services/PracticeRecords.h"

namespace Tax {

class IAppointments {
public:
    virtual ~IAppointments() = default;

    virtual bool ShowReminders() = 0;
    // Whether this program shows reminders at all (a practice kept on this
    // computer, in the firm-wide tier); the appointment dialog says so
    // beside its reminder list when it does not.
    virtual bool RemindersAppear() = 0;
    virtual int GetNonEFSelectedPreparerID() = 0;
    // False when the appointments could not be read.
    virtual bool GetAppointments(std::vector<Appointment>& appointments) = 0;
};

// No reminders shown or appearing, no preparer selected (-1), an empty
// appointment list.
class LocalAppointments : public IAppointments {
public:
    bool ShowReminders() override;
    bool RemindersAppear() override;
    int GetNonEFSelectedPreparerID() override;
    bool GetAppointments(std::vector<Appointment>& appointments) override;
};

// One dismissal in an appointment's `dismissedBy`: the identity between two
// "|", so one identity is never taken for part of another.
std::string DismissalEntry(const std::string& identity);
// Whether `identity` dismissed the appointment; an empty identity never has.
bool IsDismissedBy(const std::string& dismissedBy, const std::string& identity);

// The installed appointments; never null. Not owned by the caller.
IAppointments& Appointments();
// Installs appointments (null restores the default); returns the previous ones.
IAppointments* SetAppointments(IAppointments* appointments);

}  // namespace Tax

/*
 * Applies a reminder row's action to the stored appointments and supplies the data for the
 * reminder check. Dismiss and RemindLater load the whole list, change the entries that Belongs
 * matches, and save the whole list only if something changed. The PracticeAppointments methods
 * only read, each opening its own store or preferences object for the call.
 */
#include "appointments/windows/ReminderActions.h"

#include "appointments/store/AppointmentDataMan.h"
#include "practice/records/PreferenceRecords.h"
#include "prepdata/prefs/LocalDataFactory.h"
#include "prepdata/prefs/LocalDataMan.h"

namespace Tax::ReminderActions {

namespace {

// An appointment has no key here: subject and start text decide. Start time "9:00 AM" and date
// "3/5/2014" must give exactly "9:00 AM on 3/5/2014", so two appointments with equal subject and
// start both match.
bool Belongs(const AppointmentRec& appointment, const Row& row)
{
    return appointment.subject == row.subject && appointment.startTime + " on " + appointment.startDate == row.startText;
}

}  // namespace

bool Dismiss(const std::vector<Row>& rows, const std::string& identity, const std::string& callerName)
{
    const auto store = CreateAppointmentDataMan(2, callerName, false);
    std::vector<AppointmentRec> list;
    if (!store->getAppointments(list)) return false;
    bool changed = false;
    // The IsDismissedBy test keeps a user from being entered twice, even when two rows match the
    // same appointment.
    for (const Row& row : rows)
        for (AppointmentRec& appointment : list)
            if (Belongs(appointment, row) && !IsDismissedBy(appointment.dismissedBy, identity)) {
                appointment.dismissedBy += DismissalEntry(identity);
                changed = true;
            }
    // With nothing to change the result is true and no save is made.
    return !changed || store->saveAppointments(list);
}

bool RemindLater(const Row& row, const std::string& choice, const std::string& callerName)
{
    const auto store = CreateAppointmentDataMan(2, callerName, false);
    std::vector<AppointmentRec> list;
    if (!store->getAppointments(list)) return false;
    // "5 minutes before appointment" -> "5 minutes".
    const std::size_t s = choice.find('s');
    // Keeps the text through the first "s"; a choice without one is kept whole.
    const std::string reminder = choice.substr(0, s == std::string::npos ? choice.size() : s + 1);
    bool changed = false;
    for (AppointmentRec& appointment : list)
        if (Belongs(appointment, row)) {
            appointment.reminder = reminder;
            changed = true;
        }
    return !changed || store->saveAppointments(list);
}

bool PracticeAppointments::ShowReminders()
{
    const auto prefs = CreateLocalDataMan(1, "CMainFrame::ReminderCheck", false);
    ApptMgrPrefsRec appt;
    // Reminders stay on when the preferences cannot be opened or read; only a stored false turns
    // them off.
    return !prefs || !prefs->GetApptMgrPrefs(appt) || appt.showReminders;
}

int PracticeAppointments::GetNonEFSelectedPreparerID()
{
    const auto prefs = CreateLocalDataMan(1, "CMainFrame::ReminderCheck", false);
    ClientMgrPrefsRec clientMgr;
    // -1 stands for preferences that could not be read.
    return prefs && prefs->GetClientMgrPrefs(clientMgr) ? clientMgr.NonEFSelectedPreparerID : -1;
}

bool PracticeAppointments::GetAppointments(std::vector<Appointment>& appointments)
{
    // One attempt: a locked master file waits for the next check.
    const auto store = CreateAppointmentDataMan(2, "CMainFrame::ReminderCheck", true);
    std::vector<AppointmentRec> list;
    if (!store->getAppointments(list)) return false;
    // Cleared only after a successful read, so a failure leaves the caller's list as it was. No
    // preparer filter is applied here.
    appointments.clear();
    for (const AppointmentRec& rec : list)
        appointments.push_back({rec.prepKey, rec.startDate, rec.startTime, rec.subject, rec.reminder, rec.dismissedBy});
    return true;
}

}  // namespace Tax::ReminderActions

/*
 * Supplies the default appointments, which report an empty list as a successful read, and the
 * matching of identities in a dismissal text.
 */
#include "practice/services/Appointments.h"

#include "practice/services/InstalledRole.h"

namespace Tax {

bool LocalAppointments::ShowReminders() { return false; }
bool LocalAppointments::RemindersAppear() { return false; }
int LocalAppointments::GetNonEFSelectedPreparerID() { return -1; }
bool LocalAppointments::GetAppointments(std::vector<Appointment>& appointments)
{
    appointments.clear();
    return true;
}

std::string DismissalEntry(const std::string& identity) { return "|" + identity + "|"; }

bool IsDismissedBy(const std::string& dismissedBy, const std::string& identity)
{
    // Without this, an empty identity would search for "||", which occurs where two entries meet,
    // as in "|a||b|".
    if (identity.empty()) return false;
    // The bars keep "12" from matching inside "|112|".
    return dismissedBy.find(DismissalEntry(identity)) != std::string::npos;
}

namespace {
using Installed = Internal::InstalledRole<IAppointments, LocalAppointments>;
}  // namespace

IAppointments& Appointments() { return Installed::Get(); }
IAppointments* SetAppointments(IAppointments* appointments) { return Installed::Set(appointments); }

}  // namespace Tax

#include "practice/services/Appointments.h"

#include "practice/services/InstalledRole.h"

namespace Tax {

bool LocalAppointments::ShowReminders() { return false; }
int LocalAppointments::GetNonEFSelectedPreparerID() { return -1; }
bool LocalAppointments::GetAppointments(std::vector<Appointment>& appointments)
{
    appointments.clear();
    return true;
}

namespace {
using Installed = Internal::InstalledRole<IAppointments, LocalAppointments>;
}  // namespace

IAppointments& Appointments() { return Installed::Get(); }
IAppointments* SetAppointments(IAppointments* appointments) { return Installed::Set(appointments); }

}  // namespace Tax

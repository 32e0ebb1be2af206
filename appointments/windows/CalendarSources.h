// What a calendar page is built from, read from the practice's stores: the
// appointment manager's preferences and switches, the client manager's
// filters, the clients' birthdays and the appointments.
#pragma once

#include <string>
#include <vector>

#include "appointments/calendar/CalendarPage.h"

namespace Tax {
class ClientRec;
}

namespace Tax::CalendarSources {

// The page input for a settled view and date; `callerName` goes to the
// stores' logs. Appointments follow their clients' current preparers first
// (FollowClientPreparers).
CalendarPage::Input Read(int view, int day, int month, int year, const std::string& callerName);

// The birthdays of the clients and their spouses, in client order.
std::vector<CalendarPage::Birthday> BirthdaysOf(const std::vector<ClientRec>& clients);

// Gives every appointment of a client that client's preparer, in one pass
// over the list; written only when a key changed. False when the list could
// not be read or the write failed.
bool FollowClientPreparers(const std::vector<ClientRec>& clients, const std::string& callerName);

}  // namespace Tax::CalendarSources

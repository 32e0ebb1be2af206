/*
 * Gathers what the calendar page shows into one CalendarPage::Input: switches from the profile,
 * colours, hours and filters from the local preferences, birthdays from the client list and
 * appointments from their store. Read loads the client list once and uses it twice, to bring the
 * stored preparer keys up to date and to build the birthdays. The appointments are loaded after
 * that update, so they carry the new keys.
 */
#include "appointments/windows/CalendarSources.h"

#include <map>

#include "appointments/store/AppointmentDataMan.h"
#include "foundation/services/AppServices.h"
#include "practice/records/ClientRec.h"
#include "practice/records/PreferenceRecords.h"
#include "prepdata/clients/ClientListData.h"
#include "prepdata/helpers/PreparerHelpers.h"
#include "prepdata/prefs/LocalDataFactory.h"
#include "prepdata/prefs/LocalDataMan.h"

namespace Tax::CalendarSources {

// A client gives up to two entries, one for each date of birth that is filled in. The spouse's
// entry carries the client's preparer ID, so both fall under the same preparer.
std::vector<CalendarPage::Birthday> BirthdaysOf(const std::vector<ClientRec>& clients)
{
    std::vector<CalendarPage::Birthday> birthdays;
    for (const ClientRec& client : clients) {
        if (!client.getDateOfBirth().empty())
            birthdays.push_back({client.getFirstName() + " " + client.getMiddleInitial() + " " + client.getLastName(),
                                 client.getDateOfBirth(), client.getPreparerID()});
        if (!client.getSpouseDateOfBirth().empty())
            birthdays.push_back({client.getSpouseFirstName() + " " + client.getSpouseMiddleInitial() + " " +
                                     client.getSpouseLastName(),
                                 client.getSpouseDateOfBirth(), client.getPreparerID()});
    }
    return birthdays;
}

// Matches appointments to clients by file name and copies the client's preparer ID into prepKey:
// with the client at preparer 3, an appointment holding 1 is changed to 3. Returns false only when
// the list cannot be read or saved.
bool FollowClientPreparers(const std::vector<ClientRec>& clients, const std::string& callerName)
{
    // A later record of the same client decides, as in the client list.
    std::map<std::string, int> preparerOf;
    for (const ClientRec& client : clients) preparerOf[client.getFileName()] = client.getPreparerID();
    // Without clients there is nothing to match, so the store is not even opened.
    if (preparerOf.empty()) return true;
    const auto store = CreateAppointmentDataMan(2, callerName, false);
    std::vector<AppointmentRec> list;
    if (!store->getAppointments(list)) return false;
    bool changed = false;
    for (AppointmentRec& appointment : list) {
        // Uses find because operator[] would add unknown file names with preparer 0. Appointments
        // without a file name are skipped even if some client record has an empty one too.
        const auto found = preparerOf.find(appointment.fileName);
        if (found == preparerOf.end() || appointment.fileName.empty() || appointment.prepKey == found->second)
            continue;
        appointment.prepKey = found->second;
        changed = true;
    }
    // The whole list is written back, but only if a key differed, so an ordinary read of the
    // calendar saves nothing.
    return !changed || store->saveAppointments(list);
}

CalendarPage::Input Read(int view, int day, int month, int year, const std::string& callerName)
{
    CalendarPage::Input input;
    input.view = view;
    input.day = day;
    input.month = month;
    input.year = year;

    IAppServices& app = AppServices();
    input.showAppts = app.GetProfileInt("APPTMGR", "SHOWAPPTS", 1) != 0;
    input.showBirthdays = app.GetProfileInt("APPTMGR", "SHOWBIRTHDAYS", 1) != 0;
    input.showGeneral = app.GetProfileInt("APPTMGR", "SHOWGENERAL", 1) != 0;

    {
        const auto prefs = CreateLocalDataMan(1, callerName, false);
        ApptMgrPrefsRec appt;
        if (prefs && prefs->GetApptMgrPrefs(appt)) {
            input.apptColor = appt.apptColor;
            input.birthdayColor = appt.birthdayColor;
            input.genEventColor = appt.genEventColor;
            input.startTime = appt.startTime;
            input.endTime = appt.endTime;
        }
        ClientMgrPrefsRec clientMgr;
        if (prefs && prefs->GetClientMgrPrefs(clientMgr)) {
            input.selectedPreparer = clientMgr.NonEFSelectedPreparerID;
            input.selectedType = clientMgr.SelectedType;
        }
    }
    // These defaults apply field by field, whether the preferences could not be read or just hold
    // an empty value.
    if (input.apptColor.empty()) input.apptColor = "PaleGreen";
    if (input.birthdayColor.empty()) input.birthdayColor = "Orange";
    if (input.genEventColor.empty()) input.genEventColor = "LightBlue";
    if (input.startTime.empty()) input.startTime = "8:00am";
    if (input.endTime.empty()) input.endTime = "5:00pm";

    std::vector<ClientRec> clients;
    // A failed read counts as no clients, so a partly filled list can neither change appointments
    // nor show birthdays.
    if (const auto list = CreateClientListData(callerName); list && !list->accessAllClients(clients)) clients.clear();
    // Must come before getAppointments below. If it fails, the calendar is still filled from what
    // the store returns.
    FollowClientPreparers(clients, callerName);
    input.birthdays = BirthdaysOf(clients);

    const auto store = CreateAppointmentDataMan(2, callerName, false);
    store->getAppointments(input.appointments);
    input.prepKeyOf = [](const std::string& name) { return PrepHelpers::GetPrepKey(name); };
    return input;
}

}  // namespace Tax::CalendarSources

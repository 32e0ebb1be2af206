/*
 * Gives the interface working bodies that answer for a local practice, so a derived class
 * overrides just the calls it serves and inherits the rest. The bodies keep no state: a question
 * gets a fixed answer and an action does nothing. Callers reach whichever object is current
 * through PracticeServices(), which reads one shared pointer and falls back to a default object
 * when it is null. SetPracticeServices swaps that pointer and takes no ownership, so an installed
 * object must outlive its time in use.
 */
#include "practice/services/PracticeServices.h"

#include <atomic>

namespace Tax {

bool IPracticeServices::CheckPrepUserRight(int, bool) { return true; }
// Answers 2, signed in, without creating a session: HasOnlineSession still says false afterwards.
int IPracticeServices::RequestSignIn(int, const std::string&, bool) { return 2; }
int IPracticeServices::RequestOfflineSignIn(int, const std::string&, bool) { return 2; }
int IPracticeServices::RunNoConnectionPage() { return 1; }
void IPracticeServices::RunStorageChoice() {}
bool IPracticeServices::HasOnlineSession() { return false; }
bool IPracticeServices::IsSessionOffline() { return false; }
// No session means no session preparer, while GetCurrentPrepKey still answers 1, so the two ids
// are not interchangeable.
int IPracticeServices::GetSessionPreparerId() { return -1; }
void IPracticeServices::EndOnlineSession() {}
void IPracticeServices::MarkSessionOffline() {}
void IPracticeServices::RenewActivity() {}
void IPracticeServices::StartSessionWatchers() {}

bool IPracticeServices::ReadMasterPrefs() { return true; }
bool IPracticeServices::GetClientDataLogsEnabled() { return false; }
int IPracticeServices::GetCurrentPrepKey() { return 1; }
// The empty braces keep the member defaults: showTips 0 and initialReturnView 2, which selects the
// forms explorer.
PrepPreferences IPracticeServices::GetPrepPrefs(const std::string&) { return {}; }
void IPracticeServices::LoadPreferenceCache() {}
void IPracticeServices::SavePreferenceCache() {}

bool IPracticeServices::IsPracticeMigrated() { return false; }
bool IPracticeServices::LaunchUpdater() { return false; }
bool IPracticeServices::ShouldImportMasterData() { return false; }
bool IPracticeServices::RunImportWizard() { return true; }
int IPracticeServices::RunStartupWizard() { return 0; }
void IPracticeServices::ImportPriorYearPreferences(std::optional<int>) {}
void IPracticeServices::ImportPriorYearMasterForms(int, int) {}
void IPracticeServices::CreateDefaultStatuses() {}
void IPracticeServices::UpdateOnlineStatus() {}

std::optional<PracticeClient> IPracticeServices::FindClientByPath(const std::string&, const std::string&)
{
    return std::nullopt;
}
std::optional<PracticeClient> IPracticeServices::FindClientByFileTitle(const std::string&, const std::string&)
{
    return std::nullopt;
}
std::vector<PracticeClient> IPracticeServices::GetCheckedOutClients(const std::string&, const std::string&)
{
    return {};
}
bool IPracticeServices::CheckOutReturn(const PracticeClient&, bool) { return true; }
bool IPracticeServices::CheckInReturn(const PracticeClient&) { return true; }
bool IPracticeServices::SetClientCheckedIn(const PracticeClient&) { return true; }
std::optional<AutoCheckout> IPracticeServices::GetAutoCheckout(int) { return std::nullopt; }
bool IPracticeServices::SetAutoCheckout(const AutoCheckout&) { return true; }

bool IPracticeServices::ShowReminders() { return false; }
int IPracticeServices::GetNonEFSelectedPreparerID() { return -1; }
bool IPracticeServices::GetAppointments(std::vector<Appointment>& appointments)
{
    // Cleared because the caller may pass a filled vector. An empty list with true means there are
    // none; false would mean they could not be read.
    appointments.clear();
    return true;
}

// A local practice checks out and updates nothing beyond the file itself and
// keeps no online client list.
bool IPracticeServices::SetCheckoutStatus(const std::string&, const std::string&, int) { return true; }
// Must stay true here, since false fails the save.
bool IPracticeServices::UpdateClientInfo(const std::string&, const std::string&, int) { return true; }
bool IPracticeServices::ExportK1Data(const std::string&, const std::string&) { return true; }
void IPracticeServices::AddActivityLogEntry(const std::string&) {}
IPracticeServices::NewClientRecord IPracticeServices::FillClientRecFromReturn(const std::string&) { return {}; }
std::vector<std::string> IPracticeServices::ValidateClientRec(const NewClientRecord&) { return {}; }
void IPracticeServices::AddDesktopLog(const std::string&, const std::string&, const std::string&) {}
// Reports failure and leaves the record untouched, so its clientId and fileName are not set.
bool IPracticeServices::InsertClient(const std::string&, NewClientRecord&) { return false; }
bool IPracticeServices::InsertCheckedOutClient(const std::string&, const NewClientRecord&) { return false; }

int IPracticeServices::GetStorageChoice() { return 1; }
bool IPracticeServices::CanReachService() { return true; }

namespace {

IPracticeServices& DefaultServices()
{
    // Built on the first call, so it is ready even when asked for during another file's static
    // initialization.
    static IPracticeServices services;
    return services;
}

// Null stands for the default object.
std::atomic<IPracticeServices*> installed{nullptr};

}  // namespace

IPracticeServices& PracticeServices()
{
    // Loaded once, so the null test and the dereference use the same pointer even if another
    // thread installs services in between.
    IPracticeServices* services = installed.load();
    return services ? *services : DefaultServices();
}

IPracticeServices* SetPracticeServices(IPracticeServices* services)
{
    // Swaps in one step, so no concurrent install is lost. The result is never null and can be
    // passed back later to restore what was there.
    IPracticeServices* previous = installed.exchange(services);
    return previous ? previous : &DefaultServices();
}

}  // namespace Tax

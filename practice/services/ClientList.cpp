/*
 * Provides the client list that answers while no other is installed, and the accessors that reach
 * whichever one is current. The default keeps no state: lookups find nothing, and check-out calls
 * report success without doing anything.
 */
#include "practice/services/ClientList.h"

#include "practice/services/InstalledRole.h"

namespace Tax {

std::optional<PracticeClient> LocalClientList::FindClientByPath(const std::string&, const std::string&)
{
    return std::nullopt;
}
std::optional<PracticeClient> LocalClientList::FindClientByFileTitle(const std::string&, const std::string&)
{
    return std::nullopt;
}
std::vector<PracticeClient> LocalClientList::GetCheckedOutClients(const std::string&, const std::string&)
{
    return {};
}
std::vector<ClientIdentity> LocalClientList::GetAllClients(const std::string&) { return {}; }
bool LocalClientList::CheckOutReturn(const PracticeClient&, bool) { return true; }
bool LocalClientList::CheckInReturn(const PracticeClient&) { return true; }
bool LocalClientList::SetClientCheckedIn(const PracticeClient&) { return true; }
std::optional<AutoCheckout> LocalClientList::GetAutoCheckout(int) { return std::nullopt; }
// The record is dropped, so GetAutoCheckout still finds nothing after a successful call.
bool LocalClientList::SetAutoCheckout(const AutoCheckout&) { return true; }
// True lets the caller go on, because false would mean a refusal.
bool LocalClientList::SetCheckoutStatus(const std::string&, const std::string&, int) { return true; }
// The record is left untouched, so its id and file name are not set.
bool LocalClientList::InsertClient(const std::string&, NewClientRecord&) { return false; }
bool LocalClientList::InsertCheckedOutClient(const std::string&, const NewClientRecord&) { return false; }

namespace {
using Installed = Internal::InstalledRole<IClientList, LocalClientList>;
}  // namespace

IClientList& ClientList() { return Installed::Get(); }
IClientList* SetClientList(IClientList* clients) { return Installed::Set(clients); }

}  // namespace Tax

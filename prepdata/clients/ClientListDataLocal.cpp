#include "prepdata/clients/ClientListDataLocal.h"

#include <utility>

namespace Tax {

ClientListDataLocal::ClientListDataLocal(ListFile, LockWaitPolicy policy) : policy_(std::move(policy)) {}

ClientListDataLocal::ClientListDataLocal(std::string path, LockWaitPolicy policy)
    : path_(std::move(path)), policy_(std::move(policy))
{
}

ClientListDataLocal::~ClientListDataLocal() = default;

bool ClientListDataLocal::accessSingleClient(const std::string&, ClientRec&) { return false; }
bool ClientListDataLocal::accessAllClients(std::map<std::string, ClientRec>&) { return false; }
bool ClientListDataLocal::accessAllClients(std::vector<ClientRec>&) { return false; }
bool ClientListDataLocal::insertClient(ClientRec&) { return false; }
bool ClientListDataLocal::updateClient(const ClientRec&) { return false; }
bool ClientListDataLocal::deleteClient(const std::string&) { return false; }
bool ClientListDataLocal::updateClientIf(const std::string&, const ClientJudge&) { return false; }
bool ClientListDataLocal::removeClientListFile() { return false; }
bool ClientListDataLocal::saveAllClients(const std::vector<ClientRec>&) { return false; }
bool ClientListDataLocal::getModifiedClients(std::vector<ClientRec>&, std::uint32_t&) { return false; }
bool ClientListDataLocal::getLastUpdated(std::uint32_t&) { return false; }

}  // namespace Tax

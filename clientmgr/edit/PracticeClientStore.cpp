/*
 * Passes the client commands' reads, writes and log entries on to the practice's client list and
 * activity log, creating a new list object for each list call.
 */
#include "clientmgr/edit/PracticeClientStore.h"

#include "practice/services/ReturnRecords.h"
#include "prepdata/clients/ClientListData.h"

namespace ClientEdit {

std::optional<Tax::ClientRec> PracticeClientStore::ReadClient(const std::string& key)
{
    Tax::ClientRec record;
    if (!Tax::CreateClientListData(caller_)->accessSingleClient(key, record)) return std::nullopt;
    return record;
}

bool PracticeClientStore::DeleteRecord(const std::string& key)
{
    return Tax::CreateClientListData(caller_)->deleteClient(key);
}

bool PracticeClientStore::RestoreRecord(const Tax::ClientRec& record)
{
    // The record is written as given, so the caller must have cleared its delete flag, as
    // RestoreClients does.
    return Tax::CreateClientListData(caller_)->updateClient(record);
}

void PracticeClientStore::LogActivity(const std::string& entry)
{
    Tax::ReturnRecords().AddActivityLogEntry(entry);
}

}  // namespace ClientEdit

/*
 * Picks the client list store for a caller and turns a JSON array of clients into summaries. The
 * storage mode is read on each factory call, so a store already made keeps its kind if the mode
 * changes later. Online, the installed creator makes the store; when there is none, or it makes
 * nothing, a store whose operations all fail is returned, so callers need no null check.
 */
#include "prepdata/clients/ClientListData.h"

#include <json/json.h>

#include "foundation/log/ILogger.h"
#include "foundation/services/AppServices.h"
#include "practice/clients/ClientKeys.h"
#include "practice/records/ClientRec.h"
#include "prepdata/clients/ClientListDataLocal.h"

namespace Tax {

namespace {

// An online practice's list before the online side is wired.
class UnavailableClientList final : public ClientListData {
public:
    bool accessSingleClient(const std::string&, ClientRec&) override { return false; }
    bool accessAllClients(std::map<std::string, ClientRec>&) override { return false; }
    bool accessAllClients(std::vector<ClientRec>&) override { return false; }
    bool insertClient(ClientRec&) override { return false; }
    bool updateClient(const ClientRec&) override { return false; }
    bool deleteClient(const std::string&) override { return false; }
    bool updateClientIf(const std::string&, const ClientJudge&) override { return false; }
    // None would let a caller take the failure for a missing client or a declined change.
    ClientListError lastError() const override { return ClientListError::Unreadable; }
};

}  // namespace

int ReadClientSummaries(const Json::Value& array, std::vector<ClientSummary>& summaries)
{
    summaries.clear();
    if (!array.isArray()) return -1;
    int skipped = 0;
    for (const Json::Value& object : array) {
        // A missing member reads as null: that passes for Name, which becomes empty, but not for
        // ID or ReturnType.
        if (!object.isObject() || !object["ID"].isInt() || !object["ReturnType"].isInt() ||
            !(object["Name"].isString() || object["Name"].isNull())) {
            ++skipped;
            continue;
        }
        ClientSummary summary;
        summary.FileName = MakeOnlineClientKey(object["ID"].asInt());
        summary.Name = object["Name"].isString() ? object["Name"].asString() : std::string();
        summary.ReturnType = object["ReturnType"].asInt();
        // A type without a return file has no local path to name it by.
        summary.FileName = SummaryReturnPath(summary.FileName, summary.ReturnType);
        if (summary.FileName.empty()) {
            ++skipped;
            continue;
        }
        summaries.push_back(std::move(summary));
    }
    // Three objects, one without an ID and one of ReturnType 9, leave one summary and give 2.
    return skipped;
}

std::unique_ptr<ClientListData> CreateClientListData(const std::string& callerName)
{
    if (!AppServices().IsPrepOnline()) return std::make_unique<ClientListDataLocal>();
    if (std::unique_ptr<ClientListData> store = RemoteClientListCreator().Make(2, callerName)) return store;
    Log(2, ("CreateClientListData - no online store for " + callerName).c_str());
    return std::make_unique<UnavailableClientList>();
}

std::unique_ptr<ClientListData> CreateCheckedOutClientListData(const std::string&)
{
    return std::make_unique<ClientListDataLocal>(AppServices().IsPrepOnline() ? ClientListDataLocal::ListFile::CheckedOut
                                                                              : ClientListDataLocal::ListFile::Practice);
}

RemoteCreatorSlot<ClientListData>& RemoteClientListCreator()
{
    // Built on first use and shared by all callers, so a creator installed here is seen by later
    // factory calls.
    static RemoteCreatorSlot<ClientListData> slot;
    return slot;
}

}  // namespace Tax

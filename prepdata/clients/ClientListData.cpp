#include "prepdata/clients/ClientListData.h"

#include "prepdata/clients/ClientListDataLocal.h"

namespace Tax {

int ReadClientSummaries(const Json::Value&, std::vector<ClientSummary>& summaries)
{
    summaries.clear();
    return -1;
}

std::unique_ptr<ClientListData> CreateClientListData(const std::string&)
{
    return std::make_unique<ClientListDataLocal>();
}

std::unique_ptr<ClientListData> CreateCheckedOutClientListData(const std::string&)
{
    return std::make_unique<ClientListDataLocal>();
}

RemoteCreatorSlot<ClientListData>& RemoteClientListCreator()
{
    static RemoteCreatorSlot<ClientListData> slot;
    return slot;
}

}  // namespace Tax

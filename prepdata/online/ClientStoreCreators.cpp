/*
 * Connects the client list factory to the online practice: once installed, a request for a remote
 * client list gets a store built over the program's session.
 */
#include "prepdata/online/ClientStoreCreators.h"

#include <memory>

#include "prepdata/clients/ClientListData.h"
#include "prepdata/online/ClientListDataRemote.h"
#include "prepdata/online/PracticeApi.h"

namespace Tax {

void InstallClientStoreCreators()
{
    RemoteClientListCreator().Set([](int, const std::string& callerName) -> std::unique_ptr<ClientListData> {
        PrepApiClient* session = PracticeApiClient();
        // The session is looked up at every creation, so installing before sign-in works; without
        // one the factory gets null.
        if (!session)
            return nullptr;
        return std::make_unique<ClientListDataRemote>(*session, kPracticeApiYear, callerName);
    });
}

void RemoveClientStoreCreators()
{
    RemoteClientListCreator().Set({});
}

}  // namespace Tax

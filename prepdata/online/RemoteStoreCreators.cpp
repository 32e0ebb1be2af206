/*
 * Registers one function per store kind with the master data, preference and master forms
 * factories, so they can build an online store without including its header. Registering opens
 * nothing: MakeRemote runs later, when a factory needs a store, and looks the session up at that
 * moment.
 */
#include "prepdata/online/RemoteStoreCreators.h"

#include <memory>
#include <string>

#include "prepdata/master/MasterDataFactory.h"
#include "prepdata/masterforms/MasterFormsFactory.h"
#include "prepdata/online/LocalDataRemote.h"
#include "prepdata/online/MasterDataRemote.h"
#include "prepdata/online/MasterFormsRemote.h"
#include "prepdata/online/PracticeApi.h"
#include "prepdata/prefs/LocalDataFactory.h"

namespace Tax {

namespace {

// A store over the session installed now; null without one.
template <typename Store, typename Base>
std::unique_ptr<Base> MakeRemote(int accessMode, const std::string& callerName)
{
    PrepApiClient* client = PracticeApiClient();
    // Null is a normal answer here; CreateLocalDataStore, for one, then hands out its store that
    // answers false.
    if (!client)
        return nullptr;
    return std::make_unique<Store>(*client, kPracticeApiYear, accessMode, callerName);
}

}  // namespace

// Each template argument pair is the store that is built and the base type the factory returns.
void InstallRemoteStoreCreators()
{
    SetRemoteMasterDataCreator(MakeRemote<MasterDataRemote, MasterDataMan>);
    SetRemoteLocalDataCreator(MakeRemote<LocalDataRemote, LocalDataMan>);
    SetRemoteMasterFormsCreator(MakeRemote<MasterFormsRemote, MasterFormsMan>);
}

void RemoveRemoteStoreCreators()
{
    SetRemoteMasterDataCreator(nullptr);
    SetRemoteLocalDataCreator(nullptr);
    SetRemoteMasterFormsCreator(nullptr);
}

}  // namespace Tax

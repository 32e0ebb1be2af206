/*
 * Decides which preference object a caller gets. CreateLocalDataMan gives access to the run's
 * cache, while CreateLocalDataStore opens the persistent store that LoadLocalDataCacheFromStore
 * and SaveLocalDataCacheToStore copy from and to. A change saved through the cache therefore
 * reaches the file or the service only when the cache itself is saved.
 */
#include "prepdata/prefs/LocalDataFactory.h"

#include <utility>

#include "foundation/log/ILogger.h"
#include "foundation/services/AppServices.h"
#include "prepdata/base/RemoteCreator.h"
#include "prepdata/prefs/LocalDataCache.h"
#include "prepdata/prefs/LocalDataLocal.h"

namespace Tax {

namespace {

// An online practice's store before the online side is wired.
class UnavailableLocalData final : public LocalDataMan {
public:
    bool GetClientMgrPrefs(ClientMgrPrefsRec&) override { return false; }
    bool SaveClientMgrPrefs(const ClientMgrPrefsRec&) override { return false; }
    bool GetApptMgrPrefs(ApptMgrPrefsRec&) override { return false; }
    bool SaveApptMgrPrefs(const ApptMgrPrefsRec&) override { return false; }
    bool GetPrepPrefs(PrepPrefsRec&) override { return false; }
    bool SavePrepPrefs(const PrepPrefsRec&) override { return false; }
};

RemoteCreatorSlot<LocalDataMan>& Creators()
{
    // Built at the first call, so a creator can be set even while other static objects are still
    // being constructed.
    static RemoteCreatorSlot<LocalDataMan> slot;
    return slot;
}

}  // namespace

RemoteLocalDataCreator SetRemoteLocalDataCreator(RemoteLocalDataCreator creator)
{
    return Creators().Set(std::move(creator));
}

std::unique_ptr<LocalDataMan> CreateLocalDataMan(int accessMode, const std::string&, bool)
{
    // The caller's name and the wait flag go unused because the cache opens nothing. Objects made
    // here share the same records, so a save through one is seen by the next.
    return std::make_unique<LocalDataCache>(accessMode);
}

std::unique_ptr<LocalDataMan> CreateLocalDataStore(int accessMode, const std::string& callerName, bool doNotWait)
{
    if (!AppServices().IsPrepOnline()) return std::make_unique<LocalDataLocal>(accessMode, callerName, doNotWait);
    // A null store, as when no session is installed, falls through to the unavailable one, so the
    // caller always gets an object.
    if (std::unique_ptr<LocalDataMan> store = Creators().Make(accessMode, callerName)) return store;
    Log(2, ("CreateLocalDataStore - no online store for " + callerName).c_str());
    return std::make_unique<UnavailableLocalData>();
}

void LoadLocalDataCacheFromStore(const std::string& callerName)
{
    const std::unique_ptr<LocalDataMan> store = CreateLocalDataStore(2, callerName, false);
    LoadLocalDataCache(*store);
}

bool SaveLocalDataCacheToStore(const std::string& callerName)
{
    const std::unique_ptr<LocalDataMan> store = CreateLocalDataStore(2, callerName, false);
    return SaveLocalDataCache(*store);
}

bool ClientNamesFirstNameFirst(const std::string& callerName)
{
    ClientMgrPrefsRec prefs;
    const std::unique_ptr<LocalDataMan> store = CreateLocalDataMan(1, callerName, false);
    // The cache's getter answers true, so the stored flag decides; before loading, that is the
    // record's default.
    return !store || !store->GetClientMgrPrefs(prefs) || prefs.ClientMgrFirstNameFirst != 0;
}

}  // namespace Tax

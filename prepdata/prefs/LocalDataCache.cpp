#include "prepdata/prefs/LocalDataCache.h"

#include <mutex>

#include "practice/records/PreferenceRecords.h"

namespace Tax {

namespace {

// The run's preferences. Copied in and out under the lock: the client
// list's worker reads them while the user-interface thread saves.
struct LocalDataCacheRecords {
    std::mutex mutex;
    bool loaded = false;
    ClientMgrPrefsRec clientMgr;
    ApptMgrPrefsRec apptMgr;
    PrepPrefsRec prep;
};

LocalDataCacheRecords& GetLocalDataCacheRecords()
{
    static LocalDataCacheRecords records;
    return records;
}

template <class Record>
bool CopyOut(Record LocalDataCacheRecords::*member, Record& out)
{
    LocalDataCacheRecords& records = GetLocalDataCacheRecords();
    std::lock_guard lock(records.mutex);
    out = records.*member;
    return true;
}

template <class Record>
bool CopyIn(Record LocalDataCacheRecords::*member, const Record& in)
{
    LocalDataCacheRecords& records = GetLocalDataCacheRecords();
    std::lock_guard lock(records.mutex);
    records.*member = in;
    return true;
}

}  // namespace

bool LocalDataCache::GetClientMgrPrefs(ClientMgrPrefsRec& prefs)
{
    return CopyOut(&LocalDataCacheRecords::clientMgr, prefs);
}

bool LocalDataCache::SaveClientMgrPrefs(const ClientMgrPrefsRec& prefs)
{
    return CopyIn(&LocalDataCacheRecords::clientMgr, prefs);
}

bool LocalDataCache::GetApptMgrPrefs(ApptMgrPrefsRec& prefs)
{
    return CopyOut(&LocalDataCacheRecords::apptMgr, prefs);
}

bool LocalDataCache::SaveApptMgrPrefs(const ApptMgrPrefsRec& prefs)
{
    return CopyIn(&LocalDataCacheRecords::apptMgr, prefs);
}

bool LocalDataCache::GetPrepPrefs(PrepPrefsRec& prefs)
{
    return CopyOut(&LocalDataCacheRecords::prep, prefs);
}

bool LocalDataCache::SavePrepPrefs(const PrepPrefsRec& prefs)
{
    return CopyIn(&LocalDataCacheRecords::prep, prefs);
}

void LoadLocalDataCache(LocalDataMan& store)
{
    // The store is read outside the lock (it may wait on the disk or the
    // online practice); each record is taken in whole.
    LocalDataCache cache;
    ClientMgrPrefsRec clientMgr;
    ApptMgrPrefsRec apptMgr;
    PrepPrefsRec prep;
    cache.GetClientMgrPrefs(clientMgr);
    cache.GetApptMgrPrefs(apptMgr);
    cache.GetPrepPrefs(prep);
    // A getter fills the copy as far as it reads (the local file puts
    // defaults for a missing entry); its answer does not matter here.
    store.GetClientMgrPrefs(clientMgr);
    store.GetApptMgrPrefs(apptMgr);
    store.GetPrepPrefs(prep);
    cache.SaveClientMgrPrefs(clientMgr);
    cache.SaveApptMgrPrefs(apptMgr);
    cache.SavePrepPrefs(prep);
    LocalDataCacheRecords& records = GetLocalDataCacheRecords();
    std::lock_guard lock(records.mutex);
    records.loaded = true;
}

bool SaveLocalDataCache(LocalDataMan& store)
{
    LocalDataCache cache;
    ClientMgrPrefsRec clientMgr;
    ApptMgrPrefsRec apptMgr;
    PrepPrefsRec prep;
    cache.GetClientMgrPrefs(clientMgr);
    cache.GetApptMgrPrefs(apptMgr);
    cache.GetPrepPrefs(prep);
    store.SaveClientMgrPrefs(clientMgr);
    store.SaveApptMgrPrefs(apptMgr);
    return store.SavePrepPrefs(prep);
}

bool IsLocalDataCacheLoaded()
{
    LocalDataCacheRecords& records = GetLocalDataCacheRecords();
    std::lock_guard lock(records.mutex);
    return records.loaded;
}

void ResetLocalDataCache()
{
    LocalDataCacheRecords& records = GetLocalDataCacheRecords();
    std::lock_guard lock(records.mutex);
    records.loaded = false;
    records.clientMgr = ClientMgrPrefsRec{};
    records.apptMgr = ApptMgrPrefsRec{};
    records.prep = PrepPrefsRec{};
}

}  // namespace Tax

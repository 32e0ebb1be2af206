#include "clientmgr/master/FirmPrefsUpdate.h"

#include "practice/records/PreferenceRecords.h"
#include "prepdata/master/MasterDataMan.h"

namespace MasterPrefs {

bool ReadFirmPrefsForUpdate(Tax::MasterDataMan& store, bool online, Tax::MasterPrefsRec& prefs)
{
    if (!store.IsOpen()) return false;
    if (store.GetMasterPrefs(prefs)) return true;
    // A local file answers false only for a record it does not hold.
    prefs = Tax::MasterPrefsRec();
    return !online;
}

}  // namespace MasterPrefs

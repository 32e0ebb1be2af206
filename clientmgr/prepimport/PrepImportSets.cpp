/*
 * Names return types, copies a user's three preference records between stores and gives a practice
 * store its first data. A preference copy runs read, assign, write; assign replaces the records
 * whole instead of merging them.
 */
#include "clientmgr/prepimport/PrepImportSets.h"

#include "prepdata/master/MasterDataMan.h"
#include "prepdata/prefs/LocalDataMan.h"

namespace PrepImport {

std::string ReturnTypeName(int returnType)
{
    switch (returnType) {
    case 1: return "1040";
    case 2: return "1120S";
    case 3: return "1120";
    case 4: return "1065";
    case 5: return "1041";
    case 6: return "990";
    default: return {};
    }
}

// ---- preferences ----

void ImportedPreferences::read(Tax::LocalDataMan& store)
{
    store.GetClientMgrPrefs(clientMgr);
    store.GetPrepPrefs(prep);
    store.GetApptMgrPrefs(apptMgr);
    ok = true;
}

// The target's own ok flag is left as it was.
void ImportedPreferences::assign(const ImportedPreferences& source)
{
    clientMgr = source.clientMgr;
    prep = source.prep;
    apptMgr = source.apptMgr;
}

void ImportedPreferences::write(Tax::LocalDataMan& store)
{
    store.SaveClientMgrPrefs(clientMgr);
    store.SavePrepPrefs(prep);
    store.SaveApptMgrPrefs(apptMgr);
}

// ---- a practice's first data ----

void initMasterData(Tax::MasterDataMan& store, bool online)
{
    Tax::MasterPrefsRec prefs;
    store.GetMasterPrefs(prefs);
    store.SaveMasterPrefs(prefs);
    std::vector<Tax::FirmLocationRec> locations;
    store.GetFirmLocationList(locations);
    // The check lets this run again on a store that has a location without adding a second blank
    // one.
    if (locations.empty()) {
        Tax::FirmLocationRec location;
        store.AddFirmLocation(location);
    }
    store.SetIsOnline(online);
}

}  // namespace PrepImport

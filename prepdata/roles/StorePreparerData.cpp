/*
 * Answers questions about the preparer and the practice by opening a store for each call and
 * copying the result out. Rights go to the user security check; the current preparer, the preparer
 * records, the firm locations and the master preferences come from the master data store, opened
 * read-only. The preparer's own preferences live in the local data store, where FromRecord turns
 * the stored record into the form callers see. Saving reads that record again, changes only the
 * differing members and writes it back through the same store object.
 */
#include "prepdata/roles/StorePreparerData.h"

#include <memory>

#include "prepdata/helpers/UserSecurity.h"
#include "prepdata/master/MasterDataFactory.h"
#include "prepdata/prefs/LocalDataFactory.h"

namespace PrepRoles {

namespace {

constexpr int kReadOnly = 1;
constexpr int kReadWrite = 2;

// Stored integers become booleans by a test against zero, and the list of states becomes one
// string without separators: "CA" and "NY" give "CANY". SavePrepPrefs relies on this form when it
// compares and when it splits the string again.
Tax::PrepPreferences FromRecord(const Tax::PrepPrefsRec& stored)
{
    Tax::PrepPreferences prefs;
    prefs.showTips = stored.ShowTips;
    prefs.initialReturnView = stored.InitialReturnView;
    prefs.showQRDOffer = stored.ShowQRDOffer != 0;
    prefs.stateAutoAttach = stored.StateAutoAttach != 0;
    prefs.autoAttachStates.clear();
    for (const std::string& state : stored.AutoAttachStates) prefs.autoAttachStates += state;
    prefs.importClientNotes = stored.ImportClientNotes != 0;
    prefs.printOffsetCoverSheet = stored.PrintOffsetCoverSheet != 0;
    prefs.centerPrepCoverSheet = stored.CenterPrepCoverSheet != 0;
    return prefs;
}

}  // namespace

bool StorePreparerData::CheckPrepUserRight(int right, bool prompt)
{
    return PrepHelpers::CheckPrepUserRight(right, prompt);
}

int StorePreparerData::GetCurrentPrepKey()
{
    // A failed lookup returns -1 explicitly, so whatever the store may have left in key is not
    // passed on.
    int key = -1;
    if (!Tax::CreateMasterDataMan(kReadOnly, "StorePreparerData::GetCurrentPrepKey", false)->GetCurrentPrepKey(key))
        return -1;
    return key;
}

Tax::PrepPreferences StorePreparerData::GetPrepPrefs(const std::string& caller)
{
    Tax::PrepPrefsRec stored;
    Tax::CreateLocalDataMan(kReadOnly, caller, false)->GetPrepPrefs(stored);
    return FromRecord(stored);
}

bool StorePreparerData::SavePrepPrefs(const std::string& caller, const Tax::PrepPreferences& prefs)
{
    const std::unique_ptr<Tax::LocalDataMan> store = Tax::CreateLocalDataMan(kReadWrite, caller, false);
    Tax::PrepPrefsRec stored;
    store->GetPrepPrefs(stored);
    // The stored record goes through the same conversion as the caller's preferences, so the two
    // compare like for like. A flag stored as 2 reads as true and stays 2 when the caller also
    // passes true.
    const Tax::PrepPreferences before = FromRecord(stored);
    // Only what changed is written, so the record keeps members the
    // preferences carry in another form (the attached states' list).
    if (prefs.showTips != before.showTips) stored.ShowTips = prefs.showTips;
    if (prefs.initialReturnView != before.initialReturnView) stored.InitialReturnView = prefs.initialReturnView;
    if (prefs.showQRDOffer != before.showQRDOffer) stored.ShowQRDOffer = prefs.showQRDOffer ? 1 : 0;
    if (prefs.stateAutoAttach != before.stateAutoAttach) stored.StateAutoAttach = prefs.stateAutoAttach ? 1 : 0;
    if (prefs.autoAttachStates != before.autoAttachStates) {
        stored.AutoAttachStates.clear();
        // Cuts the string into two-letter codes and ignores an odd last letter: "CANYT" stores
        // "CA" and "NY". An empty string leaves the list cleared.
        for (std::size_t i = 0; i + 2 <= prefs.autoAttachStates.size(); i += 2)
            stored.AutoAttachStates.push_back(prefs.autoAttachStates.substr(i, 2));
    }
    if (prefs.importClientNotes != before.importClientNotes) stored.ImportClientNotes = prefs.importClientNotes ? 1 : 0;
    if (prefs.printOffsetCoverSheet != before.printOffsetCoverSheet)
        stored.PrintOffsetCoverSheet = prefs.printOffsetCoverSheet ? 1 : 0;
    if (prefs.centerPrepCoverSheet != before.centerPrepCoverSheet)
        stored.CenterPrepCoverSheet = prefs.centerPrepCoverSheet ? 1 : 0;
    return store->SavePrepPrefs(stored);
}

void StorePreparerData::LoadPreferenceCache()
{
    Tax::LoadLocalDataCacheFromStore("StorePreparerData::LoadPreferenceCache");
}

void StorePreparerData::SavePreferenceCache()
{
    Tax::SaveLocalDataCacheToStore("StorePreparerData::SavePreferenceCache");
}

// The record read here is dropped; the caller learns only whether the read succeeded.
bool StorePreparerData::ReadMasterPrefs()
{
    Tax::MasterPrefsRec prefs;
    return Tax::CreateMasterDataMan(kReadOnly, "StorePreparerData::ReadMasterPrefs", false)->GetMasterPrefs(prefs);
}

bool StorePreparerData::GetClientDataLogsEnabled()
{
    return Tax::CreateMasterDataMan(kReadOnly, "StorePreparerData::GetClientDataLogsEnabled", false)
        ->GetClientDataLogsEnabled();
}

std::optional<Tax::MasterPrefsRec> StorePreparerData::GetMasterPrefs(const std::string& caller)
{
    Tax::MasterPrefsRec prefs;
    if (!Tax::CreateMasterDataMan(kReadOnly, caller, false)->GetMasterPrefs(prefs)) return std::nullopt;
    return prefs;
}

std::optional<Tax::PreparerRec> StorePreparerData::GetPreparer(const std::string& caller, int preparerId)
{
    Tax::PreparerRec preparer;
    if (!Tax::CreateMasterDataMan(kReadOnly, caller, false)->GetPreparer(preparerId, preparer)) return std::nullopt;
    return preparer;
}

std::optional<Tax::FirmLocationRec> StorePreparerData::GetFirmLocation(const std::string& caller, int locationId)
{
    // -1 means no location, so the answer is given without opening the store.
    if (locationId == -1) return std::nullopt;
    Tax::FirmLocationRec location;
    if (!Tax::CreateMasterDataMan(kReadOnly, caller, false)->GetFirmLocation(locationId, location)) return std::nullopt;
    return location;
}

}  // namespace PrepRoles

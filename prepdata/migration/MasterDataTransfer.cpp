/*
 * Carries master data and the EIN book from one practice store into another in three steps: read
 * fills an object from each store, merge folds the source object into the target object, and write
 * saves the merged target. Merging happens in memory only. Record ids carry the decision between
 * the steps: a matched record keeps the target's id and is updated by write, while a new one gets
 * -1 and is added. Source ids are never kept, because they mean nothing in the target store.
 */
#include "prepdata/migration/MasterDataTransfer.h"

#include <algorithm>

#include "prepdata/einbook/EINDataMan.h"
#include "prepdata/master/MasterDataMan.h"

namespace Tax::PrepImport {

namespace {

bool SameAddress(const PreparerRec& preparer, const FirmLocationRec& location)
{
    // An exact comparison of all five parts; a difference in case or spacing makes the addresses
    // differ.
    return preparer.Addr1 == location.Addr1 && preparer.Addr2 == location.Addr2 && preparer.City == location.City &&
           preparer.State == location.State && preparer.Zip == location.Zip;
}

// Statuses match by their exact name; a match keeps the target's id.
template <typename Status, typename IdOf>
void MergeStatuses(std::vector<Status>& target, const std::vector<Status>& source, IdOf id)
{
    // A target status "Filed" with id 3 and a source "Filed" with id 7 end as the source's record
    // under id 3. Added entries are searched too, so a name repeated in the source replaces the
    // earlier one instead of being added twice.
    for (const Status& status : source) {
        Status copy = status;
        auto found = std::find_if(target.begin(), target.end(), [&](const Status& t) { return t.Name == status.Name; });
        if (found != target.end()) {
            // The id must be taken over before the record is overwritten, or the target's id would
            // be lost.
            id(copy) = id(*found);
            *found = copy;
        } else {
            id(copy) = -1;
            target.push_back(copy);
        }
    }
}

}  // namespace

// ---- master data ----

void ImportedMasterData::read(MasterDataMan& store, ErrorList& errors)
{
    // Each failure clears ok but reading goes on, so the caller gets the errors of all parts at
    // once.
    ok = true;
    // Also false when no preferences are stored yet, so a practice without them counts as not
    // read.
    if (!store.GetMasterPrefs(prefs)) {
        errors.emplace_back("Could not read Master Preferences");
        ok = false;
    }
    if (!store.GetFirm(firm)) {
        errors.emplace_back("Could not read Practice Information");
        ok = false;
    }
    store.GetReturnStatusList(returnStatuses);
    store.GetPayStatusList(payStatuses);
    // The preparer and location lists are appended to, so read needs an object whose lists are
    // still empty; a second read would double them.
    if (!store.GetPreparerList(preparers)) {
        errors.emplace_back("Could not read Preparer Information");
        ok = false;
    }
    if (!store.GetFirmLocationList(locations)) {
        errors.emplace_back("Could not read Practice Location");
        ok = false;
    }
}

void ImportedMasterData::merge(const ImportedMasterData& source, bool allowDuplicates)
{
    prefs = source.prefs;
    // Only the practice id is taken over; the rest of the firm record stays the target's.
    firm.PracticeID = source.firm.PracticeID;

    MergeStatuses(returnStatuses, source.returnStatuses, [](ReturnStatusRec& s) -> int& { return s.ReturnStatusID; });
    MergeStatuses(payStatuses, source.payStatuses, [](PayStatusRec& s) -> int& { return s.PayStatusID; });

    // Only the first location travels; it takes the place of the target's first.
    if (!source.locations.empty()) {
        FirmLocationRec copy = source.locations.front();
        if (locations.empty()) {
            copy.LocationID = -1;
            locations.push_back(copy);
        } else {
            // Keeping the target's id makes write update that location, and target preparers that
            // refer to it stay linked.
            copy.LocationID = locations.front().LocationID;
            locations.front() = copy;
        }
    }

    for (const PreparerRec& preparer : source.preparers) {
        PreparerRec copy = preparer;
        // The source's location id belongs to the other store, so the link is worked out anew: a
        // preparer whose address equals the first location's gets that location's id, any other
        // gets -1.
        copy.LocationID =
            (!locations.empty() && SameAddress(copy, locations.front())) ? locations.front().LocationID : -1;
        auto found = std::find_if(preparers.begin(), preparers.end(), [&](const PreparerRec& t) {
            // Names decide when duplicates are allowed or when the target preparer has neither
            // PTIN nor SSN. Otherwise both numbers must be equal: a target with a PTIN and an SSN
            // does not match a source that has the same PTIN but an empty SSN, and the source is
            // added as a new preparer.
            if (allowDuplicates || (t.PTIN.empty() && t.SSN.empty()))
                return t.FirstName == copy.FirstName && t.LastName == copy.LastName;
            return t.PTIN == copy.PTIN && t.SSN == copy.SSN;
        });
        if (found != preparers.end()) {
            // These three fields describe the preparer's record in the target practice, so they
            // survive while everything else comes from the source.
            copy.PreparerID = found->PreparerID;
            copy.HasWaypostID = found->HasWaypostID;
            copy.LoginEmailSent = found->LoginEmailSent;
            *found = copy;
        } else {
            copy.PreparerID = -1;
            // A new preparer starts without the source practice's login state.
            copy.HasWaypostID = false;
            copy.LoginEmailSent = false;
            preparers.push_back(copy);
        }
    }
}

void ImportedMasterData::write(MasterDataMan& store, ErrorList& errors)
{
    if (!store.SaveMasterPrefs(prefs)) errors.emplace_back("Could not save Master Preferences");
    store.SaveFirm(firm);
    // Statuses need no branch here: the store itself adds on id -1 and updates on any other.
    for (ReturnStatusRec& status : returnStatuses) store.SaveReturnStatus(status);
    for (PayStatusRec& status : payStatuses) store.SavePayStatus(status);
    for (FirmLocationRec& location : locations) {
        // A successful add writes the new id into the record, so the list then holds the stored
        // ids. A failure is noted with the firm name and the remaining locations are still tried.
        if (location.LocationID == -1) {
            if (!store.AddFirmLocation(location))
                errors.push_back("Could not create Practice Location: " + location.FirmName);
        } else if (!store.UpdateFirmLocation(location.LocationID, location)) {
            errors.push_back("Could not update Practice Location: " + location.FirmName);
        }
    }
    for (PreparerRec& preparer : preparers) {
        if (preparer.PreparerID == -1) {
            if (!store.AddPreparer(preparer))
                errors.push_back("Could not create Preparer Information: " + preparer.FullName);
        } else if (!store.UpdatePreparer(preparer.PreparerID, preparer)) {
            errors.push_back("Could not update Preparer Information: " + preparer.FullName);
        }
    }
}

// ---- EIN book ----

void ImportedEinData::read(EINDataMan& store)
{
    store.GetEinInfoList(entries);
    ok = true;
}

void ImportedEinData::merge(const ImportedEinData& source)
{
    // Entries match by exact EIN, and the source's entry replaces the target's whole. If the
    // source repeats an EIN, its last entry wins.
    for (const EinInfo& entry : source.entries) {
        auto found = std::find_if(entries.begin(), entries.end(), [&](const EinInfo& e) { return e.Ein == entry.Ein; });
        if (found != entries.end())
            *found = entry;
        else
            entries.push_back(entry);
    }
}

void ImportedEinData::write(EINDataMan& store)
{
    for (const EinInfo& entry : entries) store.SaveEinInfo(entry);
}

}  // namespace Tax::PrepImport

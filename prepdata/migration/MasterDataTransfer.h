// The practice's master data and its EIN book as transfer sets: read from a
// source store, merged into what the target holds, written back. Used by the
// prior-year import and by the move of a practice between local files and
// the online practice; a set never knows whether a store is local or online.
#pragma once

#include <string>
#include <vector>

#include "practice/records/FirmRecords.h"
#include "practice/records/PreferenceRecords.h"
#include "practice/records/PreparerRecords.h"
#include "practice/records/StatusRecords.h"
#include "prepdata/einbook/EinInfo.h"

class EINDataMan;

namespace Tax {
class MasterDataMan;
}  // namespace Tax

namespace Tax::PrepImport {

using ErrorList = std::vector<std::string>;

// Master preferences, practice ID, statuses, the first location and the
// preparers.
struct ImportedMasterData {
    bool ok = false;
    MasterPrefsRec prefs;
    FirmRec firm;
    std::vector<ReturnStatusRec> returnStatuses;
    std::vector<PayStatusRec> payStatuses;
    std::vector<FirmLocationRec> locations;
    std::vector<PreparerRec> preparers;

    void read(MasterDataMan& store, ErrorList& errors);
    // Target records keep their ids where they match. `allowDuplicates`:
    // preparers match by name only (the practice allows two preparers of one
    // name and is kept on this computer).
    void merge(const ImportedMasterData& source, bool allowDuplicates);
    void write(MasterDataMan& store, ErrorList& errors);
};

// The EIN book; an entry replaces the target's of the same EIN.
struct ImportedEinData {
    bool ok = false;
    std::vector<EinInfo> entries;

    void read(EINDataMan& store);
    void merge(const ImportedEinData& source);
    void write(EINDataMan& store);
};

}  // namespace Tax::PrepImport

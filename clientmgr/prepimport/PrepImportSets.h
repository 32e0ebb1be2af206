// Practice data moved from one store into another: each set is read from a
// source store, merged into what the target already holds and written back.
// A set never knows whether a store is local or online. Store failures never
// stop a run: each appends one text to the caller's error list.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "practice/records/FirmRecords.h"
#include "practice/records/PreferenceRecords.h"
#include "practice/records/PreparerRecords.h"
#include "practice/records/StatusRecords.h"
#include "prepdata/masterforms/MasterFormsMan.h"
#include "prepdata/migration/MasterDataTransfer.h"
#include "prepdata/migration/MasterFormsTransfer.h"
#include "prepdata/migration/StorageConversion.h"

namespace Tax {
class MasterDataMan;
class LocalDataMan;
}  // namespace Tax

namespace PrepImport {

using ErrorList = std::vector<std::string>;

// The master-form set and what it needs of the application live with the
// storage move, which uses them too.
using Tax::PrepImport::DefaultMasterFormNames;
using Tax::PrepImport::IMasterFormHost;
using Tax::PrepImport::ImportedMasterForms;
using Tax::PrepImport::ITransferProgress;
using Tax::PrepImport::kGettingMasterForms;
using Tax::PrepImport::kImportingMasterForms;

// "1040" … "990"; empty for another number.
std::string ReturnTypeName(int returnType);

// The master data and the EIN book travel the same way when a practice
// moves between local files and the online practice.
using Tax::PrepImport::ImportedEinData;
using Tax::PrepImport::ImportedMasterData;

struct ImportedPreferences {
    bool ok = false;
    Tax::ClientMgrPrefsRec clientMgr;
    Tax::PrepPrefsRec prep;
    Tax::ApptMgrPrefsRec apptMgr;

    void read(Tax::LocalDataMan& store);
    void assign(const ImportedPreferences& source);
    void write(Tax::LocalDataMan& store);
};

// The 11 return statuses and 3 pay statuses of a new practice, into lists
// still empty: the storage conversion's own.
using Tax::PrepImport::addDefaultStatuses;
// Master preferences (defaults where none are stored), a first location
// when there is none, and the storage mode.
void initMasterData(Tax::MasterDataMan& store, bool online);

}  // namespace PrepImport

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
#include "prepdata/einbook/EinInfo.h"
#include "prepdata/masterforms/MasterFormsMan.h"
#include "prepdata/migration/StorageConversion.h"

class EINDataMan;

namespace Tax {
class MasterDataMan;
class LocalDataMan;
}  // namespace Tax

namespace PrepImport {

using ErrorList = std::vector<std::string>;

// The titles of the master forms' progress windows.
inline constexpr const char* kGettingMasterForms = "Getting Master Form Data";
inline constexpr const char* kImportingMasterForms = "Importing Master Form Data";

// A progress window over a transfer; it goes with the object.
class ITransferProgress {
public:
    virtual ~ITransferProgress() = default;
    virtual void Step() = 0;
};

// What the master-form sets need of the module host and the application.
class IMasterFormHost {
public:
    virtual ~IMasterFormHost() = default;
    // A progress window titled `title` over `steps` steps; none by default.
    virtual std::unique_ptr<ITransferProgress> ShowProgress(const std::string& title, std::size_t steps)
    {
        (void)title;
        (void)steps;
        return nullptr;
    }
    // The federal calculation module of the return type is installed.
    virtual bool IsTypeInstalled(int returnType) = 0;
    virtual std::vector<std::string> MasterFormNames(int returnType) = 0;
    virtual int CurrentReturnType() = 0;
    // False when the application cannot switch to the type.
    virtual bool SwitchProduct(int returnType) = 0;
    // The loaded modules take up the newly written master forms.
    virtual void UpdatePrepMasterData() = 0;
};

// The preparer edition's master forms of a return type: the charge by form,
// client letter and invoice of every type, the K-1 letter of the K-1 types.
std::vector<std::string> DefaultMasterFormNames(int returnType);
// "1040" … "990"; empty for another number.
std::string ReturnTypeName(int returnType);

struct ImportedMasterData {
    bool ok = false;
    Tax::MasterPrefsRec prefs;
    Tax::FirmRec firm;
    std::vector<Tax::ReturnStatusRec> returnStatuses;
    std::vector<Tax::PayStatusRec> payStatuses;
    std::vector<Tax::FirmLocationRec> locations;
    std::vector<Tax::PreparerRec> preparers;

    void read(Tax::MasterDataMan& store, ErrorList& errors);
    // `allowDuplicates`: preparers match by name only (the practice allows
    // two preparers of one name and is kept on this computer).
    void merge(const ImportedMasterData& source, bool allowDuplicates);
    void write(Tax::MasterDataMan& store, ErrorList& errors);
};

struct ImportedMasterForms {
    using Bytes = Tax::MasterFormsMan::Bytes;
    using BytePair = std::pair<Bytes, Bytes>;

    // Covers the installed types whose master forms `current` (the store of
    // the storage in force) holds no flags for, in the order 990, 1040,
    // 1041, 1065, 1120, 1120S.
    ImportedMasterForms(IMasterFormHost& host, Tax::MasterFormsMan& current);

    bool ok = false;
    std::vector<int> types;
    std::map<int, BytePair> moduleData;
    std::map<int, std::map<std::string, BytePair>> formData;

    // `cacheAll` fetches every master form of a type in one request before
    // its forms are read (an online source); may be empty.
    void read(Tax::MasterFormsMan& store, ErrorList& errors, const std::function<void(int)>& cacheAll = {});
    void merge(const ImportedMasterForms& source);
    void write(Tax::MasterFormsMan& store, ErrorList& errors);

private:
    IMasterFormHost& host_;
};

struct ImportedEinData {
    bool ok = false;
    std::vector<EinInfo> entries;

    void read(EINDataMan& store);
    void merge(const ImportedEinData& source);
    void write(EINDataMan& store);
};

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

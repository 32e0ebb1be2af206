// The master forms of several return types as one transfer set: read from a
// source store, merged into what the target holds, written with the types'
// flags marked imported. Used by the prior-year import and by the move of a
// practice between local files and the online practice.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "prepdata/masterforms/MasterFormsMan.h"

namespace Tax::PrepImport {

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
    // The loaded modules' version of the newly written master forms, through
    // `store`, the target the transfer holds open for writing (a second
    // store on the same master file would not open while it is held).
    virtual void UpdatePrepMasterData(MasterFormsMan& store) = 0;
};

// The preparer edition's master forms of a return type: the charge by form,
// client letter and invoice of every type, the K-1 letter of the K-1 types.
std::vector<std::string> DefaultMasterFormNames(int returnType);

struct ImportedMasterForms {
    using Bytes = MasterFormsMan::Bytes;
    using BytePair = std::pair<Bytes, Bytes>;

    // Covers the installed types whose master forms `current` (the store of
    // the storage in force) holds no flags for, in the order 990, 1040,
    // 1041, 1065, 1120, 1120S.
    ImportedMasterForms(IMasterFormHost& host, MasterFormsMan& current);

    bool ok = false;
    std::vector<int> types;
    std::map<int, BytePair> moduleData;
    std::map<int, std::map<std::string, BytePair>> formData;

    // `cacheAll` fetches every master form of a type in one request before
    // its forms are read (an online source); may be empty.
    void read(MasterFormsMan& store, ErrorList& errors, const std::function<void(int)>& cacheAll = {});
    void merge(const ImportedMasterForms& source);
    void write(MasterFormsMan& store, ErrorList& errors);

private:
    IMasterFormHost& host_;
};

}  // namespace Tax::PrepImport

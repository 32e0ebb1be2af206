// The K-1 exchange between a business return and the individual returns of
// its partners, shareholders and beneficiaries: the export writes one record
// per Schedule K-1 copy into a K-1 store; the import lists the records of the
// open 1040's taxpayer and spouse and writes the chosen ones into its K-1
// forms, refreshing an earlier import in place. Which fields travel comes
// from the "K1IMPORT_<type>" blocks of the federal module data files.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "prepdata/k1/K1DataMan.h"

class CTaxModuleManager;
class ICalcForm;
class IFormManager;

namespace Tax {

class K1Transfer {
public:
    // Messages the user sees; the failures name what failed.
    static constexpr const char* kNoK1ForSsn = "There are no K-1s to import that match your SSN.";
    static constexpr const char* kImportFailed = "Unable to import K1 data.";

    explicit K1Transfer(std::unique_ptr<K1DataMan> store);
    ~K1Transfer();
    K1Transfer(const K1Transfer&) = delete;
    K1Transfer& operator=(const K1Transfer&) = delete;

    // Exports every K-1 copy of the open 1065 (4), 1120S (2) or 1041 (5)
    // return with an SSN and an EIN and commits the store. 1 only when every
    // record reached the store; 0 otherwise, with the error text naming
    // what failed (records stored before the failure stay).
    int ExportFile(CTaxModuleManager* host, int returnType);

    // The K-1s of the taxpayer, then of the spouse, with their issuers'
    // names; false (and the error text) when there are none.
    bool LoadK1List(CTaxModuleManager* host, int k1Type);
    // Imports the listed K-1s whose indices the page posted ("0,2,"); an
    // index that is not one of the listed K-1s is ignored. False with the
    // error text when any chosen K-1 could not be imported.
    bool ImportSelected(CTaxModuleManager* host, const std::string& checks);

    // The posted indices, in order, up to the first empty field, only those
    // below listed.
    static std::vector<int> ParseChecks(const std::string& checks, std::size_t listed);

    const std::string& GetErrorText() const { return errorText_; }
    std::vector<K1Key> GetK1Keys() const { return keys_; }
    std::vector<std::string> GetCompanyNames() const { return companyNames_; }

private:
    bool ImportType(CTaxModuleManager* host, int returnType, const std::vector<int>& selected);
    static void RecordImport(CTaxModuleManager* host, IFormManager& forms, ICalcForm* copy);

    std::unique_ptr<K1DataMan> store_;
    std::string errorText_;
    std::vector<K1Key> keys_;
    std::vector<std::string> companyNames_;
};

// Whether a K-1 of that type waits for the open return's taxpayer or
// spouse: the online store, else the first local file of MAINDATADIR, the
// program's data folder and the client data folder (no file is made).
bool HasK1SSN(CTaxModuleManager* host, int k1Type);

// The taxpayer's and the spouse's SSN texts of the open 1040; false without
// a federal module.
bool GetReturnSsns(CTaxModuleManager* host, std::string& ssn, std::string& spouseSsn);

}  // namespace Tax

// The K-1 import of an individual return: File > Import > K-1 Information
// leads to the K-1 import question; its buttons IDC_K1IMPORT (every K-1),
// IDC_K1IMPORTBUS (the business ones) and IDC_K1IMPORT1041 (the estate's)
// take the practice's K-1 store (online, or the local file found in the
// usual folders), show the K-1s of the taxpayer and spouse on the import
// page and import the chosen ones. The feature K1IMPORT is its row's check.
#pragma once

#include "imports/run/ImportRun.h"

namespace Tax {
class IK1ImportQuery;
}

namespace K1Import {

inline constexpr const char* kNoStore = "Could not find K-1 information.";
inline constexpr const char* kNothingListed =
    "Unable to find K-1 information relating to the Social Security Number(s) in the currently-open return. "
    "\n\nPlease verify that you have a Quorin 2016 Business Product installed and K-1 information entered.";
inline constexpr const char* kSucceeded = "K1 Import has succeeded.";
// An online practice may still import a file brought from elsewhere.
inline constexpr const char* kBrowseLocal =
    "Would you like to browse for a local K-1 Import data file? If No is selected, your online storage will be "
    "searched for the K-1 Import data file.";
inline constexpr const char* kPickerTitle = "Select K-1 Import Data File";

class K1DataImport final : public Imports::IImport {
public:
    const char* Title() const override { return "The K-1 import"; }
    void Run(Imports::IImportContext& context) override;
};

// The interview's K-1 conditions answered from the practice's K-1 store.
Tax::IK1ImportQuery& Query();

}  // namespace K1Import

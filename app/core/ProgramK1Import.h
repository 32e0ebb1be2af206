// The K-1 import command of an individual return: the practice's K-1 store
// (online, or the local file found in the usual folders), the K-1s of the
// taxpayer and spouse on the import page, and the chosen ones imported.
#pragma once

class CTaxApp;
class CTaxView;

namespace Tax {
class IK1ImportQuery;
}

namespace ProgramK1Import {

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

// IDC_K1IMPORT (k1Type 5), IDC_K1IMPORTBUS (4), IDC_K1IMPORT1041 (3); the
// feature K1IMPORT is checked by its row of the imports' list first.
void Run(CTaxApp& app, CTaxView& view, int k1Type);

// The interview's K-1 conditions answered from the practice's K-1 store.
Tax::IK1ImportQuery& Query();

}  // namespace ProgramK1Import

// The temporary e-file: a copy of the open return that holds only what the
// e-file services need, built in the e-file folder and removed after the
// transfer.
#pragma once

#include <ctime>
#include <string>

#include "efile/record/TransactionManager.h"
#include "store/desktopdata/DesktopDataManager.h"

class CTaxModuleManager;

namespace Tax {

// The keyed file manager of e-file copies: writes "Quorin Encrypted Data
// 15E" into every header it saves and opens a copy of a return, which still
// carries the return's own header text.
class EFDataManager : public DesktopDataManager {
public:
    xstring GetHeaderText() override;
    int AcceptsAlternateHeaders() override;
    // A copy is no return: no closed-state mark and no automatic backups.
    int TracksClosedState() override;
};

}  // namespace Tax

namespace Efile {

// The keys a copy never carries.
inline constexpr const char* kNavigationHistoryKeys[] = {"AppP16PtrArray", "AppPreview16History"};

struct TempEfileRequest {
    CTaxModuleManager* host = nullptr;
    // The open return's store, already saved to its file (the copy is made
    // from the file).
    Tax::DesktopDataManager* store = nullptr;
    // The submission record of the return; required.
    const Quorin::TransactionManager* record = nullptr;
    // The e-file folder (made 0700 when missing) and the e-file name.
    std::string folder;
    std::string fileName;
    std::time_t now = 0;
};

}  // namespace Efile

namespace Misc {

// The e-file folder: MASTERFORM/PrepEFilePath when set, else Print/
// PrepEFilePath, else the client data folder's "EFiles/"; with a trailing
// '/'.
std::string GetEFileFolder();

// Copies the return file into the e-file folder under the e-file name and
// scrubs the copy: no navigation history, no attached documents or images,
// no MeF attachments on an extension (other than a 990), no payment or debit
// card numbers, and the e-file stamps of the submitted items. The open
// return is never changed: the card worksheets are blanked only for the
// moment their data is taken, then given back byte for byte. 1 with the
// copy's path; 0 otherwise (a copy begun is removed).
int CreateTempEFile(const Efile::TempEfileRequest& request, std::string& path);

}  // namespace Misc

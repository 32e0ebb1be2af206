#pragma once

#include <string>

#include "foundation/strings/xstring.h"
#include "prepdata/base/DataMaster.h"
#include "prepdata/prefs/LocalDataMan.h"

namespace Tax {

// The current user's preference file in the client data folder, named by
// the enciphered user identity (slot 1), or a preference file named by path
// (slot 3). Entries PREP_CLIENTMGRPREFS, PREP_APPTMGRPREFS, PREP_PREPPREFS.
class LocalDataLocal final : public LocalDataMan {
public:
    LocalDataLocal(int accessMode, const std::string& callerName, bool doNotWait);
    LocalDataLocal(const xstring& path, int accessMode, const std::string& callerName, bool doNotWait);
    ~LocalDataLocal() override;

    // The user identity's letters and digits, enciphered: the same user
    // always gets the same file, whose name does not show who it is.
    static xstring GetUserFileStem();
    // Client data folder + stem + ".dat".
    static xstring GetPrefsFilePath();
    // Last year's data folder + stem + ".dat"; empty when none is known.
    static xstring GetPriorYearPrefsFilePath();

    bool IsOpen();

    // False, with defaults, when no client manager preferences are stored:
    // the prior-year import brings last year's only then.
    bool GetClientMgrPrefs(ClientMgrPrefsRec& prefs) override;
    bool SaveClientMgrPrefs(const ClientMgrPrefsRec& prefs) override;
    // Defaults and true when none are stored.
    bool GetApptMgrPrefs(ApptMgrPrefsRec& prefs) override;
    bool SaveApptMgrPrefs(const ApptMgrPrefsRec& prefs) override;
    bool GetPrepPrefs(PrepPrefsRec& prefs) override;
    bool SavePrepPrefs(const PrepPrefsRec& prefs) override;

    bool CopyDataFile(const xstring& path);

private:

    DataMaster data_;
};

}  // namespace Tax

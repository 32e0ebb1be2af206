#pragma once

#include <string>

#include "prepdata/prefs/LocalDataMan.h"

class PrepApiClient;

namespace Tax {

// The signed-in preparer's preferences kept by the online practice: the
// client manager's and the preparer's own. Without a preparer in the
// session nothing is sent and every operation fails; the appointment
// manager's preferences are not kept online (false, no call).
class LocalDataRemote final : public LocalDataMan {
public:
    // The client is not owned and outlives the store.
    LocalDataRemote(PrepApiClient& client, const std::string& year, int accessMode, const std::string& callerName);

    bool GetClientMgrPrefs(ClientMgrPrefsRec& prefs) override;
    bool SaveClientMgrPrefs(const ClientMgrPrefsRec& prefs) override;
    bool GetApptMgrPrefs(ApptMgrPrefsRec& prefs) override;
    bool SaveApptMgrPrefs(const ApptMgrPrefsRec& prefs) override;
    bool GetPrepPrefs(PrepPrefsRec& prefs) override;
    bool SavePrepPrefs(const PrepPrefsRec& prefs) override;

private:
    PrepApiClient& m_client;
    std::string m_year;
    int m_accessMode;
};

}  // namespace Tax

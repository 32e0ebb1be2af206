#pragma once

#include "prepdata/prefs/LocalDataMan.h"

namespace Tax {

// The run's one copy of the three preference records, defaults until it is
// loaded. Every copy in or out is taken under one lock, as the client
// list's worker reads it while the user-interface thread saves.
class LocalDataCache final : public LocalDataMan {
public:
    explicit LocalDataCache(int accessMode = 1) : accessMode_(accessMode) {}

    // Copy out or replace; always true.
    bool GetClientMgrPrefs(ClientMgrPrefsRec& prefs) override;
    bool SaveClientMgrPrefs(const ClientMgrPrefsRec& prefs) override;
    bool GetApptMgrPrefs(ApptMgrPrefsRec& prefs) override;
    bool SaveApptMgrPrefs(const ApptMgrPrefsRec& prefs) override;
    bool GetPrepPrefs(PrepPrefsRec& prefs) override;
    bool SavePrepPrefs(const PrepPrefsRec& prefs) override;

private:
    [[maybe_unused]] int accessMode_;
};

// Fills the cache from the store (what a getter cannot read stays as it
// was), then marks it loaded.
void LoadLocalDataCache(LocalDataMan& store);
// Writes the cache into the store; the answer of the preparer preferences'
// save, the last of the three.
bool SaveLocalDataCache(LocalDataMan& store);
bool IsLocalDataCacheLoaded();
// Back to defaults and not loaded (a new practice or data folder; tests).
void ResetLocalDataCache();

}  // namespace Tax

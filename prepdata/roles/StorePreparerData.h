// The preparer data role over the practice's stores: rights from the user
// security check, the current preparer, his records and the firm's from
// the master data store, the preferences from the program-wide cache. Each
// answer opens the store its factory picks at that moment.
#pragma once

#include "practice/services/PreparerData.h"

namespace PrepRoles {

class StorePreparerData : public Tax::IPreparerData {
public:
    bool CheckPrepUserRight(int right, bool prompt) override;
    int GetCurrentPrepKey() override;
    Tax::PrepPreferences GetPrepPrefs(const std::string& caller) override;
    // Over the stored record, so its members the preferences do not carry
    // stay as they were.
    bool SavePrepPrefs(const std::string& caller, const Tax::PrepPreferences& prefs) override;
    void LoadPreferenceCache() override;
    void SavePreferenceCache() override;
    bool ReadMasterPrefs() override;
    bool GetClientDataLogsEnabled() override;
    std::optional<Tax::MasterPrefsRec> GetMasterPrefs(const std::string& caller) override;
    std::optional<Tax::PreparerRec> GetPreparer(const std::string& caller, int preparerId) override;
    std::optional<Tax::FirmLocationRec> GetFirmLocation(const std::string& caller, int locationId) override;
};

}  // namespace PrepRoles

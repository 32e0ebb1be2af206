// The preparer data of the practice: the signed-in preparer's rights and key,
// the preferences and their cache, the firm preferences, the preparers and
// the firm's locations, and whether the client-data logs are kept. Until the
// preparer data installs its own, a practice kept on this computer with one
// preparer who holds every right, his details kept in the program's settings.
#pragma once

#include <optional>
#include <string>

#include "practice/services/PracticeRecords.h"

namespace Tax {

class IPreparerData {
public:
    virtual ~IPreparerData() = default;

    // The signed-in preparer holds the right; with `prompt` a refusal is
    // explained to the user.
    virtual bool CheckPrepUserRight(int right, bool prompt) = 0;
    // The current preparer's key; -1 when no preparer exists.
    virtual int GetCurrentPrepKey() = 0;
    virtual PrepPreferences GetPrepPrefs(const std::string& caller) = 0;
    // Writes the preferences back; false when they could not be saved.
    virtual bool SavePrepPrefs(const std::string& caller, const PrepPreferences& prefs) = 0;
    // Fills the preference cache from the preference store / writes it back.
    virtual void LoadPreferenceCache() = 0;
    virtual void SavePreferenceCache() = 0;
    // The firm preferences could be read.
    virtual bool ReadMasterPrefs() = 0;
    virtual bool GetClientDataLogsEnabled() = 0;
    // The records a client return is filled from; none when the record does
    // not exist or cannot be read. `caller` names the asking operation in
    // the store's log lines.
    virtual std::optional<MasterPrefsRec> GetMasterPrefs(const std::string& caller) = 0;
    virtual std::optional<PreparerRec> GetPreparer(const std::string& caller, int preparerId) = 0;
    virtual std::optional<FirmLocationRec> GetFirmLocation(const std::string& caller, int locationId) = 0;
};

// One preparer (key 1) with every right and the default preferences but
// for ShowTips, which the tip of the day changes; the firm preferences read,
// no client-data logs. The preparer's details and the
// firm preferences are the settings of the sections below, one key per
// record member under the member's name (a missing key gives the member's
// default); the firm has no locations.
class LocalPreparerData : public IPreparerData {
public:
    bool CheckPrepUserRight(int right, bool prompt) override;
    int GetCurrentPrepKey() override;
    PrepPreferences GetPrepPrefs(const std::string& caller) override;
    bool SavePrepPrefs(const std::string& caller, const PrepPreferences& prefs) override;
    void LoadPreferenceCache() override;
    void SavePreferenceCache() override;
    bool ReadMasterPrefs() override;
    bool GetClientDataLogsEnabled() override;
    std::optional<MasterPrefsRec> GetMasterPrefs(const std::string& caller) override;
    std::optional<PreparerRec> GetPreparer(const std::string& caller, int preparerId) override;
    std::optional<FirmLocationRec> GetFirmLocation(const std::string& caller, int locationId) override;

    static constexpr int kPreparerId = 1;
    static constexpr const char* kPreparerSection = "PREPARER";
    static constexpr const char* kMasterPrefsSection = "MASTERPREFS";
};

// The installed preparer data; never null. Not owned by the caller.
IPreparerData& PreparerData();
// Installs preparer data (null restores the default); returns the previous one.
IPreparerData* SetPreparerData(IPreparerData* data);

}  // namespace Tax

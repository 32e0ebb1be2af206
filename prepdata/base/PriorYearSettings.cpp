#include "prepdata/base/PriorYearSettings.h"

#include <system_error>

#include "platform/core/PrivateProfile.h"
#include "platform/core/SettingsStore.h"

namespace Tax::PriorYearSettings {

std::filesystem::path UserSettingsFile()
{
    // SettingsRoot() ends with a separator: its parent path is this year's
    // folder itself.
    const std::filesystem::path thisYear = platform::SettingsRoot().parent_path();
    return thisYear.parent_path() / "Quorin 2015" / "user.settings";
}

std::string MasterFormValue(const std::string& key)
{
    const std::filesystem::path file = UserSettingsFile();
    std::error_code error;
    // A store is only made over a file that is there, so reading never
    // leaves a new one behind.
    if (!std::filesystem::is_regular_file(file, error)) return {};
    const platform::SettingsStore store(file);
    return store.GetString("MASTERFORM", key);
}

std::string IniValue(const std::string& key)
{
    constexpr std::size_t kMaxPath = 260;
    std::string value = platform::GetPrivateProfileString("Quorin15", key, "", "Quorin15.ini");
    if (value.size() > kMaxPath) value.resize(kMaxPath);
    return value;
}

}  // namespace Tax::PriorYearSettings

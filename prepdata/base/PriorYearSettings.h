#pragma once

#include <filesystem>
#include <string>

namespace Tax {

// Last year's program settings, read only: its per-user settings file (the
// registry of the 2015 program) beside this year's, and its INI file in the
// Windows folder. Nothing here writes or creates either.
namespace PriorYearSettings {

// The 2015 per-user settings file: this year's settings folder's sibling
// "Quorin 2015".
std::filesystem::path UserSettingsFile();
// The value under MASTERFORM in last year's settings; empty when the file,
// the section or the key is missing.
std::string MasterFormValue(const std::string& key);
// A value of section "Quorin15" of "Quorin15.ini"; empty when missing.
std::string IniValue(const std::string& key);

}  // namespace PriorYearSettings

}  // namespace Tax

#pragma once

#include <string>

// Stateless INI-file operations shared by the module information files and
// the application's own INI file.
class CIniInfo {
public:
    // The value cut to 259 characters; the default when the section or key
    // is missing.
    static std::string GetIniString(const std::string& section, const std::string& key, const std::string& file,
                                    const std::string& defaultValue);
    // The outcome is not reported (a failed write is logged).
    static void WriteIniString(const std::string& section, const std::string& key, const std::string& value,
                               const std::string& file);
    // Module part (empty for a name that starts with "FED", case ignored) +
    // type (the current product's type text when empty) + "PREP_" + name:
    // ("CA", "VERSION", "1040") -> "CA1040PREP_VERSION".
    static std::string BuildKey(const std::string& module, const std::string& name, const std::string& type);
    // The current product's return type text ("1040" ...); empty when no
    // return type is chosen.
    static std::string CurrentTypeText();
};

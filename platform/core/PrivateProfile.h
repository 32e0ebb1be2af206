// Section/key values in INI files, as the Windows private-profile functions keep them.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// The folder standing for the Windows folder: $XDG_CONFIG_HOME (else
// ~/.config) + "/Quorin/windows/" unless overridden. Ends with '/'.
std::string WindowsDirectory();
// Overrides the folder (tests, tools); an empty text restores the default.
void SetWindowsDirectory(const std::string& folder);

// `file` without a '/' names a file in WindowsDirectory(); a path is used as
// it is. Sections and keys compare without regard to case; lines and comments
// of the file that are not touched are kept. Keys and values are trimmed of
// surrounding blanks, and a value in matching quotes loses them on reading.

// The value, or `defaultValue` when the file, section or key is missing.
std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, const std::string& file);
// The leading decimal number of the value (0 when it has none), or
// `defaultValue` when the key is missing.
int GetPrivateProfileInt(const std::string& section, const std::string& key, int defaultValue,
                         const std::string& file);

// The keys of the section in file order with their values, read as
// GetPrivateProfileString reads one (a key named twice keeps its first
// value): a caller asking for many keys reads the file once.
std::vector<std::pair<std::string, std::string>> GetPrivateProfileSection(const std::string& section,
                                                                          const std::string& file);
// How many times this process has read an INI file, for tests that count.
std::uint64_t PrivateProfileReadCount();

// Writes atomically, creating the file (and the default folder) when needed.
// False when the file could not be written or a name or value cannot be kept
// in an INI line (line breaks, a '=' in a key, a ']' in a section).
bool WritePrivateProfileString(const std::string& section, const std::string& key, const std::string& value,
                               const std::string& file);
// Several keys of one section in one replacement of the file; nothing is
// written when a name or value cannot be kept. `durable` off skips the
// flush to disk, for a file the program writes again on every start.
bool WritePrivateProfileStrings(const std::string& section,
                                const std::vector<std::pair<std::string, std::string>>& entries,
                                const std::string& file, bool durable = true);
// True when the key (section) is absent afterwards.
bool DeletePrivateProfileKey(const std::string& section, const std::string& key, const std::string& file);
bool DeletePrivateProfileSection(const std::string& section, const std::string& file);

}  // namespace platform

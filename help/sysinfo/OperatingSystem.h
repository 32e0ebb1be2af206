// The name of the running system as its os-release file gives it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace SysInfo {

// PRETTY_NAME of an os-release text, else NAME and VERSION; quotes and
// backslash escapes undone. nullopt when neither is there.
std::optional<std::string> ParseOsRelease(std::string_view text);
// The running system's name from /etc/os-release (else
// /usr/lib/os-release); nullopt when neither file names it.
std::optional<std::string> GetOperatingSystemName();

}  // namespace SysInfo

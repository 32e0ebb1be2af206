// The running system's name as the user knows it, for the system
// information the program shows and sends with support requests.
#pragma once

#include <string>
#include <string_view>

namespace Misc {

// The name from an os-release file's text, as GetOperatingSystemName reads
// the file; false, out unchanged, when the text names nothing.
bool ParseOperatingSystemName(std::string_view text, std::string& out);

// The PRETTY_NAME of the os-release file ("Ubuntu 24.04.1 LTS"), else its
// NAME and VERSION joined by a space, else NAME. False, out unchanged, when
// the file cannot be read or names nothing. Only the first 64 KiB are read.
bool GetOperatingSystemName(std::string& out, const std::string& osRelease = "/etc/os-release");

}  // namespace Misc

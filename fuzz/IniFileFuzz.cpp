// An INI file from outside (the module information files, "Quorin16.ini")
// read, then written through, which parses and rewrites every line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/core/PrivateProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string file = FuzzSupport::WriteInput("fuzz.ini", data, size).string();
    platform::GetPrivateProfileString("Modules", "Version", "", file);
    platform::GetPrivateProfileInt("Settings", "Count", 7, file);
    // A section and key named by the input's first line, where it has one.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::size_t open = text.find('[');
    const std::size_t close = text.find(']', open == std::string::npos ? 0 : open);
    if (open != std::string::npos && close != std::string::npos) {
        const std::string section = text.substr(open + 1, close - open - 1);
        platform::GetPrivateProfileString(section, "Path", "", file);
        platform::WritePrivateProfileString(section, "Written", "value", file);
        platform::DeletePrivateProfileKey(section, "Path", file);
    }
    platform::WritePrivateProfileString("Fuzz", "Key", "value", file);
    if (platform::GetPrivateProfileString("Fuzz", "Key", "", file) != "value")
        __builtin_trap();
    platform::DeletePrivateProfileSection("Fuzz", file);
    return 0;
}

// The system's os-release file, which System Information reads for the
// system's name.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "help/sysinfo/OperatingSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The name is a part of the text, never longer.
    if (const auto name = SysInfo::ParseOsRelease(text); name && (name->empty() || name->size() > size))
        __builtin_trap();
    return 0;
}

// The system's os-release file read for the system's name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/misc/OperatingSystemName.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string name;
    const bool found =
        Misc::ParseOperatingSystemName(std::string_view(reinterpret_cast<const char*>(data), size), name);
    if (found == name.empty())
        __builtin_trap();
    return 0;
}

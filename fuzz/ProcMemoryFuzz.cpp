// /proc texts of another process (smaps, smaps_rollup, stat), which the
// memory benchmark reads while that process runs.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "bench/screen/ProcMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto rollup = OnScreen::ParseSmapsRollup(text);
    std::uint64_t mapped = 0;
    for (const OnScreen::MappingMemory& mapping : OnScreen::ParseSmapsByName(text)) {
        if (mapping.name.empty()) __builtin_trap();
        mapped += mapping.figures.rssKiB;
    }
    (void)rollup;
    (void)mapped;
    if (const auto parent = OnScreen::ParentPidFromStat(text); parent && *parent < 0) __builtin_trap();
    return 0;
}

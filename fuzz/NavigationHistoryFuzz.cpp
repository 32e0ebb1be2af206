// The navigation history record of a return ("AppP16PtrArray"), read when the
// return is opened.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/core/NavigationHistory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<unsigned char> blob(data, data + size);
    std::vector<NavigationHistoryEntry> entries;
    if (!NavigationHistory::Parse(blob, entries))
        return 0;
    std::vector<NavigationHistoryEntry> again;
    if (!NavigationHistory::Parse(NavigationHistory::Serialize(entries), again) || again.size() != entries.size())
        __builtin_trap();
    return 0;
}

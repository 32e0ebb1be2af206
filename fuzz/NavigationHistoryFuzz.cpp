// The navigation history record of a return ("AppP16PtrArray"), read when the
// return is opened.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/core/NavigationHistory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<unsigned char> blob(data, data + size);
    std::vector<stQuestion> entries;
    if (!NavigationHistory::Parse(blob, entries))
        return 0;
    std::vector<stQuestion> again;
    const std::vector<unsigned char> written = NavigationHistory::Serialize(entries);
    if (!NavigationHistory::Parse(written, again) || again.size() != entries.size() ||
        NavigationHistory::Serialize(again) != written)
        __builtin_trap();
    return 0;
}

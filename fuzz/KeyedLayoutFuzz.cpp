// The plain keyed layout as the in-memory store parses it: the body of a
// return file once deciphered and inflated, and every layout read back.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/strings/xstring.h"
#include "store/keyedfile/DynamicDataMap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Tax::DynamicDataMap map;
    if (map.SetHeaderInfo(data, size) != 1 || map.LoadMap(data, size) != 1)
        return 0;
    // A layout that loaded writes out again, and what it writes loads.
    const std::size_t length = map.GetBufferSize();
    if (length == 0)
        return 0;
    std::vector<unsigned char> written(length);
    if (map.WriteMap(written.data()) != 1)
        return 0;
    Tax::DynamicDataMap again;
    if (again.SetHeaderInfo(written.data(), written.size()) != 1 || again.LoadMap(written.data(), written.size()) != 1)
        __builtin_trap();
    return 0;
}

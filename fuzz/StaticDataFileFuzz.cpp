// A read-only keyed data file (a module's .DAT) opened from disk, and each of
// its keys read back by name as a module asks for it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/strings/xstring.h"
#include "fuzz/FuzzSupport.h"
#include "store/keyedfile/KeyedLayout.h"
#include "store/keyedfile/StaticDataManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto path = FuzzSupport::WriteInput("module.DAT", data, size);
    Tax::StaticDataManager file;
    if (file.Open(Tax::xstring(path.string())) != 1)
        return 0;
    // The keys follow the header, each ended by a zero byte, up to an empty one.
    std::size_t offset = Tax::KeyedLayout::kHeaderSize;
    for (int asked = 0; offset < size && asked < 64; ++asked) {
        std::size_t end = offset;
        while (end < size && data[end] != 0)
            ++end;
        if (end == offset)
            break;
        const Tax::xstring key(std::string(reinterpret_cast<const char*>(data + offset), end - offset));
        offset = end + 1;
        const std::int32_t blobSize = file.GetDataSize(key);
        if (blobSize <= 0 || blobSize > (1 << 20))
            continue;
        std::vector<unsigned char> blob(static_cast<std::size_t>(blobSize));
        file.GetData(key, blob.data());
    }
    return 0;
}

// A zlib stream from outside inflated, under a small size bound so one input
// stays fast; what inflates deflates and inflates back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "foundation/crypto/Compression.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    unsigned char* plain = nullptr;
    std::size_t plainLength = 0;
    constexpr std::size_t kBound = std::size_t{1} << 22;
    if (!Tax::DecompressMemory(data, size, &plain, &plainLength, kBound))
        return 0;
    if (plainLength > kBound)
        __builtin_trap();
    unsigned char* packed = nullptr;
    std::size_t packedLength = 0;
    if (Tax::CompressMemory(plain, plainLength, &packed, &packedLength)) {
        unsigned char* back = nullptr;
        std::size_t backLength = 0;
        if (!Tax::DecompressMemory(packed, packedLength, &back, &backLength, kBound) || backLength != plainLength ||
            (plainLength && std::memcmp(back, plain, plainLength) != 0))
            __builtin_trap();
        std::free(back);
    }
    std::free(packed);
    std::free(plain);
    return 0;
}

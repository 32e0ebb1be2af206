// Form data from outside ("a+b%2Fc") decoded.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/strings/UrlDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string out;
    UrlDecoder(text).Decode(out);
    if (out.size() > text.size())
        __builtin_trap();
    return 0;
}

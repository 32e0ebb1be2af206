// Replies of the W-2 import service's employer check: the provider list read
// out of the JSON text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "interview/qrml/W2ProviderDirectory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view reply(reinterpret_cast<const char*>(data), size);
    (void)Quorin::ParseW2ProviderReply(reply);
    return 0;
}

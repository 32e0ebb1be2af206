// Answers of the W-2 import service's download: the service's status codes
// and the W-2 aggregates read out of the OFX text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "modules/w2/DownloadedW2.h"
#include "modules/w2/W2ImportService.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view reply(reinterpret_cast<const char*>(data), size);
    (void)FindW2ReplyStatus(reply);
    for (const DownloadedW2& w2 : ReadW2Aggregates(reply))
        (void)w2.CopiesNeeded();
    return 0;
}

// Replies of the outside W-2 service to the W-2 download over OFX: the
// status classes and the W-2 aggregates with their row limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "modules/w2/CW2Importer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view reply(reinterpret_cast<const char*>(data), size);
    const W2ExpressReply read = ReadW2ExpressReply(reply, "https://help.w2.test");
    for (const DownloadedW2& w2 : read.records) {
        // Every list keeps its first twelve rows only: three copies at most.
        if (w2.codes.size() > 12 || w2.others.size() > 12 || w2.states.size() > 12 || w2.locals.size() > 12 ||
            w2.CopiesNeeded() > 3 || w2.ein.size() > 10)
            std::abort();
    }
    return 0;
}

// Replies of the pre-filing service: the federal answer and the findings of
// a few item keys read out of any text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "efile/queries/PreFilingQueries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string reply(reinterpret_cast<const char*>(data), size);
    (void)Quorin::ReadsFederalAccepted(reply);
    for (const char* key : {"FED0", "NY0", "CA12", ""}) (void)Quorin::ReadPreFilingFinding(reply, key);
    return 0;
}

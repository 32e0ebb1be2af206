// Replies of the e-file status service: the module statuses and the
// correction error texts read out of the reply text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "efile/status/EFileStatusRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string reply(reinterpret_cast<const char*>(data), size);
    (void)Quorin::EFileStatusRequest::ParseReply(reply);
    return 0;
}

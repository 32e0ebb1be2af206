// The online practice's reply to the preparer's e-file identity check
// ("Preparer/GetLocalInfo"): an object or an array whose first element is
// one, read with its envelope, and the EFIN status text of what it says.
#include <cstddef>
#include <cstdint>
#include <string>

#include "prepdata/efilecheck/PrepLocalInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string reply(reinterpret_cast<const char*>(data), size);
    Tax::PrepLocalInfo info;
    int code = 0;
    std::string message;
    if (Tax::ReadLocalInfoReply(reply, info, code, message))
        (void)Tax::EfinStatusText(info.EfinStatus);
    return 0;
}

// The state-download service's reply to an Auto Install request.
#include <cstddef>
#include <cstdint>
#include <string>

#include "online/updates/StateDownload.h"
#include "online/updates/UpdateCodes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Updates::StateDownloadSet set;
    set.Build(1, {"CA", "NY"});
    Updates::ApplyAutoInstallReply(text, set);
    // Only chosen, known states with an address over TLS are ever ready.
    for (const std::string& code : set.ReadyStates()) {
        if (code != "CA" && code != "NY") __builtin_trap();
        if (set.Entry(code).source.url.rfind("https://", 0) != 0) __builtin_trap();
    }
    return 0;
}

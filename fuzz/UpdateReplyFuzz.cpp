// Replies of the update services: the version service's JSON and the
// update-site text that goes on to the update program's command line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "online/updates/UpdateCodes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Updates::ParseVersionReply(text);
    Updates::IsNewerVersion(text, "16.1");
    const std::string site = Updates::SanitizeUpdateSite(text);
    // Whatever the site says, the command line keeps its five fields.
    Updates::UpdateCommand command;
    if (!Updates::ParseUpdateCommandLine(Updates::BuildUpdateCommandLine(site, "Fed 1040,", false), command) ||
        command.site != site || command.items.size() != 1)
        __builtin_trap();
    return 0;
}

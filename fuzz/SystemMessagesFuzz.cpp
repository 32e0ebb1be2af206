// The online practice's broadcast list as the service sends it, and the
// text each broadcast is shown with.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "online/prep/SystemMessages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string body(reinterpret_cast<const char*>(data), size);
    std::vector<PrepSession::SystemMessageRec> messages;
    if (!PrepSession::ReadSystemMessages(body, messages)) return 0;
    if (messages.size() > PrepSession::kMaxSystemMessages) std::abort();
    for (const PrepSession::SystemMessageRec& message : messages) {
        if (message.Message.size() > PrepSession::kMaxSystemMessageLength) std::abort();
        (void)PrepSession::BroadcastText(message);
    }
    return 0;
}

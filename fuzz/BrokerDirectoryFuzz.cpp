// The broker directory's reply: the server it names is used only when it is
// a plain host name, so no reply can add a scheme, port, path or user.
#include <cstddef>
#include <cstdint>
#include <string>

#include "imports/ofx/Ofx.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string reply(reinterpret_cast<const char*>(data), size);
    const Tax::BrokerAddress address = Tax::Ofx::ParseLookupReply(reply);
    if (address.server.size() > 253)
        __builtin_trap();
    for (char c : address.server) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '-' || c == '_';
        if (!plain)
            __builtin_trap();
    }
    return 0;
}

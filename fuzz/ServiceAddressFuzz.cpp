// Service address overrides and JSON-client base addresses built from the settings.
#include <cstddef>
#include <cstdint>
#include <string>

#include "online/http/HttpClient.h"
#include "online/http/ServiceAddress.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::optional<ServiceAddress> address = ParseServiceAddress(text, error);
    if (address) {
        // What passes may only name a server: no path, user or query can ride along.
        if (address->host.empty() || address->host.find_first_of("/@?#: \r\n") != std::string::npos)
            __builtin_trap();
        if (!address->scheme.empty() && address->scheme != "http" && address->scheme != "https")
            __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();
    }
    // A client's base address, as built from the service table and settings.
    static HttpClient client;
    client.setUrl(text);
    if (client.port() < 0 || client.port() > 65535)
        __builtin_trap();
    return 0;
}

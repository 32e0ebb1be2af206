// An offline credential entry as the settings store hands it back: the user
// name that becomes its section and the "Expires" text. Input: the user
// name, a NUL, the expiry text. (The key derivation itself is Crypto++'s.)
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "clientmgr/signin/OfflineCredentialStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string user = input.substr(0, split);
    const std::string expires = split == std::string::npos ? std::string() : input.substr(split + 1);

    using OfflineSignIn::OfflineCredentialStore;
    if (const std::optional<std::string> section = OfflineCredentialStore::SectionOf(user)) {
        // One cache section, named only by safe characters.
        const std::string prefix = std::string(OfflineSignIn::kCacheSection) + "\\";
        if (section->compare(0, prefix.size(), prefix) != 0) std::abort();
        for (std::size_t i = prefix.size(); i < section->size(); ++i) {
            const char c = (*section)[i];
            const bool safe = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                              c == '.' || c == '_' || c == '@' || c == '-' || c == '%';
            if (!safe) std::abort();
        }
    }
    // An expiry is read only from an optional '-' and digits, nothing else.
    if (OfflineCredentialStore::ReadExpires(expires)) {
        const std::size_t first = !expires.empty() && expires[0] == '-' ? 1 : 0;
        if (expires.size() == first || expires.find_first_not_of("0123456789", first) != std::string::npos)
            std::abort();
    }
    return 0;
}

// A stored password hash as the settings hold it ("pbkdf2-sha256$n$salt$hash").
#include <cstddef>
#include <cstdint>
#include <string>

#include "document/passwords/PasswordHash.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string stored(reinterpret_cast<const char*>(data), size);
    Tax::PasswordHash::IsHashed(stored);
    if (!Tax::PasswordHash::IsWellFormed(stored))
        return 0;
    // Verifying costs the stored count of rounds; keep one input fast.
    const std::size_t start = std::string(Tax::PasswordHash::kPrefix).size();
    const unsigned long rounds = std::stoul(stored.substr(start, stored.find('$', start) - start));
    if (rounds <= 1000)
        Tax::PasswordHash::Verify("password", stored);
    return 0;
}

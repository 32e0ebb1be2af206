/*
 * Turns a password into a salted text entry and checks typed passwords against such entries. Make
 * joins the round count, the salt and the derived bytes into one string; Verify parses that
 * string, derives again with the salt and rounds found in it, and compares the results. Parse is
 * strict, so a damaged entry is refused before any derivation runs.
 */
#include "document/passwords/PasswordHash.h"

#include <climits>
#include <stdexcept>

#include "foundation/strings/StrHelpers.h"
#include "platform/core/CryptoLibrary.h"

namespace Tax {

namespace {

// More rounds than this only come from a damaged or hostile entry; checking
// one would stall the program.
constexpr unsigned long kMaxIterations = 10000000;

}  // namespace

std::string PasswordHash::Derive(const std::string& password, const std::string& salt, unsigned int iterations)
{
    std::string derived(kHashBytes, '\0');
    // A derivation that cannot run gives no bytes, which match no stored hash.
    const platform::CryptoFunctions* crypto = platform::Crypto();
    // The library takes int lengths, so the sizes are checked before the casts; && and || stop at
    // the first failure, and the call itself must return 1 to count as done.
    if (crypto == nullptr || password.size() > INT_MAX || salt.size() > INT_MAX || iterations > INT_MAX ||
        crypto->pbkdf2_hmac(password.data(), static_cast<int>(password.size()),
                            reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                            static_cast<int>(iterations), crypto->sha256(), static_cast<int>(derived.size()),
                            reinterpret_cast<unsigned char*>(derived.data())) != 1)
        return {};
    return derived;
}

std::string PasswordHash::Make(const std::string& password)
{
    std::string salt(kSaltBytes, '\0');
    const platform::CryptoFunctions* crypto = platform::Crypto();
    if (crypto == nullptr)
        throw std::runtime_error("the cryptography library is missing: a password's salt cannot be made");
    // The salt still holds zero bytes at this point, so a failed fill must throw; going on would
    // give different passwords the same salt.
    if (crypto->rand_bytes(reinterpret_cast<unsigned char*>(salt.data()), static_cast<int>(salt.size())) != 1)
        throw std::runtime_error("the system gave no random bytes for a password's salt");
    return Make(password, salt, kIterations);
}

std::string PasswordHash::Make(const std::string& password, const std::string& salt, unsigned int iterations)
{
    // With the defaults this reads pbkdf2-sha256$100000$, then 32 hex digits of salt, another $
    // and 64 hex digits of hash.
    return std::string(kPrefix) + std::to_string(iterations) + "$" + StrHexEncode(salt) + "$" +
           StrHexEncode(Derive(password, salt, iterations));
}

bool PasswordHash::IsHashed(const std::string& stored)
{
    // Searching backwards from position 0 tests only the start of the text.
    return stored.rfind(kPrefix, 0) == 0;
}

bool PasswordHash::Parse(const std::string& stored, Parsed& out)
{
    if (!IsHashed(stored)) return false;
    // The prefix includes its own $, so start is 14, the first digit of the count. With a count of
    // 100000 the next $ is at 20, and a 32-digit salt runs from 21 to 52.
    const std::size_t start = std::char_traits<char>::length(kPrefix);
    const std::size_t first = stored.find('$', start);
    if (first == std::string::npos) return false;
    const std::size_t second = stored.find('$', first + 1);
    if (second == std::string::npos || stored.find('$', second + 1) != std::string::npos) return false;

    const std::string count = stored.substr(start, first - start);
    // Nine digits fit even a 32-bit unsigned long, so stoul cannot overflow; the tighter limit on
    // rounds follows below.
    if (count.size() > 9 || !StrAllDigits(count)) return false;
    const unsigned long iterations = std::stoul(count);
    if (iterations == 0 || iterations > kMaxIterations) return false;
    const std::string salt = stored.substr(first + 1, second - first - 1);
    if (salt.empty() || !StrHexDecode(salt, out.salt)) return false;
    // Requiring the full hash length also means that the empty result of a failed derivation can
    // never equal a parsed hash.
    if (!StrHexDecode(stored.substr(second + 1), out.hash) || out.hash.size() != kHashBytes) return false;
    out.iterations = static_cast<unsigned int>(iterations);
    return true;
}

bool PasswordHash::IsWellFormed(const std::string& stored)
{
    Parsed parsed;
    return Parse(stored, parsed);
}

bool PasswordHash::Verify(const std::string& password, const std::string& stored)
{
    Parsed parsed;
    if (!Parse(stored, parsed)) return false;
    // The rounds come from the entry, not from kIterations, so entries made with another count
    // still verify.
    return EqualConstantTime(Derive(password, parsed.salt, parsed.iterations), parsed.hash);
}

bool PasswordHash::EqualConstantTime(const std::string& a, const std::string& b)
{
    // Unequal lengths set a bit that nothing clears later: "AB" against "ABC" compares two equal
    // bytes and still ends with 1, so false.
    unsigned int difference = a.size() == b.size() ? 0u : 1u;
    const std::size_t length = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < length; ++i)
        difference |= static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]);
    return difference == 0;
}

}  // namespace Tax

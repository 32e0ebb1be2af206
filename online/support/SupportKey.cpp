/*
 * Turns a value into key text and back with the stored secret, in two layers: the value becomes
 * hexadecimal digits, and those digits are enciphered into hexadecimal text. DecryptSupportKey
 * undoes the layers in reverse order, so both directions must get the same StoredSupportKey.
 */
#include "online/support/SupportKey.h"

#include <cctype>

#include "foundation/crypto/TextCipher.h"
#include "foundation/services/AppServices.h"
#include "foundation/strings/StrHelpers.h"

namespace Quorin {

namespace {

// Keys longer than this are not what support sends.
constexpr std::size_t kMaxKeyText = 4096;

}  // namespace

std::string StoredSupportKey()
{
    const std::string configured = Tax::AppServices().GetProfileString("SETTINGS", "SupportKey", "");
    const bool usable = configured.size() == 32 && StrAllHexDigits(configured);
    return usable ? configured : std::string(kDefaultSupportKey);
}

bool DecryptSupportKey(const std::string& keyText, std::string& value)
{
    // Cleared first, so each early return below leaves the value empty.
    value.clear();
    if (keyText.empty() || keyText.size() > kMaxKeyText)
        return false;
    Tax::xstring plain;
    if (!Tax::DecryptHexText(Tax::xstring(StoredSupportKey().c_str()), Tax::xstring(keyText.c_str()), plain) ||
        plain.IsEmpty())
        return false;
    Tax::xstring bytes;
    if (!Tax::HexToText(plain, bytes) || bytes.IsEmpty())
        return false;
    // Copied by length, not up to a terminator, so a zero byte does not shorten the value.
    value.assign(static_cast<const char*>(bytes), bytes.GetLength());
    return true;
}

std::string MakeSupportKey(const std::string& value)
{
    const Tax::xstring hex = StrHexEncode(value, HexCase::Upper);
    Tax::xstring cipher;
    if (!Tax::EncryptTextUpper(Tax::xstring(StoredSupportKey().c_str()), hex, cipher))
        return {};
    return std::string(static_cast<const char*>(cipher));
}

}  // namespace Quorin

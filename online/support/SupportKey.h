#pragma once

#include <string>

namespace Quorin {

// The program's support secret: a 128-bit AES key as 32 hexadecimal digits,
// setting SETTINGS/SupportKey (the built-in value when the setting is empty
// or malformed). Never logged.
std::string StoredSupportKey();
inline constexpr const char* kDefaultSupportKey = "5A1C93E07B264F8D9E31C0A74B58D2F6";

// Checks a key that support sent: hexadecimal text that deciphers with the
// stored key into hexadecimal digit pairs; the bytes those pairs spell are
// the key's value. False (value emptied) for anything else.
bool DecryptSupportKey(const std::string& keyText, std::string& value);

// The key text support sends for a value (used by support and the tests).
std::string MakeSupportKey(const std::string& value);

}  // namespace Quorin

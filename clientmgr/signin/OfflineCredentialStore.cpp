/*
 * Keeps and checks the credentials for signing in without a connection, and slows down repeated
 * wrong guesses. The store writes a key derived from the password, salted with the expiry text,
 * next to that same expiry; verify derives again from what it reads and compares. User names are
 * encoded into section names, and the same encoding serves writing, reading and removal.
 * AttemptGuard is separate and holds its count in memory: its caller asks Paused before verifying
 * and reports the outcome afterwards.
 */
#include "clientmgr/signin/OfflineCredentialStore.h"

#include <charconv>
#include <variant>

#include "document/passwords/PasswordHash.h"
#include "foundation/strings/StrHelpers.h"
#include "platform/core/SettingsStore.h"

namespace OfflineSignIn {

namespace {

// The backslash and the percent sign are left out on purpose: a backslash would start a deeper
// section, and a bare percent sign could be mistaken for an escape.
bool IsKeptAsIs(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '@' || c == '-';
}

// A value counts only when it is a string; it ends at its first NUL.
std::string StringValue(const platform::SettingsStore& store, const std::string& section, const char* key)
{
    const std::optional<platform::SettingsStore::Value> value = store.Get(section, key);
    if (!value || !std::holds_alternative<std::string>(*value)) return {};
    const std::string& text = std::get<std::string>(*value);
    return text.substr(0, text.find('\0'));
}

}  // namespace

OfflineCredentialStore::OfflineCredentialStore(platform::SettingsStore& store, SystemNow now)
    : store_(store), now_(now ? std::move(now) : SystemNow([] { return std::chrono::system_clock::now(); }))
{
}

// For example "J Doe" gives "LocalCreds\J%20Doe", the space being byte 0x20. The length limit
// counts the name's bytes before encoding, so the section can be up to three times longer.
std::optional<std::string> OfflineCredentialStore::SectionOf(const std::string& userName)
{
    if (userName.empty() || userName.size() > kMaxUserName) return std::nullopt;
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string section = std::string(kCacheSection) + "\\";
    for (const char c : userName) {
        // Without the unsigned cast a byte above 127 could be negative, and the shift below would
        // index before the digit table.
        const auto byte = static_cast<unsigned char>(c);
        if (IsKeptAsIs(byte)) {
            section += c;
        } else {
            section += '%';
            section += kHex[byte >> 4];
            section += kHex[byte & 15];
        }
    }
    return section;
}

// "-5" reads as -5, while "", "-", "+5" and "12x" have no value. A number too large for 64 bits
// passes the digit test and is then refused by from_chars.
std::optional<std::int64_t> OfflineCredentialStore::ReadExpires(const std::string& text)
{
    if (text.empty()) return std::nullopt;
    const std::size_t digits = text[0] == '-' ? 1 : 0;
    if (text.size() == digits || !StrAllDigits(text.substr(digits))) return std::nullopt;
    std::int64_t seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return seconds;
}

std::string OfflineCredentialStore::deriveKey(const std::string& password, const std::string& salt)
{
    return StrHexEncode(Tax::PasswordHash::Derive(password, salt, kIterations), HexCase::Upper);
}

// Expired entries count too, since no expiry is read. The size test skips a section that is just
// the prefix with no user after it.
bool OfflineCredentialStore::hasAnyUser() const
{
    const std::string prefix = std::string(kCacheSection) + "\\";
    for (const std::string& section : store_.Sections())
        if (section.size() > prefix.size() && StrStartsWithNoCase(section, prefix)) return true;
    return false;
}

// A name that cannot have a section gives an empty entry, which verify treats like an unknown
// user.
OfflineCredentialStore::Entry OfflineCredentialStore::readEntry(const std::string& userName) const
{
    const std::optional<std::string> section = SectionOf(userName);
    if (!section) return {};
    return {StringValue(store_, *section, "Value"), StringValue(store_, *section, "Expires")};
}

VerifyResult OfflineCredentialStore::verify(const std::string& userName, const std::string& password) const
{
    const Entry entry = readEntry(userName);
    // A user without an entry is refused before any derivation.
    if (entry.value.empty()) return kWrongCredentials;
    // The stored expiry text is the salt, so changing "Expires" alone changes the derived key and
    // the entry is refused as wrong credentials, not extended.
    const std::string derived = deriveKey(password, entry.expires);
    if (!Tax::PasswordHash::EqualConstantTime(derived, entry.value)) return kWrongCredentials;
    // An entry without a readable expiry is expired, never everlasting.
    const std::optional<std::int64_t> expires = ReadExpires(entry.expires);
    if (!expires) return kExpired;
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(now_().time_since_epoch()).count();
    // Expiry is told only once the password has matched. The final second still counts: with an
    // expiry of 1000, a clock at 1000 is valid and at 1001 expired.
    return *expires < now ? kExpired : kValid;
}

// A name without a section is skipped silently. The expiry is cut to whole seconds before it is
// used.
void OfflineCredentialStore::store(const std::string& userName, const std::string& password,
                                   std::chrono::system_clock::time_point expiry)
{
    const std::optional<std::string> section = SectionOf(userName);
    if (!section) return;
    const std::string expires =
        std::to_string(std::chrono::duration_cast<std::chrono::seconds>(expiry.time_since_epoch()).count());
    // The two values belong together: a new key beside an old expiry would fail every later check.
    // The batch object spans both writes for that reason.
    platform::SettingsStore::Batch batch(store_);
    store_.WriteString(*section, "Value", deriveKey(password, expires));
    store_.WriteString(*section, "Expires", expires);
}

void OfflineCredentialStore::remove(const std::string& userName)
{
    if (const std::optional<std::string> section = SectionOf(userName)) store_.DeleteSection(*section);
}

// The steady clock is the default, so setting the computer's time neither shortens nor lengthens a
// pause.
AttemptGuard::AttemptGuard(SteadyNow now)
    : now_(now ? std::move(now) : SteadyNow([] { return std::chrono::steady_clock::now(); }))
{
}

bool AttemptGuard::Paused() const
{
    return now_() < pausedUntil_;
}

void AttemptGuard::Failed()
{
    // The first four failures only count. The fifth resets the count to 0 and sets the pause to
    // end 60 seconds from now, after which a further five failures are needed for the next one.
    if (++failures_ < kFreeAttempts) return;
    failures_ = 0;
    pausedUntil_ = now_() + kPause;
}

void AttemptGuard::Succeeded()
{
    // Only the count is cleared; a pause already running keeps its end time.
    failures_ = 0;
}

}  // namespace OfflineSignIn

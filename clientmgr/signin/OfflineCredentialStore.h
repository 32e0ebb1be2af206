// The offline sign-in's proof: for each user who signed in online on this
// computer, a key derived from the password and the time until which it may
// be used, kept in the settings store as the section "LocalCreds\<user>"
// with the string values "Value" and "Expires". No password is kept.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform {
class SettingsStore;
}

namespace OfflineSignIn {

inline constexpr const char* kCacheSection = "LocalCreds";
inline constexpr unsigned int kIterations = 65536;
// How long an entry written at an online sign-in may be used offline.
inline constexpr std::chrono::hours kValidity{24 * 30};
// Longer user names are never kept nor found.
inline constexpr std::size_t kMaxUserName = 256;

enum VerifyResult { kValid = 0, kWrongCredentials = 1, kExpired = 2 };

class OfflineCredentialStore {
public:
    using SystemNow = std::function<std::chrono::system_clock::time_point()>;

    // store: the user's settings store; now: the system clock unless given.
    explicit OfflineCredentialStore(platform::SettingsStore& store, SystemNow now = {});

    // At least one user's entry exists.
    bool hasAnyUser() const;
    VerifyResult verify(const std::string& userName, const std::string& password) const;
    // Writes (replaces) the user's entry.
    void store(const std::string& userName, const std::string& password,
               std::chrono::system_clock::time_point expiry);
    void remove(const std::string& userName);

    // 64 upper-case hex digits of PBKDF2-HMAC-SHA256 (kIterations rounds) of
    // the password with the salt text.
    static std::string deriveKey(const std::string& password, const std::string& salt);
    // The user's section: the name's letters, digits and ". _ @ -" as they
    // are, every other byte as "%" and two upper-case hex digits; none for
    // an empty or too long name.
    static std::optional<std::string> SectionOf(const std::string& userName);
    // "Expires" read: an optional '-' and decimal digits, nothing else, in
    // range; no value for anything else (an unreadable expiry).
    static std::optional<std::int64_t> ReadExpires(const std::string& text);

    struct Entry {
        std::string value;
        std::string expires;
    };
    Entry readEntry(const std::string& userName) const;

private:
    platform::SettingsStore& store_;
    SystemNow now_;
};

// The offline sign-in after wrong passwords: five in a row make the next
// attempts wait a minute; a valid sign-in starts the count again.
class AttemptGuard {
public:
    static constexpr int kFreeAttempts = 5;
    static constexpr std::chrono::seconds kPause{60};
    using SteadyNow = std::function<std::chrono::steady_clock::time_point()>;

    explicit AttemptGuard(SteadyNow now = {});
    // True while attempts must wait.
    bool Paused() const;
    void Failed();
    void Succeeded();

private:
    SteadyNow now_;
    int failures_ = 0;
    std::chrono::steady_clock::time_point pausedUntil_{};
};

}  // namespace OfflineSignIn

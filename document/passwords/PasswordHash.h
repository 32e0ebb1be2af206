// Salted one-way form of the passwords the program keeps, so that a return
// file or the practice data never shows a password in the clear.
#pragma once

#include <string>

namespace Tax {

// Stored form: "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>", PBKDF2
// with HMAC-SHA256 over a random 16-byte salt.
class PasswordHash {
public:
    static constexpr const char* kPrefix = "pbkdf2-sha256$";
    static constexpr unsigned int kIterations = 100000;
    static constexpr std::size_t kSaltBytes = 16;
    static constexpr std::size_t kHashBytes = 32;

    // The stored form of `password` with a fresh salt.
    static std::string Make(const std::string& password);
    // The stored form with the salt given (tests; salt of kSaltBytes bytes).
    static std::string Make(const std::string& password, const std::string& salt, unsigned int iterations);

    // The kHashBytes raw bytes PBKDF2-HMAC-SHA256 derives (the one derivation
    // of the program's kept passwords and offline sign-in).
    static std::string Derive(const std::string& password, const std::string& salt, unsigned int iterations);

    // True when `stored` starts with the prefix (it may still be damaged).
    static bool IsHashed(const std::string& stored);
    // True when `stored` is a complete stored form that parses.
    static bool IsWellFormed(const std::string& stored);
    // True when `password` gives `stored`; false for a damaged stored form.
    // The hashes are compared in constant time.
    static bool Verify(const std::string& password, const std::string& stored);

    // Constant-time equality of two texts (the time depends on the lengths only).
    static bool EqualConstantTime(const std::string& a, const std::string& b);

private:
    struct Parsed {
        unsigned int iterations = 0;
        std::string salt;
        std::string hash;
    };
    static bool Parse(const std::string& stored, Parsed& out);
};

}  // namespace Tax

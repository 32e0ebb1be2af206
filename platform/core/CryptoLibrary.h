// OpenSSL's libcrypto, loaded with the program's first password hash,
// random salt or package checksum instead of by the dynamic loader before
// main: its own three thousand symbol bindings and some 125 page faults are
// not what start-up to the first paint needs.
#pragma once

#include <openssl/evp.h>

#include <cstddef>

namespace platform {

// The libcrypto functions the program calls, as the library exports them.
struct CryptoFunctions {
    int (*pbkdf2_hmac)(const char* password, int passwordLength, const unsigned char* salt, int saltLength,
                       int iterations, const EVP_MD* digest, int keyLength, unsigned char* out);
    const EVP_MD* (*sha256)();
    int (*digest)(const void* data, std::size_t count, unsigned char* md, unsigned int* size, const EVP_MD* type,
                  ENGINE* engine);
    int (*rand_bytes)(unsigned char* buffer, int count);
};

// The library loaded on the first call, by the versioned name the headers
// were built for; nullptr, logged once, when it is missing or lacks a
// function.
const CryptoFunctions* Crypto();

}  // namespace platform

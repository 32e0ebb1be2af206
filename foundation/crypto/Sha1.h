#pragma once

#include <cstddef>

namespace Tax {

constexpr std::size_t kSha1DigestSize = 20;
constexpr std::size_t kSha1HexSize = 41;  // 40 digits and the terminating zero

// SHA-1 (FIPS 180-1) of length bytes at data into digest[20].
void Sha1Digest(const unsigned char* data, std::size_t length, unsigned char* digest);

// The digest as 40 lower-case hexadecimal digits and a zero byte in out[41].
void Sha1ToHex(const unsigned char* digest, char* out);

}  // namespace Tax

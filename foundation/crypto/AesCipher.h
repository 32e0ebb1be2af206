#pragma once

#include <cstddef>
#include <cstdint>

// The program's AES module: the FIPS-197 block cipher, CBC chaining and the
// whole-buffer operations that every cipher wrapper is built on.
//
// Key texts are exactly 32 hexadecimal digits (16 key bytes, high nibble
// first). Plain texts are padded with PKCS#7 to 16 bytes; a plain text whose
// length is a multiple of 16 gets a whole block of sixteen 16s.
//
// Whole-buffer operations return one of the AesStatus codes, and set their
// output pointer to null and output length to 0 before any check. Output
// buffers are allocated with malloc and belong to the caller, who releases
// them with free. On any failure no buffer is returned.
//
// Check order: an empty input succeeds at once with no output; then the data
// length (6 or 12); then the key text: length (24), digits (23), key
// schedule (4).
//
// The module keeps no state between calls; it is safe on any thread.

namespace Tax {

enum AesStatus : int {
    kAesOk = 0,                  // also for an empty input, with no output buffer
    kAesNoMemory = 1,
    kAesEncryptFailed = 2,       // a block (or the IV) could not be enciphered
    kAesDecryptFailed = 3,
    kAesKeyScheduleFailed = 4,
    kAesBadPadding = 5,          // the padding of the last block is not PKCS#7
    kAesBadCipherLength = 6,     // binary cipher text not 16 * n bytes with n >= 2
    kAesBadHexDigit = 11,
    kAesBadHexLength = 12,       // decipher: not 32 * n digits; encipher: odd
    kAesBadKeyDigit = 23,
    kAesBadKeyLength = 24,       // key text not 32 characters
};

constexpr std::size_t kAesBlockSize = 16;
constexpr std::size_t kAesKeyTextLength = 32;

// The expanded key schedule (60 words = 240 bytes) and the round count: 10, 12
// or 14 for 16-, 24- or 32-byte keys; 0 when no valid key is set.
struct AesContext {
    std::uint32_t schedule[60];
    std::uint8_t rounds;
};

// Key schedule and block operations: 0 on success, non-zero on failure.

// keyLength: 16 or 128 (bits) for a 16-byte key, 24 or 192, 32 or 256. Any
// other length (or a null key) clears the round count and fails.
int AesSetKey(const unsigned char* key, int keyLength, AesContext& context);
// One 16-byte block; in and out may be the same. Fail when rounds is 0.
int AesEncryptBlock(const AesContext& context, const unsigned char* in, unsigned char* out);
int AesDecryptBlock(const AesContext& context, const unsigned char* in, unsigned char* out);
// blockCount whole blocks in CBC mode. chain (16 bytes) is updated, so
// consecutive calls continue one chain. in and out may be the same.
int AesCbcEncryptBlocks(const AesContext& context, const unsigned char* in, unsigned char* out,
                        std::size_t blockCount, unsigned char* chain);
int AesCbcDecryptBlocks(const AesContext& context, const unsigned char* in, unsigned char* out,
                        std::size_t blockCount, unsigned char* chain);

// digits hexadecimal digits into digits / 2 bytes (an odd last digit is
// ignored); kAesBadHexDigit on any other character.
int AesHexToBytes(const char* hex, std::size_t digits, unsigned char* out);

// Binary form: block 0 is a random IV enciphered on its own, blocks 1..n the
// CBC encipherment of the padded plain text chained from the plain IV. The
// cipher text is 16 * n bytes with n >= 2.
int AesEncryptWithIv(const unsigned char* plain, std::size_t length, const char* keyText,
                     unsigned char** out, std::size_t* outLength);
// A cipher text of exactly 16 bytes (an IV and no data) answers
// kAesBadCipherLength.
int AesDecryptWithIv(const unsigned char* cipher, std::size_t length, const char* keyText,
                     unsigned char** out, std::size_t* outLength);

// Hexadecimal form: each 16-byte block enciphered on its own (no chaining, no
// IV), written as 32 upper-case digits; the last block carries the padding.
// hexPlain is a zero-terminated text of hexadecimal digits (the plain bytes);
// *out receives a zero-terminated upper-case text of (D / 32 + 1) * 32 digits.
int AesEncryptHexToHex(const char* hexPlain, const char* keyText, char** out);
// *out receives the plain bytes as a zero-terminated upper-case hex text.
int AesDecryptHexToHex(const char* hexCipher, const char* keyText, char** out);
// *out receives the plain bytes followed by at least one zero byte, so a plain
// text can be read as a zero-terminated string. outLength (may be null)
// receives the number of plain bytes.
int AesDecryptHexToBytes(const char* hexCipher, const char* keyText, unsigned char** out,
                         std::size_t* outLength = nullptr);

// The primitives the whole-buffer operations are built on. Sound primitives
// never fail once the key text has passed its checks, so statuses 2, 3 and 4
// are only reachable when one of them does; tests install failing stand-ins
// to show that such a failure is reported and nothing leaks. Not for use
// outside tests.
struct AesPrimitives {
    int (*setKey)(const unsigned char* key, int keyLength, AesContext& context);
    int (*encryptBlock)(const AesContext& context, const unsigned char* in, unsigned char* out);
    int (*decryptBlock)(const AesContext& context, const unsigned char* in, unsigned char* out);
    // Fills count bytes from the system's random source; false on failure.
    bool (*randomBytes)(unsigned char* out, std::size_t count);
};
const AesPrimitives& AesDefaultPrimitives();
// Installs stand-ins (null restores the defaults); the object must outlive
// its use. Returns the previous set.
const AesPrimitives* AesSetPrimitives(const AesPrimitives* primitives);

}  // namespace Tax

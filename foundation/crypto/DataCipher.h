#pragma once

#include <cstddef>

#include "foundation/crypto/CipherKeys.h"
#include "foundation/strings/xstring.h"

// The cipher of whole data blocks of the encrypted data files and the local
// client list. The key is chosen from the file's header text: each family (D,
// E, O) knows seven header texts, each with its own key, and uses its default
// key for any other text. The caller picks the family from the header text.
//
// All functions return true exactly when the AES module succeeded
// (AesEncryptWithIv / AesDecryptWithIv); the output buffer then belongs to the
// caller, who releases it with free. An empty input succeeds with no buffer.

namespace Tax {

// The family's seven header texts in the order they are matched (newest
// first), followed by a null pointer.
const char* const* DataCipherHeaderTexts(DataCipherFamily family);

// Key text for a header text (exact comparison); see CipherKeys for where the
// keys come from.
xstring BuildDataCipherKey(const xstring& headerText);
xstring BuildDataCipherKeyE(const xstring& headerText);
xstring BuildDataCipherKeyO(const xstring& headerText);

bool DataCipherEncrypt(unsigned char** out, std::size_t* outLength, const unsigned char* plain,
                       std::size_t length, const xstring& headerText);
bool DataCipherEncryptE(unsigned char** out, std::size_t* outLength, const unsigned char* plain,
                        std::size_t length, const xstring& headerText);
bool DataCipherEncryptO(unsigned char** out, std::size_t* outLength, const unsigned char* plain,
                        std::size_t length, const xstring& headerText);

bool DataCipherDecrypt(unsigned char** out, std::size_t* outLength, const unsigned char* cipher,
                       std::size_t length, const xstring& headerText);
bool DataCipherDecryptE(unsigned char** out, std::size_t* outLength, const unsigned char* cipher,
                        std::size_t length, const xstring& headerText);
bool DataCipherDecryptO(unsigned char** out, std::size_t* outLength, const unsigned char* cipher,
                        std::size_t length, const xstring& headerText);

}  // namespace Tax

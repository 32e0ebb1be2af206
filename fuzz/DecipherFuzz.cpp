// The decipher paths of the ciphers over bytes from outside: binary cipher
// text of the data-file families, and hexadecimal cipher text of the text
// ciphers (keys A and B, a key of the input's own).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/crypto/AesCipher.h"
#include "foundation/crypto/DataCipher.h"
#include "foundation/crypto/TextCipher.h"
#include "foundation/strings/xstring.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzSupport::PrivateFolder();
    if (size < 2)
        return 0;
    const std::uint8_t mode = data[0];
    ++data;
    --size;
    const Tax::xstring headerText("Quorin Encrypted Data 16D");
    unsigned char* out = nullptr;
    std::size_t outLength = 0;
    switch (mode % 6) {
    case 0:
        Tax::DataCipherDecrypt(&out, &outLength, data, size, headerText);
        break;
    case 1:
        Tax::DataCipherDecryptE(&out, &outLength, data, size, Tax::xstring("Quorin Encrypted Data 16E"));
        break;
    case 2:
        Tax::DataCipherDecryptO(&out, &outLength, data, size, Tax::xstring("Quorin Encrypted Data 16O"));
        break;
    case 3: {
        const Tax::xstring text(std::string(reinterpret_cast<const char*>(data), size));
        Tax::xstring plain;
        Tax::DecryptHexKeyA(text, plain);
        Tax::DecryptHexKeyB(text, plain);
        Tax::HexToText(text, plain);
        break;
    }
    case 4: {
        // A key text of 32 characters, then the hexadecimal cipher text.
        if (size < Tax::kAesKeyTextLength)
            break;
        const Tax::xstring key(std::string(reinterpret_cast<const char*>(data), Tax::kAesKeyTextLength));
        const Tax::xstring text(std::string(reinterpret_cast<const char*>(data) + Tax::kAesKeyTextLength,
                                            size - Tax::kAesKeyTextLength));
        Tax::xstring plain;
        Tax::DecryptHexText(key, text, plain);
        break;
    }
    default: {
        const std::string text(reinterpret_cast<const char*>(data), size);
        char* hex = nullptr;
        const Tax::xstring key = "00112233445566778899AABBCCDDEEFF";
        Tax::AesDecryptHexToHex(text.c_str(), key.c_str(), &hex);
        std::free(hex);
        Tax::AesDecryptHexToBytes(text.c_str(), key.c_str(), &out, &outLength);
        break;
    }
    }
    std::free(out);
    return 0;
}

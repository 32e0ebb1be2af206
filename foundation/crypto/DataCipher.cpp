#include "foundation/crypto/DataCipher.h"

#include "foundation/crypto/AesCipher.h"

namespace Tax {

namespace {

constexpr int kRows = CipherKeys::kHeaderTextsPerFamily;

constexpr const char* kHeaderTextsD[kRows + 1] = {
    "Quorin Encrypted Data 16D", "Quorin Encrypted Data 15D", "QuoRIN Encrypted Data 14D",
    "MxkDTW Uadmwwpcy Yrcq 35P", "QuoRIN Encrypted Data 12D", "QuoRIN Encrypted Data 11D",
    "QuoRIN Encrypted Data 10D 2", nullptr};
constexpr const char* kHeaderTextsE[kRows + 1] = {
    "Quorin Encrypted Data 16E", "Quorin Encrypted Data 15E", "QuoRIN Encrypted Data 14E",
    "WelTMG Vtgsqjdxl Jico 72R", "QuoRIN Encrypted Data 12E", "QuoRIN Encrypted Data 11E",
    "QuoRIN Encrypted Data 10E", nullptr};
constexpr const char* kHeaderTextsO[kRows + 1] = {
    "Quorin Encrypted Data 16O", "Quorin Encrypted Data 15O", "QuoRIN Encrypted Data 14O",
    "SmuASY Nwdshmljm Svsb 72V", "QuoRIN Encrypted Data 12O", "QuoRIN Encrypted Data 11O",
    "QuoRIN Encrypted Data 10O", nullptr};

xstring BuildKey(DataCipherFamily family, const xstring& headerText)
{
    const char* const* texts = DataCipherHeaderTexts(family);
    for (int row = 0; row < kRows; ++row)
        if (headerText == texts[row])
            return CipherKeys::DataFileKey(family, row + 1);
    return CipherKeys::DataFileKey(family, CipherKeys::kDefaultKeyIndex);
}

bool Encrypt(DataCipherFamily family, unsigned char** out, std::size_t* outLength, const unsigned char* plain,
             std::size_t length, const xstring& headerText)
{
    const xstring key = BuildKey(family, headerText);
    return AesEncryptWithIv(plain, length, key.c_str(), out, outLength) == kAesOk;
}

bool Decrypt(DataCipherFamily family, unsigned char** out, std::size_t* outLength, const unsigned char* cipher,
             std::size_t length, const xstring& headerText)
{
    const xstring key = BuildKey(family, headerText);
    return AesDecryptWithIv(cipher, length, key.c_str(), out, outLength) == kAesOk;
}

}  // namespace

const char* const* DataCipherHeaderTexts(DataCipherFamily family)
{
    switch (family) {
    case DataCipherFamily::D:
        return kHeaderTextsD;
    case DataCipherFamily::E:
        return kHeaderTextsE;
    case DataCipherFamily::O:
        return kHeaderTextsO;
    }
    return kHeaderTextsD;
}

xstring BuildDataCipherKey(const xstring& headerText)
{
    return BuildKey(DataCipherFamily::D, headerText);
}

xstring BuildDataCipherKeyE(const xstring& headerText)
{
    return BuildKey(DataCipherFamily::E, headerText);
}

xstring BuildDataCipherKeyO(const xstring& headerText)
{
    return BuildKey(DataCipherFamily::O, headerText);
}

bool DataCipherEncrypt(unsigned char** out, std::size_t* outLength, const unsigned char* plain, std::size_t length,
                       const xstring& headerText)
{
    return Encrypt(DataCipherFamily::D, out, outLength, plain, length, headerText);
}

bool DataCipherEncryptE(unsigned char** out, std::size_t* outLength, const unsigned char* plain,
                        std::size_t length, const xstring& headerText)
{
    return Encrypt(DataCipherFamily::E, out, outLength, plain, length, headerText);
}

bool DataCipherEncryptO(unsigned char** out, std::size_t* outLength, const unsigned char* plain,
                        std::size_t length, const xstring& headerText)
{
    return Encrypt(DataCipherFamily::O, out, outLength, plain, length, headerText);
}

bool DataCipherDecrypt(unsigned char** out, std::size_t* outLength, const unsigned char* cipher,
                       std::size_t length, const xstring& headerText)
{
    return Decrypt(DataCipherFamily::D, out, outLength, cipher, length, headerText);
}

bool DataCipherDecryptE(unsigned char** out, std::size_t* outLength, const unsigned char* cipher,
                        std::size_t length, const xstring& headerText)
{
    return Decrypt(DataCipherFamily::E, out, outLength, cipher, length, headerText);
}

bool DataCipherDecryptO(unsigned char** out, std::size_t* outLength, const unsigned char* cipher,
                        std::size_t length, const xstring& headerText)
{
    return Decrypt(DataCipherFamily::O, out, outLength, cipher, length, headerText);
}

}  // namespace Tax

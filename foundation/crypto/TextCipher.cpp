#include "foundation/crypto/TextCipher.h"

#include <cstdlib>
#include <memory>

#include "foundation/crypto/AesCipher.h"
#include "foundation/crypto/CipherKeys.h"
#include "foundation/strings/StrHelpers.h"

namespace Tax {

namespace {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using MallocPtr = std::unique_ptr<T, FreeDeleter>;

bool DecryptHexWithKey(const xstring& keyText, const xstring& cipherHex, xstring& out)
{
    out.clear();
    if (cipherHex.empty())
        return true;
    char* raw = nullptr;
    const int status = AesDecryptHexToHex(cipherHex.c_str(), keyText.c_str(), &raw);
    MallocPtr<char> plainHex(raw);
    if (status != kAesOk)
        return false;
    return HexToText(plainHex ? xstring(plainHex.get()) : xstring(), out);
}

}  // namespace

bool EncryptTextUpper(const xstring& keyText, const xstring& plain, xstring& out)
{
    if (plain.empty())
        return true;
    char* raw = nullptr;
    const int status =
        AesEncryptHexToHex(StrHexEncode(AsciiUpper(plain), HexCase::Upper).c_str(), keyText.c_str(), &raw);
    MallocPtr<char> cipher(raw);
    if (status != kAesOk)
        return false;
    out = cipher ? cipher.get() : "";
    return true;
}

bool DecryptHexText(const xstring& keyText, const xstring& cipherHex, xstring& out)
{
    out.clear();
    if (cipherHex.empty())
        return true;
    unsigned char* raw = nullptr;
    const int status = AesDecryptHexToBytes(cipherHex.c_str(), keyText.c_str(), &raw);
    MallocPtr<unsigned char> plain(raw);
    if (status != kAesOk)
        return false;
    if (plain)
        out = reinterpret_cast<const char*>(plain.get());
    return true;
}

bool DecryptHexKeyA(const xstring& cipherHex, xstring& out)
{
    return DecryptHexWithKey(CipherKeys::KeyA(), cipherHex, out);
}

bool DecryptHexKeyB(const xstring& cipherHex, xstring& out)
{
    return DecryptHexWithKey(CipherKeys::KeyB(), cipherHex, out);
}

bool EncryptDigitsKeyA(const xstring& digits, xstring& out)
{
    out.clear();
    xstring plainHex = digits;
    if (plainHex.size() % 2 != 0)
        plainHex += "FFF";
    char* raw = nullptr;
    const int status = AesEncryptHexToHex(plainHex.c_str(), CipherKeys::KeyA().c_str(), &raw);
    MallocPtr<char> cipher(raw);
    if (status != kAesOk)
        return false;
    if (cipher)
        out = cipher.get();
    return true;
}

bool HexToText(const xstring& hex, xstring& out)
{
    out.clear();
    if (hex.size() % 2 != 0)
        return false;
    std::string bytes(hex.size() / 2, '\0');
    if (AesHexToBytes(hex.data(), hex.size(), reinterpret_cast<unsigned char*>(bytes.data())) != kAesOk)
        return false;
    out = std::move(bytes);
    return true;
}

}  // namespace Tax

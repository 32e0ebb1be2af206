#include "foundation/crypto/TextCipher.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "foundation/crypto/AesCipher.h"
#include "foundation/crypto/CipherKeys.h"
#include "tests/support/FakeAppServices.h"

using namespace Tax;

namespace {

const xstring kKey = "00112233445566778899AABBCCDDEEFF";

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

// The hexadecimal cipher text the AES module gives for plainHex.
std::string HexCipher(const std::string& plainHex, const std::string& key)
{
    char* out = nullptr;
    EXPECT_EQ(AesEncryptHexToHex(plainHex.c_str(), key.c_str(), &out), kAesOk);
    std::unique_ptr<char, FreeDeleter> owned(out);
    return out ? out : "";
}

}  // namespace

TEST(TextCipher, EncryptTextUpperEnciphersTheCapitalsAndDecryptHexTextReadsThem)
{
    xstring cipher;
    ASSERT_TRUE(EncryptTextUpper(kKey, "abc", cipher));
    EXPECT_EQ(cipher.size(), 32u);
    EXPECT_EQ(cipher, HexCipher("414243", kKey));
    EXPECT_EQ(cipher.find_first_not_of("0123456789ABCDEF"), std::string::npos);

    xstring plain = "left over";
    ASSERT_TRUE(DecryptHexText(kKey, cipher, plain));
    EXPECT_EQ(plain, "ABC");
}

TEST(TextCipher, LongTextsAndNonLetters)
{
    const xstring text = "Preparer 12-3456789, Suite #4 / \xC3\xA9t\xC3\xA9 and some more";
    xstring cipher;
    ASSERT_TRUE(EncryptTextUpper(kKey, text, cipher));
    EXPECT_EQ(cipher.size(), (text.size() * 2 / 32 + 1) * 32);
    xstring plain;
    ASSERT_TRUE(DecryptHexText(kKey, cipher, plain));
    EXPECT_EQ(plain, "PREPARER 12-3456789, SUITE #4 / \xC3\xA9T\xC3\xA9 AND SOME MORE");
}

TEST(TextCipher, EmptyInputs)
{
    xstring out = "unchanged";
    EXPECT_TRUE(EncryptTextUpper(kKey, "", out));
    EXPECT_EQ(out, "unchanged");
    EXPECT_TRUE(DecryptHexText(kKey, "", out));
    EXPECT_EQ(out, "");
    out = "x";
    TestSupport::FakeAppServices settings;
    EXPECT_TRUE(DecryptHexKeyA("", out));
    EXPECT_EQ(out, "");
    out = "x";
    EXPECT_TRUE(EncryptDigitsKeyA("", out));
    EXPECT_EQ(out, "");
}

TEST(TextCipher, FailuresReturnFalse)
{
    TestSupport::FakeAppServices settings;
    xstring cipher;
    ASSERT_TRUE(EncryptTextUpper(kKey, "abc", cipher));
    const struct {
        const char* name;
        std::function<bool(xstring&)> call;
    } cases[] = {
        {"EncryptBadKey", [](xstring& out) { return EncryptTextUpper("short", "abc", out); }},
        {"DecryptBadLength", [&](xstring& out) { return DecryptHexText(kKey, cipher.substr(2), out); }},
        {"DecryptBadDigit", [&](xstring& out) { return DecryptHexText(kKey, "Z" + cipher.substr(1), out); }},
        {"DecryptKeyAOfOtherKeysText", [&](xstring& out) {
             return DecryptHexKeyA(HexCipher("41", "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"), out);
         }},
        {"DigitsThatAreNotHex", [](xstring& out) { return EncryptDigitsKeyA("12345678X", out); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        xstring out = "previous";
        EXPECT_FALSE(c.call(out));
        if (std::string(c.name) != "EncryptBadKey") {
            EXPECT_EQ(out, "");
        }
    }
}

TEST(TextCipher, EncryptDigitsKeyACompletesOddLengthsWithFFF)
{
    TestSupport::FakeAppServices settings;
    const struct {
        const char* name;
        const char* digits;
        const char* plainHex;
        const char* readBack;
    } cases[] = {
        {"NineDigitNumber", "123456789", "123456789FFF", "\x12\x34\x56\x78\x9F\xFF"},
        {"EvenLength", "12345678", "12345678", "\x12\x34\x56\x78"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        xstring cipher = "previous";
        ASSERT_TRUE(EncryptDigitsKeyA(c.digits, cipher));
        EXPECT_EQ(cipher, HexCipher(c.plainHex, CipherKeys::KeyA()));
        xstring plain;
        ASSERT_TRUE(DecryptHexKeyA(cipher, plain));
        EXPECT_EQ(plain, c.readBack);
    }
}

TEST(TextCipher, KeyAAndKeyBFollowTheirSettings)
{
    TestSupport::FakeAppServices settings;
    const std::string keyA = "A0A1A2A3A4A5A6A7A8A9AAABACADAEAF";
    const std::string keyB = "B0B1B2B3B4B5B6B7B8B9BABBBCBDBEBF";
    settings.WriteProfileString(CipherKeys::kSection, "TextKeyA", keyA, false);
    settings.WriteProfileString(CipherKeys::kSection, "TextKeyB", keyB, false);

    xstring cipher;
    ASSERT_TRUE(EncryptDigitsKeyA("987654321", cipher));
    EXPECT_EQ(cipher, HexCipher("987654321FFF", keyA));

    // Key B reads what key B wrote, zero bytes included.
    xstring plain;
    ASSERT_TRUE(DecryptHexKeyB(HexCipher("5355505000504F5254", keyB), plain));
    EXPECT_EQ(plain, std::string("SUPP\0PORT", 9));
}

TEST(TextCipher, HexToText)
{
    const struct {
        const char* name;
        const char* hex;
        bool ok;
        std::string text;
    } cases[] = {
        {"Letters", "414243", true, "ABC"},
        {"LowerCaseDigits", "6a6B", true, "jk"},
        {"ZeroBytesKept", "410042", true, std::string("A\0B", 3)},
        {"Empty", "", true, ""},
        {"OddCount", "41424", false, ""},
        {"NotHex", "41G2", false, ""},
        {"Blank", "41 42", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        xstring out = "previous";
        EXPECT_EQ(HexToText(c.hex, out), c.ok);
        EXPECT_EQ(out, c.text);
    }
}

#include "foundation/crypto/DataCipher.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "foundation/crypto/AesCipher.h"
#include "tests/support/FakeAppServices.h"

using namespace Tax;

namespace {

using Bytes = std::vector<unsigned char>;
using EncryptFn = bool (*)(unsigned char**, std::size_t*, const unsigned char*, std::size_t, const xstring&);
using KeyFn = xstring (*)(const xstring&);

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

struct Family {
    const char* name;
    DataCipherFamily family;
    KeyFn buildKey;
    EncryptFn encrypt;
    EncryptFn decrypt;
};

const Family kFamilies[] = {
    {"D", DataCipherFamily::D, &BuildDataCipherKey, &DataCipherEncrypt, &DataCipherDecrypt},
    {"E", DataCipherFamily::E, &BuildDataCipherKeyE, &DataCipherEncryptE, &DataCipherDecryptE},
    {"O", DataCipherFamily::O, &BuildDataCipherKeyO, &DataCipherEncryptO, &DataCipherDecryptO},
};

Bytes Payload()
{
    const std::string text = "RETURN MAP\0with a zero byte and more than one block of data";
    return Bytes(text.begin(), text.end());
}

Bytes Apply(EncryptFn fn, const Bytes& in, const xstring& header, bool& ok)
{
    unsigned char* out = nullptr;
    std::size_t length = 0;
    ok = fn(&out, &length, in.data(), in.size(), header);
    std::unique_ptr<unsigned char, FreeDeleter> owned(out);
    return out ? Bytes(out, out + length) : Bytes();
}

Bytes DecryptWithKey(const Bytes& cipher, const xstring& key, int& status)
{
    unsigned char* out = nullptr;
    std::size_t length = 0;
    status = AesDecryptWithIv(cipher.data(), cipher.size(), key.c_str(), &out, &length);
    std::unique_ptr<unsigned char, FreeDeleter> owned(out);
    return out ? Bytes(out, out + length) : Bytes();
}

}  // namespace

TEST(DataCipher, EachHeaderTextSelectsItsOwnKeyAndOthersTheDefault)
{
    TestSupport::FakeAppServices settings;
    for (const auto& f : kFamilies) {
        SCOPED_TRACE(f.name);
        const char* const* texts = DataCipherHeaderTexts(f.family);
        for (int row = 0; row < CipherKeys::kHeaderTextsPerFamily; ++row) {
            SCOPED_TRACE(texts[row]);
            EXPECT_EQ(f.buildKey(texts[row]), CipherKeys::DataFileKey(f.family, row + 1));
        }
        EXPECT_EQ(texts[CipherKeys::kHeaderTextsPerFamily], nullptr);
        const xstring fallback = CipherKeys::DataFileKey(f.family, CipherKeys::kDefaultKeyIndex);
        for (const char* other : {"", "Quorin Encrypted Data 17D", "quorin encrypted data 16D",
                                  "Quorin Encrypted Data 16D ", "Quorin Encrypted Data 16X"}) {
            SCOPED_TRACE(other);
            EXPECT_EQ(f.buildKey(other), fallback);
        }
    }
}

TEST(DataCipher, HeaderTextsOfTheFamilies)
{
    EXPECT_STREQ(DataCipherHeaderTexts(DataCipherFamily::D)[0], "Quorin Encrypted Data 16D");
    EXPECT_STREQ(DataCipherHeaderTexts(DataCipherFamily::D)[6], "QuoRIN Encrypted Data 10D 2");
    EXPECT_STREQ(DataCipherHeaderTexts(DataCipherFamily::E)[3], "WelTMG Vtgsqjdxl Jico 72R");
    EXPECT_STREQ(DataCipherHeaderTexts(DataCipherFamily::O)[2], "QuoRIN Encrypted Data 14O");
}

TEST(DataCipher, RoundTripsWithTheKeyOfTheHeaderText)
{
    TestSupport::FakeAppServices settings;
    const Bytes plain = Payload();
    for (const auto& f : kFamilies) {
        for (const xstring& header : {xstring(DataCipherHeaderTexts(f.family)[0]),
                                     xstring(DataCipherHeaderTexts(f.family)[4]), xstring("Unknown header")}) {
            SCOPED_TRACE(std::string(f.name) + " / " + header);
            bool ok = false;
            const Bytes cipher = Apply(f.encrypt, plain, header, ok);
            ASSERT_TRUE(ok);
            EXPECT_EQ(cipher.size(), plain.size() / 16 * 16 + 32);

            const Bytes back = Apply(f.decrypt, cipher, header, ok);
            ASSERT_TRUE(ok);
            EXPECT_EQ(back, plain);

            // The same bytes read with the key the builder names.
            int status = -1;
            EXPECT_EQ(DecryptWithKey(cipher, f.buildKey(header), status), plain);
            EXPECT_EQ(status, kAesOk);
        }
    }
}

TEST(DataCipher, ChangedKeySettingIsUsedForWritingAndReading)
{
    TestSupport::FakeAppServices settings;
    const xstring header = "Quorin Encrypted Data 15E";
    const xstring configured = "0F0E0D0C0B0A09080706050403020100";
    settings.WriteProfileString(CipherKeys::kSection, "DataKeyE2", configured, false);

    bool ok = false;
    const Bytes cipher = Apply(&DataCipherEncryptE, Payload(), header, ok);
    ASSERT_TRUE(ok);
    int status = -1;
    EXPECT_EQ(DecryptWithKey(cipher, configured, status), Payload());
    EXPECT_EQ(status, kAesOk);
    EXPECT_EQ(Apply(&DataCipherDecryptE, cipher, header, ok), Payload());
    EXPECT_TRUE(ok);
}

TEST(DataCipher, BadConfiguredKeyFailsInsteadOfWritingWithAnotherKey)
{
    TestSupport::FakeAppServices settings;
    settings.WriteProfileString(CipherKeys::kSection, "DataKeyDDefault", "not a key", false);
    bool ok = true;
    const Bytes cipher = Apply(&DataCipherEncrypt, Payload(), "Unknown header", ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(cipher.empty());
}

TEST(DataCipher, FailuresReturnFalseAndNoBuffer)
{
    TestSupport::FakeAppServices settings;
    const struct {
        const char* name;
        Bytes cipher;
    } cases[] = {
        {"NotWholeBlocks", Bytes(33, 0x41)},
        {"OnlyIv", Bytes(16, 0x41)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool ok = true;
        EXPECT_TRUE(Apply(&DataCipherDecryptO, c.cipher, "Quorin Encrypted Data 16O", ok).empty());
        EXPECT_FALSE(ok);
    }
    bool ok = false;
    EXPECT_TRUE(Apply(&DataCipherEncrypt, Bytes(), "Quorin Encrypted Data 16D", ok).empty());
    EXPECT_TRUE(ok) << "an empty block enciphers to nothing";
}

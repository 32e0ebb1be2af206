#include "foundation/crypto/AesCipher.h"
#include "foundation/crypto/AesEngine.h"
#include "foundation/strings/StrHelpers.h"

#include <gtest/gtest.h>

#include <cryptopp/aes.h>
#include <cryptopp/filters.h>
#include <cryptopp/modes.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace Tax;

namespace {

using Bytes = std::vector<unsigned char>;

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

Bytes FromHex(const std::string& hex)
{
    std::string bytes;
    EXPECT_TRUE(StrHexDecode(hex, bytes)) << hex;
    return Bytes(bytes.begin(), bytes.end());
}

std::string ToHex(const unsigned char* data, std::size_t length)
{
    return StrHexEncode(std::string_view(reinterpret_cast<const char*>(data), length), HexCase::Upper);
}

std::string ToHex(const Bytes& bytes)
{
    return ToHex(bytes.data(), bytes.size());
}

Bytes Sequence(std::size_t length, unsigned seed = 1)
{
    Bytes bytes(length);
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<unsigned char>((i * 131 + seed * 7) ^ (i >> 3));
    return bytes;
}

const std::string kKey = "2B7E151628AED2A6ABF7158809CF4F3C";
const std::string kOtherKey = "000102030405060708090a0b0c0d0e0f";

struct BinaryResult {
    int status;
    Bytes bytes;
};

BinaryResult EncryptWithIv(const Bytes& plain, const std::string& key)
{
    unsigned char* out = reinterpret_cast<unsigned char*>(0x1);
    std::size_t length = 99;
    const int status = AesEncryptWithIv(plain.data(), plain.size(), key.c_str(), &out, &length);
    std::unique_ptr<unsigned char, FreeDeleter> owned(out);
    if (status != kAesOk) {
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(length, 0u);
    }
    return {status, out ? Bytes(out, out + length) : Bytes()};
}

BinaryResult DecryptWithIv(const Bytes& cipher, const std::string& key)
{
    unsigned char* out = reinterpret_cast<unsigned char*>(0x1);
    std::size_t length = 99;
    const int status = AesDecryptWithIv(cipher.data(), cipher.size(), key.c_str(), &out, &length);
    std::unique_ptr<unsigned char, FreeDeleter> owned(out);
    if (status != kAesOk) {
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(length, 0u);
    }
    return {status, out ? Bytes(out, out + length) : Bytes()};
}

struct TextResult {
    int status;
    std::string text;
};

TextResult EncryptHexToHex(const char* hex, const char* key)
{
    char* out = reinterpret_cast<char*>(0x1);
    const int status = AesEncryptHexToHex(hex, key, &out);
    std::unique_ptr<char, FreeDeleter> owned(out);
    if (status != kAesOk) {
        EXPECT_EQ(out, nullptr);
    }
    return {status, out ? std::string(out) : std::string()};
}

TextResult DecryptHexToHex(const char* hex, const char* key)
{
    char* out = reinterpret_cast<char*>(0x1);
    const int status = AesDecryptHexToHex(hex, key, &out);
    std::unique_ptr<char, FreeDeleter> owned(out);
    if (status != kAesOk) {
        EXPECT_EQ(out, nullptr);
    }
    return {status, out ? std::string(out) : std::string()};
}

BinaryResult DecryptHexToBytes(const char* hex, const char* key)
{
    unsigned char* out = reinterpret_cast<unsigned char*>(0x1);
    std::size_t length = 99;
    const int status = AesDecryptHexToBytes(hex, key, &out, &length);
    std::unique_ptr<unsigned char, FreeDeleter> owned(out);
    if (status != kAesOk) {
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(length, 0u);
        return {status, {}};
    }
    if (out) {
        // The plain bytes are followed by at least one zero byte.
        EXPECT_EQ(out[length], 0);
    }
    return {status, out ? Bytes(out, out + length) : Bytes()};
}

// One block enciphered on its own, as the hexadecimal form stores it.
std::string EncipherBlockHex(const Bytes& block, const std::string& key)
{
    AesContext context;
    const Bytes keyBytes = FromHex(key);
    EXPECT_EQ(AesSetKey(keyBytes.data(), 16, context), 0);
    unsigned char out[16];
    EXPECT_EQ(AesEncryptBlock(context, block.data(), out), 0);
    return ToHex(out, 16);
}

// A binary cipher text with a chosen (possibly damaged) last plain block.
Bytes BinaryCipherWithLastBlock(const Bytes& lastPlainBlock, const std::string& key)
{
    AesContext context;
    const Bytes keyBytes = FromHex(key);
    EXPECT_EQ(AesSetKey(keyBytes.data(), 16, context), 0);
    Bytes iv = Sequence(16, 9);
    Bytes cipher(32);
    EXPECT_EQ(AesEncryptBlock(context, iv.data(), cipher.data()), 0);
    EXPECT_EQ(AesCbcEncryptBlocks(context, lastPlainBlock.data(), cipher.data() + 16, 1, iv.data()), 0);
    return cipher;
}

}  // namespace

// ---- The two implementations ----

namespace {

using Internal::AesEngine;

// Runs a test on one implementation and restores the one that was active.
class EngineScope {
public:
    explicit EngineScope(AesEngine engine) : m_previous(Internal::AesActiveEngine())
    {
        m_selected = Internal::AesSelectEngine(engine);
    }
    EngineScope(const EngineScope&) = delete;
    EngineScope& operator=(const EngineScope&) = delete;
    ~EngineScope() { Internal::AesSelectEngine(m_previous); }
    bool Selected() const { return m_selected; }

private:
    AesEngine m_previous;
    bool m_selected = false;
};

// The result of call run on the given implementation.
template <typename Call>
auto On(AesEngine engine, Call call)
{
    EngineScope scope(engine);
    EXPECT_TRUE(scope.Selected());
    return call();
}

const char* EngineText(AesEngine engine)
{
    return engine == AesEngine::kProcessor ? "Processor" : "Portable";
}

std::string EngineName(const testing::TestParamInfo<AesEngine>& info)
{
    return EngineText(info.param);
}

// A test run once on the portable cipher and once on the processor's AES
// instructions (skipped where the processor has none).
class AesOnEachEngine : public testing::TestWithParam<AesEngine> {
protected:
    void SetUp() override
    {
        if (!m_scope.Selected())
            GTEST_SKIP() << "this processor has no AES instructions";
    }

private:
    EngineScope m_scope{GetParam()};
};

}  // namespace

// Failure messages name the implementation rather than its bytes.
namespace Tax::Internal {
void PrintTo(AesEngine engine, std::ostream* out)
{
    *out << EngineText(engine);
}
}  // namespace Tax::Internal

INSTANTIATE_TEST_SUITE_P(Engines, AesOnEachEngine, testing::Values(AesEngine::kPortable, AesEngine::kProcessor),
                         EngineName);

TEST(AesEngineChoice, TheProcessorsInstructionsAreUsedWherePresent)
{
    EXPECT_EQ(Internal::AesActiveEngine(),
              Internal::AesProcessorEngineAvailable() ? AesEngine::kProcessor : AesEngine::kPortable);
}

// ---- Block cipher ----

TEST_P(AesOnEachEngine, Fips197AppendixCKnownAnswers)
{
    const struct {
        const char* name;
        const char* key;
        int keyLengthBits;
        const char* cipher;
    } cases[] = {
        {"Aes128", "000102030405060708090a0b0c0d0e0f", 128, "69C4E0D86A7B0430D8CDB78070B4C55A"},
        {"Aes192", "000102030405060708090a0b0c0d0e0f1011121314151617", 192, "DDA97CA4864CDFE06EAF70A0EC0D7191"},
        {"Aes256", "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", 256,
         "8EA2B7CA516745BFEAFC49904B496089"},
    };
    const Bytes plain = FromHex("00112233445566778899aabbccddeeff");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes key = FromHex(c.key);
        for (int keyLength : {c.keyLengthBits, static_cast<int>(key.size())}) {
            AesContext context;
            ASSERT_EQ(AesSetKey(key.data(), keyLength, context), 0);
            EXPECT_EQ(context.rounds, key.size() / 4 + 6);
            unsigned char out[16];
            ASSERT_EQ(AesEncryptBlock(context, plain.data(), out), 0);
            EXPECT_EQ(ToHex(out, 16), c.cipher);
            unsigned char back[16];
            ASSERT_EQ(AesDecryptBlock(context, out, back), 0);
            EXPECT_EQ(ToHex(back, 16), ToHex(plain));
            // In place, as the hexadecimal operations use it.
            ASSERT_EQ(AesEncryptBlock(context, back, back), 0);
            EXPECT_EQ(ToHex(back, 16), c.cipher);
        }
    }
}

TEST_P(AesOnEachEngine, KeyExpansionMatchesFips197AppendixA)
{
    const Bytes key = FromHex("2b7e151628aed2a6abf7158809cf4f3c");
    AesContext context;
    ASSERT_EQ(AesSetKey(key.data(), 16, context), 0);
    EXPECT_EQ(context.schedule[4], 0xa0fafe17u);
    EXPECT_EQ(context.schedule[43], 0xb6630ca6u);

    const Bytes key192 = FromHex("8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b");
    ASSERT_EQ(AesSetKey(key192.data(), 24, context), 0);
    EXPECT_EQ(context.schedule[6], 0xfe0c91f7u);
    EXPECT_EQ(context.schedule[51], 0x01002202u);

    const Bytes key256 = FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    ASSERT_EQ(AesSetKey(key256.data(), 32, context), 0);
    EXPECT_EQ(context.schedule[59], 0x706c631eu);
}

TEST(AesBlock, RejectsOtherKeyLengths)
{
    const Bytes key = Sequence(32);
    for (int length : {0, 8, 15, 17, 20, 64, 127, 129, -16}) {
        SCOPED_TRACE(length);
        AesContext context;
        context.rounds = 10;
        EXPECT_NE(AesSetKey(key.data(), length, context), 0);
        EXPECT_EQ(context.rounds, 0);
        unsigned char block[16] = {};
        EXPECT_NE(AesEncryptBlock(context, block, block), 0);
        EXPECT_NE(AesDecryptBlock(context, block, block), 0);
        EXPECT_NE(AesCbcEncryptBlocks(context, block, block, 1, block), 0);
        EXPECT_NE(AesCbcDecryptBlocks(context, block, block, 1, block), 0);
    }
    AesContext context;
    EXPECT_NE(AesSetKey(nullptr, 16, context), 0);
    EXPECT_EQ(context.rounds, 0);
}

// NIST SP 800-38A F.2.1 / F.2.2, split over two calls to show the chain
// carries over.
TEST_P(AesOnEachEngine, CbcMatchesSp80038aAndContinuesTheChain)
{
    const Bytes key = FromHex(kKey);
    const Bytes plain = FromHex(
        "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
        "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    const std::string expected =
        "7649ABAC8119B246CEE98E9B12E9197D5086CB9B507219EE95DB113A917678B2"
        "73BED6B8E3C1743B7116E69E222295163FF1CAA1681FAC09120ECA307586E1A7";
    AesContext context;
    ASSERT_EQ(AesSetKey(key.data(), 16, context), 0);

    Bytes chain = FromHex("000102030405060708090a0b0c0d0e0f");
    Bytes cipher(64);
    ASSERT_EQ(AesCbcEncryptBlocks(context, plain.data(), cipher.data(), 1, chain.data()), 0);
    ASSERT_EQ(AesCbcEncryptBlocks(context, plain.data() + 16, cipher.data() + 16, 3, chain.data()), 0);
    EXPECT_EQ(ToHex(cipher), expected);
    EXPECT_EQ(ToHex(chain), expected.substr(96));

    chain = FromHex("000102030405060708090a0b0c0d0e0f");
    Bytes back = cipher;  // in place
    ASSERT_EQ(AesCbcDecryptBlocks(context, back.data(), back.data(), 3, chain.data()), 0);
    ASSERT_EQ(AesCbcDecryptBlocks(context, back.data() + 48, back.data() + 48, 1, chain.data()), 0);
    EXPECT_EQ(ToHex(back), ToHex(plain));
}

TEST(AesBlock, HexToBytes)
{
    unsigned char out[4] = {};
    EXPECT_EQ(AesHexToBytes("00fFa5", 6, out), kAesOk);
    EXPECT_EQ(out[0], 0x00);
    EXPECT_EQ(out[1], 0xFF);
    EXPECT_EQ(out[2], 0xA5);
    for (const char* bad : {"0G", "g0", " 1", "1-", "\xC3\xA9"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(AesHexToBytes(bad, 2, out), kAesBadHexDigit);
    }
}

// Digits are read and spelled by arithmetic; every character and every byte
// value against the standard library's reading.
TEST(AesBlock, HexDigitsOfEveryCharacterAndByte)
{
    for (int ch = 0; ch < 256; ++ch) {
        SCOPED_TRACE(ch);
        const char text[] = {static_cast<char>(ch), '0', '0', static_cast<char>(ch)};
        unsigned char out[2] = {0xEE, 0xEE};
        const bool digit = std::strchr("0123456789abcdefABCDEF", ch) != nullptr && ch != 0;
        EXPECT_EQ(AesHexToBytes(text, 4, out), digit ? kAesOk : kAesBadHexDigit);
        if (digit) {
            const int value = static_cast<int>(std::stoi(std::string(1, static_cast<char>(ch)), nullptr, 16));
            EXPECT_EQ(out[0], value * 16);
            EXPECT_EQ(out[1], value);
        }
    }

    Bytes everyByte(256);
    for (int i = 0; i < 256; ++i)
        everyByte[i] = static_cast<unsigned char>(i);
    const std::string plainHex = ToHex(everyByte);
    const TextResult cipher = EncryptHexToHex(plainHex.c_str(), kKey.c_str());
    ASSERT_EQ(cipher.status, kAesOk);
    EXPECT_EQ(cipher.text.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(DecryptHexToHex(cipher.text.c_str(), kKey.c_str()).text, plainHex);
}

// ---- Binary form ----

TEST(AesWithIv, RoundTripsAndHasTheDocumentedLayout)
{
    for (std::size_t length : {1, 15, 16, 17, 31, 32, 33, 1000}) {
        SCOPED_TRACE(length);
        const Bytes plain = Sequence(length);
        const BinaryResult cipher = EncryptWithIv(plain, kKey);
        ASSERT_EQ(cipher.status, kAesOk);
        EXPECT_EQ(cipher.bytes.size(), length / 16 * 16 + 32);

        const BinaryResult back = DecryptWithIv(cipher.bytes, kKey);
        ASSERT_EQ(back.status, kAesOk);
        EXPECT_EQ(back.bytes, plain);
    }
}

TEST(AesWithIv, SixteenBytesGiveIvDataAndAFullPaddingBlock)
{
    const Bytes plain = Sequence(16);
    const BinaryResult cipher = EncryptWithIv(plain, kKey);
    ASSERT_EQ(cipher.status, kAesOk);
    ASSERT_EQ(cipher.bytes.size(), 48u);

    // Independent reading with Crypto++: block 0 deciphers (ECB) to the IV,
    // the rest is CBC from that IV with PKCS#7 padding.
    const Bytes key = FromHex(kKey);
    CryptoPP::ECB_Mode<CryptoPP::AES>::Decryption ecb(key.data(), key.size());
    Bytes iv(16);
    ecb.ProcessData(iv.data(), cipher.bytes.data(), 16);
    CryptoPP::CBC_Mode<CryptoPP::AES>::Decryption cbc(key.data(), key.size(), iv.data());
    Bytes raw(32);
    cbc.ProcessData(raw.data(), cipher.bytes.data() + 16, 32);
    EXPECT_EQ(Bytes(raw.begin(), raw.begin() + 16), plain);
    EXPECT_EQ(Bytes(raw.begin() + 16, raw.end()), Bytes(16, 16));
}

TEST(AesWithIv, ReadsWhatCryptoPpWrites)
{
    const Bytes key = FromHex(kKey);
    const Bytes iv = Sequence(16, 4);
    const Bytes plain = Sequence(100, 2);

    CryptoPP::ECB_Mode<CryptoPP::AES>::Encryption ecb(key.data(), key.size());
    Bytes cipher(16);
    ecb.ProcessData(cipher.data(), iv.data(), 16);
    std::string body;
    CryptoPP::CBC_Mode<CryptoPP::AES>::Encryption cbc(key.data(), key.size(), iv.data());
    CryptoPP::StringSource source(plain.data(), plain.size(), true,
                                  new CryptoPP::StreamTransformationFilter(
                                      cbc, new CryptoPP::StringSink(body),
                                      CryptoPP::BlockPaddingSchemeDef::PKCS_PADDING));
    cipher.insert(cipher.end(), body.begin(), body.end());

    const BinaryResult back = DecryptWithIv(cipher, kKey);
    ASSERT_EQ(back.status, kAesOk);
    EXPECT_EQ(back.bytes, plain);
}

TEST(AesWithIv, EveryEncipheringUsesAFreshIv)
{
    const Bytes plain = Sequence(40);
    const BinaryResult first = EncryptWithIv(plain, kKey);
    const BinaryResult second = EncryptWithIv(plain, kKey);
    ASSERT_EQ(first.status, kAesOk);
    ASSERT_EQ(second.status, kAesOk);
    EXPECT_NE(Bytes(first.bytes.begin(), first.bytes.begin() + 16),
              Bytes(second.bytes.begin(), second.bytes.begin() + 16));
    EXPECT_NE(first.bytes, second.bytes);
    EXPECT_EQ(DecryptWithIv(first.bytes, kKey).bytes, plain);
    EXPECT_EQ(DecryptWithIv(second.bytes, kKey).bytes, plain);
}

TEST(AesWithIv, ChecksEveryPaddingByte)
{
    const struct {
        const char* name;
        Bytes lastBlock;
        int status;
        std::size_t plainLength;
    } cases[] = {
        {"PaddingZero", Bytes(16, 0), kAesBadPadding, 0},
        {"PaddingSeventeen", Bytes(16, 17), kAesBadPadding, 0},
        {"PaddingBytesDiffer", FromHex("00000000000000000000000003040404"), kAesBadPadding, 0},
        {"OnePaddingByte", FromHex("0102030405060708090A0B0C0D0E0F01"), kAesOk, 15},
        {"FullPaddingBlock", Bytes(16, 16), kAesOk, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BinaryResult result = DecryptWithIv(BinaryCipherWithLastBlock(c.lastBlock, kKey), kKey);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.bytes.size(), c.plainLength);
    }
}

// ---- Hexadecimal form ----

TEST(AesHex, EachBlockIsEncipheredOnItsOwn)
{
    const std::string key = "000102030405060708090a0b0c0d0e0f";
    const std::string fipsPlain = "00112233445566778899AABBCCDDEEFF";
    const std::string fipsCipher = "69C4E0D86A7B0430D8CDB78070B4C55A";
    const std::string paddingBlock = EncipherBlockHex(Bytes(16, 16), key);

    // Two equal blocks give two equal cipher blocks and a padding block.
    const TextResult two = EncryptHexToHex((fipsPlain + fipsPlain).c_str(), key.c_str());
    ASSERT_EQ(two.status, kAesOk);
    EXPECT_EQ(two.text, fipsCipher + fipsCipher + paddingBlock);

    // Three bytes: one block with thirteen bytes of padding.
    const TextResult abc = EncryptHexToHex("414243", key.c_str());
    ASSERT_EQ(abc.status, kAesOk);
    EXPECT_EQ(abc.text, EncipherBlockHex(FromHex("4142430D0D0D0D0D0D0D0D0D0D0D0D0D"), key));
}

TEST(AesHex, RoundTripsThroughBothDecipherForms)
{
    for (std::size_t bytes : {1, 15, 16, 17, 40}) {
        SCOPED_TRACE(bytes);
        const std::string plainHex = ToHex(Sequence(bytes, 3));
        const TextResult cipher = EncryptHexToHex(plainHex.c_str(), kKey.c_str());
        ASSERT_EQ(cipher.status, kAesOk);
        EXPECT_EQ(cipher.text.size(), (plainHex.size() / 32 + 1) * 32);

        const TextResult hex = DecryptHexToHex(cipher.text.c_str(), kKey.c_str());
        ASSERT_EQ(hex.status, kAesOk);
        EXPECT_EQ(hex.text, plainHex);

        const BinaryResult raw = DecryptHexToBytes(cipher.text.c_str(), kKey.c_str());
        ASSERT_EQ(raw.status, kAesOk);
        EXPECT_EQ(ToHex(raw.bytes), plainHex);
    }
}

TEST(AesHex, LowerCaseDigitsAreRead)
{
    const std::string plainHex = "00aabbccddeeff";
    const TextResult cipher = EncryptHexToHex(plainHex.c_str(), kOtherKey.c_str());
    ASSERT_EQ(cipher.status, kAesOk);
    const std::string lower = AsciiLower(cipher.text);
    const TextResult back = DecryptHexToHex(lower.c_str(), kOtherKey.c_str());
    ASSERT_EQ(back.status, kAesOk);
    EXPECT_EQ(back.text, "00AABBCCDDEEFF");
}

// ---- Status codes ----

namespace {

int FailingSetKey(const unsigned char*, int, AesContext& context)
{
    context.rounds = 0;
    return 1;
}
int FailingBlock(const AesContext&, const unsigned char*, unsigned char*)
{
    return 1;
}
bool FailingRandom(unsigned char*, std::size_t)
{
    return false;
}

// Installs stand-in primitives for one test and restores the real ones.
class FaultyPrimitives {
public:
    explicit FaultyPrimitives(const AesPrimitives& primitives) : m_primitives(primitives)
    {
        m_previous = AesSetPrimitives(&m_primitives);
    }
    ~FaultyPrimitives() { AesSetPrimitives(m_previous); }

private:
    AesPrimitives m_primitives;
    const AesPrimitives* m_previous = nullptr;
};

AesPrimitives With(void (*change)(AesPrimitives&))
{
    AesPrimitives p = AesDefaultPrimitives();
    change(p);
    return p;
}

}  // namespace

TEST(AesStatus, EveryCodeIsProducedByTheCaseThatProvokesIt)
{
    const std::string hexBlock = ToHex(Sequence(16));
    const std::string goodHexCipher = EncryptHexToHex(hexBlock.c_str(), kKey.c_str()).text;
    const Bytes goodBinaryCipher = EncryptWithIv(Sequence(20), kKey).bytes;
    ASSERT_EQ(goodHexCipher.size(), 64u);
    ASSERT_EQ(goodBinaryCipher.size(), 48u);
    const std::string badPaddingHex = EncipherBlockHex(Bytes(16, 0x11), kKey);
    const Bytes badPaddingBinary = BinaryCipherWithLastBlock(Bytes(16, 0), kKey);

    const AesPrimitives noKeySchedule = With([](AesPrimitives& p) { p.setKey = &FailingSetKey; });
    const AesPrimitives noEncipher = With([](AesPrimitives& p) { p.encryptBlock = &FailingBlock; });
    const AesPrimitives noDecipher = With([](AesPrimitives& p) { p.decryptBlock = &FailingBlock; });
    const AesPrimitives noRandom = With([](AesPrimitives& p) { p.randomBytes = &FailingRandom; });

    const Bytes small = Sequence(20);
    const struct {
        const char* name;
        const AesPrimitives* primitives;
        std::function<int()> call;
        int status;
    } cases[] = {
        {"EmptyBinaryPlain", nullptr, [&] { return EncryptWithIv({}, "bad key").status; }, kAesOk},
        {"EmptyBinaryCipher", nullptr, [&] { return DecryptWithIv({}, "bad key").status; }, kAesOk},
        {"EmptyHexPlain", nullptr, [&] { return EncryptHexToHex("", "bad").status; }, kAesOk},
        {"EmptyHexCipher", nullptr, [&] { return DecryptHexToHex("", "bad").status; }, kAesOk},
        {"EmptyHexCipherToBytes", nullptr, [&] { return DecryptHexToBytes(nullptr, "bad").status; }, kAesOk},

        {"AbsurdPlainLength", nullptr,
         [&] {
             unsigned char* out = nullptr;
             std::size_t length = 0;
             return AesEncryptWithIv(small.data(), static_cast<std::size_t>(-1) - 8, kKey.c_str(), &out, &length);
         },
         kAesNoMemory},
        {"AbsurdCipherLength", nullptr,
         [&] {
             unsigned char* out = nullptr;
             std::size_t length = 0;
             return AesDecryptWithIv(small.data(), static_cast<std::size_t>(-1) & ~std::size_t{15}, kKey.c_str(),
                                     &out, &length);
         },
         kAesNoMemory},

        {"NoRandomSource", &noRandom, [&] { return EncryptWithIv(small, kKey).status; }, kAesEncryptFailed},
        {"BinaryBlockNotEnciphered", &noEncipher, [&] { return EncryptWithIv(small, kKey).status; },
         kAesEncryptFailed},
        {"HexBlockNotEnciphered", &noEncipher, [&] { return EncryptHexToHex("4142", kKey.c_str()).status; },
         kAesEncryptFailed},

        {"BinaryBlockNotDeciphered", &noDecipher, [&] { return DecryptWithIv(goodBinaryCipher, kKey).status; },
         kAesDecryptFailed},
        {"HexBlockNotDeciphered", &noDecipher,
         [&] { return DecryptHexToHex(goodHexCipher.c_str(), kKey.c_str()).status; }, kAesDecryptFailed},
        {"HexToBytesBlockNotDeciphered", &noDecipher,
         [&] { return DecryptHexToBytes(goodHexCipher.c_str(), kKey.c_str()).status; }, kAesDecryptFailed},

        {"KeyScheduleEncipher", &noKeySchedule, [&] { return EncryptWithIv(small, kKey).status; },
         kAesKeyScheduleFailed},
        {"KeyScheduleDecipher", &noKeySchedule, [&] { return DecryptWithIv(goodBinaryCipher, kKey).status; },
         kAesKeyScheduleFailed},
        {"KeyScheduleHex", &noKeySchedule, [&] { return EncryptHexToHex("41", kKey.c_str()).status; },
         kAesKeyScheduleFailed},

        {"BinaryBadPadding", nullptr, [&] { return DecryptWithIv(badPaddingBinary, kKey).status; }, kAesBadPadding},
        {"HexBadPadding", nullptr, [&] { return DecryptHexToHex(badPaddingHex.c_str(), kKey.c_str()).status; },
         kAesBadPadding},
        {"HexToBytesBadPadding", nullptr,
         [&] { return DecryptHexToBytes(badPaddingHex.c_str(), kKey.c_str()).status; }, kAesBadPadding},

        {"BinaryCipherOf20Bytes", nullptr, [&] { return DecryptWithIv(Sequence(20), kKey).status; },
         kAesBadCipherLength},
        {"BinaryCipherOnlyIv", nullptr, [&] { return DecryptWithIv(Sequence(16), kKey).status; },
         kAesBadCipherLength},
        {"LengthCheckedBeforeKey", nullptr, [&] { return DecryptWithIv(Sequence(20), "short").status; },
         kAesBadCipherLength},

        {"HexPlainBadDigit", nullptr, [&] { return EncryptHexToHex("41G2", kKey.c_str()).status; }, kAesBadHexDigit},
        {"HexPlainBadDigitInWholeBlock", nullptr,
         [&] { return EncryptHexToHex((std::string(31, '0') + "X00").c_str(), kKey.c_str()).status; },
         kAesBadHexDigit},
        {"HexCipherBadDigit", nullptr,
         [&] { return DecryptHexToHex((std::string(31, '0') + "Z").c_str(), kKey.c_str()).status; },
         kAesBadHexDigit},
        {"HexCipherToBytesBadDigit", nullptr,
         [&] { return DecryptHexToBytes((std::string(32, '0') + std::string(31, '1') + " ").c_str(), kKey.c_str()).status; },
         kAesBadHexDigit},

        {"HexCipherOf40Digits", nullptr,
         [&] { return DecryptHexToHex(std::string(40, '0').c_str(), kKey.c_str()).status; }, kAesBadHexLength},
        {"HexCipherToBytesOf40Digits", nullptr,
         [&] { return DecryptHexToBytes(std::string(40, '0').c_str(), kKey.c_str()).status; }, kAesBadHexLength},
        {"HexPlainOddDigits", nullptr, [&] { return EncryptHexToHex("414", kKey.c_str()).status; },
         kAesBadHexLength},
        {"HexLengthCheckedBeforeKey", nullptr, [&] { return EncryptHexToHex("414", "G").status; },
         kAesBadHexLength},

        {"KeyWithG", nullptr, [&] { return EncryptWithIv(small, "2B7E151628AED2A6ABF7158809CF4F3G").status; },
         kAesBadKeyDigit},
        {"KeyWithBlank", nullptr,
         [&] { return DecryptHexToHex(goodHexCipher.c_str(), "2B7E151628AED2A6 BF7158809CF4F3C").status; },
         kAesBadKeyDigit},

        {"KeyOf31Characters", nullptr, [&] { return EncryptWithIv(small, kKey.substr(1)).status; },
         kAesBadKeyLength},
        {"KeyOf33Characters", nullptr, [&] { return DecryptWithIv(goodBinaryCipher, kKey + "0").status; },
         kAesBadKeyLength},
        {"NullKey", nullptr, [&] { return EncryptHexToHex("41", nullptr).status; }, kAesBadKeyLength},
        {"KeyLengthCheckedBeforeDigits", nullptr,
         [&] { return DecryptHexToBytes(goodHexCipher.c_str(), "GGGG").status; }, kAesBadKeyLength},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<FaultyPrimitives> faults;
        if (c.primitives)
            faults = std::make_unique<FaultyPrimitives>(*c.primitives);
        EXPECT_EQ(c.call(), c.status);
    }
}

TEST(AesStatus, WrongKeyIsCaughtByThePaddingCheckAlmostAlways)
{
    // With every padding byte checked a wrong key passes about once in 256
    // tries; over 64 fixed texts at least 60 must be refused.
    int refused = 0;
    for (unsigned seed = 0; seed < 64; ++seed) {
        const std::string plainHex = ToHex(Sequence(20, seed));
        const TextResult cipher = EncryptHexToHex(plainHex.c_str(), kKey.c_str());
        ASSERT_EQ(cipher.status, kAesOk);
        if (DecryptHexToHex(cipher.text.c_str(), kOtherKey.c_str()).status == kAesBadPadding)
            ++refused;
    }
    EXPECT_GE(refused, 60);
}

// ---- Stored known answers ----

namespace {

struct KnownAnswer {
    int line;
    std::string form;                // "with-iv", "hex" or "cbc"
    std::vector<std::string> fields;  // upper-case hexadecimal values
};

// The module's outputs as recorded from the earlier table-driven cipher: the
// data files and texts written then must still open, and new ones must be
// the same bytes.
std::vector<KnownAnswer> ReadKnownAnswers()
{
    std::ifstream file(std::string(TAX_TEST_SOURCE_DIR) + "/data/aes_known_answers.txt");
    EXPECT_TRUE(file.is_open());
    std::vector<KnownAnswer> answers;
    std::string text;
    for (int line = 1; std::getline(file, text); ++line) {
        if (text.empty() || text[0] == '#')
            continue;
        std::istringstream words(text);
        KnownAnswer answer{line, {}, {}};
        words >> answer.form;
        for (std::string field; words >> field;)
            answer.fields.push_back(field);
        answers.push_back(answer);
    }
    return answers;
}

const Bytes* g_fixedIv = nullptr;

bool FixedIv(unsigned char* out, std::size_t count)
{
    std::memcpy(out, g_fixedIv->data(), count);
    return true;
}

// Checks one stored answer both ways; every form must be there.
void CheckKnownAnswer(const KnownAnswer& answer)
{
    SCOPED_TRACE("line " + std::to_string(answer.line) + " (" + answer.form + ")");
    const auto& f = answer.fields;
    if (answer.form == "with-iv") {
        ASSERT_EQ(f.size(), 4u);
        const Bytes iv = FromHex(f[1]);
        g_fixedIv = &iv;
        {
            FaultyPrimitives fixedIv(With([](AesPrimitives& p) { p.randomBytes = &FixedIv; }));
            const BinaryResult cipher = EncryptWithIv(FromHex(f[2]), f[0]);
            ASSERT_EQ(cipher.status, kAesOk);
            EXPECT_EQ(ToHex(cipher.bytes), f[3]);
        }
        const BinaryResult plain = DecryptWithIv(FromHex(f[3]), f[0]);
        ASSERT_EQ(plain.status, kAesOk);
        EXPECT_EQ(ToHex(plain.bytes), f[2]);
    } else if (answer.form == "hex") {
        ASSERT_EQ(f.size(), 3u);
        const TextResult cipher = EncryptHexToHex(f[1].c_str(), f[0].c_str());
        ASSERT_EQ(cipher.status, kAesOk);
        EXPECT_EQ(cipher.text, f[2]);
        EXPECT_EQ(DecryptHexToHex(f[2].c_str(), f[0].c_str()).text, f[1]);
        EXPECT_EQ(ToHex(DecryptHexToBytes(f[2].c_str(), f[0].c_str()).bytes), f[1]);
    } else if (answer.form == "cbc") {
        ASSERT_EQ(f.size(), 4u);
        const Bytes key = FromHex(f[0]);
        AesContext context;
        ASSERT_EQ(AesSetKey(key.data(), static_cast<int>(key.size()), context), 0);
        const Bytes plain = FromHex(f[2]);
        const std::size_t blocks = plain.size() / 16;
        Bytes chain = FromHex(f[1]);
        Bytes cipher(plain.size());
        ASSERT_EQ(AesCbcEncryptBlocks(context, plain.data(), cipher.data(), blocks, chain.data()), 0);
        EXPECT_EQ(ToHex(cipher), f[3]);
        chain = FromHex(f[1]);
        Bytes back(cipher.size());
        ASSERT_EQ(AesCbcDecryptBlocks(context, cipher.data(), back.data(), blocks, chain.data()), 0);
        EXPECT_EQ(ToHex(back), f[2]);
    } else {
        ADD_FAILURE() << "unknown form";
    }
}

}  // namespace

TEST_P(AesOnEachEngine, StoredOutputsAreReproducedAndRead)
{
    const std::vector<KnownAnswer> answers = ReadKnownAnswers();
    std::map<std::string, int> perForm;
    for (const KnownAnswer& answer : answers) {
        CheckKnownAnswer(answer);
        ++perForm[answer.form];
    }
    EXPECT_EQ(perForm["with-iv"], 28);
    EXPECT_EQ(perForm["hex"], 12);
    EXPECT_EQ(perForm["cbc"], 18);
}

// ---- The implementations against each other ----

namespace {

class AesEngines : public testing::Test {
protected:
    void SetUp() override
    {
        if (!Internal::AesProcessorEngineAvailable())
            GTEST_SKIP() << "this processor has no AES instructions";
    }
    std::mt19937 m_random{20161};

    Bytes RandomBytes(std::size_t count)
    {
        Bytes bytes(count);
        for (auto& b : bytes)
            b = static_cast<unsigned char>(m_random());
        return bytes;
    }
    std::size_t Below(std::size_t limit) { return m_random() % limit; }
};

}  // namespace

// Random keys of every size, IVs, block counts around the interleaving width,
// misaligned buffers, in place or not, one call or two: the processor's path
// must give exactly the portable path's bytes, and each must read the other's.
TEST_F(AesEngines, BlockOperationsAgreeOnRandomInputs)
{
    for (int round = 0; round < 400; ++round) {
        const std::size_t keyBytes = 16 + 8 * Below(3);
        const std::size_t blocks = Below(42);
        const std::size_t split = blocks ? Below(blocks + 1) : 0;
        const std::size_t offset = Below(16);
        const bool inPlace = Below(2) == 1;
        SCOPED_TRACE(testing::Message() << "key " << keyBytes << " blocks " << blocks << " split " << split
                                        << " offset " << offset << (inPlace ? " in place" : ""));
        const Bytes key = RandomBytes(keyBytes);
        const Bytes iv = RandomBytes(16);
        const Bytes plain = RandomBytes(blocks * 16);

        AesContext portableKey;
        AesContext processorKey;
        ASSERT_EQ(On(AesEngine::kPortable, [&] { return AesSetKey(key.data(), int(keyBytes), portableKey); }), 0);
        ASSERT_EQ(On(AesEngine::kProcessor, [&] { return AesSetKey(key.data(), int(keyBytes), processorKey); }), 0);
        ASSERT_EQ(portableKey.rounds, processorKey.rounds);
        ASSERT_EQ(std::memcmp(portableKey.schedule, processorKey.schedule, 4 * 4 * (portableKey.rounds + 1)), 0);

        // Enciphers or deciphers source in two calls that continue one chain.
        auto run = [&](AesEngine engine, bool encipher, const Bytes& source) {
            return On(engine, [&] {
                Bytes buffer(source.size() + 32);
                unsigned char* in = buffer.data() + offset;
                std::copy(source.begin(), source.end(), in);
                Bytes separate(source.size() + 32);
                unsigned char* out = inPlace ? in : separate.data() + 15 - offset;
                Bytes chain = iv;
                auto step = encipher ? &AesCbcEncryptBlocks : &AesCbcDecryptBlocks;
                EXPECT_EQ(step(portableKey, in, out, split, chain.data()), 0);
                EXPECT_EQ(step(portableKey, in + 16 * split, out + 16 * split, blocks - split, chain.data()), 0);
                Bytes result(out, out + source.size());
                result.insert(result.end(), chain.begin(), chain.end());
                return result;
            });
        };
        const Bytes portableCipher = run(AesEngine::kPortable, true, plain);
        ASSERT_EQ(run(AesEngine::kProcessor, true, plain), portableCipher);
        const Bytes cipher(portableCipher.begin(), portableCipher.end() - 16);
        const Bytes expectedPlain = [&] {
            Bytes p = plain;
            const Bytes lastChain = blocks ? Bytes(cipher.end() - 16, cipher.end()) : iv;
            p.insert(p.end(), lastChain.begin(), lastChain.end());
            return p;
        }();
        EXPECT_EQ(run(AesEngine::kProcessor, false, cipher), expectedPlain);
        EXPECT_EQ(run(AesEngine::kPortable, false, cipher), expectedPlain);

        // Single blocks, with a context made by the other implementation.
        if (blocks) {
            unsigned char portableBlock[16];
            unsigned char processorBlock[16];
            On(AesEngine::kPortable, [&] { return AesEncryptBlock(processorKey, plain.data(), portableBlock); });
            On(AesEngine::kProcessor, [&] { return AesEncryptBlock(portableKey, plain.data(), processorBlock); });
            EXPECT_EQ(ToHex(processorBlock, 16), ToHex(portableBlock, 16));
            On(AesEngine::kProcessor, [&] { return AesDecryptBlock(portableKey, portableBlock, processorBlock); });
            EXPECT_EQ(ToHex(processorBlock, 16), ToHex(plain.data(), 16));
        }
    }
}

// The whole-buffer forms with their padding, on lengths around every block
// and interleaving boundary: the same bytes from both, each reading the
// other's.
TEST_F(AesEngines, WholeBufferFormsAgreeOnRandomInputs)
{
    for (int round = 0; round < 300; ++round) {
        const std::size_t length = round < 160 ? std::size_t(round + 1) : 1 + Below(2000);
        SCOPED_TRACE(testing::Message() << "length " << length);
        const std::string key = ToHex(RandomBytes(16));
        const Bytes iv = RandomBytes(16);
        const Bytes plain = RandomBytes(length);

        g_fixedIv = &iv;
        FaultyPrimitives fixedIv(With([](AesPrimitives& p) { p.randomBytes = &FixedIv; }));
        const BinaryResult portable = On(AesEngine::kPortable, [&] { return EncryptWithIv(plain, key); });
        const BinaryResult processor = On(AesEngine::kProcessor, [&] { return EncryptWithIv(plain, key); });
        ASSERT_EQ(portable.status, kAesOk);
        ASSERT_EQ(processor.status, kAesOk);
        EXPECT_EQ(processor.bytes, portable.bytes);
        EXPECT_EQ(On(AesEngine::kProcessor, [&] { return DecryptWithIv(portable.bytes, key); }).bytes, plain);
        EXPECT_EQ(On(AesEngine::kPortable, [&] { return DecryptWithIv(processor.bytes, key); }).bytes, plain);

        if (length > 200)
            continue;
        const std::string plainHex = ToHex(plain);
        const TextResult portableHex =
            On(AesEngine::kPortable, [&] { return EncryptHexToHex(plainHex.c_str(), key.c_str()); });
        const TextResult processorHex =
            On(AesEngine::kProcessor, [&] { return EncryptHexToHex(plainHex.c_str(), key.c_str()); });
        EXPECT_EQ(processorHex.text, portableHex.text);
        EXPECT_EQ(On(AesEngine::kProcessor, [&] { return DecryptHexToHex(portableHex.text.c_str(), key.c_str()); }).text,
                  plainHex);
        EXPECT_EQ(
            On(AesEngine::kPortable, [&] { return DecryptHexToBytes(processorHex.text.c_str(), key.c_str()); }).bytes,
            plain);
    }
}

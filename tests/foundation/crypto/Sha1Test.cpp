#include "foundation/crypto/Sha1.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Sha1Hex(const std::string& message)
{
    unsigned char digest[Tax::kSha1DigestSize];
    Tax::Sha1Digest(reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest);
    char hex[Tax::kSha1HexSize];
    Tax::Sha1ToHex(digest, hex);
    return hex;
}

}  // namespace

TEST(Sha1, MatchesStandardVectors)
{
    const struct {
        const char* name;
        std::string message;
        const char* digest;
    } cases[] = {
        {"Empty", "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"Abc", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"448Bits", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {"896Bits",
         "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
         "a49b2446a02c645bf419f995b67091253a04a259"},
        {"OneMillionA", std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Sha1Hex(c.message), c.digest);
    }
}

// Messages whose padding spills into a second final block (55, 56, 63, 64
// bytes) are where a length or padding slip shows.
TEST(Sha1, PaddingBoundaries)
{
    const struct {
        std::size_t length;
        const char* digest;
    } cases[] = {
        {55, "c1c8bbdc22796e28c0e15163d20899b65621d65a"},
        {56, "c2db330f6083854c99d4b5bfb6e8f29f201be699"},
        {63, "03f09f5b158a7a8cdad920bddc29b81c18a551f5"},
        {64, "0098ba824b5c16427bd7a1122a5a442a25ec644d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(Sha1Hex(std::string(c.length, 'a')), c.digest);
    }
}

TEST(Sha1, HexIsLowerCaseAndZeroTerminated)
{
    unsigned char digest[Tax::kSha1DigestSize];
    for (std::size_t i = 0; i < sizeof digest; ++i)
        digest[i] = static_cast<unsigned char>(0xF0 + i % 16);
    char hex[Tax::kSha1HexSize + 1];
    hex[Tax::kSha1HexSize] = 'x';
    Tax::Sha1ToHex(digest, hex);
    EXPECT_EQ(std::string(hex), "f0f1f2f3f4f5f6f7f8f9fafbfcfdfefff0f1f2f3");
    EXPECT_EQ(hex[Tax::kSha1HexSize], 'x') << "writes no more than 41 characters";
}

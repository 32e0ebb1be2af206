#include "foundation/crypto/Base64Coder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using Tax::CBase64Coder;

namespace {

std::string Encoded(const CBase64Coder& coder)
{
    return std::string(coder.GetEncoded(), coder.GetEncodedLength());
}

std::string Decoded(const CBase64Coder& coder)
{
    return std::string(reinterpret_cast<const char*>(coder.GetDecoded()), coder.GetDecodedLength());
}

struct VectorCase {
    const char* name;
    std::string plain;
    std::string encoded;
};

// RFC 4648 section 10, plus the short groups the serializers produce most.
const std::vector<VectorCase> kRfcVectors = {
    {"Empty", "", ""},
    {"F", "f", "Zg=="},
    {"Fo", "fo", "Zm8="},
    {"Foo", "foo", "Zm9v"},
    {"Foob", "foob", "Zm9vYg=="},
    {"Fooba", "fooba", "Zm9vYmE="},
    {"Foobar", "foobar", "Zm9vYmFy"},
    {"Abc", "abc", "YWJj"},
    {"Ab", "ab", "YWI="},
    {"A", "a", "YQ=="},
};

}  // namespace

TEST(Base64Coder, EncodesRfcVectors)
{
    CBase64Coder coder;
    for (const auto& c : kRfcVectors) {
        SCOPED_TRACE(c.name);
        coder.EncodeBytes(reinterpret_cast<const unsigned char*>(c.plain.data()), c.plain.size());
        EXPECT_EQ(Encoded(coder), c.encoded);
        EXPECT_EQ(std::string(coder.GetEncoded()), c.encoded) << "encoded text is zero-terminated";
        coder.EncodeText(c.plain.c_str());
        EXPECT_EQ(Encoded(coder), c.encoded);
    }
}

TEST(Base64Coder, DecodesRfcVectors)
{
    CBase64Coder coder;
    for (const auto& c : kRfcVectors) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(coder.DecodeBytes(c.encoded.data(), c.encoded.size()));
        EXPECT_EQ(Decoded(coder), c.plain);
        EXPECT_TRUE(coder.DecodeText(c.encoded.c_str()));
        EXPECT_EQ(Decoded(coder), c.plain);
    }
}

TEST(Base64Coder, RoundTripsEveryByteValue)
{
    std::vector<unsigned char> bytes;
    for (int round = 0; round < 3; ++round)
        for (int b = 0; b < 256; ++b)
            bytes.push_back(static_cast<unsigned char>(b ^ (round * 37)));
    CBase64Coder coder;
    for (std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{255}, bytes.size()}) {
        SCOPED_TRACE(length);
        coder.EncodeBytes(bytes.data(), length);
        const std::string text = Encoded(coder);
        EXPECT_EQ(text.size(), (length + 2) / 3 * 4);
        CBase64Coder decoder;
        ASSERT_TRUE(decoder.DecodeText(text.c_str()));
        ASSERT_EQ(decoder.GetDecodedLength(), length);
        EXPECT_EQ(0, std::memcmp(decoder.GetDecoded(), bytes.data(), length));
    }
}

TEST(Base64Coder, SkipsBlanksAndLineBreaks)
{
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"Blank", "YW Jj"},
        {"LineFeed", "YW\nJj"},
        {"CrLf", "YW\r\nJj\r\n"},
        {"TabAndFormFeed", "\tYW\fJj"},
    };
    CBase64Coder coder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(coder.DecodeText(c.text));
        EXPECT_EQ(Decoded(coder), "abc");
    }
}

TEST(Base64Coder, AcceptsMissingPadding)
{
    CBase64Coder coder;
    EXPECT_TRUE(coder.DecodeText("YQ"));
    EXPECT_EQ(Decoded(coder), "a");
    EXPECT_TRUE(coder.DecodeText("YWI"));
    EXPECT_EQ(Decoded(coder), "ab");
}

TEST(Base64Coder, FlagsMalformedInputButStillDecodesAsTheTableSays)
{
    const struct {
        const char* name;
        const char* text;
        std::size_t decodedLength;
    } cases[] = {
        {"ForeignCharacter", "YW*j", 3},
        {"SingleTrailingCharacter", "YWJjY", 4},
        {"PaddingInFirstPosition", "=WJj", 3},
        {"DataAfterPadding", "YQ=A", 3},
        {"PaddingBeforeLastGroup", "YQ==YWJj", 4},
        {"Underscore", "YW_j", 3},
    };
    CBase64Coder coder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(coder.DecodeText(c.text));
        EXPECT_EQ(coder.GetDecodedLength(), c.decodedLength);
    }
}

TEST(Base64Coder, NullTextLeavesNothing)
{
    CBase64Coder coder;
    coder.EncodeText(nullptr);
    EXPECT_EQ(coder.GetEncodedLength(), 0u);
    EXPECT_TRUE(coder.DecodeText(nullptr));
    EXPECT_EQ(coder.GetDecodedLength(), 0u);
}

TEST(Base64Coder, LongTextIsZeroTerminatedAndBuffersAreReused)
{
    const std::vector<unsigned char> bytes(3000, 0xA5);
    CBase64Coder coder;
    coder.EncodeBytes(bytes.data(), bytes.size());
    ASSERT_EQ(coder.GetEncodedLength(), 4000u);
    EXPECT_EQ(coder.GetEncoded()[4000], '\0');
    EXPECT_EQ(std::strlen(coder.GetEncoded()), 4000u);

    // A shorter call afterwards leaves no trace of the longer text.
    coder.EncodeText("ab");
    EXPECT_EQ(std::string(coder.GetEncoded()), "YWI=");

    const std::string longText(4000, 'p');
    coder.EncodeBytes(reinterpret_cast<const unsigned char*>(longText.data()), longText.size());
    const std::string encoded = Encoded(coder);
    EXPECT_TRUE(coder.DecodeText(encoded.c_str()));
    EXPECT_EQ(Decoded(coder), longText);
}

#include "foundation/strings/UrlDecoder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct DecodeCase {
    const char* name;
    std::string source;
    std::string expected;
};

void CheckDecode(const DecodeCase& c)
{
    SCOPED_TRACE(c.name);
    std::string out = "stale";
    UrlDecoder(c.source).Decode(out);
    EXPECT_EQ(c.expected, out);
}

TEST(UrlDecoderTest, DecodesFormData)
{
    const DecodeCase cases[] = {
        {"plain text", "abc", "abc"},
        {"plus is blank", "first+last", "first last"},
        {"percent escapes", "a%2Fb%3d", "a/b="},
        {"upper and lower hex", "%4a%4A", "JJ"},
        {"escaped plus stays plus", "1%2B1", "1+1"},
        {"escaped percent", "100%25", "100%"},
        {"high byte", "%C3%A9", "\xC3\xA9"},
        {"zero byte", std::string("a%00b"), std::string("a\0b", 3)},
        {"empty source", "", ""},
        {"percent at end gives empty", "abc%", ""},
        {"percent with one digit gives empty", "abc%4", ""},
        {"non-hex first digit gives empty", "a%G1b", ""},
        {"non-hex second digit gives empty", "a%1zb", ""},
        {"blank after percent gives empty", "a% 1b", ""},
    };
    for (const DecodeCase& c : cases)
        CheckDecode(c);
}

}  // namespace

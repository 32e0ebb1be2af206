#include "foundation/strings/PercentCoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using Tax::BadPercentEscape;
using Tax::PercentDecode;
using Tax::PercentDecodeOptions;
using Tax::PercentEncode;
using Tax::PercentEncodeOptions;

struct EncodeCase {
    const char* name;
    std::string_view text;
    PercentEncodeOptions options;
    std::string expected;
};

TEST(PercentCodingTest, Encodes)
{
    const PercentEncodeOptions unreserved{.keep = Tax::kUrlUnreservedMarks};
    const PercentEncodeOptions lowerHex{.upperHex = false};
    const EncodeCase cases[] = {
        {"letters and digits stay", "Az09", {}, "Az09"},
        {"empty", "", {}, ""},
        {"blank and marks", "a b-c.d_e~f", {}, "a%20b%2Dc%2Ed%5Fe%7Ef"},
        {"unreserved marks kept", "a b-c.d_e~f", unreserved, "a%20b-c.d_e~f"},
        {"plus and percent always escaped", "1+1=2%", unreserved, "1%2B1%3D2%25"},
        {"lower-case hex", "/?&\xFF", lowerHex, "%2f%3f%26%ff"},
        {"UTF-8 bytes one by one", "\xC3\xA9", {}, "%C3%A9"},
        {"NUL escaped", std::string_view("a\0b", 3), unreserved, "a%00b"},
        {"upper half never taken for a letter", "\xC9", lowerHex, "%c9"},
    };
    for (const EncodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, PercentEncode(c.text, c.options));
    }
}

struct DecodeCase {
    const char* name;
    std::string_view text;
    // Expected result for the strict, keeping and hex-prefix readings; a
    // missing strict result means the strict decoder refuses the text.
    std::optional<std::string> strict;
    std::string keep;
    std::string hexPrefix;
};

TEST(PercentCodingTest, DecodesWithEachReadingOfBadEscapes)
{
    const DecodeCase cases[] = {
        {"plain", "abc", "abc", "abc", "abc"},
        {"empty", "", "", "", ""},
        {"escapes in either case", "a%2Fb%2f%4a", "a/b/J", "a/b/J", "a/b/J"},
        {"escaped percent is not read again", "%2541", "%41", "%41", "%41"},
        {"high and NUL bytes", "%C3%A9%00", std::string("\xC3\xA9\0", 3), std::string("\xC3\xA9\0", 3), std::string("\xC3\xA9\0", 3)},
        {"percent at the end", "ab%", std::nullopt, "ab%", std::string("ab\0", 3)},
        {"one digit at the end", "ab%4", std::nullopt, "ab%4", "ab\x04"},
        {"second digit not hex", "%4G!", std::nullopt, "%4G!", "\x04!"},
        {"first digit not hex", "%G4!", std::nullopt, "%G4!", std::string("\0!", 2)},
        {"blank after percent", "% 41", std::nullopt, "% 41", std::string("\0" "1", 2)},
        {"double percent", "%%41", std::nullopt, "%A", std::string("\0" "1", 2)},
        {"plus untouched without the form option", "a+b", "a+b", "a+b", "a+b"},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out = "stale";
        const bool strictOk = PercentDecode(c.text, out);
        EXPECT_EQ(c.strict.has_value(), strictOk);
        EXPECT_EQ(c.strict.value_or(""), out);

        out = "stale";
        EXPECT_TRUE(PercentDecode(c.text, out, {.badEscape = BadPercentEscape::Keep}));
        EXPECT_EQ(c.keep, out);

        out = "stale";
        EXPECT_TRUE(PercentDecode(c.text, out, {.badEscape = BadPercentEscape::HexPrefix}));
        EXPECT_EQ(c.hexPrefix, out);
    }
}

TEST(PercentCodingTest, PlusAsSpaceForFormData)
{
    const PercentDecodeOptions form{.plusAsSpace = true};
    std::string out;
    EXPECT_TRUE(PercentDecode("first+last%2B1++", out, form));
    EXPECT_EQ("first last+1  ", out);
    EXPECT_FALSE(PercentDecode("a+b%", out, form));
    EXPECT_EQ("", out);
    EXPECT_TRUE(PercentDecode("a+b%", out, {.plusAsSpace = true, .badEscape = BadPercentEscape::Keep}));
    EXPECT_EQ("a b%", out);
}

TEST(PercentCodingTest, DecodeMayReadTheTextItWrites)
{
    std::string text = "a%20b";
    EXPECT_TRUE(PercentDecode(text, text));
    EXPECT_EQ("a b", text);
}

TEST(PercentCodingTest, EncodedTextDecodesBack)
{
    std::string every;
    for (int c = 0; c < 256; ++c)
        every += static_cast<char>(c);
    for (const bool upper : {true, false}) {
        std::string out;
        EXPECT_TRUE(PercentDecode(PercentEncode(every, {.upperHex = upper}), out, {.plusAsSpace = true}));
        EXPECT_EQ(every, out);
    }
}

}  // namespace

#include "foundation/strings/StrHelpers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

struct TrimCase {
    const char* name;
    const char* text;
    const char* chars;
    const char* left;
    const char* right;
    const char* both;
};

void CheckTrims(const TrimCase& c)
{
    SCOPED_TRACE(c.name);
    std::string left = c.text;
    StrTrimLeft(left, c.chars);
    EXPECT_EQ(c.left, left);
    std::string right = c.text;
    StrTrimRight(right, c.chars);
    EXPECT_EQ(c.right, right);
    std::string both = c.text;
    StrTrim(both, c.chars);
    EXPECT_EQ(c.both, both);
}

TEST(StrHelpersTest, TrimsRemoveCharactersOfTheSet)
{
    const TrimCase cases[] = {
        {"blanks", "  a b  ", " ", "a b  ", "  a b", "a b"},
        {"all in set", "\r\n\t ", " \t\r\n", "", "", ""},
        {"empty", "", " ", "", "", ""},
        {"set of several", "-+a+-", "+-", "a+-", "-+a", "a"},
        {"null set removes nothing", " a ", nullptr, " a ", " a ", " a "},
    };
    for (const TrimCase& c : cases)
        CheckTrims(c);
}

struct BlankTrimCase {
    const char* name;
    std::string_view text;
    std::string_view left;
    std::string_view right;
    std::string_view both;
};

TEST(StrHelpersTest, TrimmedRemovesTheAsciiBlanksOnly)
{
    const BlankTrimCase cases[] = {
        {"empty", "", "", "", ""},
        {"nothing to trim", "a b", "a b", "a b", "a b"},
        {"all blanks", " \t\r\n\v\f", "", "", ""},
        {"each blank at both ends", "\v\f\t a\tb \r\n", "a\tb \r\n", "\v\f\t a\tb", "a\tb"},
        {"inner blanks stay", "  a  b  ", "a  b  ", "  a  b", "a  b"},
        {"no-break space is no blank", "\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0",
         "\xC2\xA0x\xC2\xA0"},
        {"UTF-8 next to blanks kept whole", " \xC3\xA9 ", "\xC3\xA9 ", " \xC3\xA9", "\xC3\xA9"},
        {"NUL is no blank", std::string_view(" \0 ", 3), std::string_view("\0 ", 2), std::string_view(" \0", 2),
         std::string_view("\0", 1)},
        {"other control bytes are no blanks", "\x1F\x7F", "\x1F\x7F", "\x1F\x7F", "\x1F\x7F"},
    };
    for (const BlankTrimCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.left, StrTrimmedLeft(c.text));
        EXPECT_EQ(c.right, StrTrimmedRight(c.text));
        EXPECT_EQ(c.both, StrTrimmed(c.text));
        EXPECT_EQ(c.both, StrTrimView(c.text));
    }
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
        EXPECT_EQ(blank, AsciiIsBlank(c)) << byte;
    }
}

TEST(StrHelpersTest, TrimmedWithNamedCharactersKeepsTheOthers)
{
    EXPECT_EQ("\ta\t", StrTrimmed("  \ta\t  ", " "));
    EXPECT_EQ("a\n", StrTrimmed(" \ta\n", " \t"));
    EXPECT_EQ("a+", StrTrimmedLeft("-+-a+", "+-"));
    EXPECT_EQ("-a", StrTrimmedRight("-a+-", "+-"));
    EXPECT_EQ(" a ", StrTrimmed(" a ", ""));
    EXPECT_EQ("", StrTrimmed("xxx", "x"));

    // The view points into the text it was given.
    const std::string text = "  value ";
    const std::string_view view = StrTrimView(text);
    EXPECT_EQ("value", view);
    EXPECT_EQ(text.data() + 2, view.data());
}

TEST(StrHelpersTest, FieldAndArgumentEmptyTheOutputFirst)
{
    std::string out = "stale";
    StrGetField(out, nullptr, 1, ',');
    EXPECT_EQ("", out);
    out = "stale";
    StrGetField(out, "a,b", 2, ',');
    EXPECT_EQ("b", out);
    out = "stale";
    StrGetArgument(out, "no list", 1);
    EXPECT_EQ("", out);
    out = "stale";
    StrGetArgument(out, nullptr, 1);
    EXPECT_EQ("", out);
}

struct FileNameCase {
    const char* name;
    const char* path;
    bool withExtension;
    const char* expected;
};

TEST(StrHelpersTest, GetFileNameFromPathDropsDriveAndFolders)
{
    const FileNameCase cases[] = {
        {"windows path with extension", "C:\\Returns\\Smith.qa6", true, "Smith.qa6"},
        {"windows path without extension", "C:\\Returns\\Smith.qa6", false, "Smith"},
        {"posix path", "/home/user/Returns/Jones.qs6", true, "Jones.qs6"},
        {"posix path without extension", "/home/user/Returns/Jones.qs6", false, "Jones"},
        {"drive only prefix", "D:file.txt", false, "file"},
        {"no folder", "name.tar.gz", false, "name.tar"},
        {"dot in folder only", "/a.b/file", true, "file"},
        {"dot in folder, no extension", "/a.b/file", false, "file"},
        {"trailing separator", "/a/b/", true, ""},
        {"empty path", "", true, ""},
        {"null path", nullptr, true, ""},
    };
    for (const FileNameCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, GetFileNameFromPath(c.path, c.withExtension));
    }
}

}  // namespace

namespace {

TEST(StrHelpersTest, AsciiCaseLeavesOtherBytesAlone)
{
    const std::string mixed = "Wages w-2 \xC3\xA9\xC3\x89 [@`{]";
    EXPECT_EQ("WAGES W-2 \xC3\xA9\xC3\x89 [@`{]", AsciiUpper(mixed));
    EXPECT_EQ("wages w-2 \xC3\xA9\xC3\x89 [@`{]", AsciiLower(mixed));
    EXPECT_EQ("", AsciiUpper(""));
    EXPECT_EQ(std::string("A\0B", 3), AsciiUpper(std::string_view("a\0b", 3)));

    std::string inPlace = mixed;
    AsciiMakeUpper(inPlace);
    EXPECT_EQ(AsciiUpper(mixed), inPlace);
    AsciiMakeLower(inPlace);
    EXPECT_EQ(AsciiLower(mixed), inPlace);
    EXPECT_EQ('@', AsciiLowerChar('@'));
    EXPECT_EQ('[', AsciiUpperChar('['));
}

struct SearchCase {
    const char* name;
    std::string_view text;
    std::string_view part;
    bool contains;
    bool containsNoCase;
    std::size_t findNoCase;
};

TEST(StrHelpersTest, ContainsAndFindNoCase)
{
    constexpr std::size_t npos = std::string_view::npos;
    const SearchCase cases[] = {
        {"exact", "IDB_LOGO.GIF", "LOGO.GIF", true, true, 4},
        {"case differs", "idb_logo.gif", "LOGO.GIF", false, true, 4},
        {"absent", "IDB_LOGO", "LOGO.GIF", false, false, npos},
        {"part longer than text", "AB", "ABC", false, false, npos},
        {"empty part", "abc", "", true, true, 0},
        {"empty text and part", "", "", true, true, 0},
        {"empty text", "", "a", false, false, npos},
        {"at the very end", "xxAb", "aB", false, true, 2},
        {"non-ASCII compared as is", "\xC3\xA9", "\xC3\x89", false, false, npos},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.contains, StrContains(c.text, c.part));
        EXPECT_EQ(c.containsNoCase, StrContainsNoCase(c.text, c.part));
        EXPECT_EQ(c.findNoCase, StrFindNoCase(c.text, c.part));
    }
    EXPECT_EQ(3u, StrFindNoCase("ab.AB.ab", "ab", 1));
    EXPECT_EQ(npos, StrFindNoCase("ab", "", 3));
    EXPECT_EQ(2u, StrFindNoCase("ab", "", 2));
}

TEST(StrHelpersTest, AppendUtf8AtEachLengthBoundary)
{
    const std::pair<std::uint32_t, std::string> cases[] = {
        {0x00, std::string(1, '\0')}, {0x7F, "\x7F"},         {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},          {0x800, "\xE0\xA0\x80"}, {0x2022, "\xE2\x80\xA2"},
        {0xFFFF, "\xEF\xBF\xBF"},    {0x10000, "\xF0\x90\x80\x80"}, {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& [code, bytes] : cases) {
        std::string out = "x";
        AppendUtf8(out, code);
        EXPECT_EQ("x" + bytes, out) << code;
    }
}

TEST(StrHelpersTest, NoCaseComparisons)
{
    EXPECT_TRUE(StrEqualNoCase("Src", "SRC"));
    EXPECT_FALSE(StrEqualNoCase("SRC", "SRCS"));
    EXPECT_TRUE(StrEqualNoCase("", ""));
    EXPECT_TRUE(StrStartsWithNoCase("<IMG src", 5, "SRC"));
    EXPECT_FALSE(StrStartsWithNoCase("<IMG sr", 5, "SRC"));
    EXPECT_FALSE(StrStartsWithNoCase("abc", 4, ""));
    EXPECT_TRUE(StrStartsWithNoCase("abc", 3, ""));
    EXPECT_TRUE(StrEndsWithNoCase("page.HTM", ".htm"));
    EXPECT_FALSE(StrEndsWithNoCase("htm", ".htm"));
}

TEST(StrHelpersTest, AsciiClassesHoldOnlyAsciiBytes)
{
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        const bool digit = byte >= 0x30 && byte <= 0x39;
        const bool letter = (byte >= 0x41 && byte <= 0x5A) || (byte >= 0x61 && byte <= 0x7A);
        const bool hexLetter = (byte >= 0x41 && byte <= 0x46) || (byte >= 0x61 && byte <= 0x66);
        SCOPED_TRACE(byte);
        EXPECT_EQ(digit, AsciiIsDigit(c));
        EXPECT_EQ(letter, AsciiIsLetter(c));
        EXPECT_EQ(digit || letter, AsciiIsLetterOrDigit(c));
        EXPECT_EQ(digit || hexLetter, AsciiIsHexDigit(c));
    }
}

struct DigitsCase {
    const char* name;
    std::string_view text;
    bool digits;
    bool hexDigits;
};

TEST(StrHelpersTest, AllDigitsNeedsOneAndNothingElse)
{
    const DigitsCase cases[] = {
        {"empty", "", false, false},
        {"one digit", "7", true, true},
        {"long run", "00012345678901234567890", true, true},
        {"hex letters both cases", "09afAF", false, true},
        {"sign", "-12", false, false},
        {"blank inside", "1 2", false, false},
        {"trailing blank", "12 ", false, false},
        {"letter past f", "0g", false, false},
        {"full-width digit (UTF-8)", "\xEF\xBC\x91", false, false},
        {"NUL", std::string_view("1\0", 2), false, false},
    };
    for (const DigitsCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.digits, StrAllDigits(c.text));
        EXPECT_EQ(c.hexDigits, StrAllHexDigits(c.text));
    }
}

struct HexCaseRow {
    const char* name;
    std::string_view bytes;
    std::string_view lower;
    std::string_view upper;
};

TEST(StrHelpersTest, HexEncodeAndDecodeEveryByte)
{
    const HexCaseRow rows[] = {
        {"empty", "", "", ""},
        {"text", "Tax", "546178", "546178"},
        {"letters of both cases", "\xAB\xCD\xEF", "abcdef", "ABCDEF"},
        {"NUL and the highest byte", std::string_view("\0\xFF", 2), "00ff", "00FF"},
        {"UTF-8", "\xC3\xA9", "c3a9", "C3A9"},
    };
    for (const HexCaseRow& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.lower, StrHexEncode(r.bytes));
        EXPECT_EQ(r.upper, StrHexEncode(r.bytes, HexCase::Upper));
        std::string back = "stale";
        EXPECT_TRUE(StrHexDecode(r.lower, back));
        EXPECT_EQ(r.bytes, back);
        EXPECT_TRUE(StrHexDecode(r.upper, back));
        EXPECT_EQ(r.bytes, back);
    }
    std::string all;
    for (int byte = 0; byte < 256; ++byte)
        all += static_cast<char>(byte);
    std::string back;
    ASSERT_TRUE(StrHexDecode(StrHexEncode(all), back));
    EXPECT_EQ(all, back);
    EXPECT_EQ(512u, StrHexEncode(all).size());
}

TEST(StrHelpersTest, HexDecodeRefusesWhatIsNotPairsOfDigits)
{
    for (const std::string_view bad : {std::string_view("a"), std::string_view("abc"), std::string_view("0g"),
                                       std::string_view("0x12"), std::string_view(" 12"), std::string_view("1 2 "),
                                       std::string_view("\0\0", 2)}) {
        std::string out = "stale";
        EXPECT_FALSE(StrHexDecode(bad, out)) << bad;
        EXPECT_EQ("", out) << bad;
    }
    std::string mixed;
    EXPECT_TRUE(StrHexDecode("aBcD", mixed));
    EXPECT_EQ("\xAB\xCD", mixed);
}

struct PrefixCase {
    const char* name;
    std::string_view text;
    std::string_view prefix;
    bool noCase;
    bool exact;
};

TEST(StrHelpersTest, StartsWithOverEveryForm)
{
    const PrefixCase cases[] = {
        {"same case", "Form1040", "Form", true, true},
        {"other case", "FORM1040", "form", true, false},
        {"whole text", "abc", "ABC", true, false},
        {"prefix longer than text", "ab", "abc", false, false},
        {"empty prefix", "abc", "", true, true},
        {"empty text, empty prefix", "", "", true, true},
        {"empty text", "", "a", false, false},
        {"non-ASCII compared as is", "\xC3\xA9t\xC3\xA9", "\xC3\x89", false, false},
        {"non-ASCII same bytes", "\xC3\xA9t\xC3\xA9", "\xC3\xA9", true, true},
        {"letters against their neighbours", "@[", "`{", false, false},
    };
    for (const PrefixCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.noCase, StrStartsWithNoCase(c.text, c.prefix));
        EXPECT_EQ(c.noCase, StrStartsWithNoCase(std::string(c.text).c_str(), c.prefix));
        EXPECT_EQ(c.exact, StrStartsWith(c.text, 0, c.prefix));
        const std::string shifted = "xy" + std::string(c.text);
        EXPECT_EQ(c.noCase, StrStartsWithNoCase(shifted, 2, c.prefix));
        EXPECT_EQ(c.exact, StrStartsWith(shifted, 2, c.prefix));
    }
    // Past the end nothing begins, not even an empty prefix.
    EXPECT_FALSE(StrStartsWith("abc", 4, ""));
    EXPECT_TRUE(StrStartsWith("abc", 3, ""));
    // The NUL-ended form ends the text at its NUL; a view goes on behind it.
    const char bytes[] = "ab\0cd";
    const std::string_view nulPrefix("AB\0C", 4);
    EXPECT_FALSE(StrStartsWithNoCase(bytes, nulPrefix));
    EXPECT_TRUE(StrStartsWithNoCase(std::string_view(bytes, 5), nulPrefix));
    EXPECT_TRUE(StrStartsWithNoCase(bytes, "AB"));
    EXPECT_FALSE(StrStartsWithNoCase(static_cast<const char*>(nullptr), "a"));
    EXPECT_TRUE(StrStartsWithNoCase(static_cast<const char*>(nullptr), ""));
}

struct OrderCase {
    const char* name;
    std::string_view a;
    std::string_view b;
    bool less;
};

TEST(StrHelpersTest, LessNoCaseOrdersAsLowerCaseBytes)
{
    const OrderCase cases[] = {
        {"letters", "apple", "Banana", true},
        {"letters reversed", "Banana", "apple", false},
        {"equal but case", "SMITH", "smith", false},
        {"equal but case reversed", "smith", "SMITH", false},
        {"prefix first", "Smit", "smith", true},
        {"longer after", "smith", "Smit", false},
        {"empty before all", "", "a", true},
        {"empty not before empty", "", "", false},
        {"underscore before lower letters", "_", "a", true},
        {"underscore before upper letters too, as they fold down", "_", "A", true},
        {"upper letter after underscore", "A", "_", false},
        {"high bytes after ASCII", "\xC3\xA9", "z", false},
        {"ASCII before high bytes", "Z", "\xC3\xA9", true},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.less, StrLessNoCase(c.a, c.b));
    }
}

struct ReplaceCase {
    const char* name;
    std::string text;
    std::string_view from;
    std::string_view to;
    std::string expected;
    std::size_t count;
};

TEST(StrHelpersTest, ReplaceAllResumesBehindEachReplacement)
{
    const ReplaceCase cases[] = {
        {"every hit", "a-b-c", "-", "+", "a+b+c", 2},
        {"no hit", "abc", "x", "y", "abc", 0},
        {"empty text", "", "a", "b", "", 0},
        {"empty from changes nothing", "abc", "", "x", "abc", 0},
        {"overlapping hits taken left to right", "aaa", "aa", "b", "ba", 1},
        {"replacement holding the search is not searched again", "a", "a", "aa", "aa", 1},
        {"growing", "%20%20", "%20", " and ", " and  and ", 2},
        {"removing", "x1x2x", "x", "", "12", 3},
        {"whole text", "abc", "abc", "", "", 1},
        {"case-sensitive", "ABC abc", "abc", "x", "ABC x", 1},
        {"embedded NUL", std::string("a\0b", 3), std::string_view("\0", 1), "-", "a-b", 1},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = c.text;
        EXPECT_EQ(c.count, StrReplaceAll(text, c.from, c.to));
        EXPECT_EQ(c.expected, text);
        EXPECT_EQ(c.expected, StrReplacedAll(c.text, c.from, c.to));
    }
}

TEST(StrHelpersTest, ReplaceAllNoCaseFindsEveryCase)
{
    const ReplaceCase cases[] = {
        {"every case", "Width:1px; WIDTH:1PX; width:1px", "width:1px", "width:2px",
         "width:2px; width:2px; width:2px", 3},
        {"no hit", "abc", "x", "y", "abc", 0},
        {"empty from changes nothing", "abc", "", "x", "abc", 0},
        {"overlapping hits taken left to right", "AaA", "aa", "b", "bA", 1},
        {"replacement holding the search is not searched again", "A", "a", "aA", "aA", 1},
        {"non-ASCII must match as is", "\xC3\xA9\xC3\x89", "\xC3\xA9", "e", "e\xC3\x89", 1},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = c.text;
        EXPECT_EQ(c.count, StrReplaceAllNoCase(text, c.from, c.to));
        EXPECT_EQ(c.expected, text);
    }
}

TEST(StrHelpersTest, ReplaceAllMayTakeItsPartsFromTheText)
{
    std::string text = "ab-ab";
    const std::string_view view(text);
    EXPECT_EQ(2u, StrReplaceAll(text, view.substr(0, 2), view.substr(2, 1)));
    EXPECT_EQ("---", text);
}

}  // namespace

TEST(StrHelpersTest, SplitKeepsEmptyPieces)
{
    const struct {
        const char* text;
        std::vector<std::string> pieces;
        std::vector<std::string> nonEmpty;
    } cases[] = {
        {"a\tb\tc", {"a", "b", "c"}, {"a", "b", "c"}},
        {"", {""}, {}},
        {"\t", {"", ""}, {}},
        {"a\t\tb\t", {"a", "", "b", ""}, {"a", "b"}},
        {"\t\ta", {"", "", "a"}, {"a"}},
        {" \t ", {" ", " "}, {" ", " "}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StrSplit(c.text, '\t'), c.pieces) << c.text;
        EXPECT_EQ(StrSplitNonEmpty(c.text, '\t'), c.nonEmpty) << c.text;
    }
}

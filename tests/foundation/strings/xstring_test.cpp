#include "foundation/strings/xstring.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/strings/xarray.h"

using Tax::xstring;

namespace {

using Pieces = std::vector<std::string>;

Pieces ToPieces(const std::vector<xstring>& list)
{
    return Pieces(list.begin(), list.end());
}

// ---- Left / Mid / Right ----------------------------------------------------

struct SliceCase {
    const char* name;
    const char* text;
    char kind;  // 'L' Left(a), 'R' Right(a), 'm' Mid(a), 'M' Mid(a, b)
    int a;
    int b;
    const char* expected;
};

void CheckSlice(const SliceCase& c)
{
    SCOPED_TRACE(c.name);
    const xstring text(c.text);
    xstring result;
    switch (c.kind) {
    case 'L':
        result = text.Left(c.a);
        break;
    case 'R':
        result = text.Right(c.a);
        break;
    case 'm':
        result = text.Mid(c.a);
        break;
    default:
        result = text.Mid(c.a, c.b);
        break;
    }
    EXPECT_EQ(std::string(c.expected), result);
}

TEST(XstringTest, SlicesFollowTheIndexRules)
{
    const SliceCase cases[] = {
        {"left part", "abcdef", 'L', 2, 0, "ab"},
        {"left zero", "abcdef", 'L', 0, 0, ""},
        {"left at length", "abcdef", 'L', 6, 0, "abcdef"},
        {"left beyond length", "abcdef", 'L', 60, 0, "abcdef"},
        {"left negative is whole text", "abcdef", 'L', -1, 0, "abcdef"},
        {"right part", "abcdef", 'R', 2, 0, "ef"},
        {"right zero", "abcdef", 'R', 0, 0, ""},
        {"right beyond length", "abcdef", 'R', 9, 0, "abcdef"},
        {"right negative is whole text", "abcdef", 'R', -3, 0, "abcdef"},
        {"mid to end", "abcdef", 'm', 2, 0, "cdef"},
        {"mid at length is empty", "abcdef", 'm', 6, 0, ""},
        {"mid past end is empty", "abcdef", 'm', 7, 0, ""},
        {"mid negative start is empty", "abcdef", 'm', -1, 0, ""},
        {"mid with count", "abcdef", 'M', 1, 3, "bcd"},
        {"mid count runs past end", "abcdef", 'M', 4, 10, "ef"},
        {"mid negative count is rest", "abcdef", 'M', 2, -1, "cdef"},
        {"mid zero count", "abcdef", 'M', 2, 0, ""},
        {"mid start past end with count", "abcdef", 'M', 6, 2, ""},
        {"mid negative start with count", "abcdef", 'M', -2, 2, ""},
        {"left of empty", "", 'L', 3, 0, ""},
        {"right of empty", "", 'R', 3, 0, ""},
    };
    for (const SliceCase& c : cases)
        CheckSlice(c);
}

// ---- Find / ReverseFind ------------------------------------------------------

struct FindCase {
    const char* name;
    const char* text;
    const char* search;
    int start;
    int expected;
};

void CheckFind(const FindCase& c)
{
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, xstring(c.text).Find(c.search, c.start));
}

TEST(XstringTest, FindIsCaseSensitiveAndHonoursStart)
{
    const FindCase cases[] = {
        {"first occurrence", "abcabc", "bc", 0, 1},
        {"occurrence after start", "abcabc", "bc", 2, 4},
        {"only before start", "abcabc", "a", 4, -1},
        {"absent", "abcabc", "x", 0, -1},
        {"case-sensitive", "abcabc", "B", 0, -1},
        {"start past end", "abc", "a", 4, -1},
        {"negative start", "abc", "a", -1, -1},
        {"empty search at start", "abc", "", 1, 1},
        {"empty search at end", "abc", "", 3, 3},
        {"empty search past end", "abc", "", 4, -1},
        {"empty search in empty text", "", "", 0, 0},
        {"search longer than text", "ab", "abc", 0, -1},
    };
    for (const FindCase& c : cases)
        CheckFind(c);
}

TEST(XstringTest, FindOverloadsAndReverseFind)
{
    const xstring text("a/b/c");
    EXPECT_EQ(1, text.Find('/'));
    EXPECT_EQ(3, text.Find('/', 2));
    EXPECT_EQ(-1, text.Find('x'));
    EXPECT_EQ(2, text.Find(std::string("b/")));
    EXPECT_EQ(3, text.ReverseFind('/'));
    EXPECT_EQ(-1, text.ReverseFind('x'));
    EXPECT_EQ(-1, xstring().ReverseFind('x'));
}

// ---- Delete / SetAt ----------------------------------------------------------

struct DeleteCase {
    const char* name;
    const char* text;
    int index;
    int count;
    const char* expected;
    int expectedLength;
};

void CheckDelete(const DeleteCase& c)
{
    SCOPED_TRACE(c.name);
    xstring text(c.text);
    EXPECT_EQ(c.expectedLength, text.Delete(c.index, c.count));
    EXPECT_EQ(std::string(c.expected), text);
}

TEST(XstringTest, DeleteRemovesWithinTheText)
{
    const DeleteCase cases[] = {
        {"middle", "abcdef", 1, 2, "adef", 4},
        {"count past end", "abcdef", 4, 10, "abcd", 4},
        {"negative count removes rest", "abcdef", 2, -1, "ab", 2},
        {"index at length changes nothing", "abcdef", 6, 1, "abcdef", 6},
        {"negative index changes nothing", "abcdef", -1, 1, "abcdef", 6},
        {"zero count", "abcdef", 0, 0, "abcdef", 6},
    };
    for (const DeleteCase& c : cases)
        CheckDelete(c);
}

TEST(XstringTest, SetAtChangesOnlyExistingCharacters)
{
    xstring text("abc");
    text.SetAt(1, 'X');
    text.SetAt(3, 'Y');
    text.SetAt(-1, 'Z');
    EXPECT_EQ("aXc", text);
}

// ---- Replace / ReplaceFirst ------------------------------------------------

struct ReplaceCase {
    const char* name;
    const char* text;
    const char* oldText;
    const char* newText;
    int expectedCount;
    const char* expected;
};

void CheckReplace(const ReplaceCase& c)
{
    SCOPED_TRACE(c.name);
    xstring text(c.text);
    EXPECT_EQ(c.expectedCount, text.Replace(c.oldText, c.newText));
    EXPECT_EQ(std::string(c.expected), text);
}

TEST(XstringTest, ReplaceReplacesEveryOccurrenceOnce)
{
    const ReplaceCase cases[] = {
        {"all occurrences", "a-b-c", "-", "+", 2, "a+b+c"},
        {"inserted text not searched again", "aaa", "a", "aa", 3, "aaaaaa"},
        {"longer old text", "one two one", "one", "1", 2, "1 two 1"},
        {"removal", "a--b--", "--", "", 2, "ab"},
        {"removal of adjacent runs", "xxxx", "x", "", 4, ""},
        {"no occurrence", "abc", "x", "y", 0, "abc"},
        {"empty old text changes nothing", "abc", "", "y", 0, "abc"},
        {"case-sensitive", "ABC", "b", "x", 0, "ABC"},
        {"overlapping candidates", "aaa", "aa", "b", 1, "ba"},
    };
    for (const ReplaceCase& c : cases)
        CheckReplace(c);
}

TEST(XstringTest, ReplaceCharacterCountsReplacements)
{
    xstring text("a\\b\\c");
    EXPECT_EQ(2, text.Replace('\\', '/'));
    EXPECT_EQ("a/b/c", text);
}

struct ReplaceFirstCase {
    const char* name;
    const char* text;
    const char* oldText;
    const char* newText;
    bool caseSensitive;
    bool expectedResult;
    const char* expected;
};

void CheckReplaceFirst(const ReplaceFirstCase& c)
{
    SCOPED_TRACE(c.name);
    xstring text(c.text);
    EXPECT_EQ(c.expectedResult, text.ReplaceFirst(c.oldText, c.newText, c.caseSensitive));
    EXPECT_EQ(std::string(c.expected), text);
}

TEST(XstringTest, ReplaceFirstReplacesOnlyTheFirstMatch)
{
    const ReplaceFirstCase cases[] = {
        {"first only", "a-b-c", "-", "+", true, true, "a+b-c"},
        {"case-sensitive miss", "hello world", "WORLD", "there", true, false, "hello world"},
        {"case-insensitive finds upper-case search", "hello world", "WORLD", "there", false, true, "hello there"},
        {"case-insensitive miss", "hello", "xyz", "q", false, false, "hello"},
        {"case-insensitive first of several", "Ab ab", "AB", "x", false, true, "x ab"},
        {"empty old text matches at start", "abc", "", "X", false, true, "Xabc"},
        {"empty old text in empty string, case-sensitive", "", "", "X", true, true, "X"},
        {"empty old text in empty string, case-insensitive", "", "", "X", false, false, ""},
        {"match at end", "abc", "C", "d", false, true, "abd"},
        {"search longer than rest", "abc", "bcd", "x", false, false, "abc"},
    };
    for (const ReplaceFirstCase& c : cases)
        CheckReplaceFirst(c);
}

// ---- Case, numeric, trim, compare, ToInt ------------------------------------

TEST(XstringTest, CaseAndNumericConversionsWorkInPlace)
{
    xstring text("Mixed Case 123 \xC3\xA9");
    EXPECT_EQ("MIXED CASE 123 \xC3\xA9", text.MakeUpper());
    EXPECT_EQ("mixed case 123 \xC3\xA9", text.MakeLower());
    xstring phone("(555) 123-4567 ext.");
    EXPECT_EQ("5551234567", phone.MakeNumeric());
}

struct TrimCase {
    const char* name;
    const char* text;
    char side;  // 'B' both, 'L' left, 'R' right
    const char* chars;
    const char* expected;
};

void CheckTrim(const TrimCase& c)
{
    SCOPED_TRACE(c.name);
    xstring text(c.text);
    if (c.side == 'L')
        text.TrimLeft(c.chars);
    else if (c.side == 'R')
        text.TrimRight(c.chars);
    else
        text.Trim(c.chars);
    EXPECT_EQ(std::string(c.expected), text);
}

TEST(XstringTest, TrimRemovesCharactersOfTheSet)
{
    const TrimCase cases[] = {
        {"both sides", "  ab c  ", 'B', " ", "ab c"},
        {"left only", "  ab  ", 'L', " ", "ab  "},
        {"right only", "  ab  ", 'R', " ", "  ab"},
        {"all in set", " \t \r\n", 'B', " \t\r\n", ""},
        {"all in set, left", "xxx", 'L', "x", ""},
        {"all in set, right", "xxx", 'R', "x", ""},
        {"empty text", "", 'B', " ", ""},
        {"several characters", "$0,12.50$", 'B', "$0", ",12.5"},
        {"nothing to trim", "abc", 'B', " ", "abc"},
        {"empty set", " a ", 'B', "", " a "},
    };
    for (const TrimCase& c : cases)
        CheckTrim(c);
}

TEST(XstringTest, TrimDefaultsToWhiteSpace)
{
    xstring text("\t value \r\n");
    EXPECT_EQ("value", text.Trim());
}

struct CompareCase {
    const char* name;
    const char* a;
    const char* b;
    int expectedSign;
};

void CheckCompareNoCase(const CompareCase& c)
{
    SCOPED_TRACE(c.name);
    const int result = xstring(c.a).CompareNoCase(c.b);
    EXPECT_EQ(c.expectedSign, (result > 0) - (result < 0));
    const int viaString = xstring(c.a).CompareNoCase(std::string(c.b));
    EXPECT_EQ(c.expectedSign, (viaString > 0) - (viaString < 0));
}

TEST(XstringTest, CompareNoCaseIgnoresAsciiCase)
{
    const CompareCase cases[] = {
        {"equal apart from case", "Hello", "hELLO", 0},
        {"less", "apple", "Banana", -1},
        {"greater", "cherry", "BANANA", 1},
        {"prefix is less", "abc", "ABCD", -1},
        {"longer is greater", "abcd", "ABC", 1},
        {"empty equals empty", "", "", 0},
        // Both sides are lower-cased, so '_' (0x5F) sorts before 'a' (0x61).
        {"underscore below letters", "_", "A", -1},
    };
    for (const CompareCase& c : cases)
        CheckCompareNoCase(c);
}

struct ToIntCase {
    const char* name;
    const char* text;
    int expected;
};

TEST(XstringTest, ToIntReadsLikeAtoi)
{
    const ToIntCase cases[] = {
        {"plain", "42", 42},
        {"leading blanks", "  \t17", 17},
        {"negative", "-8", -8},
        {"plus sign", "+9", 9},
        {"stops at other character", "12abc", 12},
        {"no digits", "abc", 0},
        {"empty", "", 0},
        {"sign only", "-", 0},
        {"saturates high", "99999999999", 2147483647},
        {"saturates low", "-99999999999", -2147483647 - 1},
    };
    for (const ToIntCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, xstring(c.text).ToInt());
    }
}

// ---- GetField / GetArgument ------------------------------------------------

struct FieldCase {
    const char* name;
    const char* text;
    int n;
    char delimiter;
    const char* expected;
};

void CheckField(const FieldCase& c)
{
    SCOPED_TRACE(c.name);
    EXPECT_EQ(std::string(c.expected), xstring(c.text).GetField(c.n, c.delimiter));
}

TEST(XstringTest, GetFieldSplitsWithQuotesAndBlankRuns)
{
    const FieldCase cases[] = {
        {"first field", "a,b,c", 1, ',', "a"},
        {"last field", "a,b,c", 3, ',', "c"},
        {"beyond last field", "a,b,c", 4, ',', ""},
        {"zero field", "a,b,c", 0, ',', ""},
        {"negative field", "a,b,c", -1, ',', ""},
        {"empty middle field", "a,,c", 2, ',', ""},
        {"field after empty one", "a,,c", 3, ',', "c"},
        {"quoted field keeps commas, loses quotes", "\"x,y\",z", 1, ',', "x,y"},
        {"field after quoted one", "\"x,y\",z", 2, ',', "z"},
        {"no trimming", "a, b", 2, ',', " b"},
        {"blank run is one delimiter", "a   b", 2, ' ', "b"},
        {"leading blank gives empty first field", " a b", 1, ' ', ""},
        {"leading blank run counts once", "   a b", 2, ' ', "a"},
        {"quoted blanks stay", "one \"two, three\" four", 2, ' ', "two, three"},
        {"tab delimiter runs are not merged", "a\t\tb", 3, '\t', "b"},
        {"empty text", "", 1, ',', ""},
    };
    for (const FieldCase& c : cases)
        CheckField(c);
}

struct ArgumentCase {
    const char* name;
    const char* text;
    int n;
    const char* expected;
};

void CheckArgument(const ArgumentCase& c)
{
    SCOPED_TRACE(c.name);
    EXPECT_EQ(std::string(c.expected), xstring(c.text).GetArgument(c.n));
}

TEST(XstringTest, GetArgumentReadsTheFirstParenthesisedList)
{
    const char* const sum = "SUM(a, \"b,c\", F(x,y))";
    const ArgumentCase cases[] = {
        {"first argument trimmed", sum, 1, "a"},
        {"quoted argument keeps comma, loses quotes", sum, 2, "b,c"},
        {"nested call whole", sum, 3, "F(x,y)"},
        {"beyond last argument", sum, 4, ""},
        {"zero argument", sum, 0, ""},
        {"no parenthesis", "SUM a, b", 1, ""},
        {"empty list", "F()", 1, ""},
        {"blanks and line ends trimmed", "F(  \t x \r\n, y)", 1, "x"},
        {"text after the list ignored", "F(a) + G(b)", 2, ""},
        {"parenthesis inside quotes", "F(\"a)b\", c)", 1, "a)b"},
        {"argument after quoted parenthesis", "F(\"a)b\", c)", 2, "c"},
        {"unterminated list", "F(a, b", 2, "b"},
        {"only first list counts", "F(a) G(b)", 1, "a"},
    };
    for (const ArgumentCase& c : cases)
        CheckArgument(c);
}

// ---- Tokenize / Split ------------------------------------------------------

TEST(XstringTest, TokenizeWalksTokensAndEndsAtLength)
{
    const xstring path("usr/local/bin");
    int pos = 0;
    std::vector<std::string> tokens;
    while (pos < path.GetLength())
        tokens.push_back(path.Tokenize('/', pos));
    EXPECT_EQ((Pieces{"usr", "local", "bin"}), tokens);
    EXPECT_EQ(path.GetLength(), pos);
}

TEST(XstringTest, TokenizeReturnsEmptyTokensBetweenDelimiters)
{
    const xstring text("a//b");
    int pos = 0;
    EXPECT_EQ("a", text.Tokenize('/', pos));
    EXPECT_EQ(2, pos);
    EXPECT_EQ("", text.Tokenize('/', pos));
    EXPECT_EQ(3, pos);
    EXPECT_EQ("b", text.Tokenize('/', pos));
    EXPECT_EQ(4, pos);
}

struct SplitCase {
    const char* name;
    const char* text;
    const char* delimiter;
    Pieces split;
    Pieces splitKeepEmpty;
};

void CheckSplit(const SplitCase& c)
{
    SCOPED_TRACE(c.name);
    std::vector<xstring> pieces;
    xstring(c.text).Split(c.delimiter, pieces);
    EXPECT_EQ(c.split, ToPieces(pieces));
    std::vector<xstring> all;
    xstring(c.text).SplitKeepEmpty(c.delimiter, all);
    EXPECT_EQ(c.splitKeepEmpty, ToPieces(all));
}

TEST(XstringTest, SplitAndSplitKeepEmpty)
{
    const SplitCase cases[] = {
        {"plain", "a/b/c", "/", {"a", "b", "c"}, {"a", "b", "c"}},
        {"leading doubled trailing", "/a//b/", "/", {"a", "b"}, {"", "a", "", "b", ""}},
        {"no delimiter", "abc", "/", {"abc"}, {"abc"}},
        {"empty text", "", "/", {}, {""}},
        {"only delimiter", "/", "/", {}, {"", ""}},
        {"long delimiter", "a::b::::c", "::", {"a", "b", "c"}, {"a", "b", "", "c"}},
    };
    for (const SplitCase& c : cases)
        CheckSplit(c);
}

TEST(XstringTest, SplitAppendsWithoutClearing)
{
    Tax::xarray<xstring> pieces;
    pieces.push_back("kept");
    xstring("x,y").Split(",", pieces);
    EXPECT_EQ((Pieces{"kept", "x", "y"}), ToPieces(pieces));
}

// ---- XML helpers -------------------------------------------------------------

const char* const kReply =
    "<response><server>alpha</server><server>beta</server>"
    "<list><item>1</item><item>2</item></list><empty></empty></response>";

struct XmlElementCase {
    const char* name;
    const char* text;
    const char* tag;
    int n;
    const char* expected;
};

void CheckXmlElement(const XmlElementCase& c)
{
    SCOPED_TRACE(c.name);
    xstring out("stale");
    const bool found = xstring(c.text).GetXMLElement(out, c.tag, c.n);
    EXPECT_EQ(std::string(c.expected), out);
    EXPECT_EQ(*c.expected != '\0', found);
}

TEST(XstringTest, GetXMLElementFindsTheNthElement)
{
    const XmlElementCase cases[] = {
        {"first", kReply, "server", 1, "alpha"},
        {"second", kReply, "server", 2, "beta"},
        {"beyond last", kReply, "server", 3, ""},
        {"zero index", kReply, "server", 0, ""},
        {"negative index", kReply, "server", -1, ""},
        {"missing tag", kReply, "client", 1, ""},
        {"empty element", kReply, "empty", 1, ""},
        {"outer element", kReply, "list", 1, "<item>1</item><item>2</item>"},
        {"attributes not recognised", "<a x=\"1\">v</a>", "a", 1, ""},
        {"nested same tag runs to first close", "<a>1<a>2</a>3</a>", "a", 1, "1<a>2"},
        {"no closing tag", "<a>open", "a", 1, ""},
        {"closing before opening only", "</a><a>", "a", 1, ""},
    };
    for (const XmlElementCase& c : cases)
        CheckXmlElement(c);
}

TEST(XstringTest, GetXMLElementsListsAllInOrder)
{
    EXPECT_EQ((Pieces{"alpha", "beta"}), ToPieces(xstring(kReply).GetXMLElements("server")));
    EXPECT_EQ((Pieces{"1", "2"}), ToPieces(xstring(kReply).GetXMLElements("item")));
    EXPECT_EQ(Pieces{""}, ToPieces(xstring(kReply).GetXMLElements("empty")));
    EXPECT_TRUE(xstring(kReply).GetXMLElements("none").empty());
    EXPECT_TRUE(xstring("<a>unclosed").GetXMLElements("a").empty());
}

struct XmlPathCase {
    const char* name;
    const char* path;
    const char* expected;
};

TEST(XstringTest, GetXMLPathWalksTheSteps)
{
    const XmlPathCase cases[] = {
        {"single step", "/response/server", "alpha"},
        {"indexed step", "/response/server[2]", "beta"},
        {"nested indexed step", "/response/list/item[2]", "2"},
        {"index past last empties result", "/response/server[3]", ""},
        {"failed step empties every later step", "/response/server[5]/x", ""},
        {"empty path", "", ""},
        {"only slashes", "///", ""},
        {"doubled and trailing slashes ignored", "//response//list/item/", "1"},
        {"missing step", "/response/none", ""},
    };
    for (const XmlPathCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(std::string(c.expected), xstring(kReply).GetXMLPath(c.path));
    }
}

// ---- Type behaviour ------------------------------------------------------------

TEST(XstringTest, ConstructorsAssignmentsAndAppends)
{
    const std::string source = "standard";
    EXPECT_EQ("", xstring());
    EXPECT_EQ("standard", xstring(source));
    EXPECT_EQ("text", xstring("text"));
    EXPECT_EQ("tan", xstring(source.begin() + 1, source.begin() + 4));

    xstring text;
    text = source;
    EXPECT_EQ("standard", text);
    text = "c string";
    EXPECT_EQ("c string", text);
    text = xstring("copy");
    EXPECT_EQ("copy", text);
    EXPECT_EQ("copy-x-y!", ((text += "-x") += std::string("-y")) += '!');
    EXPECT_EQ(4 + 5, text.GetLength());
    EXPECT_FALSE(text.IsEmpty());
    text.Empty();
    EXPECT_TRUE(text.IsEmpty());
}

TEST(XstringTest, NullTextsCountAsEmpty)
{
    const char* const none = nullptr;
    EXPECT_EQ("", xstring(none));
    xstring text("kept");
    text += none;
    EXPECT_EQ("kept", text);
    text = none;
    EXPECT_EQ("", text);
}

TEST(XstringTest, ConversionToCStringShowsTheText)
{
    const xstring text("abc");
    const char* pointer = text;
    EXPECT_STREQ("abc", pointer);
}

// Everyday expressions must pick the string operators, never compare or
// offset the pointer that operator const char* offers.
TEST(XstringTest, MixedOperatorsCompareTextsNotPointers)
{
    const xstring a("abc");
    const std::string s("abc");
    char buffer[] = "abc";
    const char* p = buffer;

    EXPECT_TRUE(a == "abc");
    EXPECT_TRUE("abc" == a);
    EXPECT_TRUE(a == p);
    EXPECT_TRUE(p == a);
    EXPECT_TRUE(a == s);
    EXPECT_TRUE(s == a);
    EXPECT_TRUE(a == xstring(buffer));
    EXPECT_FALSE(a != p);
    EXPECT_TRUE(a != "abd");
    EXPECT_TRUE(a < "abd");
    EXPECT_TRUE("abb" < a);
    EXPECT_TRUE(a < std::string("b"));
    EXPECT_TRUE(std::string("b") > a);
    EXPECT_TRUE(a <= xstring("abc"));

    EXPECT_EQ("abcx", a + "x");
    EXPECT_EQ("xabc", "x" + a);
    EXPECT_EQ("abcabc", a + s);
    EXPECT_EQ("abcabc", s + a);
    EXPECT_EQ("abcabc", a + a);
    EXPECT_EQ("abc!", a + '!');
    EXPECT_EQ("!abc", '!' + a);
    EXPECT_EQ("abcq", a + std::string("q"));
    EXPECT_EQ("qabc", std::string("q") + a);
    EXPECT_EQ("xyz", xstring("x") + std::string("y") + "z");
    EXPECT_EQ("BC", (a + "").Mid(1).MakeUpper());

    EXPECT_EQ('a', a[0]);
    EXPECT_EQ('c', a[2L]);
    EXPECT_EQ('b', a[static_cast<std::size_t>(1)]);
    xstring b("xyz");
    b[1] = 'Y';
    EXPECT_EQ("xYz", b);
}

TEST(XstringTest, WorksAsKeyOfStandardContainers)
{
    std::map<xstring, int> ordered;
    ordered["b"] = 2;
    ordered[xstring("a")] = 1;
    ordered[std::string("c")] = 3;
    EXPECT_EQ(1, ordered.begin()->second);
    EXPECT_EQ(2, ordered.at("b"));

    std::set<xstring> names{"z", "y"};
    EXPECT_EQ("y", *names.begin());

    std::unordered_map<xstring, int> hashed;
    hashed["k"] = 5;
    EXPECT_EQ(5, hashed.at(xstring("k")));
}

}  // namespace

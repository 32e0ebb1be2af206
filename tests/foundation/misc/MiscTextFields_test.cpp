#include "foundation/misc/MiscTextFields.h"

#include <gtest/gtest.h>

#include "foundation/strings/HtmlEscape.h"

#include <string>

namespace {

struct FieldCase {
    const char* name;
    const char* text;
    int n;
    char delimiter;
    const char* expected;
};

TEST(GetDelimitedFieldTest, PicksFields)
{
    const FieldCase cases[] = {
        {"empty middle field", "a,,c", 2, ',', ""},
        {"field after empty one", "a,,c", 3, ',', "c"},
        {"blank run is one delimiter", "a  b", 2, ' ', "b"},
        {"quoted field keeps comma", "\"x,y\",z", 1, ',', "x,y"},
        {"no trimming", "a, b", 2, ',', " b"},
        {"quoted blanks", "one \"two, three\" four", 2, ' ', "two, three"},
        {"field after quoted blanks", "one \"two, three\" four", 3, ' ', "four"},
        {"leading blank ends an empty field", " one", 1, ' ', ""},
        {"field zero", "a,b", 0, ',', ""},
        {"past last field", "a,b", 3, ',', ""},
        {"null text", nullptr, 1, ',', ""},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out = "stale";
        Misc::GetDelimitedField(out, c.text, c.n, c.delimiter);
        EXPECT_EQ(c.expected, out);
    }
}

struct ArgumentCase {
    const char* name;
    const char* text;
    int n;
    const char* expected;
};

TEST(GetCallArgumentTest, PicksArguments)
{
    const char* const sum = "SUM(a, \"b,c\", F(x,y))";
    const ArgumentCase cases[] = {
        {"first", sum, 1, "a"},
        {"quoted", sum, 2, "b,c"},
        {"nested", sum, 3, "F(x,y)"},
        {"past last", sum, 4, ""},
        {"no parenthesis", "SUM", 1, ""},
        {"empty list", "F()", 1, ""},
        {"blanks removed", "F(  a  ,  b  )", 2, "b"},
        {"null text", nullptr, 1, ""},
    };
    for (const ArgumentCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out = "stale";
        Misc::GetCallArgument(out, c.text, c.n);
        EXPECT_EQ(c.expected, out);
    }
}

struct ReplaceCase {
    const char* name;
    const char* text;
    const char* search;
    const char* replacement;
    const char* expected;
};

TEST(ReplaceAllTest, ReplacesLeftToRight)
{
    const ReplaceCase cases[] = {
        {"every occurrence", "a.b.c", ".", "::", "a::b::c"},
        {"replacement not searched again", "ab", "a", "aa", "aab"},
        {"replacement containing search", "xx", "x", "yx", "yxyx"},
        {"no occurrence", "abc", "z", "y", "abc"},
        {"removal", "a--b", "-", "", "ab"},
        {"case-sensitive", "Aa", "a", "b", "Ab"},
        {"empty search changes nothing", "abc", "", "x", "abc"},
        {"null replacement removes", "abc", "b", nullptr, "ac"},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = c.text;
        Misc::ReplaceAll(text, c.search, c.replacement);
        EXPECT_EQ(c.expected, text);
    }
}

struct EscapeCase {
    const char* name;
    const char* text;
    const char* expected;
};

TEST(EscapeHtmlTest, EscapesMarkupAndScriptCharacters)
{
    const EscapeCase cases[] = {
        {"hyphen", "a-b", "a&#45;b"},
        {"ampersand first", "a&b", "a&amp;b"},
        {"typed reference kept as text", "&amp;", "&amp;amp;"},
        {"angle brackets", "<b>", "&lt;b&gt;"},
        {"quotes", "\"it's\"", "&quot;it&#39;s&quot;"},
        {"typographic quotes", "\xE2\x80\x9Chi\xE2\x80\x9D", "&quot;hi&quot;"},
        {"backslash first", "a\\b", "a&#92;b"},
        {"parentheses percent plus", "(5%+1)", "&#40;5&#37;&#43;1&#41;"},
        {"plain text unchanged", "Form 1040", "Form 1040"},
        {"empty", "", ""},
        {"null", nullptr, ""},
    };
    for (const EscapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out = "stale";
        Misc::EscapeHtml(out, c.text);
        EXPECT_EQ(c.expected, out);
    }
}

// What a page reads back from an escaped value is what was typed: a note
// holding a character reference must not lose it on one trip.
TEST(EscapeHtmlTest, TypedTextSurvivesATripThroughAPage)
{
    for (const char* typed : {"a &lt; b", "Q&A", "&#39;", "A&B (50% + 1) - \\x", "<b>\"x\"</b>"}) {
        SCOPED_TRACE(typed);
        std::string escaped;
        Misc::EscapeHtml(escaped, typed);
        EXPECT_EQ(Tax::HtmlUnescape(escaped), typed);
    }
}

struct ElementIdCase {
    const char* name;
    const char* text;
    const char* expected;
};

TEST(MakeElementIdTest, KeepsLettersDigitsAndWhiteSpace)
{
    const ElementIdCase cases[] = {
        {"punctuation dropped, blanks become underscores", "My Taxes: 2016!", "my_taxes_2016"},
        {"other white space stays", "a\tb", "a\tb"},
        {"non-ASCII dropped", "Caf\xC3\xA9 Tips", "caf_tips"},
        {"underscores dropped", "a_b", "ab"},
        {"empty", "", ""},
    };
    for (const ElementIdCase& c : cases) {
        SCOPED_TRACE(c.name);
        Tax::xstring out("stale");
        Misc::MakeElementId(out, Tax::xstring(c.text));
        EXPECT_EQ(c.expected, out);
    }
}

TEST(KeepAlphanumeric, OnlyAsciiLettersAndDigitsInTheirOrder)
{
    EXPECT_EQ(Misc::KeepAlphanumeric("W-2 (Acme, Inc.) #2"), "W2AcmeInc2");
    EXPECT_EQ(Misc::KeepAlphanumeric("caf\xC3\xA9 \xE2\x82\xAC" "9"), "caf9") << "bytes of other scripts go";
    EXPECT_EQ(Misc::KeepAlphanumeric("--"), "");
    EXPECT_EQ(Misc::KeepDigits("400-00-1234"), "400001234");
    EXPECT_EQ(Misc::KeepDigits("(\xD9\xA3) 12"), "12") << "only ASCII digits";
    EXPECT_EQ(Misc::KeepDigits("PTIN"), "");
}

}  // namespace

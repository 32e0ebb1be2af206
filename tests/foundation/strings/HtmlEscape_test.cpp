#include "foundation/strings/HtmlEscape.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

struct EscapeCase {
    const char* name;
    std::string_view text;
    std::string_view escaped;
};

const EscapeCase kCases[] = {
    {"PlainTextUnchanged", "Wages 2016", "Wages 2016"},
    {"Empty", "", ""},
    {"AmpersandFirst", "&lt;", "&amp;lt;"},
    {"TagBecomesText", "<script>x()</script>", "&lt;script&gt;x()&lt;/script&gt;"},
    {"DoubleQuoteEndsNoAttribute", "a\" onclick=\"x", "a&quot; onclick=&quot;x"},
    {"SingleQuoteEndsNoAttribute", "O'Neil", "O&#39;Neil"},
    {"Utf8KeptAsIs", "Jos\xC3\xA9 & Mar\xC3\xAD" "a", "Jos\xC3\xA9 &amp; Mar\xC3\xAD" "a"},
    {"NulKept", std::string_view("a\0b", 3), std::string_view("a\0b", 3)},
    // Long texts are looked at sixteen bytes a time: a byte to escape at
    // either side of each sixteen-byte step and as the last byte.
    {"LongTextAtEveryStep", "0123456789abcde&fghijklmnopqrst<>uvwxyz012345678'",
     "0123456789abcde&amp;fghijklmnopqrst&lt;&gt;uvwxyz012345678&#39;"},
    {"LongTextPlain", "Springfield Associates of Illinois", "Springfield Associates of Illinois"},
    {"OnlyQuotes", "\"\"\"", "&quot;&quot;&quot;"},
    // Every byte escaped over more than a sixteen-byte step: the written text
    // fills the promised room.
    {"LongTextAllEscaped", "\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"&<>'",
     "&quot;&quot;&quot;&quot;&quot;&quot;&quot;&quot;&quot;&quot;&quot;&quot;&quot;&quot;&quot;&quot;"
     "&amp;&lt;&gt;&#39;"},
};

class HtmlEscapeTest : public testing::TestWithParam<EscapeCase> {};

TEST_P(HtmlEscapeTest, EscapesForTextAndAttributes)
{
    const EscapeCase& c = GetParam();
    EXPECT_EQ(Tax::HtmlEscape(c.text), c.escaped);
    std::string out = "<b>";
    Tax::AppendHtmlEscaped(out, c.text);
    EXPECT_EQ(out, "<b>" + std::string(c.escaped));
    // Written into a buffer of the promised room, nothing past its end.
    std::string room(c.text.size() * Tax::kHtmlEscapedGrowth + 1, '#');
    char* end = Tax::WriteHtmlEscaped(room.data(), c.text);
    EXPECT_EQ(std::string_view(room.data(), static_cast<std::size_t>(end - room.data())), c.escaped);
    EXPECT_EQ(room.back(), '#');
}

INSTANTIATE_TEST_SUITE_P(Cases, HtmlEscapeTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<EscapeCase>& param) { return param.param.name; });

TEST_P(HtmlEscapeTest, UnescapeReadsTheEscapedTextBack)
{
    EXPECT_EQ(Tax::HtmlUnescape(Tax::HtmlEscape(GetParam().text)), GetParam().text);
}

TEST(HtmlUnescapeTest, ReadsReferencesAndKeepsTheRest)
{
    const EscapeCase cases[] = {
        {"Named", "&amp;&lt;&gt;&quot;&apos;", "&<>\"'"},
        {"Numeric", "&#39;&#x41;&#X2022;&#65;", "'A\xE2\x80\xA2" "A"},
        {"FourByteCharacter", "&#x1F600;", "\xF0\x9F\x98\x80"},
        {"ReadOnce", "&amp;lt;", "&lt;"},
        {"UnknownName", "&nbsp;&copy;", "&nbsp;&copy;"},
        {"NoSemicolon", "a &amp b", "a &amp b"},
        {"FarSemicolon", "&amp and later; text", "&amp and later; text"},
        {"NotACharacter", "&#0;&#xD800;&#x110000;&#;&#x;&#1a;", "&#0;&#xD800;&#x110000;&#;&#x;&#1a;"},
        {"LoneAmpersand", "a & b &", "a & b &"},
        {"Empty", "", ""},
    };
    for (const EscapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.escaped, Tax::HtmlUnescape(c.text));
    }
}

}  // namespace

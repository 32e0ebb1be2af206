#include "foundation/strings/HtmlEscape.h"

#include <gtest/gtest.h>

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
};

class HtmlEscapeTest : public testing::TestWithParam<EscapeCase> {};

TEST_P(HtmlEscapeTest, EscapesForTextAndAttributes)
{
    const EscapeCase& c = GetParam();
    EXPECT_EQ(Tax::HtmlEscape(c.text), c.escaped);
    std::string out = "<b>";
    Tax::AppendHtmlEscaped(out, c.text);
    EXPECT_EQ(out, "<b>" + std::string(c.escaped));
}

INSTANTIATE_TEST_SUITE_P(Cases, HtmlEscapeTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<EscapeCase>& param) { return param.param.name; });

}  // namespace

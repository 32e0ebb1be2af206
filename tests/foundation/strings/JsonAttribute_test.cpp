#include "foundation/strings/JsonAttribute.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Tax::DecodeJsonAttributeText;
using Tax::EncodeJsonAttributeText;
using Tax::JsonAttributeOptions;

struct EncodeCase {
    const char* name;
    std::string_view text;
    JsonAttributeOptions options;
    std::string encoded;
};

TEST(JsonAttributeTest, EncodesForTheJsonOfASingleQuotedAttribute)
{
    const EncodeCase cases[] = {
        {"plain", "Wages", {}, "Wages"},
        {"empty", "", {}, ""},
        {"quotes and backslashes marked", R"(a "b" c\d)", {}, "a #QUOT;b#QUOT; c#SOL;d"},
        {"page escaping after marking", "O'Brien & <x>", {}, "O&#39;Brien &amp; &lt;x&gt;"},
        {"line ends dropped", "a\r\nb\nc", {}, "abc"},
        {"tab as JSON escape", "a\tb", {}, "a\\tb"},
        {"tab escaped twice", "a\tb", {.tab = "\\\\t"}, "a\\\\tb"},
        {"backspace and form feed dropped", "a\bb\fc", {}, "abc"},
        {"backspace and form feed kept", "a\bb\fc", {.keepBackspaceFormFeed = true}, "a\\bb\\fc"},
        {"typographic quotes kept", "\xE2\x80\x9Cx\xE2\x80\x9D", {}, "\xE2\x80\x9Cx\xE2\x80\x9D"},
        {"typographic quotes marked", "\xE2\x80\x9Cx\xE2\x80\x9D", {.typographicQuotes = true}, "#QUOT;x#QUOT;"},
        {"other three-byte characters kept", "\xE2\x80\xA2", {.typographicQuotes = true}, "\xE2\x80\xA2"},
        {"cut typographic quote kept", "\xE2\x80", {.typographicQuotes = true}, "\xE2\x80"},
    };
    for (const EncodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.encoded, EncodeJsonAttributeText(c.text, c.options));
    }
}

TEST(JsonAttributeTest, PageReadsBackWhatWasWritten)
{
    const std::string texts[] = {
        "", "Federal - O'Brien \"Tools\"\t- A&B <x>\\", "#SOL; as typed", "&amp; typed", "tab\tand \\t",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        // A typed marker reads as what it marks, as on the page.
        const std::string read = DecodeJsonAttributeText(EncodeJsonAttributeText(text));
        EXPECT_EQ(text == "#SOL; as typed" ? "\\ as typed" : text, read);
    }
    const JsonAttributeOptions controls{.keepBackspaceFormFeed = true};
    EXPECT_EQ("a\bb\fc", DecodeJsonAttributeText(EncodeJsonAttributeText("a\bb\fc", controls)));
    // Broken JSON escapes and references stay as written.
    EXPECT_EQ("a\\x\\", DecodeJsonAttributeText("a\\x\\"));
    EXPECT_EQ("&bogus; \"", DecodeJsonAttributeText("&bogus; &quot;"));
}

}  // namespace

#include "foundation/strings/TagAttributes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using Tax::AttributeQuotes;
using Tax::ReadTagAttribute;
using Tax::TagAttributeOptions;

// The readings the page code uses: the defaults, quotes toggled with
// quoted attributes passed over whole, toggled but passed over blank to
// blank, and double quotes in pairs trimmed of blanks only.
const TagAttributeOptions kDefault{};
const TagAttributeOptions kToggle{.quotes = AttributeQuotes::Toggle, .quoteChars = "\""};
const TagAttributeOptions kToggleNoSkip{
    .quotes = AttributeQuotes::Toggle, .quoteChars = "\"", .skipHonoursQuotes = false};
const TagAttributeOptions kPairDouble{.quoteChars = "\"", .trim = " "};
const TagAttributeOptions kEntities{.decodeEntities = true};

struct AttributeCase {
    const char* name;
    std::string_view tag;
    std::string_view attribute;
    const TagAttributeOptions* options;
    std::optional<std::string> value;  // missing: the tag has no such attribute
};

TEST(TagAttributesTest, ReadsOneAttribute)
{
    const AttributeCase cases[] = {
        {"double quotes", R"(<img src="a b.gif" alt=x>)", "src", &kDefault, "a b.gif"},
        {"single quotes", "<img src='a \"b\".gif'>", "src", &kDefault, "a \"b\".gif"},
        {"no quotes", "<img alt=x src=a.gif>", "src", &kDefault, "a.gif"},
        {"unquoted value ends at '>'", "<img src=a.gif>rest", "src", &kDefault, "a.gif"},
        {"name in any case", "<IMG SRC=A.GIF>", "src", &kDefault, "A.GIF"},
        {"blank before '='", "<img src =a>", "src", &kDefault, "a"},
        {"blanks around '='", "<img src = a>", "src", &kDefault, "a"},
        {"two blanks before '=' end the name", "<img src  =a>", "src", &kDefault, ""},
        {"blank after '=' only", "<img src= a>", "src", &kDefault, ""},
        {"value without name is a flag", "<input checked name=x>", "checked", &kDefault, ""},
        {"flag at the end of the text", "<input checked", "checked", &kDefault, ""},
        {"flag before '>'", "<input checked>", "checked", &kDefault, ""},
        {"longer name is another attribute", "<img srcset=x src=y>", "src", &kDefault, "y"},
        {"tag name is not an attribute", "<src alt=1>", "src", &kDefault, std::nullopt},
        {"missing", "<img alt=1>", "src", &kDefault, std::nullopt},
        {"after the tag's end", "<img alt=1> src=x", "src", &kDefault, std::nullopt},
        {"empty name", "<img =x>", "", &kDefault, std::nullopt},
        {"empty tag", "", "src", &kDefault, std::nullopt},
        {"blank quoted value", R"(<img alt="  " src=x>)", "alt", &kDefault, ""},
        {"value trimmed", "<img alt=\"\t a \r\n\">", "alt", &kDefault, "a"},
        {"quoted '>' is text", R"(<a title="x>y" href=z>)", "href", &kDefault, "z"},
        {"quoted blank does not end a passed attribute", R"(<a title="href=q" href=z>)", "href", &kDefault, "z"},
        {"entities kept by default", R"(<a title="A&amp;B">)", "title", &kDefault, "A&amp;B"},
        {"entities decoded", R"(<a title="A&amp;B &lt;&#39;&quot;&#x41;&unknown;">)", "title", &kEntities,
         "A&B <'\"A&unknown;"},
        {"unclosed quote runs to the end", R"(<a title="x y)", "title", &kDefault, "x y"},

        {"toggle joins quoted stretches", R"(<a href=a"b c"d e>)", "href", &kToggle, "ab cd"},
        {"toggle: single quote is text", "<a href='a b'>", "href", &kToggle, "'a"},
        {"toggle: quoted attributes passed whole", R"(<a title="x href=q" href=z>)", "href", &kToggle, "z"},
        {"toggle trims tabs", "<a href=\"\tz\t\">", "href", &kToggle, "z"},
        {"no-skip: passes blank to blank", R"(<a title="x href=q" href=z>)", "href", &kToggleNoSkip,
         "q href=z>"},
        {"no-skip: quoted '>' ends a passed attribute", R"(<a title="x>y" href=z>)", "href", &kToggleNoSkip,
         std::nullopt},
        {"no-skip still reads quoted values", R"(<a href="x y">)", "href", &kToggleNoSkip, "x y"},

        {"pair: closing quote ends the value", R"(<a href="a b"c>)", "href", &kPairDouble, "a b"},
        {"pair: text before the quote kept", R"(<a href=a"b c">)", "href", &kPairDouble, "ab c"},
        {"pair: trims blanks only", "<a href=\" \tz \">", "href", &kPairDouble, "\tz"},
        {"pair: passed attribute ends at its closing quote", R"(<a title="x"href=z>)", "href", &kPairDouble, "z"},
    };
    for (const AttributeCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string value = "stale";
        EXPECT_EQ(c.value.has_value(), ReadTagAttribute(c.tag, c.attribute, value, *c.options));
        EXPECT_EQ(c.value.value_or(""), value);
    }
}

}  // namespace

// The caption mark-up: runs, tags that are not mark-up, entities, breaks and
// year tokens.

#include "forms/window/FormCaption.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using FormCaption::Bold;
using FormCaption::Italic;

using FormCaption::Underline;

// One row of the table: Parse is given markup and must return exactly these runs, in this order. A
// style is a bit mask, so Bold | Italic is one run with both, and 0 is plain text. The name
// becomes the test's name suffix, so it must be unique and hold only letters, digits or
// underscores.
struct CaptionCase {
    std::string name;
    std::string markup;
    std::vector<FormCaption::Run> runs;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace;
// otherwise a failure prints the parameter as raw bytes.
void PrintTo(const CaptionCase& c, std::ostream* os)
{
    *os << c.name;
}

class CaptionTest : public testing::TestWithParam<CaptionCase> {};

TEST_P(CaptionTest, GivesTheRuns)
{
    const std::vector<FormCaption::Run> runs = FormCaption::Parse(GetParam().markup);
    // Stops the test on a mismatch, since the loop would otherwise index past the end of the
    // shorter expected list.
    ASSERT_EQ(runs.size(), GetParam().runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].text, GetParam().runs[i].text) << i;
        EXPECT_EQ(runs[i].style, GetParam().runs[i].style) << i;
    }
}

// Neighbouring runs of equal style are not always joined: "x<x>y" gives "x" and "<x>y", both 0.
// Entities are decoded once, so "&amp;lt;" ends as "&lt;". The year rows expect the literals 2016
// and 2015, so they must change whenever the tokens' year does.
INSTANTIATE_TEST_SUITE_P(
    Markup, CaptionTest,
    testing::Values(
        CaptionCase{"BoldWordInTheMiddle", "A <b>bold</b> word", {{"A ", 0}, {"bold", Bold}, {" word", 0}}},
        CaptionCase{"NestedStylesOnOneLetter", "<b><i>x</i></b>", {{"x", Bold | Italic}}},
        CaptionCase{"UnderlineAndUpperCaseTags", "<U>do not</U> check", {{"do not", Underline}, {" check", 0}}},
        CaptionCase{"LoneOpeningBracketStays", "a < b", {{"a < b", 0}}},
        CaptionCase{"UnknownTagIsText", "x<x>y", {{"x", 0}, {"<x>y", 0}}},
        CaptionCase{"BreaksInAnyCase", "one<BR>two<br/>three<br />four", {{"one\ntwo\nthree\nfour", 0}}},
        CaptionCase{"EscapedEntityStaysText", "&amp;lt;", {{"&lt;", 0}}},
        CaptionCase{"EntitiesDecoded", "&bull; &reg; &copy; &lt;&gt; &amp;", {{"\u2022 \u00AE \u00A9 <> &", 0}}},
        CaptionCase{"BackslashShowsTheTag", "\\<b>x", {{"<b>x", 0}}},
        CaptionCase{"BackslashQuote", "say \\\"hi\\\"", {{"say \"hi\"", 0}}},
        CaptionCase{"EntityTagsAreNotMarkup", "&lt;b&gt;x", {{"<b>x", 0}}},
        CaptionCase{"OnlyTagsShowTheirCharacters", "<b></b>", {{"<b></b>", 0}}},
        CaptionCase{"YearTokens", "<!YEAR> and <!lastyear>", {{"2016 and 2015", 0}}},
        CaptionCase{"BoldYear", "<b><!YEAR></b>", {{"2016", Bold}}},
        CaptionCase{"UnbalancedCloseIsHarmless", "</b>x<b>y", {{"x", 0}, {"y", 0}}},
        CaptionCase{"EmptyText", "", {}}),
    [](const testing::TestParamInfo<CaptionCase>& param) { return param.param.name; });

}  // namespace

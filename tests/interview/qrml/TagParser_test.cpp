// The tag tokenizer over a shared cursor: attribute, token attribute,
// argument, element and skip readings, each as a table of mark-up and the
// expected result.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interview/qrml/TagParser.h"

namespace {

using Quorin::TagParser;

// One row: the name labels a failure, the text is scanned for the attribute. An absent attribute
// and an empty value both expect "", so a row cannot tell them apart.
struct AttributeCase {
    const char* name;
    const char* text;
    const char* attribute;
    const char* expected;
};

TEST(TagParser, AttributeValues)
{
    // A name counts only after white space, which is why "id" is not found in "valid". The search
    // does not respect quotes for names: in a="q b=9" b="3", asking for b finds the inner one, and
    // its unquoted value runs to the next blank, taking the closing quote along as 9".
    const AttributeCase cases[] = {
        {"quoted", "<qr-input form-field=\"US1040.Wages\" label-text=\"Wages\">", "label-text", "Wages"},
        {"unquoted value ends before the tag's '>'", "<qr-input label-text=\"x\" form-field=USDW2.Wages>",
         "form-field", "USDW2.Wages"},
        {"unquoted value ends at a blank", "<qr-input form-field=USDW2.Wages label-text=\"x\">", "form-field",
         "USDW2.Wages"},
        {"unquoted value ends at '('", "<qr-input form-field=USDW2.St(2)>", "form-field", "USDW2.St"},
        {"name matched without regard to case", "<qr-input FORM-FIELD=\"a\">", "form-field", "a"},
        {"quoted value keeps a whole inner tag",
         "<qr-show-text text=\"See <qr-link destination=\"x.htm\">this</qr-link> now\" label-text=\"L\">", "text",
         "See <qr-link destination=\"x.htm\">this</qr-link> now"},
        {"not found inside a longer name", "<qr-x valid=\"1\">", "id", ""},
        {"found after a tab", "<qr-x\tid=\"7\">", "id", "7"},
        {"blank after '=' gives an empty value", "<qr-x id= \"7\">", "id", ""},
        {"name without '=' reads nothing after the tag", "<qr-x id>text a id=5", "id", ""},
        {"absent attribute", "<qr-x a=\"1\">", "b", ""},
        {"a quoted '>' does not end the search", "<qr-x a=\"1>2\" b=\"3\">", "b", "3"},
        {"name inside another quoted value after a blank is found there", "<qr-x a=\"q b=9\" b=\"3\">", "b",
         "9\""},
        {"unterminated quoted value runs to the end", "<qr-x a=\"open", "a", "open"},
        {"blank before the '<' of a nested tag is no nesting", "<qr-x a=\"1 < 2\" b=\"3\">", "a", "1 < 2"},
    };
    for (const AttributeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const char* cursor = c.text;
        // The parser gets the address of the cursor, not a copy, so its moves show in the local
        // variable.
        TagParser parser(&cursor);
        EXPECT_EQ(c.expected, parser.GetAttribute(c.attribute));
        // Compares addresses, not characters: reading an attribute must leave the cursor where it
        // was.
        EXPECT_EQ(c.text, cursor);
    }
}

TEST(TagParser, TokenAttributeValues)
{
    // Token attributes follow other rules than element attributes: a tab does not introduce a
    // name, and an exclamation mark ends even a quoted value. In the row with FIELD directly after
    // '(' the name has no blank before it, so the result is empty.
    const AttributeCase cases[] = {
        {"quoted title ends at an exclamation mark", "<!PRINTBLANKFORMLINK file=\"f1040.pdf\" title=\"Print it!\">",
         "title", "Print it"},
        {"bare value ends at a blank", "<!PRINTBLANKFORMLINK file=f1040.pdf title=\"T\">", "file", "f1040.pdf"},
        {"bare value ends at ')'", "<!FORMFIELD(FIELD=US1040.AGI)>", "field", ""},
        {"only a blank counts before the name", "<!FORMFIELD\tfield=US1040.AGI>", "field", ""},
        {"'>' ends the scan before the name", "<!YEAR> field=x", "field", ""},
        {"name matched without regard to case", "<!FORMFIELD FIELD=USDW2.Wages MASK=1>", "mask", "1"},
    };
    for (const AttributeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const char* cursor = c.text;
        TagParser parser(&cursor);
        EXPECT_EQ(c.expected, parser.GetTokenAttribute(c.attribute));
    }
}

TEST(TagParser, ArgumentsKeepBlanksAndRunPastTheTag)
{
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::string> expected;
    };
    // Items are split at commas with no trimming or unquoting. For A(1),B the inner '(' is dropped
    // and the first ')' closes the list, giving A1 and never reaching B. An item is added only at
    // a comma or the closing ')', so in (a,b without an end only a is kept.
    const Case cases[] = {
        {"two items, blank kept", "!IFSTOPVIEW(USDW2, USF1040)>", {"USDW2", " USF1040"}},
        {"quotes kept", "<!X(\"a,b\")>", {"\"a", "b\""}},
        {"a nested '(' is dropped, the first ')' ends", "<!X(A(1),B)>", {"A1"}},
        {"no list", "<!X>", {}},
        {"an unclosed list appends nothing of its last item", "<!X(a,b", {"a"}},
        {"the list may follow the token's '>'", "<!X> (a)", {"a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const char* cursor = c.text;
        TagParser parser(&cursor);
        // New for each row, so that no items of the row before can be in the result.
        std::vector<std::string> items;
        parser.GetArguments(items);
        EXPECT_EQ(c.expected, items);
    }
}

TEST(TagParser, TagExtents)
{
    // The four readings of one tag's end, side by side, because they disagree once a value
    // contains '<' or '>'.
    struct Case {
        const char* name;
        const char* text;
        const char* tag;              // GetTag
        const char* simple;           // GetSimpleTag
        const char* afterNestedSkip;  // SkipTag(true)
        const char* afterPlainSkip;   // SkipTag(false)
    };
    // GetTag balances '<' against '>' and ignores quotes, GetSimpleTag and the plain skip stop at
    // the first '>', and the nested skip respects quotes. For t="a>b" both readers therefore stop
    // after a>, while the nested skip reaches rest. A '<' before a blank makes GetTag want a
    // second '>', so it runs on through tail>.
    const Case cases[] = {
        {"plain tag", "<b>x", "<b>", "<b>", "x", "x"},
        {"inner tag in a quoted value", "<qr-x t=\"<i>a</i>\">rest", "<qr-x t=\"<i>a</i>\">", "<qr-x t=\"<i>",
         "rest", "a</i>\">rest"},
        {"quoted '>' ends only the plain readings", "<qr-x t=\"a>b\">rest", "<qr-x t=\"a>", "<qr-x t=\"a>", "rest",
         "b\">rest"},
        {"'<' and a blank counts for GetTag only", "<qr-x a=1 < 2>tail>end", "<qr-x a=1 < 2>tail>",
         "<qr-x a=1 < 2>", "tail>end", "tail>end"},
        {"unclosed tag", "<qr-x a=\"1", "<qr-x a=\"1", "<qr-x a=\"1", "", ""},
        {"not on a tag", "text", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const char* cursor = c.text;
        TagParser parser(&cursor);
        EXPECT_EQ(c.tag, parser.GetTag());
        EXPECT_EQ(c.simple, parser.GetSimpleTag());
        // The skips are tried only from a tag; in the row that starts with plain text their two
        // columns are not compared.
        if (c.text[0] == '<') {
            parser.SkipTag(true);
            EXPECT_STREQ(c.afterNestedSkip, cursor);
            // Put back because the first skip moved it, and both skips must start from the same
            // place.
            cursor = c.text;
            parser.SkipTag(false);
            EXPECT_STREQ(c.afterPlainSkip, cursor);
        }
    }
}

TEST(TagParser, ElementTextAndSkips)
{
    const char* const text = "<qr-input a=\"x>y\">Inner <b>bold</b></QR-INPUT>after";
    const char* cursor = text;
    TagParser parser(&cursor);
    // The last argument decides whether the cursor moves. The '>' inside the quoted value must not
    // be taken for the end of the opening tag.
    EXPECT_EQ("Inner <b>bold</b>", parser.GetElementText("<qr-input", "</qr-input", false));
    EXPECT_EQ(text, cursor);
    // With no such element the result is empty and the cursor stays, even though moving was asked
    // for.
    EXPECT_EQ("", parser.GetElementText("<qr-show", "</qr-show", true));
    EXPECT_EQ(text, cursor);
    EXPECT_EQ("Inner <b>bold</b>", parser.GetElementText("<qr-input", "</qr-input", true));
    // The cursor stops on the closing tag, not after it, and that tag is matched without regard to
    // case.
    EXPECT_STREQ("</QR-INPUT>after", cursor);

    struct Case {
        const char* name;
        const char* text;
        bool passed;
        const char* after;  // cursor after a successful skip
    };
    // The closing text is given without its '>', so a successful skip stops in front of that
    // character. The allowed tag is matched as a prefix, which lets qr-input-x through, while
    // qr-bold makes the skip fail.
    const Case cases[] = {
        {"font, anchor and token inside", "<qr-input>a <font x>b</font> <a href=1>c</a> <!YEAR></qr-input>z", true,
         ">z"},
        {"another element inside", "<qr-input>a <qr-bold>b</qr-bold></qr-input>z", false, nullptr},
        {"the further allowed tag inside", "<qr-input>a <qr-input-x>b</qr-input>z", true, ">z"},
        {"the first closing tag ends", "<qr-input>a</qr-input>b</qr-input>z", true, ">b</qr-input>z"},
        {"no closing tag", "<qr-input>a", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const char* at = c.text;
        TagParser skipper(&at);
        EXPECT_EQ(c.passed, skipper.SkipElement("<qr-input", "</qr-input", "<qr-input", true));
        // A failed skip must leave the cursor at the start, so those rows have no text to compare
        // with.
        if (c.passed)
            EXPECT_STREQ(c.after, at);
        else
            EXPECT_EQ(c.text, at);
    }
}

TEST(TagParser, FindTextMovesOnlyWhenFound)
{
    const char* const text = "<!ForEachEfModule>body</!FOREACHEFMODULE>tail";
    const char* cursor = text;
    TagParser parser(&cursor);
    // A miss leaves the cursor alone even when moving past the match is asked for.
    parser.FindText("</!ForEachEfError>", true);
    EXPECT_EQ(text, cursor);
    parser.FindText("</!ForEachEfModule>", false);
    EXPECT_STREQ("</!FOREACHEFMODULE>tail", cursor);
    // Starts on the match left by the call before: text right at the cursor counts as found, and
    // true moves past it.
    parser.FindText("</!ForEachEfModule>", true);
    EXPECT_STREQ("tail", cursor);
}

TEST(TagParser, AdvanceStopsAtTheEnd)
{
    const char* const text = "a";
    const char* cursor = text;
    TagParser parser(&cursor);
    parser.Advance();
    // The first step reaches the terminating null; this one must not go beyond it.
    parser.Advance();
    EXPECT_EQ(text + 1, cursor);
}

}  // namespace

/*
 * Feeds small pieces of markup to the HTML parser and checks the page that comes out. The lexer
 * tests look at text, line ends, comments and tag attributes, while the builder tests look at the
 * sections, runs, lists, tables and forms made from them. Block structure is compared through the
 * short picture string from Describe; finer facts are read by casting a page entry to its concrete
 * type. The last tests push nesting and text length past their bounds and expect a usable page
 * plus a log entry.
 */
#include <gtest/gtest.h>

#include "html/renderer/FormControls.h"
#include "tests/html/renderer/RendererTestSupport.h"
#include "tests/support/LogCapture.h"

using namespace Render;
using RendererTest::Describe;
using RendererTest::Parse;
using RendererTest::SectionAt;

namespace {

// Joins the text of the page's top-level entries. Entries that are not a CSection fail the cast
// and are skipped, so text inside a table cell would not show up in the result.
std::string TextOf(const std::string& markup)
{
    auto parsed = Parse(markup);
    std::string text;
    for (std::size_t i = 0; i < parsed->page->Count(); ++i)
        if (auto* s = dynamic_cast<CSection*>(parsed->page->At(i))) text += s->Text();
    return text;
}

}  // namespace

TEST(RendererLexerTest, CharacterReferences)
{
    struct Case {
        const char* name;
        const char* markup;
        std::string text;
    };
    // The expected texts are single bytes: &copy; gives 0xA9 and &trade; gives 0x99. References
    // that are not accepted stay in the text letter for letter. The literal with \x01 is split in
    // two because a hex escape would otherwise swallow the following c as another digit.
    const Case cases[] = {
        {"NamedAndNumbered", "A&amp;B&#65;&copy;", "A&BA\xA9"},
        {"NamesAreCaseSensitive", "&AMP;", "&AMP;"},
        {"UnknownNameStays", "&foo;", "&foo;"},
        {"FourDigitsStay", "&#1234;", "&#1234;"},
        {"TabBecomesSpace", "a&#9;b", "a b"},
        {"ControlStays", "&#8;", "&#8;"},
        {"SevenLettersStay", "&abcdefg;", "&abcdefg;"},
        {"TradeMark", "&trade;", "\x99"},
        {"HighBytesAreText", "\xE9t\xE9", "\xE9t\xE9"},
        {"StrayGreaterAndControlsVanish", "a>b\x01" "c", "abc"},
        {"CommentWithInnerDashes", "a<!-- a -- b -- >b", "ab"},
        {"DeclarationVanishes", "<!DOCTYPE html>x", "x"},
        {"CommentsBackToBack", "<!--1--><!--2-->x", "x"},
        {"UnknownElementContentIsText", "<STYLE>p{}</STYLE>", "p{}"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, TextOf(c.markup)) << c.name;
}

TEST(RendererLexerTest, LineEndsAndTabsInPreformattedText)
{
    // Each kind of line end is one line; a tab is a space.
    auto parsed = Parse("<PRE>a\r\nb\n\rc\nd\re\tf</PRE>");
    // Four line ends give five R entries, so the pairs \r\n and \n\r each count once.
    EXPECT_EQ("R[a] R[b] R[c] R[d] R[e f]", Describe(*parsed->page));
}

TEST(RendererLexerTest, OpenCommentAtEndIsAnError)
{
    // The parser is called directly here, with a page and anchor map owned by the test, so the
    // exception can be caught and its message checked.
    auto page = std::make_unique<CSectionList>();
    AnchorMap anchors;
    HTMLParser parser;
    const std::string markup = "text<!-- never closed";
    try {
        parser.ParseBuffer(*page, anchors, markup.data(), markup.size());
        // FAIL returns from the test rather than throwing a CHTMLException, so the handler below
        // cannot hide a missing error.
        FAIL() << "no error";
    } catch (const CHTMLException& e) {
        EXPECT_STREQ(HTMLParser::kOpenComment, e.what());
    }
}

TEST(RendererLexerTest, Attributes)
{
    auto attributesOf = [](const std::string& tag) { return HTMLParser::TagAttributes(tag); };
    // Shared by all the lookups below. Each Find is asserted before its fields are read, otherwise
    // values left from the previous tag could be compared.
    CAttribute a;
    auto spaced = attributesOf("<TD ALIGN = right >");
    ASSERT_TRUE(spaced.Find(kAttrAlign, a));
    EXPECT_EQ("right", a.text);
    // An attribute without a value counts as the number 1.
    auto border = attributesOf("<TABLE BORDER>");
    ASSERT_TRUE(border.Find(kAttrBorder, a));
    EXPECT_EQ(1, a.number);
    // Blanks inside the quotes are trimmed from the text, and the number is read from the digits
    // before the percent sign.
    auto quoted = attributesOf("<TD WIDTH=\" 50% \">");
    ASSERT_TRUE(quoted.Find(kAttrWidth, a));
    EXPECT_EQ("50%", a.text);
    EXPECT_EQ(50, a.number);
    auto number = attributesOf("<TD WIDTH=30%>");
    ASSERT_TRUE(number.Find(kAttrWidth, a));
    EXPECT_EQ("30%", a.text);
    EXPECT_EQ(30, a.number);
    // Attributes behind data-x are lost: ALIGN is well formed here but is not found.
    auto stops = attributesOf("<TD data-x=1 ALIGN=right>");
    EXPECT_FALSE(stops.Find(kAttrAlign, a));
    auto entity = attributesOf("<A HREF=\"a&amp;b\">");
    ASSERT_TRUE(entity.Find(kAttrHref, a));
    EXPECT_EQ("a&b", a.text);
}

TEST(RendererBuilderTest, BlockStructure)
{
    struct Case {
        const char* name;
        const char* markup;
        const char* picture;
    };
    // In the pictures S is text, P paragraph space, H heading space, U a bulleted item, D a
    // definition entry, L a rule, G a page break, T a table and R preformatted text. Inside the
    // brackets @ stands for an image and # for a text area. Repeated <P> tags give a single P,
    // while a heading puts an H on both sides.
    const Case cases[] = {
        {"ParagraphsCollapse", "<P>a<P><P>b", "P S[a] P S[b]"},
        {"Heading", "<H2 align=center>Title</H2>x", "H S[Title] H S[x]"},
        {"ListsOfItems", "<UL><LI>a<LI>b</UL>c", "U[a] U[b] S[c]"},
        {"AnyListEndEndsTheList", "<UL><LI>a</OL>b", "U[a] S[b]"},
        {"DefinitionList", "<DL><DT>t<DD>d</DL>", "D[t] D[d]"},
        {"BreakOpensABlock", "a<BR>b", "S[a] S[b]"},
        {"RuleAndPageBreak", "a<HR>b<PAGE>c", "S[a] L S[b] G S[c]"},
        {"TextBeforeBodyIsDropped", "x<BODY>y", "S[y]"},
        {"TextBeforeTableGoesBeforeIt", "<TABLE>x<TR><TD>a</TABLE>", "S[x] T"},
        {"ImageMarker", "a<IMG SRC=none>b", "S[a@b]"},
        {"TextAreaMarker", "a<TEXTAREA>t</TEXTAREA>b", "S[a#b]"},
        {"InputLeavesNothing", "a<INPUT TYPE=text>b", "S[ab]"},
        {"CenterEndsAtDiv", "<CENTER>a</DIV>b", "S[a] S[b]"},
        {"PreKeepsSpaces", "<PRE>a  b</PRE>", "R[a  b]"},
        {"ScriptIsSkipped", "a<SCRIPT>if (a<b) x();</SCRIPT>b", "S[ab]"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.picture, Describe(*Parse(c.markup)->page)) << c.name;
}

TEST(RendererBuilderTest, AlignmentOfBlocks)
{
    auto heading = Parse("<H2 align=center>Title</H2>");
    // SectionAt counts text sections and passes over spacing, so index 0 is the title although an
    // H entry comes first.
    CSection* title = SectionAt(*heading->page, 0);
    ASSERT_NE(nullptr, title);
    // Alignment 2 is centred and 1 is the left default, as the text after the closing tag below
    // shows.
    EXPECT_EQ(2, title->Alignment());
    EXPECT_EQ(18, title->Runs().front().font.relSize);
    EXPECT_TRUE(title->Runs().front().font.flags & kBold);

    auto centre = Parse("<CENTER>a</DIV>b");
    EXPECT_EQ(2, SectionAt(*centre->page, 0)->Alignment());
    EXPECT_EQ(1, SectionAt(*centre->page, 1)->Alignment());
}

TEST(RendererBuilderTest, FontSizes)
{
    struct Case {
        const char* name;
        const char* markup;
        int relSize;
    };
    // Relative sizes follow the HTML sizes 1 to 7, where 1 is 8, 6 is 24 and 7 is 36. Base 4 with
    // +2 gives size 6 and so 24; superscript is 12 * 3 / 4 = 9.
    const Case cases[] = {
        {"RelativeToBaseFont", "<BASEFONT SIZE=4><FONT SIZE=+2>x", 24},
        {"SizeAboveSevenIsSeven", "<FONT SIZE=9>x", 36},
        {"BigAtTheTopStepsDown", "<FONT SIZE=7><BIG>x", 24},
        {"SmallAtTheBottomStays", "<FONT SIZE=1><SMALL>x", 8},
        {"TeletypeIsTen", "<TT>x", 10},
        {"SuperscriptIsThreeQuarters", "<SUP>x", 9},
    };
    for (const Case& c : cases) {
        auto parsed = Parse(c.markup);
        CSection* s = SectionAt(*parsed->page, 0);
        ASSERT_NE(nullptr, s) << c.name;
        // The last run is the one holding x, whatever runs the tags before it left behind.
        EXPECT_EQ(c.relSize, s->Runs().back().font.relSize) << c.name;
    }
}

TEST(RendererBuilderTest, StyleFlagsStayUntilClosed)
{
    auto parsed = Parse("a<B>b</I>c");
    CSection* s = SectionAt(*parsed->page, 0);
    // The unmatched </I> starts a new run but leaves bold set, so b and c are separate runs with
    // the same bold flag.
    ASSERT_EQ(3u, s->Runs().size());
    EXPECT_FALSE(s->Runs()[0].font.flags & kBold);
    EXPECT_TRUE(s->Runs()[1].font.flags & kBold);
    EXPECT_TRUE(s->Runs()[2].font.flags & kBold);
    // A closing tag without its opening tag must leave the flag clear, not toggle it.
    auto closed = Parse("</B>x");
    EXPECT_FALSE(SectionAt(*closed->page, 0)->Runs().back().font.flags & kBold);
}

TEST(RendererBuilderTest, NumberedAndPlainLists)
{
    auto parsed = Parse("<OL START=3 TYPE=A><LI>x<LI>y</OL><UL PLAIN><LI>z</UL>");
    auto* first = dynamic_cast<COListItem*>(SectionAt(*parsed->page, 0));
    auto* second = dynamic_cast<COListItem*>(SectionAt(*parsed->page, 1));
    auto* plain = dynamic_cast<CUListItem*>(SectionAt(*parsed->page, 2));
    ASSERT_TRUE(first && second && plain);
    EXPECT_EQ(3, first->ItemNumber());
    EXPECT_EQ(4, second->ItemNumber());
    EXPECT_EQ('A', first->numberStyle);
    EXPECT_TRUE(plain->bulletHidden);
    // Label can be called without a list. High numbers do not run on: 25 in Roman style gives XX
    // and 27 in letters gives Z.
    EXPECT_EQ("iii.", COListItem::Label(3, 'i'));
    EXPECT_EQ("XX.", COListItem::Label(25, 'I'));
    EXPECT_EQ("Z.", COListItem::Label(27, 'A'));
    EXPECT_EQ("12.", COListItem::Label(12, '1'));
}

TEST(RendererBuilderTest, LinksAndAnchors)
{
    auto parsed = Parse("<A NAME=Top></A><A HREF=x>a</A><A HREF=y>b</A>");
    // The A with just a NAME is not counted as a link. Link ids start at 1 in page order, and
    // anchor names are stored in upper case.
    EXPECT_EQ(2, parsed->links);
    CSection* s = SectionAt(*parsed->page, 0);
    ASSERT_NE(nullptr, s);
    std::vector<int> ids;
    for (const FontRun& run : s->Runs())
        if (run.link.HasUrl()) ids.push_back(run.link.linkId);
    EXPECT_EQ((std::vector<int>{1, 2}), ids);
    EXPECT_EQ(1u, parsed->anchors.count("TOP"));
}

TEST(RendererBuilderTest, TablesMakeRowsAndCells)
{
    // There is no TR: the first TD opens the row itself, and each cell ends at the next TD or at
    // the end of the table.
    auto parsed = Parse("<TABLE><TD>a<TD>b</TABLE>");
    CHTMLTable* table = RendererTest::TableAt(*parsed->page);
    ASSERT_NE(nullptr, table);
    ASSERT_EQ(1u, table->Rows().size());
    ASSERT_EQ(2u, table->Rows()[0]->cells.size());
    EXPECT_EQ("S[a]", Describe(table->Rows()[0]->cells[0]->content));
    EXPECT_EQ("S[b]", Describe(table->Rows()[0]->cells[1]->content));
}

TEST(RendererBuilderTest, TextAreaTakesItsLines)
{
    auto parsed = Parse("<TEXTAREA ROWS=3 COLS=10>l1\r\nl2</TEXTAREA>after");
    // A text area outside any FORM still gets a form to hold it.
    ASSERT_EQ(1u, parsed->page->Forms().size());
    const auto& controls = parsed->page->Forms()[0]->Controls();
    ASSERT_EQ(1u, controls.size());
    auto* area = dynamic_cast<CTextAreaFormControl*>(controls[0].get());
    ASSERT_NE(nullptr, area);
    // The content goes to the control, split at the line end, and its window shows the lines
    // joined with \r\n again. The page text keeps just the # marker.
    EXPECT_EQ((std::vector<std::string>{"l1", "l2"}), area->lines);
    EXPECT_EQ("l1\r\nl2", area->window->Text());
    EXPECT_EQ(3, area->rows);
    EXPECT_EQ(10, area->cols);
    EXPECT_EQ("S[#after]", Describe(*parsed->page));
}

TEST(RendererBuilderTest, FormControlsOtherThanTextAreasAreLogged)
{
    // The capture has to exist before Parse runs, or the message would be missed.
    TestSupport::LogCapture log;
    auto parsed = Parse("<INPUT TYPE=text><SELECT>");
    EXPECT_TRUE(log.Contains(HTMLParser::kFormControlLog)) << log.Dump();
    EXPECT_TRUE(parsed->page->Forms().empty());
}

TEST(RendererBuilderTest, EmptyMapMakesNoLink)
{
    auto parsed = Parse("<MAP NAME=m></MAP>");
    ASSERT_EQ(1u, parsed->page->Maps().size());
    // Map names are stored in upper case, like anchor names.
    EXPECT_EQ("M", parsed->page->Maps()[0]->Name());
    EXPECT_EQ(0u, parsed->page->Maps()[0]->AreaCount());
    EXPECT_EQ(0, parsed->links);
}

// Pages are outside input: nesting, counts and sizes are bounded, what fits
// is shown and the bound is logged once.
TEST(RendererBuilderTest, DeepNestingIsCutAndLogged)
{
    TestSupport::LogCapture log;
    std::string markup;
    // Every round opens one more list and one more table inside the previous cell, and nothing is
    // closed.
    for (int i = 0; i < 5000; ++i) markup += "<UL><LI>x<TABLE><TR><TD>";
    auto parsed = Parse(markup);
    EXPECT_TRUE(log.Contains("nesting depth")) << log.Dump();
    EXPECT_FALSE(parsed->page->IsEmpty());
    // Layout has to cope with whatever depth the parser kept, so it is run here as well.
    EXPECT_GT(RendererTest::LayOut(*parsed->page, 600), 0);
}

TEST(RendererBuilderTest, LongTextIsCutAtTheSectionLimit)
{
    TestSupport::LogCapture log;
    auto parsed = Parse(std::string(100000, 'a'));
    CSection* s = SectionAt(*parsed->page, 0);
    ASSERT_NE(nullptr, s);
    // The cut may overshoot the limit by up to 100 characters, so the bound is not exact.
    EXPECT_LE(s->Text().size(), static_cast<std::size_t>(PageLimits::kMaxSectionText + 100));
    EXPECT_TRUE(log.Contains("section text")) << log.Dump();
}

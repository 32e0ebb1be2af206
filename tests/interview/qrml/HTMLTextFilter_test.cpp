// The mark-up driver without return data: legacy rewrites, unknown and
// unclosed tags, the order of the processors at a '<', live and dead
// stretches, loop bodies scanned again, and the QRML tag dispatch.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "interview/qrml/HTMLTextFilter.h"
#include "interview/qrml/QRMLProcessor.h"
#include "tests/interview/qrml/QrmlTestSupport.h"

namespace {

using QrmlTest::TestMacros;
using QrmlTest::TestProcessors;

// Feeds literal markup to the filter and compares the whole result. Most tests are tables of rows
// that ExpectFiltered passes one by one to Filtered, which makes a new filter each time, so no
// open branch leaks into the next row. Tests that use conditions, macros or loops first create a
// TestProcessors and keep it for their whole scope, changing its module list or reading its
// counters as they go. Tests of state kept between texts hold one filter themselves, and the
// dispatch tests query the QRML tag table directly.
std::string Filtered(const std::string& text, bool rewriteFonts = false)
{
    HTMLTextFilter filter;
    filter.m_bRewriteFonts = rewriteFonts;
    std::string out;
    filter.Filter(out, text);
    return out;
}

struct Case {
    const char* name;
    const char* text;
    const char* expected;
};

// Takes a half-open range, so tables of different lengths share it. A failed row is reported under
// its name and the remaining rows still run.
void ExpectFiltered(const Case* begin, const Case* end, bool rewriteFonts)
{
    for (const Case* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->name);
        EXPECT_EQ(c->expected, Filtered(c->text, rewriteFonts));
    }
}

TEST(HTMLTextFilter, LegacyTagsAndText)
{
    // The rewritten image tags keep the attributes in a fixed set and drop alt; file names come
    // out in upper case. A source without an extension can gain one, as idb_step3 becomes
    // IDB_STEP3.JPG. The Müller row guards the fraction rewrite: its letter is the bytes C3 BC and
    // the quarter sign is C2 BC, so a match on the second byte alone would damage ordinary text.
    const Case cases[] = {
        {"empty text", "", ""},
        {"plain text", "Wages & tips", "Wages & tips"},
        {"unknown HTML tag copied", "<td class=\"x\">a</td>", "<td class=\"x\">a</td>"},
        {"misspelt element copied", "<qr-inptu form-field=\"a\">", "<qr-inptu form-field=\"a\">"},
        {"closing input tag is no element", "</qr-input>", "</qr-input>"},
        {"unclosed tag at the end", "text <b", "text <b"},
        {"lone '<' at the end", "a <", "a <"},
        {"guide link, type lowered", "<guide TYPE=\"IRA\">see</guide>",
         "<a href=\"#\" onclick=\"showGuide('ira');\">see</a>"},
        {"guide with a quoted '>'", "<GUIDE type=\"a>b\">x</Guide>", "<a href=\"#\" onclick=\"showGuide('a>b');\">x</a>"},
        {"fractions of the old character set", "\xC2\xBD and \xC2\xBC and \xC2\xBE", "&frac12; and &frac14; and &frac34;"},
        {"other UTF-8 kept", "M\xC3\xBCller", "M\xC3\xBCller"},
        {"font kept without rewriting", "<FONT SIZE=2 color=red>x</FONT>", "<FONT SIZE=2 color=red>x</FONT>"},
        {"image: step picture without extension", "<img src=\"idb_step3\" width=\"20\" alt=\"a\">",
         "<img src=\"IDB_STEP3.JPG\" width=\"20\">"},
        {"image: bitmap becomes gif", "<IMG SRC=photo.bmp ALIGN=left BORDER=0>",
         "<img src=\"PHOTO.GIF\" align=\"left\" border=\"0\">"},
        {"image: guide picture", "<img src=\"GENI02_COURT_OPT.png\">", "<img src=\"GENI02_COURT_OPT.GIF\">"},
        {"image: alert icon", "<img src=\"IDB_REDALERT\" id=\"r\">", "<img src=\"IDB_REDALERT_CLEAR.GIF\" id=\"r\">"},
        {"image: logo", "<img src=\"company_logo.gif\">", "<img src=\"IDB_LOGO\">"},
        {"image: analyzer", "<img src=IDB_ANALYZER height=\"5\">", "<img src=\"IDB_ANALYZER.GIF\" height=\"5\">"},
        {"image: no source", "<img width=3>", "<img src=\"\" width=\"3\">"},
        {"image with a text attribute copied", "<IMG SRC=\"a.bmp\" TEXT=\"x\">", "<IMG SRC=\"a.bmp\" TEXT=\"x\">"},
        {"image attribute with blanks around '='", "<img src = \"x.bmp\" >", "<img src=\"X.GIF\">"},
    };
    ExpectFiltered(std::begin(cases), std::end(cases), false);
}

TEST(HTMLTextFilter, FontRewriting)
{
    // Sizes 2 and 4 keep their number, 7 is capped to 6, and 1, 3 and +1 all end as size3. The
    // rewrite needs a blank after the tag name: with one, even an attribute-free tag is written
    // anew, without one the tag is copied.
    const Case cases[] = {
        {"size 2", "<FONT SIZE=2>", "<FONT class=\"size2\">"},
        {"size 1 and 3 and others", "<FONT SIZE=1><FONT size=\"3\"><FONT SIZE=+1>",
         "<FONT class=\"size3\"><FONT class=\"size3\"><FONT class=\"size3\">"},
        {"size 7 as 6", "<font size=7>", "<FONT class=\"size6\">"},
        {"colour and face kept, others dropped", "<FONT SIZE=4 COLOR=\"#FF0000\" STYLE=\"x\" FACE=\"Arial Black\">",
         "<FONT class=\"size4\" color=\"#FF0000\" face=\"Arial Black\">"},
        {"no attributes", "<FONT >", "<FONT>"},
        {"font without a blank is copied", "<FONT>x", "<FONT>x"},
    };
    ExpectFiltered(std::begin(cases), std::end(cases), true);
}

TEST(HTMLTextFilter, LegacyAttributeReading)
{
    struct AttributeCase {
        const char* name;
        const char* tag;
        const char* attribute;
        bool present;
        const char* value;
    };
    // Presence and value are separate answers: an attribute without a value is present with an
    // empty text, an absent one returns false. Names match without regard to case but must match
    // in full, so texture does not count as TEXT. Text inside another attribute's quotes is not
    // searched, which is why the src in the alt text loses to the real one.
    const AttributeCase cases[] = {
        {"bare", "<img src=a.gif>", "SRC", true, "a.gif"},
        {"quoted with blanks", "<img src=\"a b.gif\">", "src", true, "a b.gif"},
        {"blank before '='", "<img src =a.gif>", "src", true, "a.gif"},
        {"blanks around '='", "<img src = a.gif>", "src", true, "a.gif"},
        {"present without a value", "<img text src=a>", "TEXT", true, ""},
        {"present at the end", "<img text>", "TEXT", true, ""},
        {"longer name is another attribute", "<img texture=1>", "TEXT", false, ""},
        {"quoted blank in another attribute", "<img alt=\"a src=b\" src=c>", "src", true, "c"},
        {"absent", "<img src=a>", "ID", false, ""},
    };
    for (const AttributeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop so that a row expecting an empty value cannot be affected by
        // the row before it.
        std::string value;
        EXPECT_EQ(c.present, HTMLTextFilter::GetLegacyAttribute(c.tag, c.attribute, value));
        EXPECT_EQ(c.value, value);
    }
}

TEST(HTMLTextFilter, ConditionsChooseLiveStretches)
{
    TestProcessors processors;
    // An else flips the current level, so two of them in a true branch give off, then on again: a,
    // not b, then c. An inner condition cannot revive text inside a dead outer one. In the live
    // outer row x is written, y is skipped, z comes from the inner else and w follows the inner
    // end, giving xzw.
    const Case cases[] = {
        {"true branch", "a<!IFTRUE>b<!ELSE>c<!ENDIF>d", "abd"},
        {"false branch", "a<!IFFALSE>b<!ELSE>c<!ENDIF>d", "acd"},
        {"nested: dead outer hides everything", "<!IFFALSE>x<!IFTRUE>y<!ELSE>z<!ENDIF>w<!ENDIF>.", "."},
        {"nested: live outer, dead inner", "<!IFTRUE>x<!IFFALSE>y<!ELSE>z<!ENDIF>w<!ENDIF>.", "xzw."},
        {"second else switches back", "<!IFTRUE>a<!ELSE>b<!ELSE>c<!ENDIF>", "ac"},
        {"else and end at depth zero change nothing", "a<!ELSE>b<!ENDIF>c", "abc"},
        {"unclosed branch governs the rest", "a<!IFFALSE>b<i>c</i>", "a"},
        {"dead stretch drops unknown tags and legacy rewrites",
         "<!IFFALSE><td><guide type=x>g</guide><img src=a.bmp>\xC2\xBD<!ENDIF>", ""},
        {"dead stretch consumes elements without output", "<!IFFALSE><qr-bold>x</qr-bold><!ENDIF>y", "y"},
    };
    ExpectFiltered(std::begin(cases), std::end(cases), false);
}

// Branch state belongs to the filter object and outlives a Filter call, while the output string is
// replaced by each call, not appended to.
TEST(HTMLTextFilter, OpenBranchCarriesToTheNextTextUntilReset)
{
    TestProcessors processors;
    HTMLTextFilter filter;
    std::string out;
    filter.Filter(out, "first<!IFFALSE>hidden");
    EXPECT_EQ("first", out);
    // Starts inside the false branch left open above, so text is suppressed up to the else. The
    // count of 1 below shows that the same condition processor served both texts.
    filter.Filter(out, "still hidden<!ELSE>shown<!ENDIF> after");
    EXPECT_EQ("shown after", out);
    EXPECT_EQ(1, processors.conditionsMade);

    filter.Filter(out, "<!IFFALSE>open");
    // Drops the open branch; without this call the next text would be hidden. The next Filter call
    // then makes a second condition processor, hence the count of 2.
    filter.Reset();
    filter.Filter(out, "fresh");
    EXPECT_EQ("fresh", out);
    EXPECT_EQ(2, processors.conditionsMade);
}

TEST(HTMLTextFilter, EmptyTextStillMakesTheConditionProcessor)
{
    TestProcessors processors;
    HTMLTextFilter filter;
    // Filled beforehand to show that an empty text clears the output instead of leaving it
    // untouched.
    std::string out = "old";
    filter.Filter(out, "");
    EXPECT_EQ("", out);
    EXPECT_EQ(1, processors.conditionsMade);
}

TEST(HTMLTextFilter, MacrosReplacedOnceAndNotScannedAgain)
{
    TestProcessors processors;
    // The counter is static and survives from test to test, so it must start at zero here. The
    // expected 7 is one call each for year, lower case, YEAR_X, COMPANY and the macro without an
    // end, plus two for STATE with YEAR inside it. A new row that uses a known macro changes this
    // sum.
    TestMacros::handlerCalls = 0;
    const Case cases[] = {
        {"year", "Tax year <!YEAR>.", "Tax year 2016."},
        {"lower case", "<!year>", "2016"},
        {"name followed by a letter is no macro", "<!YEARS>", "<!YEARS>"},
        {"name followed by '_' is the macro", "<!YEAR_X>", "2016"},
        {"macro answering its own tag stays, tokens inside expanded", "<!STATE code=\"<!YEAR>\">",
         "<!STATE code=\"2016\">"},
        {"replacement holding mark-up is not rendered again", "<!COMPANY>", "<qr-bold>Quorin</qr-bold> &frac12;"},
        {"macro without '>' takes the rest", "<!YEAR and more", "2016"},
        {"dead stretch: consumed, nothing written", "<!IFFALSE><!YEAR><!ENDIF>x", "x"},
        {"unknown macro copied", "<!NOSUCHMACRO>", "<!NOSUCHMACRO>"},
    };
    ExpectFiltered(std::begin(cases), std::end(cases), false);
    // A dead stretch consumes its macros without running their handlers
    // (some ask web services): every case but the dead one ran its handlers.
    EXPECT_EQ(7, TestMacros::handlerCalls);
}

TEST(HTMLTextFilter, LoopBodiesAreScannedOncePerModule)
{
    TestProcessors processors;
    // Each entry holds a name, whether the module is included, and its error text. Florida is left
    // out of the module loop by its flag; Federal is passed over by the error loop because its
    // error text is empty.
    processors.modules = {{"Federal", true, ""}, {"Florida", false, ""}, {"California", true, "R0000-500"}};
    // In the nesting row the outer body prints its opening bracket once, the error loop then takes
    // over and prints e for California alone, and the leftover outer end tag writes nothing. The
    // result is (e). and not one bracket pair per module.
    const Case cases[] = {
        {"module loop skips a module not included",
         "[<!ForEachEfModule><li><!ModuleName></li></!ForEachEfModule>]",
         "[<li>Federal Return</li><li>California Return</li>]"},
        {"lower-case loop tags", "<!foreachefmodule><!ModuleName>;</!foreachefmodule>",
         "Federal Return;California Return;"},
        {"error loop", "<!ForEachEfError><!ModuleName>: <!ModuleErrorText>.</!ForEachEfError>",
         "California Return: R0000-500."},
        {"conditions inside the body are evaluated in every pass",
         "<!ForEachEfModule><!IFTRUE>+<!ELSE>-<!ENDIF></!ForEachEfModule>", "++"},
        {"dead loop walks but writes nothing", "<!IFFALSE><!ForEachEfModule>x</!ForEachEfModule><!ENDIF>.", "."},
        {"module tag after a loop writes nothing", "<!ForEachEfModule></!ForEachEfModule><!ModuleName>|", "|"},
        {"loops do not nest: an inner loop ends the outer",
         "<!ForEachEfModule>(<!ForEachEfError>e</!ForEachEfError>)</!ForEachEfModule>.", "(e)."},
        {"missing end tag: the body runs once", "<!ForEachEfModule><!ModuleName>", "Federal Return"},
    };
    ExpectFiltered(std::begin(cases), std::end(cases), false);

    // With no error text in the list the loop body must not run even once, unlike a module loop
    // that lacks its end tag.
    processors.modules = {{"Federal", true, ""}};
    EXPECT_EQ("[]", Filtered("[<!ForEachEfError>x</!ForEachEfError>]"));
}

TEST(HTMLTextFilter, ProcessorsAreAskedInOrder)
{
    TestProcessors processors;
    // A condition token wins over everything; a transaction tag over a macro
    // of the same spelling; a macro over an element.
    EXPECT_EQ("", Filtered("<!IFFALSE><!YEAR><!ENDIF>"));
    // One included module gives the loop exactly one pass, so the name appears once.
    processors.modules = {{"Federal", true, ""}};
    EXPECT_EQ("Federal Return", Filtered("<!ForEachEfModule><!ModuleName></!ForEachEfModule>"));
}

TEST(QRMLDispatch, TableLookup)
{
    struct LookupCase {
        const char* name;
        const char* text;
        const char* entry;  // null: no entry
    };
    // The first entry that fits wins. A letter after the entry's name rules it out, but a hyphen
    // does not, as the conditional-layout row shows. Longer names such as button-panel therefore
    // have to stand before button in the table, or the shorter entry would take their tags.
    const LookupCase cases[] = {
        {"button panel before button", "<qr-button-panel>", "<qr-button-panel"},
        {"button layout before button", "<qr-button-layout x>", "<qr-button-layout"},
        {"button followed by a blank", "<qr-button name=\"a\">", "<qr-button"},
        {"button followed by '>'", "<qr-button>", "<qr-button"},
        {"button continued by a letter", "<qr-buttons>", nullptr},
        {"input group layout", "<qr-input-group-layout>", "<qr-input-group-layout"},
        {"input dynamic block", "<qr-input-dynamic-block>", "<qr-input-dynamic-block"},
        {"input", "<qr-input form-field=x>", "<qr-input"},
        {"list item before list", "<qr-list-item>", "<qr-list-item"},
        {"upper case", "<QR-BOLD>", "<qr-bold"},
        {"at the very end of the text", "<qr-bold", "<qr-bold"},
        {"longer name by '-' taken by the shorter entry", "<qr-conditional-layout>", "<qr-conditional"},
        {"closing break is in the table", "</qr-break>", "</qr-break"},
        {"closing input is not", "</qr-input>", nullptr},
        {"a byte above 127 after the name ends it", "<qr-bold\xC3\xA9>", "<qr-bold"},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Quorin::QRMLProcessor::TagEntry* entry = Quorin::QRMLProcessor::FindTagEntry(c.text);
        if (c.entry == nullptr) {
            EXPECT_EQ(nullptr, entry);
        } else {
            // Must be an ASSERT, since the next line dereferences the entry. A missing entry ends
            // the test here and skips the remaining rows.
            ASSERT_NE(nullptr, entry);
            EXPECT_EQ(c.entry, entry->tag);
        }
    }
}

TEST(QRMLDispatch, EveryHandlerHasOneEntry)
{
    // Holds views, not copies, so the tag texts of the table must outlive it. A failed insert
    // reveals a duplicate tag.
    std::set<std::string_view> tags;
    for (int i = 0; i < Quorin::QRMLProcessor::kTagCount; ++i) {
        const auto& entry = Quorin::QRMLProcessor::TagEntryAt(i);
        EXPECT_TRUE(tags.insert(entry.tag).second) << entry.tag;
        // Every entry is found at its own text, so no earlier entry shadows it.
        const std::string text = std::string(entry.tag) + ">";
        // Compares addresses, not texts: the lookup has to return this very table entry.
        EXPECT_EQ(&entry, Quorin::QRMLProcessor::FindTagEntry(text.c_str())) << entry.tag;
    }
    // The loop bound follows the table, so this literal is what notices an added or removed tag.
    // Update it together with the table.
    EXPECT_EQ(70u, tags.size());
}

TEST(QRMLDispatch, ElementsNotBuiltYetPassThroughWithTokensExpanded)
{
    TestProcessors processors;
    // Passing through still expands macros inside attribute values. In the dead row the attribute
    // contains a quoted closing bracket, which must not end the tag early, or the rest of it would
    // be taken for text.
    const Case cases[] = {
        {"pass-through keeps the element", "<qr-bold>x</qr-bold>", "<qr-bold>x</qr-bold>"},
        {"macro inside an attribute value replaced", "<qr-tip-box text=\"Year <!YEAR>\">go</qr-tip-box>",
         "<qr-tip-box text=\"Year 2016\">go</qr-tip-box>"},
        {"dead stretch drops the element and its content", "<!IFFALSE><qr-tip-box a=\"<b>\">tip</qr-tip-box><!ENDIF>",
         ""},
    };
    ExpectFiltered(std::begin(cases), std::end(cases), false);
}

TEST(HTMLTextFilter, HighlightMarksBodyTextOnly)
{
    HTMLTextFilter filter;
    std::string out;
    // The search word occurs in five places that must be treated differently: the title, plain
    // body text, an attribute value, link text and bold text.
    filter.HighlightText(out, "<title>wages</title><BODY>Wages <a href=\"wages\">wages</a> <b>WAGES</b></BODY>",
                         "wages");
    // Matching ignores case but keeps the spelling found. Title, attribute value and link text
    // stay unmarked. Inside an existing bold element the wrapper leaves out its own bold tag and
    // adds just the italic and font tags.
    EXPECT_EQ("<title>wages</title><BODY><i><b><font color = \"#FF0000\">Wages</font></i></b> "
              "<a href=\"wages\">wages</a> <b><i><font color = \"#FF0000\">WAGES</font></i></b></BODY>",
              out);
}

}  // namespace

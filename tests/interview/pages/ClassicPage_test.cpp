// The classic page builder: the document around a page body with custom
// tags and inputs bound to fields (golden bytes), over small fake fields, and
// one page over the real stand-in 1040.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

#include "html/browser/PageResources.h"
#include "interview/pages/classic/ClassicPageBuilder.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "tests/forms/support/FakeCalcField.h"
#include "tests/interview/pages/PagesFixture.h"

namespace PagesTest {
namespace {

using FormsTest::FakeCalcField;
using FormsTest::FakeCalcForm;

// Read in binary, since the comparison is byte for byte and includes the line ends. A missing file
// gives an empty string, so the comparison fails instead of passing unnoticed.
std::string Golden(const std::string& name)
{
    std::ifstream in(std::string(QUORIN_PAGES_TEST_DATA) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Fields named by their reference on one fake copy.
class FakePage {
public:
    // The index and the number differ on purpose of telling them apart: the element ids expected
    // in these tests end in ",2", which shows that they carry the copy's index and not its number.
    FakePage()
    {
        copy.copyIndex = 2;
        copy.copyNumber = 7;
    }
    // Adds a field to the copy and returns it for the test to fill in. Each reference should be
    // made once per page, since a second call replaces the object and the reference returned
    // earlier no longer holds.
    FakeCalcField& Field(const std::string& reference, std::uint16_t kind)
    {
        auto& field = fields[reference];
        // The map entry already exists when size is read, so ids start at 1: the first field made
        // on a page gets id 1, the second gets 2.
        field = std::make_unique<FakeCalcField>(kind, static_cast<std::uint16_t>(fields.size()));
        copy.Add(*field);
        return *field;
    }
    // Gives the builder its two lookups, from reference to field and from field to text. The first
    // captures this page object, so the page must outlive the access. The shown callback stays
    // unset; a test that wants it sets it.
    Classic::FieldAccess Access()
    {
        return {[this](const std::string& reference) {
                    // The text after a comma is the copy suffix and is cut off, so "F.A,2" finds
                    // "F.A". Without a comma, find gives npos and the whole reference is kept. An
                    // unknown reference gives an empty result, not an error.
                    const auto found = fields.find(reference.substr(0, reference.find(',')));
                    if (found == fields.end()) return ResolvedField{};
                    return ResolvedField{&copy, found->second.get()};
                },
                [](ICalcForm*, ICalcField* field) { return static_cast<FakeCalcField*>(field)->text; }};
    }
    // Both settings are written on each call, so a test that needs others must call
    // BuildClassicPage itself. The host height is fixed because the page's minimum height depends
    // on it.
    Classic::BuiltPage Build(const std::string& body, const Classic::PageQuestion* question = nullptr,
                             bool dialogPage = true)
    {
        settings.dialogPage = dialogPage;
        settings.hostHeight = 600;
        return Classic::BuildClassicPage(body, question, settings, Access());
    }
    // The part of the page between the body's fixed opening and its end.
    static std::string Body(const std::string& html)
    {
        const std::string start = "<div id=\"tooltip_error\" class=\"tooltip\"></div>\r\n";
        const std::size_t at = html.find(start);
        const std::size_t end = html.rfind("</form>");
        if (at == std::string::npos || end == std::string::npos) return html;
        return html.substr(at + start.size(), end - at - start.size());
    }

    FakeCalcForm copy;
    std::map<std::string, std::unique_ptr<FakeCalcField>> fields;
    Classic::PageSettings settings;
};

TEST(ClassicPage, APageWithQuestionCustomTagsAndInputsIsTheFixedBytes)
{
    FakePage page;
    FakeCalcField& amount = page.Field("USDW2.Wages", 1);
    // This text is expected in pendingValues and not in the mark-up: a text input's value is put
    // in after the page has loaded.
    amount.text = "52,000";
    FakeCalcField& zip = page.Field("USWTPINFO.Zip", 7);
    zip.textKind = 3;
    FakeCalcField& list = page.Field("USWTPINFO.FilingStatus", 12);
    // The third item carries a closing option tag and a script, so the golden bytes also fix how
    // list text is escaped.
    list.listItems = {"Single", "Married filing jointly", "Widow</OPTION><script>x</script>"};
    list.listIndex = 1;
    FakeCalcField& box = page.Field("USDW2.Stat", 6);
    // The box is ticked and its input names the dynamic container y, so that container starts out
    // shown. Container z has no input deciding it.
    box.hasValue = true;
    const Classic::PageQuestion question{"IV_USW2", "Q1", "-ID_BACK", {}};
    // The body mixes quoted and bare attributes, upper and lower case tags, a table whose cell has
    // no row, an input outside any cell and an unclosed table, so the golden file covers how the
    // builder reads loose mark-up.
    const std::string body =
        "<html><body><TIPBOX TOP=Left BOTTOM=on>Tip</TIPBOX>\r\n"
        "<TABLE border=1><tr class=r dgroup=\"g\"><td class=\"x\" dgroup=\"g1\">"
        "(<input type=text field=\"USDW2.Wages\" size=12>)</td><td width=5%></td></tr></table>\r\n"
        "<table cellpadding=4><td nowrap><input field=USWTPINFO.Zip MaxLength=30></td>\r\n"
        "<input field=\"USWTPINFO.FilingStatus\">\r\n"
        "<input type=check field=\"USDW2.Stat\" dynamic=y text=\"Statutory\"><DC ID=\"y\">shown</DC>"
        "<DC ID=z>always</DC>\r\n"
        "<input type=button name=Go script=S1 text=\"A &amp;&amp; B\" src=IDB_LLTBTN color=secondary>\r\n"
        "<a href=\"Learn More/W2\">more</a> <a href=\"x.htm\" target=\"_blank\">x</a> <BM>mark</BM>\r\n"
        "<CC><CG>group</CG></CC></body></html>";
    // Built as a full page, not a dialog page, since the question and its Back and Continue
    // buttons are part of what is compared.
    const Classic::BuiltPage built = page.Build(body, &question, false);
    EXPECT_EQ(Golden("classic-page.golden"), built.html);
    // Only the amount is pending. The ZIP field has no text and so adds no entry, and the list and
    // check box carry their state in the mark-up.
    EXPECT_EQ((std::map<std::string, std::string>{{"USDW2.Wages,2", "52,000"}}), built.pendingValues);
    // "-ID_BACK" turns Back off and leaves Continue as it was.
    EXPECT_FALSE(built.backEnabled);
    EXPECT_TRUE(built.continueEnabled);
}

// An input is read-only when its mark-up says so or the module calculates
// its field (a calculated default still takes entries): a text input gets
// readonly, a list, check box or option button is disabled; the page is
// told which fields it may write.
TEST(ClassicPage, InputsTheModuleMarksReadOnlyTakeNoEntry)
{
    namespace Flag = CalcModule::FieldFlag;
    struct Case {
        const char* name;
        std::uint16_t kind;
        std::uint32_t flags;
        const char* markup;
        const char* mark;  // what the element carries when read-only
        bool readOnly;
    };
    // The fourth case is the exception to the rule: a calculated field that is also a calculated
    // default stays open for entry, while the calculated flag alone locks it. The list and check
    // box cases look for disabled, because readonly has no effect on those elements in HTML.
    const Case cases[] = {
        {"typed amount", 1, 0, "", "readonly=\"readonly\"", false},
        {"amount the mark-up locks", 1, 0, " readonly", "readonly=\"readonly\"", true},
        {"calculated amount", 1, Flag::Calculated, "", "readonly=\"readonly\"", true},
        {"calculated default", 1, Flag::Calculated | Flag::DefaultCalc, "", "readonly=\"readonly\"", false},
        {"locked dynamic list", 13, 0, " readonly=readonly", "disabled=\"disabled\"", true},
        {"calculated list", 12, Flag::Calculated, "", "disabled=\"disabled\"", true},
        {"calculated check box", 6, Flag::Calculated, "", "disabled=\"disabled\"", true},
        {"check box", 6, 0, "", "disabled=\"disabled\"", false},
    };
    // A new page for each case keeps the field's id at 1, which the check on the told fields
    // relies on.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePage page;
        FakeCalcField& field = page.Field("F.X", c.kind);
        field.flags = c.flags;
        field.listItems = {"a", "b"};
        std::vector<std::pair<std::string, bool>> told;
        Classic::FieldAccess access = page.Access();
        // Records what the builder reports for each input it draws: the field and whether it is
        // read-only.
        access.shown = [&told](const ResolvedField& target, bool readOnly) {
            told.emplace_back(std::to_string(target.field->GetFieldId()), readOnly);
        };
        page.settings.dialogPage = true;
        const std::string html =
            Classic::BuildClassicPage(std::string("<input field=\"F.X\"") + c.markup + ">", nullptr, page.settings,
                                      access)
                .html;
        // Compared as a yes or no, so a mark that appears on an open input fails just as a missing
        // one on a locked input does.
        EXPECT_EQ(html.find(c.mark) != std::string::npos, c.readOnly) << FakePage::Body(html);
        // One report is expected per input, and it must agree with the mark-up, also when the lock
        // comes from the mark-up and not from the field's flags.
        EXPECT_EQ(told, (std::vector<std::pair<std::string, bool>>{{"1", c.readOnly}}));
    }
}

// Every picture a page names (the question's intro mark, the spacers, an
// input's details and prior-year marks, a tip box's bulb, a collapsible
// group's marks) is one of the program's own resources, an image of the
// type its address says, so no page shows a broken picture.
TEST(ClassicPage, EveryPictureAPageNamesIsServedByTheProgram)
{
    FakePage page;
    page.Field("F.A", 1);
    // The transferred flag is what brings in the prior-year mark, so this field is needed to reach
    // the full count of pictures.
    page.Field("F.P", 1).flags = CalcModule::FieldFlag::Transferred;
    const Classic::PageQuestion question{"IV_X", "Q1", "", {}};
    const std::string html =
        page.Build("<TIPBOX>tip</TIPBOX><table><tr><td width=5%></td><td><input field=F.A></td>"
                   "<td><input field=F.P></td></tr></table><CC><CG>group</CG></CC>"
                   "<CL><CH><CD FIELD=\"F.A\">head</CD></CH><CR><CD>row</CD></CR></CL>",
                   &question, false)
            .html;
    std::set<std::string> pictures;
    // Walks through the page from one resource address to the next. An address ends at a quote or
    // at a closing bracket, which covers attributes as well as url() in styles.
    for (std::size_t at = html.find("res://"); at != std::string::npos; at = html.find("res://", at + 1)) {
        const std::string address = html.substr(at, html.find_first_of("\"')", at) - at);
        // Addresses with this part are left out of the check. The set keeps a picture used several
        // times, such as a spacer, as one entry.
        if (address.find("/%2323/") == std::string::npos) pictures.insert(address);
    }
    // The exact count guards the loop below: if the builder stopped naming a picture, the loop
    // would otherwise pass with fewer checks.
    EXPECT_EQ(pictures.size(), 7u) << "intro, spacer, details, prior-year, tip, open and close marks";
    for (const std::string& address : pictures) {
        SCOPED_TRACE(address);
        const std::optional<Html::PageBytes> served = Html::ServeResourceUrl(address);
        // A fatal check, because the lines below read the served value.
        ASSERT_TRUE(served.has_value());
        const bool gif = address.find("/GIF/") != std::string::npos;
        EXPECT_EQ(served->mimeType, gif ? "image/gif" : "image/png");
        // Searching backwards from position 0 can match only at the start, so this tests that the
        // bytes begin with the signature of the image type.
        EXPECT_EQ(served->bytes.rfind(gif ? "GIF89a" : "\x89PNG", 0), 0u);
    }
}

TEST(ClassicPage, AListOptionsTextCannotCloseItsTag)
{
    FakePage page;
    page.Field("F.L", 13).listItems = {"a</OPTION><img src=x onerror=alert(1)>", "b & c"};
    const std::string html = page.Build("<input field=F.L>").html;
    // The item's text would close the option and start an image element if it were copied as it
    // is; the raw tag must not appear anywhere in the page.
    EXPECT_EQ(std::string::npos, html.find("<img src=x"));
    EXPECT_NE(std::string::npos,
              html.find(">a&lt;/OPTION&gt;&lt;img src=x onerror=alert(1)&gt;</OPTION>"));
    // The ampersand is escaped too, so an item's text is shown as written and not read as an
    // entity.
    EXPECT_NE(std::string::npos, html.find(">b &amp; c</OPTION>"));
    EXPECT_NE(std::string::npos, html.find("name=\"DYNALIST\""));
}

// Every list kind is a list: a plain pick list (a state) and a text list
// are named LIST, a dynamic list DYNALIST, each with "None Selected" first
// and the field's choice selected; a kind outside the known ones is nothing.
TEST(ClassicPage, EveryListKindIsDrawnAsAList)
{
    struct Case {
        std::uint16_t kind;
        const char* name;
    };
    // Kinds 11 and 12 share the name LIST and kind 13 has its own; apart from the name the three
    // are expected to be drawn alike.
    for (const Case& c : {Case{11, "LIST"}, Case{12, "LIST"}, Case{13, "DYNALIST"}}) {
        FakePage page;
        FakeCalcField& list = page.Field("W.St", c.kind);
        list.listItems = {"AL - Alabama", "AK - Alaska"};
        list.listIndex = 1;
        const std::string html = FakePage::Body(page.Build("<input field=\"W.St\">").html);
        EXPECT_NE(html.find(std::string("name=\"") + c.name + "\" id=\"W.St,2\""), std::string::npos) << c.kind << html;
        // "None Selected" has the value -1, so the values of the real items equal their positions
        // in the field's list.
        EXPECT_NE(html.find("<OPTION value=\"-1\" id=\"OPTION_W.St,2_-1\">None Selected</OPTION>"), std::string::npos)
            << html;
        // Positions count from 0, so a list index of 1 selects Alaska, the second item, with value
        // 1.
        EXPECT_NE(html.find("<OPTION value=\"1\" selected id=\"OPTION_W.St,2_1\">AK - Alaska</OPTION>"),
                  std::string::npos)
            << html;
    }
    FakePage page;
    // Kind 14 is not drawn: the reference must be absent from the body altogether, not just lack
    // an input.
    page.Field("W.X", 14);
    EXPECT_EQ(FakePage::Body(page.Build("<input field=\"W.X\">").html).find("W.X"), std::string::npos);
}

// The body tag's load placeholder is the page's own: the same letters in
// the module's text stay as they are (found by fuzzing: "<b%ONLOAD%>"
// became a bold tag).
TEST(ClassicPage, TheLoadPlaceholderIsFilledOnlyInTheBodyTag)
{
    FakePage page;
    const std::string html = page.Build("<b%ONLOAD%>text").html;
    EXPECT_NE(std::string::npos, html.find("<b%ONLOAD%>text")) << html;
    // The other half of the rule: the placeholder in the page's own body tag must have been
    // replaced.
    EXPECT_EQ(std::string::npos, html.find("onLoad=\"%ONLOAD%\"")) << html;
}

TEST(ClassicPage, AttributesTakenFromTheMarkupCannotEndTheirElement)
{
    FakePage page;
    const std::string html =
        page.Build("<input type=button name='a\"onclick=\"evil()' text='x\"><b>'><input type=radio text=t>").html;
    EXPECT_EQ(std::string::npos, html.find("\"onclick=\"evil()"));
    EXPECT_EQ(std::string::npos, html.find("x\"><b>"));
}

TEST(ClassicPage, TextInputsFollowTheFieldsKindFormatAndTheMarkup)
{
    struct Case {
        const char* name;
        std::uint16_t kind;
        int format;
        int length;
        const char* attributes;
        const char* expected;  // in the element
        const char* absent;
    };
    // Where the limit comes from differs by case. A ZIP format gives 10, the length of #####-####,
    // even against MaxLength=30, and a pin gives 5 although the field's length is 40. Text with no
    // length falls back to 25. MaxLength=0 writes no limit at all, although the field's length is
    // 9. The last kind is one that is drawn as a list, so no text input may appear.
    const Case cases[] = {
        {"amount", 1, 0, 0, "", "maxlength=\"11\" />", nullptr},
        {"zip overrides a longer MaxLength", 7, 3, 0, " MaxLength=30", "maxlength=\"10\" />", nullptr},
        {"pin", 7, 6, 40, "", "maxlength=\"5\" />", nullptr},
        {"text without length", 7, 0, 0, "", "maxlength=\"25\" />", nullptr},
        {"MaxLength of 0 writes none", 7, 0, 9, " MaxLength=0", "type=\"text\" />", "maxlength"},
        {"hidden", 2, 0, 0, " type=hidden", "type=\"hidden\" maxlength=\"9\" />", nullptr},
        {"check kind is no text input", 11, 0, 0, "", "\r\n", "<input class"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePage page;
        FakeCalcField& field = page.Field("F.X", c.kind);
        field.textKind = c.format;
        field.length = c.length;
        const std::string html = FakePage::Body(page.Build("<input field=F.X" + std::string(c.attributes) + ">").html);
        EXPECT_NE(std::string::npos, html.find(c.expected)) << html;
        // Only some cases name text that must be missing; null means there is nothing more to
        // check.
        if (c.absent != nullptr) {
            EXPECT_EQ(std::string::npos, html.find(c.absent)) << html;
        }
    }
}

TEST(ClassicPage, DynamicContainersShowByTheLastDecidingInput)
{
    // F.A and F.B both decide container x. F.A is off and F.B, which comes later, is on, so x is
    // shown; if the first input decided, it would be hidden.
    FakePage page;
    page.Field("F.A", 5);
    page.Field("F.B", 5).hasValue = true;
    page.Field("F.C", 6);
    const std::string html = FakePage::Body(
        page.Build("<input field=F.A dynamic=x><input field=F.B dynamic=x><input field=F.C dynamic=y>"
                   "<DC ID=\"x\"></DC><DC ID=\"y\"></DC><DC ID=\"z\"></DC>")
            .html);
    EXPECT_NE(std::string::npos, html.find("<div id=\"dc_x\" name=\"dc_radio0\" style=\"display:block;\">"));
    // The unticked check box hides y. Unlike x, which option buttons decide, this container gets
    // no dc_radio name.
    EXPECT_NE(std::string::npos, html.find("<div id=\"dc_y\" style=\"display:none;\">"));
    // No input names z, so it gets no display style and stays visible.
    EXPECT_NE(std::string::npos, html.find("<div id=\"dc_z\" >"));
}

TEST(ClassicPage, ContinueAndBackFollowTheControlsAndThePagesOwnButtons)
{
    struct Case {
        const char* controls;
        const char* body;
        bool continueEnabled;
        bool backEnabled;
    };
    // With both signs for Continue, the plus wins. A page that brings its own continue,
    // transfer-later or delete-state control turns the standard Continue off, whether the name is
    // in an id or a name attribute and in either case. A plus in the controls overrides that, as
    // the sixth case shows. IDB_INTRO turns off Back alone.
    const Case cases[] = {
        {"+ID_CONTINUE -ID_CONTINUE", "", true, true},
        {"-ID_CONTINUE", "", false, true},
        {"", "<a id=idc_continue>x</a>", false, true},
        {"", "<input type=button name=IDC_TRANSEFFILELATER>", false, true},
        {"", "<a name=idc_delete_state_CA>x</a>", false, true},
        {"+ID_CONTINUE", "<input type=button name=IDC_STARTEFAUDITS>", true, true},
        {"IDB_INTRO", "", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.controls) + " | " + c.body);
        FakePage page;
        const Classic::PageQuestion question{"IV_X", "Q", c.controls, {}};
        const Classic::BuiltPage built = page.Build(c.body, &question, false);
        EXPECT_EQ(c.continueEnabled, built.continueEnabled);
        EXPECT_EQ(c.backEnabled, built.backEnabled);
        // The flag and the drawn button are separate results and must agree: a disabled Continue
        // is drawn with the "-d" class.
        EXPECT_NE(std::string::npos, built.html.find(c.continueEnabled ? "class=\"buttonContinue\""
                                                                       : "class=\"buttonContinue-d\""));
    }
}

TEST(ClassicPage, APageWithoutQuestionOrInputsIsHeadBodyAndTheCopiedText)
{
    FakePage page;
    const std::string html = page.Build("plain <b>text</b>").html;
    // Without a question the page has no intro mark.
    EXPECT_EQ(std::string::npos, html.find("IDG_IDB_INTRO_S"));
    // The text is copied through unchanged, and the closing tags after it are fixed to the last
    // byte.
    const std::string tail = "<div id=\"tooltip_error\" class=\"tooltip\"></div>\r\nplain <b>text</b>\r\n"
                             "</form></div></div></body></html>";
    EXPECT_EQ(tail, html.substr(html.size() - tail.size()));
    // Two tables are left open, so the builder must add two closing tags before it ends the form;
    // otherwise the form's end would fall inside a table.
    const std::string open = page.Build("<table><table>x", nullptr, false).html;
    EXPECT_NE(std::string::npos, open.find("x</table>\r\n</table>\r\n\r\n</div></form>"));
    // The minimum height written for a full page with the host height of 600 that Build sets.
    EXPECT_NE(std::string::npos, open.find("<div style=min-height:201px;>"));
}

TEST(ClassicPage, CollapsibleListsOpenGroupsAndHandTheirAnswerChainToTheClick)
{
    FakePage page;
    // Groups are numbered across nested lists by one running count: Head A is 1, Head B 2, Head D
    // 3 and the group under Alone 4. These numbers tie the showRow and hideRow calls to the
    // element ids, so they must not start again inside a nested list.
    const std::string html = FakePage::Body(
        page.Build("<CL TYPE=t><CH><CD FIELD=A>Head A</CD></CH>"
                   "<CR><CD>\r\n<CL><CH><CD FIELD=B>Head B</CD></CH><CR><CD FIELD=C>Cell C</CD><CD>x</CD></CR>"
                   "<CH><CD FIELD=D>Head D</CD></CH><CR><CD>Cell</CD></CR></CL></CD></CR>"
                   "<CH><CD NOCHILD=y TAXTIP=\"topic:Learn More/x\">Alone</CD></CH>"
                   "<CR><CD><b>plain</b></CD></CR></CL>after")
            .html);
    // The click gets the fields from the inside out: Cell C gives 'C|B|A', and the cell under Head
    // D, which has no field of its own, gives 'D|A'. Only the first cell of a row is linked. A
    // NOCHILD header has no open and close buttons; its caption is the link, here with 'A', and
    // the row below it stays plain text. The nested list names no type and uses the default
    // classes instead of the outer t.
    const std::string expected =
        "\r\n<table id='collapsible'>\r\n<thead>\r\n<tr>\r\n<th class='t'>\r\n<div class='open_button' id='open1'>\r\n"
        "<a onclick='showRow(1);'><span >Head A</span></a>\r\n</div>\r\n<div class='close_button' id='close1'>\r\n"
        "<a onclick='hideRow(1);'><span >Head A</span></a>\r\n</div>\r\n</th>\r\n</tr>\r\n</thead>\r\n"
        "<tbody id='body1'>\r\n<tr>\r\n<td class='t'>"
        "\r\n<table id='collapsible'>\r\n<thead>\r\n<tr>\r\n<th class='default'>\r\n<div class='open_button' id='open2'>\r\n"
        "<a onclick='showRow(2);'><span >Head B</span></a>\r\n</div>\r\n<div class='close_button' id='close2'>\r\n"
        "<a onclick='hideRow(2);'><span >Head B</span></a>\r\n</div>\r\n</th>\r\n</tr>\r\n</thead>\r\n"
        "<tbody id='body2'>\r\n<tr>\r\n<td class='default_indent'><a href=\"#\" onclick=\"OnCLClicked('C|B|A');\">Cell C"
        "</a></td>\r\n<td class='default1'>\r\nx</td>\r\n</tr>\r\n</tbody>\r\n<thead>\r\n<tr>\r\n<th class='default'>\r\n"
        "<div class='open_button' id='open3'>\r\n<a onclick='showRow(3);'><span >Head D</span></a>\r\n</div>\r\n"
        "<div class='close_button' id='close3'>\r\n<a onclick='hideRow(3);'><span >Head D</span></a>\r\n</div>\r\n"
        "</th>\r\n</tr>\r\n</thead>\r\n<tbody id='body3'>\r\n<tr>\r\n<td class='default_indent'><a href=\"#\" "
        "onclick=\"OnCLClicked('D|A');\">Cell</a></td>\r\n</tr>\r\n</tbody>\r\n</table>\r\n</td>\r\n</tr>\r\n"
        "</tbody>\r\n<thead>\r\n<tr>\r\n<th class='t nochild'>\r\n<a onclick=\"OnCLClicked('A');\">"
        "<span  taxtip=\"topic:Learn More/x\">Alone</span></a>\r\n</th>\r\n</tr>\r\n</thead>\r\n<tbody id='body4'>\r\n"
        "<tr>\r\n<td class='t'><b>plain</b></td>\r\n</tr>\r\n</tbody>\r\n</table>\r\nafter\r\n";
    EXPECT_EQ(expected, html);
}

// A list without a header inside a group opens no group of its own: the
// outer list's next header still closes the group it is in. The nested
// list's first row begins at its first cell, and the outer cell that holds
// a linked caption closes its link after the nested list.
TEST(ClassicPage, AHeaderlessNestedListLeavesTheOuterGroupOpen)
{
    FakePage page;
    const std::string html = FakePage::Body(
        page.Build("<CL TYPE=t><CH><CD>One</CD></CH><CR><CD><CL><CR><CD>in</CD></CR></CL></CD></CR>"
                   "<CH><CD>Two</CD></CH><CR><CD>x</CD></CR>"
                   "<CR><CD FIELD=E>Pick<CL><CR><CD>under</CD></CR></CL></CD></CR></CL>")
            .html);
    // The nested list ends its own table first, then the outer cell and row are closed.
    const std::string nested =
        "<tr>\r\n<td class='default_indent'>in</td>\r\n</tr>\r\n</tbody>\r\n</table>\r\n</td>\r\n</tr>\r\n";
    const std::size_t at = html.find(nested);
    // Fatal, because the comparison below starts from this position.
    ASSERT_NE(std::string::npos, at) << html;
    // The 25 characters compared are the group's end, the new head and its row, line ends
    // included. A builder that had lost track of the open group would leave out the first of them.
    EXPECT_EQ(0u, html.compare(at + nested.size(), 25, "</tbody>\r\n<thead>\r\n<tr>\r\n"))
        << "group 1 is closed before the second header: " << html;
    EXPECT_NE(std::string::npos, html.find("<td class='t_indent'>x</td>")) << html;
    // The closing link tag comes after the nested table, directly before the end of the outer
    // cell.
    EXPECT_NE(std::string::npos,
              html.find("onclick=\"OnCLClicked('E');\">Pick\r\n<table id='collapsible'>\r\n<tr>\r\n"
                        "<td class='default_indent'>under</td>\r\n</tr>\r\n</tbody>\r\n</table>\r\n</a></td>"))
        << html;
}

// A page over the real 1040: the bound input carries the value the return
// holds (put in after loading) and the element id of the page's copy.
using ClassicRealPage = PagesFixture;

TEST_F(ClassicRealPage, InputsBindToTheReturnsFieldsOfThePagesCopy)
{
    Show("W2Entry");
    ICalcField* wages = FieldOf("USDW2", "Wages");
    ASSERT_NE(nullptr, wages);
    // The amount is given in hundredths: 4200000 is shown as "42,000.00". It is set and committed
    // before the page is built, because the builder reads the field's text while building.
    wages->SetAmount(4200000);
    wages->Commit();
    Classic::PageSettings settings;
    settings.dialogPage = true;
    // The lookups go to the fixture's model and the program's own value text, in place of the fake
    // fields used above.
    const Classic::FieldAccess access{
        [this](const std::string& reference) { return model.ResolveFieldRef(reference); },
        [](ICalcForm* copy, ICalcField* field) { return PageAnswers::ValueText(copy, field); }};
    const Classic::BuiltPage built = Classic::BuildClassicPage(
        "<input field=\"USDW2.Wages\"><input field=\"USDW2.Code1\">", nullptr, settings, access);
    // Two inputs are built but one value is pending: the list's choices and selection are written
    // into the mark-up, as the check for the AA option shows.
    ASSERT_EQ(1u, built.pendingValues.size());
    EXPECT_EQ("42,000.00", built.pendingValues.begin()->second);
    EXPECT_EQ("USDW2.Wages,1", built.pendingValues.begin()->first);
    EXPECT_NE(std::string::npos, built.html.find(">AA</OPTION>")) << built.html;
}

}  // namespace
}  // namespace PagesTest

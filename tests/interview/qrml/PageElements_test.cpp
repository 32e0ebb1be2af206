// The text, layout, button and title elements over the stand-in 1040, as
// the interview page's script receives them (golden strings).

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "foundation/strings/HtmlEscape.h"
#include "interview/qrml/HTMLTextFilter.h"
#include "interview/qrml/InterviewState.h"
#include "interview/qrml/ProcessorFactory.h"
#include "modules/features/DisabledFeatures.h"
#include "modules/features/DisabledFeaturesLoader.h"
#include "modules/features/FeatureSwitchTables.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "tests/interview/qrml/QrmlTestSupport.h"

namespace {

using QrmlTest::CurrentInterviewPage;
using QrmlTest::StandIn1040;
using QrmlTest::TestProcessors;

// The interview's answers to the page elements, installed as the program's
// interview for its lifetime.
class FakeInterview final : public Quorin::IInterviewState {
public:
    // The setter hands back the interview installed before, which is kept so that the destructor
    // can put it back. Two of these objects alive at once must therefore end in reverse order of
    // their creation.
    FakeInterview() { previous = Quorin::SetProgramInterviewManager(this); }
    ~FakeInterview() override { Quorin::SetProgramInterviewManager(previous); }
    bool GetPageQuestion(Quorin::PageQuestion& out) override
    {
        // Inactive means that there is no current question. The caller's structure is then left
        // untouched, so the return value has to be checked before it is read.
        if (!active)
            return false;
        out = question;
        return true;
    }
    // The question passed in is ignored here and in FindBookmark. A test sets the answer directly,
    // and it holds for whatever question the title element asks about.
    bool CanBookmark(const Quorin::PageQuestion&) override { return canBookmark; }
    int FindBookmark(const Quorin::PageQuestion&) override { return slot; }
    bool TaxSummaryOpen() override { return summaryOpen; }

    bool active = false;
    Quorin::PageQuestion question;
    bool canBookmark = false;
    // Zero stands for a question without a bookmark. Another number is the bookmark's place and
    // ends up in the button's id, as slot 3 does in "bkBtn3".
    int slot = 0;
    bool summaryOpen = false;

private:
    Quorin::IInterviewState* previous = nullptr;
};

// The members are plain pointers that own nothing. Expected texts built at run time must be held
// in a std::string that outlives the table, as the tests do with names such as collapsible,
// withField and panel.
struct Golden {
    const char* name;
    const char* markup;
    const char* expected;
};

class PageElements : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(r.Loaded());
        ASSERT_NE(nullptr, r.AddCopy("USDW2"));
        // The amount 30000 comes back in two forms in the golden strings: as "$30,000.00" where an
        // element shows the value, and as "checked" where button data gives the field's current
        // value.
        r.Enter("USDW2", 1, "Wages", "30000");
    }

    // The elements are filtered as on a page of the given copy. With no copy, the field data of
    // USDW2.Wages still names copy 1 of the W-2.
    std::string Page(const std::string& markup, ICalcForm* copy = nullptr)
    {
        HTMLTextFilter filter;
        filter.m_pModuleManager = &r.host;
        filter.m_pFormCopy = copy;
        filter.m_pFormManager = copy != nullptr ? copy->GetFormManager() : nullptr;
        std::string out;
        filter.Filter(out, markup);
        return out;
    }

    // The count travels separately because the array becomes a pointer when passed. The loop does
    // not stop at a mismatch, and the case's name is printed with it.
    void Check(const Golden* cases, std::size_t count, ICalcForm* copy = nullptr)
    {
        for (std::size_t i = 0; i < count; ++i)
            EXPECT_EQ(cases[i].expected, Page(cases[i].markup, copy)) << cases[i].name;
    }

    StandIn1040 r;
    CurrentInterviewPage page;
    // Being declared after the return, the fake interview is destroyed before it, so the program's
    // previous interview is back before the return goes away.
    FakeInterview interview;
    QrmlTest::FakeMarkupServices services;
};

const char* const kWagesAddress = R"({"modulestring":"FEDERAL","formid":"4","formfieldid":"8","copyid":"1"})";

TEST_F(PageElements, TextAndLayoutElements)
{
    // The data attribute is put in single quotes because the JSON inside it is full of double
    // quotes. This is also why an apostrophe inside a value has to arrive as &#39;.
    const std::string collapsible =
        std::string(R"(<qr-collapsible-list type="t" form-field="USDW2.Wages" priv-attrs=')") + kWagesAddress + "'>c";
    // Rewritten tags follow an attribute order of their own, not that of the source, and attribute
    // names are matched without regard to case. What happens to a missing attribute differs by
    // element: the product box and the checklist write it empty, the popup and the collapsible
    // list show no trace of it. Closing tags differ too. A break or a product box writes its own
    // and swallows the one in the source, which leaves the box's content standing behind it, while
    // an image writes its own and keeps the source's as well.
    const Golden cases[] = {
        {"break bare", "a<qr-break>b", "a<qr-break></qr-break>b"},
        {"break self-closed with attributes", R"(a<qr-break clear="all"/>b)", "a<qr-break></qr-break>b"},
        {"break with its closing tag", "a<qr-break></qr-break>b", "a<qr-break></qr-break>b"},
        {"paragraph break", R"(<qr-paragraph-break x="1"></qr-paragraph-break>)",
         "<qr-paragraph-break></qr-paragraph-break>"},
        {"captcha loses its attributes", R"(<qr-captcha key="k"></qr-captcha>)", "<qr-captcha ></qr-captcha>"},
        {"diy-IRA layout leaves its content", R"(<qr-diy-ira-layout a="1"><qr-bold>In</qr-bold></qr-diy-ira-layout>)",
         "<qr-bold>In</qr-bold>"},
        {"styles pass through", R"(<qr-main-text><qr-italic class="x">Hi &amp; bye</qr-italic></qr-main-text>)",
         R"(<qr-main-text><qr-italic class="x">Hi &amp; bye</qr-italic></qr-main-text>)"},
        {"conditional layout passes through", R"(<qr-conditional-layout a="1">x</qr-conditional-layout>)",
         R"(<qr-conditional-layout a="1">x</qr-conditional-layout>)"},
        {"product box closes itself",
         R"(<qr-product-box icon="i" Form-Field="USDW2.Wages" complete="true" product-description="W-2">x</qr-product-box>)",
         R"(<qr-product-box form-field="USDW2.Wages" complete="true" product-description="W-2" icon="i"></qr-product-box>x)"},
        {"product box without attributes", "<qr-product-box>",
         R"(<qr-product-box form-field="" complete="" product-description=""></qr-product-box>)"},
        {"image keeps a closing tag of the source", R"(<qr-image alt-text="a" source="s"></qr-image>)",
         R"(<qr-image source="s" alt-text="a"></qr-image></qr-image>)"},
        {"collapsible list without field", R"(<qr-collapsible-list header="H">c</qr-collapsible-list>)",
         R"(<qr-collapsible-list header="H">c</qr-collapsible-list>)"},
        {"collapsible list with field", R"(<qr-collapsible-list form-field="USDW2.Wages" type="t">c)",
         collapsible.c_str()},
        {"quick Q&A layout bare", "<qr-qna-layout>", "<qr-qna-layout >"},
        {"quick Q&A layout in order", R"(<qr-qna-layout guidance-button-field="G" qna-name="N" show-guidance="y">)",
         R"(<qr-qna-layout show-guidance="y" qna-name="N" guidance-button-field="G">)"},
        {"quick Q&A layout name only", R"(<qr-qna-layout qna-name="N">)", R"(<qr-qna-layout qna-name="N" >)"},
        {"checklist layout", "<qr-checklist-layout>", R"(<qr-checklist-layout visited="">)"},
        {"checklist item without attributes", "<qr-checklist-item>",
         R"(<qr-checklist-item required="" target-field="" completed="">)"},
        {"checklist item", R"(<qr-checklist-item completed="1" required="y" target-field="T">)",
         R"(<qr-checklist-item required="y" target-field="T" completed="1">)"},
        {"popup", R"(<qr-popup link-text="More">x</qr-popup>)", R"(<qr-popup link-text="More">x</qr-popup>)"},
        {"social share", "<qr-social-share-layout>", R"(<qr-social-share-layout header="">)"},
    };
    Check(cases, std::size(cases));
}

// Values read through the attribute reader arrive rendered and escaped;
// the two layouts read as written keep their mark-up.
TEST_F(PageElements, RenderedAndWrittenAttributes)
{
    TestProcessors processors;
    // The macro is expanded and the ampersand escaped before the attribute is written back, so the
    // script receives finished text.
    EXPECT_EQ(R"(<qr-popup link-text="Tax 2016 &amp; you">)", Page(R"(<qr-popup link-text="Tax <!YEAR> & you">)"));
    // The angle brackets inside the quoted value do not end the tag. They arrive escaped, with the
    // year filled in behind them.
    EXPECT_EQ(R"(<qr-image source="a&lt;b&gt;2016" alt-text=""></qr-image>)",
              Page(R"(<qr-image source="a<b><!YEAR>">)"));
    // The class attribute is dropped, so the rewritten tag differs from its source and is final:
    // the macro inside it stays unexpanded.
    EXPECT_EQ(R"(<qr-social-share-layout header="Tax <!YEAR>">)",
              Page(R"(<qr-social-share-layout class="x" header="Tax <!YEAR>">)"));
    // A rewritten tag equal to its source is a pass-through: the scan goes on
    // inside it and expands the macro.
    EXPECT_EQ(R"(<qr-social-share-layout header="Tax 2016">)",
              Page(R"(<qr-social-share-layout header="Tax <!YEAR>">)"));
    // This layout writes a space before its closing bracket when the later attributes are missing.
    // The result therefore differs from the source, is not scanned again, and keeps the macro.
    EXPECT_EQ(R"(<qr-qna-layout qna-name="<!YEAR>" >)", Page(R"(<qr-qna-layout qna-name="<!YEAR>">)"));
}

TEST_F(PageElements, Buttons)
{
    // Button data holds the same place as the plain field address, with the keys in another order
    // and with the current value and the copy index added.
    const std::string wagesButton = R"({"modulestring":"FEDERAL","formid":"4","copyid":"1","formfieldid":"8",)"
                                    R"("curval":"checked","copyindex":"1"})";
    // The source lists the attributes in nearly the reverse order to show that the output order is
    // fixed. Flags are normalised on the way: setfocus="yes" becomes "true", and inactive="False"
    // disappears.
    const std::string withField =
        R"(<qr-button form-field="USDW2.Wages" text="T" button-name="B" button-style="info" setfocus="true" )"
        R"(ef-attachment="8453" button-enable-continue="true" priv-attrs=')" +
        wagesButton + "'></qr-button>";
    const std::string panel = R"(<qr-button-panel form-field="USDW2.Wages" label-text="L" text="T" button-name="B" )"
                              R"(button-style="" hidden-mobile="true" inactive="true" priv-attrs=')" +
                              wagesButton + "'>x</qr-button-panel>";
    // The data attribute takes several shapes, and the page script has to cope with each. A button
    // without a field gets an empty object, while a button whose field cannot be resolved gets no
    // data attribute at all. A panel writes an empty object or an empty string in these two cases.
    // A missing style becomes "success" on a button but stays empty on a panel. The continue
    // layout puts two fields into one object by adding 1 or 2 to each key, and leaves the data out
    // when neither field is given.
    const Golden cases[] = {
        {"without field or question", R"(<qr-button text="Go" button-name="IDC_CONTINUE"></qr-button>)",
         R"(<qr-button text="Go" button-name="IDC_CONTINUE" button-style="success" priv-attrs='{}'></qr-button></qr-button>)"},
        {"with field",
         R"(<qr-button button-enable-continue="true" ef-attachment="8453" inactive="False" setfocus="yes" )"
         R"(button-style="info" button-name="B" text="T" form-field="USDW2.Wages">)",
         withField.c_str()},
        {"unresolved field omits its data", R"(<qr-button form-field="USDW2.Nope">)",
         R"(<qr-button form-field="USDW2.Nope" text="" button-name="" button-style="success"></qr-button>)"},
        {"panel without field", R"(<qr-button-panel text="T">x</qr-button-panel>)",
         R"(<qr-button-panel form-field="" label-text="" text="T" button-name="" button-style="" priv-attrs="{}">x</qr-button-panel>)"},
        {"panel with field",
         R"(<qr-button-panel inactive="1" hidden-mobile="true" button-name="B" text="T" label-text="L" )"
         R"(form-field="USDW2.Wages">x</qr-button-panel>)",
         panel.c_str()},
        {"panel with unresolved field", R"(<qr-button-panel form-field="USDW2.Nope">)",
         R"(<qr-button-panel form-field="USDW2.Nope" label-text="" text="" button-name="" button-style="" priv-attrs=''>)"},
        {"button layout", R"(<qr-button-layout justification="right">b</qr-button-layout>)",
         R"(<qr-button-layout justification="right">b</qr-button-layout>)"},
        {"continue layout without fields", R"(<qr-continue-layout SELECTION1TEXT="A">)",
         R"(<qr-continue-layout selection1field="" selection1text="A" selection2field="" selection2text=""></qr-continue-layout>)"},
        {"continue layout with fields",
         R"(<qr-continue-layout Selection1Field="USDW2.Stat" selection2FIELD="USDW2.Wages" selection2Text="B">)",
         R"(<qr-continue-layout selection1field="USDW2.Stat" selection1text="" selection2field="USDW2.Wages" )"
         R"(selection2text="B" priv-attrs='{"modulestring1":"FEDERAL","formid1":"4","copyid1":"1",)"
         R"("formfieldid1":"26","curval1":"0","modulestring2":"FEDERAL","formid2":"4","copyid2":"1",)"
         R"("formfieldid2":"8","curval2":"checked"}'></qr-continue-layout>)"},
    };
    Check(cases, std::size(cases));
}

TEST_F(PageElements, ButtonFlags)
{
    // A flag counts as off when its value is empty or begins with "false" or "False"; anything
    // else switches it on. So "falsehood" is off, while "fals", which is one letter short, is on,
    // and so are "no" and "0".
    const struct {
        const char* value;
        bool written;
    } cases[] = {{"false", false}, {"False", false}, {"falsehood", false}, {"", false},
                 {"true", true},   {"no", true},     {"0", true},         {"fals", true}};
    for (const auto& c : cases) {
        const std::string out = Page(std::string("<qr-button setfocus=\"") + c.value + "\" inactive=\"" + c.value + "\">");
        EXPECT_EQ(c.written, out.find(" setfocus=\"true\" inactive=\"true\"") != std::string::npos) << c.value;
        // The joined search above would also fail to match if just one of the two flags were
        // written, so setfocus is looked for on its own as well.
        EXPECT_EQ(c.written, out.find("setfocus=\"true\"") != std::string::npos) << c.value;
    }
}

// A button tied to no field names the current question's module and the
// page's copy, so the main view can find what the press is about.
TEST_F(PageElements, ButtonWithoutFieldNamesQuestionModuleAndCopy)
{
    ICalcForm* w2 = r.Copy("USDW2", 1);
    ASSERT_NE(nullptr, w2);
    const std::string copy = R"("formid":"4","copyid":"1","copyindex":")" + std::to_string(w2->GetCopyIndex()) + "\"";
    // The page has a copy but no current question, so the data carries the form keys and no module
    // name.
    EXPECT_EQ("<qr-button text=\"\" button-name=\"IDC_DELETEFORM\" button-style=\"success\" priv-attrs='{" + copy +
                  "}'></qr-button>",
              Page(R"(<qr-button button-name="IDC_DELETEFORM">)", w2));

    // Module 1 is the federal one. With a question active, its module name is put in front of the
    // copy's keys.
    interview.active = true;
    interview.question.moduleIndex = 1;
    EXPECT_EQ("<qr-button text=\"\" button-name=\"IDC_DELETEFORM\" button-style=\"success\" "
              "priv-attrs='{\"modulestring\":\"FEDERAL\"," +
                  copy + "}'></qr-button>",
              Page(R"(<qr-button button-name="IDC_DELETEFORM">)", w2));
    // Now there is a question but no page copy, so the module name stands alone.
    EXPECT_EQ("<qr-button text=\"\" button-name=\"B\" button-style=\"success\" "
              "priv-attrs='{\"modulestring\":\"FEDERAL\"}'></qr-button>",
              Page(R"(<qr-button button-name="B">)"));
    // A module number beyond the loaded modules names no module.
    interview.question.moduleIndex = 9;
    EXPECT_EQ(R"(<qr-button text="" button-name="B" button-style="success" priv-attrs='{}'></qr-button>)",
              Page(R"(<qr-button button-name="B">)"));
}

TEST_F(PageElements, TitlesOfQuestionsAndAlerts)
{
    // The source mixes what the title element must treat differently: an attribute to drop, an
    // alert prefix to strip, nested mark-up to keep, and a full stop after the closing tag that
    // must come through once.
    const char* const source = R"(<qr-title class="big">Red Alert - Wages <qr-bold>missing</qr-bold></qr-title>.)";
    const char* const plain = "<qr-title>Wages <qr-bold>missing</qr-bold></qr-title>.";
    EXPECT_EQ(plain, Page(source)) << "no current question";

    interview.active = true;
    // The alert type alone changes nothing: this question has a red alert type, yet its title
    // comes out plain. The icons appear further down, once the script is "ad_US".
    interview.question = {"IV_USWages", "Q1", "IDB_REDALERT", 1};
    EXPECT_EQ(plain, Page(source)) << "ordinary question";

    const char* const error = R"(<qr-image source="icon-alert-error"></qr-image>Error or Omission: )";
    const struct {
        const char* alertType;
        // Each alert type leads to a start of the title. Red and e-file alerts share the error
        // icon and wording, yellow gives a warning, tax savings give an explanation, and blue adds
        // nothing. The lower-case "idb_efalert" shows that the type is compared without regard to
        // case.
        std::string expectedStart;
    } alerts[] = {
        {"IDB_1040SSREDALERT", std::string("<qr-title>") + error + "Wages"},
        {"idb_efalert", std::string("<qr-title>") + error + "Wages"},
        {"IDB_YELLOWALERT", R"(<qr-title><qr-image source="icon-alert-warning"></qr-image>Warning: Wages)"},
        {"IDB_TAXSAVINGALERT",
         R"(<qr-title><qr-image source="icon-alert-explanation"></qr-image>Explanation: Wages)"},
        {"IDB_BLUEALERT", "<qr-title>Wages"},
    };
    interview.question.script = "ad_US";
    for (const auto& alert : alerts) {
        interview.question.alertType = alert.alertType;
        const std::string out = Page(source);
        // Comparing just the start lets an entry in the table stop after the first word of the
        // title, since the rest is the same for each type.
        EXPECT_EQ(alert.expectedStart, out.substr(0, alert.expectedStart.size())) << alert.alertType;
        // The source has a single full stop, placed after the title, and no added text contains
        // one. A count other than one means that the text behind the title was lost or written
        // twice.
        EXPECT_EQ(1u, std::count(out.begin(), out.end(), '.')) << alert.alertType;
        EXPECT_EQ(std::string::npos, out.find("</qr-title></qr-title>")) << alert.alertType;
    }

    interview.question.alertType = "IDB_REDALERT";
    // The question still has an alert type and an alert script, so the plain title here is due to
    // the open tax summary alone.
    interview.summaryOpen = true;
    EXPECT_EQ(plain, Page(source)) << "tax summary open";

    // The capitalised prefixes are removed wherever they stand, brackets included. The lower-case
    // "red alert - " survives because the comparison minds case, and the dash after the brackets
    // survives because it belongs to no prefix, which leaves "red alert - [] - ".
    EXPECT_EQ("<qr-title>red alert - [] - </qr-title>",
              Page("<qr-title>red alert - Red Alert - [Yellow Alert - Green Alert - ] - TaxSaving Alert - </qr-title>"))
        << "every occurrence, with case";
}

TEST_F(PageElements, TitleBookmarkButton)
{
    interview.active = true;
    interview.question = {"IV_USWages", "Q1", "", 1};
    // Having a current question is not enough for the button; the interview must also allow this
    // question to be bookmarked.
    EXPECT_EQ("<qr-title>T</qr-title>", Page("<qr-title>T</qr-title>")) << "may not be bookmarked";
    interview.canBookmark = true;
    // The button goes inside the title, in front of its text. Slot 0 gives an id without a number
    // and the unpressed state.
    EXPECT_EQ("<qr-title><button type=\"button\" id=\"bkBtn\" class=\"btn btn-bookmark\" data-toggle=\"button\" "
              "aria-pressed=\"false\" onclick=\"toggleBookmark();\" title=\"Bookmark this question to review later\">"
              "<span class=\"description\">Bookmark</span></button>T</qr-title>",
              Page("<qr-title>T</qr-title>"));
    // A slot other than zero changes several parts together: the id gets the number, the class
    // gets "active", aria-pressed becomes true, and the tooltip and label say that the bookmark
    // exists.
    interview.slot = 3;
    EXPECT_EQ("<qr-title><button type=\"button\" id=\"bkBtn3\" class=\"btn btn-bookmark active\" "
              "data-toggle=\"button\" aria-pressed=\"true\" onclick=\"toggleBookmark();\" "
              "title=\"This question has been bookmarked\"><span class=\"description\">Bookmarked</span></button>"
              "T</qr-title>",
              Page("<qr-title>T</qr-title>"));
}

}  // namespace

namespace {

// The copy list data of the form for the page's copy.
std::string CopyList(QrmlTest::StandIn1040& r, const std::string& markup, ICalcForm* copy)
{
    // The filter is set up as in the fixture's Page, but the return is handed in, since a free
    // function has no fixture members to use.
    HTMLTextFilter filter;
    filter.m_pModuleManager = &r.host;
    filter.m_pFormCopy = copy;
    filter.m_pFormManager = copy != nullptr ? copy->GetFormManager() : nullptr;
    std::string out;
    filter.Filter(out, markup);
    return out;
}

}  // namespace

TEST_F(PageElements, CopyListOfAFormOnAnUnrelatedPage)
{
    // SetUp has already added one W-2, so this makes two: copy 1, which is named on the next line,
    // and copy 2, which stays blank.
    ASSERT_NE(nullptr, r.AddCopy("USDW2"));
    // The name now also holds a tab, a backslash and a line end, because it has to survive both
    // the JSON string and the attribute around it. A quote becomes #QUOT; and a backslash #SOL;.
    // An entity such as &quot; would be decoded by the browser before the script parses the JSON
    // and would end the string too early. The tab is written as a backslash and a t, and the line
    // end is gone.
    r.Enter("USDW2", 1, "EmpName", "O'Brien \"Tools\"\t- A&B <x>\\\r\n");
    // The page belongs to the main form, which is no parent of the W-2, so the list shows both
    // copies.
    ICalcForm* main = r.Copy("USF1040", 1);
    ASSERT_NE(nullptr, main);
    // The empty show-add and hide-module-name attributes do not come back in the tag, and the rest
    // is put in a fixed order. The x and the closing tag of the source follow behind the element's
    // own closing tag.
    const std::string out =
        CopyList(r, R"(<qr-copylist show-print="true" add-target="IV_W2" form="USDW2" show-add="" hide-module-name="">x</qr-copylist>)", main);
    EXPECT_EQ("<qr-copylist form=\"USDW2\" add-target=\"IV_W2\" show-print=\"true\" priv-attrs='"
              "{\"formid\":\"4\",\"formstrref\":\"FEDERAL_4\",\"formname\":\"USDW2\",\"formshortname\":\"Form W-2\","
              "\"longformname\":\"Wage and Tax Statement\",\"formrequired\":\"false\",\"maxcopies\":\"100\","
              "\"modulename\":\"FEDERAL\",\"moduletitle\":\"Federal\",\"onlinefillable\":\"false\","
              "\"disableadd\":\"false\",\"showprint\":\"true\",\"copyinfo\":["
              "{\"desc\":\"Federal - O&#39;Brien #QUOT;Tools#QUOT;\\t- A&amp;B &lt;x&gt;#SOL;\",\"copyindex\":\"1\",\"copyid\":\"1\"},"
              "{\"desc\":\"Federal - Untitled Copy\",\"copyindex\":\"2\",\"copyid\":\"2\"}]}'></qr-copylist>x</qr-copylist>",
              out);
    // Hiding the module name takes "Federal - " off each description. Copy 2 has no employer name,
    // so the replacement title is what remains.
    const std::string hidden = CopyList(r, R"(<qr-copylist form="USDW2" hide-module-name="TRUE">)", main);
    EXPECT_NE(std::string::npos, hidden.find(R"({"desc":"Untitled Copy","copyindex":"2","copyid":"2"})")) << hidden;
}

// The dependents worksheet lists each dependent by the copy's status line,
// with no module title and no "Untitled Copy" for a copy not filled in.
TEST_F(PageElements, DependentsAreListedByTheirStatusLine)
{
    // Two copies are needed: the first is filled in below, the second stays blank to show that its
    // description is empty.
    ASSERT_NE(nullptr, r.AddCopy("USWDEPENDENTS"));
    ASSERT_NE(nullptr, r.AddCopy("USWDEPENDENTS"));
    r.Enter("USWDEPENDENTS", 1, "DepFName", "Ann");
    r.Enter("USWDEPENDENTS", 1, "DepLName", "O'Lee");
    r.Enter("USWDEPENDENTS", 1, "DepSSN", "123-45-6789");
    r.Enter("USWDEPENDENTS", 1, "DepRelation", "DAUGHTER");
    // A child born in May 2010 is six at the end of tax year 2016. With twelve months in the home
    // and the relation given, the status line names both credits. The relation is entered in
    // capitals and shown as "Daughter".
    r.Enter("USWDEPENDENTS", 1, "DepDOB", "05/01/2010");
    r.Enter("USWDEPENDENTS", 1, "DepMonths", "12");
    const std::string out = CopyList(r, R"(<qr-copylist form="USWDEPENDENTS">)", r.Copy("USF1040", 1));
    EXPECT_NE(std::string::npos,
              out.find(R"("copyinfo":[{"desc":"Ann O&#39;Lee (Daughter) - child tax credit and earned income credit",)"
                       R"("copyindex":"1","copyid":"1"},{"desc":"","copyindex":"2","copyid":"2"}])"))
        << out;
}

TEST_F(PageElements, CopyListOfChildForms)
{
    ICalcForm* w2 = r.Copy("USDW2", 1);
    ASSERT_NE(nullptr, w2);
    IFormManager* forms = w2->GetFormManager();
    // The number of the child form is asked by name, since the expected texts below are built from
    // it.
    const std::uint16_t w2c = forms->GetFormId("USDW2C");
    // The W-2 copy is passed as the parent, so the new copy hangs under it and not directly under
    // the return.
    ASSERT_NE(nullptr, forms->AddFormCopy(w2c, CalcModule::AddCopyMode::New, w2));

    // On the page of its parent copy: only the copies under it, the
    // per-parent limit, and adding allowed.
    const std::string underParent = CopyList(r, R"(<qr-copylist form="USDW2C">)", w2);
    // On the parent's page the reference is longer: the child form's own part is followed by the
    // parent's module, form number 4 and copy number 1.
    EXPECT_NE(std::string::npos, underParent.find("\"formstrref\":\"FEDERAL_" + std::to_string(w2c) + "_FEDERAL_4_1\""))
        << underParent;
    EXPECT_NE(std::string::npos, underParent.find(R"("maxcopies":"1")")) << underParent;
    EXPECT_NE(std::string::npos, underParent.find(R"("disableadd":"false")")) << underParent;
    EXPECT_NE(std::string::npos, underParent.find(R"("copyindex":"1")")) << underParent;

    // On an unrelated page the form can only be added under a parent.
    const std::string unrelated = CopyList(r, R"(<qr-copylist form="USDW2C">)", r.Copy("USF1040", 1));
    EXPECT_NE(std::string::npos, unrelated.find(R"("disableadd":"true")")) << unrelated;
    // The closing quote right after the form number is part of the search, so a reference that
    // still named a parent would not match.
    EXPECT_NE(std::string::npos, unrelated.find("\"formstrref\":\"FEDERAL_" + std::to_string(w2c) + "\"")) << unrelated;
}

TEST_F(PageElements, CopyListWithoutData)
{
    ICalcForm* main = r.Copy("USF1040", 1);
    // Each of these cases must still give an empty JSON object, so the script has something it can
    // parse. The form name is written back as given, even when no such form exists.
    const Golden cases[] = {
        {"no page copy", R"(<qr-copylist form="USDW2">)",
         R"(<qr-copylist form="USDW2" priv-attrs='{}'></qr-copylist>)"},
        {"no form", "<qr-copylist>", R"(<qr-copylist form="" priv-attrs='{}'></qr-copylist>)"},
        {"unknown form", R"(<qr-copylist form="USNOPE">)", R"(<qr-copylist form="USNOPE" priv-attrs='{}'></qr-copylist>)"},
        {"inactive state", R"(<qr-copylist form="NYW1">)", R"(<qr-copylist form="NYW1" priv-attrs='{}'></qr-copylist>)"},
    };
    // The first case is filtered without a page copy, although its form exists. The others get the
    // main form as their page, so their empty data comes from the form and not from a missing
    // copy. The loop starts at 1 for that reason.
    EXPECT_EQ(cases[0].expected, Page(cases[0].markup));
    for (std::size_t i = 1; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].expected, Page(cases[i].markup, main)) << cases[i].name;
}

TEST_F(PageElements, Links)
{
    // The address is asked from the fake services under "HomePage" while the mark-up says
    // "homepage", so the lookup ignores case. The tag keeps the destination as the source spells
    // it.
    const std::string home = services.WebLinkAddress("HomePage");
    const std::string homeLink = R"(<qr-link type="url" destination="homepage" view="new" priv-attrs='{"regurl":")" +
                                 Tax::HtmlEscape(home) + R"("}'>Home</qr-link>)";
    // The type decides what the data holds: a field's place, a referral code, the text of a
    // notice, or an address. It is matched without regard to case and written back unchanged, as
    // "Qna" shows. The notice is empty here because the interview has no current question. In the
    // last case the full stop behind the link shows that the nested content is neither repeated
    // nor swallowed.
    const Golden cases[] = {
        {"without type", R"(<qr-link destination="x">Go</qr-link>.)",
         R"(<qr-link type="" destination="x" priv-attrs='{}'>Go</qr-link>.)"},
        {"quick Q&A", R"(<qr-link type="Qna" destination="USDW2.Wages">W</qr-link>)",
         R"(<qr-link type="Qna" destination="USDW2.Wages" priv-attrs='{"modulestring":"FEDERAL","formid":"4",)"
         R"("formfieldid":"8","copyid":"1"}'>W</qr-link>)"},
        {"refer a friend", R"(<qr-link type="refer-a-friend-page">R</qr-link>)",
         R"(<qr-link type="refer-a-friend-page" priv-attrs='{"rafcode":"1608334360030"}'>R</qr-link>)"},
        {"forms notification", R"(<qr-link type="url" destination="Forms-Notification">F</qr-link>)",
         R"(<qr-link type="url" destination="Forms-Notification" priv-attrs='{"nostatestring":""}'>F</qr-link>)"},
        {"web link", R"(<qr-link view="new" destination="homepage" type="url">Home</qr-link>)", homeLink.c_str()},
        {"nested content once", R"(<qr-link ga-event="e" image="i" type="help">A <qr-bold>b</qr-bold></qr-link>.)",
         R"(<qr-link type="help" image="i" ga-event="e" priv-attrs='{}'>A <qr-bold>b</qr-bold></qr-link>.)"},
    };
    Check(cases, std::size(cases));

    // The source code comes from the return file: escaped for the page.
    const std::string code = "A'1\"&<b>";
    // The stored size counts the terminating zero, hence the added 1. The code is stored after the
    // table has run, because the first case there expects an untyped link with empty data.
    ASSERT_EQ(1, r.store.SetData("SOURCECODE", code.c_str(), code.size() + 1));
    EXPECT_EQ(R"(<qr-link type="" priv-attrs='{"ffa":"A&#39;1#QUOT;&amp;&lt;b&gt;"}'>x</qr-link>)",
              Page("<qr-link>x</qr-link>"));
    // The source code is still stored, but this link gets empty data: the code went to the link
    // without a type and does not stand in for a field that cannot be resolved.
    EXPECT_EQ(R"(<qr-link type="QNA" destination="USDW2.Nope" priv-attrs='{}'>x</qr-link>)",
              Page(R"(<qr-link type="QNA" destination="USDW2.Nope">x</qr-link>)"));
}

TEST_F(PageElements, ReviewAndSummaryLayouts)
{
    // The quotes and the ampersand reach the examiner item as #QUOT; and &amp;, the same treatment
    // the copy list gives its descriptions.
    r.Enter("USDW2", 1, "EmpName", "A&B \"Co\"");
    // Attributes that are missing are left out here, not written empty. For a field that cannot be
    // resolved the items differ: examiner and topic summary items leave out its key, while a
    // summary item keeps the key with an empty value. A review field adds no value even when it
    // resolves, as the case with USDW2.Wages shows.
    const Golden cases[] = {
        {"examiner layout, right header only", R"(<qr-examiner-layout right-header="Now">)",
         R"(<qr-examiner-layout right-header="Now">)"},
        {"examiner layout", R"(<qr-examiner-layout right-header="R" left-header="L">)",
         R"(<qr-examiner-layout left-header="L" right-header="R">)"},
        {"topic summary layout bare", "<qr-topic-summary-layout>x</qr-topic-summary-layout>",
         "<qr-topic-summary-layout >x</qr-topic-summary-layout>"},
        {"summary layout", R"(<qr-summary-layout last-row-text="Total">)",
         R"(<qr-summary-layout last-row-text="Total">)"},
        {"summary layout bare", "<qr-summary-layout>", "<qr-summary-layout>"},
        {"examiner item, value and right", R"(<qr-examiner-item right-field="USDW2.Wages" form-field="USDW2.EmpName">)",
         R"(<qr-examiner-item form-field="USDW2.EmpName" right-field="USDW2.Wages" )"
         R"(priv-attrs='{"fieldval":"A&amp;B #QUOT;Co#QUOT;","rtfieldval":"$30,000.00"}'>)"},
        {"examiner item, review field only", R"(<qr-examiner-item review-field="USDW2.Wages">)",
         R"(<qr-examiner-item review-field="USDW2.Wages" priv-attrs='{}'>)"},
        {"examiner item in attribute order",
         R"(<qr-examiner-item review-field="R" left-field="USDW2.Nope" current-field="USDW2.Wages">)",
         R"(<qr-examiner-item current-field="USDW2.Wages" left-field="USDW2.Nope" review-field="R" )"
         R"(priv-attrs='{"currentfieldval":"$30,000.00"}'>)"},
        {"summary item unresolved", R"(<qr-summary-item form-field="USDW2.Nope">)",
         R"(<qr-summary-item form-field="USDW2.Nope" priv-attrs='{"formfieldval":""}'>)"},
        {"summary item", R"(<qr-summary-item form-field="USDW2.Wages">)",
         R"(<qr-summary-item form-field="USDW2.Wages" priv-attrs='{"formfieldval":"$30,000.00"}'>)"},
        {"topic summary item, right only resolves",
         R"(<qr-topic-summary-item right-field="USDW2.Wages" left-field="USDW2.Nope">)",
         R"(<qr-topic-summary-item left-field="USDW2.Nope" right-field="USDW2.Wages" )"
         R"(priv-attrs='{"rtfieldval":"$30,000.00"}'>)"},
    };
    Check(cases, std::size(cases));
}

TEST_F(PageElements, EfileAndRefundElements)
{
    // Sorted members; the empty references share the key "".
    const std::string consentData = R"({
   "" : null,
   "USDW2.Stat" : 
   {
      "copyid" : "1",
      "curval" : "0",
      "detailsstatus" : "0",
      "fieldstatuses" : [],
      "fieldtype" : "checkbox",
      "fieldtypeid" : "6",
      "fmvstatus" : "0",
      "formfieldid" : "26",
      "formid" : "4",
      "hasdetails" : "false",
      "modulestring" : "FEDERAL",
      "printing" : "0"
   },
   "USDW2.Wages" : "$30,000.00"
}
)";
    // The checkbox field brings its whole description while the amount brings just its shown text.
    // The comparison is exact, line ends and the blank after a colon included, so an editor that
    // trims line ends would break the expected text.
    const std::string consent =
        R"(<qr-consent-layout yes-field="USDW2.Stat" name-field="USDW2.Wages" priv-attrs=')" + consentData +
        "'>I agree <qr-bold>now</qr-bold></qr-consent-layout>.";
    // The tracker and progress elements write missing attributes empty, and an item without a
    // field still carries an empty value. A consent layout with no closing tag takes the rest of
    // the page as its content and adds the tag at the end. With no field named at all, its data
    // holds an empty string under the empty key, where the two-field case has null.
    const Golden cases[] = {
        {"progress bar bare", "<qr-ef-progress-bar>x</qr-ef-progress-bar>",
         R"(<qr-ef-progress-bar active-step-number=""></qr-ef-progress-bar>x)"},
        {"progress bar", R"(<qr-ef-progress-bar active-step-number="2"></qr-ef-progress-bar>)",
         R"(<qr-ef-progress-bar active-step-number="2"></qr-ef-progress-bar>)"},
        {"refund tracker layout", "<qr-refund-tracker-layout>x</qr-refund-tracker-layout>",
         R"(<qr-refund-tracker-layout header="">x</qr-refund-tracker-layout>)"},
        {"refund tracker item bare", "<qr-refund-tracker-item>",
         R"(<qr-refund-tracker-item direction="" form-field="" priv-attrs='{"fieldval":""}'>)"},
        {"refund tracker item", R"(<qr-refund-tracker-item form-field="USDW2.Wages" direction="up">)",
         R"(<qr-refund-tracker-item direction="up" form-field="USDW2.Wages" priv-attrs='{"fieldval":"$30,000.00"}'>)"},
        {"consent layout with two fields",
         R"(<qr-consent-layout name-field="USDW2.Wages" yes-field="USDW2.Stat">I agree <qr-bold>now</qr-bold></qr-consent-layout>.)",
         consent.c_str()},
        {"consent layout without closing tag", R"(<qr-consent-layout yes-label="Yes">rest)",
         "<qr-consent-layout yes-label=\"Yes\" priv-attrs='{\n   \"\" : \"\"\n}\n'>rest</qr-consent-layout>"},
    };
    Check(cases, std::size(cases));
}

namespace {

// The forms-availability link carries the notice page of the forms the
// interview's module holds back: nothing for a module that holds none back,
// or when the question stands on no loaded module.
TEST_F(PageElements, FormsNotificationLinkCarriesTheNoticeOfTheQuestionsModule)
{
    const char* link = R"(<qr-link type="url" destination="forms-notification">F</qr-link>)";
    // Each call filters the link again, so it sees the interview and the switches as they are at
    // that moment. The text between the key and the next double quote is cut out, which works
    // because quotes inside the address are percent-encoded. "(none)" keeps a missing key apart
    // from an empty notice.
    const auto carried = [&] {
        const std::string text = Page(link);
        const std::string key = R"("nostatestring":")";
        const std::size_t at = text.find(key);
        return at == std::string::npos ? std::string("(none)")
                                       : text.substr(at + key.size(), text.find('"', at + key.size()) - at - key.size());
    };
    EXPECT_EQ("", carried()) << "no question on the page";

    interview.active = true;
    // Module numbers start at 1 with the federal module, so 0 lies below the loaded modules and 99
    // above them.
    for (int index : {0, 99}) {
        interview.question.moduleIndex = index;
        EXPECT_EQ("", carried()) << "module " << index;
    }

    DisabledFeatures* features = r.host.GetDisabledFeatures();
    interview.question.moduleIndex = 1;
    // This is the starting point for what follows: nothing is blocked yet, so the blocking seen
    // later comes from the switch added below.
    ASSERT_FALSE(features->isPrintBlocked());
    EXPECT_EQ("", carried()) << "the federal return prints every form";

    // A switch that holds back printing of a return with W-2 wages.
    FeatureSwitchTable& table = ProgramFeatureSwitchTables()[0];
    // The table belongs to the program and not to this test, so a copy is kept to put back at the
    // end; otherwise the switch would stay in force for tests that run later in the same process.
    const FeatureSwitchTable saved = table;
    ParseDisabledFeatures(table, R"({"disabledFeatures":[{"features":[{"feature":"W2X","stopPrint":true,
        "efileAndPrintingCheck":[{"check":"USDW2.Wages","reasonText":"W-2 \"box\" 12"}]}]}]})", "1040");
    // The return type is set again after the table changes. Before this the federal module was not
    // blocked; afterwards the check on USDW2.Wages applies, because SetUp entered an amount there.
    features->setReturnType(1);
    ASSERT_TRUE(features->isPrintBlocked());
    const std::string address = carried();
    // The address as the page receives it: percent-encoded, then escaped
    // for the attribute.
    EXPECT_EQ("https://web.test/tax_redirect.asp?link=2016106&amp;modules=Fed&amp;forms=W-2%20%22box%22%2012%2C"
              "&amp;email=&amp;customerType=3&amp;formType=1040&amp;taxYear=2016",
              address);

    // A state the return does not hold is no module of the interview.
    interview.question.moduleIndex = r.host.GetModuleCount();
    EXPECT_EQ("", carried()) << "an inactive state holds nothing back";
    // Putting the table back is not enough by itself, so the return type is set once more, as it
    // was after the switch was added.
    table = saved;
    features->setReturnType(1);
}

}  // namespace

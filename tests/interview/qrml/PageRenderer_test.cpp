// The page renderer over the stand-in 1040: the elements of each input field
// kind as the interview page's script receives them (golden strings), the
// shown value and text, field references against the loaded modules, and
// the escaping of what the page gets from the return.

#include <gtest/gtest.h>

#include <string>

#include "interview/qrml/HTMLTextFilter.h"
#include "interview/qrml/ParseQuorinQRML.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "tests/interview/qrml/QrmlTestSupport.h"

namespace {

using QrmlTest::CurrentInterviewPage;
using QrmlTest::StandIn1040;

class PageRenderer : public ::testing::Test {
protected:
    // A fatal failure here makes the framework skip the test body, so the tests may rely on one
    // copy each of USDW2 and USWDEPENDENTS. USWTPINFO gets values without being added first,
    // because the loaded return has to bring its copy 1 along.
    void SetUp() override
    {
        ASSERT_TRUE(r.Loaded());
        ASSERT_NE(nullptr, r.AddCopy("USDW2"));
        ASSERT_NE(nullptr, r.AddCopy("USWDEPENDENTS"));
        // The name gathers the characters that matter to escaping: apostrophe, double quotes,
        // ampersand, angle brackets and, at the very end, a backslash. In last place the backslash
        // would swallow the closing quote of a JSON string if it were written raw. Several tests
        // compare this value in its different escaped forms, so a change here has to be carried
        // into each of them.
        r.Enter("USDW2", 1, "EmpName", "O'Brien \"Tools\" - A&B <x>\\");
        r.Enter("USDW2", 1, "Wages", "30000");
        r.Enter("USDW2", 1, "EIN", "12-3456789");
        r.Enter("USWTPINFO", 1, "TaxpayerSSN", "400-00-1234");
        // Entered without leading zeros on purpose: the date field is expected to give it back as
        // 03/05/1980.
        r.Enter("USWTPINFO", 1, "TaxpayerDOB", "3/5/1980");
        r.Enter("USWTPINFO", 1, "FilingStatus", "Single");
        r.Enter("USWTPINFO", 1, "Phone", "(916) 555-0100");
        r.Enter("USWDEPENDENTS", 1, "DepMonths", "12");
    }

    // The page of the form copy, as the interview page model filters it.
    std::string Page(const std::string& markup, ICalcForm* copy = nullptr, bool printing = false)
    {
        // A new filter for every call, so no parsing state passes from one piece of markup to the
        // next, even when a test calls this in a loop.
        HTMLTextFilter filter;
        filter.m_pModuleManager = &r.host;
        filter.m_pFormCopy = copy;
        // The manager is taken from the copy itself, so the two cannot disagree. Without a copy
        // both stay null, and field references must then resolve through the module manager alone.
        filter.m_pFormManager = copy != nullptr ? copy->GetFormManager() : nullptr;
        filter.m_bRewriteFonts = true;
        filter.m_bPrinting = printing;
        std::string out;
        filter.Filter(out, markup);
        return out;
    }

    StandIn1040 r;
    // Held for its lifetime and not addressed by name in the tests. Being declared after r, it is
    // constructed later and destroyed earlier.
    CurrentInterviewPage page;
};

// The members every element of this table ends with, after "fieldstatuses".
std::string Tail(const char* statuses, const char* curval, int formId, int fieldId)
{
    // The value has to be passed in already escaped, since it is pasted in as it stands. Copy 1,
    // fmvstatus 0 and printing 0 are fixed, so this suits a first copy that is not printed, has no
    // parent form and has no trigger field. Tail("", "0", 4, 26) gives an empty status list,
    // curval 0, form 4 and field 26, then closes the JSON object, the single-quoted attribute and
    // the tag.
    return std::string(",\"fieldstatuses\":[") + statuses + "],\"curval\":\"" + curval +
           "\",\"modulestring\":\"FEDERAL\",\"formid\":\"" + std::to_string(formId) + "\",\"copyid\":\"1\"," +
           "\"formfieldid\":\"" + std::to_string(fieldId) + "\",\"fmvstatus\":\"0\",\"printing\":\"0\"}'>";
}

// The statuses of a field filled through Enter, quoted and separated by a comma so that they fit
// straight into the JSON array. Fields with statuses of their own list those first, as Wages does
// with storepennies and quickentry.
const char* const kEntered = "\"modified\",\"usermodified\"";

// The whole element is compared, so the order of the members is part of the check. The field kind
// decides what stands between detailsstatus and fieldstatuses: typed kinds have maxlength with
// plainkeys or an input mask, numbers and dates add limits, the list adds its options, and the
// check box has none of these.
TEST_F(PageRenderer, InputOfEachFieldKind)
{
    struct Golden {
        const char* name;
        const char* field;
        std::string expected;
    };
    // The JSON sits in a single-quoted attribute, so a raw apostrophe would end it and becomes an
    // entity. A double quote as an entity would be decoded by the browser before the script parses
    // the JSON and would break the string, hence #QUOT; and, for the backslash, #SOL;. Fields left
    // blank show an empty status list and an empty curval, except the check box, which shows 0.
    // The list shows 1 for Single, the first option. Date limits are written year first, unlike
    // the value.
    const Golden cases[] = {
        {"money", "USDW2.Wages",
         "{\"fieldtypeid\":\"1\",\"fieldtype\":\"currency\",\"hasdetails\":\"false\",\"detailsstatus\":\"1\","
         "\"maxlength\":\"0\",\"plainkeys\":\"32-126\",\"maxval\":\"9999999999999\",\"minval\":\"0\"" +
             Tail("\"storepennies\",\"quickentry\",\"modified\",\"usermodified\"", "30,000.00", 4, 8)},
        {"whole number with limits", "USWDEPENDENTS.DepMonths",
         "{\"fieldtypeid\":\"2\",\"fieldtype\":\"number\",\"hasdetails\":\"false\",\"detailsstatus\":\"1\","
         "\"maxlength\":\"0\",\"plainkeys\":\"32-126\",\"maxval\":\"12\",\"minval\":\"0\"" + Tail(kEntered, "12", 3, 5)},
        {"birth date, at the latest in the tax year", "USWTPINFO.TaxpayerDOB",
         "{\"fieldtypeid\":\"3\",\"fieldtype\":\"date\",\"hasdetails\":\"false\",\"detailsstatus\":\"1\","
         "\"maxlength\":\"0\",\"inputmask\":\"##/##/####\",\"maxval\":\"20161231\",\"minval\":\"19000101\"" +
             Tail("\"nostrings\",\"modified\",\"usermodified\"", "03/05/1980", 2, 5)},
        {"check box: no maximum length, no details", "USDW2.Stat",
         "{\"fieldtypeid\":\"6\",\"fieldtype\":\"checkbox\",\"hasdetails\":\"false\",\"detailsstatus\":\"0\"" +
             Tail("", "0", 4, 26)},
        {"text: page characters escaped, quotes and backslash for the page script", "USDW2.EmpName",
         "{\"fieldtypeid\":\"7\",\"fieldtype\":\"string\",\"hasdetails\":\"false\",\"detailsstatus\":\"1\","
         "\"maxlength\":\"35\",\"plainkeys\":\"32-126\"" +
             Tail(kEntered, "O&#39;Brien #QUOT;Tools#QUOT; - A&amp;B &lt;x&gt;#SOL;", 4, 1)},
        {"text with ZIP code mask", "USWTPINFO.Zip",
         "{\"fieldtypeid\":\"7\",\"fieldtype\":\"zipcode\",\"hasdetails\":\"false\",\"detailsstatus\":\"1\","
         "\"maxlength\":\"10\",\"plainkeys\":\"32-126\"" + Tail("", "", 2, 15)},
        {"text with e-mail mask", "USWTPINFO.Email",
         "{\"fieldtypeid\":\"7\",\"fieldtype\":\"email\",\"hasdetails\":\"false\",\"detailsstatus\":\"1\","
         "\"maxlength\":\"60\",\"plainkeys\":\"32-126\"" + Tail("", "", 2, 19)},
        {"text with letters mask", "USWTPINFO.TaxpayerMName",
         "{\"fieldtypeid\":\"7\",\"fieldtype\":\"alphaonly\",\"hasdetails\":\"false\",\"detailsstatus\":\"1\","
         "\"maxlength\":\"1\",\"plainkeys\":\"32-126\"" + Tail("", "", 2, 2)},
        {"social security number, masked", "uswtpinfo.taxpayerssn",
         "{\"fieldtypeid\":\"8\",\"fieldtype\":\"ssn\",\"hasdetails\":\"false\",\"detailsstatus\":\"1\","
         "\"maxlength\":\"0\",\"inputmask\":\"###-##-####\"" + Tail(kEntered, "***-**-1234", 2, 4)},
        {"employer number", "USDW2.EIN",
         "{\"fieldtypeid\":\"9\",\"fieldtype\":\"ein\",\"hasdetails\":\"false\",\"detailsstatus\":\"1\","
         "\"maxlength\":\"0\",\"inputmask\":\"##-#######\"" + Tail(kEntered, "12-3456789", 4, 2)},
        {"telephone", "USWTPINFO.Phone",
         "{\"fieldtypeid\":\"10\",\"fieldtype\":\"phone\",\"hasdetails\":\"false\",\"detailsstatus\":\"1\","
         "\"maxlength\":\"0\",\"inputmask\":\"(###)###-####\"" + Tail(kEntered, "(916) 555-0100", 2, 16)},
        {"list: options, details rule as for other kinds", "USWTPINFO.FilingStatus",
         "{\"fieldtypeid\":\"11\",\"fieldtype\":\"picklist\",\"hasdetails\":\"false\",\"detailsstatus\":\"1\","
         "\"maxlength\":\"0\",\"picklistoptions\":[\"Single\",\"Married filing jointly\",\"Married filing "
         "separately\",\"Head of household\",\"Qualifying widow(er) with dependent child\"]" +
             Tail(kEntered, "1", 2, 40)},
    };
    for (const Golden& c : cases) {
        // All rows share one comparison, so the trace is what tells which field kind failed.
        SCOPED_TRACE(c.name);
        const std::string markup = std::string("<qr-input form-field=\"") + c.field + "\" label-text=\"L\">";
        // The reference comes back exactly as the markup spelled it; the lower-case social
        // security row depends on that, as it resolves without being rewritten to the form's own
        // spelling.
        EXPECT_EQ(std::string("<qr-input form-field=\"") + c.field + "\" label-text=\"L\" priv-attrs='" + c.expected,
                  Page(markup));
    }
}

TEST_F(PageRenderer, InputAttributesInOrderAndTheTrigger)
{
    // The markup gives the known attributes in the reverse of the expected order, one with an
    // upper-case name and one without quotes, plus one unknown. The output has the fixed order,
    // lower-case names and quotes throughout, and the unknown one is gone. The trigger field's
    // members stand between formfieldid and fmvstatus, which is why Tail cannot build this string.
    // The element's content and end tag pass through untouched.
    EXPECT_EQ("<qr-input form-field=\"USDW2.Stat\" label-text=\"Statutory\" supplemental-text=\"Box 13\" "
              "equalize=\"true\" horizontal=\"false\" dtrigger-field=\"USDW2.Wages\" dtrigger-message=\"Check it\" "
              "dtrigger-level=\"2\" priv-attrs='{\"fieldtypeid\":\"6\",\"fieldtype\":\"checkbox\","
              "\"hasdetails\":\"false\",\"detailsstatus\":\"0\",\"fieldstatuses\":[],\"curval\":\"0\","
              "\"modulestring\":\"FEDERAL\",\"formid\":\"4\",\"copyid\":\"1\",\"formfieldid\":\"26\","
              "\"dtmodulestring\":\"FEDERAL\",\"dtformid\":\"4\",\"dtcopyid\":\"1\",\"dtformfieldid\":\"8\","
              "\"dtcurval\":\"1\",\"fmvstatus\":\"0\",\"printing\":\"0\"}'>text</qr-input>",
              Page("<qr-input dtrigger-level=2 DTRIGGER-MESSAGE=\"Check it\" dtrigger-field=\"USDW2.Wages\" "
                   "horizontal=\"false\" equalize=\"true\" supplemental-text=\"Box 13\" label-text=\"Statutory\" "
                   "form-field=\"USDW2.Stat\" unknown=\"x\">text</qr-input>"));
}

TEST_F(PageRenderer, UnresolvedInputsBecomeWarnings)
{
    struct Golden {
        const char* name;
        const char* markup;
        // Null marks the row whose markup is to be wrapped in a false condition and must then
        // produce nothing.
        const char* expected;
    };
    // How much the warning replaces depends on the content. A plain link inside goes away together
    // with the end tag, while a nested qr-bold is kept, and so is the end tag behind it. A label
    // that was not given is reported as an empty one. The dynamic block's warning has a wording of
    // its own, without quotes around the values, and still speaks of qr-input.
    const Golden cases[] = {
        {"no such field: element and content replaced",
         "<qr-input form-field=\"USDW2.NoSuch\" label-text=\"Wages\">help <a href=\"x\">link</a></qr-input>.",
         "<qr-main-text><qr-color type=\"warning\">Could not generate priv-attrs for: qr-input "
         "form-field=\"USDW2.NoSuch\" label-text=\"Wages\"  </qr-color></qr-main-text>."},
        {"content holding another element: only the opening tag replaced",
         "<qr-input form-field=\"USX.Y\"><qr-bold>b</qr-bold></qr-input>.",
         "<qr-main-text><qr-color type=\"warning\">Could not generate priv-attrs for: qr-input "
         "form-field=\"USX.Y\" label-text=\"\"  </qr-color></qr-main-text><qr-bold>b</qr-bold></qr-input>."},
        {"inactive state module", "<qr-input form-field=\"CA540.FedAGI\"></qr-input>",
         "<qr-main-text><qr-color type=\"warning\">Could not generate priv-attrs for: qr-input "
         "form-field=\"CA540.FedAGI\" label-text=\"\"  </qr-color></qr-main-text>"},
        {"dynamic block", "<qr-input-dynamic-block form-field=\"USDW2.Nope\" label-text=\"L\">x</qr-input>",
         "<qr-main-text><qr-color type=\"warning\">Could not generate priv-attrs for: qr-input form-field = "
         "USDW2.Nope label-text = L</qr-color></qr-main-text>"},
        {"dead stretch: nothing resolved, nothing written", "<qr-input form-field=\"USX.Y\">", nullptr},
    };
    QrmlTest::TestProcessors processors;
    for (const Golden& c : cases) {
        SCOPED_TRACE(c.name);
        // The same unknown reference gives a warning in the second row, so empty output here shows
        // that a dead stretch yields no warning either.
        if (c.expected != nullptr)
            EXPECT_EQ(c.expected, Page(c.markup));
        else
            EXPECT_EQ("", Page(std::string("<!IFFALSE>") + c.markup + "<!ENDIF>"));
    }
}

TEST_F(PageRenderer, DynamicBlockAndGroupLayout)
{
    // Here equalize is dropped, although qr-input writes it, and horizontal keeps its value 1 as
    // given. The order is again fixed: link-object comes first in the markup but after horizontal
    // in the output.
    EXPECT_EQ("<qr-input-dynamic-block form-field=\"USDW2.Stat\" horizontal=\"1\" link-object=\"USDW2C\" "
              "priv-attrs='{\"fieldtypeid\":\"6\",\"fieldtype\":\"checkbox\",\"hasdetails\":\"false\","
              "\"detailsstatus\":\"0\",\"fieldstatuses\":[],\"curval\":\"0\",\"modulestring\":\"FEDERAL\","
              "\"formid\":\"4\",\"copyid\":\"1\",\"formfieldid\":\"26\",\"fmvstatus\":\"0\",\"printing\":\"0\"}'>",
              Page("<qr-input-dynamic-block link-object=\"USDW2C\" horizontal=\"1\" equalize=\"1\" "
                   "form-field=\"USDW2.Stat\">"));
    // The header is written even when it is missing from the markup; the other attributes of this
    // element appear in the output when they are given, as the next check shows.
    EXPECT_EQ("<qr-input-group-layout header=\"\">", Page("<qr-input-group-layout>"));
    EXPECT_EQ("<qr-input-group-layout header=\"W-2\" header-style=\"bold\" copy-prev-index=\"1\" "
              "copy-prev-text=\"Same as before\">",
              Page("<qr-input-group-layout copy-prev-text=\"Same as before\" copy-prev-index=1 header-style=\"bold\" "
                   "header=\"W-2\">"));
}

TEST_F(PageRenderer, ShownValueAndText)
{
    struct Golden {
        const char* name;
        const char* markup;
        const char* expected;
    };
    // A shown field carries its value alone, in display form: $30,000.00 where the input field has
    // 30,000.00. An unresolved reference gives an empty value and no warning, unlike an input. A
    // flag is dropped when its value begins with false in any case; other values, even no and 0,
    // are written as true. An attribute is escaped when it holds mark-up and so gets rendered: the
    // ampersand beside the b tags becomes an entity, while the one in "A & B" stays as it is.
    const Golden cases[] = {
        {"money in the display form", "<qr-show-field form-field=\"USDW2.Wages\" label-text=\"Wages\">",
         "<qr-show-field form-field=\"USDW2.Wages\" label-text=\"Wages\" priv-attrs='{\"curval\":\"$30,000.00\"}'>"},
        {"social security number masked", "<qr-show-field form-field=\"USWTPINFO.TaxpayerSSN\">",
         "<qr-show-field form-field=\"USWTPINFO.TaxpayerSSN\" label-text=\"\" priv-attrs='{\"curval\":\"***-**-1234\"}'>"},
        {"list of kind 11: its value, no selected index", "<qr-show-field form-field=\"USWTPINFO.FilingStatus\">",
         "<qr-show-field form-field=\"USWTPINFO.FilingStatus\" label-text=\"\" priv-attrs='{\"curval\":\"1\"}'>"},
        {"unresolved: empty value", "<qr-show-field form-field=\"USDW2.Nope\" label-text=\"x\">",
         "<qr-show-field form-field=\"USDW2.Nope\" label-text=\"x\" priv-attrs='{\"curval\":\"\"}'>"},
        {"flags: false in any case writes nothing",
         "<qr-show-field form-field=\"USDW2.Stat\" equalize=\"false\" horizontal=\"False\">",
         "<qr-show-field form-field=\"USDW2.Stat\" label-text=\"\" priv-attrs='{\"curval\":\"0\"}'>"},
        {"flags: any other value writes the flag",
         "<qr-show-text label-text=\"Year\" text=\"2016\" equalize=\"no\" horizontal=\"0\">",
         "<qr-show-text label-text=\"Year\" text=\"2016\" equalize=\"true\" horizontal=\"true\">"},
        {"flag FALSEHOOD begins with false", "<qr-show-text text=\"t\" equalize=\"FALSEHOOD\">",
         "<qr-show-text label-text=\"\" text=\"t\">"},
        {"mark-up in an attribute is rendered and escaped",
         "<qr-show-text label-text=\"<b>Box 1</b> & 2\" text=\"<!IFFALSE>no<!ELSE>yes<!ENDIF>\">",
         "<qr-show-text label-text=\"&lt;b&gt;Box 1&lt;/b&gt; &amp; 2\" text=\"yes\">"},
        {"plain attribute kept as written", "<qr-show-text label-text=\"A & B\" text=\"x\">",
         "<qr-show-text label-text=\"A & B\" text=\"x\">"},
    };
    QrmlTest::TestProcessors processors;
    for (const Golden& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, Page(c.markup));
    }
}

TEST_F(PageRenderer, DeeplyNestedAttributesStopNestingAndStayEscaped)
{
    // Each level's text attribute holds the next element; past sixteen nested
    // passes the mark-up is no longer rendered, only escaped as the value it is.
    std::string markup = "core";
    // Two hundred levels lie far beyond the limit of sixteen, so the text has to come back without
    // the renderer descending through all of them.
    for (int level = 0; level < 200; ++level)
        markup = "<qr-show-text text=\"" + markup + "\">";
    const std::string out = Page(markup);
    // The first nested element has been escaped once and shows &lt;, the second twice and shows
    // &amp;lt;, because each outer reader escapes the finished text of the inner one. On failure
    // just the start is printed, since the full output is long.
    EXPECT_TRUE(out.starts_with("<qr-show-text label-text=\"\" text=\"&lt;qr-show-text label-text=&quot;&quot; "
                                "text=&quot;&amp;lt;qr-show-text"))
        << out.substr(0, 200);
    // Sixteen nested passes: the value left as written at the last one is
    // escaped by its reader and again by each of the sixteen readers around it.
    std::string escapedQuote = "&";
    // One escape turns a quote into &quot;, a second into &amp;quot;, and each further one adds
    // another amp;. Seventeen escapes in all therefore leave sixteen of them before quot;.
    for (int level = 0; level < 16; ++level)
        escapedQuote += "amp;";
    // The word core occurs once, at the innermost level, so it ties the search to the most deeply
    // escaped quote. A run has its single ampersand at the head, so this matches sixteen repeats
    // exactly, neither fewer nor more.
    EXPECT_NE(std::string::npos, out.find(escapedQuote + "quot;core"));
    EXPECT_EQ(std::string::npos, out.find(escapedQuote + "amp;quot;core"));
}

TEST_F(PageRenderer, WithoutTheInterviewViewOnlyCheckBoxesHaveValues)
{
    QrmlTest::TestProcessors processors;
    // This setting is global to the process, so the previous object is kept and put back at the
    // end. The check in between is a non-fatal one for that reason: a fatal one would return early
    // and leave the null in place for the tests that follow.
    Quorin::IInterviewPageText* installed = Quorin::SetInterviewPageText(nullptr);
    r.Enter("USDW2", 1, "Stat", "X");
    // The amount is in the return, yet its value comes out empty, while the ticked box still reads
    // checked.
    EXPECT_EQ("<qr-show-field form-field=\"USDW2.Wages\" label-text=\"\" priv-attrs='{\"curval\":\"\"}'>"
              "<qr-show-field form-field=\"USDW2.Stat\" label-text=\"\" priv-attrs='{\"curval\":\"checked\"}'>",
              Page("<qr-show-field form-field=\"USDW2.Wages\"><qr-show-field form-field=\"USDW2.Stat\">"));
    Quorin::SetInterviewPageText(installed);
}

TEST_F(PageRenderer, DetailsParentCopyAndPrinting)
{
    ICalcForm* w2 = r.Copy("USDW2", 1);
    ASSERT_NE(nullptr, w2);
    IFormManager* forms = r.host.GetFederalModule()->GetFormManager();
    // The W-2 copy is passed as the parent, and that is where the three parent members come from,
    // which the other expected strings lack. They stand between formid and copyid.
    ICalcForm* correction = forms->AddFormCopy(forms->GetFormId("USDW2C"), CalcModule::AddCopyMode::New, w2);
    ASSERT_NE(nullptr, correction);
    // The key names the module, the form, the copy as three digits and the field, so it has to
    // match the copy just added. Stored bytes under it are what turns detailsstatus to 2.
    ASSERT_EQ(1, r.store.SetData("DL_FEDERAL_USDW2C_001_CorrWages_000", std::vector<unsigned char>(145, 1)));

    // No page copy is given, so the parent members must come from the referenced copy itself. This
    // is also the one call that renders for printing.
    const std::string out = Page("<qr-input form-field=\"USDW2C.CorrWages\">", nullptr, true);
    EXPECT_NE(std::string::npos, out.find("\"hasdetails\":\"true\",\"detailsstatus\":\"2\"")) << out;
    EXPECT_NE(std::string::npos, out.find("\"formid\":\"5\",\"parentmod\":\"FEDERAL\",\"parentformid\":\"4\","
                                           "\"parentcopyid\":\"1\",\"copyid\":\"1\""))
        << out;
    EXPECT_NE(std::string::npos, out.find("\"printing\":\"1\"}'>")) << out;

    // Emptying the stored data takes the status back to 1 while hasdetails stays true: the status
    // follows the data, and hasdetails does not change with it.
    ASSERT_EQ(1, r.store.SetData("DL_FEDERAL_USDW2C_001_CorrWages_000", std::vector<unsigned char>{}));
    EXPECT_NE(std::string::npos, Page("<qr-input form-field=\"USDW2C.CorrWages\">")
                                     .find("\"hasdetails\":\"true\",\"detailsstatus\":\"1\""));
}

TEST_F(PageRenderer, FieldReferences)
{
    // Together with the copy from SetUp this makes three W-2 copies, against two dependents after
    // the addition below. The unequal counts are needed: position 3 exists for one form and lies
    // beyond the other, and position 4 is past the end for both.
    for (int i = 2; i <= 3; ++i)
        ASSERT_NE(nullptr, r.AddCopy("USDW2"));
    r.Enter("USDW2", 2, "Wages", "2");
    r.Enter("USDW2", 3, "Wages", "3");
    r.Enter("USDW2", 2, "St", "NY", 2);
    ASSERT_NE(nullptr, r.AddCopy("USWDEPENDENTS"));
    ICalcForm* w2Third = r.Copy("USDW2", 3);
    ICalcForm* dependentSecond = r.Copy("USWDEPENDENTS", 2);

    struct Case {
        const char* name;
        const char* path;
        ICalcForm* page;
        const char* form;  // null: not found
        int position;
    };
    // Without a copy part, the page's own copy counts when it is of the named form, otherwise the
    // first. CurrentCopy instead carries the page copy's number over to the named form, whichever
    // form the page shows: the second dependent leads to the second W-2, but the third W-2 finds
    // no third dependent. A number too high fails, while 0 or a word falls back to the first copy.
    const Case cases[] = {
        {"lower case", "usdw2.wages", nullptr, "USDW2", 1},
        {"no copy part, no page: the first copy", "USDW2.Wages", nullptr, "USDW2", 1},
        {"no copy part: the page's copy of that form", "USDW2.Wages", w2Third, "USDW2", 3},
        {"no copy part on a page of another form: the first copy", "USDW2.Wages", dependentSecond, "USDW2", 1},
        {"CurrentCopy: the page copy's number", "USDW2.Wages,CurrentCopy", dependentSecond, "USDW2", 2},
        {"CurrentCopy beyond the named form's copies", "USWDEPENDENTS.DepFName,currentcopy", w2Third, nullptr, 0},
        {"CurrentCopy without a page: the first", "USDW2.Wages,CurrentCopy", nullptr, "USDW2", 1},
        {"position 2", "USDW2.Wages,2", nullptr, "USDW2", 2},
        {"position 0 is the first", "USDW2.Wages,0", nullptr, "USDW2", 1},
        {"a word is the first", "USDW2.Wages,Other", nullptr, "USDW2", 1},
        {"position past the copies", "USDW2.Wages,4", nullptr, nullptr, 0},
        {"a third part is ignored", "USDW2.Wages,3,9", nullptr, "USDW2", 3},
        {"two dots: the first field part", "USDW2.Wages.FedWH", nullptr, "USDW2", 1},
        {"unknown form", "USNOFORM.Wages", nullptr, nullptr, 0},
        {"unknown field", "USDW2.NoField", nullptr, nullptr, 0},
        {"no field part", "USDW2", nullptr, nullptr, 0},
        {"empty", "", nullptr, nullptr, 0},
        {"state not active", "CA540.FedAGI", nullptr, nullptr, 0},
        {"state not loaded", "TX540.FedAGI", nullptr, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const char* cursor = "";
        // The form manager is null in all rows, so the form must be found through the module
        // manager, even when a page copy is given.
        Quorin::ParseQuorinQRML renderer(&cursor, c.page, &r.host, nullptr, nullptr, false);
        ICalcForm* copy = nullptr;
        ICalcField* field = nullptr;
        const bool found = renderer.ResolveFieldPath(c.path, copy, field);
        EXPECT_EQ(c.form != nullptr, found);
        if (c.form != nullptr) {
            // Comparing pointers proves that it is this very copy; a check of the form alone would
            // let a wrong position pass.
            EXPECT_EQ(r.Copy(c.form, c.position), copy);
            EXPECT_NE(nullptr, field);
        } else {
            // The copy must be null even where the form exists and just the field is unknown, as
            // with USDW2.NoField. A half-resolved reference does not reach the caller.
            EXPECT_EQ(nullptr, copy);
            EXPECT_EQ(nullptr, field);
        }
    }

    // The index in parentheses is the row of a repeated field.
    const char* cursor = "";
    Quorin::ParseQuorinQRML renderer(&cursor, nullptr, &r.host, nullptr, nullptr, false);
    ICalcForm* copy = nullptr;
    ICalcField* row2 = nullptr;
    ICalcField* row0 = nullptr;
    // The two numbers are independent: the one in parentheses selects the row, the one after the
    // comma the copy. An index that is not a number gives row 0, in the same way that a word as
    // copy part gives the first copy.
    ASSERT_TRUE(renderer.ResolveFieldPath("USDW2.St(2),2", copy, row2));
    EXPECT_EQ(2, row2->GetRow());
    ASSERT_TRUE(renderer.ResolveFieldPath("USDW2.St(x),2", copy, row0));
    EXPECT_EQ(0, row0->GetRow());

    // A state module that takes part resolves; "US" later in the text does not matter.
    CTaxModule* ca = r.host.FindModule("CA");
    ASSERT_NE(nullptr, ca);
    // This has to come after the table, whose CA540 row expects the reference to fail while the
    // module is loaded but not active.
    ca->SetActive(1);
    IFormManager* caForms = ca->GetFormManager();
    // A copy is added just when there is none, so the test holds whether or not the return already
    // contains this form.
    if (caForms->GetCopyCount(caForms->GetFormId("CA540")) == 0)
        caForms->AddFormCopy(caForms->GetFormId("CA540"), CalcModule::AddCopyMode::New, nullptr);
    ASSERT_TRUE(renderer.ResolveFieldPath("ca540.FedAGI,US", copy, row0));
    // The manager tells that the copy belongs to the state's return; a lookup misled by the US
    // after the comma would end in the federal one.
    EXPECT_EQ(caForms, copy->GetFormManager());
}

TEST_F(PageRenderer, FieldDataTexts)
{
    // The text at the cursor matters in this test: FieldDisplayText escapes its result here, but
    // leaves it raw for the tag with ISHTML further down.
    const char* cursor = "<qr-x>";
    Quorin::ParseQuorinQRML renderer(&cursor, nullptr, &r.host, nullptr, nullptr, false);
    EXPECT_EQ("{\"modulestring\":\"FEDERAL\",\"formid\":\"4\",\"formfieldid\":\"8\",\"copyid\":\"1\"}",
              renderer.FieldLocationData("USDW2.Wages"));
    EXPECT_EQ("{}", renderer.FieldLocationData("USDW2.Nope"));
    // The three texts differ in member order and in value: the location has formfieldid before
    // copyid and no value, the button data has them the other way round, adds copyindex, and gives
    // checked for an amount that is filled in. An unticked box gives 0 in the two-field text.
    EXPECT_EQ("{\"modulestring\":\"FEDERAL\",\"formid\":\"4\",\"copyid\":\"1\",\"formfieldid\":\"8\","
              "\"curval\":\"checked\",\"copyindex\":\"1\"}",
              renderer.ButtonFieldData("USDW2.Wages"));
    EXPECT_EQ("", renderer.ButtonFieldData(""));
    EXPECT_EQ("{\"modulestring1\":\"FEDERAL\",\"formid1\":\"4\",\"copyid1\":\"1\",\"formfieldid1\":\"26\","
              "\"curval1\":\"0\",\"modulestring2\":\"FEDERAL\",\"formid2\":\"4\",\"copyid2\":\"1\","
              "\"formfieldid2\":\"8\",\"curval2\":\"checked\"}",
              renderer.TwoFieldData("USDW2.Stat", "USDW2.Wages"));
    // An empty reference on either side empties the whole text, whereas one that is given but not
    // found merely drops its own members.
    EXPECT_EQ("", renderer.TwoFieldData("USDW2.Stat", ""));
    EXPECT_EQ("", renderer.TwoFieldData("", "USDW2.Wages"));
    // An unresolved first field leaves valid JSON of the second.
    EXPECT_EQ("{\"modulestring2\":\"FEDERAL\",\"formid2\":\"4\",\"copyid2\":\"1\",\"formfieldid2\":\"8\","
              "\"curval2\":\"checked\"}",
              renderer.TwoFieldData("USDW2.Nope", "USDW2.Wages"));

    EXPECT_EQ("$30,000.00", renderer.FieldDisplayText("USDW2.Wages"));
    // Quotes become ordinary entities and the backslash stays, unlike in priv-attrs, because this
    // text is not placed inside a JSON string.
    EXPECT_EQ("O&#39;Brien &quot;Tools&quot; - A&amp;B &lt;x&gt;\\", renderer.FieldDisplayText("USDW2.EmpName"));
    EXPECT_EQ("***-**-1234", renderer.FieldDisplayText("USWTPINFO.TaxpayerSSN"));
    // The message repeats the reference as it was written, in lower case here, and comes back in
    // place of the value.
    EXPECT_EQ("could not get value of:usdw2.nope from math", renderer.FieldDisplayText("usdw2.nope"));
    const char* htmlCursor = "<qr-x ISHTML>";
    Quorin::ParseQuorinQRML htmlRenderer(&htmlCursor, nullptr, &r.host, nullptr, nullptr, false);
    EXPECT_EQ("O'Brien \"Tools\" - A&B <x>\\", htmlRenderer.FieldDisplayText("USDW2.EmpName"));
}

TEST_F(PageRenderer, ConsentDataIsStyledJsonByReference)
{
    const char* cursor = "";
    Quorin::ParseQuorinQRML renderer(&cursor, nullptr, &r.host, nullptr, nullptr, false);
    // Nine arguments give four members, because the references serve as keys: the four empty ones
    // fall together into one null, and USDW2.Stat keeps its object although it is named twice. The
    // last argument leaves no trace in the result. USDW2.Wages yields its display text, and a
    // reference that is not found yields null. The keys come out sorted, also inside the object,
    // so the order differs from that in priv-attrs.
    const std::string json =
        renderer.ConsentData("USDW2.Stat", "", "", "", "USDW2.Wages", "USWTPINFO.Nope", "USDW2.Stat", "", "x");
    // The styled writer puts an object value on a line of its own.
    EXPECT_EQ("{\n   \"\" : null,\n   \"USDW2.Stat\" : \n   {\n      \"copyid\" : \"1\",\n      \"curval\" : \"0\",\n"
              "      \"detailsstatus\" : \"0\",\n      \"fieldstatuses\" : [],\n      \"fieldtype\" : \"checkbox\",\n"
              "      \"fieldtypeid\" : \"6\",\n      \"fmvstatus\" : \"0\",\n      \"formfieldid\" : \"26\",\n"
              "      \"formid\" : \"4\",\n      \"hasdetails\" : \"false\",\n      \"modulestring\" : \"FEDERAL\",\n"
              "      \"printing\" : \"0\"\n   },\n   \"USDW2.Wages\" : \"$30,000.00\",\n   \"USWTPINFO.Nope\" : null\n}\n",
              json);
}

}  // namespace

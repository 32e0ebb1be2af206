// The macros as the program runs them, over the stand-in 1040: golden
// strings per family (years and fixed texts, field values, the state, the
// settings, welcome and submission texts, e-file summaries and status links,
// bank information), and the escaping of everything the return or the
// settings give.

#include <gtest/gtest.h>

#include <string>

#include "interview/qrml/HTMLTextFilter.h"
#include "interview/qrml/ParseQuorinMacros.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/product/QuorinProductInfo.h"
#include "tests/interview/qrml/QrmlTestSupport.h"
#include "tests/support/FakeAppServices.h"

namespace {

using QrmlTest::StandIn1040;

class Macros : public ::testing::Test {
protected:
    // The assertions are fatal, and googletest skips the test body after a fatal failure in SetUp,
    // so no test runs against a return that did not load or that lacks its W-2.
    void SetUp() override
    {
        ASSERT_TRUE(r.Loaded());
        ASSERT_NE(nullptr, r.AddCopy("USDW2"));
        // The employer name holds an apostrophe, double quotes, an ampersand and angle brackets,
        // so this one field shows each replacement the filter has to make: &#39;, &quot;, &amp;,
        // &lt; and &gt;.
        r.Enter("USDW2", 1, "EmpName", "O'Brien \"Tools\" - A&B <b>x</b>");
        r.Enter("USDW2", 1, "Wages", "1234.56");
        r.Enter("USWTPINFO", 1, "TaxpayerSSN", "400-00-1234");
    }

    // The copy is the form copy the page belongs to. Without one, both the copy and its form
    // manager stay null, and field references must resolve through the module manager alone, as
    // they do in FieldValues.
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

    // A named value of the federal module, set as the return would hold it.
    void SetNamed(const char* name, const char* text)
    {
        // The value is looked up in the federal module, whatever page is filtered. A fatal
        // assertion in this helper leaves just the helper: the calling test goes on with the
        // failure recorded, so later mismatches may only be consequences of it.
        ICalcField* field = r.host.GetFederalModule()->GetFormManager()->GetNameValuePair(name);
        ASSERT_NE(nullptr, field) << name;
        ASSERT_NE(0, field->SetText(text)) << name;
        field->Commit();
    }

    // The expected text is a std::string, unlike the other two members, because some tests build
    // it at run time, for instance from the edition of the product.
    struct Case {
        const char* name;
        const char* markup;
        std::string expected;
    };
    // A mismatch does not stop the loop, so one run reports each failing case, with the case's
    // name taken from the trace.
    void Expect(std::initializer_list<Case> cases)
    {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(c.expected, Page(c.markup));
        }
    }

    // Members are built in this order and destroyed in reverse, so both fakes stand before the
    // return is created and until it is gone.
    TestSupport::FakeAppServices app;
    QrmlTest::FakeMarkupServices services;
    StandIn1040 r;
};

// The year macros are offsets from the return's year 2016, so LAST3YEAR gives 2013 and NEXT2YEAR
// gives 2018. The square brackets in the empty case prove that nothing is left between them,
// neither text nor an unexpanded macro. In the last link the quote is guarded twice: a backslash
// for the script string, then &#39; for the attribute. The browser turns the entity back into a
// quote first, and the script then still reads \' inside its string. A missing title gives an
// empty second argument.
TEST_F(Macros, YearsAndFixedTexts)
{
    Expect({
        {"years", "<!YEAR> <!LASTYEAR> <!LAST2YEAR> <!LAST3YEAR> <!NEXTYEAR> <!NEXT2YEAR>",
         "2016 2015 2014 2013 2017 2018"},
        {"empty macros leave nothing",
         "[<!LOADCONTENT><!STATERELEASEDATE><!STATEDIRECTDEPOSITTEXT><!APPSTORENAME><!FORGOTLYPASSWORD>"
         "<!FORGOTLYUSERNAME><!UPDATEDEFSTATUS><!WELCOMEMSG><!IMPORTRETURNFORM><!IMPORTRETURNCONFIRM>]",
         "[]"},
        {"phone application", "<!PHONEAPP>", "Quorin Mobile"},
        {"sales numbers", "<!SALESPHONE>|<!TALLOWSALESPHONE>", "(800) 555-0140|(800) 555-0140"},
        {"e-file centre link", "<!EFSTATUSWEBLINK>",
         "<a href=\"https://www.quorin.com/ef/efile-center\" target=\"_blank\">"
         "https://www.quorin.com/ef/efile-center</a>"},
        {"blank form link", "<a href=\"<!PRINTBLANKFORMLINK file=\"f1040\" title=\"Form 1040\">\">",
         "<a href=\"javascript:window.external.CTB_PrintBlankForm('f1040', 'Form 1040');\">"},
        {"blank form link: a quote cannot end the script string", "<!PRINTBLANKFORMLINK file=\"a');x('\">",
         "javascript:window.external.CTB_PrintBlankForm('a\\&#39;);x(\\&#39;', '');"},
    });
    // The date changes from day to day, so the check looks just for the comma, the space and the
    // first two digits of the year.
    EXPECT_NE(std::string::npos, Page("<!TODAYSDATE>").find(", 20"));
}

TEST_F(Macros, FieldValues)
{
    ICalcForm* w2 = r.Copy("USDW2", 1);
    ASSERT_NE(nullptr, w2);
    // An amount in running text is wrapped in a span that forbids line breaks. Inside a tag that
    // is still open the bare amount is written, since a span there would break the attribute. The
    // third case has a closed input tag before the macro and gets the span again, so what counts
    // is whether the tag is open. A reference that cannot be resolved, or is missing, leaves
    // nothing between the brackets.
    Expect({
        {"amount in running text", "<!FORMFIELD FIELD=USDW2.Wages>",
         "<span style=\"white-space:nowrap;\">$1,234.56</span>"},
        {"amount inside an input tag", "<input value=\"<!FORMFIELD FIELD=USDW2.Wages>\">",
         "<input value=\"$1,234.56\">"},
        {"amount after a closed input tag", "<input value=\"a\"><!FORMFIELD FIELD=USDW2.Wages>",
         "<input value=\"a\"><span style=\"white-space:nowrap;\">$1,234.56</span>"},
        {"text escaped, '&' included", "<!FORMFIELD FIELD=\"USDW2.EmpName\">",
         "O&#39;Brien &quot;Tools&quot; - A&amp;B &lt;b&gt;x&lt;/b&gt;"},
        {"ISHTML does not let the user's text through as mark-up", "<!FORMFIELD FIELD=USDW2.EmpName ISHTML>",
         "O&#39;Brien &quot;Tools&quot; - A&amp;B &lt;b&gt;x&lt;/b&gt;"},
        {"social security number masked", "<!FORMFIELD FIELD=USWTPINFO.TaxpayerSSN>", "***-**-1234"},
        {"two-character mask masks nothing more", "<!FORMFIELD FIELD=USWTPINFO.TaxpayerSSN MASK=XX>", "***-**-1234"},
        {"unknown field", "[<!FORMFIELD FIELD=USDW2.NoSuchField>]", "[]"},
        {"state not in the return", "[<!FORMFIELD FIELD=NYIT201.Name>]", "[]"},
        {"no field attribute", "[<!FORMFIELD>]", "[]"},
    });
}

// The fallback text has to cover two situations: the form that holds the state name is missing,
// and the form is there but its name is still blank.
TEST_F(Macros, StateName)
{
    EXPECT_EQ("your state", Page("<!STATE>"));
    ASSERT_NE(nullptr, r.AddCopy("USW1040SUPP"));
    EXPECT_EQ("your state", Page("<!state>"));
    r.Enter("USW1040SUPP", 1, "STATENAME", "Cal & <i>");
    // STATENAME begins with the letters of the STATE macro but stays as written, so a macro is
    // recognised by its whole name and not by its beginning.
    EXPECT_EQ("Cal &amp; &lt;i&gt; / <!STATENAME>", Page("<!STATE> / <!STATENAME>"));
}

TEST_F(Macros, SettingsAndProduct)
{
    // The expected texts depend on the edition the test is built for, so the same test holds for
    // the preparer product and for the consumer product.
    const bool preparer = r.host.GetProductInfo()->isPreparer();
    Expect({
        {"defaults", "<!COMPANY>|<!CUSTOMERSERVICEPHONE>|<!CORPORATEPHONE>|<!FAXNUMBER>|<!WEBSITE>",
         std::string("Quorin|(800) 555-0143|(800) 555-0144|(800) 555-0145|") +
             (preparer ? "pro.quorin.com" : "www.quorin.com")},
        // The preparer edition gives the maker's support number.
        {"support number", "<!TECHSUPPORTPHONE>", preparer ? "(800) 555-0141" : "(800) 555-0143"},
    });
    app.Set("Settings", "Company", "Smith & Sons <Tax>");
    app.Set("Settings", "FaxNumber", "(916) 555-0199");
    app.Set("Settings", "WebSite", "example.test");
    app.Set("Settings", "SupportPhone", "(916) 555-0198");
    // Settings stored between two calls take effect in the next call. A stored support number wins
    // in both editions, so this case needs no branch on the edition.
    Expect({
        {"stored values, escaped", "<!COMPANY>|<!FAXNUMBER>|<!WEBSITE>|<!TECHSUPPORTPHONE>",
         "Smith &amp; Sons &lt;Tax&gt;|(916) 555-0199|example.test|(916) 555-0198"},
    });
}

// The product's title as the window shows it: built from the edition and the
// return type, or the user's own title, escaped for the page.
TEST_F(Macros, TheProductTitleIsTheWindowsTitle)
{
    // With the settings empty, the title comes out as "Quorin 2016 1040", or as "Quorin 2016
    // Preparer 1040" in the preparer edition.
    const std::string built =
        std::string("Quorin 2016") + (r.host.GetProductInfo()->isPreparer() ? " Preparer " : " ") + "1040";
    EXPECT_EQ(built, Page("<!PRODUCT>"));
    EXPECT_EQ("Welcome Back to " + built, Page("<!WELCOMEBACKMESSAGE>"));
    // The user's own title replaces the built one completely, year and form type included. It
    // shows in the welcome line too, because no taxpayer first name has been entered, which would
    // take the title's place there.
    app.Set("Settings", "Product", "Ann's <Own> Title");
    EXPECT_EQ("Ann&#39;s &lt;Own&gt; Title", Page("<!PRODUCT>"));
    EXPECT_EQ("Welcome Back to Ann&#39;s &lt;Own&gt; Title", Page("<!WELCOMEBACKMESSAGE>"));
}

TEST_F(Macros, WelcomeAndSubmission)
{
    EXPECT_EQ("Continue your 2016 Tax Return", Page("<!SUBMITTED>"));
    // A position of 0 means that the text starts with the greeting. The product title after it
    // depends on the edition and is compared in full by the title test.
    EXPECT_EQ(0u, Page("<!WELCOMEBACKMESSAGE>").find("Welcome Back to "));
    r.Enter("USWTPINFO", 1, "TaxpayerFName", "Ann & <b>Bo");
    EXPECT_EQ("Welcome Back, Ann &amp; &lt;b&gt;Bo", Page("<!WELCOMEBACKMESSAGE>"));

    // The submitted texts are tested from the weakest source to the strongest. With the state flag
    // alone there is one line. Adding the federal flag puts the federal line first, joined to the
    // state line by a line break. The submission history then replaces both lines, although both
    // flags are still set.
    SetNamed("SubmittedStateRet", "1");
    EXPECT_EQ("You have <span class=\"filed\">e-filed</span> your <strong>state</strong> return - "
              "<a href=\"ConsumerEFStatus:\">check e-file status</a>",
              Page("<!SUBMITTED>"));
    SetNamed("SubmittedFedRet", "1");
    EXPECT_EQ(0u, Page("<!SUBMITTED>").find("You have <span class=\"filed\">e-filed</span> your "
                                            "<strong>federal</strong> return - "
                                            "<a href=\"ConsumerEFStatus:\">check e-file status</a><br>You have"));
    SetNamed("EFSubmissionHistory", "2016-04-01 federal");
    EXPECT_EQ("If you would like to check your efile status, <a href=\"ConsumerEFStatus:\">click here.</a><br>",
              Page("<!SUBMITTED>"));
}

TEST_F(Macros, EfileSummariesAndStatusLinks)
{
    // A return that was not e-filed must leave all three macros empty; the later steps of this
    // test add the values one at a time.
    EXPECT_EQ("[]", Page("[<!CONSUMEREFSTATUS><!CONSUMEREFEXTSTATUS><!FEDERALEFSTATUS>]"));
    // The final flag without a federal status gives a general "Submitted" line with no link.
    SetNamed("EFiledFinal", "1");
    EXPECT_EQ("<h4>E-File Return Summary</h4><br><UL>"
              "<LI>Submitted (Click \"Check E-File Status\" to update E-File Status)</LI>",
              Page("<!CONSUMEREFSTATUS>"));

    // Status 8 reads "Accepted" and turns the summary line into a link. The address carries the
    // encrypted number exactly as stored, while the ZIP code and the last name set here must not
    // appear in it as readable text.
    SetNamed("FedEFStatus", "8");
    SetNamed("EncryptedSSN", "A1B2C3");
    SetNamed("ClientZipCode", "95814");
    r.Enter("USWTPINFO", 1, "TaxpayerLName", "Zephyrine");
    const std::string summary = Page("<!CONSUMEREFSTATUS>");
    EXPECT_EQ(0u, summary.find("<h4>E-File Return Summary</h4><br><UL><LI>Federal E-File Status - "
                               "<A HREF=\"https://web.test/"))
        << summary;
    // The separators are written as &amp; because the address stands inside an HREF attribute.
    EXPECT_NE(std::string::npos, summary.find("secure_ef/xt_efstatus.asp?ssn=A1B2C3&amp;")) << summary;
    EXPECT_NE(std::string::npos, summary.find("&amp;zipcode=")) << summary;
    EXPECT_NE(std::string::npos, summary.find("\">Accepted</a></LI><br>")) << summary;
    // Identity data never stands in the address in the clear.
    EXPECT_EQ(std::string::npos, summary.find("95814")) << summary;
    EXPECT_EQ(std::string::npos, summary.find("Zephyrine")) << summary;

    // The summary's own words for the status: a printed return, a stopped
    // IRS, an unknown status.
    const std::pair<const char*, const char*> words[] = {{"9", ">Rejected</a>"},
                                                         {"21", ">Printed Paper Return</a>"},
                                                         {"23", ">IRS Processing Stopped</a>"},
                                                         {"31", ">Unknown - Check Website</a>"},
                                                         {"44", ">Unknown - Check Website</a>"}};
    // Each pass overwrites the same named value and filters the page again. Statuses 31 and 44
    // share the wording for an unknown status.
    for (const auto& [status, word] : words) {
        SetNamed("FedEFStatus", status);
        const std::string line = Page("<!CONSUMEREFSTATUS>");
        EXPECT_NE(std::string::npos, line.find(word)) << status << ": " << line;
    }
    // The loop leaves status 44 behind, so 8 is put back for the link checked next, which must
    // carry status=8 and the word "Accepted".
    SetNamed("FedEFStatus", "8");

    // This macro builds a different link from the summary's: it goes through the redirect page,
    // with a link name that starts with the tax year.
    const std::string link = Page("<!FEDERALEFSTATUS>");
    EXPECT_EQ(0u, link.find("<A HREF=\"http")) << link;
    EXPECT_NE(std::string::npos, link.find("tax_redirect.asp?link=2016_EFSTATUSDESC&amp;status=8"))
        << link;
    EXPECT_NE(std::string::npos, link.find("\">Accepted</A>")) << link;
}

TEST_F(Macros, BankInformationOfTheReturnsToFile)
{
    // The slash in the stored text becomes one break and the two semicolons become two. Two more
    // breaks follow the last piece. The ampersand is escaped while the breaks stay real tags, so
    // the user's text and the added mark-up are treated apart.
    SetNamed("ViewBankInfo", "Bank A&B/Routing 1;;Account 9");
    EXPECT_EQ("[]", Page("[<!REFUNDOWEINFO>]"));  // no e-file options: nothing chosen
    ASSERT_NE(nullptr, r.AddCopy("USWEFOPTIONS"));
    EXPECT_EQ("[]", Page("[<!REFUNDOWEINFO>]"));  // federal return not chosen
    // Two things must hold before the bank text shows: the options form exists, and its federal
    // e-file box is marked. Each is added in turn to prove that the one before is not enough.
    r.Enter("USWEFOPTIONS", 1, "FedEF", "X");
    EXPECT_EQ("Bank A&amp;B<qr-break></qr-break>Routing 1<qr-break></qr-break><qr-break></qr-break>"
              "Account 9<qr-break></qr-break><qr-break></qr-break>",
              Page("<!REFUNDOWEINFO>"));
}

}  // namespace

namespace {

// One row per active state of the return, each with its refund or amount owed
// and the links to its questions and to clearing it; no state, no table.
TEST_F(Macros, StateSummaryTableListsTheActiveStates)
{
    EXPECT_EQ("[]", Page("[<!STATESUMMARYTEXT>]")) << "a return without states";

    r.host.FindModule("CA")->SetActive(1);
    // The states are switched on without any forms filled in, so both amounts are zero, and zero
    // is worded as a refund.
    r.host.FindModule("NY")->SetActive(1);
    const std::string page = Page("<!STATESUMMARYTEXT>");
    EXPECT_EQ("<table class=\"state-summary\"><tr><th>Return</th><th>Tax Summary</th><th>Action</th></tr>"
              "<tr><td>California</td><td>Refund: $0</td><td><a href=\"state_questions:CA\">Edit</a> "
              "<a href=\"state_reset:CA\">Delete</a></td></tr>"
              "<tr><td>New York</td><td>Refund: $0</td><td><a href=\"state_questions:NY\">Edit</a> "
              "<a href=\"state_reset:NY\">Delete</a></td></tr></table>",
              page)
        << "the empty returns owe nothing; Florida, not in the return, has no row";
}

// The planner's table follows the planned state and the sign of its amount;
// without a planned state only the header and its rule are left.
TEST_F(Macros, StatePlannerSummaryFollowsThePlannedStateAndItsAmount)
{
    // This page without a planned state is kept as a baseline, so the lower-case spelling of the
    // macro can be compared with it in full.
    const std::string empty = Page("<!STATEPLANNERSUMMARY>");
    EXPECT_EQ(0u, empty.rfind("<p align=\"left\"><table", 0)) << empty;
    EXPECT_EQ(std::string::npos, empty.find("Edit Planner")) << empty;
    EXPECT_EQ(empty, Page("<!stateplannersummary>")) << "the macro name ignores case";
    EXPECT_EQ("[<!STATEPLANNERSUMMARYX>]", Page("[<!STATEPLANNERSUMMARYX>]")) << "a longer name is no macro";

    ASSERT_NE(nullptr, r.AddCopy("USW1040SUPP"));
    r.Enter("USW1040SUPP", 1, "STATENAME", "Iowa & <b>");
    // The sign is turned into a word and a style, and the cents are cut off, not rounded: -1234.56
    // gives "$1,234 Owed", where rounding would give $1,235. Zero counts as a refund.
    const struct {
        const char* amount;
        const char* cell;
    } cases[] = {
        {"-1234.56", "<span class=\"negative\">$1,234 Owed</span>"},
        {"987", "<span class=\"positive\">$987 Refund</span>"},
        {"0", "<span class=\"positive\">$0 Refund</span>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        r.Enter("USFInterview", 1, "StPlanRefOwe", c.amount);
        const std::string page = Page("<!STATEPLANNERSUMMARY>");
        EXPECT_NE(std::string::npos, page.find("<strong>Iowa &amp; &lt;b&gt;</strong>")) << page;
        EXPECT_NE(std::string::npos, page.find(c.cell)) << page;
        EXPECT_NE(std::string::npos, page.find("<a href=\"StatePlanner:Edit\">Edit Planner</a>")) << page;
        EXPECT_NE(std::string::npos, page.find("<a href=\"StatePlanner:Delete\">Delete</a>")) << page;
        // The table must be followed by the end of its paragraph, both closed with carriage return
        // and line feed, and nothing may come after that.
        EXPECT_TRUE(page.ends_with("</table>\r\n</p>\r\n")) << page;
    }
}

}  // namespace

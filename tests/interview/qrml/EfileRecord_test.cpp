// What the interview pages show of the return's e-file record before the
// e-file layer keeps its own: the submission the return describes (modules
// chosen on the e-file options, statuses, errors and fees from named
// values), the keywords over it and over the states, bookmarks, correction
// mode and the practice's storage, the status sentences, the print list and
// the submit layout with its connection test's answers injected.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "efile/correction/CorrectionPages.h"
#include "interview/qrml/HTMLTextFilter.h"
#include "interview/qrml/ReturnSubmission.h"
#include "interview/qrml/SubmissionRecord.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "foundation/strings/HtmlEscape.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "tests/interview/qrml/QrmlTestSupport.h"
#include "tests/support/FakeAppServices.h"

namespace {

// Public: the keyword table's set-ups call the helpers.
class EfileRecord : public ::testing::Test {
public:
    void SetUp() override
    {
        NewReturn();
        Efile::SetInCorrection(false);
    }
    void TearDown() override { Efile::SetInCorrection(false); }

    // A new empty return with its e-file options.
    void NewReturn()
    {
        returnHolder.reset();
        returnHolder = std::make_unique<QrmlTest::StandIn1040>();
        ASSERT_TRUE(r().Loaded());
        ASSERT_NE(nullptr, r().AddCopy("USWEFOPTIONS"));
    }
    QrmlTest::StandIn1040& r() { return *returnHolder; }

    std::string Page(const std::string& markup)
    {
        HTMLTextFilter filter;
        filter.m_pModuleManager = &r().host;
        std::string out;
        filter.Filter(out, markup);
        return out;
    }
    bool True(const std::string& keyword) { return Page("<" + keyword + ">T<!ELSE>F<!ENDIF>") == "T"; }

    // A named value of a module ("FEDERAL", "CA"), as the return would hold it.
    void SetNamed(const char* module, const char* name, const char* text)
    {
        CTaxModule* found = r().host.FindModule(module);
        ASSERT_NE(nullptr, found) << module;
        ICalcField* field = found->GetFormManager()->GetNameValuePair(name);
        ASSERT_NE(nullptr, field) << module << " " << name;
        ASSERT_NE(0, field->SetText(text)) << name;
        field->Commit();
    }
    void Activate(const char* state)
    {
        CTaxModule* module = r().host.FindModule(state);
        ASSERT_NE(nullptr, module) << state;
        module->SetActive(1);
    }
    void Choose(const char* option) { r().Enter("USWEFOPTIONS", 1, option, "X"); }
    void StoreBookmark(int slot, std::size_t size)
    {
        const std::vector<unsigned char> record(size, 0);
        ASSERT_EQ(1, r().store.SetData(Tax::xstring(("BM_" + std::to_string(slot)).c_str()), record));
    }

    TestSupport::FakeAppServices app;
    QrmlTest::FakeMarkupServices services;
    std::unique_ptr<QrmlTest::StandIn1040> returnHolder;
};

// Each keyword true on one return and false on one that differs from it in
// the one thing the keyword reads.
TEST_F(EfileRecord, KeywordsOverTheReturnTrueAndFalse)
{
    using Setup = std::function<void(EfileRecord&)>;
    struct Case {
        const char* keyword;
        Setup makeTrue;
        Setup makeFalse;
    };
    const Case cases[] = {
        {"!IFHAVEMULTIPLEEFSTATES", [](EfileRecord& t) { t.Activate("CA"); t.Activate("NY"); },
         [](EfileRecord& t) { t.Activate("CA"); t.Activate("FL"); }},
        {"!IFHASNONEFSTATE", [](EfileRecord& t) { t.Activate("FL"); },
         [](EfileRecord& t) { t.Activate("CA"); t.Activate("NY"); }},
        {"!IFHASEFFILINGFEE",
         [](EfileRecord& t) { t.Choose("Fed"); t.SetNamed("FEDERAL", "EFFee", "25.00"); },
         [](EfileRecord& t) {
             t.Choose("Fed");
             t.SetNamed("FEDERAL", "EFFee", "25.00");
             t.SetNamed("FEDERAL", "EFFeePaid", "1");
         }},
        {"!IFHASEFFILINGFEE",  // a bank product counts as a fee
         [](EfileRecord& t) { t.Choose("Fed"); t.SetNamed("FEDERAL", "BankProdFedRPT", "1"); },
         [](EfileRecord& t) { t.SetNamed("FEDERAL", "BankProdFedRPT", "1"); }},
        {"!IFHASEFFILINGFEE",  // a state's fee, the state not chosen
         [](EfileRecord& t) { t.Activate("CA"); t.Choose("CAP"); t.SetNamed("CA", "EFFee", "10.00"); },
         [](EfileRecord& t) { t.Activate("CA"); t.SetNamed("CA", "EFFee", "10.00"); }},
        {"!IFHASONLYDEBITCARDFEE",
         [](EfileRecord& t) {
             t.Activate("CA");
             t.Choose("CA");
             t.SetNamed("FEDERAL", "BankProdStateRPT", "1");
             t.SetNamed("FEDERAL", "BankProdDebitCardSelected", "1");
         },
         [](EfileRecord& t) {
             t.Activate("CA");
             t.Choose("CA");
             t.Choose("Fed");
             t.SetNamed("FEDERAL", "BankProdStateRPT", "1");
             t.SetNamed("FEDERAL", "BankProdFedRPT", "1");
             t.SetNamed("FEDERAL", "BankProdDebitCardSelected", "1");
         }},
        {"!IFHASONLYDEBITCARDFEE",  // the state return owes its own fee
         [](EfileRecord& t) {
             t.Activate("CA");
             t.Choose("CA");
             t.SetNamed("FEDERAL", "BankSkipCreditCard", "1");
             t.SetNamed("FEDERAL", "StateBankProdDebitCardSelected", "1");
         },
         [](EfileRecord& t) {
             t.Activate("CA");
             t.Choose("CA");
             t.SetNamed("CA", "EFFee", "10.00");
             t.SetNamed("FEDERAL", "BankSkipCreditCard", "1");
             t.SetNamed("FEDERAL", "StateBankProdDebitCardSelected", "1");
         }},
        {"!IFBOOKMARKS", [](EfileRecord& t) { t.StoreBookmark(20, 296); },
         [](EfileRecord& t) {
             t.StoreBookmark(1, 295);  // another size is no bookmark
             t.StoreBookmark(21, 296);  // nor a slot past the last
         }},
        {"!IFCORRECTION", [](EfileRecord&) { Efile::SetInCorrection(true); },
         [](EfileRecord&) { Efile::SetInCorrection(false); }},
        {"!IFPREPONLINE", [](EfileRecord& t) { t.app.SetPrepOnline(true); },
         [](EfileRecord& t) { t.app.SetPrepOnline(false); }},
        {"!IFVALIDEFILESTATUSES", [](EfileRecord& t) { t.Choose("Fed"); t.SetNamed("FEDERAL", "FedEFStatus", "8"); },
         [](EfileRecord& t) { t.Choose("Fed"); t.SetNamed("FEDERAL", "FedEFStatus", "38"); }},
        {"!IFSHOWSOCIALMEDIA",
         [](EfileRecord& t) { t.Activate("CA"); t.Choose("CA"); t.SetNamed("CA", "EFStatus", "9"); },
         [](EfileRecord& t) { t.Choose("Fed"); t.SetNamed("FEDERAL", "FedEFStatus", "9"); }},
    };
    for (const Case& c : cases) {
        for (const bool expected : {true, false}) {
            SCOPED_TRACE(std::string(c.keyword) + (expected ? " true" : " false"));
            NewReturn();
            (expected ? c.makeTrue : c.makeFalse)(*this);
            EXPECT_EQ(expected, True(c.keyword));
        }
    }
}

// The status page of a status code, as the status links give it.
std::string StatusPage(int status)
{
    return Tax::HtmlEscape("http://web.test/tax_redirect.asp?link=2016_EFSTATUSDESC&status=" + std::to_string(status));
}

TEST_F(EfileRecord, LoopsWalkTheModulesChosenForFiling)
{
    Activate("CA");
    Activate("NY");
    Choose("Fed");
    Choose("CAP");
    SetNamed("CA", "EFErrorText", "<b>W-2</b> & \"1099\" missing");
    // Three modules, New York not chosen: the body runs twice.
    EXPECT_EQ("[Federal Return;California Return;]",
              Page("[<!ForEachEfModule><!ModuleName>;</!ForEachEfModule>]"));
    EXPECT_EQ("<li>California Return: &lt;b&gt;W-2&lt;/b&gt; &amp; &quot;1099&quot; missing</li>",
              Page("<!ForEachEfError><li><!ModuleName>: <!ModuleErrorText></li></!ForEachEfError>"));
    // The record follows the return: the next page sees the change.
    r().Enter("USWEFOPTIONS", 1, "CAP", "");
    EXPECT_EQ("[Federal Return;]", Page("[<!ForEachEfModule><!ModuleName>;</!ForEachEfModule>]"));
    EXPECT_EQ("", Page("<!ForEachEfError>x</!ForEachEfError>"));
}

TEST_F(EfileRecord, StatusSentencesOfTheSubmittedReturns)
{
    EXPECT_EQ("[]", Page("[<!REALTIMESTATUSES>]")) << "nothing chosen for filing";
    const std::string you = r().host.GetProductInfo()->isPreparer() ? "This" : "Your";
    const std::string your = r().host.GetProductInfo()->isPreparer() ? "this" : "your";
    Activate("CA");
    Activate("NY");
    Choose("Fed");
    Choose("CA");
    SetNamed("FEDERAL", "FedEFStatus", "8");
    SetNamed("CA", "EFStatus", "9");
    const std::string caLine = "<p><DD><b>California Return Status:</b> <qr-link type=\"url\" destination=\"" +
                               StatusPage(9) + "\">Rejected</qr-link>";

    // No acknowledgement yet: the return awaits acceptance.
    SetNamed("FEDERAL", "FedEFStatus", "3");
    EXPECT_EQ("<p>" + you + " Federal Return has been submitted to the IRS. However, an IRS acknowledgement was not "
              "received in a reasonable amount of time. When " + your + " acknowledgement has been received, you "
              "will be notified.<p><DD><b>Federal Return Status:</b> <qr-link type=\"url\" destination=\"" +
                  StatusPage(3) + "\">Awaiting Acceptance</qr-link>" + caLine,
              Page("<!REALTIMESTATUSES>"));

    // Regression: an accepted or rejected return was said to be without an
    // acknowledgement, right above its status, until the mark was set.
    for (const auto& [code, word] : {std::pair{"8", "Accepted"}, {"9", "Rejected"}}) {
        SetNamed("FEDERAL", "FedEFStatus", code);
        for (const char* mark : {"0", "1"}) {
            SetNamed("FEDERAL", "GotFedAckFromIRS", mark);
            EXPECT_EQ("<p>" + you + " Federal Return has been submitted to the IRS and <b>has been " + word +
                          "</b>. Click the link below to view more details regarding " + your + " " + word +
                          " Federal electronic return.<p><DD><b>Federal Return Status:</b> " + word +
                          "&nbsp;&nbsp;&nbsp;<a href=\"ConsumerEFStatus:\">View Details</a>" + caLine,
                      Page("<!REALTIMESTATUSES>"))
                << word << " with the mark " << mark;
        }
    }

    SetNamed("FEDERAL", "FedEFStatus", "3");
    EXPECT_EQ("<p>" + you + " Federal Return has been submitted to the IRS and an acknowledgement has been received. "
              "Click the electronic filing status link below to view the status of " + your + " Federal electronic "
              "return.<p><DD><b>Federal Return Status:</b> "
              "<a href=\"ConsumerEFStatus:\">View Electronic Filing Status</a>" + caLine,
              Page("<!REALTIMESTATUSES>"));

    // The transfer service's confirmation of the submission follows the
    // federal status.
    SetNamed("FEDERAL", "EFSubmissionID", "SUB1<23>");
    SetNamed("FEDERAL", "EFSubmittedAt", "04/10/2017 09:15:00 AM");
    const std::string page = Page("<!REALTIMESTATUSES>");
    EXPECT_NE(page.find("<b>Submitted:</b> 04/10/2017 09:15:00 AM&nbsp;&nbsp;&nbsp;<b>Submission ID:</b> "
                        "SUB1&lt;23&gt;"),
              std::string::npos)
        << page;
}

TEST_F(EfileRecord, BookmarkCountOfTheReturn)
{
    EXPECT_EQ("0", Page("<!BOOKMARKNUM>"));
    StoreBookmark(2, 296);
    StoreBookmark(7, 296);
    StoreBookmark(3, 40);
    EXPECT_EQ("2 bookmarks", Page("<!BOOKMARKNUM> bookmarks"));
}

// The tick count changes from page to page; the rest is fixed.
std::string WithoutTicks(std::string page)
{
    const std::string member = "\"tickcount\":\"";
    const std::size_t at = page.find(member);
    if (at == std::string::npos)
        return page;
    std::size_t end = at + member.size();
    while (end < page.size() && page[end] >= '0' && page[end] <= '9')
        ++end;
    if (end == at + member.size())
        return page;
    return page.replace(at + member.size(), end - at - member.size(), "N");
}

TEST_F(EfileRecord, PrintListOfTheModulesToFile)
{
    // Without a submitted federal return the federal return's own items form
    // their group; every value names module, kind, label and target; a form
    // the return does not have (Schedule A) is none of them.
    const std::string federal = "<qr-ef-print-layout priv-attrs='{\"Federal Return\":[\"|FEDERAL|1|Form 1040|USF1040\","
                                "\"|FEDERAL|3|Forms W-2|PrintW2s\"],"
                                "\"tickcount\":\"N\",\"jspath\":\"res://QUORIN/%2323/%231902\"}'></qr-ef-print-layout>";
    EXPECT_EQ(federal + "after", WithoutTicks(Page("<qr-ef-print-layout></qr-ef-print-layout>after")));
    // One closing tag per layout: the source's is dropped, what stood
    // between the tags follows the element.
    EXPECT_EQ(federal + "<b>in</b>|",
              WithoutTicks(Page("<qr-ef-print-layout class=\"x\"><b>in</b></qr-ef-print-layout>|")));
    EXPECT_EQ("", Page("<!IFONLINE><qr-ef-print-layout></qr-ef-print-layout><!ENDIF>"));
}

class MefSubmit : public EfileRecord {
protected:
    void SetUp() override
    {
        EfileRecord::SetUp();
        IFormManager* forms = r().host.GetFederalModule()->GetFormManager();
        const std::uint16_t formId = forms->GetFormId("USWEFOPTIONS");
        ICalcForm* options = forms->GetFormCopyAt(formId, 1);
        ASSERT_NE(nullptr, options);
        const auto members = [&](const char* prefix, const char* field, const char* value) {
            const std::string p = prefix;
            return ",\"" + p + "modulestring\":\"FEDERAL\",\"" + p + "formid\":\"" + std::to_string(formId) + "\",\"" +
                   p + "copyid\":\"" + std::to_string(options->GetCopyNumber()) + "\",\"" + p + "formfieldid\":\"" +
                   std::to_string(forms->GetFieldId(formId, field, 0)) + "\",\"" + p + "curval\":\"" + value +
                   "\",\"" + p + "copyindex\":\"" + std::to_string(options->GetCopyIndex()) + "\"";
        };
        Choose("Fed");
        submitMembers = members("s", "Fed", "checked");
        laterMembers = members("sl", "FedEF", "0");
        cancelMembers = members("ce", "FedStateEF", "0");
    }
    static std::string Element(const std::string& attributes, const std::string& firewall, const std::string& fields)
    {
        return "<qr-mef-submit-layout " + attributes + " priv-attrs='{\"eftestmode\":\"\",\"showfirewallnote\":\"" +
               firewall +
               "\",\"efprodtype\":\"1\",\"prep\":\"1\",\"prodtestmode\":\"false\","
               "\"jspath\":\"res://QUORIN/%2323/%231621\",\"sgifpath\":\"IDG_S\","
               "\"loadgifpath\":\"IDG_MEF-LOADING\"" +
               fields + "}'></qr-mef-submit-layout>";
    }

    static constexpr const char* kSource =
        "<qr-mef-submit-layout submit-field=\"USWEFOPTIONS.Fed\" submit-later-field=\"USWEFOPTIONS.FedEF\" "
        "cancel-efile-field=\"USWEFOPTIONS.FedStateEF\">in</qr-mef-submit-layout>.";
    static constexpr const char* kAttributes =
        "submit-field=\"USWEFOPTIONS.Fed\" submit-later-field=\"USWEFOPTIONS.FedEF\" "
        "cancel-efile-field=\"USWEFOPTIONS.FedStateEF\"";

    std::string submitMembers;
    std::string laterMembers;
    std::string cancelMembers;
};

TEST_F(MefSubmit, TheConnectionTestDecidesTheFirewallNote)
{
    services.connectionAnswers = true;
    EXPECT_EQ(Element(kAttributes, "false", submitMembers + laterMembers + cancelMembers) + "in.", Page(kSource));
    ASSERT_EQ(1u, services.Count("connection"));
    EXPECT_EQ(60000u, services.calls.back().timeoutMs);

    services.connectionAnswers = false;
    EXPECT_EQ(Element(kAttributes, "true", submitMembers + laterMembers + cancelMembers) + "in.", Page(kSource));
    EXPECT_EQ(2u, services.Count("connection")) << "once per element";

    // The services' test mode.
    services.testMode = true;
    EXPECT_NE(std::string::npos, Page(kSource).find("\"prodtestmode\":\"true\""));
}

TEST_F(MefSubmit, AttributesFieldsAndTestModeFromTheReturn)
{
    services.connectionAnswers = true;
    // Without a later-field no such attribute; the other two are written
    // even when missing. A field of a form without a copy adds nothing.
    EXPECT_EQ(Element("submit-field=\"\" cancel-efile-field=\"USDW2.Wages\"", "false", ""),
              Page("<qr-mef-submit-layout cancel-efile-field=\"USDW2.Wages\"></qr-mef-submit-layout>"));
    EXPECT_EQ(Element("submit-field=\"USWEFOPTIONS.Fed\" cancel-efile-field=\"\"", "false", submitMembers),
              Page("<qr-mef-submit-layout submit-field=\"USWEFOPTIONS.Fed\"></qr-mef-submit-layout>"));

    // The test mode is the return's text, kept inside its attribute.
    SetNamed("FEDERAL", "EFTestMode", "T'<\"x");
    const std::string page = Page("<qr-mef-submit-layout></qr-mef-submit-layout>");
    EXPECT_NE(std::string::npos, page.find("\"eftestmode\":\"T&#39;&lt;#QUOT;x\"")) << page;

    // No request for an element in a dead branch.
    const std::size_t asked = services.calls.size();
    EXPECT_EQ("", Page("<!IFONLINE>" + std::string(kSource) + "<!ENDIF>"));
    EXPECT_EQ(asked, services.calls.size());
}

}  // namespace


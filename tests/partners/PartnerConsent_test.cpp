// The retirement-plan partner's consent page against fake servers: the checks
// of the page, the two requests with their exact bodies, what a failure
// tells the user, and that the lead goes only to the form host of the
// program's service table.
#include "partners/PartnerConsent.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>

#include "document/taxdoc/InterfaceStats.h"
#include "modules/callback/CTaxAppObject.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "online/http/ServerMode.h"
#include "platform/core/Folders.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/FakeServer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/partners/FederalModuleFixture.h"

namespace {

using Quorin::PartnerConsent;
using TestSupport::FakeReply;
using TestSupport::FakeServer;

// The doubled backslash is one backslash in the request. The target is compared as a whole, so a
// client that turned it into a slash or escaped it would fail.
constexpr const char* kAddressTarget = "/statelookup\\2016desktopmisc.asp?function=Get401KWebsite";

// Plays both sides of the exchange. The base class's server stands for service 35 and answers with
// the site and page of the form, and formServer stands for service 53 and takes the lead. Submit
// asks the first and posts to the second, so the two request counts tell how far a consent got.
class Consent : public PartnerTest::FederalModule {
public:
    // Called by the test and not from SetUp, because the tests need different return types: 1 with
    // "1040" or 4 with "1065".
    void Load(int returnType, const char* prefix)
    {
        ASSERT_NO_FATAL_FAILURE(LoadFederal(returnType, prefix));
        Serve("35", server);
        Serve("53", formServer);
        // The site named here has to agree with the host of service 53, or Submit refuses to send
        // the lead. Tests that want a refusal or a failure replace this reply.
        server.SetFallback(FakeReply::Text("::site::127.0.0.1::page::/leads/form.php\r\n"));
        formServer.SetFallback(FakeReply::Text("Thank you"));
    }

    // Finds a field by name in the first copy of a form, going from the form's name to its id,
    // then to the copy and the field. It uses EXPECT and not ASSERT because a function that
    // returns a value cannot hold a fatal check. A missing form or field fails the test by name
    // and gives null.
    ICalcField* Field(const char* form, const char* name)
    {
        IFormManager* forms = host.GetFederalModule()->GetFormManager();
        const std::uint16_t formId = forms->GetFormId(form);
        ICalcForm* copy = forms->GetFormCopyAt(formId, 1);
        EXPECT_NE(nullptr, copy) << form;
        ICalcField* field = copy != nullptr ? copy->GetField(forms->GetFieldId(formId, name, 0)) : nullptr;
        EXPECT_NE(nullptr, field) << form << "." << name;
        return field;
    }
    void Put(const char* name, const char* text) { Field("USFINTERVIEW", name)->SetText(text); }
    // Reads back what the field holds after Put, which need not be the characters that were typed.
    // The test of the lead builds its expected phone from this for that reason.
    std::string Text(const char* name)
    {
        char text[256] = {};
        Field("USFINTERVIEW", name)->GetText(text, sizeof text);
        return text;
    }
    void Tick(const char* name) { Field("USFINTERVIEW", name)->SetInt(1); }
    // Fills in all that the page's checks ask for, so a test can spoil one field and know which
    // check answers. The signature has leading blanks, a middle name and a suffix on purpose: the
    // lead must carry "Ann Marie" and "Lee Jr.".
    void Consented()
    {
        Tick("ConsentYes");
        Put("ConsentSign", "  Ann Marie Lee Jr.");
        Put("ConsentEmail", "ann@example.com");
        Put("ConsentDate", "12/15/2016");
        Put("ConsentPhone", "5125550100");
    }
    // Reads the count from the return's store on each call, so it sees what Submit saved and not a
    // copy kept in memory by the test.
    std::uint16_t LeadsCounted()
    {
        InterfaceStats stats;
        InterfaceStats::Read(&store, stats);
        return stats.Get(InterfaceStats::ConsentsSubmitted);
    }

    FakeServer formServer{FakeServer::Https};
};

TEST_F(Consent, TheAnswerOfThePageIsCheckedBeforeAnythingIsSent)
{
    ASSERT_NO_FATAL_FAILURE(Load(1, "1040"));
    struct Case {
        const char* what;
        std::function<void(Consent&)> fill;
        std::string message;
    };
    // An empty message lets the user go on, and any other text holds him on the page. Declining is
    // therefore a success with an empty message, the same as a consent that was sent, and only the
    // request counts below tell them apart.
    const std::vector<Case> cases = {
        {"nothing chosen", [](Consent&) {}, "You must select one of the consent options provided before continuing."},
        {"declined", [](Consent& t) { t.Tick("ConsentNo"); }, ""},
        {"a signature of blanks",
         [](Consent& t) {
             // The page is filled in first and one field spoiled after it. In the other order
             // Consented would put the good value back.
             t.Consented();
             t.Put("ConsentSign", "   ");
         },
         "You must enter your name into the signature box before continuing."},
        {"no e-mail",
         [](Consent& t) {
             t.Consented();
             t.Put("ConsentEmail", "");
         },
         "You must enter your email into the email box before continuing."},
        {"no date",
         [](Consent& t) {
             t.Consented();
             t.Put("ConsentDate", "");
         },
         "You must enter today's date into the date box before continuing."},
        {"no phone",
         [](Consent& t) {
             t.Consented();
             t.Put("ConsentPhone", "");
         },
         "You must enter your phone number into the phone number box before continuing."},
    };
    for (const Case& c : cases) {
        // The cases share one loaded return, so the answers of the case before have to be wiped.
        // Without this the ConsentNo ticked by "declined" would still be set in the cases that
        // follow.
        for (const char* name : {"ConsentYes", "ConsentNo"})
            Field("USFINTERVIEW", name)->SetInt(0);
        for (const char* name : {"ConsentSign", "ConsentEmail", "ConsentDate", "ConsentPhone"})
            Put(name, "");
        c.fill(*this);
        EXPECT_EQ(c.message, PartnerConsent::Submit(host, 1)) << c.what;
    }
    EXPECT_EQ(0u, server.RequestCount() + formServer.RequestCount()) << "no check that stops or declines sends";
}

TEST_F(Consent, AConsentAsksForTheFormAndSendsTheLead)
{
    ASSERT_NO_FATAL_FAILURE(Load(1, "1040"));
    Consented();
    // The form and question are given in lower case here and in upper case further down, and both
    // must send, so the names are compared without regard to case.
    EXPECT_EQ("", PartnerConsent::OnLeaveQuestion(host, "iv_usstep5", "consent", 0));

    ASSERT_EQ(1u, server.RequestCount());
    const TestSupport::ReceivedRequest ask = server.LastRequest();
    EXPECT_EQ("POST", ask.method);
    EXPECT_EQ(kAddressTarget, ask.target);
    // The function's name travels twice, in the query of the target and again as the body.
    EXPECT_EQ("Get401KWebsite", ask.body);

    ASSERT_EQ(1u, formServer.RequestCount());
    const TestSupport::ReceivedRequest lead = formServer.LastRequest();
    EXPECT_EQ("/leads/form.php", lead.target);
    EXPECT_EQ("application/x-www-form-urlencoded; charset=UTF-8", lead.Header("Content-Type"));
    // The exact body, in its order. Blanks become "+", the "@" becomes %40, and Company is present
    // but empty because an individual return has no business name. The date is checked on the page
    // but is not part of the lead.
    EXPECT_EQ("LastName=Lee+Jr.&Email=ann%40example.com&munchkinId=512-QRN-016&Company=&formid=105"
              "&FirstName=Ann+Marie&Phone=" +
                  PartnerConsent::EncodeFormValue(Text("ConsentPhone")) +
                  "&campaign_code__c=Desktop&LeadSource=Accounting&LeadSourceDetail__c=Quorin",
              lead.body);
    // Guards the comparison above: if the field had lost the phone, both sides would hold an empty
    // value and still agree.
    EXPECT_FALSE(Text("ConsentPhone").empty());
    EXPECT_EQ(1, LeadsCounted()) << "the return counts the lead";

    // Leaving again sends again; another question never asks.
    EXPECT_EQ("", PartnerConsent::OnLeaveQuestion(host, "IV_USSTEP5", "CONSENT", 1));
    EXPECT_EQ(2, LeadsCounted());
    // The form and the question must both match. Each of these two calls gets one of them wrong
    // and returns an empty message, and the count of 2 below shows that neither sent a request.
    EXPECT_EQ("", PartnerConsent::OnLeaveQuestion(host, "IV_USSTEP5", "HealthConsentUse", 1));
    EXPECT_EQ("", PartnerConsent::OnLeaveQuestion(host, "IV_USSTEP1", "CONSENT", 1));
    EXPECT_EQ(2u, server.RequestCount());
}

TEST_F(Consent, FailuresOfEitherRequestKeepTheUserOnThePage)
{
    ASSERT_NO_FATAL_FAILURE(Load(1, "1040"));
    Consented();
    // Shared by the three cases whose address is readable but not acceptable: another host, a path
    // with "..", and a full address in place of a page.
    const std::string refused =
        "The partner's form is not at an address this program sends your information to. Your consent was not sent.";
    struct Case {
        const char* what;
        FakeReply address;
        FakeReply lead;
        std::string message;
        std::size_t leads;  // requests the form host saw
    };
    FakeReply dropped = FakeReply::Text("x");
    dropped.dropConnection = true;
    // The page has no leading slash here, which is accepted as well. The case covers the late
    // reply and that form of the page in one go.
    FakeReply slow = FakeReply::Text("::site::127.0.0.1::page::leads/form.php");
    slow.delay = std::chrono::milliseconds(300);
    // The last number tells which request failed: 0 means it ended at the address, 1 means the
    // lead went out. Code 0 in a message stands for a connection that gave no status. A reply
    // without the markers is shown to the user as it is, so the service can explain itself. A
    // dropped lead still counts 1, as the form host had seen the request.
    const std::vector<Case> cases = {
        {"service error", FakeReply::Status(500), FakeReply::Text("ok"), "Error submitting request. Error code: 500", 0},
        {"refused", FakeReply::Status(403), FakeReply::Text("ok"), "Error submitting request. Error code: 403", 0},
        {"dropped", dropped, FakeReply::Text("ok"), "Error submitting request. Error code: 0", 0},
        {"no page marker", FakeReply::Text("The offer has ended."), FakeReply::Text("ok"), "The offer has ended.", 0},
        {"another host", FakeReply::Text("::site::leads.example.net::page::/f.php"), FakeReply::Text("ok"), refused,
         0},
        {"a step out", FakeReply::Text("::site::127.0.0.1::page::/a/../../f.php"), FakeReply::Text("ok"), refused, 0},
        {"a whole address", FakeReply::Text("::site::127.0.0.1::page::https://x.example/f"), FakeReply::Text("ok"),
         refused, 0},
        {"lead refused", FakeReply::Text("::site::127.0.0.1::page::/f.php"), FakeReply::Status(404),
         "Error submitting request. Error code: 404", 1},
        {"lead server error", FakeReply::Text("::site::127.0.0.1::page::/f.php"), FakeReply::Status(500),
         "Error submitting request. Error code: 500", 1},
        {"lead dropped", FakeReply::Text("::site::127.0.0.1::page::/f.php"), dropped,
         "Error submitting request. Error code: 0", 1},
        {"slow but answered", slow, FakeReply::Text("ok"), "", 1},
    };
    for (const Case& c : cases) {
        // Both servers live through the whole loop, so their records are cleared to make the
        // counts belong to one case.
        server.ClearRequests();
        formServer.ClearRequests();
        server.SetFallback(c.address);
        formServer.SetFallback(c.lead);
        EXPECT_EQ(c.message, PartnerConsent::Submit(host, 1)) << c.what;
        EXPECT_EQ(c.leads, formServer.RequestCount()) << c.what;
    }
    // All the cases ran on the same return, and only the last one had its lead accepted.
    EXPECT_EQ(1, LeadsCounted()) << "only the lead that was taken counts";
}

TEST_F(Consent, ABusinessReturnSendsItsNameAndNeedsOne)
{
    ASSERT_NO_FATAL_FAILURE(Load(4, "1065"));
    Consented();
    // The missing name stops Submit before it asks for the form's address, as the count of 0 below
    // shows.
    EXPECT_EQ("You must have entered your Partnership's name on the Basic Information page before continuing.",
              PartnerConsent::Submit(host, 1));
    EXPECT_EQ(0u, server.RequestCount());

    ICalcField* name = Field("USWBASICINFO", "EntityName");
    name->SetText("Lee & Sons Co");
    name->Commit();
    EXPECT_EQ("", PartnerConsent::Submit(host, 1));
    // The "&" in the name must arrive as %26. Sent as it is, it would end the Company value after
    // "Lee+" and start a new field.
    const std::string body = formServer.LastRequest().body;
    EXPECT_NE(std::string::npos, body.find("&Company=Lee+%26+Sons+Co&formid=105&")) << body;
}

TEST(ConsentText, NamesSplitAtTheLastWordKeepingSuffixes)
{
    // The last word is the last name, and a suffix takes the word before it along: "Ann Lee III"
    // gives "Ann" and "Lee III". With two words nothing would be left for the first name, so "Lee
    // Jr" splits plainly into "Lee" and "Jr". A single word becomes the last name, and runs of
    // blanks shrink to one.
    const std::vector<std::array<std::string, 3>> cases = {
        {"Ann Lee", "Ann", "Lee"},
        {"  Ann   Marie Lee ", "Ann Marie", "Lee"},
        {"Ann Lee Jr.", "Ann", "Lee Jr."},
        {"Ann Lee III", "Ann", "Lee III"},
        {"Ann Lee 3rd", "Ann", "Lee 3rd"},
        {"Ann Lee senior", "Ann", "Lee senior"},
        {"Lee Jr", "Lee", "Jr"},
        {"Cher", "", "Cher"},
        {"", "", ""},
    };
    for (const auto& [full, first, last] : cases) {
        std::string a, b;
        PartnerConsent::SplitName(full, a, b);
        EXPECT_EQ(first, a) << full;
        EXPECT_EQ(last, b) << full;
    }
}

TEST(ConsentText, FormValuesAndTheFormAddress)
{
    EXPECT_EQ("Lee+%26+Sons%2C+Inc.", PartnerConsent::EncodeFormValue("Lee & Sons, Inc."));
    // The signs that have a meaning in a form body have to be escaped: "%" becomes %25, "="
    // becomes %3D and a real "+" becomes %2B, since a bare "+" stands for a blank.
    EXPECT_EQ("100%25+%3D+a%2Bb%0D%0A", PartnerConsent::EncodeFormValue("100% = a+b\r\n"));
    // Text is escaped byte by byte, so the one letter that takes two bytes in UTF-8 gives two
    // escapes.
    EXPECT_EQ("caf%C3%A9", PartnerConsent::EncodeFormValue("caf\xC3\xA9"));

    // Text before the first marker is ignored and the blanks around both values are cut off.
    // Parsing does not judge the values: the query stays in the page, and CheckedPage decides
    // later whether it may be used.
    const auto address = PartnerConsent::ParseFormAddress("x::site:: forms.example ::page::/a/b.php?x=1 ");
    ASSERT_TRUE(address);
    EXPECT_EQ("forms.example", address->site);
    EXPECT_EQ("/a/b.php?x=1", address->page);
    EXPECT_FALSE(PartnerConsent::ParseFormAddress("::site::forms.example"));
    EXPECT_FALSE(PartnerConsent::ParseFormAddress("::page::/a"));
    // With the markers reversed the reply still parses, but the site comes out empty, so a caller
    // must not take a parsed address as one that names a host.
    const auto reversed = PartnerConsent::ParseFormAddress("::page::/a::site::b");
    ASSERT_TRUE(reversed);
    EXPECT_EQ("", reversed->site) << "a page before the site names no site";

    for (const char* good : {"/a/b.php", "a/b.php?x=1&y=2", "/lp/401k-Desktop.html"})
        EXPECT_TRUE(PartnerConsent::CheckedPage(good)) << good;
    // Each entry could lead away from a plain path on the form host. "//evil.example/a" is read by
    // URL rules as another host, ".." climbs out of the folder, and "#" would cut off the rest.
    // Blanks, backslashes, "@" and the control character 0x7f are refused too, and so is an empty
    // page.
    for (const char* bad : {"", "/a b", "/a\\b", "//evil.example/a", "https://evil.example/", "/a/../b",
                            "..", "/a@b", "/a#b", "/a\x7f"})
        EXPECT_FALSE(PartnerConsent::CheckedPage(bad)) << bad;
    // The slash plus kMaxPageLength letters is one character over the limit, and every character
    // in it is allowed, so only the length can be the reason for the refusal.
    EXPECT_FALSE(PartnerConsent::CheckedPage("/" + std::string(PartnerConsent::kMaxPageLength, 'a')));
}

}  // namespace

// The W-2 import macros ask the provider directory of the employer on the
// current W-2 copy: the reply read, the service answering and down (one
// question per page, a short time-out), a hostile provider text escaped, and
// a macro in a dead branch asking nothing. The service's answers are
// injected; the request itself is tested with the services over the request
// layer.

#include <gtest/gtest.h>

#include <string>

#include "interview/qrml/HTMLTextFilter.h"
#include "interview/qrml/W2ProviderDirectory.h"
#include "modules/features/DisabledFeatures.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcForm.h"
#include "tests/interview/qrml/QrmlTestSupport.h"

namespace {

using Quorin::ParseW2ProviderReply;
using Quorin::W2ProviderDirectory;

std::string Reply(const std::string& instruction, const std::string& label, const std::string& help)
{
    return R"({"foundEin":true,"company":"Acme","providers":[{"id":"p1","name":"Payroll One",)"
           R"("helpInfo":{"url":"https://help.example","urlText":"Help","helpText":")" +
           help + R"("},"channels":[{"preference":"1","authenticationInfo":{"instructionTitle":"T",)"
                  R"("instructionText":")" +
           instruction +
           R"(","authenticationMapping":[{"id":"a1","authenticationText":"Employer EIN"},)"
           R"({"id":"a2","stripChars":"-","authenticationText":")" +
           label + R"("},{"id":"a3","authenticationText":"Box 1 wages"}]},)"
                   R"("entityTypes":[{"name":"W2","type":"W2"}]}]}]})";
}

TEST(W2ProviderReply, ReadsTheFirstProviderAndDerivesTargets)
{
    const auto info = ParseW2ProviderReply(Reply("Sign in", "Your SSN", "Ask HR"));
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ("Sign in", info->instructionText);
    EXPECT_EQ("Ask HR", info->helpText);
    ASSERT_EQ(3u, info->fields.size());
    EXPECT_EQ("EIN", info->fields[0].target);
    EXPECT_EQ("Text1", info->fields[1].target);
    EXPECT_EQ("Text2", info->fields[2].target);

    const struct {
        const char* text;
        const char* target;
    } targets[] = {{"First name and SSN", "Text4"}, {"last name", "Text5"},     {"Box 'D control", "Text3"},
                   {"W-2 import code", "Text3"},    {"social security #", "Text1"}, {"Employer number", "EIN"}};
    for (const auto& t : targets)
        EXPECT_EQ(t.target, Quorin::W2TargetFor(t.text)) << t.text;
}

TEST(W2ProviderReply, UnusableRepliesAreRefused)
{
    const char* replies[] = {
        "",
        "not json",
        "[]",
        R"({"foundEin":true,"providers":[]})",
        R"({"foundEin":false,"providers":[{"channels":[]}]})",
        R"({"foundEin":true,"providers":[{"channels":[]}]})",
        R"({"foundEin":true,"providers":[{"channels":[{"authenticationInfo":{"authenticationMapping":[]},)"
        R"("entityTypes":[{}]}]}]})",
        R"({"foundEin":true,"providers":[{"channels":[{"authenticationInfo":{"authenticationMapping":[{}]},)"
        R"("entityTypes":[]}]}]})",
        R"({"foundEin":true,"providers":[{"channels":[{"authenticationInfo":{"instructionText":7,)"
        R"("authenticationMapping":[{}]},"entityTypes":[{}]}]}]})",
        R"({"foundEin":"yes","providers":[{}]})",
    };
    for (const char* reply : replies)
        EXPECT_FALSE(ParseW2ProviderReply(reply).has_value()) << reply;
}

class W2ProviderMacros : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(r.Loaded());
        w2 = r.AddCopy("USDW2");
        ASSERT_NE(nullptr, w2);
        r.Enter("USDW2", 1, "EIN", "12-3456789");
        W2ProviderDirectory::Shared().Clear();
        W2ProviderDirectory::Shared().timeoutMs = W2ProviderDirectory::kTimeoutMs;
    }
    void TearDown() override
    {
        W2ProviderDirectory::Shared().Clear();
        W2ProviderDirectory::Shared().timeoutMs = W2ProviderDirectory::kTimeoutMs;
    }

    std::string Page(const std::string& markup)
    {
        HTMLTextFilter filter;
        filter.m_pModuleManager = &r.host;
        filter.m_pFormCopy = w2;
        filter.m_pFormManager = w2->GetFormManager();
        std::string out;
        filter.Filter(out, markup);
        return out;
    }

    QrmlTest::StandIn1040 r;
    ICalcForm* w2 = nullptr;
    QrmlTest::FakeMarkupServices services;
};

TEST_F(W2ProviderMacros, AnsweringServiceGivesInstructionsHelpAndInputs)
{
    services.w2Reply = Reply("Sign in with your payroll login", "Your SSN", "Ask HR");
    EXPECT_EQ("Sign in with your payroll login|Ask HR", Page("<!W2INSTRUCTIONS>|<!W2HELP>"));
    // The stand-in W-2 has no credential fields, so the renderer names the
    // inputs it could not bind; the EIN credential makes no input.
    EXPECT_EQ("<qr-main-text><qr-color type=\"warning\">Could not generate priv-attrs for: qr-input "
              "form-field=\"USDW2.Text1\" label-text=\"Your SSN\"  </qr-color></qr-main-text>"
              "<qr-main-text><qr-color type=\"warning\">Could not generate priv-attrs for: qr-input "
              "form-field=\"USDW2.Text2\" label-text=\"Box 1 wages\"  </qr-color></qr-main-text>",
              Page("<!W2AUTHENTICATION>"));

    // One question for the page and the next: the directory is held.
    ASSERT_EQ(1u, services.Count("w2"));
    EXPECT_EQ("12-3456789", services.calls.back().carried);
}

TEST_F(W2ProviderMacros, HostileProviderTextsAreEscaped)
{
    const std::string hostile = R"(<script>x()</script> \" onmouseover=\"y()\" & more)";
    services.w2Reply = Reply(hostile, hostile, hostile);
    const std::string escaped = "&lt;script&gt;x()&lt;/script&gt; &quot; onmouseover=&quot;y()&quot; &amp; more";
    EXPECT_EQ(escaped + "|" + escaped, Page("<!W2INSTRUCTIONS>|<!W2HELP>"));
    const std::string inputs = Page("<!W2AUTHENTICATION>");
    EXPECT_EQ(std::string::npos, inputs.find("<script")) << inputs;
    EXPECT_EQ(std::string::npos, inputs.find("\" onmouseover")) << inputs;
}

// A service that is down costs a page one short wait, however many W-2
// macros it holds; the next page asks again.
TEST_F(W2ProviderMacros, ServiceDownIsAskedOncePerPageWithAShortTimeOut)
{
    EXPECT_EQ("no|Error Retreiving authentication fields|Please press back and re-enter your EIN||"
              "Error Retreiving authentication fields",
              Page("<!IFALLOWW2IMPORT>yes<!ELSE>no<!ENDIF>|<!W2INSTRUCTIONS>|<!W2AUTHENTICATION>|<!W2HELP>|"
                   "<!W2INSTRUCTIONS>"));
    ASSERT_EQ(1u, services.Count("w2"));
    EXPECT_LE(services.calls[0].timeoutMs, 5000u);
    EXPECT_FALSE(W2ProviderDirectory::Shared().IsLoaded("12-3456789"));

    EXPECT_EQ("Error Retreiving authentication fields", Page("<!W2INSTRUCTIONS>"));
    EXPECT_EQ(2u, services.Count("w2")) << "the next page asks again";

    // Once the service answers, the answer is held for the later pages.
    services.w2Reply = Reply("Sign in", "Your SSN", "Ask HR");
    EXPECT_EQ("Sign in", Page("<!W2INSTRUCTIONS>"));
    EXPECT_EQ("Sign in", Page("<!W2INSTRUCTIONS>"));
    EXPECT_EQ(3u, services.Count("w2"));
}

TEST_F(W2ProviderMacros, RefusedReplyGivesTheFallbacks)
{
    services.w2Reply = R"({"foundEin":false,"providers":[]})";
    EXPECT_EQ("Error Retreiving authentication fields", Page("<!W2INSTRUCTIONS>"));
    services.w2Reply = "not json";
    EXPECT_EQ("Please press back and re-enter your EIN", Page("<!W2AUTHENTICATION>"));
    EXPECT_EQ(2u, services.Count("w2"));
}

TEST_F(W2ProviderMacros, NoRequestInADeadBranchWithoutEmployerOrWhenStopped)
{
    services.w2Reply = Reply("a", "b", "c");
    EXPECT_EQ("", Page("<!IFONLINE><!W2INSTRUCTIONS><!W2AUTHENTICATION><!ENDIF>"));
    EXPECT_EQ(0u, services.Count("w2"));

    r.Enter("USDW2", 1, "EIN", "");
    EXPECT_EQ("Error Retreiving authentication fields", Page("<!W2INSTRUCTIONS>"));
    EXPECT_EQ(0u, services.Count("w2"));

    // Stopped by the return type's switch document.
    r.Enter("USDW2", 1, "EIN", "12-3456789");
    FeatureSwitchTable& table = ProgramFeatureSwitchTables()[0];
    const FeatureSwitchTable saved = table;
    table.features[Tax::xstring("W2IMPORT")].stopFeature = true;
    r.host.GetDisabledFeatures()->setReturnType(1);
    const std::string page = Page("<!W2AUTHENTICATION>");
    table = saved;
    EXPECT_EQ("Please press back and re-enter your EIN", page);
    EXPECT_EQ(0u, services.Count("w2"));
}

// The host stops the W-2 download for every chosen return type; the
// interview's pages follow the switch document, which leaves it on.
TEST_F(W2ProviderMacros, AChosenReturnTypeLeavesTheImportPagesOn)
{
    services.w2Reply = Reply("Sign in", "Your SSN", "Ask HR");
    r.host.GetDisabledFeatures()->setReturnType(1);
    ASSERT_TRUE(r.host.GetDisabledFeatures()->isFeatureDisabled(Tax::xstring("W2IMPORT")));
    EXPECT_EQ("Sign in|Ask HR", Page("<!W2INSTRUCTIONS>|<!W2HELP>"));
    EXPECT_EQ(1u, services.Count("w2"));
}

// The keyword is never true; asked in a live token it fetches the provider
// of the page's W-2, so the page's macros find it held.
TEST_F(W2ProviderMacros, AllowImportKeywordFetchesTheProviderAhead)
{
    services.w2Reply = Reply("Sign in", "Your SSN", "Ask HR");
    EXPECT_EQ("", Page("<!IFONLINE><!IFALLOWW2IMPORT>x<!ENDIF><!ENDIF>"));
    EXPECT_EQ(0u, services.Count("w2")) << "not asked in a dead branch";

    EXPECT_EQ("no|Ask HR", Page("<!IFALLOWW2IMPORT>yes<!ELSE>no<!ENDIF>|<!W2HELP>"));
    EXPECT_EQ("Sign in", Page("<!W2INSTRUCTIONS>"));
    EXPECT_EQ(1u, services.Count("w2"));
}

// The interview scripts' IFALLOWW2IMPORT: never true; it checks the
// employer of the W-2 whose copy the current question is on, and nothing
// when that copy is missing, has no EIN or the import is switched off.
TEST_F(W2ProviderMacros, StartingTheW2DownloadChecksTheEmployerOfTheQuestionsCopy)
{
    services.w2Reply = Reply("Sign in", "Your SSN", "Ask HR");
    EXPECT_FALSE(Misc::StartW2DownloadForCurrentW2(&r.host, 2)) << "no second W-2";
    EXPECT_FALSE(Misc::StartW2DownloadForCurrentW2(&r.host, 0));
    EXPECT_FALSE(Misc::StartW2DownloadForCurrentW2(nullptr, 1));
    EXPECT_EQ(0u, services.Count("w2"));

    EXPECT_FALSE(Misc::StartW2DownloadForCurrentW2(&r.host, w2->GetCopyNumber()));
    ASSERT_EQ(1u, services.Count("w2"));
    EXPECT_EQ("12-3456789", services.calls.back().carried);
    EXPECT_TRUE(W2ProviderDirectory::Shared().IsLoaded("12-3456789")) << "held for the import pages";
    EXPECT_EQ("Sign in", Page("<!W2INSTRUCTIONS>"));
    EXPECT_EQ(1u, services.Count("w2"));

    W2ProviderDirectory::Shared().Clear();
    FeatureSwitchTable& table = ProgramFeatureSwitchTables()[0];
    const FeatureSwitchTable saved = table;
    table.features[Tax::xstring("W2IMPORT")].stopFeature = true;
    r.host.GetDisabledFeatures()->setReturnType(1);
    const bool started = Misc::StartW2DownloadForCurrentW2(&r.host, w2->GetCopyNumber());
    const std::string ein = Misc::W2ImportEin(&r.host, w2->GetCopyNumber());
    table = saved;
    EXPECT_FALSE(started);
    EXPECT_EQ("", ein);
    EXPECT_EQ(1u, services.Count("w2")) << "switched off: nothing asked";
}

}  // namespace

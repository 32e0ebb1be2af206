// The W-2 import macros ask the provider directory of the employer on the
// current W-2 copy: the reply read, the service answering, down and slower
// than the time-out, a hostile provider text escaped, and a macro in a dead
// branch asking nothing.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "interview/qrml/HTMLTextFilter.h"
#include "interview/qrml/W2ProviderDirectory.h"
#include "modules/features/DisabledFeatures.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcForm.h"
#include "tests/interview/qrml/QrmlTestSupport.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/FakeServer.h"

namespace {

using Quorin::ParseW2ProviderReply;
using Quorin::W2ProviderDirectory;
using TestSupport::FakeReply;
using TestSupport::FakeServer;

constexpr const char* kCheckPath = "/quorinapi/W2Import/IsEinValid";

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
        app.Set("SERVICEADDRESS", "45", server.BaseUrl());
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
    TestSupport::FakeAppServices app;
    FakeServer server{FakeServer::Https};
    TestSupport::TrustFakeServers trust;
};

TEST_F(W2ProviderMacros, AnsweringServiceGivesInstructionsHelpAndInputs)
{
    server.Answer("POST", kCheckPath, FakeReply::Json(Reply("Sign in with your payroll login", "Your SSN", "Ask HR")));
    EXPECT_EQ("Sign in with your payroll login|Ask HR", Page("<!W2INSTRUCTIONS>|<!W2HELP>"));
    // The stand-in W-2 has no credential fields, so the renderer names the
    // inputs it could not bind; the EIN credential makes no input.
    EXPECT_EQ("<qr-main-text><qr-color type=\"warning\">Could not generate priv-attrs for: qr-input "
              "form-field=\"USDW2.Text1\" label-text=\"Your SSN\"  </qr-color></qr-main-text>"
              "<qr-main-text><qr-color type=\"warning\">Could not generate priv-attrs for: qr-input "
              "form-field=\"USDW2.Text2\" label-text=\"Box 1 wages\"  </qr-color></qr-main-text>",
              Page("<!W2AUTHENTICATION>"));

    // One request for the page and the next: the directory is held.
    ASSERT_EQ(1u, server.RequestCount());
    const TestSupport::ReceivedRequest request = server.LastRequest();
    EXPECT_TRUE(request.secure);
    EXPECT_EQ("isTest=false&ein=12-3456789&olTaxId=0", request.query);
    EXPECT_EQ("", request.body);
}

TEST_F(W2ProviderMacros, HostileProviderTextsAreEscaped)
{
    const std::string hostile = R"(<script>x()</script> \" onmouseover=\"y()\" & more)";
    server.Answer("POST", kCheckPath, FakeReply::Json(Reply(hostile, hostile, hostile)));
    const std::string escaped = "&lt;script&gt;x()&lt;/script&gt; &quot; onmouseover=&quot;y()&quot; &amp; more";
    EXPECT_EQ(escaped + "|" + escaped, Page("<!W2INSTRUCTIONS>|<!W2HELP>"));
    const std::string inputs = Page("<!W2AUTHENTICATION>");
    EXPECT_EQ(std::string::npos, inputs.find("<script")) << inputs;
    EXPECT_EQ(std::string::npos, inputs.find("\" onmouseover")) << inputs;
}

TEST_F(W2ProviderMacros, ServiceDownGivesTheFallbacksAndAsksAgainLater)
{
    server.Stop();
    EXPECT_EQ("Error Retreiving authentication fields|Please press back and re-enter your EIN|",
              Page("<!W2INSTRUCTIONS>|<!W2AUTHENTICATION>|<!W2HELP>"));
    EXPECT_FALSE(W2ProviderDirectory::Shared().IsLoaded("12-3456789"));
}

TEST_F(W2ProviderMacros, RefusedReplyGivesTheFallbacks)
{
    server.Answer("POST", kCheckPath, FakeReply::Json(R"({"foundEin":false,"providers":[]})"));
    EXPECT_EQ("Error Retreiving authentication fields", Page("<!W2INSTRUCTIONS>"));
    server.Answer("POST", kCheckPath, FakeReply::Json(Reply("a", "b", "c"), 500));
    EXPECT_EQ("Please press back and re-enter your EIN", Page("<!W2AUTHENTICATION>"));
    EXPECT_EQ(2u, server.RequestCount());
}

TEST_F(W2ProviderMacros, SlowServiceIsCutAtTheTimeOut)
{
    FakeReply slow = FakeReply::Json(Reply("late", "Your SSN", "late"));
    slow.delay = std::chrono::milliseconds(3000);
    server.Answer("POST", kCheckPath, slow);
    W2ProviderDirectory::Shared().timeoutMs = 300;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ("Error Retreiving authentication fields", Page("<!W2INSTRUCTIONS>"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
}

TEST_F(W2ProviderMacros, NoRequestInADeadBranchWithoutEmployerOrWhenStopped)
{
    server.Answer("POST", kCheckPath, FakeReply::Json(Reply("a", "b", "c")));
    EXPECT_EQ("", Page("<!IFONLINE><!W2INSTRUCTIONS><!W2AUTHENTICATION><!ENDIF>"));
    EXPECT_EQ(0u, server.RequestCount());

    r.Enter("USDW2", 1, "EIN", "");
    EXPECT_EQ("Error Retreiving authentication fields", Page("<!W2INSTRUCTIONS>"));
    EXPECT_EQ(0u, server.RequestCount());

    // Stopped by the return type's switch document.
    r.Enter("USDW2", 1, "EIN", "12-3456789");
    FeatureSwitchTable& table = ProgramFeatureSwitchTables()[0];
    const FeatureSwitchTable saved = table;
    table.features[Tax::xstring("W2IMPORT")].stopFeature = true;
    r.host.GetDisabledFeatures()->setReturnType(1);
    const std::string page = Page("<!W2AUTHENTICATION>");
    table = saved;
    EXPECT_EQ("Please press back and re-enter your EIN", page);
    EXPECT_EQ(0u, server.RequestCount());
}

// The host stops the W-2 download for every chosen return type; the
// interview's pages follow the switch document, which leaves it on.
TEST_F(W2ProviderMacros, AChosenReturnTypeLeavesTheImportPagesOn)
{
    server.Answer("POST", kCheckPath, FakeReply::Json(Reply("Sign in", "Your SSN", "Ask HR")));
    r.host.GetDisabledFeatures()->setReturnType(1);
    ASSERT_TRUE(r.host.GetDisabledFeatures()->isFeatureDisabled(Tax::xstring("W2IMPORT")));
    EXPECT_EQ("Sign in|Ask HR", Page("<!W2INSTRUCTIONS>|<!W2HELP>"));
    EXPECT_EQ(1u, server.RequestCount());
}

// The keyword is never true; asked in a live token it fetches the provider
// of the page's W-2, so the page's macros find it held.
TEST_F(W2ProviderMacros, AllowImportKeywordFetchesTheProviderAhead)
{
    server.Answer("POST", kCheckPath, FakeReply::Json(Reply("Sign in", "Your SSN", "Ask HR")));
    EXPECT_EQ("", Page("<!IFONLINE><!IFALLOWW2IMPORT>x<!ENDIF><!ENDIF>"));
    EXPECT_EQ(0u, server.RequestCount()) << "not asked in a dead branch";

    EXPECT_EQ("no|Ask HR", Page("<!IFALLOWW2IMPORT>yes<!ELSE>no<!ENDIF>|<!W2HELP>"));
    EXPECT_EQ("Sign in", Page("<!W2INSTRUCTIONS>"));
    EXPECT_EQ(1u, server.RequestCount());
}

}  // namespace

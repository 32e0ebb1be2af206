// The W-2 import macros and keyword over the module host's W-2 import
// service: the employer check of the page's W-2 copy run by the keyword or,
// when the service is unset, by the macros; the provider's texts escaped;
// nothing asked in a dead branch, without an EIN or when the return type
// stops the import. The service's answers are scripted; its requests are
// tested with the service and its transport.

#include <gtest/gtest.h>

#include <string>

#include "interview/qrml/HTMLTextFilter.h"
#include "interview/qrml/W2ImportCheck.h"
#include "modules/features/DisabledFeatures.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "tests/interview/qrml/QrmlTestSupport.h"
#include "tests/support/FakeW2Services.h"

namespace {

using TestSupport::FakeW2Services;

std::string Reply(const std::string& instruction, const std::string& label, const std::string& helpUrl)
{
    return FakeW2Services::ProviderList({{"a1", "Employer EIN"}, {"a2", label}, {"a3", "Box 1 wages"}}, instruction,
                                        helpUrl);
}

class W2ProviderMacros : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(r.Loaded());
        w2 = r.AddCopy("USDW2");
        ASSERT_NE(nullptr, w2);
        r.Enter("USDW2", 1, "EIN", "12-3456789");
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
    int Check(const char* name)
    {
        IFormManager* forms = w2->GetFormManager();
        return w2->GetField(forms->GetFieldId(w2->GetFormId(), name, 0))->GetInt();
    }
    // Stops the W-2 import in the return type's switch document while the
    // call runs.
    template <typename Call>
    auto WithImportStopped(Call call)
    {
        FeatureSwitchTable& table = ProgramFeatureSwitchTables()[0];
        const FeatureSwitchTable saved = table;
        table.features[Tax::xstring("W2IMPORT")].stopFeature = true;
        r.host.GetDisabledFeatures()->setReturnType(1);
        auto result = call();
        table = saved;
        return result;
    }

    QrmlTest::StandIn1040 r;
    ICalcForm* w2 = nullptr;
    TestSupport::ScriptedW2Transport service;
};

TEST_F(W2ProviderMacros, AKnownEmployerGivesInstructionsHelpAndInputs)
{
    service.Answer(200, Reply("Sign in with your payroll login", "Your SSN", "https://help.test/w2"));
    EXPECT_EQ("Sign in with your payroll login|https://help.test/w2", Page("<!W2INSTRUCTIONS>|<!W2HELP>"));
    EXPECT_EQ(1, Check("Text13"));
    const std::string inputs = Page("<!W2AUTHENTICATION>");
    EXPECT_NE(std::string::npos, inputs.find("USDW2.Text1")) << inputs;
    EXPECT_NE(std::string::npos, inputs.find("Your SSN")) << inputs;
    EXPECT_NE(std::string::npos, inputs.find("USDW2.Text2")) << inputs;
    EXPECT_EQ(std::string::npos, inputs.find("Employer EIN")) << "the EIN credential makes no input: " << inputs;
    EXPECT_EQ(std::string::npos, inputs.find("Could not generate")) << inputs;

    // Checked once: the service is set until the next check.
    ASSERT_EQ(1u, service.sent.size());
    EXPECT_EQ("/W2Import/IsEinValid?isTest=false&ein=12-3456789&olTaxId=0", service.sent[0].path);
}

TEST_F(W2ProviderMacros, HostileProviderTextsAreEscaped)
{
    const std::string hostile = R"x(<script>x()</script> " onmouseover="y()" & more)x";
    service.Answer(200, Reply(hostile, hostile, hostile));
    const std::string escaped = "&lt;script&gt;x()&lt;/script&gt; &quot; onmouseover=&quot;y()&quot; &amp; more";
    EXPECT_EQ(escaped + "|" + escaped, Page("<!W2INSTRUCTIONS>|<!W2HELP>"));
    const std::string inputs = Page("<!W2AUTHENTICATION>");
    EXPECT_EQ(std::string::npos, inputs.find("<script")) << inputs;
    EXPECT_EQ(std::string::npos, inputs.find("\" onmouseover")) << inputs;
}

// A service that is down fails the check once; the macros then use the
// failed check's empty list instead of asking on every macro.
TEST_F(W2ProviderMacros, AnUnansweredCheckGivesTheFallbacksOnce)
{
    EXPECT_EQ("no|Error Retreiving authentication fields|Please press back and re-enter your EIN||"
              "Error Retreiving authentication fields",
              Page("<!IFALLOWW2IMPORT>yes<!ELSE>no<!ENDIF>|<!W2INSTRUCTIONS>|<!W2AUTHENTICATION>|<!W2HELP>|"
                   "<!W2INSTRUCTIONS>"));
    EXPECT_EQ(1u, service.sent.size());
    EXPECT_EQ(1, Check("Text11"));
    EXPECT_EQ(0, Check("Text13"));

    // The keyword checks again on the next page; now the service answers.
    service.Answer(200, Reply("Sign in", "Your SSN", "https://help.test"));
    EXPECT_EQ("no|Sign in", Page("<!IFALLOWW2IMPORT>yes<!ELSE>no<!ENDIF>|<!W2INSTRUCTIONS>"));
    EXPECT_EQ(2u, service.sent.size());
    EXPECT_EQ(0, Check("Text11"));
    EXPECT_EQ(1, Check("Text13"));
}

TEST_F(W2ProviderMacros, ARefusedEmployerGivesTheFallbacks)
{
    service.Answer(200, R"({"foundEin":false,"providers":[]})");
    EXPECT_EQ("Error Retreiving authentication fields|Please press back and re-enter your EIN",
              Page("<!W2INSTRUCTIONS>|<!W2AUTHENTICATION>"));
    EXPECT_EQ(1, Check("Text12"));
}

TEST_F(W2ProviderMacros, NoRequestInADeadBranchWithoutAnEinOrWhenStopped)
{
    service.Answer(200, Reply("a", "b", "c"));
    EXPECT_EQ("", Page("<!IFONLINE><!IFALLOWW2IMPORT>x<!ENDIF><!W2INSTRUCTIONS><!W2AUTHENTICATION><!ENDIF>"));
    EXPECT_TRUE(service.sent.empty());

    EXPECT_EQ("Please press back and re-enter your EIN", WithImportStopped([&] {
                  return Page("<!IFALLOWW2IMPORT>x<!ENDIF><!W2AUTHENTICATION>");
              }));
    EXPECT_TRUE(service.sent.empty());

    r.Enter("USDW2", 1, "EIN", "");
    EXPECT_EQ("Error Retreiving authentication fields", Page("<!W2INSTRUCTIONS>"));
    EXPECT_TRUE(service.sent.empty());
    EXPECT_EQ(1, Check("Text12")) << "an empty EIN fails the check without a request";
}

// The host stops the W-2 download for every chosen return type; the
// interview's pages follow the switch document, which leaves it on.
TEST_F(W2ProviderMacros, AChosenReturnTypeLeavesTheImportPagesOn)
{
    service.Answer(200, Reply("Sign in", "Your SSN", "https://help.test"));
    r.host.GetDisabledFeatures()->setReturnType(1);
    ASSERT_TRUE(r.host.GetDisabledFeatures()->isFeatureDisabled(Tax::xstring("W2IMPORT")));
    EXPECT_EQ("Sign in|https://help.test", Page("<!W2INSTRUCTIONS>|<!W2HELP>"));
    EXPECT_EQ(1u, service.sent.size());
}

// The interview scripts' IFALLOWW2IMPORT: never true; it checks the
// employer of the W-2 whose copy the current question is on.
TEST_F(W2ProviderMacros, TheKeywordChecksTheEmployerOfTheQuestionsCopy)
{
    ICalcForm* second = r.AddCopy("USDW2");
    ASSERT_NE(nullptr, second);
    r.Enter("USDW2", 2, "EIN", "98-7654321");
    EXPECT_FALSE(Misc::CheckW2ImportEin(nullptr, 1));
    EXPECT_TRUE(service.sent.empty());

    service.Answer(200, Reply("Sign in", "Your SSN", "https://help.test"));
    EXPECT_FALSE(Misc::CheckW2ImportEin(&r.host, second->GetCopyNumber()));
    ASSERT_EQ(1u, service.sent.size());
    EXPECT_EQ("/W2Import/IsEinValid?isTest=false&ein=98-7654321&olTaxId=0", service.sent[0].path);
    EXPECT_EQ(second->GetCopyNumber(), r.host.GetW2ImportService().CopyNumber());
    EXPECT_EQ(0, Check("Text13")) << "the first W-2 was not checked";

    EXPECT_FALSE(WithImportStopped([&] { return Misc::CheckW2ImportEin(&r.host, second->GetCopyNumber()); }));
    EXPECT_EQ("", WithImportStopped([&] { return Misc::W2ImportEin(&r.host, second->GetCopyNumber()); }));
    EXPECT_EQ(1u, service.sent.size()) << "switched off: nothing asked";
}

}  // namespace

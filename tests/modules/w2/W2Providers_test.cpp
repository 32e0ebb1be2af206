// The W-2 import service's provider list and its two requests, built
// without a network: which answers are usable, which W-2 field answers each
// question, and the request texts the service gets.

#include <gtest/gtest.h>
#include <json/json.h>

#include <string>
#include <vector>

#include "foundation/serial/JsonDocument.h"
#include "modules/w2/W2Providers.h"

namespace {

using W2Import::W2Provider;

// Holds the sparse cases along with the full one: the second channel of p1 has no preference and
// an empty entity type, and p2 has no name, company or help. Such members may be missing, while
// each channel still needs at least one authenticationMapping entry and one entity type, even if
// these are empty objects.
const char* const kUsable =
    R"({"foundEin":true,"company":"Acme Corp","providers":[)"
    R"({"id":"p1","name":"Payroll One","helpInfo":{"url":"https://help.test","urlText":"Help","helpText":"Ask HR"},)"
    R"("channels":[{"preference":"1","authenticationInfo":{"instructionTitle":"T","instructionText":"Sign in",)"
    R"("authenticationMapping":[{"id":"a1","authenticationText":"Employer ID number"},)"
    R"({"id":"a2","stripChars":"- ","authenticationText":"Your SSN","displayOrder":"2"}]},)"
    R"("entityTypes":[{"name":"W-2","type":"W2"}]},)"
    R"({"authenticationInfo":{"authenticationMapping":[{"id":"b1"}]},"entityTypes":[{}]}]},)"
    R"({"id":"p2","channels":[{"authenticationInfo":{"authenticationMapping":[{}]},"entityTypes":[{}]}]}]})";

TEST(W2ProviderList, AUsableAnswerKeepsEveryProviderWithTheTopLevelCompany)
{
    std::vector<W2Provider> providers;
    ASSERT_TRUE(W2Import::ReadProviders(kUsable, providers));
    ASSERT_EQ(2u, providers.size());
    EXPECT_EQ("p1", providers[0].id);
    EXPECT_EQ("Payroll One", providers[0].name);
    EXPECT_EQ("Acme Corp", providers[0].company);
    EXPECT_EQ("Acme Corp", providers[1].company) << "every provider carries the answer's company";
    EXPECT_EQ("https://help.test", providers[0].helpInfo.url);
    ASSERT_EQ(2u, providers[0].channels.size());
    const W2Import::W2AuthInfo& auth = providers[0].channels[0].authInfo;
    EXPECT_EQ("Sign in", auth.instructionText);
    ASSERT_EQ(2u, auth.fields.size());
    // The target is not in the answer but worked out from the question text: "Employer ID number"
    // matches no row of the table and falls back to EIN, while "Your SSN" leads to Text1.
    EXPECT_EQ("EIN", auth.fields[0].target);
    EXPECT_EQ("Text1", auth.fields[1].target);
    EXPECT_EQ("- ", auth.fields[1].stripChars);
    EXPECT_EQ("2", auth.fields[1].displayOrder);
    EXPECT_EQ("W2", providers[0].channels[0].entityTypes[0].type);
}

TEST(W2ProviderList, UnusableAnswersFail)
{
    // Each case breaks one rule of a usable answer. foundEin has to be the JSON value true, so the
    // text "true" fails; a member may be absent but not of the wrong type, so a 7 as
    // instructionText fails; and one bad provider fails the whole answer, even after a good one.
    const struct {
        const char* name;
        const char* answer;
    } cases[] = {
        {"empty", ""},
        {"not JSON", "<html>busy</html>"},
        {"an array", "[]"},
        {"found but no providers", R"({"foundEin":true,"providers":[]})"},
        {"employer not found", R"({"foundEin":false,"providers":[{"channels":[]}]})"},
        {"foundEin missing", R"({"providers":[{}]})"},
        {"foundEin a text", R"({"foundEin":"true","providers":[{}]})"},
        {"no channels", R"({"foundEin":true,"providers":[{"id":"p"}]})"},
        {"empty channels", R"({"foundEin":true,"providers":[{"channels":[]}]})"},
        {"empty credentials",
         R"({"foundEin":true,"providers":[{"channels":[{"authenticationInfo":{"authenticationMapping":[]},)"
         R"("entityTypes":[{}]}]}]})"},
        {"empty entity types",
         R"({"foundEin":true,"providers":[{"channels":[{"authenticationInfo":{"authenticationMapping":[{}]},)"
         R"("entityTypes":[]}]}]})"},
        {"a text that is a number",
         R"({"foundEin":true,"providers":[{"channels":[{"authenticationInfo":{"instructionText":7,)"
         R"("authenticationMapping":[{}]},"entityTypes":[{}]}]}]})"},
        {"a provider that is no object", R"({"foundEin":true,"providers":[3]})"},
        {"a second provider without channels",
         R"({"foundEin":true,"providers":[{"channels":[{"authenticationInfo":{"authenticationMapping":[{}]},)"
         R"("entityTypes":[{}]}]},{"id":"p2"}]})"},
    };
    for (const auto& c : cases) {
        std::vector<W2Provider> providers;
        EXPECT_FALSE(W2Import::ReadProviders(c.answer, providers)) << c.name;
    }
}

// A failure keeps the list at its size: the providers before the fault are
// there, the rest empty.
TEST(W2ProviderList, AFailureKeepsTheProvidersReadBeforeIt)
{
    std::vector<W2Provider> providers;
    EXPECT_FALSE(W2Import::ReadProviders(
        R"({"foundEin":true,"providers":[{"id":"p1","channels":[{"authenticationInfo":{"authenticationMapping":[{}]},)"
        R"("entityTypes":[{}]}]},{"id":"p2","channels":[]},{"id":"p3"}]})",
        providers));
    // The list gets its full size before the providers are read. Reading stops at the empty
    // channels of p2, so p3 has a place in the list but no id. A caller therefore cannot take a
    // filled list as a sign of success and has to look at the return value.
    ASSERT_EQ(3u, providers.size());
    EXPECT_EQ("p1", providers[0].id);
    EXPECT_EQ(1u, providers[0].channels.size());
    EXPECT_EQ("", providers[2].id);
}

TEST(W2ProviderList, TheQuestionTextChoosesTheAnsweringField)
{
    // Rows match anywhere in the text and without regard to case, as "ssn" and "Your W-2 Import
    // Code" show. The first matching row wins, so a question with both "first name" and "SSN" goes
    // to Text4, not Text1. A text that matches nothing, the empty one included, falls back to EIN.
    const struct {
        const char* text;
        const char* target;
    } cases[] = {
        {"First name", "Text4"},
        {"Your first name and SSN", "Text4"},  // the table is searched top-down
        {"Last Name", "Text5"},
        {"Amount in Box 1", "Text2"},
        {"Box '2 federal tax", "Text2"},
        {"box d control number", "Text3"},
        {"Control Number", "Text3"},
        {"Your W-2 Import Code", "Text3"},
        {"ssn", "Text1"},
        {"Social Security number", "Text1"},
        {"Employer identification number", "EIN"},
        {"", "EIN"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.target, W2Import::W2TargetFor(c.text)) << c.text;
}

TEST(W2Requests, TheCheckPathCarriesTheEinAsTypedButEncoded)
{
    EXPECT_EQ("/W2Import/IsEinValid?isTest=false&ein=12-3456789&olTaxId=0", W2Import::CheckPath("12-3456789", false));
    EXPECT_EQ("/W2Import/IsEinValid?isTest=true&ein=12-3456789&olTaxId=0", W2Import::CheckPath("12-3456789", true));
    // A typed "&" or "#" cannot add a member to the query.
    EXPECT_EQ("/W2Import/IsEinValid?isTest=false&ein=12%203%26olTaxId%3D9%23&olTaxId=0",
              W2Import::CheckPath("12 3&olTaxId=9#", false));
}

TEST(W2Requests, TheDownloadBodyIsJsonWhateverTheAnswersHold)
{
    std::vector<W2Provider> providers;
    ASSERT_TRUE(W2Import::ReadProviders(kUsable, providers));
    providers[0].company = R"(Acme "Best" \ Co)";
    // Pasted in without escaping, this answer would end its own string early and add a second
    // authenticationFieldId. Escaped, it has to come back as one value, with the field id still
    // a2.
    const std::string hostile = R"(pa"ss\word","authenticationFieldId":"x)";
    // Answers are paired with the provider's questions by position: the first goes out under a1,
    // the second under a2. The EIN for reportingParams is an argument of its own and is not taken
    // from the answers.
    const std::string body =
        W2Import::ImportBody(providers[0], {"12-3456789", hostile}, R"(12-3456789"})", true);

    const Tax::JsonDocument document(body);
    ASSERT_FALSE(document.HasError()) << body;
    const Json::Value& root = document.Root();
    EXPECT_EQ(R"(Acme "Best" \ Co)", root["company"].asString());
    EXPECT_EQ("Payroll One", root["provider"].asString());
    EXPECT_EQ(0, root["olTaxId"].asInt());
    EXPECT_TRUE(root["isTest"].asBool());
    const Json::Value& info = root["importW2Info"];
    EXPECT_EQ("W2", info["entityTypes"][0].asString());
    EXPECT_EQ("p1", info["providerId"].asString());
    EXPECT_EQ(2016, info["taxYear"].asInt());
    EXPECT_EQ(R"(12-3456789"})", info["reportingParams"]["ein"].asString());
    const Json::Value& credentials = info["credentialParams"]["credentials"];
    ASSERT_EQ(2u, credentials.size());
    EXPECT_EQ("a1", credentials[0]["authenticationFieldId"].asString());
    EXPECT_EQ("12-3456789", credentials[0]["authenticationFieldValue"].asString());
    EXPECT_EQ("a2", credentials[1]["authenticationFieldId"].asString());
    EXPECT_EQ(hostile, credentials[1]["authenticationFieldValue"].asString());
    // The members in the order the service documents.
    EXPECT_EQ(0u, body.find(R"({"company":)"));
    // The order has to be checked on the raw text, since looking members up by name in the parsed
    // document does not show it. find() gives npos, the largest size_t, when the text is absent,
    // so a result below size() means it was found.
    EXPECT_LT(body.find(R"("olTaxId":0,"isTest":true,"importW2Info":)"), body.size());
}

TEST(W2Requests, AnAnswerLosesTheStripCharactersAndAnEinTargetSendsTheEin)
{
    W2Import::W2AuthField ssn;
    ssn.target = "Text1";
    ssn.stripChars = "-";
    // Each character of stripChars is removed wherever it stands in the typed answer: 400-00-1234
    // loses both hyphens. With an empty stripChars the answer goes out as typed.
    EXPECT_EQ("400001234", W2Import::CredentialAnswer(ssn, "12-3456789", "400-00-1234"));
    ssn.stripChars = "";
    EXPECT_EQ("400-00-1234", W2Import::CredentialAnswer(ssn, "12-3456789", "400-00-1234"));
    W2Import::W2AuthField ein;
    // Lower case on purpose: W2TargetFor gives "EIN", so the target is compared without regard to
    // case. For this target the typed text is ignored and the employer number is sent with its
    // hyphen.
    ein.target = "ein";
    EXPECT_EQ("12-3456789", W2Import::CredentialAnswer(ein, "12-3456789", "typed elsewhere"));
}

}  // namespace

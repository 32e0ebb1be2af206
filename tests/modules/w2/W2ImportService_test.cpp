// The W-2 import service over a scripted transport and the real stand-in
// 1040 module: the employer check and the download, each outcome in the
// W-2's check fields, the failure counter and the copies written.

#include <gtest/gtest.h>
#include <json/json.h>

#include <string>
#include <vector>

#include "foundation/serial/JsonDocument.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "modules/w2/W2ImportService.h"
#include "tests/forms/window/FormTestHost.h"
#include "tests/support/FakeW2Services.h"
#include "tests/support/LogCapture.h"

namespace {

using TestSupport::FakeW2Services;

// A download sends one credential per question in this order, so its test finds the Text1 answer
// at index 0 and the Text3 answer at index 1. The wording picks the field: "SSN" leads to Text1,
// "import code" to Text3.
const std::vector<std::pair<std::string, std::string>> kQuestions = {{"c-ssn", "Your SSN"},
                                                                     {"c-code", "W-2 import code"}};

// Gives each test a return with one W-2 copy, the answers typed into it, and a service not yet set
// up. A test calls Init, SetEin and CheckEin itself or gets all three from Checked(). Members are
// destroyed in reverse order, so the service goes first and the host, whose forms the raw pointer
// refers to, goes last.
class W2ImportServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.Loaded());
        forms = host.host.GetFederalModule()->GetFormManager();
        w2Form = forms->GetFormId("USDW2");
        ICalcForm* copy = forms->AddFormCopy(w2Form, CalcModule::AddCopyMode::New, nullptr);
        ASSERT_NE(nullptr, copy);
        copyNumber = copy->GetCopyNumber();
        Set("EIN", "12-3456789");
        Set("Text1", "400-00-1234");
        Set("Text3", "X9\"\\Y");
        // Both import fields start filled because their end state tells the outcomes apart: a
        // successful download empties them, a failed one leaves the SSN in place.
        Set("W2ImportSSN", "400001234");
        Set("W2ImportPIN", "PIN1");
        const std::uint16_t sheet = forms->GetFormId("USWEFWkSht2");
        // The failure counter is a field of this sheet, and FailedDownloads() reads its first copy
        // without a null check, so a copy has to exist.
        if (forms->GetCopyCount(sheet) == 0) {
            ASSERT_NE(nullptr, forms->AddFormCopy(sheet, CalcModule::AddCopyMode::New, nullptr));
        }
    }

    ICalcField* Field(const char* name, std::uint16_t copy = 0)
    {
        ICalcForm* form = forms->GetFormCopy(w2Form, copy != 0 ? copy : copyNumber);
        return form != nullptr ? form->GetField(forms->GetFieldId(w2Form, name, 0)) : nullptr;
    }
    void Set(const char* name, const char* text)
    {
        ICalcField* field = Field(name);
        ASSERT_NE(nullptr, field) << name;
        field->SetText(text);
    }
    std::string Text(const char* name)
    {
        char text[128] = {};
        Field(name)->GetText(text, sizeof text);
        return text;
    }
    // The three check fields of an operation as "abc", each 0 or 1.
    std::string Checks(const char* a, const char* b, const char* c)
    {
        return std::to_string(Field(a)->GetInt()) + std::to_string(Field(b)->GetInt()) +
               std::to_string(Field(c)->GetInt());
    }
    // "001" is a pass, "010" an empty EIN or an answer that does not confirm the employer, "100" a
    // service that was not reached or reported a server error. ImportFields() reads the same
    // pattern from the download's own fields, but there a server error comes out as "010".
    std::string CheckFields() { return Checks("Text11", "Text12", "Text13"); }
    std::string ImportFields() { return Checks("Text21", "Text22", "Text23"); }
    int FailedDownloads()
    {
        const std::uint16_t sheet = forms->GetFormId("USWEFWkSht2");
        ICalcForm* copy = forms->GetFormCopyAt(sheet, 1);
        return copy->GetField(forms->GetFieldId(sheet, "W2DownloadFailedAttemptCnt", 0))->GetInt();
    }

    // A service set to the W-2 with a passed employer check.
    void Checked()
    {
        transport.Answer(200, FakeW2Services::ProviderList(kQuestions));
        service.Init(forms, copyNumber, nullptr);
        service.SetEin("12-3456789");
        ASSERT_TRUE(service.CheckEin());
        // Forgets the check's own request, so that sent[0] is the download. The failure counter
        // lives on the sheet and is not reset by a new Init.
        transport.sent.clear();
    }

    FormTest::FormTestHost host;
    IFormManager* forms = nullptr;
    std::uint16_t w2Form = 0;
    std::uint16_t copyNumber = 0;
    TestSupport::ScriptedW2Transport transport;
    W2ImportService service;
};

TEST_F(W2ImportServiceTest, AKnownEmployerPassesTheCheckAndKeepsItsProviders)
{
    transport.testMode = true;
    transport.Answer(200, FakeW2Services::ProviderList(kQuestions, "Sign in", "https://help.test"));
    service.Init(forms, copyNumber, nullptr);
    service.SetEin("12-3456789");
    EXPECT_TRUE(service.CheckEin());
    EXPECT_EQ("001", CheckFields());
    EXPECT_TRUE(Field("Text13")->HasFlag(0x24000000));
    ASSERT_EQ(1u, transport.sent.size());
    EXPECT_EQ("/W2Import/IsEinValid?isTest=true&ein=12-3456789&olTaxId=0", transport.sent[0].path);
    EXPECT_EQ("", transport.sent[0].body);
    ASSERT_NE(nullptr, service.GetAuthInfo());
    EXPECT_EQ("Sign in", service.GetAuthInfo()->instructionText);
    EXPECT_EQ("https://help.test", service.GetHelpInfo()->url);
}

TEST_F(W2ImportServiceTest, EachFailedCheckSaysWhetherTheServiceWasReached)
{
    // The status outweighs being reached: a 500 does arrive, yet ends as "100" like no connection
    // at all. A 204, or a 200 whose body is unusable or does not know the employer, gives "010".
    const struct {
        const char* name;
        bool reached;
        int status;
        const char* body;
        const char* checks;
    } cases[] = {
        {"not reached", false, 0, "", "100"},
        {"server error", true, 500, "oops", "100"},
        {"no content", true, 204, "", "010"},
        {"employer unknown", true, 200, R"({"foundEin":false,"providers":[]})", "010"},
        {"not JSON", true, 200, "<html>", "010"},
    };
    for (const auto& c : cases) {
        transport.answers.push_back({c.reached, c.status, c.body});
        service.Init(forms, copyNumber, nullptr);
        service.SetEin("12-3456789");
        EXPECT_FALSE(service.CheckEin()) << c.name;
        EXPECT_EQ(c.checks, CheckFields()) << c.name;
        EXPECT_EQ(nullptr, service.GetAuthInfo()) << c.name;
    }
}

TEST_F(W2ImportServiceTest, AnEmptyEinFailsTheCheckWithoutARequest)
{
    service.Init(forms, copyNumber, nullptr);
    service.SetEin("");
    EXPECT_FALSE(service.CheckEin());
    EXPECT_EQ("010", CheckFields());
    EXPECT_TRUE(transport.sent.empty());
}

// Pressed before any check: no return to write to, nothing changes.
TEST_F(W2ImportServiceTest, ImportBeforeAnyCheckChangesNothing)
{
    // Init has not run, so the service was given neither a form manager nor a copy number. It has
    // to return before using either.
    service.Import();
    EXPECT_TRUE(transport.sent.empty());
    EXPECT_EQ("000", ImportFields());
    EXPECT_EQ(0, FailedDownloads());
}

TEST_F(W2ImportServiceTest, ADownloadSendsTheTypedAnswersAndWritesTheW2)
{
    Checked();
    transport.Answer(200, FakeW2Services::Download({FakeW2Services::W2(FakeW2Services::SampleW2("52000.00", 1))}));
    service.Import();
    EXPECT_EQ("001", ImportFields());
    // Amounts are whole cents: "52000.00" becomes 52000 * 100 = 5200000.
    EXPECT_EQ(5200000, Field("ImpWages")->GetAmount());
    EXPECT_EQ("", Text("W2ImportSSN"));
    EXPECT_EQ("", Text("W2ImportPIN"));
    EXPECT_EQ("", Text("Text1")) << "the typed credentials are not kept";
    EXPECT_EQ("", Text("Text3"));
    EXPECT_EQ(1, forms->GetCopyCount(w2Form));
    EXPECT_EQ(0, FailedDownloads());

    ASSERT_EQ(1u, transport.sent.size());
    EXPECT_EQ("/W2Import/ImportW2", transport.sent[0].path);
    // Parsing the body back checks the escaping: the quote and the backslash typed into Text3 have
    // to come out unchanged.
    const Tax::JsonDocument body(transport.sent[0].body);
    ASSERT_FALSE(body.HasError()) << transport.sent[0].body;
    const Json::Value& credentials = body.Root()["importW2Info"]["credentialParams"]["credentials"];
    ASSERT_EQ(2u, credentials.size());
    EXPECT_EQ("400001234", credentials[0]["authenticationFieldValue"].asString()) << "hyphens stripped";
    EXPECT_EQ("X9\"\\Y", credentials[1]["authenticationFieldValue"].asString()) << "Text3, quotes kept";
    EXPECT_EQ("Acme Corp", body.Root()["company"].asString());
}

TEST_F(W2ImportServiceTest, EachFailedDownloadIsCountedAndClassed)
{
    // Goes out with status 500 below. The amount of 0 expected afterwards shows that the status is
    // judged before the body; a written "1.00" would read 100.
    const std::string w2 = FakeW2Services::Download({FakeW2Services::W2(FakeW2Services::SampleW2("1.00", 0))});
    // Unlike the employer check, a download puts a server error under "010". Here "100" is left
    // for a service that was not reached or that answers with code 14600. Where 15502 and 15500
    // share one answer, the later 15500 decides, because rejecting codes are looked for first.
    const struct {
        const char* name;
        bool reached;
        int status;
        std::string body;
        const char* checks;
    } cases[] = {
        {"not reached", false, 0, "", "100"},
        {"server error", true, 500, w2, "010"},
        {"no content", true, 204, "", "010"},
        {"sign-on refused", true, 200, FakeW2Services::Status(15500, "Your sign-on was unsuccessful"), "010"},
        {"refused and failed: refused wins", true, 200,
         FakeW2Services::Status(15502, "x") + FakeW2Services::Status(15500, "y"), "010"},
        {"service failed", true, 200, FakeW2Services::Status(14600, "down"), "100"},
        {"code 2000 without a message", true, 200, "<STATUS><CODE>2000</STATUS>", "010"},
        {"no W-2 in the answer", true, 200, FakeW2Services::Download({}), "010"},
    };
    int failures = 0;
    for (const auto& c : cases) {
        Checked();
        transport.answers.push_back({c.reached, c.status, c.body});
        service.Import();
        EXPECT_EQ(c.checks, ImportFields()) << c.name;
        // Checked() starts each round afresh but leaves the counter alone, so it climbs from 1 to
        // 8 over the eight cases.
        EXPECT_EQ(++failures, FailedDownloads()) << c.name;
        EXPECT_EQ(0, Field("ImpWages")->GetAmount()) << c.name;
        EXPECT_EQ("400001234", Text("W2ImportSSN")) << c.name << ": kept for another try";
        EXPECT_EQ("400-00-1234", Text("Text1")) << c.name;
    }
}

// An answer without a W-2 is no success: the user is told, not left with
// a W-2 that never came.
TEST_F(W2ImportServiceTest, ADownloadWithoutAW2IsNoSuccess)
{
    Checked();
    transport.Answer(200, FakeW2Services::Download({}));
    service.Import();
    // A refused sign-on gives "010" as well; this flag is what marks an answer that held no W-2.
    EXPECT_TRUE(service.GetFlags().noW2Found);
    EXPECT_EQ("010", ImportFields());
}

// A code counts as a whole number: "<CODE>20001" is not the rejecting 2000.
TEST(W2ReplyStatusTest, CodesAreFoundAsWholeNumbersRejectionsFirst)
{
    // Neighbouring codes fall into different classes, 14600 failed but 14601 rejected, 15500
    // rejected but 15501 failed, so matching by range or prefix would misfile them. The tag is
    // case-sensitive: the lower-case one finds nothing.
    const struct {
        const char* answer;
        W2ReplyStatus status;
    } cases[] = {
        {"<CODE>0", W2ReplyStatus::None},
        {"<CODE>2000", W2ReplyStatus::Rejected},
        {"<CODE>20001<MESSAGE>x", W2ReplyStatus::None},
        {"<CODE>14601", W2ReplyStatus::Rejected},
        {"<CODE>14600", W2ReplyStatus::ServiceFailed},
        {"<CODE>15502<CODE>15500", W2ReplyStatus::Rejected},
        {"<CODE>15501", W2ReplyStatus::ServiceFailed},
        {"<code>15500", W2ReplyStatus::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.status, FindW2ReplyStatus(c.answer)) << c.answer;
}

// Several W-2s of one answer each get a copy of their own; the first goes
// into the copy the download started from.
TEST_F(W2ImportServiceTest, SeveralW2sOfOneAnswerEachGetACopy)
{
    Checked();
    transport.Answer(200, FakeW2Services::Download({FakeW2Services::W2(FakeW2Services::SampleW2("100.00", 0)),
                                                   FakeW2Services::W2(FakeW2Services::SampleW2("200.00", 9))}));
    service.Import();
    EXPECT_EQ("001", ImportFields());
    // The first W-2 reuses the start copy; the second is too large for one copy and takes two
    // more, 1 + 2 = 3. The assert also guards the access to position 2 below.
    ASSERT_EQ(3, forms->GetCopyCount(w2Form)) << "the start copy, the second W-2 and its spill-over";
    EXPECT_EQ(10000, Field("ImpWages")->GetAmount()) << "the first W-2 stays in the start copy";
    EXPECT_EQ(20000, forms->GetFormCopyAt(w2Form, 2)->GetField(forms->GetFieldId(w2Form, "ImpWages", 0))->GetAmount());
}

// The limit counts every part as a new copy: 97 W-2s there, 100 allowed, 4
// parts needed.
TEST_F(W2ImportServiceTest, ADownloadPastTheCopyLimitWritesNothing)
{
    Checked();
    // Stops three copies below the limit. The assert ends the test if a copy cannot be added,
    // where the loop could otherwise run forever.
    while (forms->GetCopyCount(w2Form) < forms->GetMaxCopies(w2Form) - 3)
        ASSERT_NE(nullptr, forms->AddFormCopy(w2Form, CalcModule::AddCopyMode::New, nullptr));
    const int before = forms->GetCopyCount(w2Form);
    // The first W-2 needs three parts and the second needs one: 97 + 4 = 101 is over 100, although
    // the first part would reuse the start copy. The limit is tested before anything is written,
    // so copy count and wages stay as they were.
    transport.Answer(200, FakeW2Services::Download({FakeW2Services::W2(FakeW2Services::SampleW2("1.00", 17)),
                                                   FakeW2Services::W2(FakeW2Services::SampleW2("2.00", 0))}));
    service.Import();
    EXPECT_TRUE(service.GetFlags().copyLimitError);
    EXPECT_EQ("010", ImportFields());
    EXPECT_EQ(1, FailedDownloads());
    EXPECT_EQ(before, forms->GetCopyCount(w2Form));
    EXPECT_EQ(0, Field("ImpWages")->GetAmount());

    // Three parts fit exactly.
    transport.Answer(200, FakeW2Services::Download({FakeW2Services::W2(FakeW2Services::SampleW2("1.00", 17))}));
    // No new check is needed, as the providers survive the failed download: 97 + 3 = 100 is still
    // allowed.
    service.Import();
    EXPECT_EQ("001", ImportFields());
}

// After a failed check the next download still starts with cleared flags
// and uses whatever the provider list holds (here: none).
TEST_F(W2ImportServiceTest, ADownloadAfterAFailedCheckHasNoProviderToAsk)
{
    transport.answers.push_back({});
    service.Init(forms, copyNumber, nullptr);
    service.SetEin("12-3456789");
    EXPECT_FALSE(service.CheckEin());
    transport.sent.clear();
    service.Import();
    // With no provider there is no request to send, but the attempt still counts as failed and is
    // classed like a service that was not reached.
    EXPECT_TRUE(transport.sent.empty());
    EXPECT_EQ("100", ImportFields());
    EXPECT_EQ(1, FailedDownloads());
}

// The credentials never reach the log.
TEST_F(W2ImportServiceTest, TheLogNeverHoldsTheCredentials)
{
    TestSupport::LogCapture log;
    Checked();
    transport.Answer(500, "no");
    service.Import();
    // The service's message repeats the SSN, so copying the reply text into the log would fail
    // this test.
    transport.Answer(200, FakeW2Services::Status(15500, "Your sign-on was unsuccessful for 400001234"));
    service.Import();
    // Shows that the capture holds the download's entries; the searches below would also pass on
    // an empty log.
    EXPECT_TRUE(log.Contains("W2ImportService::RequestImport")) << log.Dump();
    // "1234" catches a masked SSN that keeps its last four digits. The EIN does not trip it,
    // because a hyphen splits those digits there.
    for (const char* secret : {"400-00-1234", "400001234", "1234", "X9"})
        EXPECT_FALSE(log.Contains(secret)) << secret << "\n" << log.Dump();
}

}  // namespace

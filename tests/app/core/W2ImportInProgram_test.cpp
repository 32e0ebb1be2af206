// The W-2 import service's road in the running program: the real main
// window over the stand-in 1040 modules, the W-2 service a fake on
// 127.0.0.1. A W-2's EIN is checked when the user continues, the provider's
// questions make the next page, and its Import button downloads the W-2 into
// the return.
#include <gtest/gtest.h>

#include <string>

#include "app/core/CTaxApp.h"
#include "imports/w2/W2Import.h"
#include "app/core/StartupObjects.h"
#include "app/frame/CTaxView.h"
#include "app/frame/MainViewPageHost.h"
#include "modules/access/FormLocator.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/IFormManager.h"
#include "store/refund/RefundChangeEvent.h"
#include "store/refund/RefundSnapshot.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/support/FakeW2Services.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"

namespace {

using InterviewProgramTest::InterviewProgram;
using TestSupport::FakeW2Services;

// Follows a W-2 through two exchanges with the fake service: Continue sends the EIN and the answer
// decides which question comes next, then the Import button sends the typed sign-in values and
// fills the return. The answers to both exchanges are set on the fake before EnterW2AndContinue or
// the click that triggers them. The outcome of each step is kept in numbered text fields of the
// W-2, which the tests read together with the question shown. The failed-attempt counter and the
// refund history show what the import left behind in the return.
class W2ImportInProgram : public InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
    void BeforeStart() override { app->WriteProfileString("SERVICEADDRESS", "45", w2.BaseUrl()); }

    // A new W-2 typed with the EIN; Continue checks its employer.
    void EnterW2AndContinue(const char* ein)
    {
        NewReturn();
        ASSERT_NE(Interview(), nullptr);
        app->Views().GotoInterviewQuestion("IV_USInterview", "W2Entry");
        ASSERT_EQ(Shown(), "IV_USINTERVIEW_W2ENTRY");
        Enter("USDW2", "EIN", ein);
        Enter("USDW2", "EmpName", "Acme Corp");
        // This click sends the employer check, so the fake's answer to it must already be set when
        // the helper is called.
        Click(Interview()->ContinueButton());
    }
    static std::string W2Text(int position, const char* field)
    {
        // Positions start at 1, the copy the user typed; a W-2 with too many codes continues on
        // copy 2.
        return FormLocator(&theModuleManager, "USDW2", static_cast<std::uint16_t>(position), false).GetText(field, 0);
    }
    static ICalcField* Field(const char* form, const char* field)
    {
        ICalcField* found = FormLocator(&theModuleManager, form, 1, false).GetField(field, 0);
        // Only recorded, because a fatal ASSERT cannot be used in a function that returns a value.
        // The null goes on to the callers, which turn it into -1.
        EXPECT_NE(found, nullptr) << form << "." << field;
        return found;
    }
    static int W2Int(const char* field) { return Field("USDW2", field) ? Field("USDW2", field)->GetInt() : -1; }
    static std::int64_t Wages() { return Field("USF1040", "Wages") ? Field("USF1040", "Wages")->GetAmount() : -1; }
    static int FailedDownloads()
    {
        ICalcField* counter = Field("USWEFWkSht2", "W2DownloadFailedAttemptCnt");
        return counter != nullptr ? counter->GetInt() : -1;
    }

    FakeW2Services w2;
    TestSupport::TrustFakeServers trust;
};

TEST_F(W2ImportInProgram, TheProvidersQuestionsFollowTheW2AndImportBringsItIn)
{
    // Two sign-in values are asked for, and they are answered below in Text1 and Text3, in the
    // order given here.
    w2.AnswerCheck(FakeW2Services::ProviderList({{"c-ssn", "Your social security number"},
                                                 {"c-code", "Your W-2 import code"}},
                                                "Sign in to Payroll One to fetch your W-2"));
    // Nine box-12 codes are one more than a copy holds, which forces the import to add a second
    // W-2.
    w2.AnswerImport(FakeW2Services::Download({FakeW2Services::W2(FakeW2Services::SampleW2("52,000.00", 9))}));
    EnterW2AndContinue("12-3456789");

    ASSERT_EQ(Shown(), "IV_USINTERVIEW_W2IMPORT");
    ASSERT_EQ(w2.Server().RequestCount(), 1u);
    // The EIN goes out with its dash as typed, unlike the sign-in values sent later.
    EXPECT_EQ(w2.Server().LastRequest().query, "isTest=false&ein=12-3456789&olTaxId=0");
    const std::string html = Interview()->PageHost().Html();
    EXPECT_NE(html.find("Sign in to Payroll One to fetch your W-2"), std::string::npos) << html;
    EXPECT_NE(html.find("Your social security number"), std::string::npos) << html;
    EXPECT_NE(html.find("Your W-2 import code"), std::string::npos) << html;
    EXPECT_NE(html.find("IDC_W2IMPORT_DATA"), std::string::npos) << html;
    // The check's result is told apart by field: Text13 is 1 when a provider is found, Text12 when
    // the employer is unknown and Text11 when the service cannot be reached.
    EXPECT_EQ(W2Int("Text13"), 1);

    const std::int64_t wagesBefore = Wages();
    Enter("USDW2", "Text1", "400-00-1234");
    Enter("USDW2", "Text3", "AB-12");
    Interview()->OnHtmlButton("IDC_W2IMPORT_DATA", "");
    Pump();

    ASSERT_EQ(w2.Server().RequestCount(), 2u);
    const TestSupport::ReceivedRequest download = w2.Server().LastRequest();
    EXPECT_EQ(download.path, FakeW2Services::kImportPath);
    // Dashes are taken out of both values before sending: 400-00-1234 becomes 400001234 and AB-12
    // becomes AB12.
    EXPECT_NE(download.body.find(R"("authenticationFieldValue":"400001234")"), std::string::npos) << download.body;
    EXPECT_NE(download.body.find(R"("authenticationFieldValue":"AB12")"), std::string::npos) << download.body;

    // Text23 marks an import that worked; a refused one sets Text22 instead.
    EXPECT_EQ(W2Int("Text23"), 1);
    EXPECT_EQ(theModuleManager.GetFederalModule()->GetFormManager()->GetCopyCount(
                  theModuleManager.GetFederalModule()->GetFormManager()->GetFormId("USDW2")),
              2)
        << "nine box-12 codes need a second copy";
    // Eight codes fit on a copy: the eighth, G, is the last on copy 1 and the ninth, P, opens copy
    // 2.
    EXPECT_EQ(W2Text(1, "Code8"), "G");
    EXPECT_EQ(W2Text(2, "Code1"), "P");
    // The wages count once although there are two copies. Had the second copy repeated them, the
    // rise would be 10400000 cents instead of 5200000.
    EXPECT_EQ(Wages(), wagesBefore + 5200000);
    EXPECT_EQ(FailedDownloads(), 0);
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_W2REVIEW") << "the interview goes on";

    RefundSnapshot* refund = theModuleManager.GetRefundSnapshot();
    ASSERT_NE(refund, nullptr);
    ASSERT_FALSE(refund->GetHistory().empty());
    const RefundChangeRecord& last = refund->GetHistory().back();
    EXPECT_EQ(last.type, RefundChangeW2Import);
    EXPECT_TRUE(last.description.starts_with("W-2 Import - ")) << last.description;
}

TEST_F(W2ImportInProgram, ARefusedDownloadIsCountedAndToldOnItsOwnPage)
{
    w2.AnswerCheck(FakeW2Services::ProviderList({{"c-ssn", "SSN"}}));
    w2.AnswerImport(FakeW2Services::Status(15500, "Your sign-on was unsuccessful"));
    EnterW2AndContinue("12-3456789");
    ASSERT_EQ(Shown(), "IV_USINTERVIEW_W2IMPORT");

    Interview()->OnHtmlButton("IDC_W2IMPORT_DATA", "");
    Pump();
    // The refusal is told by a page of the interview and not by a message box, so no prompt is
    // scripted here.
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_W2IMPORTFAILED");
    EXPECT_EQ(W2Int("Text22"), 1);
    EXPECT_EQ(FailedDownloads(), 1);
    EXPECT_EQ(W2Text(1, "ImportEIN"), "");
}

TEST_F(W2ImportInProgram, AnUnknownEmployerOrAServiceDownSkipsTheImportPage)
{
    w2.AnswerCheck(R"({"foundEin":false,"providers":[]})");
    EnterW2AndContinue("98-7654321");
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_W2REVIEW");
    // An unknown employer and an unreachable service lead to the same next question, so only these
    // fields show which of the two happened.
    EXPECT_EQ(W2Int("Text12"), 1);

    // Stopped only after the first pass, which needs a running service to answer that the employer
    // is unknown. Going back and continuing again then repeats the check against a dead address.
    w2.Server().Stop();
    Click(Interview()->BackButton());
    ASSERT_EQ(Shown(), "IV_USINTERVIEW_W2ENTRY");
    Click(Interview()->ContinueButton());
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_W2REVIEW");
    EXPECT_EQ(W2Int("Text11"), 1);
}

// Import before any employer of this return was checked says what is
// missing and asks nothing.
TEST_F(W2ImportInProgram, ImportBeforeAnyCheckSaysWhatIsMissing)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    // The question is remembered, not named, because the test only cares that the button leaves
    // the interview where it was.
    const std::string shown = Shown();
    TestSupport::PromptScript prompts;
    prompts.Expect(W2Import::kCheckEmployerFirst, platform::IDOK);
    Interview()->OnHtmlButton("IDC_W2IMPORT_DATA", "");
    Pump();
    EXPECT_EQ(prompts.Pending(), 0u);
    EXPECT_EQ(w2.Server().RequestCount(), 0u);
    // Nothing was sent, so the attempt does not count as a failed download.
    EXPECT_EQ(FailedDownloads(), 0);
    EXPECT_EQ(Shown(), shown);
}

// The W-2 information page offers both downloads: the SSN and import code
// with its own button, and the employer's EIN, checked on Continue.
TEST_F(W2ImportInProgram, TheW2InformationPageLeadsToTheProvidersQuestions)
{
    // Set before the page is opened, since Continue on it is what asks for the providers.
    w2.AnswerCheck(FakeW2Services::ProviderList({{"c-ssn", "Your SSN"}}));
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    app->Views().GotoInterviewQuestion("IV_USDW2", "Summary");
    ASSERT_EQ(Shown(), "IV_USDW2_SUMMARY");
    const std::string html = Interview()->PageHost().Html();
    // Input fields appear in the page as form and field joined by a dot, so these strings show
    // that both roads are offered: the SSN, code and button of one, and the EIN of the other.
    for (const char* part : {"USDW2.W2ImportSSN", "USDW2.W2ImportPIN", "IDC_IMPORT_W2", "USDW2.EIN"})
        EXPECT_NE(html.find(part), std::string::npos) << part << "\n" << html;
    // Only the EIN is typed; the SSN and code stay blank, so Continue has nothing but the employer
    // check to go by.
    Enter("USDW2", "EIN", "12-3456789");
    Click(Interview()->ContinueButton());
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_W2IMPORT");
    EXPECT_NE(Interview()->PageHost().Html().find("Your SSN"), std::string::npos);
}

}  // namespace

// The W-2 download over OFX in the running program: the real main window
// over the stand-in 1040 modules, the outside W-2 service an HTTPS fake on
// 127.0.0.1. The W-2 information page's Import W-2 button sends the SSN and
// import code typed on the W-2 and brings the service's W-2s into the return.
#include <gtest/gtest.h>

#include <string>

#include "app/core/CTaxApp.h"
#include "app/core/StartupObjects.h"
#include "app/frame/CTaxView.h"
#include "modules/access/FormLocator.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/IFormManager.h"
#include "modules/w2/CW2Importer.h"
#include "store/refund/RefundChangeEvent.h"
#include "store/refund/RefundSnapshot.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/support/FakeServer.h"
#include "tests/support/FakeW2Services.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"

namespace {

using InterviewProgramTest::InterviewProgram;
using TestSupport::FakeReply;
using TestSupport::FakeServer;
using TestSupport::FakeW2Services;

// Plays the import from the typed SSN and code to the changed return, with both outside services
// replaced by local fakes. BeforeStart points the program's profile at the fakes, Reply sets the
// download's answer, OpenW2Page types the credentials and PressImportW2 runs the import. Answers
// and expected prompts must therefore be in place before the button is pressed. The tests then
// compare what the service received with the W-2's status fields, the wages on the 1040, the
// failed-attempt counter and the question shown.
class W2DownloadInProgram : public InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
    void BeforeStart() override
    {
        app->WriteProfileString("W2EXPRESS", "ProductionHost", "127.0.0.1:" + std::to_string(service.Port()));
        // The question after the W-2 page checks the employer with the W-2
        // import service; here it finds none.
        app->WriteProfileString("SERVICEADDRESS", "45", w2Service.BaseUrl());
    }

    // The W-2 information page of a new return with the SSN and import code.
    void OpenW2Page(const char* ssn, const char* code)
    {
        NewReturn();
        ASSERT_NE(Interview(), nullptr);
        app->Views().GotoInterviewQuestion("IV_USDW2", "Summary");
        ASSERT_EQ(Shown(), "IV_USDW2_SUMMARY");
        Enter("USDW2", "W2ImportSSN", ssn);
        Enter("USDW2", "W2ImportPIN", code);
    }
    void PressImportW2()
    {
        Interview()->OnHtmlButton("IDC_IMPORT_W2", "");
        Pump();
    }
    static ICalcField* Field(const char* form, const char* field)
    {
        ICalcField* found = FormLocator(&theModuleManager, form, 1, true).GetField(field, 0);
        // A fatal ASSERT cannot be used in a function that returns a value, so a missing field is
        // only recorded here and null is still returned; callers must check for it.
        EXPECT_NE(found, nullptr) << form << "." << field;
        return found;
    }
    // A missing field gives -1, which matches none of the values the tests expect, so the test
    // fails instead of crashing on a null pointer.
    static int W2Int(const char* field) { return Field("USDW2", field) ? Field("USDW2", field)->GetInt() : -1; }
    static std::string W2Text(const char* field)
    {
        return FormLocator(&theModuleManager, "USDW2", 1, true).GetText(field, 0);
    }
    static std::int64_t Wages() { return Field("USF1040", "Wages") ? Field("USF1040", "Wages")->GetAmount() : -1; }
    static int FailedDownloads()
    {
        // The counter lives on a worksheet of its own and not on the W-2, so it is read from
        // there.
        ICalcField* counter = Field("USWEFWkSht2", "W2DownloadFailedAttemptCnt");
        return counter != nullptr ? counter->GetInt() : -1;
    }
    // Answers only a POST to the production path; the importer has to use just that method and
    // path to receive this text.
    void Reply(const std::string& ofx) { service.Answer("POST", CW2Importer::kProductionPath, FakeReply::Text(ofx)); }

    FakeServer service{FakeServer::Https};
    FakeW2Services w2Service;
    TestSupport::TrustFakeServers trust;
};

TEST_F(W2DownloadInProgram, ImportW2DownloadsTheW2AndTheWagesChange)
{
    Reply(FakeW2Services::Download({FakeW2Services::W2(FakeW2Services::SampleW2("52,000.00", 2))}));
    OpenW2Page("400-00-1234", "AB12");
    // Taken after the credentials are typed and before the import, so the difference below comes
    // from the import alone.
    const std::int64_t wagesBefore = Wages();
    TestSupport::PromptScript prompts;
    PressImportW2();

    ASSERT_EQ(service.RequestCount(), 1u);
    const TestSupport::ReceivedRequest request = service.LastRequest();
    EXPECT_TRUE(request.secure);
    EXPECT_EQ(request.path, CW2Importer::kProductionPath);
    EXPECT_NE(request.body.find("<USERID>400001234</USERID>"), std::string::npos) << "dashes removed";
    EXPECT_NE(request.body.find("<USERPASS>AB12</USERPASS>"), std::string::npos);
    // The nine digits end in the SSN's last four, not the whole number. The closing tag is left
    // out of the search, so more may follow them.
    EXPECT_NE(request.body.find("<TRNUID>000001234"), std::string::npos);

    // Amounts are whole cents: 52,000.00 on the W-2 adds 5200000.
    EXPECT_EQ(Wages(), wagesBefore + 5200000);
    EXPECT_EQ(W2Int("W2ImportStatus"), 1);
    EXPECT_EQ(W2Text("W2ImportSSN"), "") << "the credentials are not kept once used";
    EXPECT_EQ(W2Text("W2ImportPIN"), "");
    EXPECT_EQ(W2Text("EIN"), "12-3456789");
    EXPECT_EQ(FailedDownloads(), 0);
    EXPECT_NE(Shown(), "IV_USDW2_SUMMARY") << "the interview goes on";

    RefundSnapshot* refund = theModuleManager.GetRefundSnapshot();
    ASSERT_NE(refund, nullptr);
    // Must hold before back() is called, which is undefined on an empty history. The last record
    // is the one to look at, since earlier changes may have left their own.
    ASSERT_FALSE(refund->GetHistory().empty());
    EXPECT_EQ(refund->GetHistory().back().type, RefundChangeW2Import);
}

TEST_F(W2DownloadInProgram, ARefusedCodeShowsTheMessageAndKeepsWhatWasTyped)
{
    // The refusal is a status inside an OFX answer, so the exchange itself completes: one request
    // is counted, and the failure shows as SignInError, not ConnectionError.
    Reply(FakeW2Services::Status(15500, "Your sign-on was unsuccessful"));
    OpenW2Page("400-00-1234", "WRONG");
    const std::int64_t wagesBefore = Wages();
    TestSupport::PromptScript prompts;
    prompts.Expect(CW2Importer::kInvalidSsnOrCode, platform::IDOK);
    PressImportW2();

    EXPECT_EQ(prompts.Pending(), 0u);
    EXPECT_EQ(service.RequestCount(), 1u);
    EXPECT_EQ(W2Int("SignInError"), 1);
    EXPECT_EQ(W2Int("W2ImportStatus"), 0);
    EXPECT_EQ(FailedDownloads(), 1);
    EXPECT_EQ(Wages(), wagesBefore);
    // Unlike after a successful import, the code stays in its field.
    EXPECT_EQ(W2Text("W2ImportPIN"), "WRONG");
    EXPECT_EQ(Shown(), "IV_USDW2_SUMMARY") << "the user stays to correct the code";
}

TEST_F(W2DownloadInProgram, AnUnreachableServiceOrNoW2SaysSoWithTheLastFourOnly)
{
    OpenW2Page("400-00-1234", "AB12");
    // Stopped only now, after the page is open, so that the program still holds the address and
    // the button's own connection is what fails.
    service.Stop();
    TestSupport::PromptScript prompts;
    prompts.Expect("Unable to connect to W-2 import servers for SSN=***-**-1234", platform::IDOK);
    PressImportW2();
    EXPECT_EQ(prompts.Pending(), 0u);
    EXPECT_EQ(W2Int("ConnectionError"), 1);
    EXPECT_EQ(FailedDownloads(), 1);
}

TEST_F(W2DownloadInProgram, AnswerWithoutAW2IsNoSuccess)
{
    // A well-formed download with an empty list: the sign-on works, yet the attempt still counts
    // as failed and the interview stays on its page.
    Reply(FakeW2Services::Download({}));
    OpenW2Page("400-00-1234", "AB12");
    TestSupport::PromptScript prompts;
    prompts.Expect("No W-2 found for SSN=***-**-1234", platform::IDOK);
    PressImportW2();
    EXPECT_EQ(prompts.Pending(), 0u);
    EXPECT_EQ(W2Int("W2ImportStatus"), 0);
    EXPECT_EQ(FailedDownloads(), 1);
    EXPECT_EQ(Shown(), "IV_USDW2_SUMMARY");
}

TEST_F(W2DownloadInProgram, WithoutSsnAndCodeItAsksForThemAndSendsNothing)
{
    // Only the code is left blank; one missing value is enough to stop the import.
    OpenW2Page("400-00-1234", "");
    TestSupport::PromptScript prompts;
    prompts.Expect(CW2Importer::kEnterSsnAndCode, platform::IDOK);
    PressImportW2();
    EXPECT_EQ(prompts.Pending(), 0u);
    EXPECT_EQ(service.RequestCount(), 0u);
    // An attempt that never reached the point of sending is not counted as a failed download,
    // while one that could not connect is.
    EXPECT_EQ(FailedDownloads(), 0);
}

}  // namespace

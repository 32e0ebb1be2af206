// The brokerage (1099) import on the real main window, offscreen, with the
// web engine: File > Import > 1099 Information, the page's Import 1099
// button pressed on the page, and the import dialog on a hosted page of our own served over TLS
// by a fake on 127.0.0.1; its documents' hand-back, and a broker sign-on
// through the fake directory and OFX server, reviewed and imported.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenuBar>
#include <string>
#include <vector>

#include "app/program/ProgramImports.h"
#include "imports/brokerage/BrokerageImport.h"
#include "foundation/constants/CommandIds.h"
#include "html/browser/EngineInterface.h"
#include "platform/core/FileOps.h"
#include "imports/brokerage/OfxBrowserDlg.h"
#include "interview/pages/qrml/QRMLInterviewBrowser.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "online/http/ServerInfo.h"
#include "online/http/ServerMode.h"
#include "platform/ui/MenuResources.h"
#include "store/refund/RefundSnapshot.h"
#include "tests/app/core/ImportQuestionProgram.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/FakeOfxServer.h"
#include "tests/support/FakeServer.h"
#include "tests/support/PromptScript.h"

namespace {

using TestSupport::FakeOfxServer;
using TestSupport::FakeServer;

// The hosted page of our own: a broker login form and what its LoadStep2
// does with the program's text (puts it in place of the login).
constexpr const char* kHostedPage = R"(<!DOCTYPE html><html><head><title>Hosted import</title>
<script>
window.step2Calls = 0;
function LoadStep2(text) { window.step2Calls++; window.step2 = text; document.getElementById('step2').innerHTML = text; }
</script></head><body>
<form id="login" method="post" action="/login"><input type="hidden" name="action" value="Login">
<input name="brokerage" id="brokerage" value="tdameritrade"><input name="owner" value="T">
<input name="tdameritrade_acctNum" value="12345"><input name="tdameritrade_docID" type="password" value="p&amp;ss"></form>
<div id="step2"></div></body></html>)";

// Runs the brokerage import against three fake servers: one hosts the import page, the other two
// are the broker directory and the OFX server. SetUp points the program's service addresses at
// them. Each test then presses the page's import button, and a DialogScript callback plays the
// user inside the dialog that opens. What came in is judged by the form copies and amounts of the
// open return, so AtTheImportQuestion has to run first.
class ImportsInProgram : public InterviewProgramTest::ImportQuestionProgram {
protected:
    void SetUp() override
    {
        ImportQuestionProgram::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be checked here
        // before the rest relies on what the base prepared.
        if (IsSkipped()) return;
        // The page is served over HTTPS under the tests' own certificate authority, which the web
        // engine must accept before it loads anything. An unreadable file gives an empty text
        // here, and the trouble then shows up as a page that never loads.
        HtmlBrowser::TrustLocalTestAuthority(platform::ReadWholeFile(FakeServer::CaFile()).value_or(""));
        FakeReply page = TestSupport::FakeReply::Text(kHostedPage);
        // Sent as HTML so that the engine builds the form and runs the script that defines
        // LoadStep2.
        page.contentType = "text/html";
        // As the fallback, the page answers whatever path and query the dialog asks for, so the
        // long address with its counts needs no route of its own.
        hosted.SetFallback(page);
        const struct {
            int id;
            std::string address;
        } services[] = {{Service::ServerOfxImport, hosted.BaseUrl()},
                        {Service::serverGetOFX, brokers.Directory().BaseUrl()},
                        {Service::ServerBrokerOfx, brokers.Ofx().BaseUrl()}};
        for (const auto& s : services)
            app->WriteProfileString("SERVICEADDRESS", std::to_string(s.id).c_str(), s.address);
        // Has to follow the writes above, so that the addresses read are the fakes' ones.
        ServerMode::instance().readAgain();
    }
    // This runs even when SetUp returned early. The trust and the ServerMode instance are not part
    // of the fixture, so both are reset here to keep them from reaching the next test.
    void TearDown() override
    {
        ImportQuestionProgram::TearDown();
        HtmlBrowser::TrustLocalTestAuthority({});
        ServerMode::instance().readAgain();
    }

    using FakeReply = TestSupport::FakeReply;

    // The dialog shown with the hosted page loaded in it.
    static void ShowHostedPage(OfxBrowserDlg& dialog)
    {
        // Waiting for the title rather than for any load proves that our page arrived and not an
        // error page. The assertion returns only from this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        dialog.show();
        CTaxBrowser& page = *dialog.GetBrowser();
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return page.Title() == "Hosted import"; }, 30000))
            << "the hosted page never loaded: " << page.Url().toString().toStdString();
    }
    // The login posted; the text the page's LoadStep2 was given.
    static std::string LogIn(CTaxBrowser& page, const std::string& brokerage)
    {
        // The brokerage is pasted into a quoted script string, so it must hold no quote or
        // backslash. The closing '' gives the script a plain value to return.
        Script(page, "document.getElementById('brokerage').value = '" + brokerage +
                         "'; document.getElementById('login').submit(); ''");
        // The counter lives in the page's window and starts at 0 on each load, so reaching 1 also
        // shows that the posted login did not replace the page. This is an EXPECT because a
        // function returning a string cannot use ASSERT; after a timeout the text returned is no
        // review and the caller's comparison fails as well.
        EXPECT_TRUE(BrowserTest::WaitFor([&] { return Script(page, "String(window.step2Calls)") == "1"; }, 60000))
            << "LoadStep2 was never called";
        return Script(page, "String(window.step2)");
    }

    // The count is found through the form's id, and the federal module must be loaded since its
    // pointer is not checked.
    int Copies(const char* form)
    {
        IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
        return forms->GetCopyCount(forms->GetFormId(form));
    }
    // The amount is in cents: a gain of 200 dollars reads as 20000. Tests compare it with a value
    // taken before the import.
    static std::int64_t CapitalGain()
    {
        return FormLocator(&theModuleManager, "USF1040", 1, true).GetField("CapitalGain", 0)->GetAmount();
    }

    // As members, the servers are running before SetUp asks for their addresses and stop only
    // after TearDown has finished.
    FakeServer hosted{FakeServer::Https};
    FakeOfxServer brokers;
    TestSupport::TrustFakeServers trust;
};

// Skips the broker login: the page's script hands the documents straight to the program, which
// tests the hand-back alone.
TEST_F(ImportsInProgram, TheImportButtonOpensTheHostedPageWhoseDocumentsComeIn)
{
    ASSERT_NO_FATAL_FAILURE(AtTheImportQuestion());
    TestSupport::DialogScript dialogs;
    std::string address;
    int ended = -1;
    dialogs.ExpectType<OfxBrowserDlg>(platform::IDOK, [&](OfxBrowserDlg& dialog) {
        ASSERT_NO_FATAL_FAILURE(ShowHostedPage(dialog));
        address = hosted.LastRequest().target;
        // The documents go over as one JSON text, not as a script object. The two sales give a
        // gain of 500 and a loss of 300, so a dropped or doubled sale would change the total.
        Script(*dialog.GetBrowser(), R"(window.external.CTB_SubmitOfxResponse(JSON.stringify({
            Tax1099BDocuments: [{DescriptionOfProperty: "first", Proceeds: 1500, CostOrOtherBasis: 1000},
                                {DescriptionOfProperty: "second", Proceeds: 200, CostOrOtherBasis: 500}],
            Tax1099DivDocuments: [{TotalOrdinaryDividends: 300, PayerName: "Fund Co"}],
            DirectDepositInfo: [{InstitutionName: "First Bank"}]})); '')");
        // Read before the callback returns, so this is the result the hand-back itself set and not
        // the script's own answer.
        ended = dialog.Result();
        dialog.hide();
    });
    TestSupport::PromptScript prompts;
    prompts.Expect(Brokerage::BrokerageImport::kImportSuccessful, platform::IDOK);
    const std::int64_t gainBefore = CapitalGain();
    ASSERT_NO_FATAL_FAILURE(PressPageButton("IDC_IMPORTOFX"));
    // The dialog and the closing message may come after the press has returned, so wait until both
    // scripts are used up before checking anything.
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return dialogs.Pending() == 0 && prompts.Pending() == 0; }, 60000));

    // The return is new, so each count of documents already held is 0.
    EXPECT_EQ(address, "/ofxweb/StockTransaction?isDesktop=true&form1099bCount=0&form1099divCount=0"
                       "&form1099intCount=0&form1099oidCount=0&form1099rCount=0&bankInfoCount=0"
                       "&ReturnType=1040&target=desktop");
    EXPECT_EQ(ended, platform::IDOK) << "the hand-back ends the dialog";
    EXPECT_EQ(Copies("USDCapGain"), 2);
    EXPECT_EQ(Copies("USD1099DIV"), 1);
    EXPECT_EQ(Copies("USWBankAcct"), 1);
    // Copy numbers start at 1, so this is the second sale; the X marks it as imported.
    EXPECT_EQ(FormLocator(&theModuleManager, "USDCapGain", 2, true).GetText("OFXImport", 0), "X");
    // (1,500 - 1,000) + (200 - 500) = 200 dollars, or 20000 cents.
    EXPECT_EQ(CapitalGain() - gainBefore, 20000) << "the sales reach the 1040";
}

// Documents the program cannot take (unreadable, not one object; the size
// bound is the import's own test) are refused whole: the user is told why,
// the dialog ends as a cancel and no "Successful" follows; the return is as
// it was.
TEST_F(ImportsInProgram, RefusedDocumentsAreNamedToTheUserAndImportNothing)
{
    ASSERT_NO_FATAL_FAILURE(AtTheImportQuestion());
    const struct {
        const char* name;
        // A script literal, quotes included, pasted in as the call's argument. The first case is
        // JSON cut off inside a string; the second is valid JSON with a list at the top.
        const char* script;  // the text handed back
        const char* why;
    } cases[] = {
        {"unreadable", "'{\"Tax1099BDocuments\": [{\"Proceeds\": 15'", "could not be read"},
        {"a list, not an object", "'[{\"Tax1099BDocuments\": []}]'", "are not a JSON object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::DialogScript dialogs;
        int ended = -1;
        dialogs.ExpectType<OfxBrowserDlg>(platform::IDCANCEL, [&](OfxBrowserDlg& dialog) {
            ASSERT_NO_FATAL_FAILURE(ShowHostedPage(dialog));
            Script(*dialog.GetBrowser(), std::string("window.external.CTB_SubmitOfxResponse(") + c.script + "); ''");
            ended = dialog.Result();
            dialog.hide();
        });
        TestSupport::PromptScript prompts;
        // The message is the fixed opening, then "the documents " and the case's reason, so a
        // refusal for the wrong reason fails too.
        prompts.Expect(ProgramImports::kDocumentsRefused + std::string("the documents ") + c.why, platform::IDOK);
        ASSERT_NO_FATAL_FAILURE(PressPageButton("IDC_IMPORTOFX"));
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return dialogs.Pending() == 0 && prompts.Pending() == 0; }, 60000));
        EXPECT_EQ(ended, platform::IDCANCEL);
        EXPECT_EQ(Copies("USDCapGain"), 0);
        EXPECT_EQ(theModuleManager.GetFederalModule()->GetFormManager()->GetNamedInt("F1099DLIndicator"), 0)
            << "the return is not marked as holding downloaded data";
    }
}

// Takes the whole road: login, download, review, then the import. The amounts are chosen to show
// the rounding to whole dollars and both ways an adjustment arrives.
TEST_F(ImportsInProgram, ABrokersSalesAreDownloadedReviewedAndImported)
{
    using Sale = TestSupport::OfxSale;
    const Sale a = {{"SECNAME", "Acme <Class A>"}, {"COSTBASIS", "1000.00"}, {"SALESPR", "12345.50"},
                    {"SALECODE", "B"}, {"ADJUSTMENTAMT", "250.00"}};
    // 500.49 rounds down to 500. There is no sale code or adjustment here, only the wash sale
    // fields, from which code W and the 100.00 must come.
    const Sale b = {{"SECNAME", "Beta"}, {"COSTBASIS", "500.49"}, {"SALESPR", "200.00"},
                    {"WASHSALE", "Y"}, {"WASHSALELOSSDISALLOWED", "100.00"}};
    const Sale c = {{"SECNAME", "Gamma"}, {"COSTBASIS", "10.00"}, {"SALESPR", "20.00"}};
    // Halves round away from zero: 0.50 becomes 1 and -0.50 becomes -1, a loss of 2 dollars.
    const Sale d = {{"SECNAME", "Delta"}, {"COSTBASIS", "0.50"}, {"SALESPR", "-0.50"}};
    // Two statements of two sales each, so the review must number its rows 0 to 3 across both.
    brokers.OfxAnswers(FakeOfxServer::SalesReply(std::vector<TestSupport::OfxStatement>{{a, b}, {c, d}}));
    ASSERT_NO_FATAL_FAILURE(AtTheImportQuestion());
    const std::int64_t gainBefore = CapitalGain();

    TestSupport::DialogScript dialogs;
    std::string review;
    int ended = -1;
    dialogs.ExpectType<OfxBrowserDlg>(platform::IDOK, [&](OfxBrowserDlg& dialog) {
        ASSERT_NO_FATAL_FAILURE(ShowHostedPage(dialog));
        CTaxBrowser& page = *dialog.GetBrowser();
        review = LogIn(page, "tdameritrade");
        // The hosted page has no OfxForm of its own; it came with the review text that LoadStep2
        // put into the page.
        Script(page, "document.getElementById('OfxForm').submit(); ''");
        ended = dialog.Result();
        dialog.hide();
    });
    TestSupport::PromptScript prompts;
    prompts.Expect(Brokerage::BrokerageImport::kImportSuccessful, platform::IDOK);
    ASSERT_NO_FATAL_FAILURE(PressPageButton("IDC_IMPORTOFX"));
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return dialogs.Pending() == 0 && prompts.Pending() == 0; }, 60000));

    // The review: four rows in whole dollars, the description escaped.
    EXPECT_NE(review.find("name=\"OFXCount\" value=\"4\""), std::string::npos) << review;
    EXPECT_NE(review.find("Acme &lt;Class A&gt;</div>"), std::string::npos) << review;
    EXPECT_NE(review.find("name=\"sales0\" value=\"12,346\""), std::string::npos) << review;
    EXPECT_NE(review.find("name=\"basis1\" value=\"500\""), std::string::npos) << review;
    EXPECT_NE(review.find("name=\"sales3\" value=\"-1\""), std::string::npos) << review;
    EXPECT_EQ(ended, platform::IDOK) << "the reviewed sales end the dialog";
    // The broker got the login in its body.
    EXPECT_NE(brokers.Ofx().LastRequest().body.find("<USERPASS>p&amp;ss"), std::string::npos);

    // Review rows count from 0 but form copies from 1: row sales0 is copy 1. An ASSERT, as the
    // checks below read these copies.
    ASSERT_EQ(Copies("USDCapGain"), 4);
    EXPECT_EQ(FormLocator(&theModuleManager, "USDCapGain", 1, true).GetText("PROPERTY", 0), "Acme <Class A>");
    EXPECT_EQ(FormLocator(&theModuleManager, "USDCapGain", 1, true).GetText("SALES", 0), "12346.00");
    EXPECT_EQ(FormLocator(&theModuleManager, "USDCapGain", 4, true).GetText("OFXImport", 0), "X");
    // The broker's code and adjustment, and a wash sale's disallowed loss in
    // place of an adjustment, are kept and fill Form 8949's columns (f) and (g).
    FormLocator first(&theModuleManager, "USDCapGain", 1, true);
    FormLocator second(&theModuleManager, "USDCapGain", 2, true);
    EXPECT_EQ(first.GetText("OFXSaleCode", 0), "B");
    EXPECT_EQ(first.GetText("OFXAdjustmentAmt", 0), "250.00");
    EXPECT_EQ(second.GetText("OFXAdjustmentAmt", 0), "100.00");
    // One form lists both sales, and the second argument picks the row: 0 for the first sale, 1
    // for the second.
    FormLocator form8949(&theModuleManager, "USF8949", 1, true);
    EXPECT_EQ(form8949.GetText("AdjCode", 0), "B");
    EXPECT_EQ(form8949.GetText("Adjustment", 0), "250.00");
    EXPECT_EQ(form8949.GetText("AdjCode", 1), "W");
    EXPECT_EQ(form8949.GetText("Adjustment", 1), "100.00");
    // (12,346 - 1,000 + 250) + (200 - 500 + 100) + (20 - 10) + (-1 - 1).
    EXPECT_EQ(CapitalGain() - gainBefore, 1140400);
    const auto& history = theModuleManager.GetRefundSnapshot()->GetHistory();
    ASSERT_FALSE(history.empty());
    EXPECT_EQ(history.back().description, "OFX Stock Import");
}

// What the page is given when there is nothing to review: the copy limit's
// text, or an empty text for a brokerage of no adapter. Closing the dialog
// imports nothing.
TEST_F(ImportsInProgram, ThePageHearsOfTheCopyLimitAndOfAnUnknownBrokerage)
{
    using Sale = TestSupport::OfxSale;
    const Sale sale = {{"SECNAME", "S"}, {"SALESPR", "1.00"}};
    // Four sales in all, one more than the room left below.
    brokers.OfxAnswers(FakeOfxServer::SalesReply(std::vector<TestSupport::OfxStatement>{{sale, sale}, {sale, sale}}));
    ASSERT_NO_FATAL_FAILURE(AtTheImportQuestion());
    IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
    const std::uint16_t id = forms->GetFormId("USDCapGain");
    const int most = forms->GetMaxCopies(id);
    // Leaves room for three copies. The assertion also ends the loop if a copy cannot be added,
    // which would otherwise never finish.
    while (Copies("USDCapGain") < most - 3)
        ASSERT_NE(forms->AddFormCopy(id, CalcModule::AddCopyMode::New, nullptr), nullptr);

    const struct {
        const char* brokerage;
        // The fields are the limit, the copies already there and the sales offered: with a limit
        // of 100 the text would be Error|100|97|4. The second case differs from the known
        // brokerage only in its capitals, so the name is matched by case.
        std::string expected;
    } cases[] = {{"tdameritrade", "Error|" + std::to_string(most) + "|" + std::to_string(most - 3) + "|4"},
                 {"TDAmeritrade", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.brokerage);
        TestSupport::DialogScript dialogs;
        // A value that is not empty, since an empty text is a valid answer in the second case.
        std::string given = "<not called>";
        dialogs.ExpectType<OfxBrowserDlg>(platform::IDCANCEL, [&](OfxBrowserDlg& dialog) {
            ASSERT_NO_FATAL_FAILURE(ShowHostedPage(dialog));
            given = LogIn(*dialog.GetBrowser(), c.brokerage);
            dialog.hide();
        });
        ASSERT_NO_FATAL_FAILURE(PressPageButton("IDC_IMPORTOFX"));
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return dialogs.Pending() == 0; }, 60000));
        EXPECT_EQ(given, c.expected);
        EXPECT_EQ(Copies("USDCapGain"), most - 3);
    }
}

// A preparer without the right to import is refused before anything opens.
TEST_F(ImportsInProgram, WithoutTheImportRightTheButtonOpensNothing)
{
    ASSERT_NO_FATAL_FAILURE(AtTheImportQuestion());
    // The object is never handed to anything: constructing it is enough for its answers to be
    // used, for as long as it is in scope.
    class WithoutImportRight : public InterviewProgramTest::InterviewFirst {
    public:
        bool CheckPrepUserRight(int right, bool) override
        {
            asked.push_back(right);
            // Only right 5 is refused, so a check for some other right would pass and the test
            // would notice.
            return right != 5;
        }
        std::vector<int> asked;
    } practice;
    TestSupport::DialogScript dialogs;  // any dialog would fail the test
    ASSERT_NO_FATAL_FAILURE(PressPageButton("IDC_IMPORTOFX"));
    // Waits for the question itself, as an import that has not started yet would also show no
    // dialog. The Pump after it lets anything wrongly opened appear.
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return !practice.asked.empty(); }));
    Pump();
    // Asked once only, and for this right alone.
    EXPECT_EQ(practice.asked, std::vector<int>{5});
    EXPECT_EQ(hosted.RequestCount(), 0u);
    EXPECT_EQ(Shown(), "IV_USINVESTMENT_Q10AIMPORT");
}

}  // namespace

// The donation import on the real main window, offscreen, over the stand-in
// 1040 modules: the interview's donation-import button opens the sign-in,
// which signs in to the donation service and brings its events onto the
// noncash donation worksheet and its cash gifts onto Schedule A (the
// service a fake on 127.0.0.1).
#include "assistants/donationui/DonationBrowserDlg.h"
#include "html/browser/PageFileText.h"
#include "imports/donations/DonationImportBrowserDlg.h"
#include "modules/access/FormLocator.h"
#include "modules/donations/Donations.h"
#include "modules/interface/ICalcField.h"
#include "online/http/ServerMode.h"
#include "platform/core/Prompt.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/FakeServer.h"
#include "tests/support/DialogScript.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"

namespace {

using InterviewProgramTest::InterviewProgram;
using TestSupport::FakeReply;
using TestSupport::FakeServer;

// The 77 here is the UserID that the sign-in reply gives in the first test. Change one and the
// exports asked after sign-in no longer match the answers set up under this path.
const std::string kBase = "/da/v2/user/77/instance/0/export/";

// Each test gets its own fake service with the exports already answered. The sign-in is left to
// the test, since its reply decides whether those exports are ever asked for.
class DonationImportInProgram : public InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
    void SetUp() override
    {
        InterviewProgram::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check the
        // lines below would still run for a skipped test.
        if (IsSkipped()) return;
        app->WriteProfileString("SERVICEADDRESS", "30", server.BaseUrl());
        app->WriteProfileString("SERVICEADDRESS", "31", server.BaseUrl());
        // The addresses are read again only after both profile entries are written, so that the
        // import talks to the fake server.
        ServerMode::instance().readAgain();
        // The event and the item below share EventID 1 and InstanceID 5. That pair ties the coats
        // to the Goodwill event, which the first test expects as one event holding one item.
        server.Answer("GET", kBase + "events?taxyear=2016",
                      FakeReply::Text("<A><vwExportEvent><EventID>1</EventID><InstanceID>5</InstanceID>"
                                      "<doneeName>Goodwill</doneeName><calculatedValue>80</calculatedValue>"
                                      "</vwExportEvent></A>"));
        server.Answer("GET", kBase + "items?taxyear=2016",
                      FakeReply::Text("<A><spExportItem_Result><EventID>1</EventID><InstanceID>5</InstanceID>"
                                      "<otherDesc>Coats</otherDesc></spExportItem_Result></A>"));
        // The total agrees with the single cash gift of 35 in the next answer. Keep the two equal
        // when changing either.
        server.Answer("GET", kBase + "cash/total?taxyear=2016", FakeReply::Text("<decimal>35</decimal>"));
        server.Answer("GET", kBase + "cash?taxyear=2016",
                      FakeReply::Text("<B><vwExportCash><DateGave>5/1/2016</DateGave><Description>Church</Description>"
                                      "<Value>35</Value></vwExportCash></B>"));
    }
    void TearDown() override
    {
        InterviewProgram::TearDown();
        // ServerMode is one instance for the whole process and outlives the fixture, so it is read
        // again once the base teardown is done. Otherwise this server's address could carry over
        // into the next test.
        ServerMode::instance().readAgain();
    }

    // The script's last value comes back as text. Scripts run only for their effect end in '' so
    // that they return nothing of note.
    static std::string OnPage(CTaxBrowser& page, const std::string& script)
    {
        return BrowserTest::RunScript(page, QString::fromStdString(script)).toString().toStdString();
    }
    // The sign-in page, shown, once its script has started.
    static CTaxBrowser& ShownPage(donationAssistantImportDlg& dialog)
    {
        // Qt applies a change of modality only when a window is next shown, so this must come
        // before show().
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        CTaxBrowser& page = *dialog.GetBrowser();
        // Waits for both the script object and the button, since a click sent before the script
        // has started would be lost. A timeout is recorded as a failure, but the page is still
        // returned, because a fatal assertion cannot be used in a function that returns a value.
        EXPECT_TRUE(BrowserTest::WaitFor([&] {
            return OnPage(page, "typeof DonationImport === 'object' && document.getElementById('btnImport') ? 'yes' : ''") ==
                   "yes";
        })) << "the page did not start";
        return page;
    }
    // Types the account into the page and presses Import.
    static void SignIn(CTaxBrowser& page, const std::string& user, const std::string& password)
    {
        // The literals are quoted for JavaScript, so a password with a quote in it cannot break
        // the script. Nothing is awaited after the click; callers wait for the outcome they
        // expect.
        OnPage(page, "document.getElementById('signIn_user_id').value = " + HtmlBrowser::JsStringLiteral(user) +
                         "; document.getElementById('signIn_user_password').value = " +
                         HtmlBrowser::JsStringLiteral(password) + "; document.getElementById('btnImport').click(); ''");
    }
    static std::int64_t CashLine()
    {
        // A line that cannot be found counts as 0, the same as an empty one.
        ICalcField* line = FormLocator(&theModuleManager, "USSCHA", 1, true).GetField("CASHCON", 0);
        return line != nullptr ? line->GetAmount() : 0;
    }
    static int Worksheets()
    {
        // Copies are numbered from 1 and the count stops at the first one not found. With one
        // worksheet, copy 1 is found, copy 2 is not, and the result is 1.
        int count = 0;
        while (FormLocator(&theModuleManager, "USW8283Wks", static_cast<std::uint16_t>(count + 1), true).GetForm())
            ++count;
        return count;
    }

    // Built before SetUp runs, which needs its BaseUrl, and new for each test, so request counts
    // start at 0.
    FakeServer server{FakeServer::Https};
    TestSupport::TrustFakeServers trust;
};

TEST_F(DonationImportInProgram, TheButtonSignsInAndBringsTheDonationsIn)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    server.Answer("POST", "/da/v2/user/signin", FakeReply::Json(R"({"Token":"tok-9","UserID":77})"));
    TestSupport::PromptScript prompts;
    prompts.Expect("Congratulations, you have successfully imported", platform::IDOK);
    bool closed = false;
    TestSupport::DialogScript dialogs;
    // The handler works on the dialog while it is up and leaves its findings in locals, which are
    // checked after the button press has returned.
    dialogs.ExpectType<donationAssistantImportDlg>(platform::IDOK, [&](donationAssistantImportDlg& dialog) {
        SignIn(ShownPage(dialog), "pat@example.com", "p&ss\"word");
        // The wait keeps the handler from finishing before the import has reported its result.
        closed = BrowserTest::WaitFor([&] { return dialog.Result() == donationAssistantImportDlg::kImported; });
    });
    // The imported donations go on to the assistant that values them.
    dialogs.ExpectType<DonationBrowserDlg>(platform::IDCANCEL);
    Interview()->OnHtmlButton("IDC_DAIMPORT", "");
    Pump();
    EXPECT_EQ(dialogs.Pending(), 0u) << "the assistant follows the import";
    EXPECT_TRUE(closed) << "a successful import ends the dialog";
    EXPECT_EQ(prompts.Pending(), 0u);

    // The name and password went only in the sign-in body, the token only
    // in the exports' header.
    const auto signIn = server.Requests().front();
    // The oldest request must be the sign-in, which shows that no export was asked for before it.
    EXPECT_EQ(signIn.path, "/da/v2/user/signin");
    // In the JSON body the quote is escaped and the ampersand stays as typed.
    EXPECT_NE(signIn.body.find(R"("Password":"p&ss\"word")"), std::string::npos) << signIn.body;
    EXPECT_NE(signIn.body.find(R"("Username":"pat@example.com")"), std::string::npos);
    EXPECT_EQ(server.LastRequest().Header("Authorization"), "Bearer tok-9");

    EXPECT_EQ(Worksheets(), 1);
    EXPECT_EQ(FormLocator(&theModuleManager, "USW8283Wks", 1, true).GetText("Name", 0), "Goodwill");
    auto donations = FairMarketValue::LoadDonations(&theModuleManager);
    ASSERT_EQ(donations->getEventCount(), 1);
    // These counts are fatal assertions because the next line indexes into the event and its item.
    ASSERT_EQ(donations->getEvent(0).getItemCount(), 1);
    EXPECT_EQ(donations->getEvent(0).getItem(0).otherDesc, "Coats");
    // Amounts are in cents, so the gift of 35 reads as 3500.
    EXPECT_EQ(CashLine(), 3500);
    EXPECT_TRUE(FormLocator(&theModuleManager, "USWSCHAPRINT", 1, true).HasValue("CkDonationImport", 0));
    EXPECT_TRUE(app->GetActiveDocument()->IsModified());
}

TEST_F(DonationImportInProgram, RefusedCredentialsAreSaidInTheDialogAndChangeNothing)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    // The exports from SetUp would still answer, so the request count at the end shows that the
    // program itself stopped at the refusal.
    server.Answer("POST", "/da/v2/user/signin", FakeReply::Text("", 400));
    std::string shown;
    std::string emptyRefused;
    // Starts as a value the page would not give, so the later check for an empty password fails if
    // the handler never ran.
    std::string passwordLeft = "not read";
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<donationAssistantImportDlg>(platform::IDCANCEL, [&](donationAssistantImportDlg& dialog) {
        CTaxBrowser& page = ShownPage(dialog);
        // An empty password is refused in the page and nothing is posted.
        SignIn(page, "pat", "");
        emptyRefused = OnPage(page, "String(!document.getElementById('errorNoPassword').hidden)");
        // A mark on the window object is lost when a page is loaded again, so its survival shows
        // that the same page is still there.
        OnPage(page, "window.qrStays = 'kept'; ''");
        SignIn(page, "pat", "wrong");
        EXPECT_TRUE(BrowserTest::WaitFor(
            [&] { return OnPage(page, "String(!document.getElementById('importMessage').hidden)") == "true"; }));
        // The post is answered in place: the page is never loaded again
        // under its message (a second load would show an empty form).
        EXPECT_FALSE(BrowserTest::WaitFor([&] { return OnPage(page, "String(window.qrStays)") != "kept"; }, 1500))
            << "the page was loaded again after its post";
        shown = OnPage(page, "document.getElementById('importMessage').textContent");
        passwordLeft = OnPage(page, "document.getElementById('signIn_user_password').value");
        EXPECT_EQ(dialog.LastCall(), "showDAImportResults(\"LOGINFAIL\");");
        EXPECT_EQ(dialog.Result(), -1) << "the user may try again";
        // A refusal leaves the dialog open, so the handler takes it down itself.
        dialog.hide();
    });
    Interview()->OnHtmlButton("IDC_DAIMPORT", "");
    Pump();
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(emptyRefused, "true");
    EXPECT_EQ(passwordLeft, "") << "the password is asked again";
    EXPECT_NE(shown.find("Invalid Credentials"), std::string::npos) << shown;
    // Import was pressed twice, but only the press with a password reached the server.
    EXPECT_EQ(server.RequestCount(), 1u) << "no export is asked without a token";
    EXPECT_EQ(Worksheets(), 0);
    EXPECT_EQ(CashLine(), 0);
}

}  // namespace

namespace {

// The K-1 import looks in the practice's K-1 store, never at the donation
// service.
TEST_F(DonationImportInProgram, TheK1ImportButtonAsksNothingOfTheDonationService)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    TestSupport::PromptScript prompts;
    // The test sets up no K-1 data, so the import is expected to end in this prompt.
    prompts.Expect("Could not find K-1 information.", platform::IDOK);
    Interview()->OnHtmlButton("IDC_K1IMPORT", "");
    Pump();
    EXPECT_EQ(prompts.Pending(), 0u);
    EXPECT_EQ(server.RequestCount(), 0u);
}

}  // namespace

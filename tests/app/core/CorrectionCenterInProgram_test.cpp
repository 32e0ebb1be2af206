// Fix My Return in the running program: a 1040 filed for the federal return
// and New York is rejected by the status service (a fake on 127.0.0.1)
// naming two questions; the status page's button opens the correction
// center on the real main window with the web engine, offscreen, which
// walks the rejections page by page and hands the corrected return back to
// the filing interview, from where the transfer service (another fake)
// receives it.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "app/program/ProgramCorrection.h"
#include "app/program/ProgramLearnMore.h"
#include "app/core/StartupObjects.h"
#include "document/taxdoc/InterfaceStats.h"
#include "efile/correction/CorrectionPages.h"
#include "efileui/correction/CTaxCorrectionAssistantDlg.h"
#include "efileui/correction/CorrectionCenter.h"
#include "efileui/correction/CorrectionCenterBrowserDlg.h"
#include "forms/window/CFormWnd.h"
#include "help/learnmore/CLearnMoreWnd.h"
#include "foundation/constants/WindowMessages.h"
#include "interview/pages/classic/CTaxIVBrowser.h"
#include "interview/pages/qrml/QRMLInterviewBrowser.h"
#include "modules/access/FormLocator.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "online/http/ServerMode.h"
#include "tests/app/core/ClassicPageWalk.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/FakeServer.h"

namespace {

namespace fs = std::filesystem;
using TestSupport::FakeReply;
using TestSupport::FakeServer;

// The federal return rejected for the W-2's wages and the taxpayer's name;
// the service's texts carry a quote, a less-than sign and an escaped bar,
// which stay text.
constexpr const char* kRejected =
    "<SimpleStatus><Module><Name>FED</Name><Status>9</Status>"
    "<CCError><ErrorCode>R0000-504</ErrorCode><ErrorFormCopy>1</ErrorFormCopy>"
    "<ErrorTitle>Wages \"box 1\" <b>do not match</ErrorTitle>"
    "<ErrorDesc>Box 1 differs from what the employer reported.</ErrorDesc>"
    "<ErrorQuestion>IV_USEF_W2Wages</ErrorQuestion></CCError>"
    "<CCError><ErrorCode>IND-031</ErrorCode><ErrorFormCopy>1</ErrorFormCopy><ErrorTitle>Name%7Cnumber</ErrorTitle>"
    "<ErrorDesc>The name %26 number <do not> match.</ErrorDesc>"
    "<ErrorQuestion>IV_USEF_TPInfo</ErrorQuestion></CCError></Module>"
    "<Module><Name>NY</Name><Status>1</Status></Module></SimpleStatus>";

// Fixture for a rejected return. Four local HTTPS servers answer for the online services, and
// PrepareRejectedReturn leaves the interview on the status page. A test then queues a handler in a
// DialogScript, opens the center and waits until no expected dialog is pending. The handler runs
// while the dialog is open and copies what it sees into locals of the test, which are compared
// after the dialog has gone.
class CorrectionCenterInProgram : public InterviewProgramTest::InterviewProgram {
protected:
    // The tests run scripts in real pages and type into them, so the suite needs the application
    // set up for the browser, not just a plain Qt one.
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }
    // The order matters: the base builds the program whose profile is written here, the addresses
    // follow, and ServerMode reads again last, once they are all in place.
    void SetUp() override
    {
        InterviewProgram::SetUp();
        // A skip in the base's SetUp leaves just that function, so it has to be asked for here
        // before the program is used.
        if (IsSkipped()) return;
        // Every other service the filing pages ask answers from a fake too.
        services.SetFallback(FakeReply::Json("{}"));
        // Ids 1 to 99 all get the general server first. The three lines after the loop then
        // overwrite 22, 34 and 21; placed before it, they would be overwritten themselves and
        // those requests would land on the general server.
        for (int id = 1; id < 100; ++id)
            app->WriteProfileString("SERVICEADDRESS", std::to_string(id).c_str(), services.BaseUrl());
        app->WriteProfileString("SERVICEADDRESS", "22", transfer.BaseUrl());
        app->WriteProfileString("SERVICEADDRESS", "34", status.BaseUrl());
        app->WriteProfileString("SERVICEADDRESS", "21", availability.BaseUrl());
        // The availability and status servers answer with a fallback whatever path is asked. A
        // test that needs other rejections replaces the status fallback before it prepares its
        // return.
        availability.SetFallback(FakeReply::Text("Online"));
        status.SetFallback(FakeReply::Text(kRejected));
        services.Answer("GET", "/quorinapi/Quorin/GetClientIpInfo",
                        FakeReply::Json(R"({"IpAddress":"8.8.4.4","IpPort":"6100"})"));
        // The submission number in this reply is the one the first test looks for on the status
        // page after the resubmission, so the two texts must be changed together.
        transfer.Answer("POST", "/s_TaxMef_2016/taxmef2016.dll",
                        FakeReply::Text("Transfer Successful,SUB12345678,FED,2,1,NY,2,1\r\n"));
        ServerMode::instance().readAgain();
        folder = TestSupport::MakeTempDir("correction");
        // The e-file folder lies in the test's own temporary folder, beside the saved return, and
        // is written with a closing slash.
        app->WriteProfileString("MASTERFORM", "PrepEFilePath", (folder / "efiles").string() + "/");
    }
    // The base takes its program down first, then ServerMode reads again. It is one instance for
    // the whole process, so without this it would carry this test's server addresses into the next
    // test.
    void TearDown() override
    {
        InterviewProgram::TearDown();
        ServerMode::instance().readAgain();
    }

    // Looked up anew on each call, so no pointer to a form manager is kept from one return to the
    // next.
    static IFormManager* Federal() { return theModuleManager.GetFederalModule()->GetFormManager(); }

    // A W-2 as the user entered it: its employer and wages, either blank.
    struct W2 {
        // A blank is an empty string, not null: both members go straight to SetText. The struct
        // holds plain pointers, so the texts must outlive it, as literals do.
        const char* employer;
        const char* wages;
    };

    // A 1040 with its W-2s and New York, both chosen for e-filing, saved, on
    // the status page.
    void PrepareRejectedReturn(const std::vector<W2>& w2s = {{"Acme Tools", "20000"}})
    {
        // A failed ASSERT in here leaves this helper but not the test that called it. Callers
        // therefore wrap the call in ASSERT_NO_FATAL_FAILURE, or they would go on with a
        // half-built return.
        NewReturn();
        ASSERT_NE(Interview(), nullptr);
        ASSERT_TRUE(WaitForPages(1));
        theModuleManager.FindModule("NY")->SetActive(1);
        IFormManager* forms = Federal();
        // The options form gets its copy before the two entries that choose the federal return and
        // New York for e-filing, as those entries are made on it.
        ASSERT_NE(forms->AddFormCopy(forms->GetFormId("USWEFOPTIONS"), CalcModule::AddCopyMode::New, nullptr), nullptr);
        Enter("USWEFOPTIONS", "Fed", "X");
        Enter("USWEFOPTIONS", "NY", "X");
        Enter("USWTPINFO", "TaxpayerFName", "Robin");
        Enter("USWTPINFO", "TaxpayerLName", "Example");
        Enter("USWTPINFO", "TaxpayerSSN", "400-00-1234");
        // Copies are numbered from 1 while the vector starts at 0: with three W-2s, n = 2 fills
        // copy 3. A blank W-2 still gets its copy, which the test on counted copies depends on.
        for (std::size_t n = 0; n < w2s.size(); ++n) {
            ASSERT_NE(forms->AddFormCopy(forms->GetFormId("USDW2"), CalcModule::AddCopyMode::New, nullptr), nullptr);
            FormLocator copy(&theModuleManager, "USDW2", static_cast<std::uint16_t>(n + 1), true);
            copy.SetText("EmpName", 0, w2s[n].employer);
            copy.SetText("Wages", 0, w2s[n].wages);
        }
        // Recalculated before the save, so that values worked out from the entries, and not just
        // the entries, are current in the file and on the status page.
        forms->RecalculateAll();
        ASSERT_TRUE(app->GetActiveDocument()->DoSave((folder / "Filer.qa6").string()));
        // The count is taken before the jump. Taken after it, a page that had loaded quickly would
        // already be included and the wait would be for one page too many. With 3 pages loaded so
        // far, the wait ends at 4.
        const int before = Interview()->PageHost().Browser()->PagesLoaded();
        app->Views().GotoInterviewQuestion("IV_USSTEP7", "Status");
        ASSERT_TRUE(WaitForPages(before + 1));
        ASSERT_EQ(Shown(), "IV_USSTEP7_STATUS");
    }

    // The count is the browser's total so far, not a number of further pages, so callers pass an
    // earlier reading plus one. Reaching more than the count also ends the wait; after 30 seconds
    // it gives up and returns false.
    bool WaitForPages(int count)
    {
        return BrowserTest::WaitFor([&] { return Interview()->PageHost().Browser()->PagesLoaded() >= count; }, 30000);
    }
    // The value of the script's last expression comes back as text. Scripts run just for their
    // effect end in an empty string, so that they return nothing of interest.
    static std::string Script(CTaxBrowser& browser, const std::string& script)
    {
        return ClassicPageWalk::Script(browser, script);
    }
    // The correction center's page, once it shows the step.
    static bool ShowsStep(CTaxBrowser& page, const std::string& step)
    {
        // Polled, because a click on Continue or Back returns before the new page is there. The
        // whole text is compared, total included: a welcome page, one page for each rejection and
        // a last page, so two rejections give "of 4" and one gives "of 3".
        return BrowserTest::WaitFor(
            [&] { return Script(page, "document.getElementById('currentStep').innerText") == step; }, 30000);
    }
    // The text as rendered. Mark-up that was escaped shows up here as its characters, while
    // mark-up the browser took as tags would be gone, which is how the tests tell the two apart.
    static std::string Content(CTaxBrowser& page) { return Script(page, "document.body.innerText"); }
    static void ClickContinue(CTaxBrowser& page)
    {
        // Returns as soon as the click is made. Follow it with ShowsStep before reading the page,
        // or the old page may be read.
        Script(page, "document.getElementById('Continue').click();''");
    }
    // The classic page's element id of a federal field of a form's copy at
    // a position.
    static std::string FieldId(const char* form, const char* field, int position = 1)
    {
        // The position counts copies from 1, but the id carries the copy's own index, which need
        // not be the same number. The result reads like "USDW2.Wages," followed by that index. The
        // copy must exist, since its index is read without a check.
        ICalcForm* copy = Federal()->GetFormCopyAt(Federal()->GetFormId(form), position);
        return std::string(form) + "." + field + "," + std::to_string(copy->GetCopyIndex());
    }
    static std::string Value(CTaxBrowser& page, const std::string& id)
    {
        // A missing element gives "none", which keeps it apart from a box that is there but empty.
        // The id is put between single quotes in the script, so it must not contain one.
        return Script(page, "(function(){var e=document.getElementById('" + id + "');return e?e.value:'none';})()");
    }

    static void Type(CTaxBrowser& page, const std::string& id, const char* keys)
    {
        // The checks inside can fail fatally, which ends just the typing. Callers wrap this in
        // ASSERT_NO_FATAL_FAILURE to stop there too.
        ClassicPageWalk::Type(page, id, keys);
    }
    static std::string W2Wages(int position = 1)
    {
        // Reads the return itself, not the page. The same amount looks different in the two: 21750
        // typed is "21750.00" here and "21,750.00" in a page's box.
        const FormLocator copy(&theModuleManager, "USDW2", static_cast<std::uint16_t>(position));
        return copy.GetText("Wages", 0).c_str();
    }
    static std::string Hrefs(CTaxBrowser& page, const std::string& selector)
    {
        // Takes the href attribute as written in the page, not the address the browser resolves it
        // to. Several are joined with commas and none gives an empty string. The selector sits
        // between single quotes, so quotes within it must be double.
        return Script(page, "Array.prototype.map.call(document.querySelectorAll('" + selector +
                                "'),function(a){return a.getAttribute('href');}).join(',')");
    }

    // Declared before the servers, so it is constructed before them and destroyed after them: the
    // trust in their certificates covers their whole life.
    TestSupport::TrustFakeServers trust;
    FakeServer services{FakeServer::Https};
    FakeServer transfer{FakeServer::Https};
    FakeServer status{FakeServer::Https};
    FakeServer availability{FakeServer::Https};
    fs::path folder;
};

// Follows one rejected return all the way round: the service's texts onto the welcome page, a
// retyped wage from the page into the W-2, the choice to resubmit back into the interview, and the
// corrected return out to the transfer server.
TEST_F(CorrectionCenterInProgram, ARejectedReturnIsCorrectedPageByPageAndSentAgain)
{
    ASSERT_NO_FATAL_FAILURE(PrepareRejectedReturn());
    ASSERT_NE(Interview()->PageHost().Html().find("Fix My Return"), std::string::npos)
        << "the status page offers the correction center";

    // The handler has to be queued before the button is clicked, as it runs when the dialog opens.
    // It captures the locals below by reference, and they stay alive until the waits after the
    // click are over.
    TestSupport::DialogScript dialogs;
    std::string welcome, backOnWelcome, links, wagesPage, backOnWages, employerShown, wagesShown, nameShown, complete;
    bool inCorrection = false;
    // An ASSERT in this handler leaves the handler alone, not the test. Values it had not reached
    // stay empty, so the comparisons further down then fail as well; the first failure reported is
    // the one to look at.
    dialogs.ExpectType<CorrectionCenterBrowserDlg>(platform::IDCANCEL, [&](CorrectionCenterBrowserDlg& dialog) {
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        dialog.activateWindow();
        // Sampled while the dialog is open and checked after it has closed, together with the
        // opposite answer at that time.
        inCorrection = Efile::InCorrection();
        CTaxIVBrowser& page = *dialog.Browser();
        // Counts the times the page has had its field values put in. The count only grows, so each
        // wait below compares it with a reading taken just before its own click.
        QSignalSpy applied(&page, &CTaxIVBrowser::valuesApplied);
        ASSERT_TRUE(ShowsStep(page, "Step 1 of 4"))
            << Script(page, "document.getElementById('currentStep').innerText");
        welcome = Content(page);
        backOnWelcome = Script(page, "document.getElementById('Back').className");
        links = Script(page, "Array.prototype.map.call(document.querySelectorAll('a[href^=\"topic:description\"]'),"
                             "function(a){return a.getAttribute('href');}).join(',')");

        // A description link shows the rejection's description on the page.
        Script(page, "document.querySelector('a[href=\"topic:description|2\"]').click();''");
        // This is the second rejection's description: "%26" has been decoded to an ampersand, and
        // "<do not>" is still there as text. Had it been put in as mark-up, innerText would lack
        // it.
        EXPECT_TRUE(BrowserTest::WaitFor([&] {
            return Script(page, "document.getElementById('cc-description-text').innerText") ==
                   "The name & number <do not> match.";
        })) << Script(page, "document.getElementById('cc-description-text').innerHTML");

        // Read before the click so that a quick signal is not missed. The step's heading alone is
        // not enough to go by: the values are put into the inputs separately, and a box read too
        // early could still be empty.
        const int loaded = applied.count();
        ClickContinue(page);
        ASSERT_TRUE(ShowsStep(page, "Step 2 of 4")) << Content(page);
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return applied.count() > loaded; }));
        wagesPage = Content(page);
        backOnWages = Script(page, "document.getElementById('Back').className");
        // Each bound input shows its field's value once the page has loaded.
        employerShown = Value(page, FieldId("USDW2", "EmpName"));
        wagesShown = Value(page, FieldId("USDW2", "Wages"));
        // The wages retyped in their box with the keys and the box left.
        const std::string wages = FieldId("USDW2", "Wages");
        // Key events need the dialog to be the active window; without this wait the page might not
        // have the keyboard focus yet.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        // Selecting the old amount makes the typed keys replace it; without that they would be
        // added to "20,000.00". An empty result means the box was not found, which the comparison
        // with "focused" reports.
        ASSERT_EQ(Script(page, "(function(){var e=document.getElementById('" + wages +
                                   "');if(!e)return '';e.focus();e.select();return 'focused';})()"),
                  "focused")
            << wagesPage;
        // The focus set by the script is reported back to the program a little later. Keys sent
        // before that could miss the wages box.
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return page.GetPageState().focused.id == wages; })) << wages;
        // The web view does not take keys itself but hands its focus to an inner widget, its focus
        // proxy. The keys are sent to that widget; if several children name one, the last found is
        // used.
        QWidget* keys = nullptr;
        for (QWidget* child : page.findChildren<QWidget*>())
            if (child->focusProxy() != nullptr) keys = child->focusProxy();
        ASSERT_NE(keys, nullptr);
        QTest::keyClicks(keys, "21500");
        // Tab leaves the box, and leaving it is what passes the value on to the return. The digits
        // alone would stay in the page.
        QTest::keyClick(keys, Qt::Key_Tab);
        const auto w2Wages = [] {
            return std::string(FormLocator(&theModuleManager, "USDW2", 1).GetText("Wages", 0).c_str());
        };
        // Waits on the return rather than the page, so Continue is not clicked before the
        // correction has been stored. The 21500 typed is held as "21500.00".
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return w2Wages() == "21500.00"; }))
            << "the value left reaches the W-2: " << w2Wages();

        // A new reading, as the spy still holds the signals of the earlier pages. If it stands at
        // 2, the next page's values are in at 3.
        const int onWages = applied.count();
        ClickContinue(page);
        ASSERT_TRUE(ShowsStep(page, "Step 3 of 4")) << Content(page);
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return applied.count() > onWages; }));
        nameShown = Value(page, FieldId("USWTPINFO", "TaxpayerLName"));
        ClickContinue(page);
        ASSERT_TRUE(ShowsStep(page, "Step 4 of 4")) << Content(page);
        complete = Content(page);
        // Continue has nothing to do on the last page; its button resubmits.
        ClickContinue(page);
        Script(page, "document.getElementById('submit_button').click();''");
        // Waits for the program to have taken in the choice. Hiding the dialog straight after the
        // script's click could end it before the choice was known.
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return dialog.ResubmitChosen(); }, 30000));
        dialog.hide();
    });
    ASSERT_TRUE(BrowserTest::ClickElementByName(*Interview()->PageHost().Browser(), "IDC_CORRECTIONCENTER"));
    // The limit is longer than a single wait inside the handler, since the whole walk through the
    // pages happens within this one.
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return dialogs.Pending() == 0; }, 60000)) << "no correction center opened";
    // Reached after the dialog has closed, so it is waited for too. This page, and not the status
    // page, shows that the choice to resubmit got back to the interview.
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return Shown() == "IV_USEF_EFCORRECT"; }, 30000)) << Shown();

    EXPECT_TRUE(inCorrection) << "the interview knows it is inside the correction center";
    EXPECT_FALSE(Efile::InCorrection()) << "and no longer once it closed";
    EXPECT_NE(welcome.find("The IRS has rejected this federal tax return"), std::string::npos) << welcome;
    // The unclosed bold tag is the telling part: read as mark-up it would be missing from the
    // page's text and the search would fail.
    EXPECT_NE(welcome.find("Wages \"box 1\" <b>do not match"), std::string::npos)
        << "the service's mark-up is text: " << welcome;
    // The title was sent with its bar escaped as "%7C". A bare bar ends an item in the correction
    // text, so the title must stay in one piece and get its bar back just for showing.
    EXPECT_NE(welcome.find("Name|number"), std::string::npos) << welcome;
    EXPECT_EQ(backOnWelcome, "buttonBack-d");
    // The links are numbered from 1 in the order in which the service listed the rejections.
    EXPECT_EQ(links, "topic:description|1,topic:description|2");
    EXPECT_NE(wagesPage.find("Check the wages on your Form W-2"), std::string::npos) << wagesPage;
    EXPECT_EQ(backOnWages, "buttonBack");
    EXPECT_EQ(employerShown, "Acme Tools");
    EXPECT_EQ(wagesShown, "20,000.00");
    EXPECT_EQ(nameShown, "Example");
    EXPECT_NE(complete.find("I have corrected the rejections."), std::string::npos) << complete;
    // Asked once more after the center has closed: the correction must outlast the dialog in which
    // it was made.
    EXPECT_EQ(FormLocator(&theModuleManager, "USDW2", 1).GetText("Wages", 0).c_str(), std::string("21500.00"));

    // Regression: the resubmission's page led two pages on to the Submit.
    // EFCorrect carries the Submit itself; the return goes out again and the
    // status page confirms it.
    ASSERT_TRUE(Interview()->SubmitButton()->isVisible()) << "EFCorrect carries the Submit";
    const int before = Interview()->PageHost().Browser()->PagesLoaded();
    Click(Interview()->SubmitButton());
    // Checked without a wait, so the request has to have been made by the time Click returns.
    // Exactly one is expected, which also rules out a second sending.
    EXPECT_EQ(transfer.RequestCount(), 1u) << "the corrected return reached the transfer service";
    ASSERT_TRUE(WaitForPages(before + 1));
    EXPECT_EQ(Shown(), "IV_USSTEP7_STATUS");
    const std::string confirmed = Script(*Interview()->PageHost().Browser(), "document.body.innerText");
    EXPECT_NE(confirmed.find("Submission ID: SUB12345678"), std::string::npos) << confirmed;
}

// Choosing to resubmit later closes the center where the interview was.
TEST_F(CorrectionCenterInProgram, ResubmittingLaterClosesTheCenter)
{
    // The same return as in the first test, with two rejections and therefore four steps.
    ASSERT_NO_FATAL_FAILURE(PrepareRejectedReturn());
    TestSupport::DialogScript dialogs;
    bool ended = false;
    dialogs.ExpectType<CorrectionCenterBrowserDlg>(platform::IDCANCEL, [&](CorrectionCenterBrowserDlg& dialog) {
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        CTaxBrowser& page = *dialog.GetBrowser();
        ASSERT_TRUE(ShowsStep(page, "Step 1 of 4"));
        // Back on Welcome is off; Back on a rejection's page goes to the one before.
        EXPECT_EQ(Script(page, "String(document.getElementById('Back').onclick)"), "null");
        struct Press {
            const char* button;
            const char* step;
        };
        // Goes 1, 2, 3, back to 2, then 3 and 4. The step is awaited after each press, because the
        // next press must find the button of the new page and not that of the page being replaced.
        for (const Press& press : {Press{"Continue", "Step 2 of 4"}, Press{"Continue", "Step 3 of 4"},
                                   Press{"Back", "Step 2 of 4"}, Press{"Continue", "Step 3 of 4"},
                                   Press{"Continue", "Step 4 of 4"}}) {
            Script(page, std::string("document.getElementById('") + press.button + "').click();''");
            ASSERT_TRUE(ShowsStep(page, press.step)) << press.button << " " << Content(page);
        }
        // The result is -1 for as long as the dialog has not ended. Choosing to resubmit later
        // makes it 1, which the wait below looks for.
        EXPECT_EQ(dialog.Result(), -1) << "no page's button ended the center";
        Script(page, "document.getElementById('nosubmit_button').click();''");
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return dialog.Result() == 1; }, 30000)) << "the dialog ends";
        ended = true;
        dialog.hide();
    });
    ASSERT_TRUE(BrowserTest::ClickElementByName(*Interview()->PageHost().Browser(), "IDC_CORRECTIONCENTER"));
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return dialogs.Pending() == 0; }, 60000));
    Pump();
    EXPECT_TRUE(ended);
    EXPECT_EQ(Shown(), "IV_USSTEP7_STATUS") << "the interview stays where it was";
    // Closing the center this way sends nothing; in the first test the request came from the
    // interview's own Submit.
    EXPECT_EQ(transfer.RequestCount(), 0u);
}

// The center's Learn More links open the pop-up at the browser's top right
// and its glossary links open the glossary; the return counts each.
TEST_F(CorrectionCenterInProgram, ItsLearnMoreAndGlossaryLinksAreShownAndCounted)
{
    ASSERT_NO_FATAL_FAILURE(PrepareRejectedReturn());
    // Gives -1 if the return's statistics cannot be read. Should that be so both times, the test
    // still fails, because the later reading is compared with the first plus one, which is 0.
    const auto counted = [](std::size_t counter) {
        InterfaceStats stats;
        return InterfaceStats::Read(&theDataManager, stats) ? stats.Get(counter) : -1;
    };
    // Both readings are taken after the return is prepared, so whatever that may have counted is
    // left out and just the clicks in the center make the difference.
    const int learnMore = counted(InterfaceStats::LearnMoreLinks);
    const int glossary = counted(InterfaceStats::GlossaryLinks);
    TestSupport::DialogScript dialogs;
    bool shownAtCorner = false;
    dialogs.ExpectType<CorrectionCenterBrowserDlg>(platform::IDCANCEL, [&](CorrectionCenterBrowserDlg& dialog) {
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        CTaxBrowser& page = *dialog.GetBrowser();
        ASSERT_TRUE(ShowsStep(page, "Step 1 of 4"));
        // Adds two links to the loaded page, one for Learn More and one for a glossary term. A
        // click on either goes through the browser as a click on a link the page came with.
        Script(page, "var a=document.createElement('a');a.id='more';a.href='learn more/wages';a.textContent='More';"
                     "document.body.appendChild(a);var g=document.createElement('a');g.id='term';"
                     "g.href='glossary:Adjusted Gross Income';g.textContent='AGI';document.body.appendChild(g);''");
        Script(page, "document.getElementById('more').click();''");
        // The pop-up is looked up at each try and may be null until the click has been handled.
        ASSERT_TRUE(BrowserTest::WaitFor([&] {
            CLearnMoreWnd* popup = ProgramLearnMore::PopupOf(dialog);
            return popup != nullptr && popup->isVisible();
        })) << "the Learn More pop-up opens";
        const QPoint corner = page.mapToGlobal(QPoint(page.width(), 0));
        // A QRect's right() is its last column, one less than where the next thing starts, hence
        // the plus one below. With the corner at 800 and a pop-up 300 wide, it is placed at left
        // 800, or at left 500 with right() at 799.
        const QRect placed = ProgramLearnMore::PopupOf(dialog)->frameGeometry();
        // Right of the corner, or left of it where the main window ends.
        shownAtCorner = placed.top() == corner.y() && (placed.left() == corner.x() || placed.right() + 1 == corner.x());
        EXPECT_TRUE(shownAtCorner) << placed.x() << "," << placed.y() << " corner " << corner.x() << "," << corner.y();
        Script(page, "document.getElementById('term').click();''");
        EXPECT_TRUE(BrowserTest::WaitFor([&] { return counted(InterfaceStats::GlossaryLinks) == glossary + 1; }))
            << "the glossary link counts";
        EXPECT_EQ(Shown(), "IV_USSTEP7_STATUS") << "the links leave the interview alone";
        dialog.hide();
    });
    ASSERT_TRUE(BrowserTest::ClickElementByName(*Interview()->PageHost().Browser(), "IDC_CORRECTIONCENTER"));
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return dialogs.Pending() == 0; }, 60000));
    Pump();
    // Compared with exactly one more, after the dialog is gone, so a click counted twice would
    // show.
    EXPECT_EQ(counted(InterfaceStats::LearnMoreLinks), learnMore + 1) << "the Learn More link counts once";
    EXPECT_EQ(counted(InterfaceStats::GlossaryLinks), glossary + 1);
}

// A rejection names the n-th copy of a form the e-file carried: an empty
// W-2 never went into it, so the second W-2 rejected is the return's third.
TEST_F(CorrectionCenterInProgram, ARejectedCopyIsCountedAmongTheCopiesTheEfileCarried)
{
    // Set before PrepareRejectedReturn, which ends on the status page that shows the service's
    // answer. It replaces the fallback from SetUp and names copy 2 of a single rejection.
    status.SetFallback(FakeReply::Text(
        "<SimpleStatus><Module><Name>FED</Name><Status>9</Status>"
        "<CCError><ErrorCode>R0000-504</ErrorCode><ErrorFormCopy>2</ErrorFormCopy>"
        "<ErrorTitle>Wages do not match</ErrorTitle><ErrorDesc>Box 1 differs.</ErrorDesc>"
        "<ErrorQuestion>IV_USEF_W2Wages</ErrorQuestion></CCError></Module></SimpleStatus>"));
    // Copy 1 is blank, copy 2 is Acme Tools and copy 3 is Birch Mills. The e-file carries copies 2
    // and 3, so the service's copy 2 is the return's copy 3.
    ASSERT_NO_FATAL_FAILURE(PrepareRejectedReturn({{"", ""}, {"Acme Tools", "20000"}, {"Birch Mills", "5000"}}));
    const std::uint16_t w2 = Federal()->GetFormId("USDW2");
    EXPECT_EQ(Federal()->GetCopyNamedInt("USDW2_eftrigger", 1), 0) << "the empty W-2 stays out of the e-file";
    EXPECT_EQ(Federal()->GetCopyNamedInt("USDW2_eftrigger", 3), 1);
    EXPECT_EQ(Federal()->GetCopyNamedInt("USWTPINFO_eftrigger", 1), 1);
    // The blank W-2 is still a copy of the return, which is why counting among all copies would
    // pick Acme Tools instead.
    ASSERT_EQ(Federal()->GetCopyCount(w2), 3);

    TestSupport::DialogScript dialogs;
    std::string wagesPage;
    dialogs.ExpectType<CorrectionCenterBrowserDlg>(platform::IDCANCEL, [&](CorrectionCenterBrowserDlg& dialog) {
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        CTaxBrowser& page = *dialog.GetBrowser();
        ASSERT_TRUE(ShowsStep(page, "Step 1 of 3")) << Content(page);
        ClickContinue(page);
        ASSERT_TRUE(ShowsStep(page, "Step 2 of 3")) << Content(page);
        // The mark-up is read here, not the text, because the copy is told by the ids of the
        // inputs, which innerText does not show.
        wagesPage = Script(page, "document.body.innerHTML");
        dialog.hide();
    });
    ASSERT_TRUE(BrowserTest::ClickElementByName(*Interview()->PageHost().Browser(), "IDC_CORRECTIONCENTER"));
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return dialogs.Pending() == 0; }, 60000)) << "no correction center opened";

    // The quotes around the id make the match a whole one: without the closing one, an id ending
    // in 1 would also be found in one ending in 12.
    EXPECT_NE(wagesPage.find("\"" + FieldId("USDW2", "Wages", 3) + "\""), std::string::npos)
        << "the page shows Birch Mills' W-2: " << wagesPage;
    EXPECT_EQ(wagesPage.find("\"" + FieldId("USDW2", "Wages", 2) + "\""), std::string::npos) << wagesPage;
}

// A rejection whose code has a correction assistant question has a Fix link
// in its row and on its page; the assistant shows the module's question for
// the code as a classic page over the rejected copy, the value retyped there
// lands on the W-2, and the center's page shows it once the assistant is
// done. A rejection without one has no link.
TEST_F(CorrectionCenterInProgram, ARejectionsFixLinkOpensItsCorrectionAssistantAndTheValueLandsInTheReturn)
{
    // Two rejections, of which the first has an assistant question for its code and the second has
    // none. Both kinds of row and page are seen in one walk.
    status.SetFallback(FakeReply::Text(
        "<SimpleStatus><Module><Name>FED</Name><Status>9</Status>"
        "<CCError><ErrorCode>R0000-504</ErrorCode><ErrorFormCopy>1</ErrorFormCopy>"
        "<ErrorTitle>Wages do not match</ErrorTitle><ErrorDesc>Box 1 differs.</ErrorDesc>"
        "<ErrorQuestion>IV_USEF_W2Wages</ErrorQuestion></CCError>"
        "<CCError><ErrorCode>X0000-999</ErrorCode><ErrorFormCopy>1</ErrorFormCopy><ErrorTitle>Name</ErrorTitle>"
        "<ErrorDesc>No assistant for this one.</ErrorDesc>"
        "<ErrorQuestion>IV_USEF_TPInfo</ErrorQuestion></CCError></Module></SimpleStatus>"));
    ASSERT_NO_FATAL_FAILURE(PrepareRejectedReturn());

    TestSupport::DialogScript dialogs;
    std::string welcomeFixes, wagesPageFixes, namePageFixes, centerWagesAfter, assistantText, employerShown,
        wagesShown, tipShown, collapsibleShown, listBefore, collapsedBefore, chosenBefore;
    bool fitsSideways = false;
    bool assistantInCorrection = false, centerInCorrectionAfter = false, assistantIsClassic = false;
    // Shared by the two handlers: -1 means the assistant has not finished. The assistant's handler
    // sets it, and the center's handler waits for it to change.
    int assistantResult = -1;
    // Two dialogs are queued, the center first. The assistant opens from a link in the center, so
    // its handler runs while this one is still waiting.
    dialogs.ExpectType<CorrectionCenterBrowserDlg>(platform::IDCANCEL, [&](CorrectionCenterBrowserDlg& dialog) {
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        CTaxIVBrowser& page = *dialog.Browser();
        ASSERT_TRUE(ShowsStep(page, "Step 1 of 4")) << Content(page);
        welcomeFixes = Hrefs(page, "a.cc-fix");
        ClickContinue(page);
        ASSERT_TRUE(ShowsStep(page, "Step 2 of 4")) << Content(page);
        wagesPageFixes = Hrefs(page, "a.cc-fix");
        Script(page, "document.querySelector('a.cc-fix').click();''");
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return assistantResult != -1; }, 60000)) << "no assistant opened";
        // Back from the assistant, the center's page is built again with the corrected wages.
        BrowserTest::WaitFor([&] { return Value(page, FieldId("USDW2", "Wages")) == "21,750.00"; });
        // The wait above may run out without stopping the test. The old amount would then be read
        // here, and the comparison with "21,750.00" at the end reports it.
        centerWagesAfter = Value(page, FieldId("USDW2", "Wages"));
        // Read after the assistant has closed but with the center still open: the inner dialog
        // must not switch off the state the outer one relies on.
        centerInCorrectionAfter = Efile::InCorrection();
        ClickContinue(page);
        ASSERT_TRUE(ShowsStep(page, "Step 3 of 4")) << Content(page);
        namePageFixes = Hrefs(page, "a.cc-fix");
        dialog.hide();
    });
    dialogs.ExpectType<CTaxCorrectionAssistantDlg>(1000, [&](CTaxCorrectionAssistantDlg& assistant) {
        assistant.setWindowModality(Qt::ApplicationModal);
        assistant.show();
        assistant.activateWindow();
        assistantInCorrection = Efile::InCorrection();
        CTaxIVBrowser& page = *assistant.Browser();
        QSignalSpy applied(&page, &CTaxIVBrowser::valuesApplied);
        // The page's script function and its boxes are read after the first values are in, so
        // neither is looked at on a page still loading.
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return applied.count() > 0; }, 30000));
        assistantIsClassic = Script(page, "typeof classicSetValues") == "function";
        assistantText = Content(page);
        employerShown = Value(page, FieldId("USDW2", "EmpName"));
        wagesShown = Value(page, FieldId("USDW2", "Wages"));
        tipShown = Script(page, "String(document.querySelectorAll('.tipbox, [class*=tip]').length > 0)");
        collapsibleShown = Script(page, "String(document.querySelectorAll('.collapsible_container').length)");
        ASSERT_TRUE(QTest::qWaitForWindowActive(&assistant));
        ASSERT_NO_FATAL_FAILURE(Type(page, FieldId("USDW2", "Wages"), "21750"));
        // The amount is followed through its three forms: 21750 typed here, "21750.00" in the W-2,
        // and "21,750.00" in the center once its page is built again.
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return W2Wages() == "21750.00"; }))
            << "the value left reaches the W-2: " << W2Wages();
        // The list of W-2s follows its driver, the employer's name typed here.
        const auto listed = [&] { return ClassicPageWalk::Listed(page, "USNamedValues.W2Choice"); };
        // Taken after the wages are typed but before the employer is, so it still names "Acme
        // Tools". It gives the later change something to differ from.
        listBefore = listed();
        chosenBefore = ClassicPageWalk::Chosen(page, "USNamedValues.W2Choice");
        // The dialog fits its page: nothing of it hides behind a scroll bar.
        fitsSideways = BrowserTest::WaitFor([&] {
            return Script(page, "String(document.documentElement.scrollWidth<=document.documentElement.clientWidth)") ==
                   "true";
        });
        // Typing the employer's name changes the W-2, and the list made from the W-2s has to be
        // filled again from it. That happens after the box is left, so the new name is waited for.
        ASSERT_NO_FATAL_FAILURE(Type(page, FieldId("USDW2", "EmpName"), "Acme Tools West"));
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return listed().find("Acme Tools West") != std::string::npos; }))
            << "the list of W-2s shows the employer typed: " << listed() << " / "
            << FormLocator(&theModuleManager, "USDW2", 1).GetText("EmpName", 0).c_str();
        // The collapsible list opens.
        collapsedBefore = ClassicPageWalk::FirstGroupDisplay(page);
        ASSERT_TRUE(ClassicPageWalk::OpenFirstGroup(page))
            << "the collapsible list opens: " << Script(page, "document.getElementById('collapsible').outerHTML");
        // Clicked last, after everything on the page has been read, since it ends the assistant.
        Script(page, "document.getElementById('done_button').click();''");
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return assistant.Result() != -1; }, 30000)) << "Done ends it";
        assistantResult = assistant.Result();
        assistant.hide();
    });
    ASSERT_TRUE(BrowserTest::ClickElementByName(*Interview()->PageHost().Browser(), "IDC_CORRECTIONCENTER"));
    // A longer limit than in the other tests, as two dialogs, one inside the other, have to be
    // finished within it.
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return dialogs.Pending() == 0; }, 90000)) << dialogs.Shown().size();
    Pump();

    // Two rejections but one link, and its number is the rejection's place in the list. The second
    // rejection leaves no link, not an empty one.
    EXPECT_EQ(welcomeFixes, "assistant:fix|1") << "only the rejection with an assistant question has a Fix link";
    EXPECT_EQ(wagesPageFixes, "assistant:fix|1");
    EXPECT_EQ(namePageFixes, "");
    EXPECT_TRUE(assistantIsClassic) << "the assistant's page is a classic page";
    EXPECT_NE(assistantText.find("Correct the wages of this Form W-2"), std::string::npos) << assistantText;
    EXPECT_EQ(tipShown, "true") << assistantText;
    EXPECT_EQ(collapsibleShown, "1");
    EXPECT_EQ(listBefore, "None Selected|Acme Tools") << "the list of W-2s as the page loaded";
    EXPECT_EQ(chosenBefore, "Acme Tools") << "the list shows the W-2 being corrected";
    EXPECT_TRUE(fitsSideways) << "the assistant's page scrolls sideways";
    EXPECT_EQ(collapsedBefore, "none") << "the collapsible list starts closed";
    EXPECT_EQ(employerShown, "Acme Tools");
    EXPECT_EQ(wagesShown, "20,000.00");
    EXPECT_TRUE(assistantInCorrection);
    EXPECT_EQ(assistantResult, platform::IDOK);
    EXPECT_TRUE(centerInCorrectionAfter) << "the assistant's end leaves the center in correction mode";
    EXPECT_EQ(centerWagesAfter, "21,750.00");
    EXPECT_EQ(W2Wages(), "21750.00");
    EXPECT_FALSE(Efile::InCorrection());
}

// A value changed on a page of the center shows at once in the form window
// of the interview under it (its entry box on that field), its list of W-2s
// follows the employer typed and its collapsible list opens; a bookmark
// followed from the center's bookmark list ends the center and the
// interview shows the bookmarked question. The center is opened as a page's
// post of a correction text opens it.
TEST_F(CorrectionCenterInProgram, TheCentersChangesReachTheFormWindowAndABookmarkEndsIt)
{
    ASSERT_NO_FATAL_FAILURE(PrepareRejectedReturn());
    // The status page bookmarked.
    Script(*Interview()->PageHost().Browser(), "window.external.CTB_OnProcessBookmark('My Status', '', '1');''");
    // Asks the page's own bookmark function through the browser. The bookmark is made by a script
    // call whose effect may come later, so the answer is polled.
    const auto bookmarked = [&] {
        return Script(*Interview()->PageHost().Browser(), "String(window.external.CTB_ShowBookmark())");
    };
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return bookmarked().find("My Status") != std::string::npos; }))
        << bookmarked();
    // The rejected W-2's own page, its copy in the form window.
    const int before = Interview()->PageHost().Browser()->PagesLoaded();
    app->Views().GotoInterviewQuestion("IV_USEF", "W2Wages");
    ASSERT_TRUE(WaitForPages(before + 1));
    // The question was asked for as "W2Wages", while the shown name is in capitals; comparisons
    // with Shown() have to use capitals.
    ASSERT_EQ(Shown(), "IV_USEF_W2WAGES");
    CFormWnd* form = Interview()->FormPane().FormWindow();
    ASSERT_NE(form, nullptr);
    const std::uint16_t w2 = Federal()->GetFormId("USDW2");
    // Puts the form window's entry box on the W-2's wages by field and form number. The later
    // checks read that box, so it must be on this field before the center opens.
    form->SendMessage(WindowMessage::GoToField, Federal()->GetFieldId(w2, "Wages", 0), w2);
    Pump();
    // Gives the text of the first visible edit box in the form window. With none visible the
    // answer is a text without digits, so the searches for "20" and "23" fail and the message says
    // why.
    const auto formEntry = [form] {
        for (QLineEdit* edit : form->findChildren<QLineEdit*>())
            if (edit->isVisible()) return edit->text().toStdString();
        return std::string("no entry box");
    };
    ASSERT_NE(formEntry().find("20"), std::string::npos) << "the form window's entry box on the W-2's wages: "
                                                         << formEntry();

    TestSupport::DialogScript dialogs;
    std::string shownInForm, bookmarks, listedBefore, closedBefore;
    dialogs.ExpectType<CorrectionCenterBrowserDlg>(platform::IDCANCEL, [&](CorrectionCenterBrowserDlg& dialog) {
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        dialog.activateWindow();
        CTaxIVBrowser& page = *dialog.Browser();
        // One rejection is passed in below, so there are three steps here, although the status
        // service would have given two.
        ASSERT_TRUE(ShowsStep(page, "Step 1 of 3"));
        QSignalSpy applied(&page, &CTaxIVBrowser::valuesApplied);
        ClickContinue(page);
        ASSERT_TRUE(ShowsStep(page, "Step 2 of 3"));
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return applied.count() > 0; }));
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        ASSERT_NO_FATAL_FAILURE(Type(page, FieldId("USDW2", "Wages"), "23400"));
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return W2Wages() == "23400.00"; })) << W2Wages();
        // The old amount, 20000, does not contain "23", so this cannot succeed before the form
        // window has taken over the 23400 typed in the center.
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return formEntry().find("23") != std::string::npos; }))
            << "the form window shows the change at once: " << formEntry();
        shownInForm = formEntry();
        // The list of W-2s follows the employer typed; the collapsible list opens.
        const auto listed = [&] { return ClassicPageWalk::Listed(page, "USNamedValues.W2Choice"); };
        listedBefore = listed();
        ASSERT_NO_FATAL_FAILURE(Type(page, FieldId("USDW2", "EmpName"), "Acme Tools East"));
        // The whole list is compared: the new name must have replaced "Acme Tools", not been added
        // beside it.
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return listed() == "None Selected|Acme Tools East"; })) << listed();
        closedBefore = ClassicPageWalk::FirstGroupDisplay(page);
        ASSERT_TRUE(ClassicPageWalk::OpenFirstGroup(page)) << "the collapsible list opens";
        // The page's bookmark link lists the bookmarks; following one ends the center.
        Script(page, "document.querySelector('a[href*=\"BOOKMARKS_ADD\"]').click();''");
        // The link fills a panel in the page instead of loading another one, so the wait is for
        // entries in the panel and not for a page.
        ASSERT_TRUE(BrowserTest::WaitFor([&] {
            return Script(page, "String(document.querySelectorAll('#bookmark_list a').length)") != "0";
        })) << Script(page, "(function(){var p=document.getElementById('bookmark_list');var a=document.querySelector("
                            "'a[href*=\"BOOKMARKS_ADD\"]');return (p?p.innerHTML:'no panel')+' / '+(a?a.outerHTML:"
                            "'no link')+' / '+typeof openBookmarkPanel;})()");
        bookmarks = Script(page, "document.getElementById('bookmark_list').innerText");
        Script(page, "document.querySelector('#bookmark_list a').click();''");
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return dialog.Result() != -1; }, 30000)) << "the bookmark ends it";
        // Following a bookmark ends the dialog with IDOK, unlike the choice to resubmit later,
        // which ends it with 1.
        EXPECT_EQ(dialog.Result(), platform::IDOK);
        dialog.hide();
    });
    // Opens the center without the status page. The text is a row of name=value pairs joined by
    // "&", and each list ends its items with a bar, one item for each rejection. The call returns
    // once the dialog is over, so the pending dialogs are checked right after it with no wait. It
    // gives false here, where a bookmark ended the center.
    EXPECT_FALSE(ProgramCorrection::ShowCorrectionCenter(
        *app, "ErrorCount=1&ErrorCode=R0000-504|&ErrorFormCopy=1|&ErrorTitle=Wages|&ErrorDesc=Box 1 differs|"
              "&ErrorQuestion=IV_USEF_W2Wages|"));
    EXPECT_EQ(dialogs.Pending(), 0u);
    // The interview was on the W-2's question when the center opened, so arriving at the status
    // page shows that the bookmark was followed.
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return Shown() == "IV_USSTEP7_STATUS"; }, 30000)) << Shown();
    EXPECT_NE(bookmarks.find("My Status"), std::string::npos) << bookmarks;
    EXPECT_EQ(listedBefore, "None Selected|Acme Tools");
    EXPECT_EQ(closedBefore, "none");
    EXPECT_FALSE(Efile::InCorrection());
}

}  // namespace

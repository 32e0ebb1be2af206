// The stand-in 1040 interview's filing step and the partner services in the
// running program: the real main window with the web engine, offscreen, the
// pages driven through their own Continue and buttons. The filing pages show
// the return's figures, carry the print, extension and submit buttons and
// lead on to the next year's step; each partner service's page is reached by
// Continue from the start of its step, and its button reaches the service (a
// fake on 127.0.0.1).
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <filesystem>
#include <optional>
#include <functional>
#include <string>

#include "app/frame/CTaxView.h"
#include "efile/manager/QuorinTransactionManager.h"
#include "efile/submit/StateTests.h"
#include "efileui/batch/CStartupDlg.h"
#include "foundation/misc/MiscTextMoney.h"
#include "interview/pages/qrml/QRMLInterviewBrowser.h"
#include "modules/access/FormLocator.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "online/http/ServerMode.h"
#include "print/center/PrintCenterLists.h"
#include "print/centerui/PrintCenterBrowserDlg.h"
#include "print/view/CTaxPrinterDlg.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/FakeServer.h"
#include "practice/records/StatusRecords.h"
#include "prepdata/master/MasterDataFactory.h"
#include "prepdata/master/MasterDataMan.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/PdfTools.h"
#include "tests/support/PromptScript.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using TestSupport::FakeReply;
using TestSupport::FakeServer;

class FilingStepInProgram : public InterviewProgramTest::InterviewProgram {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }
    void SetUp() override
    {
        InterviewProgram::SetUp();
        if (IsSkipped()) return;
        // The card, payment, marketplace and retirement-plan services, and
        // the client address a card application asks first.
        for (const char* service : {"35", "41", "42", "43", "45", "53"})
            app->WriteProfileString("SERVICEADDRESS", service, server.BaseUrl());
        // The e-file services the filing interview asks before filing: the
        // pre-filing check and the all-accepted question.
        for (const char* service : {"11", "33"})
            app->WriteProfileString("SERVICEADDRESS", service, server.BaseUrl());
        // The filing pages' connection test.
        app->WriteProfileString("SERVICEADDRESS", "38", connectionTest.BaseUrl());
        connectionTest.SetFallback(TestSupport::FakeReply::Json("{}"));
        ServerMode::instance().readAgain();
    }
    void TearDown() override
    {
        InterviewProgram::TearDown();
        ServerMode::instance().readAgain();
    }

    // A new return of a filer who owes (wages 60,000, 2,000 withheld) or is
    // owed a refund (wages 20,000, 5,000 withheld), with the W-2 of Acme Tools.
    void StartReturn(bool owes)
    {
        NewReturn();
        ASSERT_NE(Interview(), nullptr);
        ASSERT_TRUE(WaitForPages(1));
        Enter("USWTPINFO", "TaxpayerFName", "Robin");
        Enter("USWTPINFO", "TaxpayerLName", "Example");
        Enter("USWTPINFO", "TaxpayerSSN", "400-00-1234");
        Enter("USWTPINFO", "TaxpayerDOB", "04/01/1980");
        Enter("USWTPINFO", "Address", "12 Elm Street");
        Enter("USWTPINFO", "City", "Springfield");
        Enter("USWTPINFO", "State", "IL");
        Enter("USWTPINFO", "Zip", "62704");
        Enter("USWTPINFO", "FilingStatus", "Single");
        IFormManager* forms = Federal();
        ASSERT_NE(forms->AddFormCopy(forms->GetFormId("USDW2"), 0, nullptr), nullptr);
        Enter("USDW2", "EmpName", "Acme Tools");
        Enter("USDW2", "EIN", "12-3456789");
        Enter("USDW2", "Wages", owes ? "60000" : "20000");
        Enter("USDW2", "FedWH", owes ? "2000" : "5000");
        forms->RecalculateAll();
    }
    static IFormManager* Federal() { return theModuleManager.GetFederalModule()->GetFormManager(); }

    bool WaitForPages(int count)
    {
        return BrowserTest::WaitFor([&] { return Interview()->PageHost().Browser()->PagesLoaded() >= count; }, 30000);
    }
    std::string PageScript(const std::string& script)
    {
        return BrowserTest::RunScript(*Interview()->PageHost().Browser(), QString::fromStdString(script))
            .toString()
            .toStdString();
    }
    // Does the step and waits for the page of the question it leads to.
    bool Shows(const std::function<void()>& step)
    {
        const int before = Interview()->PageHost().Browser()->PagesLoaded();
        step();
        return WaitForPages(before + 1);
    }
    bool Open(const char* script, const char* question)
    {
        return Shows([&] { app->Views().GotoInterviewQuestion(script, question); });
    }
    // The step bar's button of a step: the step's first question.
    bool OpenStep(int step)
    {
        return Shows([&] { Interview()->SendMessage(platform::ui::WM_COMMAND, MainViewStepBar::kStepCommands[step - 1], 0); });
    }
    // The page's own Continue, as the user clicks it.
    bool ContinueOnPage()
    {
        return Shows([&] { PageScript("document.getElementById('CONTINUE').click();'';"); });
    }
    // Continue until the question is on screen, at most thirty pages on
    // (the questions step asks for each kind of income, deduction and credit).
    bool ContinueTo(const std::string& question)
    {
        for (int i = 0; i < 30 && Shown() != question; ++i)
            if (!ContinueOnPage()) return false;
        return Shown() == question;
    }
    std::string PageText()
    {
        return PageScript("(function(){var c=document.getElementById('question-content');"
                          "return c?c.innerText:'';})()");
    }
    bool HasPageButton(const std::string& name)
    {
        return PageScript("(function(){return String(document.getElementsByName('" + name + "').length);})()") == "1";
    }
    // The engine's widget that takes the page's keys and mouse, as the user's do.
    QWidget* PageInput()
    {
        QWidget* input = nullptr;
        for (QWidget* child : Interview()->PageHost().Browser()->findChildren<QWidget*>())
            if (child->focusProxy() != nullptr) input = child->focusProxy();
        return input;
    }
    // A click on the page's button with the mouse, where it shows.
    void ClickPageButton(const std::string& name)
    {
        const std::string at = PageScript("(function(){var b=document.getElementsByName('" + name +
                                          "')[0];b.scrollIntoView();var r=b.getBoundingClientRect();"
                                          "return Math.round(r.left+r.width/2)+','+Math.round(r.top+r.height/2);})()");
        const std::size_t comma = at.find(',');
        QWidget* input = PageInput();
        ASSERT_TRUE(input != nullptr && comma != std::string::npos) << name << " at " << at;
        const QPoint point(std::stoi(at.substr(0, comma)), std::stoi(at.substr(comma + 1)));
        QTest::mouseClick(input, Qt::LeftButton, {}, point);
    }
    // "FEDERAL_<form>_<copy>_<field>" of the page's element of a federal
    // field of the form's first copy; empty without that copy.
    static std::string PageField(const char* form, const char* field)
    {
        IFormManager* forms = Federal();
        const std::uint16_t formId = forms->GetFormId(form);
        ICalcForm* copy = forms->GetFormCopyAt(formId, 1);
        if (copy == nullptr) return {};
        return "FEDERAL_" + std::to_string(formId) + "_" + std::to_string(copy->GetCopyNumber()) + "_" +
               std::to_string(forms->GetFieldId(formId, field, 0));
    }
    bool OnPage(const std::string& id)
    {
        return PageScript("(function(){return document.getElementById('" + id + "')?'1':'';})()") == "1";
    }
    // The page's check box or option of a federal field, chosen by a click.
    void TickOnPage(const char* form, const char* field)
    {
        const std::string element = PageField(form, field);
        ASSERT_FALSE(element.empty()) << form;
        const std::string id = OnPage("FCHK_" + element) ? "FCHK_" + element : "FRAD_" + element;
        ASSERT_TRUE(OnPage(id)) << form << "." << field << " is not on the page: " << PageText();
        PageScript("document.getElementById('" + id + "').click();'';");
        ASSERT_TRUE(
            BrowserTest::WaitFor([&] { return FormLocator(&theModuleManager, form, 1, true).HasValue(field, 0); }))
            << form << "." << field;
    }
    // A federal field's box on the page, typed into with the keys and left
    // with Tab, as the user does.
    void TypeOnPage(const char* form, const char* field, const char* keys)
    {
        const std::string element = PageField(form, field);
        ASSERT_FALSE(element.empty()) << form;
        const std::string id = "FTXT_" + element;
        ASSERT_EQ(PageScript("(function(){var e=document.getElementById('" + id +
                             "');if(!e)return '';e.focus();e.select();return e.id;})()"),
                  id)
            << form << "." << field << " is not on the page: " << PageText();
        ASSERT_TRUE(BrowserTest::WaitFor(
            [&] { return Interview()->PageHost().Browser()->GetPageState().focused.id == id; }));
        QWidget* input = PageInput();
        ASSERT_NE(input, nullptr);
        QTest::keyClicks(input, keys);
        QTest::keyClick(input, Qt::Key_Tab);
        ASSERT_TRUE(
            BrowserTest::WaitFor([&] { return FormLocator(&theModuleManager, form, 1, true).HasValue(field, 0); }))
            << form << "." << field;
    }
    // A value of the return's named values, as the card pages keep them.
    static void EnterNamed(const char* name, const char* text)
    {
        ICalcField* field = Federal()->GetNameValuePair(name);
        ASSERT_NE(field, nullptr) << name;
        field->SetText(text);
        field->Commit();
    }
    // The card of a payment, kept on the e-file worksheet the page works on.
    static void EnterOnWorksheet(const char* name, const char* text)
    {
        FormLocator worksheet(&theModuleManager, "USWEFWKSHT", 1, true);
        ASSERT_NE(worksheet.GetForm(), nullptr) << "the payment page works on the e-file worksheet";
        worksheet.SetText(name, 0, text);
    }
    // From the filing step's first page by Continue, with the federal return
    // chosen for e-filing, on to the page.
    void EfileOnTo(const std::string& page)
    {
        ASSERT_TRUE(OpenStep(6));
        ASSERT_TRUE(ContinueOnPage());
        ASSERT_NO_FATAL_FAILURE(TickOnPage("USWEFOPTIONS", "Fed"));
        ASSERT_TRUE(ContinueTo(page)) << Shown();
    }
    // The print dialog a page button opens once the page has passed the
    // click on: writes a PDF to file.
    static TestSupport::ModalAnswer AnswerPrintDialogWithPdf(const fs::path& file)
    {
        return TestSupport::AnswerModal<CTaxPrinterDlg>([file](CTaxPrinterDlg& dialog) {
            dialog.findChild<QLineEdit*>("pdfPath")->setText(QString::fromStdString(file.string()));
            dialog.accept();
        });
    }
    bool Asked(const std::string& path) const
    {
        for (const TestSupport::ReceivedRequest& request : server.Requests())
            if (request.path == path) return true;
        return false;
    }

    TestSupport::TrustFakeServers trust;
    FakeServer server{FakeServer::Https};
    FakeServer connectionTest{FakeServer::Https};
};

// The pages before filing show the figures they name: the W-2's employer in
// the review's title and the tax owed.
TEST_F(FilingStepInProgram, TheEmployerAndTheTaxOwedShowOnTheirPages)
{
    ASSERT_NO_FATAL_FAILURE(StartReturn(true));
    ASSERT_TRUE(Open("IV_USInterview", "W2Review"));
    EXPECT_NE(PageText().find("Review your W-2 from Acme Tools"), std::string::npos) << PageText();

    ASSERT_TRUE(Open("IV_USInterview", "AmountOwed"));
    ASSERT_GT(FormLocator(&theModuleManager, "USF1040", 1, true).GetField("AmountOwed", 0)->GetAmount(), 0);
    std::string owed;
    Misc::FormatCents(Misc::kCentsDropCents,
                      FormLocator(&theModuleManager, "USF1040", 1, true).GetField("AmountOwed", 0)->GetAmount(), owed);
    EXPECT_NE(PageText().find("$" + owed), std::string::npos) << owed << "\n" << PageText();
}

// The interview's pages draw their mark-up: the W-2 page's Learn More link,
// the retirement consent with its boxes and the taxpayer's name, the refund
// tracker on the filing step's first page, the review's summary of the 1040
// and the state returns' summary.
TEST_F(FilingStepInProgram, ThePagesDrawTheirLinksConsentTrackerAndSummaries)
{
    ASSERT_NO_FATAL_FAILURE(StartReturn(false));
    if (theModuleManager.FindModule("CA") == nullptr) {
        ASSERT_EQ(1, theModuleManager.AddModule("CA"));
    }
    theModuleManager.FindModule("CA")->SetActive(1);
    const struct {
        const char* script;
        const char* question;
        const char* query;  // the drawn element's text
        const char* holds;
    } pages[] = {
        {"IV_USInterview", "W2Entry", "document.querySelector('qr-link a.qr-link').textContent",
         "What counts as wages on my W-2?"},
        {"IV_USSTEP5", "CONSENT",
         "document.querySelectorAll('.qr-consent input[type=checkbox], .qr-consent input[type=radio]').length + ' ' + "
         "document.querySelector('.qr-consent-name').textContent",
         "2 Taxpayer: Robin"},
        {"IV_USInterview", "Step6Prep", "document.querySelector('table.qr-refund-tracker').innerText",
         "Federal refund"},
        {"IV_USSTEP7", "Review", "document.querySelector('table.qr-summary').innerText", "Adjusted gross income"},
        {"IV_USSTEP7", "States", "document.querySelector('table.state-summary').innerText", "California"},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(std::string(page.script) + "_" + page.question);
        ASSERT_TRUE(Open(page.script, page.question));
        const std::string drawn = PageScript("(function(){try{return String(" + std::string(page.query) +
                                             ");}catch(e){return 'missing';}})()");
        EXPECT_NE(drawn.find(page.holds), std::string::npos) << drawn;
    }
}

// A new return walked by the page's Continue, as a user goes through the
// interview: each page of mark-up of its own draws it when Continue reaches
// it (the W-2 page's Learn More link, the state returns' summary, the
// review's summary, the retirement consent, the refund tracker of the filing
// step), answered on the way where the page asks (the W-2 box ticked and the
// W-2 typed in).
TEST_F(FilingStepInProgram, ContinueFromANewReturnReachesEachPagesOwnMarkUp)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    ASSERT_TRUE(WaitForPages(1));
    // What the first pages ask, and a state return.
    Enter("USWTPINFO", "TaxpayerFName", "Robin");
    Enter("USWTPINFO", "TaxpayerLName", "Example");
    Enter("USWTPINFO", "TaxpayerSSN", "400-00-1234");
    Enter("USWTPINFO", "TaxpayerDOB", "04/01/1980");
    Enter("USWTPINFO", "Address", "12 Elm Street");
    Enter("USWTPINFO", "City", "Springfield");
    Enter("USWTPINFO", "State", "CA");
    Enter("USWTPINFO", "Zip", "90210");
    Enter("USWTPINFO", "FilingStatus", "Single");
    if (theModuleManager.FindModule("CA") == nullptr) {
        ASSERT_EQ(1, theModuleManager.AddModule("CA"));
    }
    theModuleManager.FindModule("CA")->SetActive(1);
    ASSERT_EQ(Shown(), "IV_USINTERVIEW_STEP1");
    PageScript("window.scrollTo(0,0);''");

    const struct {
        const char* question;
        const char* query;  // the drawn element's text
        const char* holds;
    } marks[] = {
        {"IV_USINTERVIEW_W2ENTRY", "document.querySelector('qr-link a.qr-link').textContent",
         "What counts as wages on my W-2?"},
        {"IV_USSTEP7_STATES", "document.querySelector('table.state-summary').innerText", "California"},
        {"IV_USSTEP7_REVIEW", "document.querySelector('table.qr-summary').innerText", "Adjusted gross income"},
        {"IV_USSTEP5_CONSENT",
         "document.querySelectorAll('.qr-consent input[type=checkbox], .qr-consent input[type=radio]').length + ' ' + "
         "document.querySelector('.qr-consent-name').textContent",
         "2 Taxpayer: Robin"},
        {"IV_USINTERVIEW_STEP6PREP", "document.querySelector('table.qr-refund-tracker').innerText", "Federal refund"},
    };
    std::size_t next = 0;
    std::string road = Shown();
    for (int step = 0; step < 60 && next < std::size(marks); ++step) {
        const std::string question = Shown();
        if (question == "IV_USINTERVIEW_STEP3") {
            ASSERT_NO_FATAL_FAILURE(TickOnPage("USTOPICLIST", "HasW2"));
        }
        if (question == "IV_USINTERVIEW_W2ENTRY") {
            // The page made the W-2 it asks for: the user types its boxes.
            ASSERT_NO_FATAL_FAILURE(TypeOnPage("USDW2", "EIN", "123456789"));
            ASSERT_NO_FATAL_FAILURE(TypeOnPage("USDW2", "EmpName", "Acme Tools"));
            ASSERT_NO_FATAL_FAILURE(TypeOnPage("USDW2", "Wages", "20000"));
            ASSERT_NO_FATAL_FAILURE(TypeOnPage("USDW2", "FedWH", "5000"));
        }
        // The consent page asks for an answer either way.
        if (question == "IV_USSTEP5_CONSENT") {
            ASSERT_NO_FATAL_FAILURE(TickOnPage("USFINTERVIEW", "ConsentNo"));
        }
        if (question == marks[next].question) {
            SCOPED_TRACE(question);
            const std::string drawn = PageScript("(function(){try{return String(" + std::string(marks[next].query) +
                                                 ");}catch(e){return 'missing';}})()");
            EXPECT_NE(drawn.find(marks[next].holds), std::string::npos) << drawn;
            ++next;
            if (next == std::size(marks)) break;
        }
        ASSERT_TRUE(ContinueOnPage()) << "Continue stopped on " << question << "; the road: " << road;
        road += " > " + Shown();
    }
    EXPECT_EQ(next, std::size(marks)) << "not reached: " << (next < std::size(marks) ? marks[next].question : "")
                                      << "; the road: " << road;
    EXPECT_EQ(FormLocator(&theModuleManager, "USDW2", 1, true).GetField("Wages", 0)->GetAmount(), 2000000)
        << "the wages typed on the W-2 page";
}

// From the filing step's first page the user prints the return, asks for an
// extension or goes on by Continue to e-filing: the returns chosen are
// listed on the submit page with its Submit button. Printing on paper ends
// in the next year's step, not back at the state returns.
TEST_F(FilingStepInProgram, TheFilingStepLeadsToPrintingExtensionSubmitAndTheNextYear)
{
    if (!TestSupport::HavePopplerTools())
        GTEST_SKIP() << "pdfinfo and pdftotext (poppler-utils) are not installed";
    ASSERT_NO_FATAL_FAILURE(StartReturn(true));
    ASSERT_TRUE(OpenStep(6));
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_STEP6PREP");
    EXPECT_NE(PageText().find("$"), std::string::npos) << "the tax owed: " << PageText();
    ASSERT_TRUE(HasPageButton("IDC_PRINTRETURN")) << PageText();
    EXPECT_FALSE(Misc::HasFiledStamp(&theDataManager, "FEDERAL"));

    // Print: the print center on the federal return's filing copy, then the
    // print dialog to a PDF folder; the 1040 carries the filer's name.
    const fs::path folder = TestSupport::MakeTempDir("pdf");
    const fs::path pdf = folder / PrintCenter::GetDefaultPdfName(&theModuleManager, "Tax Return");
    {
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<PrintCenterBrowserDlg>(platform::IDCANCEL, [](PrintCenterBrowserDlg& center) {
            center.setWindowModality(Qt::ApplicationModal);
            center.show();
            const auto script = [&](const char* text) {
                return BrowserTest::RunScript(*center.GetBrowser(), text).toString().toStdString();
            };
            ASSERT_TRUE(BrowserTest::WaitFor([&] { return script("var f=document.getElementById('footer');String(!!f&&f.getClientRects().length>0)") == "true"; },
                                             30000));
            EXPECT_EQ(script("document.getElementById('PrintPrepReturn_Federal').value"), "1")
                << "the federal filing copy";
            script("document.getElementById('btnPrint').click();''");
            ASSERT_TRUE(BrowserTest::WaitFor([&] { return center.Result() != nullptr; }, 20000));
        });
        const auto printed = AnswerPrintDialogWithPdf(folder.string() + "/");
        ASSERT_NO_FATAL_FAILURE(ClickPageButton("IDC_PRINTRETURN"));
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return printed.Answered() && fs::exists(pdf); }, 30000)) << pdf;
    }
    EXPECT_NE(TestSupport::PdfText(pdf.string()).find("Robin Example"), std::string::npos);
    EXPECT_TRUE(Misc::HasFiledStamp(&theDataManager, "FEDERAL")) << "the print time is stamped";

    // The extension's button opens Form 4868's questions, whose last page
    // files it.
    ASSERT_TRUE(HasPageButton("RunScript:IV_USExtension_FileFEDERAL")) << PageText();
    ASSERT_TRUE(Shows([&] { ClickPageButton("RunScript:IV_USExtension_FileFEDERAL"); }));
    EXPECT_EQ(Shown(), "IV_USEXTENSION_FILEFEDERAL");
    ASSERT_TRUE(ContinueTo("IV_USEXTENSION_READY")) << Shown();
    EXPECT_TRUE(HasPageButton("IDC_CREATEEFFILE")) << PageText();

    // Continue from the first page: the returns to e-file, the payment, the
    // submit page.
    ASSERT_NO_FATAL_FAILURE(EfileOnTo("IV_USSTEP6_BALDUE"));
    ASSERT_TRUE(ContinueTo("IV_USSTEP7_SUBMIT")) << Shown();
    EXPECT_TRUE(Interview()->SubmitButton()->isVisible());
    EXPECT_NE(PageText().find("Federal Return"), std::string::npos) << "the returns filed: " << PageText();

    // Filing on paper: print, then Continue goes on to the next year.
    ASSERT_TRUE(Open("IV_USInterview", "Paper"));
    EXPECT_TRUE(HasPageButton("IDC_PRINTRETURN")) << PageText();
    ASSERT_TRUE(ContinueOnPage());
    EXPECT_EQ(Interview()->StepBar().CurrentStep(), 7) << Shown();
    for (int i = 0; i < 6 && Interview()->PageHost().Browser()->PagesLoaded() > 0; ++i) {
        const std::string here = Shown();
        if (PageScript("(function(){return document.getElementById('CONTINUE')?'1':'';})()") != "1") break;
        ASSERT_TRUE(ContinueOnPage());
        EXPECT_NE(Shown(), "IV_USINTERVIEW_STATESANDFILING") << "after " << here;
        EXPECT_NE(Interview()->StepBar().CurrentStep(), 6) << "back in the filing step after " << here;
    }
}

// The prepaid card for the refund: reached by Continue from the filing
// step's start once the federal return is to be e-filed; its search button
// asks the card service.
TEST_F(FilingStepInProgram, ThePrepaidCardSearchIsReachedFromTheFilingStep)
{
    ASSERT_NO_FATAL_FAILURE(StartReturn(false));
    ASSERT_NO_FATAL_FAILURE(EfileOnTo("IV_USSTEP6_REFUND"));
    ASSERT_TRUE(HasPageButton("IDC_DEBITCARDSEARCH")) << PageText();
    ASSERT_NO_FATAL_FAILURE(EnterNamed("DCSSN", "400-00-1234"));
    server.Answer("POST", "/s_efbilling_api/Amex/Search", FakeReply::Status(404));
    ASSERT_NO_FATAL_FAILURE(ClickPageButton("IDC_DEBITCARDSEARCH"));
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return Asked("/s_efbilling_api/Amex/Search"); }));
    EXPECT_TRUE(
        BrowserTest::WaitFor([] { return theModuleManager.GetFederalModule()->GetNamedInt("DCExistingFail") == 1; }));
}

// Card payment of the tax due: reached by Continue from the filing step's
// start; its button sends the payment, and the card number leaves the return.
TEST_F(FilingStepInProgram, TheCardPaymentIsReachedFromTheFilingStep)
{
    ASSERT_NO_FATAL_FAILURE(StartReturn(true));
    ASSERT_NO_FATAL_FAILURE(EfileOnTo("IV_USSTEP6_BALDUE"));
    ASSERT_TRUE(HasPageButton("IDC_VPSPAYMENT")) << PageText();
    ASSERT_NO_FATAL_FAILURE(EnterOnWorksheet("VPSCCNumber", "4111111111111111"));
    ASSERT_NO_FATAL_FAILURE(EnterNamed("VPSCCExp", "12/2018"));
    server.Answer("POST", "/s_efbilling_api/Vps/Submit",
                  FakeReply::Json(R"({"IsApproved":true,"VpsTransactionId":"T-77","ErrorText":""})"));
    ASSERT_NO_FATAL_FAILURE(ClickPageButton("IDC_VPSPAYMENT"));
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return Asked("/s_efbilling_api/Vps/Submit"); }));
    EXPECT_NE(server.LastRequest().body.find("4111111111111111"), std::string::npos)
        << "the return's card went: " << server.LastRequest().body;
    EXPECT_TRUE(BrowserTest::WaitFor(
        [] { return theModuleManager.GetFederalModule()->GetNamedInt("VPSPaymentApproved") == 1; }));
    EXPECT_EQ(std::string(FormLocator(&theModuleManager, "USWEFWKSHT", 1).GetText("VPSCCNumber", 0).c_str()), "");
}

// The marketplace premiums: the health coverage question of the
// questions-and-answers step leads by Continue to the 1095-A page, whose
// button asks the premium service.
TEST_F(FilingStepInProgram, TheMarketplaceLookupIsReachedFromTheQuestionsStep)
{
    ASSERT_NO_FATAL_FAILURE(StartReturn(false));
    ASSERT_TRUE(OpenStep(3));
    ASSERT_TRUE(ContinueTo("IV_USINTERVIEW_HEALTHINSURANCE")) << Shown();
    ASSERT_NO_FATAL_FAILURE(TickOnPage("USTopicList", "HasMarketplace"));
    ASSERT_TRUE(ContinueTo("IV_USSTEP3_PREMIUMS")) << Shown();
    ASSERT_TRUE(HasPageButton("IDC_ACAPRICING")) << PageText();
    FormLocator(&theModuleManager, "USWTaxpayer", 1, true).SetText("StateAbb", 0, "IL");
    FormLocator(&theModuleManager, "USWTaxpayer", 1, true).SetText("ZipCode", 0, "62704");
    FormLocator(&theModuleManager, "USD1095A", 1, true).SetText("SendAge", 0, "45");
    server.Answer("POST", "/quorinapi/aca/getslcsp", FakeReply::Json(R"({"Premium":"412.50"})"));
    server.Answer("POST", "/quorinapi/aca/getlcbp", FakeReply::Json(R"({"Premium":"301.00"})"));
    ASSERT_NO_FATAL_FAILURE(ClickPageButton("IDC_ACAPRICING"));
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return Asked("/quorinapi/aca/getlcbp"); }));
    EXPECT_TRUE(BrowserTest::WaitFor([] {
        return FormLocator(&theModuleManager, "USD1095A", 1, true).GetField("SLCSPremPrice", 0)->GetAmount() == 41250;
    }));
}

// The retirement-plan partner's offer: reached by Continue from the start of
// the review step; leaving it with a consent sends the lead.
TEST_F(FilingStepInProgram, TheRetirementPlanConsentIsReachedFromTheReviewStep)
{
    ASSERT_NO_FATAL_FAILURE(StartReturn(false));
    server.SetFallback(FakeReply::Text("::site::127.0.0.1::page::/leads/form.php\r\n"));
    server.Answer("POST", "/leads/form.php", FakeReply::Text("Thank you"));
    ASSERT_TRUE(OpenStep(5));
    ASSERT_TRUE(ContinueTo("IV_USSTEP5_CONSENT")) << Shown();
    ASSERT_NO_FATAL_FAILURE(TickOnPage("USFINTERVIEW", "ConsentYes"));
    FormLocator consent(&theModuleManager, "USFINTERVIEW", 1, true);
    consent.SetText("ConsentSign", 0, "Robin Example");
    consent.SetText("ConsentEmail", 0, "robin@example.com");
    consent.SetText("ConsentDate", 0, "12/15/2016");
    consent.SetText("ConsentPhone", 0, "5125550100");
    ASSERT_TRUE(ContinueOnPage());
    EXPECT_NE(Shown(), "IV_USSTEP5_CONSENT");
    EXPECT_TRUE(Asked("/leads/form.php")) << "the lead went to the partner's form";
}

// A submission the transfer service confirmed hands its submission text to
// the page's script.
TEST_F(FilingStepInProgram, TheSubmissionTextReachesThePage)
{
    FakeServer transfer{FakeServer::Https};
    FakeServer availability{FakeServer::Https};
    FakeServer status{FakeServer::Https};
    app->WriteProfileString("SERVICEADDRESS", "22", transfer.BaseUrl());
    app->WriteProfileString("SERVICEADDRESS", "21", availability.BaseUrl());
    app->WriteProfileString("SERVICEADDRESS", "34", status.BaseUrl());
    availability.SetFallback(FakeReply::Text("Online"));
    status.SetFallback(FakeReply::Status(500));
    server.Answer("GET", "/quorinapi/Quorin/GetClientIpInfo",
                  FakeReply::Json(R"({"IpAddress":"8.8.4.4","IpPort":"6100"})"));
    transfer.Answer("POST", "/s_TaxMef_2016/taxmef2016.dll",
                    FakeReply::Text("Transfer Successful,SUB12345678,FED,2,1\r\n"));
    const fs::path folder = TestSupport::MakeTempDir("efiles");
    app->WriteProfileString("MASTERFORM", "PrepEFilePath", (folder / "efiles").string() + "/");
    ASSERT_NO_FATAL_FAILURE(StartReturn(false));
    ASSERT_TRUE(app->GetActiveDocument()->DoSave((folder / "Filer.qa6").string()));
    ASSERT_NO_FATAL_FAILURE(EfileOnTo("IV_USSTEP7_SUBMIT"));
    PageScript("window.onEFileSubmitted=function(t){window.handedSubmission=t;};'';");

    Click(Interview()->SubmitButton());
    ASSERT_EQ(transfer.RequestCount(), 1u);
    EXPECT_TRUE(BrowserTest::WaitFor([&] { return PageScript("window.handedSubmission||''") == "SUB12345678"; }))
        << PageScript("String(window.handedSubmission)");
}

// Regression: after Submit nothing showed that the return went out, and an
// accepted return stayed "New Return" in the practice. The status page
// confirms the submission's number and time and says the return was
// accepted (the service acknowledged it); the return's client status is
// the practice's "Filed Electronically".
TEST_F(FilingStepInProgram, ASubmissionIsConfirmedAndItsAcceptanceReachesTheClientStatus)
{
    FakeServer transfer{FakeServer::Https};
    FakeServer availability{FakeServer::Https};
    FakeServer status{FakeServer::Https};
    app->WriteProfileString("SERVICEADDRESS", "22", transfer.BaseUrl());
    app->WriteProfileString("SERVICEADDRESS", "21", availability.BaseUrl());
    app->WriteProfileString("SERVICEADDRESS", "34", status.BaseUrl());
    availability.SetFallback(FakeReply::Text("Online"));
    status.SetFallback(FakeReply::Text("<SimpleStatus><Module><Name>FED</Name><Status>8</Status></Module>"
                                       "</SimpleStatus>"));
    server.Answer("GET", "/quorinapi/Quorin/GetClientIpInfo",
                  FakeReply::Json(R"({"IpAddress":"8.8.4.4","IpPort":"6100"})"));
    transfer.Answer("POST", "/s_TaxMef_2016/taxmef2016.dll",
                    FakeReply::Text("Transfer Successful,SUB12345678,FED,2,1\r\n"));
    std::vector<Tax::ReturnStatusRec> statuses(2);
    statuses[0].Name = "New Return";
    statuses[1].Name = "Filed Electronically";
    for (Tax::ReturnStatusRec& each : statuses) each.ReturnStatusID = -1;
    ASSERT_TRUE(Tax::CreateMasterDataMan(2, "FilingStepInProgram", false)->ReplaceReturnStatusList(statuses));
    std::vector<Tax::ReturnStatusRec> kept;
    Tax::CreateMasterDataMan(1, "FilingStepInProgram", false)->GetReturnStatusList(kept);
    ASSERT_EQ(kept.size(), 2u);
    const fs::path folder = TestSupport::MakeTempDir("efiles");
    app->WriteProfileString("MASTERFORM", "PrepEFilePath", (folder / "efiles").string() + "/");
    ASSERT_NO_FATAL_FAILURE(StartReturn(false));
    ASSERT_TRUE(app->GetActiveDocument()->DoSave((folder / "Filer.qa6").string()));
    ASSERT_NO_FATAL_FAILURE(EfileOnTo("IV_USSTEP7_SUBMIT"));

    const int before = Interview()->PageHost().Browser()->PagesLoaded();
    Click(Interview()->SubmitButton());
    ASSERT_EQ(transfer.RequestCount(), 1u);
    ASSERT_TRUE(WaitForPages(before + 1));
    EXPECT_EQ(Shown(), "IV_USSTEP7_STATUS");
    const std::string page = PageText();
    EXPECT_NE(page.find("Submission ID: SUB12345678"), std::string::npos) << page;
    EXPECT_NE(page.find("Submitted: "), std::string::npos) << page;
    EXPECT_NE(page.find("has been Accepted"), std::string::npos) << page;
    EXPECT_EQ(page.find("was not received"), std::string::npos) << "no contradiction: " << page;
    EXPECT_EQ(Federal()->GetNamedInt("ClientStatus"), kept[1].ReturnStatusID) << "Filed Electronically";
}

// The page that sends the return opens with the keyboard on Submit, which
// Tab from the page could not reach; Enter sends the return.
TEST_F(FilingStepInProgram, TheSubmitPageOpensOnSubmitAndEnterSendsTheReturn)
{
    FakeServer transfer{FakeServer::Https};
    FakeServer availability{FakeServer::Https};
    FakeServer status{FakeServer::Https};
    app->WriteProfileString("SERVICEADDRESS", "22", transfer.BaseUrl());
    app->WriteProfileString("SERVICEADDRESS", "21", availability.BaseUrl());
    app->WriteProfileString("SERVICEADDRESS", "34", status.BaseUrl());
    availability.SetFallback(FakeReply::Text("Online"));
    status.SetFallback(FakeReply::Status(500));
    server.Answer("GET", "/quorinapi/Quorin/GetClientIpInfo",
                  FakeReply::Json(R"({"IpAddress":"8.8.4.4","IpPort":"6100"})"));
    transfer.Answer("POST", "/s_TaxMef_2016/taxmef2016.dll",
                    FakeReply::Text("Transfer Successful,SUB12345678,FED,2,1\r\n"));
    const fs::path folder = TestSupport::MakeTempDir("efiles");
    app->WriteProfileString("MASTERFORM", "PrepEFilePath", (folder / "efiles").string() + "/");
    ASSERT_NO_FATAL_FAILURE(StartReturn(false));
    ASSERT_TRUE(app->GetActiveDocument()->DoSave((folder / "Filer.qa6").string()));
    app->GetMainWnd()->show();
    app->GetMainWnd()->activateWindow();
    ASSERT_NO_FATAL_FAILURE(EfileOnTo("IV_USSTEP7_SUBMIT"));
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return QApplication::focusWidget() == Interview()->SubmitButton(); }))
        << (QApplication::focusWidget() != nullptr ? QApplication::focusWidget()->objectName().toStdString() : "none");
    QTest::keyClick(Interview()->SubmitButton(), Qt::Key_Return);
    EXPECT_TRUE(BrowserTest::WaitFor([&] { return transfer.RequestCount() == 1u; })) << "Enter sent nothing";
}

// The refund's bank account typed on its page and ticked Verified on the
// next: the first bank input is kept from that tick, and the submission
// (through the fake transfer service) leaves it as it was.
TEST_F(FilingStepInProgram, TheFirstBankInputIsKeptWhenTheAccountIsVerifiedNotWhenSubmitted)
{
    FakeServer transfer{FakeServer::Https};
    FakeServer availability{FakeServer::Https};
    FakeServer status{FakeServer::Https};
    app->WriteProfileString("SERVICEADDRESS", "22", transfer.BaseUrl());
    app->WriteProfileString("SERVICEADDRESS", "21", availability.BaseUrl());
    app->WriteProfileString("SERVICEADDRESS", "34", status.BaseUrl());
    availability.SetFallback(FakeReply::Text("Online"));
    status.SetFallback(FakeReply::Status(500));
    server.Answer("GET", "/quorinapi/Quorin/GetClientIpInfo",
                  FakeReply::Json(R"({"IpAddress":"8.8.4.4","IpPort":"6100"})"));
    transfer.Answer("POST", "/s_TaxMef_2016/taxmef2016.dll",
                    FakeReply::Text("Transfer Successful,SUB12345678,FED,2,1\r\n"));
    const fs::path folder = TestSupport::MakeTempDir("efiles");
    app->WriteProfileString("MASTERFORM", "PrepEFilePath", (folder / "efiles").string() + "/");
    ASSERT_NO_FATAL_FAILURE(StartReturn(false));
    ASSERT_TRUE(app->GetActiveDocument()->DoSave((folder / "Filer.qa6").string()));
    ASSERT_NO_FATAL_FAILURE(EfileOnTo("IV_USSTEP6_REFUND"));
    ASSERT_NO_FATAL_FAILURE(TickOnPage("USWREFUNDOPT", "DirectDeposit"));
    ASSERT_TRUE(ContinueOnPage());
    ASSERT_EQ(Shown(), "IV_USSTEP6_BANKACCOUNT") << PageText();

    // The numbers typed with the keys; Continue stores them.
    for (const auto& [field, text] : {std::pair{"RTN", "011000015"}, std::pair{"AcctNum", "55501234"}}) {
        const std::string id = "FTXT_" + PageField("USWBANKACCT", field);
        ASSERT_EQ(PageScript("(function(){var e=document.getElementById('" + id +
                             "');if(!e)return '';e.focus();return document.activeElement===e?'focused':'';})()"),
                  "focused")
            << id << ": " << PageText();
        QWidget* keys = PageInput();
        ASSERT_NE(keys, nullptr);
        QTest::keyClicks(keys, text);
        ASSERT_TRUE(BrowserTest::WaitFor(
            [&] { return PageScript("document.getElementById('" + id + "').value") == text; }))
            << id;
    }
    ASSERT_TRUE(ContinueOnPage());
    ASSERT_EQ(Shown(), "IV_USSTEP6_BANKVERIFY") << PageText();
    const auto named = [](const char* name) {
        return std::string(theModuleManager.GetFederalModule()->GetNamedTextString(name).c_str());
    };
    EXPECT_EQ(named("FirstInputTimeStamp"), "") << "nothing is kept before the account is verified";
    ASSERT_NO_FATAL_FAILURE(TickOnPage("USWBANKACCT", "Verified"));
    const std::string stamp = named("FirstInputTimeStamp");
    EXPECT_FALSE(stamp.empty()) << "the tick keeps the first bank input";
    EXPECT_EQ(named("FirstInputRTN"), "011000015");
    EXPECT_EQ(named("FirstInputAcctNum"), "55501234");

    ASSERT_TRUE(ContinueTo("IV_USSTEP7_SUBMIT")) << Shown();
    // While the transfer blocks the program its wait window shows over it
    // (looked at from the service's thread: the program's is in the request).
    std::atomic<bool> waitShown{false};
    std::string waitText;
    transfer.SetHandler([&](const TestSupport::ReceivedRequest&) -> std::optional<FakeReply> {
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* wait = qobject_cast<EfileBatch::CStartupDlg*>(widget); wait != nullptr && wait->isVisible()) {
                waitText = wait->Text();
                waitShown = true;
            }
        return std::nullopt;
    });
    Click(Interview()->SubmitButton());
    ASSERT_EQ(transfer.RequestCount(), 1u);
    EXPECT_TRUE(waitShown.load()) << "no wait window during the transfer";
    EXPECT_EQ(waitText, EfileBatch::CStartupDlg::kWaitText);
    for (QWidget* widget : QApplication::allWidgets())
        EXPECT_FALSE(qobject_cast<EfileBatch::CStartupDlg*>(widget) != nullptr && widget->isVisible())
            << "the wait window stays after the transfer";
    EXPECT_EQ(named("FirstInputTimeStamp"), stamp) << "the submission keeps the moment of the tick";
    EXPECT_EQ(named("FirstInputAcctNum"), "55501234");
}

// A filing page's call of the processing status reaches the federal item
// being filed in the return's submission record; other modules' calls and a
// record without a federal item change nothing.
TEST_F(FilingStepInProgram, APagesProcessingStatusReachesTheFederalItemBeingFiled)
{
    ASSERT_NO_FATAL_FAILURE(StartReturn(false));
    ASSERT_NO_FATAL_FAILURE(EfileOnTo("IV_USSTEP7_READYTOFILE"));
    const auto federalStatus = [] {
        Quorin::QuorinTransactionManager* record = Quorin::QuorinTransactionManager::ForHost(&theModuleManager);
        const Quorin::TransactionModule* item = record != nullptr ? record->GetFirstSelectedFederalModule() : nullptr;
        return item != nullptr ? item->GetEfStatus() : -100;
    };
    ASSERT_NE(federalStatus(), -100) << "the federal return is chosen for filing";
    PageScript("window.external.CTB_SetEfProcessingStatus('NY', 5);'';");
    PageScript("window.external.CTB_SetEfProcessingStatus('fed', 7);'';");
    EXPECT_TRUE(BrowserTest::WaitFor([&] { return federalStatus() == 7; })) << federalStatus();
}

// The ready-to-file page's signature authorization button prints Form 8879
// through the print dialog; as PDF the file carries the form.
TEST_F(FilingStepInProgram, TheSignatureAuthorizationButtonPrintsForm8879)
{
    if (!TestSupport::HavePopplerTools())
        GTEST_SKIP() << "pdfinfo and pdftotext (poppler-utils) are not installed";
    ASSERT_NO_FATAL_FAILURE(StartReturn(false));
    IFormManager* forms = Federal();
    ASSERT_NE(forms->AddFormCopy(forms->GetFormId("USF8879"), CalcModule::AddCopyMode::New, nullptr), nullptr);
    Enter("USF8879", "TaxpayerPIN", "24680");
    ASSERT_TRUE(Open("IV_USSTEP7", "ReadyToFile"));
    ASSERT_TRUE(HasPageButton("IDC_SIGAUTH")) << PageText();

    const fs::path pdf = TestSupport::MakeTempDir("sigauth") / "Authorization.pdf";
    const auto printed = AnswerPrintDialogWithPdf(pdf);
    ASSERT_NO_FATAL_FAILURE(ClickPageButton("IDC_SIGAUTH"));
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return printed.Answered() && fs::exists(pdf); }, 30000));
    const std::string text = TestSupport::PdfText(pdf.string());
    EXPECT_NE(text.find("8879"), std::string::npos) << text;
    EXPECT_NE(text.find("24680"), std::string::npos) << text;
}

// The e-file service's pre-filing answer reaches the filing interview: a
// duplicate federal return and a New York return that may no longer be
// filed alone stop the road before the ready-to-file page, which shows each
// return's text as the program composed it.
TEST_F(FilingStepInProgram, PreFilingProblemsOfTheServiceShowOnTheirOwnPage)
{
    server.Answer("POST", "/s_state_download/isModuleAccepted.asp",
                  FakeReply::Text("<Response><modules>"
                                  "<FED0><duplicateReturn>1</duplicateReturn><requiredFedError>0</requiredFedError></FED0>"
                                  "<NY0><duplicateReturn>0</duplicateReturn><requiredFedError>1</requiredFedError></NY0>"
                                  "</modules></Response>"));
    ASSERT_NO_FATAL_FAILURE(StartReturn(false));
    theModuleManager.FindModule("NY")->SetActive(1);
    IFormManager* forms = Federal();
    if (forms->GetFormCopyAt(forms->GetFormId("USWEFOPTIONS"), 1) == nullptr) {
        ASSERT_NE(forms->AddFormCopy(forms->GetFormId("USWEFOPTIONS"), CalcModule::AddCopyMode::New, nullptr), nullptr);
    }
    Enter("USWEFOPTIONS", "Fed", "X");
    Enter("USWEFOPTIONS", "NY", "X");
    forms->RecalculateAll();
    ASSERT_TRUE(Open("IV_USSTEP7", "EFileCheck"));
    ASSERT_TRUE(ContinueOnPage());
    ASSERT_EQ(Shown(), "IV_USSTEP7_PREFILINGPROBLEMS") << PageText();
    ASSERT_TRUE(Asked("/s_state_download/isModuleAccepted.asp"));
    EXPECT_NE(server.LastRequest().body.find("<FED><name>FED</name>"), std::string::npos) << server.LastRequest().body;
    EXPECT_NE(server.LastRequest().body.find("<NY><name>NY</name>"), std::string::npos) << server.LastRequest().body;

    // The texts as they stand, blanks included ("verified  your"); their
    // breaks are the page's line breaks, not text.
    const std::string text = PageScript("(function(){var c=document.getElementById('question-content');"
                                        "return c?c.textContent:'';})()");
    for (const char* part :
         {"The Taxpayer Identification Number for the primary taxpayer on this return has already been used on a "
          "return filed with the IRS for the current year.",
          "the IRS has security measures in place to ensure the accuracy of your return (OR the return submitted "
          "under your Taxpayer Identification Number).You are entitled to file your return correctly. If you have "
          "verified  your taxpayer identification number and found no errors, you need to file your return on paper. "
          "You should also contact the IRS at 1-800-829-1040 (or through the IRS Identity Protection Specialized Unit "
          "at 1-800-908-4490).",
          "If you are filing just a STATE return, you can repeat the Filing step and choose the state(s) you wish to "
          "file (except AR) and resubmit your return.",
          "The state no longer allows the electronic filing of state only returns. You will need to repeat the Filing "
          "Step to file your Federal and State return together.  If you do not wish to file a Federal return, or you "
          "cannot electronically file your Federal return, you will need to file a PAPER state return."})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n---\n" << text;
    EXPECT_EQ(text.find("qr-break"), std::string::npos) << text;
    EXPECT_EQ(1, theModuleManager.GetFederalModule()->GetNamedInt("DuplicateReturn"));
    EXPECT_EQ(1, theModuleManager.FindModule("NY")->GetNamedInt("StReqFedAccept"));
}

// The practice's audit-assistance registration from the preparer features'
// page: the EFIN check writes its answer into the return and picks the page;
// an unregistered practice enrols with the page's button, the empty phone and
// company sent as their fallbacks; an unreachable service says so.
TEST_F(FilingStepInProgram, TheAuditAssistanceRegistrationAsksTheServiceAndKeepsItsAnswers)
{
    const std::string path = "/quorinapi/DedazoviruVeve";
    app->WriteProfileString("SERVICEADDRESS", "47", server.BaseUrl());
    ServerMode::instance().readAgain();
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    ASSERT_TRUE(WaitForPages(1));
    CTaxModule* federal = theModuleManager.GetFederalModule();

    server.Answer("POST", path + "/EroRegistrationValidation", FakeReply::Json("false"));
    server.Answer("POST", path + "/EnrollEro", FakeReply::Json("true"));
    ASSERT_TRUE(Open("IV_USInterview", "Step2BPrep"));
    ASSERT_TRUE(HasPageButton("RunScript:IV_USAuditAssist_Start")) << PageText();
    ASSERT_TRUE(Shows([&] { ClickPageButton("RunScript:IV_USAuditAssist_Start"); }));
    ASSERT_EQ(Shown(), "IV_USAUDITASSIST_START") << PageText();
    EnterNamed("ZezavedAzezEFIN", "123456");
    ASSERT_TRUE(ContinueOnPage());
    EXPECT_EQ(Shown(), "IV_USAUDITASSIST_ENROL") << PageText();
    EXPECT_EQ(server.LastRequest().path, path + "/EroRegistrationValidation");
    EXPECT_EQ(server.LastRequest().body, R"({"Efin":"123456"})");
    EXPECT_EQ(federal->GetNamedInt("PPRegAPIConnectError"), 0);
    EXPECT_EQ(federal->GetNamedInt("ZezavedAzezReg"), 0);

    EnterNamed("ZezavedAzezPrepName", "Ann Preparer");
    EnterNamed("ZezavedAzezPrepEFIN", "123456");
    EnterNamed("ZezavedAzezPrepCity", "Austin");
    ASSERT_TRUE(HasPageButton("IDC_PREP_ENROLL")) << PageText();
    ASSERT_TRUE(Shows([&] { ClickPageButton("IDC_PREP_ENROLL"); }));
    EXPECT_EQ(Shown(), "IV_USAUDITASSIST_REGISTERED") << PageText();
    const std::string ero = server.LastRequest().body;
    EXPECT_EQ(server.LastRequest().path, path + "/EnrollEro");
    for (const char* part : {R"("ero_name":"Ann Preparer")", R"("company":"Quorin")", R"("efin":"123456")",
                             R"("phone":"(000)-000-0000")", R"("city":"Austin")", R"("token":"")"})
        EXPECT_NE(ero.find(part), std::string::npos) << part << " in " << ero;
    EXPECT_EQ(federal->GetNamedInt("ZezavedAzezPrepRegFail"), 0);
    EXPECT_EQ(federal->GetNamedInt("ZezavedAzezPrepRegQual"), 1);

    // Registered: the check alone leads past the enrolment.
    server.Answer("POST", path + "/EroRegistrationValidation", FakeReply::Json("true"));
    ASSERT_TRUE(Open("IV_USAuditAssist", "Start"));
    ASSERT_TRUE(ContinueOnPage());
    EXPECT_EQ(Shown(), "IV_USAUDITASSIST_REGISTERED") << PageText();
    EXPECT_EQ(federal->GetNamedInt("ZezavedAzezReg"), 1);

    // A failing service is no registration, and the page says it was not reached.
    server.Answer("POST", path + "/EroRegistrationValidation", FakeReply::Status(500));
    ASSERT_TRUE(Open("IV_USAuditAssist", "Start"));
    ASSERT_TRUE(ContinueOnPage());
    EXPECT_EQ(Shown(), "IV_USAUDITASSIST_UNAVAILABLE") << PageText();
    EXPECT_EQ(federal->GetNamedInt("PPRegAPIConnectError"), 1);
    EXPECT_EQ(federal->GetNamedInt("ZezavedAzezReg"), 0);

    // An enrolment the service refuses goes back to the details.
    server.Answer("POST", path + "/EroRegistrationValidation", FakeReply::Json("false"));
    server.Answer("POST", path + "/EnrollEro", FakeReply::Json("false"));
    ASSERT_TRUE(Open("IV_USAuditAssist", "Start"));
    ASSERT_TRUE(ContinueOnPage());
    ASSERT_EQ(Shown(), "IV_USAUDITASSIST_ENROL") << PageText();
    ASSERT_TRUE(Shows([&] { ClickPageButton("IDC_PREP_ENROLL"); }));
    EXPECT_EQ(Shown(), "IV_USAUDITASSIST_NOTQUALIFIED") << PageText();
    EXPECT_EQ(federal->GetNamedInt("ZezavedAzezPrepRegQual"), 0);
}

}  // namespace

// What interview pages print, in the running program: the real main window
// with the web engine, offscreen. A page's own print request and its
// blank-form request, and the pages' print buttons, all show the program's
// print dialog and write what the modules queued; New York's return buttons
// and the filing page's print list go through the print center's page or
// the print dialog to the PDF of the return chosen.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <filesystem>
#include <string>

#include "app/frame/CMainFrame.h"
#include "efile/manager/QuorinTransactionManager.h"
#include "efile/submit/StateTests.h"
#include "app/frame/CTaxView.h"
#include "foundation/constants/CommandIds.h"
#include "interview/pages/qrml/QRMLInterviewBrowser.h"
#include "modules/access/FormLocator.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/ui/FrameWindow.h"
#include "print/center/PrintCenterLists.h"
#include "print/centerui/PrintCenterBrowserDlg.h"
#include "print/view/CTaxPrinterDlg.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/app/core/PrintCenterAnswer.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/PdfTools.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

class PagePrintingInProgram : public InterviewProgramTest::InterviewProgram {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }

    void StartReturn()
    {
        NewReturn();
        ASSERT_NE(Interview(), nullptr);
        ASSERT_TRUE(WaitForPages(1));
        Enter("USWTPINFO", "TaxpayerFName", "Robin");
        Enter("USWTPINFO", "TaxpayerLName", "Example");
        Federal()->RecalculateAll();
    }
    static IFormManager* Federal() { return theModuleManager.GetFederalModule()->GetFormManager(); }
    // A return with New York attached, 4,321 of additions on its Form IT-201.
    void StartNewYorkReturn()
    {
        ASSERT_NO_FATAL_FAILURE(StartReturn());
        CTaxModule* ny = theModuleManager.FindModule("NY");
        ASSERT_NE(ny, nullptr);
        ny->SetActive(1);
        IFormManager* forms = ny->GetFormManager();
        if (forms->GetFormCopyAt(forms->GetFormId("NYIT201"), 1) == nullptr) {
            ASSERT_NE(forms->AddFormCopy(forms->GetFormId("NYIT201"), CalcModule::AddCopyMode::New, nullptr), nullptr);
        }
        FormLocator(&theModuleManager, "NYIT201", 1, true).SetText("Additions", 0, "4321");
        Federal()->RecalculateAll();
    }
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

    // The print dialog as the user leaves it: PDF output to the file; what
    // it offered is kept.
    struct DialogSeen {
        std::string title;
        bool previewOffered = false;
    };
    static TestSupport::ModalAnswer AnswerPrintDialogWithPdf(const fs::path& file, DialogSeen& seen)
    {
        return TestSupport::AnswerModal<CTaxPrinterDlg>([file, &seen](CTaxPrinterDlg& dialog) {
            seen.title = dialog.windowTitle().toStdString();
            seen.previewOffered = !dialog.options().noPreview;
            dialog.findChild<QLineEdit*>("pdfPath")->setText(QString::fromStdString(file.string()));
            dialog.accept();
        });
    }
    // Runs a page call and waits for the PDF it prints.
    std::string PrintedByPage(const std::string& call, DialogSeen& seen)
    {
        const fs::path pdf = TestSupport::MakeTempDir("page-print") / "Printed.pdf";
        const auto printed = AnswerPrintDialogWithPdf(pdf, seen);
        PageScript(call + ";''");
        if (!BrowserTest::WaitFor([&] { return printed.Answered() && fs::exists(pdf); }, 30000))
            return {};
        return TestSupport::PdfText(pdf.string());
    }
};

// A page's print request and its blank-form request go through the print
// dialog and the modules' queue: the document's HTML and the blank form are
// what the PDF holds, under the dialog titles the commands give.
TEST_F(PagePrintingInProgram, APagesPrintAndBlankFormRequestsTakeThePrintDialog)
{
    ASSERT_NO_FATAL_FAILURE(StartReturn());
    struct Case {
        const char* call;
        const char* title;
        const char* text;
    };
    const Case cases[] = {
        {"window.external.CTB_PrintHTML('Savings Plan', '<html><body><p>Put aside 4711 a month</p></body></html>')",
         "Print Savings Plan", "Put aside 4711 a month"},
        {"window.external.CTB_PrintBlankForm('usf8879', 'Form 8879')", "Print Form 8879", "8879"},
    };
    for (const Case& c : cases) {
        DialogSeen seen;
        const std::string text = PrintedByPage(c.call, seen);
        EXPECT_EQ(seen.title, c.title) << c.call;
        EXPECT_TRUE(seen.previewOffered) << "the interview page is no dialog: " << c.call;
        EXPECT_NE(text.find(c.text), std::string::npos) << c.call << ": " << text;
    }
}

// The print buttons of the filing, refund, bank and New York pages print
// what their modules' commands queue: each shows the print dialog with its
// title and writes the forms it names, the page's own module for the e-file
// forms of New York.
TEST_F(PagePrintingInProgram, ThePagesPrintButtonsPrintTheirModulesForms)
{
    ASSERT_NO_FATAL_FAILURE(StartReturn());
    theModuleManager.FindModule("NY")->SetActive(1);
    const auto add = [](const char* module, const char* form, const char* field, const char* text) {
        CTaxModule* owner = theModuleManager.FindModule(module);
        IFormManager* forms = owner->GetFormManager();
        const std::uint16_t formId = forms->GetFormId(form);
        if (forms->GetFormCopyAt(formId, 1) == nullptr) {
            ASSERT_NE(forms->AddFormCopy(formId, CalcModule::AddCopyMode::New, nullptr), nullptr) << form;
        }
        if (field != nullptr)
            FormLocator(&theModuleManager, form, 1, true).SetText(field, 0, text);
    };
    ASSERT_NO_FATAL_FAILURE(add("FEDERAL", "USF8879", "TaxpayerPIN", "24680"));
    ASSERT_NO_FATAL_FAILURE(add("FEDERAL", "USWDEBITCARD", nullptr, nullptr));
    ASSERT_NO_FATAL_FAILURE(add("FEDERAL", "USWBANKPROD", nullptr, nullptr));
    ASSERT_NO_FATAL_FAILURE(add("NY", "NYIT201X", "AmendReason", "Missed a W-2"));
    ASSERT_NO_FATAL_FAILURE(add("NY", "NYTR579", "TaxpayerPIN", "13579"));
    Federal()->RecalculateAll();

    struct Case {
        const char* script;
        const char* question;
        const char* button;
        const char* title;
        const char* text;
    };
    const Case cases[] = {
        {"IV_USSTEP7", "ReadyToFile", "IDC_PRINT8453", "Print Electronic Filing Forms", "24680"},
        {"IV_USSTEP7", "ReadyToFile", "IDC_PrintPPAgreement", "Print Audit Agreement", "Audit Assistance Agreement"},
        {"IV_USSTEP7", "ReadyToFile", "IDC_PrintPPUserAgreement", "Print Audit Agreement",
         "Audit Assistance User Agreement"},
        {"IV_USStep6", "Refund", "IDC_PRINTDEBITCARDINFO", "Print Bank Application", "Bank Card Application"},
        {"IV_USStep6", "ConsumerIntro", "IDC_PRINTREPUBLICESIGN", "Print Bank Application", "Consents to Use"},
        {"IV_NYInterview", "Summary", "IDC_PRINT8453", "Print Electronic Filing Forms", "13579"},
        {"IV_NYInterview", "Summary", "IDC_PRINTNYAMENDED", "Print New York Amended Income Tax Return",
         "Missed a W-2"},
        {"IV_NYInterview", "Summary", "IDC_PRINTNYFEDFORMS", "Print Federal Forms for New York Income Tax Return",
         "Federal Forms for New York"},
    };
    for (const Case& c : cases) {
        const int before = Interview()->PageHost().Browser()->PagesLoaded();
        app->Views().GotoInterviewQuestion(c.script, c.question);
        ASSERT_TRUE(WaitForPages(before + 1)) << c.question;
        DialogSeen seen;
        const std::string text = PrintedByPage(
            "document.getElementsByName('" + std::string(c.button) + "')[0].click()", seen);
        EXPECT_EQ(seen.title, c.title) << c.button;
        EXPECT_NE(text.find(c.text), std::string::npos) << c.question << " " << c.button << ": " << text;
    }
}

// The command that prints the economic stimulus return prints the federal
// Form 1040 through its dialog.
TEST_F(PagePrintingInProgram, TheEconomicStimulusReturnPrintsForm1040)
{
    ASSERT_NO_FATAL_FAILURE(StartReturn());
    const fs::path pdf = TestSupport::MakeTempDir("stimulus") / "Stimulus.pdf";
    DialogSeen seen;
    const auto printed = AnswerPrintDialogWithPdf(pdf, seen);
    Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::ReportStimulusReturn);
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return printed.Answered() && fs::exists(pdf); }, 30000));
    EXPECT_EQ(seen.title, "Print Economic Stimulus Payment Return");
    const std::string text = TestSupport::PdfText(pdf.string());
    EXPECT_NE(text.find("Robin Example"), std::string::npos) << text;
}

// New York's summary page prints its return through the print center: the
// page opens on New York's filing copy alone, its print writes the return
// (with what was typed on Form IT-201) and stamps the print time, so the
// return counts as filed; the e-file copy prints the same return without
// the preview and leaves no stamp.
TEST_F(PagePrintingInProgram, NewYorksReturnButtonsPrintItsFilingCopyThroughThePrintCenter)
{
    ASSERT_NO_FATAL_FAILURE(StartNewYorkReturn());
    const int before = Interview()->PageHost().Browser()->PagesLoaded();
    app->Views().GotoInterviewQuestion("IV_NYInterview", "Summary");
    ASSERT_TRUE(WaitForPages(before + 1));
    ASSERT_FALSE(Misc::HasFiledStamp(&theDataManager, "NY"));

    struct Case {
        const char* button;
        bool previewOffered;
        bool stamped;
    };
    const Case cases[] = {
        {"IDC_EFPRINTSTATERETURN", false, false},
        {"IDC_PRINTSTATERETURN", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        const fs::path folder = TestSupport::MakeTempDir("state-return");
        const fs::path pdf = folder / PrintCenter::GetDefaultPdfName(&theModuleManager, "Tax Return");
        std::string federalCopies, stateCopies;
        DialogSeen seen;
        {
            TestSupport::DialogScript dialogs;
            dialogs.ExpectType<PrintCenterBrowserDlg>(platform::IDCANCEL, [&](PrintCenterBrowserDlg& center) {
                center.setWindowModality(Qt::ApplicationModal);
                center.show();
                ASSERT_TRUE(BrowserTest::WaitFor(
                    [&] { return PrintCenterTest::Script(center, "var f=document.getElementById('footer');String(!!f&&f.getClientRects().length>0)") == "true"; },
                    30000));
                federalCopies = PrintCenterTest::Script(center, "document.getElementById('PrintPrepReturn_Federal').value");
                stateCopies = PrintCenterTest::Script(center, "document.getElementById('PrintPrepReturn_State').value");
                PrintCenterTest::Script(center, "document.getElementById('btnPrint').click();''");
                ASSERT_TRUE(BrowserTest::WaitFor([&] { return center.Result() != nullptr; }, 20000));
            });
            const auto printed = AnswerPrintDialogWithPdf(folder.string() + "/", seen);
            PageScript("document.getElementsByName('" + std::string(c.button) + "')[0].click();''");
            ASSERT_TRUE(BrowserTest::WaitFor([&] { return printed.Answered() && fs::exists(pdf); }, 30000)) << pdf;
            EXPECT_EQ(dialogs.Pending(), 0u);
        }
        EXPECT_EQ(federalCopies, "0") << "New York's return alone";
        EXPECT_EQ(stateCopies, "1");
        EXPECT_EQ(seen.previewOffered, c.previewOffered);
        const std::string text = TestSupport::PdfText(pdf.string());
        EXPECT_NE(text.find("IT-201"), std::string::npos) << text.substr(0, 600);
        EXPECT_NE(text.find("4,321"), std::string::npos) << text.substr(0, 600);
        EXPECT_EQ(text.find("Form 1040"), std::string::npos) << "no federal form: " << text.substr(0, 600);
        EXPECT_EQ(Misc::HasFiledStamp(&theDataManager, "NY"), c.stamped);
    }
}

// The e-file copy's print button counts the returns it copies as sent: the
// submission history takes the returns chosen for filing, and the print
// center opens on the copy.
TEST_F(PagePrintingInProgram, TheEfileCopysButtonRecordsTheSubmissionItCopies)
{
    ASSERT_NO_FATAL_FAILURE(StartNewYorkReturn());
    IFormManager* forms = Federal();
    if (forms->GetFormCopyAt(forms->GetFormId("USWEFOPTIONS"), 1) == nullptr) {
        ASSERT_NE(forms->AddFormCopy(forms->GetFormId("USWEFOPTIONS"), CalcModule::AddCopyMode::New, nullptr), nullptr);
    }
    Enter("USWEFOPTIONS", "Fed", "X");
    Enter("USWEFOPTIONS", "NY", "X");
    CTaxModule* federal = theModuleManager.GetFederalModule();
    ASSERT_FALSE(std::string(federal->GetNamedTextString("EFSubmission").c_str()).empty());
    ASSERT_TRUE(std::string(federal->GetNamedTextString("EFSubmissionHistory").c_str()).empty());
    {
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<PrintCenterBrowserDlg>(platform::IDCANCEL);
        Interview()->OnHtmlButton("IDC_EFPRINTRETURN", "FEDERAL");
        Pump();
        EXPECT_EQ(dialogs.Pending(), 0u) << "the print center shows the e-file copy";
    }
    EXPECT_FALSE(std::string(federal->GetNamedTextString("EFSubmissionHistory").c_str()).empty())
        << "the copied submission is recorded";
}

// The filing page's print list names the federal return before New York's;
// three posted items print in the order of the tree's nodes, through the
// print dialog without a preview.
TEST_F(PagePrintingInProgram, TheFilingPagesPrintListPrintsTheTickedItemsInTreeOrder)
{
    ASSERT_NO_FATAL_FAILURE(StartNewYorkReturn());
    // New York's e-file forms: its signature authorization with the PIN.
    IFormManager* forms = theModuleManager.FindModule("NY")->GetFormManager();
    if (forms->GetFormCopyAt(forms->GetFormId("NYTR579"), 1) == nullptr) {
        ASSERT_NE(forms->AddFormCopy(forms->GetFormId("NYTR579"), CalcModule::AddCopyMode::New, nullptr), nullptr);
    }
    FormLocator(&theModuleManager, "NYTR579", 1, true).SetText("TaxpayerPIN", 0, "13579");
    // The submission holds New York before the federal return.
    Quorin::QuorinTransactionManager record(&theModuleManager);
    record.AddModule(std::make_unique<Quorin::QuorinTransactionModule>(&theModuleManager, "NY", 1, 0, 0u, "", 0));
    record.AddModule(std::make_unique<Quorin::QuorinTransactionModule>(&theModuleManager, "FED", 0, 0, 0u, "", 0));
    Quorin::QuorinTransactionManager* previous = theModuleManager.GetTransactionManager();
    theModuleManager.SetTransactionManager(&record);
    struct Restore {
        Quorin::QuorinTransactionManager* previous;
        ~Restore() { theModuleManager.SetTransactionManager(previous); }
    } restore{previous};

    const int before = Interview()->PageHost().Browser()->PagesLoaded();
    app->Views().GotoInterviewQuestion("IV_USSTEP7", "ReadyToFile");
    ASSERT_TRUE(WaitForPages(before + 1));
    // The element's data: its groups and node values in the tree's order.
    const std::string data = "JSON.parse(document.querySelector('qr-ef-print-layout').getAttribute('priv-attrs'))";
    const std::string groups =
        PageScript("var d=" + data + ";Object.keys(d).filter(function(k){return Array.isArray(d[k]);}).join('|')");
    const std::string items = PageScript("var d=" + data + ";[].concat.apply([],Object.keys(d).filter("
                                         "function(k){return Array.isArray(d[k]);}).map(function(k){return d[k];}))"
                                         ".join(';')");
    EXPECT_EQ(groups, "Federal Return|New York Return");
    // Schedule A is the print list's, but not this return's: not listed.
    EXPECT_EQ(items, "|FEDERAL|1|Form 1040|USF1040;|FEDERAL|3|Forms W-2|PrintW2s;"
                     "|NY|1|Form IT-201|NYIT201;|NY|3|New York e-file forms|PrintEFileForms");

    // The page shows the data as a tree of tick boxes: a box per return,
    // under it a box per item.
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return PageScript("String(!!document.getElementById('printlist_tree'))") == "true"; },
                                      30000))
        << "the print list tree is built on the page";
    const std::string tree = "var t=document.getElementById('printlist_tree');";
    EXPECT_EQ(PageScript(tree + "Array.prototype.map.call(t.querySelectorAll(':scope>ul>li>label'),"
                                "function(l){return l.textContent.trim();}).join('|')"),
              "Federal Return|New York Return");
    EXPECT_EQ(PageScript(tree + "Array.prototype.map.call(t.querySelectorAll('li li label'),"
                                "function(l){return l.querySelector('input[type=checkbox]').id+'='+l.textContent.trim();})"
                                ".join('|')"),
              "printlist_tree_node_1=Form 1040|printlist_tree_node_2=Forms W-2|"
              "printlist_tree_node_3=Form IT-201|printlist_tree_node_4=New York e-file forms");

    // New York's box ticks both its items; then Form 1040 alone: the
    // federal box shows part of its return ticked.
    PageScript(tree + "t.querySelectorAll(':scope>ul>li>label>input')[1].click();"
                      "document.getElementById('printlist_tree_node_1').click();''");
    EXPECT_EQ(PageScript(tree + "Array.prototype.map.call(t.querySelectorAll('input[type=checkbox]'),"
                                "function(b){return b.indeterminate?'-':b.checked?'x':'o';}).join('')"),
              "-xoxxx");

    // Print Selected Items: Form 1040, Form IT-201 and New York's e-file
    // forms, in the tree's order.
    DialogSeen seen;
    const std::string text = PrintedByPage("document.getElementById('printlist_tree_print').click()", seen);
    EXPECT_FALSE(seen.previewOffered);
    const std::size_t federal = text.find("Form 1040"), state = text.find("IT-201"), efile = text.find("13579");
    ASSERT_NE(federal, std::string::npos) << text;
    ASSERT_NE(state, std::string::npos) << text;
    ASSERT_NE(efile, std::string::npos) << text;
    EXPECT_LT(federal, state);
    EXPECT_LT(state, efile);
}

}  // namespace

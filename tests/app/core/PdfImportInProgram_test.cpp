// The prior-year PDF import on the real main window, offscreen, with the web
// engine, over the stand-in 1040 modules; the conversion service and its two
// switches are fakes on 127.0.0.1 over TLS. The interview's import question
// has a PDF button that opens the PDF Import dialog: the user picks last
// year's PDF and its software, reviews what the reply held and the reviewed
// values land in the return. File > Import > Prior Year 1040 PDF Data, from
// the client manager, makes each of several PDFs a new client.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenuBar>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/frame/MainViewStepBar.h"
#include "view/controls/CDIBButton.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/misc/MiscDesktop.h"
#include "imports/pdfdialog/CVellumgateBrowserDlg.h"
#include "imports/pdfdialog/PDFCompanySelectBrowserDialog.h"
#include "foundation/strings/StrHelpers.h"
#include "help/center/CHelpBrowserWnd.h"
#include "help/center/CHelpDialog.h"
#include "help/center/HelpCenter.h"
#include "interview/pages/qrml/QRMLInterviewBrowser.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/IFormManager.h"
#include "online/http/ServerInfo.h"
#include "online/http/ServerMode.h"
#include "platform/ui/MenuResources.h"
#include "practice/records/ClientRec.h"
#include "prepdata/clients/ClientListDataLocal.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/app/core/PdfImportDriver.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/FakeConversionServices.h"
#include "tests/support/PromptScript.h"
#include "tests/tools/SeedPractice/PracticeSeed.h"

namespace {

namespace fs = std::filesystem;
using TestSupport::FakeConversionServices;
using TestSupport::FakeReply;

using PdfImportDriver::ContinueReview;
using PdfImportDriver::FullReply;
using PdfImportDriver::kPdf;
using PdfImportDriver::ShowDialog;
using PdfImportDriver::Visible;

class PdfImportInProgram : public InterviewProgramTest::InterviewProgram {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }
    void SetUp() override
    {
        InterviewProgram::SetUp();
        if (IsSkipped()) return;
        const std::pair<int, std::string> addresses[] = {
            {Service::ServerPDFImport, services.Conversion().BaseUrl()},
            {Service::ServerIsPDFImportOnline, services.Switches().BaseUrl()},
            {Service::QuorinApi, services.Switches().BaseUrl()}};
        for (const auto& [id, address] : addresses)
            app->WriteProfileString("SERVICEADDRESS", std::to_string(id).c_str(), address);
        ServerMode::instance().readAgain();
        folder = TestSupport::MakeTempDir("pdfs");
        // The practice has looked at its master forms: the import goes
        // straight to its question, without Review Master Forms.
        ASSERT_TRUE(SeedPractice::MarkMasterFormsReviewed());
    }
    void TearDown() override
    {
        InterviewProgram::TearDown();
        ServerMode::instance().readAgain();
    }

    std::string WriteFile(const std::string& name, const std::string& bytes)
    {
        const fs::path path = folder / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    // A return open, its File > Import item ready: the frame takes the batch
    // to the client manager.
    void ReadyForTheBatch()
    {
        app->WriteProfileInt("SETTINGS", "SHOWAUTOATTACHWARNING", 0);
        NewReturn();
        app->Views().SetReturnMenu();
        Pump();
        app->SetModified(false);
    }
    // The batch's software picker: its page posts `software` and ends the
    // dialog with 1.
    static void PickSoftware(TestSupport::DialogScript& dialogs, const std::string& software)
    {
        dialogs.ExpectType<PDFCompanySelectBrowserDialog>(1, [software](PDFCompanySelectBrowserDialog& dialog) {
            dialog.SetPostedFields({{"companySelect", software}});
            dialog.EndDialog(1);
        });
    }
    // File > Import > Prior Year 1040 PDF Data..., run until every dialog
    // and message expected has come.
    void RunTheBatch(TestSupport::DialogScript& dialogs, TestSupport::PromptScript& prompts)
    {
        QAction* item = platform::ui::MenuResources::FindCommand(*Frame()->menuBar(), ProgramCommand::ImportPdfData);
        ASSERT_NE(item, nullptr) << "File > Import > Prior Year 1040 PDF Data...";
        item->trigger();
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return dialogs.Pending() == 0 && prompts.Pending() == 0; }, 180000));
        Pump();
    }

    // The interview's import question on a new return, its page loaded.
    void AtTheImportQuestion()
    {
        NewReturn();
        app->Views().GotoMenuQuestion("IV_USStep1", "PDFImport");
        Pump();
        ASSERT_NE(Interview(), nullptr);
        ASSERT_EQ(Shown(), "IV_USSTEP1_PDFIMPORT");
        ASSERT_TRUE(BrowserTest::WaitFor(
            [&] {
                return Script(*Interview()->PageHost().Browser(),
                              "String(document.getElementsByName('IDC_VIEWZIDERERUDAZE').length)") == "1";
            },
            30000))
            << "the question's page offers no PDF button";
    }
    // The page's PDF button pressed on the page.
    void PressPdfButton()
    {
        CTaxBrowser& page = *Interview()->PageHost().Browser();
        ASSERT_EQ(Script(page, "(function(){var b=document.getElementsByName('IDC_VIEWZIDERERUDAZE')[0];"
                               "if(!b)return 'no button';b.click();return '';})()"),
                  "");
        Pump();
    }

    static std::string Script(CTaxBrowser& page, const std::string& script)
    {
        return PdfImportDriver::Script(page, script);
    }
    static std::string Script(CVellumgateBrowserDlg& dialog, const std::string& script)
    {
        return PdfImportDriver::Script(dialog, script);
    }
    // Choose picks `pdf` in the program's picker, TurboTax is ticked and
    // Import PDF pressed; the page's review shows.
    static void ImportPdf(CVellumgateBrowserDlg& dialog, const std::string& pdf)
    {
        {
            TestSupport::PromptScript picker;
            picker.ExpectFiles("2015", {pdf});
            Script(dialog, "document.getElementById('vg_choose').click(); ''");
            ASSERT_TRUE(BrowserTest::WaitFor(
                [&] { return Script(dialog, "document.getElementById('UPLOAD_DATA').value") == pdf; }));
        }
        Script(dialog, "document.getElementById('companyName_TurboTax').checked = true;"
                       "document.getElementById('vg_importPdf').click(); ''");
        EXPECT_TRUE(Visible(dialog, "procGifHolder") || Visible(dialog, "reviewFrame")) << "the spinner";
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return Visible(dialog, "reviewFrame"); }, 60000))
            << "the review never showed";
    }

    static std::string Named(const char* name, int copy = 1)
    {
        IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
        ICalcField* field = forms->FindFieldByName(name, static_cast<std::uint16_t>(copy));
        if (field == nullptr) return "<none>";
        char text[128] = {};
        field->GetText(text, sizeof text);
        return text;
    }
    static int Copies(const char* form)
    {
        IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
        return forms->GetCopyCount(forms->GetFormId(form));
    }

    FakeConversionServices services;
    TestSupport::TrustFakeServers trust;
    fs::path folder;
};

// The import page carries the interview pages' header inputs, which its
// scripts read: the build, the product, the return type (they were missing).
TEST_F(PdfImportInProgram, ThePageCarriesTheInterviewPagesHeader)
{
    ASSERT_NO_FATAL_FAILURE(AtTheImportQuestion());
    TestSupport::DialogScript dialogs;
    std::string header;
    dialogs.ExpectType<CVellumgateBrowserDlg>(0, [&](CVellumgateBrowserDlg& dialog) {
        ASSERT_NO_FATAL_FAILURE(ShowDialog(dialog));
        header = Script(dialog, "['hidbuildtype','hidreleasetype','hidprodyear','hidprodtype'].map(function(id){"
                                "var e=document.getElementById(id);return e?e.value:'<none>';}).join('|')");
    });
    ASSERT_NO_FATAL_FAILURE(PressPdfButton());
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(header.rfind("release|final|2016|", 0), 0u) << header;
}

TEST_F(PdfImportInProgram, LastYearsPdfIsReviewedAndComesIntoTheReturn)
{
    services.ConvertAnswers(FullReply());
    const std::string pdf = WriteFile("last-year.pdf", kPdf);
    ASSERT_NO_FATAL_FAILURE(AtTheImportQuestion());

    TestSupport::DialogScript dialogs;
    std::string message;
    std::string review;
    std::string said;
    bool succeeded = false;
    int ended = -1;
    dialogs.ExpectType<CVellumgateBrowserDlg>(0, [&](CVellumgateBrowserDlg& dialog) {
        ASSERT_NO_FATAL_FAILURE(ShowDialog(dialog));
        ASSERT_NO_FATAL_FAILURE(ImportPdf(dialog, pdf));
        message = Script(dialog, "document.getElementById('importSuccessful').textContent");
        EXPECT_TRUE(Visible(dialog, "importSuccessful"));
        review = Script(dialog, "['TaxpayerFName_1','TaxpayerLName_1','ClientStreet_1','ClientCity_1',"
                                "'ClientState_1','DependentFName_1','DependentFName_2','BusinessName_1',"
                                "'ProviderFName_1','FilingStatus_1','BankRoute_1']"
                                ".map(function(i){var e=document.getElementById(i);return e?e.value:'-';}).join('|')");
        // Continue before every tab was seen is refused.
        Script(dialog, "Vellumgate.onReviewImport(); ''");
        for (const char* tab : {"c", "d", "e", "f", "2441", "1040"})
            if (Visible(dialog, std::string("tab_") + tab)) Script(dialog, std::string("Vellumgate.onSwitchTab('") + tab + "'); ''");
        Script(dialog, "document.getElementById('vg_reviewContinue').click(); ''");
        succeeded = BrowserTest::WaitFor([&] { return Visible(dialog, "successFrame"); }, 30000);
        said = Script(dialog, "said.join('|')");
        Script(dialog, "document.getElementById('vg_successContinue').click(); ''");
        EXPECT_TRUE(BrowserTest::WaitFor([&] { return dialog.Result() == 0; })) << "Continue ends the dialog";
        ended = dialog.Result();
        dialog.hide();
    });
    ASSERT_NO_FATAL_FAILURE(PressPdfButton());
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return dialogs.Pending() == 0; }, 120000));
    Pump();

    EXPECT_EQ(message,
              "Review the fields below and fill in other applicable fields so that we may get to know you.");
    EXPECT_EQ(review, "JOHN|PUBLIC|123 MAIN ST|SPRINGFIELD|IL|AMY|BEN R|A+ Tutoring|LITTLE STARS DAYCARE|4|021000021")
        << review;
    EXPECT_EQ(said, "Please review data and all tabs and then click Continue to import your data or Cancel to "
                    "continue without importing.");
    EXPECT_TRUE(succeeded) << "the success screen";
    EXPECT_EQ(ended, 0);
    ASSERT_EQ(services.Uploads().size(), 1u);
    EXPECT_EQ(services.Uploads()[0].software, "TurboTax");

    EXPECT_EQ(Shown(), "IV_USSTEP1_Q1") << "the interview goes on at step 1";
    EXPECT_EQ(Named("TaxpayerFName"), "JOHN");
    EXPECT_EQ(Named("TaxpayerLName"), "PUBLIC");
    EXPECT_EQ(Copies("USWDEPENDENTS"), 2);
    EXPECT_EQ(Named("FilingStatusHH"), "X");
    EXPECT_EQ(Named("BankRoute"), "021000021");
    EXPECT_EQ(Named("BankAcct"), "000123456789");
    EXPECT_TRUE(app->GetActiveDocument()->IsModified());
}

// What the user is told when the import cannot go ahead: the switch says
// the conversion is down (its text, nothing sent), a ".pdf" that is not one
// (nothing sent), another year's return.
TEST_F(PdfImportInProgram, TheReviewSaysWhyNothingCameIn)
{
    struct Case {
        const char* name;
        std::string online;
        std::string reply;
        std::string file;
        const char* shownMessage;
        std::size_t uploads;
        // Requests the two switches saw: 45 before the dialog, 27 before an upload.
        std::size_t switchRequests;
    };
    const std::string wrongYear = FakeConversionServices::ImportDocument(
        {{{"companyName", "TurboTax"}, {"formName", "1040"}, {"formPageNum", "1"}, {"FormYear_Found", "2014"}}});
    const Case cases[] = {
        {"conversion down", "Down for maintenance until 6 PM", FullReply(), kPdf, "importErrorUnknown", 0, 2},
        {"no PDF", "Online", FullReply(), "Dear Pat, your return is attached.", "importErrorBadFile", 0, 1},
        {"wrong year", "Online", wrongYear, kPdf, "importErrorWrongYear", 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(AtTheImportQuestion());
        services.OnlineAnswers(c.online);
        services.ConvertAnswers(c.reply);
        const std::size_t before = services.Uploads().size();
        const std::size_t asked = services.SwitchRequests().size();
        const std::string pdf = WriteFile(std::string(c.name) + ".pdf", c.file);
        TestSupport::PromptScript prompts;
        if (c.online != "Online") prompts.Expect(c.online, platform::IDOK);
        TestSupport::DialogScript dialogs;
        bool shown = false;
        dialogs.ExpectType<CVellumgateBrowserDlg>(0, [&](CVellumgateBrowserDlg& dialog) {
            ASSERT_NO_FATAL_FAILURE(ShowDialog(dialog));
            ASSERT_NO_FATAL_FAILURE(ImportPdf(dialog, pdf));
            shown = Visible(dialog, c.shownMessage);
            dialog.EndDialog(0);
            dialog.hide();
        });
        ASSERT_NO_FATAL_FAILURE(PressPdfButton());
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return dialogs.Pending() == 0; }, 120000));
        Pump();
        EXPECT_TRUE(shown) << c.shownMessage;
        EXPECT_EQ(prompts.Pending(), 0u);
        EXPECT_EQ(services.Uploads().size() - before, c.uploads);
        EXPECT_EQ(services.SwitchRequests().size() - asked, c.switchRequests);
        EXPECT_EQ(Named("TaxpayerFName"), "") << "nothing reviewed, nothing written";
        ASSERT_EQ(Shown(), "IV_USSTEP1_Q1");
        app->SetModified(false);
    }
}

TEST_F(PdfImportInProgram, AWithdrawnImportOpensNoDialog)
{
    services.EnabledStatus(403);
    ASSERT_NO_FATAL_FAILURE(AtTheImportQuestion());
    TestSupport::PromptScript prompts;
    prompts.Expect("This feature is no longer available.", platform::IDOK);
    TestSupport::DialogScript dialogs;  // any dialog would fail the test
    ASSERT_NO_FATAL_FAILURE(PressPdfButton());
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return prompts.Pending() == 0; }, 30000));
    Pump();
    EXPECT_EQ(Shown(), "IV_USSTEP1_PDFIMPORT") << "the interview stays";
    EXPECT_TRUE(services.Uploads().empty());
}

// From the client manager, several PDFs at once: the software asked once,
// the files picked together, each converted in a dialog of its own and
// saved as a new client named after its taxpayer. The service refuses the
// first; it is named at the end, the second still becomes a client, and no
// completion is said.
TEST_F(PdfImportInProgram, APdfTheServiceRefusesIsNamedAndTheOthersBecomeClients)
{
    services.ConvertAnswers(FullReply());
    const std::string refusedBytes = "%PDF-1.4\n% unreadable scan\n%%EOF\n";
    services.RefuseFile(refusedBytes, FakeReply::Status(500));
    const std::string refused = WriteFile("refused.pdf", refusedBytes);
    const std::string john = WriteFile("john.pdf", kPdf);
    ReadyForTheBatch();
    TestSupport::DialogScript dialogs;
    PickSoftware(dialogs, "TurboTax");
    std::string refusedShown;
    dialogs.ExpectType<CVellumgateBrowserDlg>(0, [&](CVellumgateBrowserDlg& dialog) {
        ASSERT_NO_FATAL_FAILURE(ShowDialog(dialog));
        // The batch's file goes up on its own; the page says why nothing came back.
        ASSERT_TRUE(BrowserTest::WaitFor(
            [&] {
                for (const char* message : {"importErrorUnknown", "importErrorGeneral", "importSuccessful"})
                    if (services.Uploads().size() == 1 && Visible(dialog, message)) refusedShown = message;
                return !refusedShown.empty();
            },
            60000))
            << "the page never answered";
        dialog.EndDialog(0);
        dialog.hide();
    });
    bool reviewed = false;
    dialogs.ExpectType<CVellumgateBrowserDlg>(0, [&](CVellumgateBrowserDlg& dialog) {
        ASSERT_NO_FATAL_FAILURE(ShowDialog(dialog));
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return Visible(dialog, "reviewFrame") && services.Uploads().size() == 2; },
                                         60000))
            << "the review never showed";
        ContinueReview(dialog);
        // In a batch the reviewed values' post closes the dialog.
        reviewed = BrowserTest::WaitFor([&] { return dialog.Result() == 0; }, 30000);
        dialog.hide();
    });
    TestSupport::PromptScript prompts;
    prompts.ExpectFiles("Select 2015 PDF Return(s)", {refused, john});
    prompts.Expect("The following files could not be imported:\r\n    " + refused + "\r\n", platform::IDOK);
    ASSERT_NO_FATAL_FAILURE(RunTheBatch(dialogs, prompts));

    EXPECT_EQ(refusedShown, "importErrorUnknown");
    EXPECT_TRUE(reviewed) << "the review's Continue";
    const std::vector<FakeConversionServices::Upload> uploads = services.Uploads();
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[0].file, refusedBytes);
    EXPECT_EQ(uploads[1].file, kPdf);
    EXPECT_EQ(uploads[1].software, "TurboTax");

    std::string clientFolder;
    MiscDesktop::GetClientDataPath(clientFolder);
    Tax::ClientListDataLocal store;
    std::vector<Tax::ClientRec> clients;
    ASSERT_TRUE(store.accessAllClients(clients));
    std::vector<fs::path> made;
    for (const Tax::ClientRec& client : clients)
        if (client.getLastName() == "PUBLIC") made.emplace_back(client.getFileName());
    ASSERT_EQ(made.size(), 1u) << "one client made of the converted PDF";
    const std::string name = made[0].filename().string();
    EXPECT_EQ(made[0], fs::path(clientFolder) / name) << "in the client data folder";
    EXPECT_EQ(name.rfind("JOHN ", 0), 0u) << name;
    EXPECT_TRUE(name.ends_with(" PUBLIC's 2016 Individual Tax Return.qa6")) << name;
    EXPECT_TRUE(fs::exists(made[0]));
    EXPECT_EQ(app->GetProfileString("SETTINGS", "LAST PREP PDF FILE OPENED", ""), folder.string() + "/")
        << "the next pick starts in the PDFs' folder";
}

// The service cannot read the PDF: the review still comes, empty, and what
// the user types there and submits becomes the client, as a PDF the
// service read does.
TEST_F(PdfImportInProgram, AReviewTypedAfterARefusedPdfBecomesTheClient)
{
    const std::string refusedBytes = "%PDF-1.4\n% unreadable scan\n%%EOF\n";
    services.RefuseFile(refusedBytes, FakeReply::Status(500));
    const std::string refused = WriteFile("typed.pdf", refusedBytes);
    ReadyForTheBatch();
    TestSupport::DialogScript dialogs;
    PickSoftware(dialogs, "TurboTax");
    bool reviewed = false;
    dialogs.ExpectType<CVellumgateBrowserDlg>(0, [&](CVellumgateBrowserDlg& dialog) {
        ASSERT_NO_FATAL_FAILURE(ShowDialog(dialog));
        ASSERT_TRUE(BrowserTest::WaitFor(
            [&] { return services.Uploads().size() == 1 && Visible(dialog, "reviewFrame"); }, 60000))
            << "the review never showed after the refusal";
        Script(dialog, "document.getElementById('TaxpayerFName_1').value = 'ANN';"
                       "document.getElementById('TaxpayerLName_1').value = 'TYPED'; ''");
        ContinueReview(dialog);
        reviewed = BrowserTest::WaitFor([&] { return dialog.Result() == 0; }, 30000);
        dialog.hide();
    });
    TestSupport::PromptScript prompts;
    prompts.ExpectFiles("Select 2015 PDF Return(s)", {refused});
    prompts.Expect("Import of selected 2015 Tax Return File(s) complete.", platform::IDOK);
    ASSERT_NO_FATAL_FAILURE(RunTheBatch(dialogs, prompts));
    EXPECT_TRUE(reviewed) << "the review's Continue";

    Tax::ClientListDataLocal store;
    std::vector<Tax::ClientRec> clients;
    ASSERT_TRUE(store.accessAllClients(clients));
    std::vector<fs::path> made;
    for (const Tax::ClientRec& client : clients)
        if (client.getLastName() == "TYPED") made.emplace_back(client.getFileName());
    ASSERT_EQ(made.size(), 1u) << "the typed review kept as a client";
    EXPECT_TRUE(made[0].filename().string().starts_with("ANN TYPED's 2016")) << made[0];
    EXPECT_TRUE(fs::exists(made[0]));
}

}  // namespace

namespace {

// The user's road to last year's PDF: the first step's Import tab, clicked,
// opens the import step; its Continue leads to the PDF question, whose
// button is the one that imports.
TEST_F(PdfImportInProgram, TheImportStepLeadsToThePdfImport)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    MainViewStepBar& bar = Interview()->StepBar();
    const std::vector<std::string>& captions = bar.SubStepCaptions();
    const auto import = std::find(captions.begin(), captions.end(), "Import");
    ASSERT_NE(import, captions.end()) << "the first step has an Import tab";
    const std::size_t at = static_cast<std::size_t>(import - captions.begin());
    ASSERT_LT(at, bar.SubStepTabs().size());
    QTest::mouseClick(bar.SubStepTabs()[at], Qt::LeftButton);
    Pump();
    EXPECT_EQ(Shown(), "IV_USSTEP1_IMPORTDESKTOP");
    Click(Interview()->ContinueButton());
    ASSERT_EQ(Shown(), "IV_USSTEP1_PDFIMPORT") << "Continue leads to the PDF import";
    EXPECT_TRUE(BrowserTest::WaitFor(
        [&] {
            return Script(*Interview()->PageHost().Browser(),
                          "String(document.getElementsByName('IDC_VIEWZIDERERUDAZE').length)") == "1";
        },
        30000))
        << "the page offers the PDF button";
    Click(Interview()->ContinueButton());
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_STEP1") << "and goes on to the taxpayer's names";
}

// The select screen's "PDF" glossary link, clicked: the help center shows
// the instructions' glossary (not the book's first page).
TEST_F(PdfImportInProgram, TheGlossaryLinkOpensTheGlossary)
{
    ASSERT_NO_FATAL_FAILURE(AtTheImportQuestion());
    TestSupport::DialogScript dialogs;
    std::string clicked;
    std::string page;
    dialogs.ExpectType<CVellumgateBrowserDlg>(0, [&](CVellumgateBrowserDlg& dialog) {
        ASSERT_NO_FATAL_FAILURE(ShowDialog(dialog));
        clicked = Script(dialog, "(function(){var a=document.querySelector('a[href*=\"PDF_GLOSSARY\"]');"
                                 "if(!a)return 'no link';a.click();return 'clicked';})()");
        const bool shown = BrowserTest::WaitFor([] {
            return HelpCenter::Dialog() != nullptr && HelpCenter::Dialog()->isVisible();
        });
        if (shown) page = HelpCenter::Dialog()->HelpWindow()->CurrentPage();
        if (HelpCenter::Dialog() != nullptr) HelpCenter::Dialog()->hide();
        dialog.hide();
    });
    ASSERT_NO_FATAL_FAILURE(PressPdfButton());
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return dialogs.Pending() == 0; }, 60000));
    Pump();
    EXPECT_EQ(clicked, "clicked");
    EXPECT_EQ(AsciiLower(page).rfind("glossary", 0), 0u) << page << ": the glossary, through the help center";
}

}  // namespace

// The print commands started without the print center, over the stand-in
// 1040 modules: what each queues through its dialog's choices, the messages
// when nothing is queued, the bank application record's two moments and the
// signature authorization written as PDF.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <filesystem>
#include <string>
#include <vector>

#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/IPrintItem.h"
#include "modules/interface/IPrintManager.h"
#include "modules/interface/ModuleConstants.h"
#include "print/jobs/DirectPrint.h"
#include "print/view/CTaxPrinterDlg.h"
#include "tests/modules/e2e/RealModuleHost.h"
#include "tests/print/jobs/QueuedItems.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/PdfTools.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

// What the print dialog showed when it was answered.
struct Shown {
    std::string title;
    std::string pdfPath;
    bool detailsOffered = false;
    bool previewOffered = false;
    bool watermarkOffered = false;
};

class DirectPrintTest : public testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
    void SetUp() override
    {
        if (!real.Loaded())
            GTEST_SKIP() << "the stand-in 1040 modules are not built";
        context.environment.activityLog = [this](const std::string& entry) { log.push_back(entry); };
        context.bankApplicationPrinted = [this](bool timeOnly) { bankPrints.push_back(timeOnly); };
    }

    // Answers the next print dialog: PDF output to the file with the copies
    // and details asked, or Cancel.
    TestSupport::ModalAnswer Answer(const fs::path& file, int copies = 1, bool details = false, bool cancel = false)
    {
        return TestSupport::AnswerModal<CTaxPrinterDlg>([=, this](CTaxPrinterDlg& dialog) {
            shown.title = dialog.windowTitle().toStdString();
            shown.pdfPath = dialog.findChild<QLineEdit*>("pdfPath")->text().toStdString();
            auto* detailsBox = dialog.findChild<QCheckBox*>("details");
            auto* previewBox = dialog.findChild<QCheckBox*>("preview");
            auto* watermarkBox = dialog.findChild<QCheckBox*>("watermark");
            shown.detailsOffered = detailsBox != nullptr && detailsBox->isEnabled();
            shown.previewOffered = previewBox != nullptr && previewBox->isEnabled();
            shown.watermarkOffered = watermarkBox != nullptr && !watermarkBox->isHidden();
            if (cancel) {
                dialog.reject();
                return;
            }
            dialog.findChild<QRadioButton*>("toPdf")->click();
            dialog.findChild<QLineEdit*>("pdfPath")->setText(QString::fromStdString(file.string()));
            dialog.findChild<QSpinBox*>("copies")->setValue(copies);
            if (detailsBox != nullptr && detailsBox->isEnabled())
                detailsBox->setChecked(details);
            dialog.accept();
        });
    }

    // Items queued now, as "FEDERAL:USF1040".
    Texts Queued() { return PrintQueue::QueuedItems(real.app); }
    ICalcForm* FederalCopy(const char* form)
    {
        IFormManager* forms = real.host.GetFederalModule()->GetFormManager();
        ICalcForm* copy = forms->GetFormCopyAt(forms->GetFormId(form), 1);
        if (copy == nullptr) {
            real.AddFederalCopy(form);
            copy = forms->GetFormCopyAt(forms->GetFormId(form), 1);
        }
        return copy;
    }

    TestSupport::FakeAppServices services;
    EndToEnd::RealModuleHost real{1, EndToEnd::Files1040()};
    fs::path folder = TestSupport::MakeTempDir("directpdf");
    PrintJobs::DirectPrint context{real.host, {}, folder.string() + "/", {}, {}};
    Texts log;
    std::vector<bool> bankPrints;
    Shown shown;
};

// The signature authorization as PDF carries Form 8879, whose copy the
// return holds; the dialog offers the watermark, the extension's does not.
TEST_F(DirectPrintTest, TheSignatureAuthorizationWritesForm8879AsPdf)
{
    if (!TestSupport::HavePopplerTools())
        GTEST_SKIP() << "pdfinfo and pdftotext (poppler-utils) are not installed";
    ASSERT_NE(FederalCopy("USF8879"), nullptr);
    real.Enter("USF8879", 1, "TaxpayerPIN", "12345");
    const fs::path file = folder / "Authorization.pdf";
    const auto answer = Answer(file);
    EXPECT_EQ(PrintJobs::PrintSignatureAuthorization(context, false), 1);
    ASSERT_TRUE(answer.Answered());
    EXPECT_TRUE(shown.watermarkOffered);
    EXPECT_FALSE(shown.previewOffered);
    ASSERT_TRUE(fs::exists(file));
    const std::string text = TestSupport::PdfText(file.string());
    EXPECT_NE(text.find("8879"), std::string::npos) << text;
    EXPECT_EQ(real.app.GetPrintItemCount(), 0);

    const auto extension = Answer(folder / "Extension.pdf", 1, false, true);
    EXPECT_EQ(PrintJobs::Print4868SignatureAuthorization(context, true), 0);
    EXPECT_FALSE(shown.watermarkOffered);
    EXPECT_FALSE(fs::exists(folder / "Extension.pdf"));
}

// The authorizations queue the module's command and the form's first copy
// as many times as asked; a form the return has no copy of is not made.
TEST_F(DirectPrintTest, AuthorizationsQueueTheFirstCopyOfTheirFormAndNeverMakeOne)
{
    PrintJobs::QueueSignatureAuthorization(real.host, 2, false);
    EXPECT_TRUE(Queued().empty());
    IFormManager* forms = real.host.GetFederalModule()->GetFormManager();
    EXPECT_EQ(forms->GetFormCopyAt(forms->GetFormId("USF8879"), 1), nullptr);

    ASSERT_NE(FederalCopy("USF8878"), nullptr);
    PrintJobs::Queue4868SignatureAuthorization(real.host, 3, true);
    EXPECT_EQ(Queued(), (Texts{"FEDERAL:USF8878", "FEDERAL:USF8878", "FEDERAL:USF8878"}));

    // Nothing to print: the user is told and nothing is written.
    real.app.ClearPrintItems();
    TestSupport::PromptScript prompts;
    prompts.Expect(PrintJobs::kNoFormsText, platform::IDOK);
    const auto answer = Answer(folder / "None.pdf");
    EXPECT_EQ(PrintJobs::PrintSignatureAuthorization(context, false), 1);
    EXPECT_EQ(prompts.Pending(), 0u);
    EXPECT_FALSE(fs::exists(folder / "None.pdf"));
}

// Each return type prints its own signature authorization: Form 8879-F for
// a 1041, 8879-EO for a 990, 8879 otherwise.
TEST(DirectPrintReturnTypes, EachReturnTypeQueuesItsOwnSignatureAuthorization)
{
    TestSupport::EnsureQtApplication();
    TestSupport::FakeAppServices services;
    const struct {
        int returnType;
        const char* files;
        const char* form;
    } cases[] = {{1, "1040", "USF8879"}, {5, "1041", "USF8879F"}, {6, "990", "USF8879EO"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.files);
        EndToEnd::RealModuleHost real(c.returnType, std::string(c.files) == "1040" ? EndToEnd::Files1040(false)
                                                                                   : EndToEnd::FederalFiles(c.files));
        if (!real.Loaded())
            GTEST_SKIP() << "the stand-in " << c.files << " modules are not built";
        ASSERT_GT(real.AddFederalCopy(c.form), 0);
        PrintJobs::QueueSignatureAuthorization(real.host, 1, false);
        EXPECT_EQ(PrintQueue::QueuedItems(real.app), Texts{std::string("FEDERAL:") + c.form});
    }
}

// The current form: the form's title without "/" in the dialog and the
// activity log, the default file named after the module and title, the
// copies and details chosen, the bank application record told of a print
// of the application form only.
TEST_F(DirectPrintTest, TheCurrentFormPrintsItsCopiesUnderItsTitle)
{
    ICalcForm* w2 = FederalCopy("USDW2");
    ASSERT_NE(w2, nullptr);
    real.Enter("USDW2", 1, "Wages", "31000");
    const fs::path file = folder / "W2.pdf";
    const auto answer = Answer(file, 3, true);
    PrintJobs::PrintCurrentForm(context, w2, true);
    ASSERT_TRUE(answer.Answered());
    char title[256] = {};
    real.host.GetFederalModule()->GetFormManager()->GetFormTitle(title, sizeof title, w2->GetFormId());
    std::string expected = title;
    expected.erase(std::remove(expected.begin(), expected.end(), '/'), expected.end());
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(shown.title, "Print " + expected);
    EXPECT_EQ(log, Texts{"Printing Form - " + expected});
    EXPECT_NE(shown.pdfPath.find("Federal " + expected), std::string::npos) << shown.pdfPath;
    EXPECT_TRUE(shown.detailsOffered);
    EXPECT_TRUE(shown.previewOffered);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_TRUE(bankPrints.empty());

    // Copies are not capped as the print center's settings are.
    PrintJobs::QueueFormCopies(real.host, w2, PrintJobs::kMaxCopies + 2, false);
    EXPECT_EQ(Queued(), Texts(PrintJobs::kMaxCopies + 2, "FEDERAL:USDW2"));
    real.app.ClearPrintItems();

    // Printing the bank application form records its values; the bank
    // application command records the time only.
    ICalcForm* application = FederalCopy("USWRALAPP");
    ASSERT_NE(application, nullptr);
    const auto first = Answer(folder / "Application.pdf");
    PrintJobs::PrintCurrentForm(context, application, false);
    const auto command = Answer(folder / "Bank.pdf");
    EXPECT_EQ(PrintJobs::PrintBankApplication(context), 1);
    EXPECT_EQ(bankPrints, (std::vector<bool>{false, true}));
    EXPECT_TRUE(fs::exists(folder / "Bank.pdf"));
    EXPECT_EQ(shown.title, "Print Bank Application");
    EXPECT_NE(shown.pdfPath.find("Bank Information.pdf"), std::string::npos) << shown.pdfPath;
}

// The federal invoice queues once per copy; the states' billing forms come
// with it only when the return asks for them (the invoice's "PrintStateCBF").
TEST_F(DirectPrintTest, TheInvoicePrintsPerCopyWithoutStateBillingFormsUnlessAsked)
{
    real.host.FindModule("CA")->SetActive(1);
    ICalcForm* invoice = FederalCopy("USWPREPBINV");
    ASSERT_NE(invoice, nullptr);
    ASSERT_EQ(real.host.GetFederalModule()->GetNamedInt("PrintStateCBF"), 0);
    PrintJobs::QueueFormCopies(real.host, invoice, 3, false);
    EXPECT_EQ(Queued(), (Texts{"FEDERAL:USWPREPBINV", "FEDERAL:USWPREPBINV", "FEDERAL:USWPREPBINV"}));
    real.app.ClearPrintItems();

    // Asked for, each active state's billing form is made and queued once.
    PrintJobs::QueueStateBillingForms(real.host);
    EXPECT_EQ(Queued(), Texts{"CA:CAWPREPCBF"});
    real.app.ClearPrintItems();

    // The preparer ticks the invoice's box: every copy brings the states' forms.
    real.Enter("USWPREPBINV", 1, "PrintStateCBF", "X");
    ASSERT_EQ(real.host.GetFederalModule()->GetNamedInt("PrintStateCBF"), 1);
    PrintJobs::QueueFormCopies(real.host, invoice, 2, false);
    EXPECT_EQ(Queued(), (Texts{"FEDERAL:USWPREPBINV", "CA:CAWPREPCBF", "FEDERAL:USWPREPBINV", "CA:CAWPREPCBF"}));
}

// Documents and named commands: the copies of a page, landscape when asked;
// a command the module does not know queues nothing and says so.
TEST_F(DirectPrintTest, DocumentsAndNamedCommandsPrintTheirCopiesOrSayThereIsNothing)
{
    if (!TestSupport::HavePopplerTools())
        GTEST_SKIP() << "pdfinfo and pdftotext (poppler-utils) are not installed";
    const fs::path page = folder / "Notes.pdf";
    const auto answer = Answer(page, 2);
    PrintJobs::PrintDocument(context, "string:<html><body><p>Client notes</p></body></html>", "Notes", false, true);
    EXPECT_EQ(shown.title, "Print Notes");
    EXPECT_EQ(shown.pdfPath, (folder / "Notes.pdf").string());
    EXPECT_FALSE(shown.detailsOffered);
    EXPECT_EQ(TestSupport::PdfPageSizes(page.string()), (Texts{"792x612", "792x612"}));
    EXPECT_NE(TestSupport::PdfText(page.string()).find("Client notes"), std::string::npos);

    TestSupport::PromptScript prompts;
    prompts.Expect(PrintJobs::kNoFormsText, platform::IDOK);
    const auto unknown = Answer(folder / "Unknown.pdf");
    PrintJobs::PrintNamedCommand(context, real.host.GetFederalModule(), "PrintNoSuchPacket", "Print Packet", true,
                                 false);
    EXPECT_EQ(prompts.Pending(), 0u);
    EXPECT_FALSE(fs::exists(folder / "Unknown.pdf"));

    // A preparer without the right to print a client's return gets no dialog.
    context.printClientRight = [] { return false; };
    PrintJobs::PrintNamedCommand(context, real.host.GetFederalModule(), "PrintBankConsumerApp", "Print", true, false);
    PrintJobs::PrintCurrentForm(context, FederalCopy("USDW2"), true);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(real.app.GetPrintItemCount(), 0);
}

// A blank form prints the module's blank pages of its name in any case.
TEST_F(DirectPrintTest, ABlankFormPrintsTheModulesBlankPages)
{
    const fs::path file = folder / "Blank.pdf";
    const auto answer = Answer(file);
    PrintJobs::PrintBlankForm(context, real.host.GetFederalModule(), "usf1040", "Form 1040", true);
    EXPECT_EQ(shown.title, "Print Form 1040");
    EXPECT_FALSE(shown.detailsOffered);
    EXPECT_TRUE(fs::exists(file));
}

// Each bank product document is one federal print command of its own:
// the application, the bank's e-signature document (the application with
// the consents) and the prepaid card's information.
TEST_F(DirectPrintTest, EachBankDocumentQueuesItsOwnCommandsForms)
{
    for (const char* form : {"USWRALAPP", "USWBANKPROD", "USWDEBITCARD"})
        ASSERT_NE(FederalCopy(form), nullptr) << form;
    const struct {
        PrintJobs::BankDocument document;
        Texts queued;
    } cases[] = {
        {PrintJobs::BankDocument::Application, {"FEDERAL:USWRALAPP", "FEDERAL:USWRALAPP"}},
        {PrintJobs::BankDocument::ESignature,
         {"FEDERAL:USWRALAPP", "FEDERAL:USWBANKPROD", "FEDERAL:USWRALAPP", "FEDERAL:USWBANKPROD"}},
        {PrintJobs::BankDocument::CardInformation, {"FEDERAL:USWDEBITCARD", "FEDERAL:USWDEBITCARD"}},
    };
    for (const auto& c : cases) {
        PrintJobs::QueueBankApplication(real.host, 2, c.document);
        EXPECT_EQ(Queued(), c.queued) << PrintJobs::BankDocumentCommand(c.document);
        real.app.ClearPrintItems();
    }
}

}  // namespace

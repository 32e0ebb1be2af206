// The accounting-records import on the real main window, offscreen, with the
// web engine: on a new 1065, File > Import > Accounting Records reaches the
// import question, its button picks a trial balance, the page shows the
// accounts matched from the return's block, and Import writes the lines.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMenuBar>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/constants/CommandIds.h"
#include "imports/acctg/BusinessCsvImporter.h"
#include "imports/acctgui/BusinessCSVDlg.h"
#include "modules/access/FormLocator.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcField.h"
#include "platform/ui/MenuResources.h"
#include "print/view/CTaxPrinterDlg.h"
#include "tests/app/core/AppTestSupport.h"
#include "tests/app/core/ImportQuestionProgram.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/PdfTools.h"
#include "tests/support/PromptScript.h"
#include "tests/support/TestEnvironment.h"

namespace {

// An export with a preamble, middle-dot account numbers, thousands
// separators, an account no ending matches and the total row.
constexpr const char* kTrialBalance =
    "Example Partners LP,Trial Balance,As of 12/31/2016\r\n"
    "Account,Debit,Credit\r\n"
    "4000 \xC2\xB7 Sales,,\"250,000.40\"\r\n"
    "6100 \xC2\xB7 Rent Expense,\"12,000.00\",\r\n"
    "6200 \xC2\xB7 Office Supplies,\"1,234.567\",\r\n"
    "Suspense,15.00,\r\n"
    "TOTAL,\"13,249.57\",\"250,000.40\"\r\n";

class AcctgImportInProgram : public InterviewProgramTest::ImportQuestionProgram {
protected:
    std::string WriteFile(const std::string& text)
    {
        const std::string path = (TestSupport::MakeTempDir("acctg") / "trial-balance.csv").string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // A new 1065, File > Import > Accounting Records, its page loaded.
    void AtTheAccountingQuestion()
    {
        AppTest::StageType(QUORIN_MODULE_DIR, program, "1065");
        ASSERT_TRUE(app->SwitchProduct(CTaxApp::k1065));
        NewReturn();
        QAction* item =
            platform::ui::MenuResources::FindCommand(*Frame()->menuBar(), ProgramCommand::ImportAccountingRecords);
        ASSERT_NE(item, nullptr) << "the business return's File > Import menu";
        EXPECT_EQ(item->text().toStdString(), "&Accounting Records");
        const int before = Interview()->PageHost().Browser()->PagesLoaded();
        item->trigger();
        Pump();
        ASSERT_EQ(Shown(), "IV_USSTEP1_ACCTGIMPORT");
        ASSERT_TRUE(BrowserTest::WaitFor(
            [&] { return Interview()->PageHost().Browser()->PagesLoaded() > before; }, 30000));
    }
    static std::int64_t Line(const char* field)
    {
        return FormLocator(&theModuleManager, "USF1065", 1, true).GetField(field, 0)->GetAmount();
    }
};

TEST_F(AcctgImportInProgram, ATrialBalanceIsMatchedAndImportedWithoutItsTotal)
{
    const std::string path = WriteFile(kTrialBalance);
    ASSERT_NO_FATAL_FAILURE(AtTheAccountingQuestion());
    TestSupport::PromptScript prompts;
    prompts.ExpectFiles("Select Business CSV data file", {path});
    prompts.Expect(BusinessCSVDlg::kLeaveQuestion, platform::IDNO);
    prompts.Expect(Tax::BusinessCSVImporter::kSucceeded, platform::IDOK);
    TestSupport::DialogScript dialogs;
    std::string accounts, chosen, refused, question, printTitle, printed;
    int ended = -1;
    int afterEnterAndCancel = 0;
    dialogs.ExpectType<BusinessCSVDlg>(platform::IDCANCEL, [&](BusinessCSVDlg& dialog) {
        dialog.show();
        CTaxBrowser& page = *dialog.GetBrowser();
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return Script(page, "String(taxLines().length)") == "4"; }, 30000))
            << "the match table never reached the page";
        EXPECT_EQ(dialog.windowTitle().toStdString(), BusinessCSVDlg::kTitle);
        // Enter does nothing; the page's Cancel asks, and No keeps the page.
        dialog.OnOK();
        EXPECT_EQ(dialog.OnBeforeNavigate("javascript:onCancel();", 0), 1);
        afterEnterAndCancel = dialog.Result();
        accounts = Script(page, "[0,1,2,3,4].map(function(i){return posted('account',i);}).join('|')");
        chosen = Script(page, "taxLines().map(function(l){return l.options[l.selectedIndex].text;}).join('|')");
        const auto click = [&](const char* id) {
            Script(page, std::string("document.getElementById('") + id + "').click(); ''");
        };
        const auto shown = [&](const char* id) {
            return Script(page, std::string("document.getElementById('") + id + "').style.display") == "";
        };
        // Import with a row at "Please select" is refused on the page.
        click("importButton");
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return shown("warningText"); }, 30000));
        refused = Script(page, "document.getElementById('warningText').innerHTML");
        // The unmatched account is not tax related; the page's Print link
        // prints the summary through the print dialog.
        Script(page, "taxLines()[3].selectedIndex = 1; ''");
        const std::filesystem::path pdf = TestSupport::MakeTempDir("acctg-print") / "Summary.pdf";
        {
            const auto answered = TestSupport::AnswerModal<CTaxPrinterDlg>([&](CTaxPrinterDlg& printer) {
                printTitle = printer.windowTitle().toStdString();
                printer.findChild<QLineEdit*>("pdfPath")->setText(QString::fromStdString(pdf.string()));
                printer.accept();
            });
            click("printLink");
            ASSERT_TRUE(BrowserTest::WaitFor([&] { return answered.Answered() && std::filesystem::exists(pdf); }, 30000))
                << "the summary was never printed";
        }
        printed = TestSupport::PdfText(pdf.string());
        // The first Import asks about printing, No posts.
        click("importButton");
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return shown("printQuestion"); }, 30000));
        question = "asked";
        click("printNo");
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return prompts.Pending() == 0; }, 30000)) << "the import never ran";
        ended = dialog.Result();
        dialog.hide();
    });
    ASSERT_NO_FATAL_FAILURE(PressPageButton("IDC_BUSINESSCSVIMPORT"));
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return dialogs.Pending() == 0 && prompts.Pending() == 0; }, 60000));

    EXPECT_EQ(accounts, "Sales|Rent Expense|Office Supplies|Suspense|") << "the TOTAL row is left out";
    EXPECT_EQ(chosen, "Gross receipts or sales|Rent|Other deductions|- Please select one -");
    EXPECT_EQ(refused.find("Each row must have a TaxLine assigned to it."), 0u) << refused;
    EXPECT_EQ(question, "asked");
    EXPECT_EQ(printTitle, "Print Accounting Records Import");
    // The summary under each tax line, one account each (no total line).
    for (const char* shown : {"Not Tax Related - Not Imported", "Gross receipts or sales", "250000.40", "Rent Expense",
                              "12000.00", "Office Supplies"})
        EXPECT_NE(printed.find(shown), std::string::npos) << shown << " in: " << printed;
    EXPECT_EQ(afterEnterAndCancel, -1) << "the dialog was still open";
    EXPECT_EQ(ended, platform::IDOK);
    EXPECT_EQ(Line("GrossReceipts"), 25000000);
    EXPECT_EQ(Line("Rent"), 1200000);
    EXPECT_EQ(Line("OtherDed"), 123500) << "1,234.56 to whole dollars";
    EXPECT_EQ(theModuleManager.GetFederalModule()->GetNamedInt("TrialBalanceImport"), 1);
    EXPECT_NE(Shown(), "IV_USSTEP1_ACCTGIMPORT") << "the interview goes on";
}

// A file that cannot be used never reaches the dialog: the user hears why
// and the return stays as it was.
TEST_F(AcctgImportInProgram, FilesThatCannotBeUsedAreRefusedWithTheirReason)
{
    ASSERT_NO_FATAL_FAILURE(AtTheAccountingQuestion());
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"", Tax::BusinessCSVImporter::kNoData},
        {"Account,Amount,Memo\r\nRent,5,x\r\n", Tax::BusinessCSVImporter::kNotRecognized},
        {"Account,Debit,Credit\r\nRent,5,\r\nnote\r\n", Tax::BusinessCSVImporter::kInvalidRecords},
    };
    for (const Case& c : cases) {
        const std::string path = WriteFile(c.text);
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("Select Business CSV data file", {path});
        prompts.Expect(c.message, platform::IDOK);
        TestSupport::DialogScript dialogs;  // any dialog would fail the test
        ASSERT_NO_FATAL_FAILURE(PressPageButton("IDC_BUSINESSCSVIMPORT"));
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return prompts.Pending() == 0; }, 30000)) << c.message;
        EXPECT_EQ(Shown(), "IV_USSTEP1_ACCTGIMPORT");
    }
    EXPECT_EQ(theModuleManager.GetFederalModule()->GetNamedInt("TrialBalanceImport"), 0);
}

}  // namespace

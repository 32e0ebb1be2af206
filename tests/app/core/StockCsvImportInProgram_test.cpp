// The stock CSV import on the real main window, offscreen, with the web
// engine: the import question's "Import from a CSV file" button pressed on
// the page, a broker's file chosen, its columns matched and rows ticked on
// the import page, and the ticked rows written as capital-gain copies.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/frame/CFormsSplitterView.h"
#include "foundation/constants/CommandIds.h"
#include "imports/csv/StockImportFromCsv.h"
#include "imports/csvui/CSVBrowserDlg.h"
#include "modules/access/FormLocator.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "platform/qt/QtPromptHandler.h"
#include "store/refund/RefundSnapshot.h"
#include "tests/app/core/ImportQuestionProgram.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/PromptScript.h"
#include "tests/support/TestEnvironment.h"

namespace {

// A broker's export: a preamble, the header on line 3, a description with a
// quoted comma, a basis in parentheses, "Various" and a total row.
constexpr const char* kBrokerFile =
    "\"Broker: Example Securities, Inc.\",Account 1234\r\n"
    "Realized gains and losses for 2016\r\n"
    "Description,Quantity,Date Acquired,Date Sold,Proceeds,Cost Basis\r\n"
    "\"ACME, INC. CLASS A\",100,03/07/2016,11/02/2016,\"$25,000.49\",\"($1,234.56)\"\r\n"
    "WIDGET <CORP>,50,Various,12/01/2016,\"$1,000.50\",800.00\r\n"
    "Total,,,,\"26,000.99\",\r\n";

class StockCsvImportInProgram : public InterviewProgramTest::ImportQuestionProgram {
protected:

    std::string WriteFile(const std::string& text)
    {
        const std::string path = (TestSupport::MakeTempDir("csv") / "broker.csv").string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    int Copies(const char* form)
    {
        IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
        return forms->GetCopyCount(forms->GetFormId(form));
    }
};

TEST_F(StockCsvImportInProgram, ABrokersFileIsMatchedTickedAndImported)
{
    const std::string path = WriteFile(kBrokerFile);
    ASSERT_NO_FATAL_FAILURE(AtTheImportQuestion());
    TestSupport::PromptScript prompts;
    prompts.ExpectFiles("Select CSV data file", {path});
    prompts.Expect(Tax::StockCsv::kImportSucceeded, platform::IDOK);
    TestSupport::DialogScript dialogs;
    std::string kinds;
    std::string rows;
    int ended = -1;
    dialogs.ExpectType<CSVBrowserDlg>(platform::IDCANCEL, [&](CSVBrowserDlg& dialog) {
        dialog.show();
        CTaxBrowser& page = *dialog.GetBrowser();
        ASSERT_TRUE(BrowserTest::WaitFor(
            [&] {
                return Script(page, "String(document.getElementById('lb0_1') ? "
                                    "document.getElementById('lb0_1').options.length : 0)") == "15";
            },
            30000))
            << "the match table never reached the page";
        kinds = Script(page, "lists().map(function(l){return l.selectedIndex;}).join(',')");
        rows = Script(page, "String(rowCount())");
        // Match (the file's own headings), tick the two sales, Import.
        Script(page, "onContinue(); document.getElementById('ic2').click(); document.getElementById('ic3').click();"
                     "onContinue(); onContinue(); ''");
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return prompts.Pending() == 0; }, 30000)) << "the import never ran";
        ended = dialog.Result();
        dialog.hide();
    });
    const std::int64_t gainBefore =
        FormLocator(&theModuleManager, "USF1040", 1, true).GetField("CapitalGain", 0)->GetAmount();
    ASSERT_NO_FATAL_FAILURE(PressPageButton("IDC_CSVIMPORT"));
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return dialogs.Pending() == 0 && prompts.Pending() == 0; }, 60000));

    EXPECT_EQ(kinds, "1,2,5,3,4,6") << "Description, Quantity, Date Acquired, Date Sold, Proceeds, Cost Basis";
    EXPECT_EQ(rows, "4") << "the header, two sales and the total";
    EXPECT_EQ(ended, CSVBrowserDlg::kImportedResult);
    ASSERT_EQ(Copies("USDCapGain"), 2);
    FormLocator acme(&theModuleManager, "USDCapGain", 1, true);
    EXPECT_EQ(acme.GetText("CSVDescription", 0), "100 ACME, INC. CLASS A");
    EXPECT_EQ(acme.GetText("CSVSales", 0), "25000");
    EXPECT_EQ(acme.GetText("CSVBasis", 0), "-1235");
    EXPECT_EQ(acme.GetText("CSVAcquired", 0), "03/07/2016");
    EXPECT_EQ(acme.GetText("CSVSold", 0), "11/02/2016");
    EXPECT_EQ(acme.GetText("CSVImport", 0), "X");
    FormLocator widget(&theModuleManager, "USDCapGain", 2, true);
    EXPECT_EQ(widget.GetText("CSVDescription", 0), "50 WIDGET <CORP>");
    EXPECT_EQ(widget.GetText("CSVAcquired", 0), "Various");
    EXPECT_EQ(widget.GetText("CSVSales", 0), "1001");
    EXPECT_EQ(widget.GetText("CSVBasis", 0), "800");
    // (25,000 - -1,235) + (1,001 - 800) on the 1040's capital gain line.
    EXPECT_EQ(FormLocator(&theModuleManager, "USF1040", 1, true).GetField("CapitalGain", 0)->GetAmount() - gainBefore,
              2643600);
    const auto& history = theModuleManager.GetRefundSnapshot()->GetHistory();
    ASSERT_FALSE(history.empty());
    EXPECT_EQ(history.back().description, "CSV Stock Import");
    EXPECT_NE(Shown(), "IV_USINVESTMENT_Q10AIMPORT") << "the interview goes on";

    // The forms view is pointed at the imported sales: Forms opens at the first.
    Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::Forms);
    Pump();
    auto* forms = dynamic_cast<CFormsSplitterView*>(Frame()->GetActiveView());
    ASSERT_NE(forms, nullptr);
    IFormManager* federal = theModuleManager.GetFederalModule()->GetFormManager();
    const std::uint16_t saleForm = federal->GetFormId("USDCapGain");
    EXPECT_EQ(forms->ShownForm().formId, saleForm);
    EXPECT_EQ(forms->ShownForm().copyNumber, federal->GetFormCopyAt(saleForm, 1)->GetCopyNumber());
}

// The picker offers the kinds of file brokers export (text, CSV and
// spreadsheet files) and all files; cancelling it changes nothing.
TEST_F(StockCsvImportInProgram, ThePickerOffersTextCsvAndSpreadsheetFiles)
{
    ASSERT_NO_FATAL_FAILURE(AtTheImportQuestion());
    TestSupport::PromptScript prompts;
    prompts.ExpectFiles("Select CSV data file", {});
    TestSupport::DialogScript dialogs;  // any dialog would fail the test
    ASSERT_NO_FATAL_FAILURE(PressPageButton("IDC_CSVIMPORT"));
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return prompts.Pending() == 0; }, 30000));
    ASSERT_EQ(prompts.Prompts().size(), 1u);
    const QStringList shown = platform::QtPromptHandler::NameFilters(prompts.Prompts().front().filter);
    ASSERT_EQ(shown.size(), 2) << shown.join(" | ").toStdString();
    EXPECT_EQ(shown[0].toStdString(), "Comma Delimited (*.txt *.TXT *.csv *.CSV *.xls *.XLS)");
    EXPECT_EQ(shown[1].toStdString(), "All Files (*)");
    EXPECT_EQ(Copies("USDCapGain"), 0);
}

// A file without a line of three fields never reaches the dialog: the user
// hears why, and nothing changes.
TEST_F(StockCsvImportInProgram, AFileWithoutRowsIsRefusedWithItsReason)
{
    const std::string path = WriteFile("just a note\r\nand another, line\r\n");
    ASSERT_NO_FATAL_FAILURE(AtTheImportQuestion());
    TestSupport::PromptScript prompts;
    prompts.ExpectFiles("Select CSV data file", {path});
    prompts.Expect(std::string(Tax::CSVParser::kScanFailed) +
                       "\n\nNo line of the file holds 3 values or more separated by commas, so it is not a CSV file "
                       "of transactions.\n\nLine 1: it holds fewer than 3 values separated by commas.\nLine 2: it holds "
                       "fewer than 3 values separated by commas.",
                   platform::IDOK);
    TestSupport::DialogScript dialogs;  // any dialog would fail the test
    ASSERT_NO_FATAL_FAILURE(PressPageButton("IDC_CSVIMPORT"));
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return prompts.Pending() == 0; }, 30000));
    EXPECT_EQ(Copies("USDCapGain"), 0);
}

// A broker's file whose rows open a quote that never closes: the import
// page opens at its first step and names the lines it could not read,
// above the rows it could.
TEST_F(StockCsvImportInProgram, ABrokenFileNamesTheLinesItCouldNotRead)
{
    const std::string path = WriteFile("Description,Date Sold,Proceeds\r\n"
                                       "ACME,11/02/2016,100\r\n"
                                       "\"WIDGET,11/03/2016,200\r\n"
                                       "\"GADGET,11/04/2016,300\r\n");
    ASSERT_NO_FATAL_FAILURE(AtTheImportQuestion());
    TestSupport::PromptScript prompts;
    prompts.ExpectFiles("Select CSV data file", {path});
    TestSupport::DialogScript dialogs;
    std::string title;
    std::string notes;
    std::string rows;
    dialogs.ExpectType<CSVBrowserDlg>(platform::IDCANCEL, [&](CSVBrowserDlg& dialog) {
        dialog.show();
        CTaxBrowser& page = *dialog.GetBrowser();
        ASSERT_TRUE(BrowserTest::WaitFor(
            [&] { return Script(page, "String(document.getElementById('lb0_1') !== null)") == "true"; }, 30000))
            << "the match table never reached the page";
        title = Script(page, "document.getElementById('stepTitle').textContent");
        notes = Script(page, "document.getElementById('fileNotes').innerText");
        rows = Script(page, "String(rowCount())");
        dialog.hide();
    });
    ASSERT_NO_FATAL_FAILURE(PressPageButton("IDC_CSVIMPORT"));
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return dialogs.Pending() == 0 && prompts.Pending() == 0; }, 60000));
    EXPECT_EQ(title, "Step 1 of 3: Match the columns");
    EXPECT_NE(notes.find("Line 3: a quote is opened and never closed, so it holds too few values."), std::string::npos)
        << notes;
    EXPECT_NE(notes.find("Line 4: a quote is opened and never closed"), std::string::npos) << notes;
    EXPECT_EQ(rows, "2") << "the header and ACME";
    EXPECT_EQ(Copies("USDCapGain"), 0);
}

}  // namespace

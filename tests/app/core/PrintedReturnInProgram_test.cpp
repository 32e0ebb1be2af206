// The printed 1040 in the running program: the taxpayer's name, number,
// address and filing status typed on the Taxpayer Information worksheet are
// on the Form 1040 that File > Print to PDF writes, as they are on the paper
// form's first lines.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/core/CTaxApp.h"
#include "foundation/constants/CommandIds.h"
#include "forms/edit/CFormCombo.h"
#include "modules/access/FormLocator.h"
#include "platform/ui/MenuResources.h"
#include "print/center/PrintCenterLists.h"
#include "print/view/CTaxPrinterDlg.h"
#include "tests/app/core/FormsProgramFixture.h"
#include "tests/app/core/PrintCenterAnswer.h"
#include "tests/support/DialogScript.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/PdfTools.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

class PrintedReturnInProgram : public FormsProgramTest::FormsProgram {
protected:
    // Print to PDF goes through the print center's page.
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }
    // The worksheet typed as a user types it on the forms view.
    void TypeTaxpayer()
    {
        app->Views().SwitchView(TaxApp::ViewKind::Forms);
        app->Views().SetReturnMenu();
        Pump();
        app->GetMainWnd()->show();
        app->GetMainWnd()->activateWindow();
        ASSERT_TRUE(app->Views().OpenForm({"FEDERAL", "USWTPINFO", 1, false}));
        Pump();
        ASSERT_NE(Entry(), nullptr);
        const std::vector<std::pair<const char*, const char*>> typed = {
            {"TaxpayerFName", "Robin"},       {"TaxpayerMName", "Q"},     {"TaxpayerLName", "Example"},
            {"TaxpayerSSN", "400001234"},     {"SpouseFName", "Casey"},   {"SpouseLName", "Example"},
            {"SpouseSSN", "400005678"},       {"Address", "12 Elm Street"}, {"City", "Springfield"},
            {"State", "IL"},                  {"Zip", "62704"}};
        for (const auto& [field, text] : typed) {
            ASSERT_TRUE(TabTo(field)) << field << " (on " << CurrentFieldName() << ")";
            if (Entry()->Combo().isVisible()) {
                // The state is chosen from its list by its code.
                QTest::keyClicks(&Entry()->Combo(), text);
                QTest::keyClick(&Entry()->Combo(), Qt::Key_Tab);
                Pump();
            } else {
                Type(text);
            }
        }
        // The status is a choice from its list.
        FormLocator(&theModuleManager, "USWTPINFO", 1, true).SetText("FilingStatus", 0, "Married filing jointly");
        Federal()->RecalculateAll();
    }
    // File > Print to PDF (the print center's Continue, then the print
    // dialog) into a folder of the test's own; the return's text, page by
    // page as pdftotext lays it out.
    std::string PrintToPdf()
    {
        const fs::path folder = TestSupport::MakeTempDir("pdf");
        auto* frame = dynamic_cast<QMainWindow*>(app->GetMainWnd());
        QAction* toPdf = platform::ui::MenuResources::FindCommand(*frame->menuBar(), ProgramCommand::PrintToPdf);
        if (toPdf == nullptr)
            return {};
        {
            TestSupport::DialogScript dialogs;
            PrintCenterTest::ExpectFirstButtonPressed(dialogs);
            const auto printed = TestSupport::AnswerModal<CTaxPrinterDlg>([&](CTaxPrinterDlg& dialog) {
                dialog.findChild<QLineEdit*>("pdfPath")->setText(QString::fromStdString(folder.string() + "/"));
                dialog.accept();
            });
            toPdf->trigger();
            Pump();
        }
        const fs::path file = folder / PrintCenter::GetDefaultPdfName(&theModuleManager, "Tax Return");
        return fs::exists(file) ? TestSupport::PdfText(file.string()) : std::string();
    }
};

// The lines of the text that hold the given words.
std::vector<std::string> LinesWith(const std::string& text, const std::string& words)
{
    std::vector<std::string> found;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.find(words) != std::string::npos)
            found.push_back(line);
    return found;
}

// A check box prints an "X" in front of its label when it is ticked.
bool TickedOnLine(const std::string& line, const std::string& label)
{
    const std::size_t at = line.find(label);
    if (at == std::string::npos)
        return false;
    const std::size_t mark = line.find_last_not_of(" \t", line.find_last_not_of(" \t0123456789", at - 1));
    return mark != std::string::npos && line[mark] == 'X';
}

TEST_F(PrintedReturnInProgram, TheForm1040CarriesTheNamesNumbersAddressAndFilingStatus)
{
    if (!TestSupport::HavePopplerTools())
        GTEST_SKIP() << "pdfinfo and pdftotext (poppler-utils) are not installed";
    TypeTaxpayer();
    ASSERT_EQ(std::string(FormLocator(&theModuleManager, "USWTPINFO", 1, true).GetText("TaxpayerLName", 0).c_str()),
              "Example")
        << "the worksheet holds what was typed";

    const std::string text = PrintToPdf();
    ASSERT_FALSE(text.empty()) << "the PDF was written";
    // The 1040's own page (the cover page names the return too): from its
    // title, then the header lines.
    const std::size_t agency = text.find("Department of the Treasury");
    ASSERT_NE(agency, std::string::npos) << text;
    const std::size_t form = text.rfind("U.S. Individual Income Tax Return", agency);
    ASSERT_NE(form, std::string::npos) << text;
    const std::string page = text.substr(form, text.find('\f', form) - form);
    EXPECT_NE(page.find("Robin Q Example"), std::string::npos) << page;
    EXPECT_NE(page.find("400-00-1234"), std::string::npos) << page;
    EXPECT_NE(page.find("Casey Example"), std::string::npos) << page;
    EXPECT_NE(page.find("400-00-5678"), std::string::npos) << page;
    EXPECT_NE(page.find("12 Elm Street"), std::string::npos) << page;
    EXPECT_NE(page.find("Springfield, IL 62704"), std::string::npos) << page;

    // One filing status box ticked: the one the worksheet chose.
    const std::vector<std::string> joint = LinesWith(page, "Married filing jointly");
    ASSERT_EQ(joint.size(), 1u) << page;
    EXPECT_TRUE(TickedOnLine(joint.front(), "Married filing jointly")) << joint.front();
    for (const char* other : {"Single", "Married filing separately", "Head of household", "Qualifying widow(er)"}) {
        const std::vector<std::string> lines = LinesWith(page, other);
        ASSERT_EQ(lines.size(), 1u) << other << "\n" << page;
        EXPECT_FALSE(TickedOnLine(lines.front(), other)) << lines.front();
    }
}

}  // namespace

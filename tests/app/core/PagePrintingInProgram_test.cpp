// What interview pages print, in the running program: the real main window
// with the web engine, offscreen. A page's own print request and its
// blank-form request, and the pages' print buttons, all show the program's
// print dialog and write what the modules queued.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <filesystem>
#include <string>

#include "app/frame/CTaxView.h"
#include "interview/pages/qrml/QRMLInterviewBrowser.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/IFormManager.h"
#include "print/view/CTaxPrinterDlg.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/html/browser/BrowserTestSupport.h"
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

}  // namespace

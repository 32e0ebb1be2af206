// The review step's depreciation tab of the stand-in 1040 interview on the
// real main window, offscreen, its page in the web engine: the page's
// buttons open the depreciation reports in the report dialog and the loan
// and savings calculators.
#include <gtest/gtest.h>

#include <string>

#include "app/core/CTaxApp.h"
#include "html/browser/CTaxBrowser.h"
#include "interview/pages/qrml/QRMLInterviewBrowser.h"
#include "reports/tools/CCalculatorDlg.h"
#include "reports/ui/CReportDlg.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/DialogScript.h"

namespace {

class ReportButtonsInProgram : public InterviewProgramTest::InterviewProgram {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }

    // The page's browser is asked for each time: the view may build it anew.
    std::string Script(const std::string& text) const
    {
        CTaxBrowser* page = Interview() != nullptr ? Interview()->PageHost().Browser() : nullptr;
        if (page == nullptr) return "no page";
        return BrowserTest::RunScript(*page, QString::fromStdString(text)).toString().toStdString();
    }
};

TEST_F(ReportButtonsInProgram, TheDepreciationTabsButtonsOpenTheirReportsAndCalculators)
{
    NewReturn();
    app->Views().GotoMenuQuestion("IV_USStep5", "Depreciation");
    Pump();
    ASSERT_NE(Interview(), nullptr);
    ASSERT_EQ(Shown(), "IV_USSTEP5_DEPRECIATION");
    struct Case {
        const char* button;
        int reportId;         // the report dialog's report, or 0
        const char* caption;  // the calculator's caption, or empty
    };
    const Case cases[] = {
        {"IDC_VIEWDEPRSUM", 36, ""},
        {"IDC_VIEWNYDEPR", 2, ""},
        {"IDC_VIEWSTATEDEPR", 18, ""},
        {"IDC_VIEWLOANCALC", 0, "Loan Calculator"},
        {"IDC_VIEWSAVINGSCALC", 0, "Savings Calculator"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        const std::string find = std::string("document.getElementsByName('") + c.button + "')";
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return Script("String(" + find + ".length)") == "1"; }, 30000))
            << "the page offers no such button";
        int shown = 0;
        std::string caption;
        TestSupport::DialogScript dialogs;
        if (c.reportId != 0)
            dialogs.ExpectType<Reports::CReportDlg>(platform::IDCANCEL,
                                                    [&](Reports::CReportDlg& dialog) { shown = dialog.ReportId(); });
        else
            dialogs.ExpectType<Reports::CCalculatorDlg>(platform::IDCANCEL, [&](Reports::CCalculatorDlg& dialog) {
                caption = dialog.windowTitle().toStdString();
            });
        ASSERT_EQ(Script("(function(){" + find + "[0].click();return 'pressed';})()"), "pressed");
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return dialogs.Pending() == 0; }, 30000)) << "no window opened";
        EXPECT_EQ(shown, c.reportId);
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(Shown(), "IV_USSTEP5_DEPRECIATION") << "the interview stays on the tab";
    }
}

}  // namespace

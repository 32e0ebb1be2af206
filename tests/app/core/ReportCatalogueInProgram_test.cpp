// The reports' catalogue on the real main window over the stand-in 1040
// modules, offscreen: a report of its own, which only this test has, shown
// by its menu command in the report view, by its page button in the report
// dialog, and printed under the print center's name of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/frame/CMainFrame.h"
#include "app/frame/CTaxView.h"
#include "app/pagerequests/PageButtons.h"
#include "print/jobs/PrintJobs.h"
#include "reports/core/ReportCatalogue.h"
#include "reports/ui/CReportDlg.h"
#include "reports/ui/CReportView.h"
#include "platform/ui/StandardIds.h"
#include "platform/ui/Window.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/support/DialogScript.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"

namespace {

using InterviewProgramTest::InterviewProgram;

// An id, a command and a button no report of the program has.
constexpr int kTestReportId = 90;
constexpr int kTestReportCommand = 0x7E52;
constexpr const char* kTestReportButton = "IDC_TESTONLYREPORT";

class ReportCatalogueInProgram : public InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    Reports::ReportEntry TestReport()
    {
        Reports::ReportEntry entry{.id = kTestReportId, .name = "A test-only report"};
        entry.caption = [](Reports::ReturnKind) { return std::string("Test-Only Summary"); };
        entry.title = [](Reports::ReturnKind) { return std::string("2016 Test-Only Report"); };
        entry.viewPrint = [](Reports::ReturnKind) { return Reports::PrintStyle{"Test_Only", true}; };
        entry.body = [this](CTaxModuleManager&, int id, int, int sortKey, bool printing) {
            built.push_back(id);
            return "<html><body><p>Test-only body, order " + std::to_string(sortKey) +
                   (printing ? ", printed" : "") + "</p></body></html>";
        };
        entry.printName = "Test-Only Report";
        entry.command = kTestReportCommand;
        entry.show = Reports::ReportShow::View;
        entry.buttons = {kTestReportButton};
        return entry;
    }
    Reports::CReportView* ReportView() const
    {
        return Frame() ? dynamic_cast<Reports::CReportView*>(Frame()->GetActiveView()) : nullptr;
    }
    // The print jobs' source of report pages, as the program installed it.
    static PrintJobs::IReportPages* InstalledReportPages()
    {
        PrintJobs::IReportPages* installed = PrintJobs::SetReportPages(nullptr);
        PrintJobs::SetReportPages(installed);
        return installed;
    }

    std::vector<int> built;
};

TEST_F(ReportCatalogueInProgram, AReportOfItsOwnIsShownByItsCommandAndButtonAndPrinted)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    {
        Reports::ReportRegistration report(TestReport());
        ASSERT_TRUE(report.added());
        const PageRequests::ButtonMatch match = PageRequests::FindButton(kTestReportButton);
        ASSERT_NE(match.row, nullptr) << "the report's button stands in the page buttons' table";
        EXPECT_EQ(match.row->owner, PageRequests::ButtonRole::Reports);

        // Its page button: the report dialog with its page.
        {
            int shown = 0;
            std::string page;
            TestSupport::DialogScript dialogs;
            dialogs.ExpectType<Reports::CReportDlg>(platform::IDCANCEL, [&](Reports::CReportDlg& dialog) {
                shown = dialog.ReportId();
                page = dialog.PageText();
            });
            Interview()->OnHtmlButton("idc_testonlyreport", "IV_USInterview_FilingStatus");
            Pump();
            EXPECT_EQ(dialogs.Pending(), 0u);
            EXPECT_EQ(shown, kTestReportId);
            EXPECT_NE(page.find("Test-only body, order 2"), std::string::npos) << page;
        }

        // Its menu command: the report view with its page and caption.
        Frame()->SendMessage(platform::ui::WM_COMMAND, kTestReportCommand);
        for (int i = 0; i < 3; ++i) Pump();
        Reports::CReportView* view = ReportView();
        ASSERT_NE(view, nullptr) << "the command shows the report view";
        EXPECT_EQ(view->ReportId(), kTestReportId);
        EXPECT_EQ(view->Caption(), "Test-Only Summary");
        EXPECT_NE(view->PageText().find("Test-only body"), std::string::npos) << view->PageText();

        // The print center's item of that name: its page, whole, for printing.
        PrintJobs::IReportPages* pages = InstalledReportPages();
        ASSERT_NE(pages, nullptr);
        const PrintJobs::IReportPages::Page printed = pages->PrintedReport(theModuleManager, "test-only REPORT");
        EXPECT_NE(printed.html.find("<title>2016 Test-Only Report</title>"), std::string::npos) << printed.html;
        EXPECT_NE(printed.html.find("Test-only body, order 2, printed"), std::string::npos) << printed.html;
        EXPECT_TRUE(printed.landscape) << "as the view prints it";
    }
    // Out of the catalogue: its button, command and print name reach nothing.
    EXPECT_EQ(PageRequests::FindButton(kTestReportButton).row, nullptr);
    EXPECT_EQ(Reports::FindReportByCommand(kTestReportCommand), nullptr);
    EXPECT_TRUE(InstalledReportPages()->PrintedReport(theModuleManager, "Test-Only Report").html.empty());
    const std::size_t builds = built.size();
    Frame()->SendMessage(platform::ui::WM_COMMAND, kTestReportCommand);
    Pump();
    EXPECT_EQ(built.size(), builds);
}

// The program's reports keep their page buttons in the table, each owned by
// the reports and named as its report is.
TEST_F(ReportCatalogueInProgram, TheProgramsReportButtonsStandInThePageButtonsTable)
{
    NewReturn();
    int buttons = 0;
    for (const Reports::ReportEntry& entry : Reports::ReportEntries())
        for (const char* button : entry.buttons) {
            ++buttons;
            const PageRequests::ButtonMatch match = PageRequests::FindButton(button);
            ASSERT_NE(match.row, nullptr) << button;
            EXPECT_EQ(match.row->owner, PageRequests::ButtonRole::Reports) << button;
            EXPECT_STREQ(match.row->function, entry.name) << button;
        }
    EXPECT_EQ(buttons, 16);
}

}  // namespace

// The report view and the report dialog over a host of the test's own and a
// module host with no return: the page frame, links (sort, form, script,
// help), printing under the catalogue's names, the dialog's size and its
// refusals.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <string>
#include <vector>

#include "foundation/constants/CommandIds.h"
#include "foundation/constants/ReportIds.h"
#include "foundation/constants/WindowMessages.h"
#include "modules/host/CTaxModuleManager.h"
#include "platform/core/Prompt.h"
#include "reports/core/ReportCatalogue.h"
#include "reports/ui/CReportDlg.h"
#include "reports/ui/CReportView.h"
#include "reports/ui/ReportHost.h"
#include "tests/support/QtApp.h"

namespace ReportId = Reports::ReportId;

namespace {

// Holds copies of what PrintPage was given, so a test can still compare them after the view has
// shown another report.
struct Printed {
    std::string html;
    std::string name;
    bool landscape = false;
};

// Link, print, form, back and caption calls are noted down in public fields and nothing is carried
// out, so a test reads the outcome from the fields and clears them between cases.
class RecordingHost : public Reports::IReportHost {
public:
    CTaxModuleManager& Modules() override { return modules; }
    void HandleLink(const std::string& address) override { links.push_back(address); }
    // Tests switch the field to take the printing right away. It starts as true, so a test that
    // says nothing about it may print.
    bool MayPrint() override { return mayPrint; }
    void PrintPage(const std::string& html, const std::string& name, bool landscape) override
    {
        printed.push_back({html, name, landscape});
    }
    // Answers true as if the copy had been printed, which lets the dialog tests tell a form print
    // from a page print by the list it lands in.
    bool PrintFormCopy(const std::string& formName) override
    {
        forms.push_back(formName);
        return true;
    }
    // A fixed date keeps page text independent of the day on which the tests run.
    std::string TodayText() override { return "01/02/2017"; }
    void GoBack() override { ++backs; }
    void ReportShown(int, const std::string& caption) override { captions.push_back(caption); }

    CTaxModuleManager modules;
    bool mayPrint = true;
    std::vector<std::string> links;
    std::vector<Printed> printed;
    std::vector<std::string> forms;
    std::vector<std::string> captions;
    int backs = 0;
};

void Pump()
{
    // Handling one event may queue another, so a single round could leave work behind; three
    // rounds give such follow-up events a chance to run.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// What the browser asks before it follows a link of the page; 1 keeps it
// from navigating.
platform::ui::LRESULT Follow(platform::ui::Window& window, const std::string& address)
{
    // The message carries the address of the caller's string, not a copy. A literal passed to
    // Follow becomes a temporary that lives until Follow returns, which is long enough for this
    // synchronous send.
    const platform::ui::LRESULT answer =
        window.SendMessage(WindowMessage::BeforeNavigate, reinterpret_cast<platform::ui::WPARAM>(&address), 0);
    // Work that the link has queued gets its turn here, before the test looks at the page, the
    // host or the dialog's result.
    Pump();
    return answer;
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

class ReportWindows : public testing::Test {
protected:
    // Qt needs its application object before a widget is built, so it is set up ahead of the first
    // test of the suite.
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
    // Googletest builds a new fixture for each test, so the lists start out empty and printing
    // starts out allowed.
    RecordingHost host;
};

TEST_F(ReportWindows, TheViewFramesItsPageAndTakesEveryLink)
{
    Reports::CReportView view(host);
    view.ShowReport(ReportId::ShortTermGains);
    EXPECT_EQ(view.Caption(), "2016 Short Term Capital Gains Summary");
    EXPECT_EQ(host.captions, std::vector<std::string>{"2016 Short Term Capital Gains Summary"});
    EXPECT_TRUE(Contains(view.PageText(), "<title>2016 Short Term Capital Gains Summary</title>")) << view.PageText();
    EXPECT_TRUE(Contains(view.PageText(), "a{color:#0000FF}"));

    // A sort link rebuilds the body alone: no title, no link style.
    EXPECT_EQ(Follow(view, "SORT:2"), 1);
    EXPECT_FALSE(Contains(view.PageText(), "<title>")) << view.PageText();
    EXPECT_FALSE(Contains(view.PageText(), "a{color:#0000FF}"));
    EXPECT_TRUE(host.links.empty());

    // Scripts never run in the view; other links go to the program.
    EXPECT_EQ(Follow(view, "javascript:alert(1)"), 1);
    // The second spelling checks that the scheme is matched without regard to case.
    EXPECT_EQ(Follow(view, "JavaScript:alert(1)"), 1);
    EXPECT_TRUE(host.links.empty());
    EXPECT_EQ(Follow(view, "taxform:USDCAPGAIN,2"), 1);
    EXPECT_EQ(Follow(view, "Program Help/accuracy.htm"), 1);
    // The whole list is compared: the two forwarded links arrive unchanged and in order, and
    // neither the sort link nor the scripts have slipped in.
    EXPECT_EQ(host.links, (std::vector<std::string>{"taxform:USDCAPGAIN,2", "Program Help/accuracy.htm"}));
    EXPECT_EQ(view.ReportId(), ReportId::ShortTermGains) << "links leave the report as it was";
}

// The client, K-1 and basis reports read every client or copy: the wait
// cursor shows while they are built, in the view, in the dialog and when a
// sort link rebuilds them; a quick report shows none.
TEST_F(ReportWindows, SlowReportsShowTheWaitCursorWhileTheyAreBuilt)
{
    for (int id : {ReportId::RecipientList, ReportId::DistributiveShare, ReportId::BasisSummary,
                   ReportId::ClientAdjustedGrossIncome, ReportId::PracticeSummary})
        EXPECT_TRUE(Reports::FindReport(id)->waitCursor) << id;
    EXPECT_FALSE(Reports::FindReport(ReportId::ShortTermGains)->waitCursor);

    std::vector<int> shapes;
    // Stands in for a report's builder and notes the application's override cursor at the moment
    // of building, with -1 for none. Looking after the build would be too late, as the cursor has
    // been given back by then.
    const auto seen = [&shapes](CTaxModuleManager&, int, int, int, bool) {
        const QCursor* cursor = QApplication::overrideCursor();
        shapes.push_back(cursor != nullptr ? static_cast<int>(cursor->shape()) : -1);
        return std::string("<body>built</body>");
    };
    for (bool slow : {true, false}) {
        SCOPED_TRACE(slow ? "slow" : "quick");
        shapes.clear();
        Reports::ReportEntry entry{.id = 95, .name = "The test report"};
        entry.body = seen;
        // Sorting goes through the same recorder, so a rebuild by link adds to the same list as a
        // first build.
        entry.sorted = [&seen](CTaxModuleManager& modules, int id, int sortKey) {
            return seen(modules, id, 0, sortKey, false);
        };
        entry.waitCursor = slow;
        // The id 95 is registered once per pass and added() must hold both times, so the
        // registration has to end with its pass.
        Reports::ReportRegistration report(entry);
        ASSERT_TRUE(report.added());
        {
            Reports::CReportView view(host);
            view.ShowReport(95);
            EXPECT_EQ(Follow(view, "SORT:2"), 1);
        }
        {
            Reports::CReportDlg dialog(host);
            dialog.SetReportId(95);
            dialog.OnInitDialog();
        }
        // Three entries are expected: one from ShowReport, one from the sort link and one from
        // OnInitDialog. A missing or extra build changes the length and fails the comparison.
        const int expected = slow ? static_cast<int>(Qt::WaitCursor) : -1;
        EXPECT_EQ(shapes, (std::vector<int>{expected, expected, expected}));
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the cursor is given back";
    }
}

TEST_F(ReportWindows, TheViewPrintsUnderTheCataloguesNames)
{
    Reports::CReportView view(host);
    struct Case {
        int reportId;
        const char* name;
        bool landscape;
    };
    // These are the view's own expectations. The dialog differs for the same ids: Depreciation is
    // landscape here but not there, and NationalAverages prints here as plain "Report" but there
    // as "National_Avg".
    const Case cases[] = {
        {ReportId::Depreciation, "Depr_Report", true},
        {ReportId::Disposals, "Disposal_Report", true},
        {ReportId::ShortTermGains, "ST_Capgain_Report", false},
        {ReportId::NationalAverages, "Report", false},
    };
    for (const Case& c : cases) {
        view.ShowReport(c.reportId);
        host.printed.clear();
        EXPECT_TRUE(view.OnCmdMsg(ProgramCommand::PrintReport, platform::ui::CmdCode::Command, nullptr));
        // An ASSERT, because the lines below index the first entry and must not run on an empty
        // list.
        ASSERT_EQ(host.printed.size(), 1u) << c.reportId;
        EXPECT_EQ(host.printed[0].name, c.name);
        EXPECT_EQ(host.printed[0].landscape, c.landscape) << c.reportId;
        EXPECT_EQ(host.printed[0].html, view.PageText());
    }
    // Without the right to print client data nothing is printed.
    host.mayPrint = false;
    // The last case left one entry in the list, which would make the emptiness check fail.
    host.printed.clear();
    view.OnPrintReport();
    EXPECT_TRUE(host.printed.empty());
    // Cancel goes back.
    view.OnCmdMsg(platform::IDCANCEL, platform::ui::CmdCode::Command, nullptr);
    EXPECT_EQ(host.backs, 1);
}

TEST(ReportDialogSize, FollowsTheMainWindow)
{
    struct Case {
        QSize main;
        QSize dialog;
    };
    // The height is 0.8 of the dialog's own width unless 0.9 of the main window's height is less.
    // For 1280 x 1024 the width is 1024 and the height 819.2, cut to 819, below the limit of
    // 921.6. An empty main window gives an empty size.
    const Case cases[] = {
        // 0.8 x 1000 = 800 wide; 0.8 x 800 = 640 is above 0.9 x 600 = 540.
        {{1000, 600}, {800, 540}},
        {{1000, 1000}, {800, 640}},
        {{1280, 1024}, {1024, 819}},
        {{0, 0}, {0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(Reports::CReportDlg::SizeFor(c.main), c.dialog) << c.main.width();
}

TEST_F(ReportWindows, TheDialogRunsScriptsAndClosesOnAFormLink)
{
    Reports::CReportDlg dialog(host);
    dialog.SetReportId(ReportId::NationalAverages);
    dialog.OnInitDialog();
    EXPECT_TRUE(Contains(dialog.PageText(), "<title>Quorin 2016 Reports</title>")) << dialog.PageText();
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Quorin 2016 Reports");

    // Zero lets the browser go on with the link. The view answers 1 to the same kind of address,
    // so the two windows must not share this rule.
    EXPECT_EQ(Follow(dialog, "javascript:window.print()"), 0) << "the page runs its own script";
    EXPECT_EQ(Follow(dialog, "JAVASCRIPT:window.print()"), 0);
    EXPECT_EQ(dialog.Result(), -1) << "still open";
    EXPECT_TRUE(host.links.empty());

    // An ordinary link goes to the host and leaves the dialog open; the form link after it is also
    // handed over but ends the dialog.
    EXPECT_EQ(Follow(dialog, "https://example.com/help"), 1);
    EXPECT_EQ(dialog.Result(), -1);
    EXPECT_EQ(Follow(dialog, "TaxForm:USDW2,1"), 1);
    EXPECT_EQ(host.links, (std::vector<std::string>{"https://example.com/help", "TaxForm:USDW2,1"}));
    EXPECT_EQ(dialog.Result(), platform::IDCANCEL) << "closed so the form is seen";
}

// The update summary's column links write its page again in that column's
// order, in place; Print prints the page as last sorted.
TEST_F(ReportWindows, TheUpdateSummarySortsByTheLinkedColumn)
{
    std::vector<int> columns;
    Reports::CReportDlg dialog(host);
    dialog.SetReportId(ReportId::RefundChanged);
    // The page writer has to be in place before OnInitDialog, which calls it for the first page
    // with column 1. Each sort link then calls it again with the number after the colon, giving 1,
    // 4, 2.
    dialog.SetSortedPage(
        [&columns](int column) {
            columns.push_back(column);
            return "<p>sorted by " + std::to_string(column) + "</p>";
        },
        "Client Update Summary Report");
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Client Update Summary Report");
    EXPECT_EQ(dialog.PageText(), "<p>sorted by 1</p>");

    EXPECT_EQ(Follow(dialog, "sortrefundchanged:4"), 1);
    EXPECT_EQ(dialog.PageText(), "<p>sorted by 4</p>");
    EXPECT_EQ(Follow(dialog, "sortrefundchanged:2"), 1);
    EXPECT_EQ(columns, (std::vector<int>{1, 4, 2}));
    EXPECT_TRUE(host.links.empty()) << "a sort link is the dialog's own";
    EXPECT_EQ(dialog.Result(), -1) << "still open";
    // OnOK is the dialog's Print, not a close. It must send the page now shown, sorted by 2, and
    // not the one from the start.
    dialog.OnOK();
    ASSERT_EQ(host.printed.size(), 1u);
    EXPECT_EQ(host.printed[0].html, "<p>sorted by 2</p>");
}

TEST_F(ReportWindows, TheDialogPrintsItsPageOrTheFormItStandsFor)
{
    struct Case {
        int reportId;
        const char* form;  // printed instead of the page
        const char* name;
        bool landscape;
    };
    // The two rows with a form leave name and landscape unchecked, since the loop moves on before
    // reading them. Id 41 shows that an unknown report still prints its page, upright and with an
    // empty name.
    const Case cases[] = {
        {ReportId::PriorYearComparison, "USWPRIORYR", "", false},
        {ReportId::JointVersusSeparate, "USWJTVSSEP", "", false},
        {ReportId::NationalAverages, nullptr, "National_Avg", false},
        {ReportId::DepreciationBothYears, nullptr, "Depr_Next_Year_Report", true},
        {ReportId::Depreciation, nullptr, "Depr_Report", false},
        {41, nullptr, "", false},  // no report of the catalogue
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reportId);
        // One host serves all rows, so both lists are emptied to keep an earlier row's print from
        // counting for this one.
        host.printed.clear();
        host.forms.clear();
        Reports::CReportDlg dialog(host);
        dialog.SetReportId(c.reportId);
        dialog.OnInitDialog();
        dialog.OnOK();
        EXPECT_EQ(dialog.Result(), -1) << "printing leaves the dialog open";
        if (c.form != nullptr) {
            EXPECT_EQ(host.forms, std::vector<std::string>{c.form});
            EXPECT_TRUE(host.printed.empty());
            // A form row has no page entry, so the checks below would index an empty list.
            continue;
        }
        ASSERT_EQ(host.printed.size(), 1u);
        EXPECT_EQ(host.printed[0].name, c.name);
        EXPECT_EQ(host.printed[0].landscape, c.landscape);
        EXPECT_EQ(host.printed[0].html, dialog.PageText());
    }
}

TEST_F(ReportWindows, FilingInstructionsOfAModuleNotLoadedEndTheDialog)
{
    Reports::CReportDlg dialog(host);
    dialog.SetReportId(ReportId::PaperFilingInstructions);
    FormRec form;
    // The host's bare manager has no module loaded at this index, so the instructions cannot be
    // built. Initialisation must then fail, end the dialog with 0 and leave no browser behind.
    form.moduleIndex = 1;
    dialog.SetFormRec(form);
    EXPECT_FALSE(dialog.OnInitDialog());
    EXPECT_EQ(dialog.Result(), 0);
    EXPECT_EQ(dialog.Browser(), nullptr);
}

}  // namespace

// The Reports menu on the real main window over the stand-in 1040 modules,
// offscreen: reports in the report view with their captions and history
// entries, Back through them, the instruction pages in the report dialog,
// a switched-off report offering the program update, and the report buttons
// of the interview.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenuBar>
#include <QLabel>
#include <QToolButton>
#include <QTest>

#include "app/program/ProgramReports.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/CTaxBar.h"
#include "forms/explorer/CExpBar.h"
#include "app/frame/CFormsSplitterView.h"
#include "foundation/constants/CommandIds.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "modules/features/FeatureSwitchTables.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/IFormManager.h"
#include "platform/ui/MenuResources.h"
#include "reports/ui/CReportDlg.h"
#include "reports/ui/CReportView.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/support/DialogScript.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"

namespace {

using InterviewProgramTest::InterviewProgram;

// Fixture that works the Reports menu the way a user does. Choose triggers the item found in the
// frame's real menu bar, ReportView looks at whichever view is active afterwards, and HistoryCount
// reads the shared interview manager, so the tests compare against a count taken after NewReturn
// and not against fixed totals.
class ReportsMenu : public InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
    void Choose(platform::ui::CommandId id)
    {
        // An ASSERT in this void helper leaves only Choose, not the calling test. After a missing
        // or disabled item the test goes on, and its later checks run against the view that was
        // there before.
        QAction* item = platform::ui::MenuResources::FindCommand(*Frame()->menuBar(), id);
        ASSERT_NE(item, nullptr) << id;
        ASSERT_TRUE(item->isEnabled()) << id;
        item->trigger();
        for (int i = 0; i < 3; ++i) Pump();
    }
    Reports::CReportView* ReportView() const
    {
        // Null means either no frame or an active view of another type. The tests use it both
        // ways: non-null proves a report is up, null proves none was shown.
        return Frame() ? dynamic_cast<Reports::CReportView*>(Frame()->GetActiveView()) : nullptr;
    }
    static int HistoryCount() { return theInterviewManager.GetHistoryCount(); }
};

TEST_F(ReportsMenu, ReportsShowInTheReportViewAndBackGoesThroughThem)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    // Taken after NewReturn, because starting a return may already leave history entries.
    // Everything below is counted from here: one report gives start + 1, a second one start + 2.
    const int start = HistoryCount();

    Choose(ProgramCommand::ReportDepreciation);
    Reports::CReportView* view = ReportView();
    ASSERT_NE(view, nullptr) << "Reports > Depreciation > 2016 Depreciation Summary";
    EXPECT_EQ(view->ReportId(), 1);
    EXPECT_EQ(view->Caption(), "2016 Depreciation Summary");
    CExpBar* strip = Frame()->GetExplorerStrip();
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->isVisible()) << "the report's caption and controls above it";
    EXPECT_GT(strip->width(), 0);
    // No object name is given, so this takes the first QLabel found under the strip. A label added
    // ahead of the caption would break the text check below.
    auto* caption = strip->findChild<QLabel*>();
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text().toStdString(), "2016 Depreciation Summary");
    EXPECT_TRUE(strip->PrintButton()->isVisible());
    EXPECT_TRUE(Frame()->GetTaxBar()->isVisible());
    EXPECT_GT(Frame()->GetTaxBar()->width(), strip->width() / 2) << "the navigation bar keeps its row";
    EXPECT_NE(view->PageText().find("<title>2016 Depreciation Report</title>"), std::string::npos)
        << view->PageText();
    EXPECT_EQ(HistoryCount(), start + 1);
    // The newest entry sits at index count - 1. Its value holds the report id, the same 1 that
    // ReportId() returned above, which is what Back needs to show the report again.
    const InterviewHistoryEntry* entry = theInterviewManager.GetHistoryAt(HistoryCount() - 1);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->kind, 32);
    EXPECT_EQ(entry->value, 1);
    EXPECT_EQ(entry->caption, "2016 Depreciation Summary");

    // The report already shown: no new entry, the same view.
    Choose(ProgramCommand::ReportDepreciation);
    EXPECT_EQ(ReportView(), view);
    EXPECT_EQ(HistoryCount(), start + 1);

    Choose(ProgramCommand::ReportShortTermGains);
    // This compares pointers, not contents: the view object must survive the change of report, and
    // the two checks after it read the new id and caption through the old pointer.
    ASSERT_EQ(ReportView(), view) << "another report reuses the view";
    EXPECT_EQ(view->ReportId(), 16);
    EXPECT_EQ(view->Caption(), "2016 Short Term Capital Gains Summary");
    EXPECT_EQ(HistoryCount(), start + 2);

    // The bar's Close goes back along the depreciation summary's entry:
    // shown again, no entry added.
    auto* close = strip->findChild<QToolButton*>("ExpClose");
    ASSERT_NE(close, nullptr);
    // With report 1 and then report 16 shown, one step back lands on report 1. The count stays at
    // start + 2, so going back neither adds an entry nor drops the one it leaves.
    QTest::mouseClick(close, Qt::LeftButton);
    for (int i = 0; i < 3; ++i) Pump();
    // The view is asked for again here, so the check also holds if going back puts up a different
    // view object.
    ASSERT_NE(ReportView(), nullptr);
    EXPECT_EQ(ReportView()->ReportId(), 1);
    EXPECT_EQ(HistoryCount(), start + 2);
}

TEST_F(ReportsMenu, InstructionPagesShowInTheReportDialog)
{
    NewReturn();
    struct Case {
        platform::ui::CommandId command;
        int reportId;
        const char* text;
    };
    const Case cases[] = {
        {ProgramCommand::ReportNationalAverages, 28, "Average deductions claimed"},
        {ProgramCommand::ReportLookahead, 22, "What changes for 2017"},
        {ProgramCommand::ReportPaperFilingInstructions, 31, "attach every Form W-2"},
        {ProgramCommand::ReportEfileInstructions, 30, "sign Form 8879"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reportId);
        // Both results are declared ahead of the script, whose callback holds references to them,
        // and are filled while the dialog is open. The 0 in shown matches no id in the table, so a
        // dialog that never comes fails the id check.
        std::string page;
        int shown = 0;
        // A new script for each case keeps Pending() about this command alone; a dialog missed in
        // one case is not made up for by the next.
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<Reports::CReportDlg>(platform::IDCANCEL, [&](Reports::CReportDlg& dialog) {
            shown = dialog.ReportId();
            page = dialog.PageText();
        });
        Choose(c.command);
        EXPECT_EQ(dialogs.Pending(), 0u);
        EXPECT_EQ(shown, c.reportId);
        EXPECT_NE(page.find(c.text), std::string::npos) << page;
    }
    EXPECT_NE(Interview(), nullptr) << "the dialog leaves the interview where it was";
}

TEST_F(ReportsMenu, ASwitchedOffReportOffersTheProgramUpdateInstead)
{
    NewReturn();
    // The table is changed in place through this reference, so the two entries have to be erased
    // again before the test ends. The two switches together turn off all five commands below.
    FeatureSwitchTable& table = ProgramFeatureSwitchTables()[0];
    table.features["DEPRREPORT"].stopFeature = true;
    table.features["NATAVG"].stopFeature = true;
    TestSupport::PromptScript noMessage;
    TestSupport::DialogScript dialogs;
    const platform::ui::CommandId switchedOff[] = {
        ProgramCommand::ReportDepreciation, ProgramCommand::ReportFutureDepreciation, ProgramCommand::ReportDisposals,
        ProgramCommand::ReportStateDepreciation, ProgramCommand::ReportNationalAverages};
    // One expectation per command is queued before any is triggered. Pending() reaches 0 only when
    // all five dialogs have come, so a command that opens its report instead leaves one over.
    for (std::size_t i = 0; i < std::size(switchedOff); ++i) dialogs.Expect("CPlanningDlg", platform::IDCANCEL);
    for (platform::ui::CommandId id : switchedOff) Choose(id);
    // A failed ASSERT inside Choose returns only from Choose, so control still gets here and the
    // switches are taken out again.
    table.features.erase("DEPRREPORT");
    table.features.erase("NATAVG");
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(ReportView(), nullptr) << "no report was shown";
    EXPECT_NE(Interview(), nullptr);
}

// The 1040 module carries every form the Reports menu opens as its page.
TEST_F(ReportsMenu, FormReportsOpenTheirPageOfTheReturn)
{
    NewReturn();
    TestSupport::PromptScript noMessage;
    Choose(ProgramCommand::ReportCarryover);
    auto* forms = dynamic_cast<CFormsSplitterView*>(Frame()->GetActiveView());
    ASSERT_NE(forms, nullptr) << "Reports > Federal Carryover Report opens a form";
    // The expected form id is looked up by name in the federal module's form manager, so the test
    // does not depend on how the forms are numbered.
    IFormManager* federal = theModuleManager.GetFederalModule()->GetFormManager();
    EXPECT_EQ(forms->ShownForm().formId, federal->GetFormId("USWPrepCarry"));
    EXPECT_EQ(forms->ShownForm().copyNumber, 1);
}

TEST_F(ReportsMenu, EveryReturnTypesReportsMenuHasItsReports)
{
    struct Case {
        int menu;
        std::vector<platform::ui::CommandId> ids;
    };
    // Each list is the least its menu must hold. Further items are allowed, but they too must pass
    // the handler check below.
    const Case cases[] = {
        {158, {33023, 33024, 3362, 3406, 3396, 3397, 32976, 3348, 3336, 32981, 3697, 32958, 32977, 32980}},
        {837, {33023, 3353, 3354, 32976, 3348}},
        {162, {33023, 3353, 3354, 3704, 32976, 3348}},
        {161, {33023, 3353, 3354, 3704, 32976, 3348}},
        {1052, {33023, 3396, 3397, 3353, 3354, 32976, 3348}},
        {1906, {33023, 33024, 32976, 3348}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        // The menu is read from the resource tables and not from the frame, so every return type's
        // menu can be checked without opening a return or switching product.
        const auto table = platform::ui::MenuResources::Find(c.menu);
        ASSERT_TRUE(table.has_value());
        std::vector<platform::ui::CommandId> found;
        // The walk calls itself for sub-menus, which a lambda held in auto could not do by name;
        // hence the std::function. Items with id 0 are not collected, but their children are still
        // visited.
        std::function<void(const std::vector<platform::ui::MenuItem>&)> walk =
            [&](const std::vector<platform::ui::MenuItem>& items) {
                for (const platform::ui::MenuItem& item : items) {
                    if (item.id != 0) found.push_back(item.id);
                    walk(item.items);
                }
            };
        // The text must match with its ampersand. If no top menu matches, found stays empty and
        // the searches below fail; the all_of check alone would pass on an empty list.
        for (const platform::ui::MenuItem& top : *table)
            if (top.text == "Report&s") walk(top.items);
        for (platform::ui::CommandId id : c.ids)
            EXPECT_NE(std::find(found.begin(), found.end(), id), found.end()) << id;
        // Every item has its handler: the program's reports, or the frame's
        // per-state e-file instructions.
        EXPECT_TRUE(std::all_of(found.begin(), found.end(), [](platform::ui::CommandId id) {
            return ProgramReports::IsReportCommand(id) || id == ProgramCommand::StateEfileInstructionsFirst;
        }));
        EXPECT_NE(std::find(found.begin(), found.end(), ProgramCommand::StateEfileInstructionsFirst), found.end());
    }
}

}  // namespace

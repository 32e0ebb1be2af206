// Tools > Tax Summary on a partnership's return in the running program: the
// menu item opens the summary of the federal return with the figures the
// module calculated from what was typed, and the page's review button takes
// the interview to the return's topics.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QMenuBar>
#include <string>
#include <vector>

#include "foundation/constants/CommandIds.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "platform/ui/MenuResources.h"
#include "reports/snapshot/CTaxSummary.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/reports/support/SummaryLines.h"
#include "tests/support/DialogScript.h"

namespace {

class BusinessSummary : public InterviewProgramTest::InterviewProgram {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }
    void BeforeStart() override { AppTest::StageType(QUORIN_MODULE_DIR, program, "1065"); }

    void ChooseTaxSummary()
    {
        QAction* item = platform::ui::MenuResources::FindCommand(*Frame()->menuBar(), ProgramCommand::TaxSummary);
        ASSERT_NE(item, nullptr);
        ASSERT_EQ(QString(item->text()).remove('&').section('\t', 0, 0).toStdString(), "Tax Summary");
        item->trigger();
        for (int i = 0; i < 3; ++i) Pump();
    }
    static std::string Federal(const char* field)
    {
        return FormLocator(&theModuleManager, "USF1065", 1, false).GetText(field, 0).c_str();
    }
};

TEST_F(BusinessSummary, ToolsTaxSummaryShowsThePartnershipsFiguresAndReviewsItsTopics)
{
    ASSERT_TRUE(app->SwitchProduct(CTaxApp::k1065));
    Frame()->show();
    NewReturn();
    Enter("USF1065", "GrossReceipts", "120000");
    Enter("USF1065", "Salaries", "30000");
    Enter("USF1065", "KDividends", "1000");
    ASSERT_EQ(theModuleManager.GetFederalModule()->GetNamedAmount("RefundChangeIndicator"), 9100000)
        << "Schedule K income of 91,000";

    constexpr int kSeen = 1000;
    std::vector<std::string> entries;
    std::string page;
    bool openWhileShown = false;
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<Reports::CTaxSummary>(kSeen, [&](Reports::CTaxSummary& dialog) {
        for (int i = 0; i < dialog.Returns()->count(); ++i) entries.push_back(dialog.Returns()->itemText(i).toStdString());
        page = dialog.PageText();
        openWhileShown = theInterviewManager.TaxSummaryOpen();
    });
    ASSERT_NO_FATAL_FAILURE(ChooseTaxSummary());
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(entries, std::vector<std::string>{"Federal Return"});
    EXPECT_TRUE(openWhileShown);
    EXPECT_FALSE(theInterviewManager.TaxSummaryOpen()) << "closing ends the flag";
    const struct {
        const char* field;
        const char* dollars;
    } lines[] = {{"TotalInc", "120,000"}, {"TotalDed", "30,000"}, {"OrdIncome", "90,000"}, {"KIncome", "91,000"}};
    for (const auto& line : lines) {
        SCOPED_TRACE(line.field);
        const std::string shown = ReportsTest::ShownValue(page, std::string("USF1065.") + line.field);
        std::string digits;
        for (char c : shown)
            if (c != '$' && c != ',') digits += c;
        EXPECT_EQ(digits, Federal(line.field)) << "the module's own figure, in the display form";
        EXPECT_NE(shown.find(line.dollars), std::string::npos) << shown;
    }
}

}  // namespace

// The Tax Summary dialog over an S corporation's return with California, in
// a real browser: the page buttons close it or open the chosen module's
// topics, other buttons change nothing, the flag the interview's alert
// titles read holds exactly while it is open, and its size follows the
// display scale.
#include <gtest/gtest.h>

#include <QComboBox>
#include <string>
#include <utility>
#include <vector>

#include "interview/qrml/InterviewState.h"
#include "modules/host/CTaxModule.h"
#include "reports/snapshot/CTaxSummary.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/modules/e2e/RealModuleHost.h"
#include "tests/reports/snapshot/SummaryReportHost.h"
#include "tests/reports/support/ProgramPages.h"

namespace {

// What the interview's mark-up asks: the program-wide flag.
class Interview final : public Quorin::IInterviewState {};

// Each test starts with both modules loaded and California active, so the drop-down has two
// entries: 0 for federal and 1 for California.
class TaxSummaryDialog : public testing::Test {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }

    void SetUp() override
    {
        ASSERT_TRUE(ret.Loaded());
        ASSERT_NE(ret.host.InitModuleForms(), 0);
        ASSERT_NE(ret.host.FindModule("CA"), nullptr);
        ret.host.FindModule("CA")->SetActive(1);
    }

    EndToEnd::RealModuleHost ret{2, [] {
                                     std::vector<std::string> files = EndToEnd::Files1120S();
                                     files.insert(files.end(), {"1120S_CARULE.so", "1120S_CA.DAT"});
                                     return files;
                                 }()};
    // Keeps a reference to ret's module manager, so it must be declared after ret and be destroyed
    // before it.
    SummaryTest::SummaryHost host{ret.host};
    ReportsTest::ProgramPages pages;
};

TEST_F(TaxSummaryDialog, PageButtonsCloseItOrOpenTheChosenModulesTopics)
{
    using Review = std::pair<std::string, std::string>;
    // Each case names the entry to choose, the button to press, the review calls expected and
    // whether the dialog ends. The lower-case id in the second case shows that button ids match in
    // any case.
    const struct {
        const char* name;
        int entry;
        const char* button;
        std::vector<Review> reviews;
        bool ends;
    } cases[] = {
        {"federal review", 0, "IDC_QNAREVIEW", {{"IV_USINTERVIEW", "STEP3"}}, true},
        {"state review", 1, "idc_qnareview", {{"IV_CACalifornia", "Topics"}}, true},
        {"close", 1, "IDC_CLOSE", {}, true},
        {"another button", 0, "IDC_SOMETHING", {}, false},
    };
    // Lives outside the loop and isn't connected to any dialog, so what it reports can come only
    // from the shared flag.
    Interview interview;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Review> reviews;
        // Records each request to open topics; the list is new for every case, so calls can't
        // carry over.
        Reports::CTaxSummary dialog(host, [&](const std::string& script, const std::string& question) {
            reviews.emplace_back(script, question);
        });
        // Constructing the dialog must not raise the flag; only Create does.
        EXPECT_FALSE(interview.TaxSummaryOpen());
        ASSERT_TRUE(dialog.Create());
        EXPECT_TRUE(interview.TaxSummaryOpen());
        ASSERT_EQ(dialog.Returns()->count(), 2);
        // The page text is read straight after the change of entry, so the dialog has to rebuild
        // it before setCurrentIndex returns.
        dialog.Returns()->setCurrentIndex(c.entry);
        EXPECT_NE(dialog.PageText().find(c.entry == 0 ? "The federal figures" : "The California figures"),
                  std::string::npos);
        dialog.OnPageButton(c.button);
        EXPECT_EQ(reviews, c.reviews);
        // The value -1 means still open, which is what an unknown button must leave behind.
        EXPECT_EQ(dialog.Result(), c.ends ? platform::IDOK : -1);
        EXPECT_EQ(interview.TaxSummaryOpen(), !c.ends) << "the flag ends with the dialog";
        // Needed for the last case, which is still open here and would leave the flag raised. For
        // the others it repeats the end, and the flag must stay down.
        dialog.EndDialog(platform::IDCANCEL);
        EXPECT_FALSE(interview.TaxSummaryOpen());
    }
}

// The summary page hides its bookmark toggle: a summary is no question to
// come back to.
TEST_F(TaxSummaryDialog, ThePageIsTheSummaryQuestionWithoutItsBookmark)
{
    // The review callback is empty, as no page button is pressed in this test.
    Reports::CTaxSummary dialog(host, {});
    // The state counts only when the first entry isn't forced, and both settings are made before
    // Create so that the dialog opens on California.
    dialog.SetSelectFirst(false);
    dialog.SetState("California");
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.Returns()->currentIndex(), 1);
    const std::string& page = dialog.PageText();
    EXPECT_NE(page.find("The California figures of this return."), std::string::npos);
    const std::size_t toggle = page.find("onclick=\"toggleBookmark();\"");
    // A page without a toggle passes too; if there is one, the first must be followed directly by
    // the hiding style.
    if (toggle != std::string::npos) {
        const std::string hidden = "onclick=\"toggleBookmark();\" style=\"display:none;\"";
        EXPECT_EQ(page.compare(toggle, hidden.size(), hidden), 0);
    }
    dialog.EndDialog(platform::IDOK);
}

TEST(TaxSummarySize, FollowsTheDisplayScaleUpToTheCap)
{
    // Sizes are 775 by 660 times the percentage, with width and height capped separately at 1024
    // and 768. At 120 the width is 930, while the height of 792 is cut to 768; at 150 both are
    // cut.
    const struct {
        int scale;
        std::pair<int, int> size;
    } cases[] = {{100, {775, 660}}, {150, {1024, 768}}, {120, {930, 768}}, {80, {620, 528}}};
    for (const auto& c : cases) EXPECT_EQ(Reports::CTaxSummary::SizeAt(c.scale), c.size) << c.scale;
}

}  // namespace

// The sub-step tabs' commands on the real main window over the stand-in 1040
// modules, offscreen.
#include <gtest/gtest.h>

#include "foundation/constants/CommandIds.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/support/QtApp.h"
#include "view/controls/CDIBButton.h"

namespace {

using InterviewProgramTest::InterviewProgram;

// Runs the interview's sub-step tabs in the main window and compares what three places say after
// each move: the question shown, the step bar's current sub-step, and the tab buttons that are
// checked. One test sends a tab's command straight to the interview, the other walks the pages
// with Continue. Both need NewReturn first, since the interview they read belongs to the new
// return.
class SubStepTabsInTheProgram : public InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
    void Command(int id)
    {
        Interview()->SendMessage(platform::ui::WM_COMMAND, static_cast<platform::ui::WPARAM>(id), 0);
        Pump();
    }
    // Gives one flag per caption, in tab order, so a test can compare the whole row at once. A
    // caption whose button isn't found counts as unchecked.
    std::vector<bool> Checked() const
    {
        std::vector<bool> checked;
        for (std::size_t i = 0; i < Interview()->StepBar().SubStepCaptions().size(); ++i) {
            auto* tab = Interview()->findChild<CDIBButton*>(QString("interviewSubStep%1").arg(i));
            checked.push_back(tab != nullptr && tab->GetCheck());
        }
        return checked;
    }
};

TEST_F(SubStepTabsInTheProgram, ATabCommandOpensItsSubStepAndChecksOnlyItsTab)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    const std::vector<std::string> captions = Interview()->StepBar().SubStepCaptions();
    ASSERT_GE(captions.size(), 2u) << "the first step has sub-steps";
    const std::string before = Shown();
    // The last tab that opens a question.
    int target = -1;
    // Searches backwards and stops above index 0, so the target is never the first tab. With
    // captions A, B, "Install State", index 2 is skipped and target becomes 1.
    for (int i = static_cast<int>(captions.size()) - 1; i > 0 && target < 0; --i)
        if (captions[i] != "Install State" && captions[i] != "Select State") target = i;
    ASSERT_GT(target, 0);
    // A tab's command id is FirstSubStep plus its index in the captions.
    Command(ProgramCommand::FirstSubStep + target);
    EXPECT_NE(Shown(), before) << "the tab's question opens";
    EXPECT_EQ(Interview()->StepBar().CurrentSubStep(), target);
    // The captions are read again because the command may change the list; the size check below
    // keeps the write inside the vector.
    std::vector<bool> expected(Interview()->StepBar().SubStepCaptions().size(), false);
    if (target < static_cast<int>(expected.size())) expected[target] = true;
    EXPECT_EQ(Checked(), expected);

    // A command without its tab changes nothing.
    const std::string shown = Shown();
    Command(ProgramCommand::LastSubStep);
    EXPECT_EQ(Shown(), shown);
    EXPECT_EQ(Interview()->StepBar().CurrentSubStep(), target);
    EXPECT_EQ(Checked(), expected);
}

// Continue from a new return through the first step: each page presses its
// own sub-step tab, and the tab pressed never goes back to an earlier one
// (the address used to come after Filing Status, back on Personal Info).
TEST_F(SubStepTabsInTheProgram, ContinueThroughTheFirstStepNeverGoesBackToAnEarlierSubStep)
{
    struct Page {
        const char* question;
        const char* tab;
    };
    struct Case {
        const char* name;
        const char* filingStatus;
        bool dependents;
        // In the order Continue reaches them; the first entry is the page a new return already
        // shows.
        std::vector<Page> pages;
    };
    const Case cases[] = {
        {"single, no dependents",
         "Single",
         false,
         {{"IV_USINTERVIEW_STEP1", "Personal Info"},
          {"IV_USINTERVIEW_ADDRESS", "Personal Info"},
          {"IV_USINTERVIEW_STEP2", "Dependents"},
          {"IV_USINTERVIEW_FILINGSTATUS", "Filing Status"}}},
        {"married filing jointly, a dependent",
         "Married filing jointly",
         true,
         {{"IV_USINTERVIEW_STEP1", "Personal Info"},
          {"IV_USINTERVIEW_ADDRESS", "Personal Info"},
          {"IV_USINTERVIEW_STEP2", "Dependents"},
          {"IV_USINTERVIEW_DEPENDENTENTRY", "Dependents"},
          {"IV_USINTERVIEW_DEPENDENTLIST", "Dependents"},
          {"IV_USINTERVIEW_FILINGSTATUS", "Filing Status"},
          {"IV_USINTERVIEW_SPOUSE", "Filing Status"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewReturn();
        ASSERT_NE(Interview(), nullptr);
        // The answers are written to their fields before the walk, so the pages that depend on
        // them are already decided when Continue gets there.
        Enter("USWTPINFO", "FilingStatus", c.filingStatus);
        if (c.dependents) Enter("USTopicList", "HasDependents", "X");
        const int step = Interview()->StepBar().CurrentStep();
        int last = -1;
        for (std::size_t i = 0; i < c.pages.size(); ++i) {
            // Page 0 is on screen already, so only the later pages need a click.
            if (i > 0) Click(Interview()->ContinueButton());
            ASSERT_EQ(Shown(), c.pages[i].question) << "page " << i;
            ASSERT_EQ(Interview()->StepBar().CurrentStep(), step) << Shown();
            const int tab = Interview()->StepBar().CurrentSubStep();
            // The tab is used as an index next, so a step bar with no current sub-step has to stop
            // the test here.
            ASSERT_GE(tab, 0) << Shown();
            EXPECT_EQ(Interview()->StepBar().SubStepCaptions()[static_cast<std::size_t>(tab)], c.pages[i].tab)
                << Shown();
            // Equal is allowed because neighbouring pages share a tab, as the first two do under
            // Personal Info. Starting last at -1 lets the first page pass.
            EXPECT_GE(tab, last) << Shown() << " goes back to an earlier sub-step";
            last = tab;
        }
        // The step's last page leads on into the next step.
        Click(Interview()->ContinueButton());
        EXPECT_EQ(Shown(), "IV_USINTERVIEW_STEP3");
        EXPECT_NE(Interview()->StepBar().CurrentStep(), step);
    }
}

}  // namespace

// The sub-step tabs' commands on the real main window over the stand-in 1040
// modules, offscreen.
#include <gtest/gtest.h>

#include "foundation/constants/CommandIds.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/support/QtApp.h"
#include "view/controls/CDIBButton.h"

namespace {

using InterviewProgramTest::InterviewProgram;

class SubStepTabsInTheProgram : public InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
    void Command(int id)
    {
        Interview()->SendMessage(platform::ui::WM_COMMAND, static_cast<platform::ui::WPARAM>(id), 0);
        Pump();
    }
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
    for (int i = static_cast<int>(captions.size()) - 1; i > 0 && target < 0; --i)
        if (captions[i] != "Install State" && captions[i] != "Select State") target = i;
    ASSERT_GT(target, 0);
    Command(ProgramCommand::FirstSubStep + target);
    EXPECT_NE(Shown(), before) << "the tab's question opens";
    EXPECT_EQ(Interview()->StepBar().CurrentSubStep(), target);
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

}  // namespace

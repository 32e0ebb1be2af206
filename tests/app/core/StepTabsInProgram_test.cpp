// Every step tab and sub-step tab of the six return types in the running
// program, clicked with the mouse: each opens its own first page, on its
// step, with its own tab lit.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <map>
#include <string>
#include <vector>

#include "foundation/strings/StrHelpers.h"
#include "interview/pages/navigation/InterviewSteps.h"
#include "modules/host/CTaxModuleManager.h"
#include "tests/app/core/InterviewPageDriver.h"
#include "modules/states/CAddStates.h"
#include "tests/support/DialogScript.h"

namespace {

using InterviewProgramTest::InterviewPageDriver;

struct TypeCase {
    int type;
    const char* name;
    // What each step's tab opens (the state step's tab: the state script without a state).
    std::vector<std::string> steps;
};

class StepTabsInProgram : public InterviewPageDriver {
protected:
    // A return of the type: each step tab, then each of its sub-step tabs.
    void WalkTheTabs(const TypeCase& c)
    {
        ASSERT_TRUE(app->SwitchProduct(c.type));
        NewReturn();
        ASSERT_NE(Interview(), nullptr);
        ASSERT_TRUE(WaitForPages(1));
        for (int step = 1; step <= 7; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            ASSERT_TRUE(ClickStep(step)) << "the step's tab opens a page";
            EXPECT_EQ(Shown(), c.steps[static_cast<std::size_t>(step - 1)]);
            EXPECT_EQ(Interview()->StepBar().CurrentStep(), step) << Shown() << " stands on another step";
            const std::vector<SubStep> tabs = InterviewSteps(theModuleManager).GetSubSteps(step);
            ASSERT_EQ(Interview()->StepBar().SubStepCaptions().size(), tabs.size());
            for (std::size_t i = 0; i < tabs.size(); ++i) {
                if (tabs[i].scriptId.empty()) continue;  // Install State, Select State
                SCOPED_TRACE(tabs[i].label);
                if (!ClickSubStep(i)) {
                    ADD_FAILURE() << "the tab opens no page; still on " << Shown();
                    continue;
                }
                EXPECT_EQ(Shown(), Question(tabs[i].scriptId));
                EXPECT_EQ(Interview()->StepBar().CurrentStep(), step) << Shown();
                EXPECT_EQ(Interview()->StepBar().CurrentSubStep(), static_cast<int>(i))
                    << Shown() << " lights another tab";
            }
        }
    }
    void BeforeStart() override
    {
        for (const char* type : {"1120S", "1120", "1065", "1041", "990"})
            AppTest::StageType(QUORIN_MODULE_DIR, program, type);
    }
    // "IV_<script>_<question>" as the interview names the question shown.
    static std::string Question(const std::string& scriptId) { return AsciiUpper(scriptId); }
};


TEST_F(StepTabsInProgram, EveryTabOfEveryReturnTypeOpensItsOwnPage)
{
    const std::vector<std::string> business = {"IV_USINTERVIEW_STEP1",        "IV_USINTERVIEW_STEP2",
                                               "IV_USINTERVIEW_STEP3",        "IV_USINTERVIEW_STEP4NOSTATE",
                                               "IV_USINTERVIEW_STEP5",        "IV_USINTERVIEW_STEP6PREP",
                                               "IV_USINTERVIEW_STEP7"};
    const TypeCase cases[] = {
        {CTaxApp::k1040, "1040",
         {"IV_USINTERVIEW_STEP1", "IV_USINTERVIEW_STEP2PREP", "IV_USINTERVIEW_STEP3", "IV_USINTERVIEW_STEP4NOSTATE",
          "IV_USINTERVIEW_STEP5", "IV_USINTERVIEW_STEP6PREP", "IV_USINTERVIEW_STEP7"}},
        {CTaxApp::k1120S, "1120S", business},
        {CTaxApp::k1120, "1120", business},
        {CTaxApp::k1065, "1065", business},
        {CTaxApp::k1041, "1041", business},
        {CTaxApp::k990, "990", business},
    };
    // The state step offers the states (the notice without a state module,
    // the states to add with one): neither is this test's road.
    TestSupport::StandingAnswer notice("CNoStateDlg", platform::IDCANCEL);
    TestSupport::StandingAnswer states("CAddStates", platform::IDCANCEL);
    // Wide enough for all seven step tabs.
    Frame()->resize(1280, 1000);
    Frame()->show();
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.name);
        WalkTheTabs(c);
    }
}

// A 1040 without a state: the State Q&A tab (its offer of the states
// cancelled with its button), then the pages' Continue: the state returns
// page says none is added, and its Continue goes on to the review (an empty
// page titled "New York" came first).
TEST_F(StepTabsInProgram, AReturnWithoutAStateGoesFromItsStatePagesToTheReview)
{
    Frame()->resize(1280, 1000);
    Frame()->show();
    NewReturn();
    ASSERT_TRUE(WaitForPages(1));
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<CAddStates>(platform::IDCANCEL, [](CAddStates& states) {
        states.show();
        QPushButton* cancel = nullptr;
        for (QPushButton* button : states.findChildren<QPushButton*>())
            if (button->text().remove('&') == "Cancel") cancel = button;
        ASSERT_NE(cancel, nullptr);
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    ASSERT_TRUE(ClickStep(4));
    EXPECT_EQ(dialogs.Pending(), 0u);
    ASSERT_EQ(Shown(), "IV_USINTERVIEW_STEP4NOSTATE");
    ASSERT_TRUE(ContinueOnPage());
    ASSERT_EQ(Shown(), "IV_USSTEP7_STATES");
    EXPECT_NE(PageText().find("You have not added a state return yet."), std::string::npos) << PageText();
    ASSERT_TRUE(ContinueOnPage());
    EXPECT_EQ(Shown(), "IV_USSTEP7_REVIEW") << PageText();
    EXPECT_EQ(PageText().find("New York"), std::string::npos);
}

}  // namespace

// The step bar's sub-steps of a 1040 over the real stand-in modules, the
// state tabs of attached states, and the step and state-script rules.
#include <gtest/gtest.h>

#include "interview/pages/navigation/InterviewSteps.h"
#include "foundation/strings/StrHelpers.h"
#include "interview/scripts/ScriptFormat.h"
#include "modules/host/CTaxModule.h"
#include "tests/interview/pages/PagesFixture.h"

namespace PagesTest {
namespace {

using Steps = PagesFixture;

// Keeps the list's order, so comparing the result checks the order of the tabs as well as their
// names.
std::vector<std::string> Labels(const std::vector<SubStep>& list)
{
    std::vector<std::string> labels;
    for (const SubStep& step : list) labels.push_back(step.label);
    return labels;
}

TEST_F(Steps, AnIndividualReturnHasItsOwnTabsInEachStep)
{
    InterviewSteps steps(real.host, 5, 15);
    using L = std::vector<std::string>;
    // The outer parentheses keep the macro from taking the commas inside the braces as separators
    // between its arguments.
    EXPECT_EQ((L{"Import", "Personal Info", "Dependents", "Filing Status", "Estimated Payments"}),
              Labels(steps.GetSubSteps(1)));
    EXPECT_EQ((L{"Income", "Deductions", "Credits", "Taxes", "Miscellaneous", "Summary"}), Labels(steps.GetSubSteps(3)));
    EXPECT_EQ("IV_USStep1_NewDependents", steps.FindSubStepScript(1, "Dependents"));
    EXPECT_EQ("IV_USStep5_PriorYear", steps.FindSubStepScript(5, "Reports"));
    // Steps run from 1 to 7; the numbers just outside give an empty list.
    EXPECT_TRUE(steps.GetSubSteps(0).empty());
    EXPECT_TRUE(steps.GetSubSteps(8).empty());
    // The label has to match in case too, and a label that isn't found gives an empty id.
    EXPECT_EQ("", steps.FindSubStepScript(1, "dependents"));
}

TEST_F(Steps, TheStateStepOffersInstallationUntilAStateIsActiveThenOneTabPerState)
{
    // Built before any state is active and asked again after the activation below, so the list has
    // to follow the modules' state at the time of the call.
    InterviewSteps steps(real.host, 5, 15);
    EXPECT_EQ((std::vector<std::string>{"Install State", "Select State"}), Labels(steps.GetSubSteps(4)));
    CTaxModule* ny = real.host.FindModule("NY");
    CTaxModule* ca = real.host.FindModule("CA");
    ASSERT_NE(nullptr, ca);
    ASSERT_NE(nullptr, ny);
    // New York is activated first on purpose: California must still come first in the list.
    ny->SetActive(1);
    ca->SetActive(1);
    const std::vector<SubStep> list = steps.GetSubSteps(4);
    ASSERT_EQ(2u, list.size());
    // Sorted by label, whatever the load order.
    EXPECT_EQ("California", list[0].label);
    EXPECT_EQ("IV_CACalifornia_Topics", list[0].scriptId);
    EXPECT_EQ("New York", list[1].label);
    EXPECT_EQ("IV_NYNewYork_Topics", list[1].scriptId);
    // With states active the interview opens the state questions; the last test covers the case
    // without any.
    EXPECT_EQ("IV_USInterview_StateQnA", InterviewSteps::GetStateInterviewScript(real.host));
}

TEST(StepRules, StepImagesNameTheirStepsInAnyCase)
{
    EXPECT_EQ(3, InterviewSteps::GetStepIndex("idb_qna_s", -1));
    EXPECT_EQ(6, InterviewSteps::GetStepIndex("IDB_FILINGPAPER_S", -1));
    // The second argument is what comes back for an image that names no step: 4 here, -1 on the
    // next line.
    EXPECT_EQ(4, InterviewSteps::GetStepIndex("IDB_OTHER", 4));
    EXPECT_EQ(-1, InterviewSteps::GetStepIndex("IDB_OTHER", -1));
    EXPECT_EQ("seventh", InterviewSteps::GetOrdinalWord(7));
    // Only the seven steps have a word; 8 gives an empty string.
    EXPECT_EQ("", InterviewSteps::GetOrdinalWord(8));
    std::string script, question;
    // ASSERT, because the two parts are read right after. The id splits into script and question,
    // while "Install" has no underscore and is refused.
    ASSERT_TRUE(InterviewSteps::SplitScriptId("IV_USStep1_Q1", script, question));
    EXPECT_EQ("IV_USStep1", script);
    EXPECT_EQ("Q1", question);
    EXPECT_FALSE(InterviewSteps::SplitScriptId("Install", script, question));
}

TEST_F(Steps, ThePreparerEditionHasItsOwnFilingAndNextYearTabs)
{
    // The program's product is the preparer's.
    InterviewSteps steps(real.host, 5, 15);
    // The same label lookup as for the other steps, here leading to the preparer's own filing
    // script.
    EXPECT_EQ("IV_USInterview_Step6Prep", steps.FindSubStepScript(6, "E-File Return"));
    EXPECT_EQ((std::vector<std::string>{"Form W-4", "Suggestions"}), Labels(steps.GetSubSteps(7)));
    EXPECT_EQ((std::vector<std::string>{"Pro Features"}), Labels(steps.GetSubSteps(2)));
}

// Every tab opens a question of the stand-in scripts that belongs to the
// tab's step and names the tab, so the bar presses what the user clicked.
TEST_F(Steps, EveryTabOpensAQuestionOfItsOwnStepAndSubStep)
{
    // Run once without states and once with two, building the steps anew each time. A failed
    // ASSERT leaves only this lambda, so the second run still takes place.
    const auto check = [&](const char* when) {
        InterviewSteps steps(real.host, 5, 15);
        for (int step = 1; step <= 7; ++step)
            for (const SubStep& entry : steps.GetSubSteps(step)) {
                // A tab without a script id has no question to load.
                if (entry.scriptId.empty()) continue;
                std::string script, name;
                ASSERT_TRUE(InterviewSteps::SplitScriptId(entry.scriptId, script, name)) << entry.scriptId;
                // Joins the split parts again, so a split that lost or moved a piece would fail to
                // load.
                ASSERT_TRUE(manager.LoadQuestion(script + "_" + name, LoadFlags::kLink))
                    << when << ": " << entry.label << " opens " << entry.scriptId;
                const stQuestion& question = *manager.GetCurrentQuestion();
                // The step's image is the text before the first comma; without a comma the whole
                // string is used.
                const std::string image = StrTrimmed(question.m_strNav.substr(0, question.m_strNav.find(',')));
                // -1 equals no step in the loop, so an image that names no step fails here.
                EXPECT_EQ(step, InterviewSteps::GetStepIndex(image, -1)) << entry.scriptId << " " << image;
                // Both sides are upper-cased, so the tab's name may differ in case from its label,
                // unlike in FindSubStepScript.
                const std::string subNav = AsciiUpper(StrTrimmed(question.m_strSubNav));
                // A state's own questions name no tab: the module's title is theirs.
                if (step != 4) {
                    EXPECT_EQ(AsciiUpper(entry.label), subNav) << entry.scriptId;
                }
            }
        // These have to exist whether or not a state is active, and the upper-case name has to be
        // found as well.
        for (const char* state : {"IV_USInterview_StateQnA", "IV_USINTERVIEW_STEP4DESKTOP", "IV_USInterview_Step4NoState"})
            EXPECT_TRUE(manager.QuestionExists(state)) << state;
    };
    // Has to run before the activations below, which would take the installation tabs away.
    check("no state");
    real.host.FindModule("CA")->SetActive(1);
    real.host.FindModule("NY")->SetActive(1);
    check("two states");
}

TEST_F(Steps, ATaxpayerInNoStateWithoutStatesGetsTheNoStateQuestion)
{
    // No module is activated here, so the choice falls to the no-state question instead of the
    // state one.
    EXPECT_EQ("IV_USInterview_Step4NoState", InterviewSteps::GetStateInterviewScript(real.host));
}

}  // namespace
}  // namespace PagesTest

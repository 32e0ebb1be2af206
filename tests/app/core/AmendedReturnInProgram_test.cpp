// Return > Amended Return on the real main window, offscreen, over the
// stand-in modules: Amended Form opens copy 1 of the type's amended form in
// the forms view (the form the module now has, not the "not available yet"
// notice), and Amended QA shows the type's amended script's first question,
// on a 1040, a partnership's and a corporation's return; the amended pages
// only looked at leave no amended form behind.
#include <QAction>
#include <QMenuBar>
#include <ostream>
#include <string>
#include <vector>

#include "app/frame/CFormsSplitterView.h"
#include "forms/window/CFormWnd.h"
#include "foundation/constants/CommandIds.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/IFormManager.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"

namespace {

using InterviewProgramTest::InterviewProgram;

struct AmendedCase {
    const char* type;  // "1040" or a business type staged in its place
    int product;
    const char* form;
    const char* question;      // upper-cased, as the interview names it
    const char* formQuestion;  // the first question over the form
};
void PrintTo(const AmendedCase& row, std::ostream* os) { *os << row.type; }

class AmendedReturnInProgram : public InterviewProgram, public ::testing::WithParamInterface<AmendedCase> {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
    void StartReturn()
    {
        const AmendedCase& c = GetParam();
        if (c.product != CTaxApp::k1040) {
            AppTest::StageType(QUORIN_MODULE_DIR, program, c.type);
            ASSERT_TRUE(app->SwitchProduct(c.product));
        }
        NewReturn();
        ASSERT_NE(Interview(), nullptr);
    }
    void Choose(platform::ui::CommandId id)
    {
        QAction* action = platform::ui::MenuResources::FindCommand(*Frame()->menuBar(), id);
        ASSERT_NE(action, nullptr) << "Return > Amended Return item " << id;
        action->trigger();
        Pump();
    }
    // The form window of the forms view, when that view is on screen.
    CFormWnd* FormWindow() const
    {
        auto* view = dynamic_cast<CFormsSplitterView*>(app->Views().GetActiveView());
        return view != nullptr ? view->findChild<CFormWnd*>() : nullptr;
    }
};

TEST_P(AmendedReturnInProgram, AmendedFormOpensTheFormInTheFormsView)
{
    ASSERT_NO_FATAL_FAILURE(StartReturn());
    IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
    const std::uint16_t formId = forms->GetFormId(GetParam().form);
    ASSERT_NE(formId, 0) << GetParam().form << " is in the federal module";
    {
        // No notice: the form is there.
        TestSupport::PromptScript prompts;
        ASSERT_NO_FATAL_FAILURE(Choose(ProgramCommand::AmendedForm));
        const std::vector<TestSupport::RecordedPrompt> shown = prompts.Prompts();
        EXPECT_TRUE(shown.empty()) << (shown.empty() ? std::string() : shown.front().text);
    }
    CFormWnd* window = FormWindow();
    ASSERT_NE(window, nullptr) << "the forms view is on screen";
    EXPECT_EQ(window->GetFormRec().formId, formId);
    EXPECT_EQ(window->GetFormRec().copyNumber, 1);
    EXPECT_EQ(forms->GetCopyCount(formId), 1);
}

TEST_P(AmendedReturnInProgram, AmendedQaShowsTheFirstQuestionAndItsForm)
{
    ASSERT_NO_FATAL_FAILURE(StartReturn());
    ASSERT_NO_FATAL_FAILURE(Choose(ProgramCommand::AmendedQa));
    ASSERT_NE(Interview(), nullptr) << "the interview is on screen";
    EXPECT_EQ(Shown(), GetParam().question);
    // The figures as originally reported are asked over the amended form.
    if (std::string(GetParam().formQuestion) != GetParam().question) {
        ASSERT_TRUE(Interview()->Continue());
        Pump();
    }
    EXPECT_EQ(Shown(), GetParam().formQuestion);
    IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
    EXPECT_EQ(forms->GetCopyCount(forms->GetFormId(GetParam().form)), 1);
}

// The amended pages are looked at and left, by Continue and by Go Back: an
// amended form nobody filled in is not left in the return; one with a figure
// entered stays.
TEST_P(AmendedReturnInProgram, AnAmendedPageOnlyLookedAtAddsNoForm)
{
    ASSERT_NO_FATAL_FAILURE(StartReturn());
    IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
    const std::uint16_t formId = forms->GetFormId(GetParam().form);
    const auto onFormPage = [&] {
        ASSERT_NO_FATAL_FAILURE(Choose(ProgramCommand::AmendedQa));
        if (std::string(GetParam().formQuestion) != GetParam().question) {
            ASSERT_TRUE(Interview()->Continue());
            Pump();
        }
        ASSERT_EQ(Shown(), GetParam().formQuestion);
        ASSERT_EQ(forms->GetCopyCount(formId), 1) << "the page works on a copy of its own";
    };
    ASSERT_NO_FATAL_FAILURE(onFormPage());
    // On to the explanation, over the same copy, then on past the form.
    ASSERT_TRUE(Interview()->Continue());
    Pump();
    EXPECT_EQ(forms->GetCopyCount(formId), 1) << "the next page over the form keeps it";
    ASSERT_TRUE(Interview()->Continue());
    Pump();
    EXPECT_EQ(forms->GetCopyCount(formId), 0) << "left by Continue, the empty form is gone";

    ASSERT_NO_FATAL_FAILURE(onFormPage());
    Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::GoBack);
    Pump();
    EXPECT_NE(Shown(), GetParam().formQuestion);
    EXPECT_EQ(forms->GetCopyCount(formId), 0) << "left by Go Back, the empty form is gone";

    ASSERT_NO_FATAL_FAILURE(onFormPage());
    Enter(GetParam().form, "Explanation", "Corrected income");
    ASSERT_TRUE(Interview()->Continue());
    Pump();
    ASSERT_TRUE(Interview()->Continue());
    Pump();
    EXPECT_EQ(forms->GetCopyCount(formId), 1) << "a form with an entry stays";
}

INSTANTIATE_TEST_SUITE_P(Types, AmendedReturnInProgram,
                         ::testing::Values(AmendedCase{"1040", CTaxApp::k1040, "USF1040X", "IV_USF1040X_Q1",
                                                       "IV_USF1040X_FIGURES"},
                                           AmendedCase{"1065", CTaxApp::k1065, "USF1065X", "IV_USF1065X_Q1",
                                                       "IV_USF1065X_Q1"},
                                           AmendedCase{"1120", CTaxApp::k1120, "USF1120X", "IV_USF1120X_Q1",
                                                       "IV_USF1120X_Q1"}),
                         [](const ::testing::TestParamInfo<AmendedCase>& param) {
                             return std::string("Type") + param.param.type;
                         });

}  // namespace

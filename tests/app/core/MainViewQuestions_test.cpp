// The main view switching to questions on the real main window: the form
// copy a question works on (copy limits, missing forms), set-field lists
// and their undo, and the usage counters of the open return.
#include <gtest/gtest.h>

#include "app/core/StartupObjects.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "store/document/CTaxDoc.h"
#include "store/document/InterfaceStats.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"

namespace {

using InterviewProgramTest::InterviewProgram;

class MainViewQuestions : public InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    static IFormManager& Federal() { return *theModuleManager.GetFederalModule()->GetFormManager(); }
    static std::uint16_t FormId(const char* name) { return Federal().GetFormId(name); }
    static ICalcForm* AddCopy(const char* form)
    {
        return Federal().AddFormCopy(FormId(form), CalcModule::AddCopyMode::New, nullptr);
    }
    static stQuestion Question(const std::string& form)
    {
        stQuestion question;
        question.m_strScript = "IV_USTest";
        question.m_strName = "Q";
        question.m_strForm = form;
        return question;
    }
    static int CheckOf(const char* form, int position, const char* field)
    {
        ICalcForm* copy = Federal().GetFormCopyAt(FormId(form), position);
        ICalcField* target = copy != nullptr ? copy->GetField(Federal().GetFieldId(FormId(form), field, 0)) : nullptr;
        return target != nullptr ? target->GetInt() : -1;
    }
};

TEST_F(MainViewQuestions, ANewCopyAtTheFormsCopyLimitShowsTheLimitMessageAndTheFirstCopy)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    const std::uint16_t form = FormId("USD1099GSTREF");
    const int most = Federal().GetMaxCopies(form);
    ASSERT_GT(most, 1);
    ASSERT_LE(most, 100);
    {
        // Below the limit a new copy is added each time.
        stQuestion question = Question("USD1099GSTREF,NEWCOPY");
        ASSERT_EQ(Interview()->SetUpQuestionForm(question), CTaxView::FormSetUp::Set);
        EXPECT_EQ(Federal().GetCopyCount(form), 1);
        EXPECT_EQ(question.m_formRec.copyNumber, Interview()->ViewFormRec().copyNumber) << "the question takes the copy";
    }
    while (Federal().GetCopyCount(form) < most) ASSERT_NE(AddCopy("USD1099GSTREF"), nullptr);
    TestSupport::PromptScript prompts;
    prompts.Expect("You have entered the maximum number of copies for this form.", platform::IDOK);
    stQuestion question = Question("USD1099GSTREF,NEWCOPY");
    ASSERT_EQ(Interview()->SetUpQuestionForm(question), CTaxView::FormSetUp::Set);
    EXPECT_EQ(Federal().GetCopyCount(form), most) << "no copy beyond the limit";
    EXPECT_EQ(Interview()->ViewFormRec().copyNumber, Federal().GetFormCopyAt(form, 1)->GetCopyNumber())
        << "the first copy is shown for review";
}

TEST_F(MainViewQuestions, CopySelectorsChooseTheirCopy)
{
    NewReturn();
    ASSERT_NE(AddCopy("USDW2"), nullptr);
    ASSERT_NE(AddCopy("USDW2"), nullptr);
    ICalcForm* second = Federal().GetFormCopyAt(FormId("USDW2"), 2);
    ASSERT_NE(second, nullptr);
    struct Case {
        const char* form;
        int position;  // the copy expected among the form's copies
    };
    for (const Case& c : {Case{"USDW2,FIRSTCOPY", 1}, Case{"USDW2,REVIEWCOPY", 1}, Case{"USDW2,2", 2},
                          Case{"usdw2.wages,firstcopy", 1}}) {
        stQuestion question = Question(c.form);
        ASSERT_EQ(Interview()->SetUpQuestionForm(question), CTaxView::FormSetUp::Set) << c.form;
        EXPECT_EQ(Interview()->ViewFormRec().copyNumber,
                  Federal().GetFormCopyAt(FormId("USDW2"), c.position)->GetCopyNumber())
            << c.form;
    }
    // CURRENTCOPY keeps the copy on screen when it is the form's.
    stQuestion onSecond = Question("USDW2,2");
    Interview()->SetUpQuestionForm(onSecond);
    stQuestion current = Question("USDW2,CURRENTCOPY");
    ASSERT_EQ(Interview()->SetUpQuestionForm(current), CTaxView::FormSetUp::Set);
    EXPECT_EQ(Interview()->ViewFormRec().copyNumber, second->GetCopyNumber());
    EXPECT_EQ(Federal().GetCopyCount(FormId("USDW2")), 2) << "no selector above added a copy";
    // A question without a form clears the record.
    stQuestion none = Question("");
    ASSERT_EQ(Interview()->SetUpQuestionForm(none), CTaxView::FormSetUp::Set);
    EXPECT_EQ(Interview()->ViewFormRec().formId, 0);
}

TEST_F(MainViewQuestions, AQuestionOverAMissingFormIsLoggedAndNotShownWithACopy)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    const FormRec before = Interview()->ViewFormRec();
    for (const char* form : {"USNOSUCHFORM", "XXNOSUCHMODULE", "US"}) {
        TestSupport::LogCapture log;
        stQuestion question = Question(form);
        EXPECT_EQ(Interview()->SetUpQuestionForm(question), CTaxView::FormSetUp::MissingForm) << form;
        EXPECT_TRUE(log.Contains("which does not exist")) << log.Dump();
        EXPECT_EQ(Interview()->ViewFormRec().formId, before.formId) << form;
    }
}

TEST_F(MainViewQuestions, SetFieldsSetEveryCopyAndTheirUndoClearsThem)
{
    NewReturn();
    ASSERT_NE(AddCopy("USDW2"), nullptr);
    ASSERT_NE(AddCopy("USDW2"), nullptr);
    const std::vector<std::string> list = {"USDW2.STAT,ALLCOPIES,1", "USDW2.Pension,2,1", "USDW2.SickPay,NEWCOPY,1"};
    Interview()->ApplySetFields(list, 0);
    EXPECT_EQ(CheckOf("USDW2", 1, "Stat"), 1);
    EXPECT_EQ(CheckOf("USDW2", 2, "Stat"), 1);
    EXPECT_EQ(CheckOf("USDW2", 1, "Pension"), 0) << "only the second copy";
    EXPECT_EQ(CheckOf("USDW2", 2, "Pension"), 1);
    EXPECT_EQ(CheckOf("USDW2", 1, "SickPay"), 0) << "NEWCOPY names no copy";
    ICalcForm* first = Federal().GetFormCopyAt(FormId("USDW2"), 1);
    ICalcField* stat = first->GetField(Federal().GetFieldId(FormId("USDW2"), "Stat", 0));
    EXPECT_TRUE(stat->HasFlag(CalcModule::FieldFlag::UserEntry))
        << "set as the user's entry";
    Interview()->ApplySetFields(list, CTaxView::kUndoSetFields);
    EXPECT_EQ(CheckOf("USDW2", 1, "Stat"), 0);
    EXPECT_EQ(CheckOf("USDW2", 2, "Stat"), 0);
    EXPECT_EQ(CheckOf("USDW2", 2, "Pension"), 0);
}

TEST_F(MainViewQuestions, ContinueIsCountedInTheReturnAndOpeningAFormInItsUsage)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    auto* document = dynamic_cast<CTaxDoc*>(Interview()->GetDocument());
    ASSERT_NE(document, nullptr);
    const std::uint32_t before = document->GetSessionStats().questionsAnswered;
    Enter("USWTPINFO", "FilingStatus", "Single");
    Click(Interview()->ContinueButton());
    Click(Interview()->ContinueButton());
    EXPECT_EQ(document->GetSessionStats().questionsAnswered, before + 2);

    InterfaceStats stats;
    ASSERT_TRUE(InterfaceStats::Read(&theDataManager, stats));
    const int opened = stats.Get(InterfaceStats::FormsOpened);
    ASSERT_TRUE(app->OpenForm({"FEDERAL", "USDW2", 1, false}));
    Pump();
    ASSERT_TRUE(InterfaceStats::Read(&theDataManager, stats));
    EXPECT_EQ(stats.Get(InterfaceStats::FormsOpened), opened + 1);
}

}  // namespace

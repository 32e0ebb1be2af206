// The main view switching to questions on the real main window: the form
// copy a question works on (copy limits, missing forms), set-field lists
// and their undo, and the usage counters of the open return.
#include <gtest/gtest.h>

#include "app/core/StartupObjects.h"
#include "app/frame/LeaveChecks.h"
#include "document/taxdoc/CTaxDoc.h"
#include "document/taxdoc/InterfaceStats.h"
#include "forms/window/CFormWnd.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/constants/WindowMessages.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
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
        ASSERT_EQ(Interview()->FormCopy().SetUpCopy(question), QuestionFormCopy::SetUp::Set);
        EXPECT_EQ(Federal().GetCopyCount(form), 1);
        EXPECT_EQ(question.m_formRec.copyNumber, Interview()->ViewFormRec().copyNumber) << "the question takes the copy";
    }
    while (Federal().GetCopyCount(form) < most) ASSERT_NE(AddCopy("USD1099GSTREF"), nullptr);
    TestSupport::PromptScript prompts;
    prompts.Expect("You have entered the maximum number of copies for this form.", platform::IDOK);
    stQuestion question = Question("USD1099GSTREF,NEWCOPY");
    ASSERT_EQ(Interview()->FormCopy().SetUpCopy(question), QuestionFormCopy::SetUp::Set);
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
        ASSERT_EQ(Interview()->FormCopy().SetUpCopy(question), QuestionFormCopy::SetUp::Set) << c.form;
        EXPECT_EQ(Interview()->ViewFormRec().copyNumber,
                  Federal().GetFormCopyAt(FormId("USDW2"), c.position)->GetCopyNumber())
            << c.form;
    }
    // CURRENTCOPY keeps the copy on screen when it is the form's.
    stQuestion onSecond = Question("USDW2,2");
    Interview()->FormCopy().SetUpCopy(onSecond);
    stQuestion current = Question("USDW2,CURRENTCOPY");
    ASSERT_EQ(Interview()->FormCopy().SetUpCopy(current), QuestionFormCopy::SetUp::Set);
    EXPECT_EQ(Interview()->ViewFormRec().copyNumber, second->GetCopyNumber());
    EXPECT_EQ(Federal().GetCopyCount(FormId("USDW2")), 2) << "no selector above added a copy";
    // A question without a form clears the record.
    stQuestion none = Question("");
    ASSERT_EQ(Interview()->FormCopy().SetUpCopy(none), QuestionFormCopy::SetUp::Set);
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
        EXPECT_EQ(Interview()->FormCopy().SetUpCopy(question), QuestionFormCopy::SetUp::MissingForm) << form;
        EXPECT_TRUE(log.Contains("which does not exist")) << log.Dump();
        EXPECT_EQ(Interview()->ViewFormRec().formId, before.formId) << form;
    }
    // A record naming a form id or module the return does not have.
    for (const auto& [module, form] : {std::pair<int, int>{1, 60000}, std::pair<int, int>{200, 1}}) {
        TestSupport::LogCapture log;
        stQuestion question = Question("");
        question.m_formRec.moduleIndex = static_cast<std::uint8_t>(module);
        question.m_formRec.formId = static_cast<std::uint16_t>(form);
        EXPECT_EQ(Interview()->FormCopy().SetUpCopy(question), QuestionFormCopy::SetUp::MissingForm) << module << "/" << form;
        EXPECT_TRUE(log.Contains("which does not exist")) << log.Dump();
    }
}

TEST_F(MainViewQuestions, SetFieldsSetEveryCopyAndTheirUndoClearsThem)
{
    NewReturn();
    ASSERT_NE(AddCopy("USDW2"), nullptr);
    ASSERT_NE(AddCopy("USDW2"), nullptr);
    const std::vector<std::string> list = {"USDW2.STAT,ALLCOPIES,1", "USDW2.Pension,2,1", "USDW2.SickPay,NEWCOPY,1"};
    Interview()->FormCopy().ApplySetFields(list, 0);
    EXPECT_EQ(CheckOf("USDW2", 1, "Stat"), 1);
    EXPECT_EQ(CheckOf("USDW2", 2, "Stat"), 1);
    EXPECT_EQ(CheckOf("USDW2", 1, "Pension"), 0) << "only the second copy";
    EXPECT_EQ(CheckOf("USDW2", 2, "Pension"), 1);
    EXPECT_EQ(CheckOf("USDW2", 1, "SickPay"), 0) << "NEWCOPY names no copy";
    ICalcForm* first = Federal().GetFormCopyAt(FormId("USDW2"), 1);
    ICalcField* stat = first->GetField(Federal().GetFieldId(FormId("USDW2"), "Stat", 0));
    EXPECT_TRUE(stat->HasFlag(CalcModule::FieldFlag::UserEntry))
        << "set as the user's entry";
    Interview()->FormCopy().ApplySetFields(list, QuestionFormCopy::kUndoSetFields);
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
    ASSERT_TRUE(app->Views().OpenForm({"FEDERAL", "USDW2", 1, false}));
    Pump();
    ASSERT_TRUE(InterfaceStats::Read(&theDataManager, stats));
    EXPECT_EQ(stats.Get(InterfaceStats::FormsOpened), opened + 1);
}

// The consent pages: a page answered Yes needs its signature(s) and
// date(s), a page answered neither way its answer; other questions pass.
TEST_F(MainViewQuestions, ConsentPagesKeepTheUserUntilAnsweredSignedAndDated)
{
    NewReturn();
    const std::string sign = "You must enter your name(s) into the signature box before continuing.";
    const std::string date = "You must enter today's date into the date box(es) before continuing.";
    const std::string choose = "You must select one of the consent options provided before continuing.";
    // A joint return is one whose filing status is married filing jointly.
    const auto message = [](const char* script, const char* name, bool joint) {
        Enter("USWTPINFO", "FilingStatus", joint ? "Married filing jointly" : "Single");
        theModuleManager.GetFederalModule()->GetFormManager()->RecalculateAll();
        stQuestion question;
        question.m_strScript = script;
        question.m_strName = name;
        return LeaveChecks::LeaveQuestionMessage(theModuleManager, question, nullptr);
    };
    EXPECT_EQ(message("IV_USEF", "BANKCONSENTUSE", false), "") << "no consent form in the return yet";

    ASSERT_NE(AddCopy("USWBANKPROD"), nullptr);
    FormLocator consent(&theModuleManager, "USWBANKPROD", 1, true);
    ASSERT_NE(consent.GetForm(), nullptr);
    EXPECT_EQ(message("IV_USEF", "BANKCONSENTUSE", false), choose);
    EXPECT_EQ(message("IV_USSTEP1", "CONSENTUSEBASIC", false), choose);
    EXPECT_EQ(message("IV_USInterview", "BANKCONSENTUSE", false), "") << "not a consent page in that script";
    EXPECT_EQ(message("IV_USInterview", "Step1", false), "");

    // Answered No: nothing else is asked for.
    consent.SetCheck("CONSENTUSENO", 0, true);
    EXPECT_EQ(message("IV_USEF", "BANKCONSENTUSE", true), "");

    consent.SetCheck("CONSENTUSEYES", 0, true);
    EXPECT_EQ(message("IV_USEF", "BANKCONSENTUSE", false), sign);
    consent.SetText("CONSENTUSESIGN", 0, "Pat Doe");
    EXPECT_EQ(message("IV_USEF", "BANKCONSENTUSE", false), date);
    consent.SetText("CONSENTUSEDATE", 0, "04/01/2017");
    EXPECT_EQ(message("IV_USEF", "BANKCONSENTUSE", false), "");
    // A joint return signs and dates twice where the page has the spouse's boxes.
    EXPECT_EQ(message("IV_USEF", "BANKCONSENTUSE", true), sign);
    EXPECT_EQ(message("IV_USSTEP1", "bankconsentuse", true), "") << "this page has no spouse boxes";
    consent.SetText("Text7", 0, "Lee Doe");
    EXPECT_EQ(message("IV_USEF", "BANKCONSENTUSE", true), date);
    consent.SetText("Text8", 0, "04/01/2017");
    EXPECT_EQ(message("IV_USEF", "BANKCONSENTUSE", true), "");

    // Names match in any case; some pages are consent pages in any script.
    EXPECT_EQ(message("iv_usstep5", "LEGALCONSENTUSE", false), choose);
    EXPECT_EQ(message("IV_CAInterview", "StateRTConsentUse", false), "") << "ConsentUse fields answered above";
    consent.SetCheck("HealthConsentUseYes", 0, true);
    EXPECT_EQ(message("IV_USSTEP5", "HEALTHCONSENTUSE", false), sign);
    EXPECT_EQ(message("IV_USSTEP1", "HEALTHCONSENTUSE", false), "");
}

// Continue on a consent page that is not answered shows the message and
// stays; answered, it goes on.
TEST_F(MainViewQuestions, ContinueStaysOnAConsentPageUntilItIsAnswered)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    stQuestion request;
    request.m_strScript = "IV_USSTEP5";
    request.m_strName = "HEALTHCONSENTUSE";
    Frame()->GetActiveView()->SendMessage(WindowMessage::StartQuestion, 0, reinterpret_cast<platform::ui::LPARAM>(&request));
    Pump();
    ASSERT_EQ(Shown(), "IV_USSTEP5_HEALTHCONSENTUSE");
    {
        TestSupport::PromptScript prompts;
        prompts.Expect("You must select one of the consent options", platform::IDOK);
        Click(Interview()->ContinueButton());
        EXPECT_EQ(Shown(), "IV_USSTEP5_HEALTHCONSENTUSE");
    }
    FormLocator(&theModuleManager, "USWBANKPROD", 1, true).SetCheck("HealthConsentUseNo", 0, true);
    Click(Interview()->ContinueButton());
    EXPECT_NE(Shown(), "IV_USSTEP5_HEALTHCONSENTUSE");
}

// The user's road on the real main window: the first question, answers
// and Continue, Back with the answers, a question with its form under the
// page, the form opened in the forms view and back, and a saved return
// that resumes at its question when it is opened again.
TEST_F(MainViewQuestions, AReturnWalkedInTheMainWindowResumesWhereItWasSaved)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    ASSERT_EQ(Shown(), "IV_USINTERVIEW_STEP1");
    Enter("USWTPINFO", "TaxpayerFName", "Robin");
    Enter("USWTPINFO", "FilingStatus", "Single");
    Click(Interview()->ContinueButton());
    const std::string second = Shown();
    EXPECT_NE(second, "IV_USINTERVIEW_STEP1");
    Click(Interview()->BackButton());
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_STEP1");
    EXPECT_NE(Interview()->PageHost().Html().find("Robin"), std::string::npos) << "the page shows the answer again";
    EXPECT_EQ(Interview()->FormPane().FormWindow(), nullptr) << "no question so far showed a form";

    // A question with its form: the copy shows under the page.
    stQuestion request;
    request.m_strScript = "IV_USSTEP5";
    request.m_strName = "HEALTHCONSENTUSE";
    Interview()->SendMessage(WindowMessage::StartQuestion, 0, reinterpret_cast<platform::ui::LPARAM>(&request));
    Pump();
    ASSERT_EQ(Shown(), "IV_USSTEP5_HEALTHCONSENTUSE");
    ASSERT_NE(Interview()->FormPane().FormWindow(), nullptr);
    EXPECT_TRUE(Interview()->FormPane().FormWindow()->isVisible());
    EXPECT_EQ(Interview()->FormPane().FormWindow()->GetFormRec().formId, FormId("USWBANKPROD"));
    EXPECT_EQ(Interview()->FormPane().FormWindow()->GetFormRec().copyNumber, Interview()->ViewFormRec().copyNumber);
    // The pane's buttons: up maximises (the page gives way), close
    // minimises and is remembered until the pane is raised again.
    Interview()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::FormPaneUp, 0);
    EXPECT_EQ(Interview()->FormPane().State(), 2);
    Interview()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::FormPaneClose, 0);
    EXPECT_FALSE(Interview()->FormPane().FormWindow()->isVisible());
    EXPECT_EQ(app->GetProfileInt("SETTINGS", "MINIMIZEFORMWND", 0), 1);
    Interview()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::FormPaneUp, 0);
    EXPECT_TRUE(Interview()->FormPane().FormWindow()->isVisible());
    EXPECT_EQ(app->GetProfileInt("SETTINGS", "MINIMIZEFORMWND", 1), 0);

    // The form in the forms view, and Go Back to the question.
    FormLocator(&theModuleManager, "USWBANKPROD", 1, true).SetCheck("HealthConsentUseNo", 0, true);
    ASSERT_TRUE(app->Views().OpenForm({"FEDERAL", "USWBANKPROD", Interview()->ViewFormRec().copyNumber, true}));
    Pump();
    EXPECT_EQ(Interview(), nullptr) << "the forms view is showing";
    Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::GoBack, 0);
    Pump();
    ASSERT_NE(Interview(), nullptr);
    EXPECT_EQ(Shown(), "IV_USSTEP5_HEALTHCONSENTUSE");

    // Saved here, closed, opened again: the return resumes at the question.
    auto* document = dynamic_cast<CTaxDoc*>(Interview()->GetDocument());
    ASSERT_NE(document, nullptr);
    const std::string path = (TestSupport::MakeTempDir("returns") / "Resume.q16").string();
    ASSERT_TRUE(document->OnSaveDocument(path));
    NewReturn();
    ASSERT_EQ(Shown(), "IV_USINTERVIEW_STEP1");
    ASSERT_NE(app->OpenDocumentFile(path), nullptr);
    Pump();
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_WELCOMEBACKDESKTOP") << "an opened return offers the way back";
    app->History().ResumeLastPlace();
    Pump();
    ASSERT_NE(Interview(), nullptr);
    EXPECT_EQ(Shown(), "IV_USSTEP5_HEALTHCONSENTUSE");
}

// Home goes to the first question; Questions and Answers from the forms
// view comes back to the newest question of the history.
TEST_F(MainViewQuestions, HomeAndQuestionsAndAnswersComeBackToTheInterview)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    Enter("USWTPINFO", "FilingStatus", "Single");
    Click(Interview()->ContinueButton());
    const std::string second = Shown();
    ASSERT_NE(second, "IV_USINTERVIEW_STEP1");

    ASSERT_TRUE(app->Views().OpenForm({"FEDERAL", "USWTPINFO", 1, true}));
    Pump();
    ASSERT_EQ(Interview(), nullptr);
    Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::QuestionsAndAnswers, 0);
    Pump();
    ASSERT_NE(Interview(), nullptr);
    EXPECT_EQ(Shown(), second);

    Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::Home, 0);
    Pump();
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_STEP1");
    const int history = theInterviewManager.GetHistoryCount();
    Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::Home, 0);
    Pump();
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_STEP1");
    EXPECT_EQ(theInterviewManager.GetHistoryCount(), history) << "Home on the home question does nothing";
}

// Glue questions are never shown: one Continue passes both, and the
// answer the first one sets is on the consent page that follows.
TEST_F(MainViewQuestions, OneContinuePassesGlueQuestionsAndAppliesTheirSetFields)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    stQuestion request = MakeQuestionRequest("IV_USSTEP5", "HealthCoverage");
    Interview()->SendMessage(WindowMessage::StartQuestion, 0, reinterpret_cast<platform::ui::LPARAM>(&request));
    Pump();
    ASSERT_EQ(Shown(), "IV_USSTEP5_HEALTHCOVERAGE");
    Click(Interview()->ContinueButton());
    EXPECT_EQ(Shown(), "IV_USSTEP5_HEALTHCONSENTUSE");
    EXPECT_EQ(CheckOf("USWBANKPROD", 1, "HealthConsentUseNo"), 1);
    Click(Interview()->ContinueButton());
    EXPECT_NE(Shown(), "IV_USSTEP5_HEALTHCONSENTUSE") << "answered by the glue: the consent lets the user go on";
}

}  // namespace

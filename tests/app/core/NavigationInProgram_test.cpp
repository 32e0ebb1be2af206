// The interview's navigation commands on the real main window, offscreen:
// Go Back and Go Forward over the history (places that are gone passed
// over, pages that may not be left backwards), their enabling, the step
// tabs, the forms view opened from the history, the copy a question keeps
// in its history entry, the consent check of the partner offer and the
// CONTINUE link's check.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "app/frame/CFormsSplitterView.h"
#include "app/frame/CTaxBar.h"
#include "app/frame/LeaveChecks.h"
#include "forms/window/CFormWnd.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/constants/WindowMessages.h"
#include "help/center/HelpCenter.h"
#include "foundation/strings/StrHelpers.h"
#include "interview/pages/navigation/HistoryWalk.h"
#include "interview/pages/navigation/InterviewSteps.h"
#include "modules/access/FormLocator.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/ui/CmdUI.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/support/DialogScript.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"
#include "view/controls/CDIBButton.h"

namespace {

using InterviewProgramTest::InterviewProgram;

class NavigationInTheProgram : public InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    static IFormManager& Federal() { return *theModuleManager.GetFederalModule()->GetFormManager(); }
    static std::uint16_t FormId(const char* name) { return Federal().GetFormId(name); }
    static FormRec Copy(const char* form, int position)
    {
        FormRec rec;
        rec.moduleIndex = 1;
        rec.formId = FormId(form);
        ICalcForm* copy = Federal().GetFormCopyAt(rec.formId, position);
        rec.copyNumber = copy != nullptr ? static_cast<std::uint16_t>(copy->GetCopyNumber()) : 0;
        return rec;
    }
    static FormRec NewCopy(const char* form)
    {
        ICalcForm* copy = Federal().AddFormCopy(FormId(form), CalcModule::AddCopyMode::New, nullptr);
        FormRec rec;
        rec.moduleIndex = 1;
        rec.formId = FormId(form);
        rec.copyNumber = copy != nullptr ? static_cast<std::uint16_t>(copy->GetCopyNumber()) : 0;
        return rec;
    }
    // Two W-2s with wages (an empty copy left in the forms view is
    // removed); the second's record.
    static FormRec TwoW2s()
    {
        NewCopy("USDW2");
        const FormRec second = NewCopy("USDW2");
        FormLocator(&theModuleManager, "USDW2", 1, true).SetText("Wages", 0, "100");
        FormLocator(&theModuleManager, "USDW2", 2, true).SetText("Wages", 0, "200");
        return second;
    }
    // Appends a place after the history position and makes it current.
    static int AddPlace(int kind, const FormRec& rec = {}, const std::string& caption = "place",
                        const std::string& moduleName = "FEDERAL")
    {
        auto entry = std::make_unique<InterviewHistoryEntry>();
        entry->kind = kind;
        entry->formRec = rec;
        entry->caption = caption;
        entry->moduleName = moduleName;
        const int index = theInterviewManager.AddHistory(std::move(entry));
        theInterviewManager.SetHistoryPosition(index);
        return index;
    }
    static int AddQuestion(const std::string& script, const std::string& name, const FormRec& rec = {},
                           const std::string& controls = {})
    {
        stQuestion request = MakeQuestionRequest(script, name);
        request.m_formRec = rec;
        request.m_strControls = controls;
        const int index = theInterviewManager.AppendHistoryRequest(request);
        theInterviewManager.SetHistoryPosition(index);
        return index;
    }
    bool Enabled(platform::ui::CommandId id)
    {
        platform::ui::CmdUI ui(id);
        app->OnCmdMsg(id, platform::ui::CmdCode::UpdateUI, &ui);
        return ui.IsEnabled();
    }
    void Command(platform::ui::CommandId id)
    {
        Frame()->SendMessage(platform::ui::WM_COMMAND, id, 0);
        Pump();
    }
    void Go(const std::string& script, const std::string& question)
    {
        ASSERT_NE(Interview(), nullptr);
        Interview()->GoToQuestion(script, question, 1);
        Pump();
    }
    static int NamedInt(const char* name) { return theModuleManager.GetFederalModule()->GetNamedInt(name); }
};

// Which history places Back and Forward may reopen.
TEST_F(NavigationInTheProgram, HistoryPlacesAreUsableWhileTheirModuleAndCopyRemain)
{
    NewReturn();
    const FormRec w2 = NewCopy("USDW2");
    const FormRec w2c = [&] {
        // A supporting form lives under its W-2.
        ICalcForm* parent = Federal().GetFormCopy(w2.formId, w2.copyNumber);
        ICalcForm* copy = Federal().AddFormCopy(FormId("USDW2C"), CalcModule::AddCopyMode::New, parent);
        FormRec rec = w2;
        rec.formId = FormId("USDW2C");
        rec.copyNumber = copy != nullptr ? static_cast<std::uint16_t>(copy->GetCopyNumber()) : 0;
        return rec;
    }();
    ASSERT_NE(w2c.copyNumber, 0);
    FormRec gone = w2;
    gone.copyNumber = 999;
    FormRec goneSupporting = w2c;
    goneSupporting.copyNumber = 999;
    FormRec noModule = w2;
    noModule.moduleIndex = 99;

    const auto question = [](const char* name, const FormRec& rec) {
        InterviewHistoryEntry entry;
        entry.kind = InterviewHistoryEntry::kQuestion;
        entry.moduleName = "FEDERAL";
        entry.question = std::make_unique<stQuestion>(MakeQuestionRequest("IV_USInterview", name));
        entry.question->m_formRec = rec;
        return entry;
    };
    const auto place = [](int kind, const FormRec& rec, const char* moduleName = "FEDERAL") {
        InterviewHistoryEntry entry;
        entry.kind = kind;
        entry.formRec = rec;
        entry.moduleName = moduleName;
        return entry;
    };
    struct Case {
        const char* what;
        InterviewHistoryEntry entry;
        bool usable;
    };
    Case cases[] = {
        {"a form copy", place(1, w2), true},
        {"a free-standing form whose copy number is gone reopens its form", place(1, gone), true},
        {"a supporting copy that is gone", place(1, goneSupporting), false},
        {"a supporting copy still there", place(1, w2c), true},
        {"a form of a module no longer loaded", place(1, noModule), false},
        {"a form with creation flags", place(64, w2), true},
        {"a form with creation flags whose copy is gone", place(64, gone), false},
        {"a form with creation flags recorded under another module", place(64, w2, "CA"), false},
        {"a question without a form", question("Step2", {}), true},
        {"a question on its copy", question("W2Review", w2), true},
        {"a question whose copy is gone", question("W2Review", gone), false},
        {"a glue question", question("AUDIT-GLUE-1", {}), false},
        {"a restored form copy", place(4, {}), true},
        {"the client manager", place(16, {}), true},
        {"a report", place(32, {}), true},
        {"an unknown kind", place(8, w2), false},
    };
    for (const Case& c : cases) EXPECT_EQ(HistoryWalk::IsUsable(theModuleManager, c.entry), c.usable) << c.what;

    // A state module's places need the module active under the same name.
    for (int index = 2; index <= theModuleManager.GetModuleCount(); ++index) {
        CTaxModule* state = theModuleManager.GetModuleAt(index);
        if (state == nullptr || !state->IsStateModule()) continue;
        IFormManager* forms = state->GetFormManager();
        ASSERT_NE(forms, nullptr);
        FormRec rec;
        rec.moduleIndex = static_cast<std::uint8_t>(index);
        for (std::uint16_t id = 1; id <= forms->GetFormCount() && rec.copyNumber == 0; ++id)
            if (ICalcForm* copy = forms->GetFormCopyAt(id, 1)) {
                rec.formId = id;
                rec.copyNumber = static_cast<std::uint16_t>(copy->GetCopyNumber());
            }
        if (rec.copyNumber == 0) continue;
        const std::string name = state->GetName().c_str();
        const int wasActive = state->IsActive();
        state->SetActiveFlag(1);
        InterviewHistoryEntry entry = question("StateQnA", rec);
        entry.moduleName = name;
        EXPECT_TRUE(HistoryWalk::IsUsable(theModuleManager, entry)) << name;
        entry.moduleName = "ZZ";
        EXPECT_FALSE(HistoryWalk::IsUsable(theModuleManager, entry)) << "another state's place";
        entry.moduleName = name;
        state->SetActiveFlag(0);
        EXPECT_FALSE(HistoryWalk::IsUsable(theModuleManager, entry)) << "an inactive state";
        state->SetActiveFlag(wasActive);
        break;
    }
}

// Back passes over places that are gone and over welcome-back pages; the
// e-file status pages and pages without Back keep the user.
TEST_F(NavigationInTheProgram, GoBackPassesOverPlacesThatAreGoneAndStopsWherePagesForbidIt)
{
    NewReturn();
    ASSERT_EQ(Shown(), "IV_USINTERVIEW_STEP1");
    const int home = theInterviewManager.GetHistoryPosition();
    FormRec gone = Copy("USWTPINFO", 1);
    gone.moduleIndex = 99;
    AddPlace(InterviewHistoryEntry::kForm, gone);
    AddPlace(HistoryWalk::kClientManager, {}, "Welcome Back to Quorin");
    AddPlace(HistoryWalk::kClientManager, {}, "Welcome Back to Quorin 2016");
    Go("IV_USInterview", "Step2");
    ASSERT_EQ(Shown(), "IV_USINTERVIEW_STEP2");
    ASSERT_TRUE(Enabled(ProgramCommand::GoBack));

    Command(ProgramCommand::GoBack);
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_STEP1") << "the gone form and both welcome-back places are passed over";
    EXPECT_EQ(theInterviewManager.GetHistoryPosition(), home);
    EXPECT_TRUE(Enabled(ProgramCommand::GoForward));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor ends";

    // Pages that may not be left backwards.
    struct Case {
        const char* script;
        const char* question;
        const char* controls;
    };
    for (const Case& c : {Case{"IV_USEF", "ISAPISTATUS", ""}, Case{"iv_usefprep", "FtpSuccess", ""},
                          Case{"IV_USInterview", "Step3", "+ID_CONTINUE -ID_BACK"}}) {
        const int position = AddQuestion(c.script, c.question, {}, c.controls);
        const int count = theInterviewManager.GetHistoryCount();
        EXPECT_FALSE(app->History().MoveInHistory(false)) << c.question;
        Command(ProgramCommand::GoBack);
        EXPECT_EQ(theInterviewManager.GetHistoryPosition(), position) << c.question;
        EXPECT_EQ(theInterviewManager.GetHistoryCount(), count) << c.question;
        EXPECT_EQ(Shown(), "IV_USINTERVIEW_STEP1") << c.question;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << c.question;
    }
}

// Back with no earlier place left (the only one is a form whose module is
// gone) goes to the client manager, without a new place: Forward comes back.
TEST_F(NavigationInTheProgram, GoBackWithNoEarlierPlaceShowsTheClientManager)
{
    NewReturn();
    FormRec gone = Copy("USWTPINFO", 1);
    gone.moduleIndex = 99;
    theInterviewManager.DeallocateHistoryList();
    AddPlace(InterviewHistoryEntry::kForm, gone);
    Go("IV_USInterview", "Step2");
    ASSERT_EQ(Shown(), "IV_USINTERVIEW_STEP2");
    ASSERT_EQ(theInterviewManager.GetHistoryCount(), 2);
    CTaxBar* bar = Frame()->GetTaxBar();
    Frame()->SendMessage(WindowMessage::ValuesChanged);
    Pump();
    ASSERT_TRUE(bar->Button(ProgramCommand::GoBack)->isEnabled());

    QTest::mouseClick(bar->Button(ProgramCommand::GoBack), Qt::LeftButton);
    Pump();
    EXPECT_TRUE(app->Views().IsClientManagerActive()) << "Back did something";
    EXPECT_EQ(theInterviewManager.GetHistoryPosition(), 0);
    EXPECT_EQ(theInterviewManager.GetHistoryCount(), 2) << "no new place";

    Command(ProgramCommand::GoForward);
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_STEP2");
}

// Forward is enabled only while a later place exists (a form with creation
// flags only while its copy does) and passes over places that are gone.
TEST_F(NavigationInTheProgram, GoForwardIsEnabledOnlyTowardsAPlaceThatRemains)
{
    NewReturn();
    EXPECT_FALSE(Enabled(ProgramCommand::GoForward)) << "nothing after the newest place";
    const int home = theInterviewManager.GetHistoryPosition();
    const FormRec w2 = NewCopy("USDW2");
    AddPlace(InterviewHistoryEntry::kFormWithFlags, w2);
    theInterviewManager.SetHistoryPosition(home);
    EXPECT_TRUE(Enabled(ProgramCommand::GoForward));
    Federal().DeleteFormCopy(Federal().GetFormCopy(w2.formId, w2.copyNumber), 0);
    EXPECT_FALSE(Enabled(ProgramCommand::GoForward)) << "the only later place is a deleted copy";
    Frame()->SendMessage(WindowMessage::ValuesChanged);
    Pump();
    EXPECT_FALSE(Frame()->GetTaxBar()->Button(ProgramCommand::GoForward)->isEnabled()) << "the bar follows";

    // Forward over a place that is gone to the question after it.
    FormRec gone = Copy("USWTPINFO", 1);
    gone.moduleIndex = 99;
    theInterviewManager.SetHistoryPosition(home);
    AddPlace(InterviewHistoryEntry::kForm, gone);
    const int step2 = AddQuestion("IV_USInterview", "Step2");
    theInterviewManager.SetHistoryPosition(home);
    ASSERT_TRUE(Enabled(ProgramCommand::GoForward));
    Command(ProgramCommand::GoForward);
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_STEP2");
    EXPECT_EQ(theInterviewManager.GetHistoryPosition(), step2);

    // With nothing usable after it, the position moves to the end and
    // nothing opens.
    AddPlace(InterviewHistoryEntry::kForm, gone);
    const int last = theInterviewManager.GetHistoryPosition();
    theInterviewManager.SetHistoryPosition(step2);
    EXPECT_FALSE(app->History().MoveInHistory(true));
    EXPECT_EQ(theInterviewManager.GetHistoryPosition(), last);
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_STEP2");
}

// Each step tab commits, opens its step's first question and checks its
// own tab; a refused commit keeps the question and the tab of its step.
TEST_F(NavigationInTheProgram, StepTabsOpenTheirFirstQuestionAndCheckTheirTab)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    const std::string state = InterviewSteps::GetStateInterviewScript(theModuleManager);
    std::string stateScript, stateQuestion;
    ASSERT_TRUE(InterviewSteps::SplitScriptId(state, stateScript, stateQuestion));
    struct Case {
        int command;
        std::string shown;
        int step;
    };
    const Case cases[] = {
        {118, "IV_USINTERVIEW_STEP3", 3},
        {117, "IV_USINTERVIEW_STEP2PREP", 2},
        {119, AsciiUpper(stateScript + "_" + stateQuestion), 4},
        // The tab checked is the step the question's navigation names.
        {120, "IV_USINTERVIEW_STEP5", 5},
        {121, "IV_USINTERVIEW_STEP6PREP", 6},
        {123, "IV_USINTERVIEW_STEP7", 7},
        {116, "IV_USINTERVIEW_STEP1", 1},
    };
    for (const Case& c : cases) {
        // The state step offers the loaded states first; none is chosen.
        TestSupport::DialogScript offer;
        if (c.step == 4) offer.Expect("CAddStates", platform::IDCANCEL);
        Interview()->SendMessage(platform::ui::WM_COMMAND, c.command, 0);
        Pump();
        EXPECT_EQ(offer.Pending(), 0u) << c.command;
        EXPECT_EQ(Shown(), c.shown) << c.command;
        EXPECT_EQ(Interview()->StepBar().CurrentStep(), c.step) << c.command;
        for (int step = 1; step <= 7; ++step) {
            auto* tab = Interview()->findChild<CDIBButton*>(QString("interviewStep%1").arg(step));
            ASSERT_NE(tab, nullptr);
            EXPECT_EQ(tab->GetCheck(), step == c.step) << c.command << " tab " << step;
        }
    }
    EXPECT_EQ(NamedInt("StopTopics"), 1) << "the first step stops the topic list";
    EXPECT_EQ(NamedInt("ShowTopics"), 1) << "the income step shows it";
    EXPECT_EQ(MainViewStepBar::StepOfCommand(122), 0) << "there is no step 122";

    // The commit refused (an unfinished EIN typed into the W-2 under its
    // page): nothing moves and the tab of the question's step stays checked.
    Go("IV_USInterview", "W2Entry");
    ASSERT_EQ(Shown(), "IV_USINTERVIEW_W2ENTRY");
    CFormWnd* form = Interview()->FormPane().FormWindow();
    ASSERT_NE(form, nullptr);
    form->SendMessage(WindowMessage::GoToField, Federal().GetFieldId(FormId("USDW2"), "EIN", 0), FormId("USDW2"));
    Pump();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    ASSERT_TRUE(form->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClicks(QApplication::focusWidget(), "12");
    Pump();
    auto* step1 = Interview()->findChild<CDIBButton*>("interviewStep1");
    step1->click();
    Pump();
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_W2ENTRY");
    EXPECT_FALSE(step1->GetCheck());
    EXPECT_TRUE(Interview()->findChild<CDIBButton*>("interviewStep3")->GetCheck());
}

// The first question of each step by return type; the state step's from
// the return's state script.
TEST(StepTabQuestions, EachStepOpensItsFirstQuestion)
{
    struct Case {
        int step;
        bool business;
        const char* stateScript;
        const char* script;
        const char* question;
    };
    const Case cases[] = {
        {1, false, "", "IV_USInterview", "Step1"},
        {2, false, "", "IV_USINTERVIEW", "Step2Prep"},
        {2, true, "", "IV_USINTERVIEW", "Step2"},
        {3, true, "", "IV_USInterview", "Step3"},
        {4, false, "IV_USINTERVIEW_STEP4DESKTOP", "IV_USINTERVIEW", "STEP4DESKTOP"},
        {4, false, "IV_CAInterview_Start", "IV_CAInterview", "Start"},
        {4, false, "", "", ""},
        {5, false, "", "IV_USInterview", "Step5"},
        {6, true, "", "IV_USInterview", "Step6Prep"},
        {7, false, "", "IV_USInterview", "Step7"},
        {8, false, "", "", ""},
    };
    for (const Case& c : cases) {
        const MainViewStepBar::StepTarget target = MainViewStepBar::StepQuestion(c.step, c.business, c.stateScript);
        EXPECT_EQ(target.script, c.script) << c.step << " " << c.stateScript;
        EXPECT_EQ(target.question, c.question) << c.step << " " << c.stateScript;
    }
}

// A question of a NEWCOPY form keeps its copy in its history entry: going
// back to it reopens that copy and adds none.
TEST_F(NavigationInTheProgram, GoingBackToANewCopyQuestionReopensItsCopy)
{
    NewReturn();
    Go("IV_USInterview", "W2Entry");
    ASSERT_EQ(Shown(), "IV_USINTERVIEW_W2ENTRY");
    const std::uint16_t w2 = FormId("USDW2");
    ASSERT_EQ(Federal().GetCopyCount(w2), 1);
    const FormRec entered = Interview()->ViewFormRec();
    Enter("USDW2", "Wages", "60000");
    Click(Interview()->ContinueButton());
    ASSERT_NE(Shown(), "IV_USINTERVIEW_W2ENTRY");
    Command(ProgramCommand::GoBack);
    ASSERT_EQ(Shown(), "IV_USINTERVIEW_W2ENTRY");
    EXPECT_EQ(Federal().GetCopyCount(w2), 1) << "going back added a W-2";
    EXPECT_EQ(Interview()->ViewFormRec().copyNumber, entered.copyNumber);
    Command(ProgramCommand::GoForward);
    Command(ProgramCommand::GoBack);
    EXPECT_EQ(Federal().GetCopyCount(w2), 1);
}

// A form copy opened from the interview is a place of the history: Back
// from the interview reopens it; a form opened as a new copy (copy 0) is
// recorded with the copy made; the Forms command opens the newest form.
TEST_F(NavigationInTheProgram, AHistoryPlaceThatNamesAFormReopensIt)
{
    NewReturn();
    const FormRec second = TwoW2s();
    ASSERT_TRUE(app->Views().OpenForm({"FEDERAL", "USDW2", second.copyNumber, true}));
    Pump();
    Command(ProgramCommand::QuestionsAndAnswers);
    ASSERT_NE(Interview(), nullptr);
    Go("IV_USInterview", "Step2");
    Command(ProgramCommand::GoBack);
    Command(ProgramCommand::GoBack);
    auto* forms = dynamic_cast<CFormsSplitterView*>(Frame()->GetActiveView());
    ASSERT_NE(forms, nullptr) << "Back reached the form";
    EXPECT_EQ(forms->ShownForm().formId, second.formId);
    EXPECT_EQ(forms->ShownForm().copyNumber, second.copyNumber);

    // A new copy: the history records the copy the forms view made.
    const int before = Federal().GetCopyCount(second.formId);
    ASSERT_TRUE(app->Views().OpenForm({"FEDERAL", "USDW2", 0, true}));
    Pump();
    ASSERT_EQ(Federal().GetCopyCount(second.formId), before + 1);
    FormLocator(&theModuleManager, "USDW2", before + 1, true).SetText("Wages", 0, "300");
    const InterviewHistoryEntry* newest = theInterviewManager.GetHistoryAt(theInterviewManager.GetHistoryPosition());
    ASSERT_NE(newest, nullptr);
    EXPECT_EQ(newest->kind, InterviewHistoryEntry::kForm);
    EXPECT_EQ(newest->formRec.formId, second.formId);
    EXPECT_EQ(newest->formRec.copyNumber, Copy("USDW2", before + 1).copyNumber);

    // From the interview the Forms command opens the newest form again.
    Command(ProgramCommand::Home);
    ASSERT_NE(Interview(), nullptr);
    Command(ProgramCommand::Forms);
    forms = dynamic_cast<CFormsSplitterView*>(Frame()->GetActiveView());
    ASSERT_NE(forms, nullptr);
    EXPECT_EQ(forms->ShownForm().copyNumber, newest->formRec.copyNumber);
}

// The page button that backs out of the interview goes to the newest place
// that is not a question, or home when there is none.
TEST_F(NavigationInTheProgram, BackingOutOfTheInterviewGoesToTheLastPlaceOutsideIt)
{
    NewReturn();
    Go("IV_USInterview", "Step2");
    Command(ProgramCommand::BackOutOfInterview);
    ASSERT_NE(Interview(), nullptr);
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_STEP1") << "no place outside the interview: home";

    const FormRec second = TwoW2s();
    ASSERT_TRUE(app->Views().OpenForm({"FEDERAL", "USDW2", second.copyNumber, true}));
    Pump();
    Command(ProgramCommand::QuestionsAndAnswers);
    ASSERT_NE(Interview(), nullptr);
    Go("IV_USInterview", "Step2");
    Command(ProgramCommand::BackOutOfInterview);
    auto* forms = dynamic_cast<CFormsSplitterView*>(Frame()->GetActiveView());
    ASSERT_NE(forms, nullptr) << "the form the user came from";
    EXPECT_EQ(forms->ShownForm().copyNumber, second.copyNumber);
}

// The interview manager's form record of a question: the question given
// keeps it, whether or not it is the one on screen; the manager's
// notification moves the view's record too.
TEST_F(NavigationInTheProgram, AQuestionsFormRecordFollowsTheManagerAndTheView)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    const FormRec w2 = NewCopy("USDW2");
    stQuestion glue = MakeQuestionRequest("IV_USInterview", "AUDIT-GLUE-W2");
    glue.m_nHistoryIndex = 4711;
    theInterviewManager.SetFormRec(&glue, &w2);
    EXPECT_EQ(glue.m_formRec.formId, w2.formId) << "a question not on screen keeps its record";
    EXPECT_EQ(glue.m_formRec.copyNumber, w2.copyNumber);

    theInterviewManager.NotifyView(&w2, 1);
    EXPECT_EQ(Interview()->ViewFormRec().formId, w2.formId);
    EXPECT_EQ(Interview()->ViewFormRec().copyNumber, w2.copyNumber);
}

// Around every question switch the main frame pauses auto-save, and the
// page kind says whether an interview page shows.
class NavigationWithAHelpPane : public NavigationInTheProgram, public IHelpPaneSource {
protected:
    std::unique_ptr<ProgramAppServices> MakeServices() override
    {
        return std::make_unique<InterviewProgramTest::ServicesWithHelpPane>(*app, *this);
    }
    QWidget* MakeHelpPane(QWidget*) override { return nullptr; }
    // The pane is rebuilt inside the question switch.
    void RebuildHelpPane(QWidget&, const stQuestion&) override { allowed.push_back(Frame()->IsAutoSaveAllowed()); }

    std::vector<bool> allowed;
};

TEST_F(NavigationWithAHelpPane, AutoSaveIsPausedWhileTheViewSwitchesQuestions)
{
    NewReturn();
    allowed.clear();
    Go("IV_USInterview", "Step2");
    ASSERT_FALSE(allowed.empty());
    EXPECT_FALSE(allowed.back()) << "no auto-save during the switch";
    EXPECT_TRUE(Frame()->IsAutoSaveAllowed()) << "allowed again afterwards";
    EXPECT_EQ(Interview()->PageKind(), CTaxView::kInterviewPageKind);

    // A request that is a move in the history needs a full request: a
    // bare question name with those flags is ignored.
    for (int flags : {2, 4, 0x10}) {
        EXPECT_FALSE(app->Views().GotoInterviewQuestion("IV_USInterview", "Step3", flags)) << flags;
        EXPECT_EQ(Shown(), "IV_USINTERVIEW_STEP2") << flags;
    }
}

// The partner offer's consent page is checked by the partner service
// installed; without one it passes and says so in the log.
TEST_F(NavigationInTheProgram, ThePartnerOfferConsentIsCheckedByThePartnerService)
{
    NewReturn();
    // The program's own check: Continue stays on the unanswered page.
    Go("IV_USSTEP5", "CONSENT");
    ASSERT_EQ(Shown(), "IV_USSTEP5_CONSENT");
    {
        TestSupport::PromptScript prompts;
        prompts.Expect("You must select one of the consent options provided before continuing.", platform::IDOK);
        Click(Interview()->ContinueButton());
        EXPECT_EQ(Shown(), "IV_USSTEP5_CONSENT");
    }
    FormLocator(&theModuleManager, "USFINTERVIEW", 1, true).SetCheck("ConsentNo", 0, true);
    Click(Interview()->ContinueButton());
    EXPECT_NE(Shown(), "IV_USSTEP5_CONSENT") << "a refusal lets the user go on";

    const stQuestion offer = MakeQuestionRequest("iv_usstep5", "Consent");
    {
        TestSupport::LogCapture log;
        EXPECT_EQ(LeaveChecks::LeaveQuestionMessage(theModuleManager, offer, nullptr), "");
        EXPECT_TRUE(log.Contains("no partner service")) << log.Dump();
    }
    struct RecordingCheck : LeaveChecks::IPartnerConsentCheck {
        std::vector<std::string> asked;
        std::string CheckPartnerConsent(const stQuestion& question, CTaxModuleManager&) override
        {
            asked.push_back(question.FullName());
            return "You must enter your name into the signature box before continuing.";
        }
    } check;
    EXPECT_EQ(LeaveChecks::LeaveQuestionMessage(theModuleManager, offer, &check),
              "You must enter your name into the signature box before continuing.");
    EXPECT_EQ(LeaveChecks::LeaveQuestionMessage(theModuleManager, MakeQuestionRequest("IV_USSTEP1", "CONSENT"), &check),
              "")
        << "only the offer's own script";
    EXPECT_EQ(check.asked, std::vector<std::string>{"iv_usstep5_Consent"});
}

// The CONTINUE link checks the field it names, then goes on.
TEST_F(NavigationInTheProgram, TheContinueLinkChecksItsFieldThenContinues)
{
    NewReturn();
    Go("IV_USInterview", "Step3");
    ASSERT_EQ(Shown(), "IV_USINTERVIEW_STEP3");
    const std::string link = "CONTINUE FIELD=USTopicList.HasW2";
    // Every link also goes to the help links, for which this one names
    // nothing: no message, no help center.
    Interview()->SendMessage(WindowMessage::PageLink, reinterpret_cast<platform::ui::WPARAM>(link.c_str()), 0);
    Pump();
    FormLocator topics(&theModuleManager, "USTopicList", 1, true);
    ICalcField* hasW2 = topics.GetField("HasW2", 0);
    ASSERT_NE(hasW2, nullptr);
    EXPECT_EQ(hasW2->GetInt(), 1);
    EXPECT_TRUE(hasW2->HasFlag(CalcModule::FieldFlag::UserEntry));
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_W2ENTRY") << "the checked answer leads to the W-2";
    EXPECT_FALSE(HelpCenter::IsOpen());
}

// From the forms view: the interview comes back with its bars (the status
// bar hidden), and a form reviewed from its window opens the reviewing
// question on that copy.
TEST_F(NavigationInTheProgram, ReviewingAFormFromItsWindowOpensTheQuestionOnItsCopy)
{
    NewReturn();
    const FormRec second = TwoW2s();
    ASSERT_TRUE(app->Views().OpenForm({"FEDERAL", "USDW2", second.copyNumber, true}));
    Pump();
    ASSERT_TRUE(app->Views().IsFormsViewActive());
    Frame()->ShowControlBar(platform::ui::AFX_IDW_STATUS_BAR, true);
    ASSERT_NE(Frame()->GetControlBar(platform::ui::AFX_IDW_STATUS_BAR), nullptr);
    ASSERT_TRUE(Frame()->GetControlBar(platform::ui::AFX_IDW_STATUS_BAR)->isVisible());
    stQuestion request = MakeQuestionRequest("IV_USInterview", "W2Review");
    request.m_formRec = second;
    app->Views().ReviewFormFromForm(request);
    Pump();
    ASSERT_EQ(Shown(), "IV_USINTERVIEW_W2REVIEW");
    EXPECT_EQ(Interview()->ViewFormRec().copyNumber, second.copyNumber) << "the copy reviewed, not the first";
    QWidget* status = Frame()->GetControlBar(platform::ui::AFX_IDW_STATUS_BAR);
    EXPECT_FALSE(status->isVisible()) << "the interview hides the status bar";

    // Questions and Answers from the forms view hides it as well.
    ASSERT_TRUE(app->Views().OpenForm({"FEDERAL", "USDW2", second.copyNumber, true}));
    Pump();
    Frame()->ShowControlBar(platform::ui::AFX_IDW_STATUS_BAR, true);
    Command(ProgramCommand::QuestionsAndAnswers);
    ASSERT_NE(Interview(), nullptr);
    EXPECT_FALSE(status->isVisible());
}

// The user's road with the navigation bar and the step tabs: Back and
// Forward buttons, then a step tab.
TEST_F(NavigationInTheProgram, TheNavigationBarsBackAndForwardAndAStepTabMoveTheUser)
{
    NewReturn();
    CTaxBar* bar = Frame()->GetTaxBar();
    ASSERT_NE(bar, nullptr);
    Enter("USWTPINFO", "FilingStatus", "Single");
    Click(Interview()->ContinueButton());
    const std::string second = Shown();
    ASSERT_NE(second, "IV_USINTERVIEW_STEP1");
    Frame()->SendMessage(WindowMessage::ValuesChanged);
    Pump();
    ASSERT_TRUE(bar->Button(ProgramCommand::GoBack)->isEnabled());
    ASSERT_FALSE(bar->Button(ProgramCommand::GoForward)->isEnabled());
    QTest::mouseClick(bar->Button(ProgramCommand::GoBack), Qt::LeftButton);
    Pump();
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_STEP1");
    Frame()->SendMessage(WindowMessage::ValuesChanged);
    Pump();
    ASSERT_TRUE(bar->Button(ProgramCommand::GoForward)->isEnabled());
    QTest::mouseClick(bar->Button(ProgramCommand::GoForward), Qt::LeftButton);
    Pump();
    EXPECT_EQ(Shown(), second);

    // The step tab clicked.
    QTest::mouseClick(Interview()->findChild<CDIBButton*>("interviewStep3"), Qt::LeftButton);
    Pump();
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_STEP3");
    EXPECT_TRUE(Interview()->findChild<CDIBButton*>("interviewStep3")->GetCheck());
    EXPECT_FALSE(Interview()->findChild<CDIBButton*>("interviewStep1")->GetCheck());
}

}  // namespace

namespace {

// The forms view shows the status bar when the setting says so (the
// default), and the interview hides it again.
TEST_F(NavigationInTheProgram, TheFormsViewShowsTheStatusBarAsTheSettingSays)
{
    NewReturn();
    QWidget* status = Frame()->GetControlBar(platform::ui::AFX_IDW_STATUS_BAR);
    ASSERT_NE(status, nullptr);
    EXPECT_FALSE(status->isVisible()) << "not over the interview";
    Command(ProgramCommand::Forms);
    Pump();
    ASSERT_TRUE(app->Views().IsFormsViewActive());
    EXPECT_TRUE(status->isVisible());
    EXPECT_GT(status->height(), 0);
    Command(ProgramCommand::QuestionsAndAnswers);
    EXPECT_FALSE(status->isVisible());
}

// The state returns page carries the state planner's table: the header alone
// until a state is planned, then the state with its amount.
TEST_F(NavigationInTheProgram, TheStateReturnsPageShowsTheStatePlanner)
{
    NewReturn();
    Go("IV_USInterview", "StateQnA");
    ASSERT_EQ(Shown(), "IV_USINTERVIEW_STATEQNA");
    std::string page = Interview()->PageHost().Html();
    EXPECT_NE(page.find("<strong>Tax Summary</strong>"), std::string::npos) << page;
    EXPECT_EQ(page.find("Edit Planner"), std::string::npos) << "no state planned";
    EXPECT_NE(page.find("<a href=\"StatePlanner:Edit\">Plan a state return</a>"), std::string::npos) << page;
    EXPECT_EQ(page.find("STATEPLANNERSUMMARY"), std::string::npos) << "the macro is replaced";

    IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
    ASSERT_NE(forms->AddFormCopy(forms->GetFormId("USW1040SUPP"), CalcModule::AddCopyMode::New, nullptr), nullptr);
    Enter("USW1040SUPP", "STATENAME", "Iowa");
    Enter("USFINTERVIEW", "StPlanRefOwe", "-250");
    Go("IV_USInterview", "Step1");
    Go("IV_USInterview", "StateQnA");
    ASSERT_EQ(Shown(), "IV_USINTERVIEW_STATEQNA");
    page = Interview()->PageHost().Html();
    EXPECT_NE(page.find("<strong>Iowa</strong>"), std::string::npos) << page;
    EXPECT_NE(page.find("$250 Owed"), std::string::npos) << page;
}

// The planner row's links act as the page hands them to the view when they
// are clicked: Edit Planner opens the planner's question with its state and
// amount; Delete asks and then clears the planner, and the page is drawn
// again without the row; No keeps it.
TEST_F(NavigationInTheProgram, ThePlannersLinksEditAndDeleteThePlanner)
{
    NewReturn();
    IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
    ASSERT_NE(forms->AddFormCopy(forms->GetFormId("USW1040SUPP"), CalcModule::AddCopyMode::New, nullptr), nullptr);
    Enter("USW1040SUPP", "STATENAME", "Iowa");
    Enter("USFINTERVIEW", "StPlanRefOwe", "-250");
    const auto click = [&](const std::string& link) {
        const std::string page = Interview()->PageHost().Html();
        ASSERT_NE(page.find("<a href=\"" + link + "\">"), std::string::npos) << page;
        Interview()->OnPageNavigation(link, false);
        Pump();
    };
    const auto stateName = [] {
        return std::string(FormLocator(&theModuleManager, "USW1040SUPP", 1).GetText("STATENAME", 0).c_str());
    };

    Go("IV_USInterview", "StateQnA");
    ASSERT_EQ(Shown(), "IV_USINTERVIEW_STATEQNA");
    ASSERT_NO_FATAL_FAILURE(click("StatePlanner:Edit"));
    ASSERT_EQ(Shown(), "IV_USINTERVIEW_STATEPLANNER");
    const std::string planner = Interview()->PageHost().Html();
    EXPECT_NE(planner.find("Your state planner"), std::string::npos) << planner;

    Go("IV_USInterview", "StateQnA");
    {
        TestSupport::PromptScript prompts;
        prompts.Expect("Delete the state planner for Iowa?", platform::IDNO);
        ASSERT_NO_FATAL_FAILURE(click("StatePlanner:Delete"));
        EXPECT_EQ(prompts.Pending(), 0u);
    }
    EXPECT_EQ(stateName(), "Iowa");
    {
        TestSupport::PromptScript prompts;
        prompts.Expect("Delete the state planner for Iowa?", platform::IDYES);
        ASSERT_NO_FATAL_FAILURE(click("StatePlanner:Delete"));
        EXPECT_EQ(prompts.Pending(), 0u);
    }
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_STATEQNA");
    EXPECT_EQ(stateName(), "");
    const std::string page = Interview()->PageHost().Html();
    EXPECT_EQ(page.find("Edit Planner"), std::string::npos) << page;
    EXPECT_NE(page.find("<strong>Tax Summary</strong>"), std::string::npos) << page;
}

}  // namespace

// The Return menu's state commands on the real main window, offscreen, over
// the stand-in 1040 modules (federal, CA, NY, FL): Select State adds a state
// and the step bar follows, Reset State Data starts a state over, the state
// sub-menus list the active states, and a return without states gets the
// no-state notice.
#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>

#include "app/core/CTaxApp.h"
#include "app/core/AppReturnMenu.h"
#include "foundation/constants/CommandIds.h"
#include "modules/host/CTaxModule.h"
#include "modules/states/CAddStates.h"
#include "modules/states/CNoStateDlg.h"
#include "modules/states/CResetStateDataDlg.h"
#include "modules/states/StateDialogHost.h"
#include "modules/states/StateRecords.h"
#include "platform/ui/CmdUI.h"
#include "view/controls/CDIBButton.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/support/DialogScript.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"

namespace {

using InterviewProgramTest::InterviewProgram;

// Checks (or clears) the list line with the given text.
template <class Dialog>
void Mark(Dialog& dialog, const char* title, bool on)
{
    // Exactly one line must match, so a misspelt or doubled state name stops here. The ASSERT
    // leaves only Mark: the dialog is then still answered, with its marks unchanged.
    const QList<QListWidgetItem*> found = dialog.StateList()->findItems(title, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << title;
    found.front()->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

std::vector<std::string> Lines(const QListWidget& list)
{
    std::vector<std::string> lines;
    // A checked line gets a trailing plus, as in "California+". Expected lists written without it
    // therefore also prove that the dialog opened with nothing checked.
    for (int i = 0; i < list.count(); ++i)
        lines.push_back(list.item(i)->text().toStdString() + (list.item(i)->checkState() == Qt::Checked ? "+" : ""));
    return lines;
}

// Fixture that reaches the state commands through the frame's menu bar, the state modules through
// the shared module manager, and the state sub-menus through their update handler. Tests often set
// a module active directly to reach a starting point without going through a dialog.
class ReturnStates : public InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
    CTaxModule* State(const char* code) const { return theModuleManager.FindModule(code); }
    QAction* MenuCommand(platform::ui::CommandId id) const
    {
        return platform::ui::MenuResources::FindCommand(*Frame()->menuBar(), id);
    }
    // The sub-menu as its update handler rebuilds it before it opens.
    std::vector<std::pair<int, std::string>> SubMenu(platform::ui::CommandId first) const
    {
        // An empty menu is handed to the update handler in place of the real one, so the items can
        // be read without opening anything on screen. The command id passed in chooses which
        // sub-menu is built.
        QMenu menu;
        platform::ui::CmdUI ui(first, nullptr, nullptr, &menu);
        app->OnCmdMsg(first, platform::ui::CmdCode::UpdateUI, &ui);
        std::vector<std::pair<int, std::string>> items;
        // Each item becomes its command id and its text, with " (grayed)" added when disabled. An
        // action that carries no command id is reported as 0.
        for (QAction* action : menu.actions())
            items.emplace_back(platform::ui::MenuResources::CommandIdOf(*action).value_or(0),
                               action->text().toStdString() + (action->isEnabled() ? "" : " (grayed)"));
        return items;
    }
};

TEST_F(ReturnStates, SelectStateAddsCaliforniaAndTheStepBarShowsIt)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    {
        // The state step offers the loaded states; none is chosen here.
        TestSupport::DialogScript offer;
        offer.ExpectType<CAddStates>(platform::IDCANCEL);
        QTest::mouseClick(Interview()->StepBar().StepTab(4), Qt::LeftButton);
        Pump();
    }
    // Cancelling the offer does not undo the move: the step bar stands on the state step although
    // no state was chosen.
    ASSERT_EQ(Interview()->StepBar().CurrentStep(), 4);
    // The captions are taken before a state is added. A count of 0 here and 1 afterwards shows
    // that the command added the entry, and added it once.
    const std::vector<std::string> before = Interview()->StepBar().SubStepCaptions();
    EXPECT_EQ(std::count(before.begin(), before.end(), "California"), 0);

    QAction* select = MenuCommand(ProgramCommand::SelectState);
    ASSERT_NE(select, nullptr) << "Return > State > Select State...";
    std::vector<std::string> listed;
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<CAddStates>(platform::IDOK, [&](CAddStates& dialog) {
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Select State(s)");
        // The lines are read before Mark changes one, so they show the dialog as it opened.
        listed = Lines(*dialog.StateList());
        Mark(dialog, "California", true);
    });
    select->trigger();
    Pump();

    EXPECT_EQ(listed, (std::vector<std::string>{"California", "Florida", "New York"}));
    // Stops the test before the pointer is used in the next line.
    ASSERT_NE(State("CA"), nullptr);
    EXPECT_TRUE(State("CA")->IsActive());
    EXPECT_FALSE(State("NY")->IsActive());
    const std::vector<std::string> after = Interview()->StepBar().SubStepCaptions();
    EXPECT_EQ(std::count(after.begin(), after.end(), "California"), 1);
    // Every loaded state has now been offered; the return is changed.
    EXPECT_EQ(StateRecords::ReadStatesDisplayed(theModuleManager), "CAFLNY");
    EXPECT_TRUE(app->GetActiveDocument()->IsModified());

    // The state sub-menus list the active states from then on.
    EXPECT_EQ(SubMenu(ProgramCommand::StatePaperFirst), (std::vector<std::pair<int, std::string>>{{181, "&California"}}));
    EXPECT_EQ(SubMenu(ProgramCommand::StateExtensionFirst), (std::vector<std::pair<int, std::string>>{{399, "&California"}}));
    // New York is not active, so the city sub-menu holds just a grayed placeholder under its own
    // command id.
    EXPECT_EQ(SubMenu(ProgramCommand::CityExtension),
              (std::vector<std::pair<int, std::string>>{{3670, "N/A (grayed)"}}));
}

TEST_F(ReturnStates, StateSubMenusWithoutAndWithNewYork)
{
    NewReturn();
    // Without an active state the first command id carries an item for selecting one, so the
    // sub-menu is never empty.
    EXPECT_EQ(SubMenu(ProgramCommand::StatePaperFirst), (std::vector<std::pair<int, std::string>>{{181, "&Select state..."}}));
    // New York is made active before California, yet California is expected first, with id 399,
    // and New York second, with 400. The ids count up in menu order and do not depend on the order
    // of activation.
    State("NY")->SetActive(1);
    State("CA")->SetActive(1);
    EXPECT_EQ(SubMenu(ProgramCommand::StateExtensionFirst),
              (std::vector<std::pair<int, std::string>>{{399, "&California"}, {400, "&New York"}}));
    EXPECT_EQ(SubMenu(ProgramCommand::CityExtension), (std::vector<std::pair<int, std::string>>{{3670, "&New York"}}));
}

// The program around the dialog, as the test sets it.
struct ScriptedHost : IStateDialogHost {
    // With these starting values OK goes through when a state is added or nothing is changed. The
    // refusal cases below alter just the fields that put a state in use.
    bool interview = true;
    int step = 3;
    int historyModule = -1;
    int interviewModule = 1;
    bool formsView = false;
    int shownModule = 0;
    // The counter is needed beside the flag: a refresh that never came and a refresh reporting no
    // change both leave refreshedChanged false.
    int refreshes = 0;
    bool refreshedChanged = false;
    void MarkReturnModified() override {}
    bool InterviewViewCurrent() override { return interview; }
    int CurrentQuestionStep() override { return step; }
    int NewestHistoryQuestionModule() override { return historyModule; }
    int CurrentInterviewModule() override { return interviewModule; }
    bool FormsViewCurrent() override { return formsView; }
    int ShownFormModule() override { return shownModule; }
    // Fixed to false, so a refusal for a shown form has to come from FormsViewCurrent and
    // ShownFormModule.
    bool HasOpenForms(CTaxModule&) override { return false; }
    void RefreshStateStep(bool changed) override
    {
        ++refreshes;
        refreshedChanged = changed;
    }
    void ShowProgramHelp() override {}
};

TEST_F(ReturnStates, RemovalsRefusedWhereTheStateIsInUse)
{
    NewReturn();
    struct Case {
        const char* what;
        ScriptedHost host;
        const char* cleared;
        std::vector<const char*> messages;
    };
    // Each situation is built from a default host by changing the fields that matter. In these
    // cases module 2 goes with California and module 3 with New York, as the expected messages
    // show.
    ScriptedHost filing;
    filing.step = 6;
    ScriptedHost stateQuestion;
    stateQuestion.historyModule = 2;
    ScriptedHost alerts;
    alerts.historyModule = 1;
    alerts.interviewModule = 3;
    // Filing step and state question at once: the dialog is expected to give both messages, not to
    // stop at the first.
    ScriptedHost both = filing;
    both.historyModule = 2;
    ScriptedHost formsView;
    formsView.interview = false;
    formsView.formsView = true;
    // Here the index is asked from the module manager, so it names California whatever place its
    // module was loaded in.
    formsView.shownModule = theModuleManager.GetModuleIndex("CA");
    const std::vector<Case> cases = {
        {"filing step", filing, "California", {"States cannot be removed while in the Filing Step"}},
        {"state question", stateQuestion, "California", {"You cannot remove the CA state module while in the Q&A"}},
        {"alerts", alerts, "New York", {"You cannot remove the NY state module while running the Alerts"}},
        {"both", both, "California", {"States cannot be removed", "You cannot remove the CA state module while in"}},
        {"form shown", formsView, "California",
         {"You must close all CA state forms before removing the CA state module"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both states are set active in every round, so a case starts from the same point even if
        // the one before it failed and removed a state.
        State("CA")->SetActive(1);
        State("NY")->SetActive(1);
        // A data record belonging to California. Removing the state would be expected to take it
        // along, so finding it afterwards shows the refusal came before any deletion.
        theDataManager.SetData("DL_CA_CA540_1_X", "x");
        // The dialog writes its refresh calls into the host, so each case works on its own copy
        // and the table stays constant.
        ScriptedHost host = c.host;
        TestSupport::PromptScript prompts;
        for (const char* message : c.messages) prompts.Expect(message, platform::IDOK);
        TestSupport::DialogScript dialogs;
        bool markBack = false;
        dialogs.ExpectType<CAddStates>(platform::IDOK, [&](CAddStates& dialog) { Mark(dialog, c.cleared, false); });
        CAddStates dialog(theModuleManager, host);
        // The script answers OK, yet the result must be IDCANCEL: a refused removal does not count
        // as an accepted dialog.
        EXPECT_EQ(dialog.DoModal(), platform::IDCANCEL);
        // The dialog object lives in the test and outlasts DoModal, so its list can still be read
        // here.
        markBack = dialog.StateList()->findItems(c.cleared, Qt::MatchExactly).front()->checkState() == Qt::Checked;
        EXPECT_TRUE(markBack) << "the mark is put back";
        EXPECT_TRUE(State("CA")->IsActive());
        EXPECT_TRUE(State("NY")->IsActive());
        EXPECT_TRUE(theDataManager.KeyExists("DL_CA_CA540_1_X")) << "nothing is deleted";
        // The interview is not told to redraw its state step when nothing changed.
        EXPECT_EQ(host.refreshes, 0);
    }

    // Another state than the one whose form is shown may go.
    ScriptedHost host = formsView;
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<CAddStates>(platform::IDOK, [&](CAddStates& dialog) { Mark(dialog, "New York", false); });
    CAddStates dialog(theModuleManager, host);
    EXPECT_EQ(dialog.DoModal(), platform::IDOK);
    EXPECT_FALSE(State("NY")->IsActive());
    EXPECT_TRUE(State("CA")->IsActive());
}

TEST_F(ReturnStates, OkTellsTheInterviewWhetherAStateChanged)
{
    NewReturn();
    // The first round checks Florida; the second presses OK with Florida already active and
    // nothing touched. Both must refresh exactly once, with true and then false as the argument.
    for (bool add : {true, false}) {
        ScriptedHost host;
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<CAddStates>(platform::IDOK, [&](CAddStates& dialog) {
            if (add) Mark(dialog, "Florida", true);
        });
        CAddStates dialog(theModuleManager, host);
        EXPECT_EQ(dialog.DoModal(), platform::IDOK);
        EXPECT_EQ(host.refreshes, 1);
        EXPECT_EQ(host.refreshedChanged, add);
    }
    // The second OK left Florida checked, so it must still be active after both rounds.
    EXPECT_TRUE(State("FL")->IsActive());
}

TEST_F(ReturnStates, CancelRecordsTheOfferedStatesOnce)
{
    NewReturn();
    // The record starts with New York alone. Cancelling appends the offered states it lacks,
    // giving "NY" + "CA" + "FL", and keeps the existing order; the second round finds all three
    // present and adds nothing.
    theDataManager.SetData(StateRecords::kStatesDisplayedKey, "NY");
    for (int round = 0; round < 2; ++round) {
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<CAddStates>(platform::IDCANCEL);
        EXPECT_EQ(app->States().RunAddStatesDialog(false), platform::IDCANCEL);
        EXPECT_EQ(StateRecords::ReadStatesDisplayed(theModuleManager), "NYCAFL");
    }
    // Being offered is recorded even on Cancel, but it does not put a state into the return.
    EXPECT_FALSE(State("CA")->IsActive());
}

TEST_F(ReturnStates, NewStateInstruction)
{
    NewReturn();
    std::string instruction;
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<CAddStates>(platform::IDCANCEL,
                                   [&](CAddStates& dialog) { instruction = dialog.Instruction()->text().toStdString(); });
    // The argument picks the wording: true is expected to show the new-state instruction. The text
    // is copied by the callback while the dialog is open.
    app->States().RunAddStatesDialog(true);
    EXPECT_EQ(instruction, CAddStates::kNewStateInstruction);
}

TEST_F(ReturnStates, ResetStateDataStartsOnlyTheCheckedStateOver)
{
    NewReturn();
    State("CA")->SetActive(1);
    State("NY")->SetActive(1);
    // A line-item detail record of each state.
    theDataManager.SetData("DL_CA_CA540_1_X", "x");
    // The two records differ by the state code in their key, which lets the test see that the
    // reset takes New York's and leaves California's.
    theDataManager.SetData("DL_NY_IT201_1_X", "x");

    QAction* reset = MenuCommand(ProgramCommand::ResetStateData);
    ASSERT_NE(reset, nullptr) << "Return > State > Reset State Data";
    std::vector<std::string> listed;
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<CResetStateDataDlg>(platform::IDOK, [&](CResetStateDataDlg& dialog) {
        listed = Lines(*dialog.StateList());
        Mark(dialog, "New York", true);
    });
    reset->trigger();
    Pump();
    // Florida is loaded but not active, so it is not offered for a reset, and neither listed state
    // is checked beforehand.
    EXPECT_EQ(listed, (std::vector<std::string>{"California", "New York"}));
    EXPECT_TRUE(theDataManager.KeyExists("DL_CA_CA540_1_X"));
    EXPECT_FALSE(theDataManager.KeyExists("DL_NY_IT201_1_X"));
    // A reset clears the state's data but leaves the state in the return, unlike clearing its mark
    // in the Select State dialog.
    EXPECT_TRUE(State("NY")->IsActive());
    EXPECT_TRUE(State("CA")->IsActive());
}

TEST_F(ReturnStates, ReturnWithoutStateModulesGetsTheNoStateNotice)
{
    // A corporation's return: no state module is installed for it here.
    AppTest::StageType(QUORIN_MODULE_DIR, program, "1120");
    // The 1120 type is staged before the switch, and the new return is made after it, so that the
    // return belongs to the new product.
    ASSERT_TRUE(app->SwitchProduct(CTaxApp::k1120));
    NewReturn();
    // The one module is the federal one. This guards the test's premise: with a state module
    // present, Select State would open the list of states instead.
    ASSERT_EQ(theModuleManager.GetModuleCount(), 1);
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<CNoStateDlg>(platform::IDCANCEL,
                                    [](CNoStateDlg& notice) { EXPECT_EQ(notice.ActionId(), CNoStateDlg::kInstallState); });
    QAction* select = MenuCommand(ProgramCommand::SelectState);
    ASSERT_NE(select, nullptr);
    select->trigger();
    Pump();
    EXPECT_EQ(dialogs.Pending(), 0u);
}

// State > File State Return > File Electronically on a return without state
// modules: the no-state notice with its offers, and no filing page. With
// states it goes to the filing step and switches auto-save off for the run.
TEST_F(ReturnStates, FileStateElectronicallyWithoutStateModulesGetsTheNoStateNotice)
{
    AppTest::StageType(QUORIN_MODULE_DIR, program, "1120");
    ASSERT_TRUE(app->SwitchProduct(CTaxApp::k1120));
    NewReturn();
    ASSERT_EQ(theModuleManager.GetModuleCount(), 1);
    QAction* file = MenuCommand(ProgramCommand::FileStateElectronically);
    ASSERT_NE(file, nullptr) << "Return > State > File State Return > File Electronically";
    // The question on screen is kept so that the check after the command can tell whether the
    // interview moved.
    const std::string before = Shown();
    bool offersInstall = false;
    TestSupport::PromptScript noBox;  // the command's own box would show here
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<CNoStateDlg>(platform::IDCANCEL, [&](CNoStateDlg& notice) {
        offersInstall = notice.ActionId() == CNoStateDlg::kInstallState;
    });
    file->trigger();
    Pump();
    EXPECT_EQ(dialogs.Pending(), 0u) << "no no-state notice";
    EXPECT_TRUE(offersInstall);
    EXPECT_TRUE(noBox.Prompts().empty());
    EXPECT_EQ(Shown(), before);
    // Auto-save is not set in this test, so the check counts on the setting being 1 when the
    // program starts.
    EXPECT_EQ(app->Settings().autoSave, 1) << "nothing is filed";
}

// The same on an individual return whose states are installed but none is
// in the return.
TEST_F(ReturnStates, FileStateElectronicallyWithNoStateInTheReturnGetsTheNoStateNotice)
{
    NewReturn();
    // The two counts together make the situation: modules beyond the federal one are loaded, but
    // the federal one alone is active. The notice must depend on active states, not on installed
    // ones.
    ASSERT_GT(theModuleManager.GetModuleCount(), 1) << "states installed";
    ASSERT_EQ(theModuleManager.GetActiveModuleCount(), 1) << "none in the return";
    // Set to 1 explicitly so that an unchanged value at the end means the command stopped before
    // switching it off.
    app->Settings().autoSave = 1;
    const std::string before = Shown();
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<CNoStateDlg>(platform::IDCANCEL);
    MenuCommand(ProgramCommand::FileStateElectronically)->trigger();
    Pump();
    EXPECT_EQ(dialogs.Pending(), 0u) << "no no-state notice";
    EXPECT_EQ(Shown(), before) << "no filing page";
    EXPECT_EQ(app->Settings().autoSave, 1);
}

TEST_F(ReturnStates, FileStateElectronicallyWithStatesGoesToFilingWithoutAutoSave)
{
    NewReturn();
    State("NY")->SetActive(1);
    app->Settings().autoSave = 1;
    // Nothing is expected, so the no-state notice must not appear once New York is active.
    TestSupport::DialogScript none;
    MenuCommand(ProgramCommand::FileStateElectronically)->trigger();
    Pump();
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_STEP6PREP");
    // It was set to 1 above, so the 0 comes from the command itself.
    EXPECT_EQ(app->Settings().autoSave, 0);
}

// The state step's tab in a return whose states are loaded but none chosen:
// the loaded states are offered, and the state chosen there is what the step
// then shows; once a state is active the tab goes straight to it.
TEST_F(ReturnStates, StateStepOffersTheLoadedStatesWhenNoneIsActive)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    const auto clickStateStep = [&] {
        QTest::mouseClick(Interview()->StepBar().StepTab(4), Qt::LeftButton);
        Pump();
    };
    {
        TestSupport::DialogScript offer;
        offer.ExpectType<CAddStates>(platform::IDCANCEL);
        clickStateStep();
        // Checked inside the block, while this script is still in force; the next block then
        // starts with a fresh one.
        EXPECT_EQ(offer.Pending(), 0u);
    }
    // After Cancel the step is current but its state questions are not shown, since no state is
    // active for them.
    EXPECT_NE(Shown(), "IV_USINTERVIEW_STATEQNA");
    EXPECT_EQ(Interview()->StepBar().CurrentStep(), 4);
    {
        TestSupport::DialogScript offer;
        offer.ExpectType<CAddStates>(platform::IDOK, [](CAddStates& dialog) { Mark(dialog, "California", true); });
        clickStateStep();
        EXPECT_EQ(offer.Pending(), 0u);
    }
    ASSERT_TRUE(State("CA")->IsActive());
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_STATEQNA");
    // Nothing is offered any more (an unexpected dialog fails the test).
    TestSupport::DialogScript none;
    TestSupport::PromptScript noMessage;
    // Goes back to the first step beforehand. Without this the state question would still be on
    // screen and the check after the click would pass even if the click did nothing.
    app->Views().GotoInterviewQuestion("IV_USInterview", "Step1", 1);
    Pump();
    clickStateStep();
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_STATEQNA");
    EXPECT_TRUE(noMessage.Prompts().empty());
}

// A return type without state modules: the state step's tab shows the
// no-state notice, whatever the client's state, then the step's question.
TEST_F(ReturnStates, StateStepWithoutStateModulesShowsTheNoStateNotice)
{
    AppTest::StageType(QUORIN_MODULE_DIR, program, "1120");
    ASSERT_TRUE(app->SwitchProduct(CTaxApp::k1120));
    NewReturn();
    ASSERT_EQ(theModuleManager.GetModuleCount(), 1);
    ASSERT_NE(Interview(), nullptr);
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<CNoStateDlg>(platform::IDCANCEL);
    QTest::mouseClick(Interview()->StepBar().StepTab(4), Qt::LeftButton);
    Pump();
    EXPECT_EQ(dialogs.Pending(), 0u);
    // Closing the notice still lets the step open, on the question meant for a return without
    // states.
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_STEP4NOSTATE");
    EXPECT_EQ(Interview()->StepBar().CurrentStep(), 4);
}

TEST_F(ReturnStates, NoStateNoticeStaysAwayForStatesWithoutIncomeTaxUnlessAsked)
{
    NewReturn();
    FormLocator(&theModuleManager, "USWTPINFO", 1, true).SetText("State", 0, "TX");
    // The rest of the test relies on ClientState following the field just set. If it does not, the
    // test is skipped, since the notice would then be judged on some other state.
    if (std::string(theModuleManager.GetFederalModule()->GetNamedTextString("ClientState").c_str()) != "TX")
        GTEST_SKIP() << "the stand-in's ClientState does not follow the taxpayer's state";
    {
        TestSupport::DialogScript dialogs;  // nothing expected
        // The second argument is what differs between the two calls. With 0 the notice stays away
        // for TX; with 1, below, it is shown for the same state.
        app->States().DisplayNoStateDlg(0, 0);
    }
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<CNoStateDlg>(platform::IDCANCEL);
    app->States().DisplayNoStateDlg(0, 1);
}

TEST_F(ReturnStates, StateQaWithoutActiveStateOffersTheStatesFirst)
{
    NewReturn();
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<CAddStates>(platform::IDCANCEL);
    QAction* stateQa = MenuCommand(ProgramCommand::StateQa);
    ASSERT_NE(stateQa, nullptr);
    stateQa->trigger();
    Pump();
    // With the offer cancelled there is still no active state, so the command ends on the no-state
    // question and not on the state questions.
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_STEP4NOSTATE");

    // With a state chosen in the offer the state questions follow.
    TestSupport::DialogScript choose;
    choose.ExpectType<CAddStates>(platform::IDOK, [](CAddStates& dialog) { Mark(dialog, "New York", true); });
    // The same menu action runs again; the only difference is that a state is now checked in the
    // offer, and that alone changes which question follows.
    stateQa->trigger();
    Pump();
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_STATEQNA");
}

TEST_F(ReturnStates, StepCommandsGoToTheirQuestionOrSayTheyAreNotThereYet)
{
    NewReturn();
    QAction* federalQa = MenuCommand(ProgramCommand::FederalQa);
    ASSERT_NE(federalQa, nullptr) << "Return > Federal QA";
    federalQa->trigger();
    Pump();
    // Each command must end on its own question. Going to step 3 first and then back to step 1
    // shows that the second command really moved the interview.
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_STEP3");
    QAction* basic = MenuCommand(ProgramCommand::BasicInformation);
    ASSERT_NE(basic, nullptr) << "Return > Basic Information";
    basic->trigger();
    Pump();
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_STEP1");

    // The stand-ins hold no alerts script: the alerts are listed, and a new
    // return has none.
    TestSupport::PromptScript prompts;
    prompts.Expect("The review found no alerts in this return.", platform::IDOK);
    QAction* alerts = MenuCommand(ProgramCommand::Alerts);
    ASSERT_NE(alerts, nullptr) << "Return > Review > Alerts";
    alerts->trigger();
    Pump();
    EXPECT_EQ(prompts.Pending(), 0u);
    // Listing the alerts in a message leaves the interview on the question it was showing.
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_STEP1");
}

// A plain TEST without the fixture: the mapping from command to question name is a static function
// and needs no running program.
TEST(ReturnStepQuestions, LifeEventsDependsOnTheReturnType)
{
    // The flag matters for Life Events: false gives "Step2Prep", true gives "Step2".
    EXPECT_EQ(AppReturnMenu::ReturnStepQuestion(ProgramCommand::LifeEvents, false), "Step2Prep");
    EXPECT_EQ(AppReturnMenu::ReturnStepQuestion(ProgramCommand::LifeEvents, true), "Step2");
    EXPECT_EQ(AppReturnMenu::ReturnStepQuestion(ProgramCommand::BasicInformation, true), "Step1");
    EXPECT_EQ(AppReturnMenu::ReturnStepQuestion(ProgramCommand::NextYear, false), "Step7");
    // An id that is none of the step commands gives an empty name, so a caller can tell that there
    // is no question to go to.
    EXPECT_EQ(AppReturnMenu::ReturnStepQuestion(1, false), "");
}

}  // namespace

#include "app/frame/CMainFrame.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <iterator>
#include <vector>

#include "app/frame/CTaxBar.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/constants/WindowMessages.h"
#include "platform/core/Prompt.h"
#include "platform/ui/MenuResources.h"
#include "platform/ui/ResourceLoader.h"
#include "tests/app/frame/FrameFixture.h"
#include "tests/modules/interface/ModuleMocks.h"
#include "tests/support/DialogScript.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PromptScript.h"
#include "view/controls/CDIBButton.h"

namespace {

using namespace FrameTest;
using ::testing::_;
using ::testing::Invoke;
using ::testing::NiceMock;

class MainFrameTest : public FrameFixture {};

// Answers the auto-save question and counts the questions.
struct AutoSaveAnswer : FixtureFrameServices {
    int asked = 0;
    // Accepting is the default, so a tick that asks goes on to save; a test that declines sets
    // IDCANCEL before the clock moves.
    int answer = platform::IDOK;
    int RunAutoSaveDialog(QWidget&) override
    {
        ++asked;
        return answer;
    }
};

// The federal module is loaded; the e-file markers set are recorded.
struct FederalLoaded : FixtureFrameServices {
    // Kept in call order, since the comparison is with the whole list and not just with the last
    // value of a field.
    std::vector<std::pair<std::string, int>> markers;
    bool IsFederalLoaded() override { return true; }
    void SetFederalField(const std::string& field, int value) override { markers.emplace_back(field, value); }
};

// ---- the frame's services ----

// The null services stand for the rest of the program: the frame goes
// through its start-up tasks, the auto-save question, the messages of
// subsystems that are not there and its close.
TEST_F(MainFrameTest, BuiltOverTheNullServicesTheFrameRunsWithoutTheProgram)
{
    UseFrameServices<NullFrameServices>();
    CMainFrame* frame = OpenModifiedInInterview();
    EXPECT_EQ(frame->windowTitle().toStdString(), "Smith.qa6 - Quorin 2016");
    EXPECT_EQ(frame->SendMessage(WindowMessage::StartupTasks), 1);
    EXPECT_TRUE(frame->IsStartupDone());
    {
        TestSupport::LogCapture log;
        EXPECT_EQ(frame->SendMessage(WindowMessage::ExplorerBarCommand, 1, 2), 1);
        EXPECT_EQ(frame->SendMessage(WindowMessage::InterviewEnd), 0);
        EXPECT_EQ(frame->SendMessage(WindowMessage::ResumeLastPlace), 0);
        for (const char* request : {"forms explorer bar", "OpenForm", "ResumeLastPlace"})
            EXPECT_TRUE(log.Contains(2, std::string("CMainFrame ") + request + ": not available in this build"))
                << request << "\n"
                << log.Dump();
    }
    {
        // IDCANCEL declines auto-save. The tick raises the dialog, the script answers it and
        // Pending drops from 1 to 0; AUTOSAVE then becomes 0 and the return stays unsaved.
        TestSupport::DialogScript dialogs;
        dialogs.Expect("CAutoSaveDlg", platform::IDCANCEL);
        clock_.Advance(CMainFrame::kAutoSavePeriodMs);
        EXPECT_EQ(dialogs.Pending(), 0u);
    }
    EXPECT_EQ(services_.Get("SETTINGS", "AUTOSAVE"), "0");
    EXPECT_EQ(Doc()->saves, 0);

    // Nothing was saved, so the return is still modified and closing asks about it. The script has
    // to exist first, because the question comes up inside the WM_CLOSE call.
    TestSupport::PromptScript prompts;
    prompts.Expect("Save changes", platform::IDNO);
    frame->SendMessage(WM_CLOSE);
    // The close may already have deleted the frame. Testing frame_ first lets the short circuit
    // keep the raw pointer from being read in that case.
    EXPECT_TRUE(frame_.isNull() || frame->IsBeingDestroyed());
}

// ---- the auto-save timer ----

TEST_F(MainFrameTest, FirstTickAsksOnceThenLaterTicksSave)
{
    const int& asked = UseFrameServices<AutoSaveAnswer>().asked;
    CMainFrame* frame = OpenModifiedInInterview();
    EXPECT_EQ(frame->GetAutoSaveTimer(), CMainFrame::kAutoSaveTimer);

    clock_.Advance(CMainFrame::kAutoSavePeriodMs);  // the question, then the first save
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Doc()->saves, 1);
    EXPECT_FALSE(Doc()->IsModified());
    // The two settings are separate: AUTOSAVE holds the user's choice and AUTOSAVEDLG records that
    // the question was answered. Accepting leaves 1 and 1, declining leaves 0 and 1.
    EXPECT_EQ(services_.Get("SETTINGS", "AUTOSAVE"), "1");
    EXPECT_EQ(services_.Get("SETTINGS", "AUTOSAVEDLG"), "1");
    EXPECT_TRUE(frame->IsAutoSaveAsked());

    clock_.Advance(CMainFrame::kAutoSavePeriodMs);  // not modified: nothing to save
    EXPECT_EQ(Doc()->saves, 1);
    // The second period found nothing to save. With the return modified again, the third period is
    // split one millisecond before its end, which pins the save to the tick itself.
    Doc()->SetModifiedFlag(true);
    clock_.Advance(CMainFrame::kAutoSavePeriodMs - 1);
    EXPECT_EQ(Doc()->saves, 1);
    clock_.Advance(1);
    EXPECT_EQ(Doc()->saves, 2);
    EXPECT_EQ(asked, 1);
}

TEST_F(MainFrameTest, TheQuestionIsTheAutoSaveDialog)
{
    OpenModifiedInInterview();
    TestSupport::DialogScript dialogs;
    dialogs.Expect("CAutoSaveDlg", platform::IDOK);
    clock_.Advance(CMainFrame::kAutoSavePeriodMs);
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(Doc()->saves, 1);
    clock_.Advance(CMainFrame::kAutoSavePeriodMs);  // never asked again (the script would fail)
}

TEST_F(MainFrameTest, DecliningTurnsAutoSaveOffForGood)
{
    // The application's own flag.
    struct Declining : AutoSaveAnswer {
        bool appFlag = true;
        bool GetAutoSave() override { return appFlag; }
        void SetAutoSave(bool on) override { appFlag = on; }
    };
    Declining& services = UseFrameServices<Declining>();
    services.answer = platform::IDCANCEL;
    OpenModifiedInInterview();
    // Nothing gets saved, so the return stays modified for three periods and the later ticks have
    // the same reason to ask as the first. A count of 1 shows that the refusal is remembered.
    clock_.Advance(3 * CMainFrame::kAutoSavePeriodMs);
    EXPECT_EQ(services.asked, 1);
    EXPECT_FALSE(services.appFlag);
    EXPECT_EQ(Doc()->saves, 0);
    EXPECT_EQ(services_.Get("SETTINGS", "AUTOSAVE"), "0");
    EXPECT_EQ(services_.Get("SETTINGS", "AUTOSAVEDLG"), "1");
}

TEST_F(MainFrameTest, QuestionWaitsWhileTheProgramIsInTheBackground)
{
    const int& asked = UseFrameServices<AutoSaveAnswer>().asked;
    CMainFrame* frame = OpenModifiedInInterview();
    frame->OnActivateApp(false);

    // In seconds from the opening: the tick at 180 and the retry at 190 find the program in the
    // background; after activation the retry at 200 asks and saves.
    clock_.Advance(CMainFrame::kAutoSavePeriodMs);
    EXPECT_EQ(asked, 0);
    // Retried every ten seconds, not every three minutes.
    clock_.Advance(CMainFrame::kAutoSaveRetryMs);
    EXPECT_EQ(asked, 0);
    // A postponed question must leave this setting absent. A stored 1 would mark it as answered,
    // and the user would not be asked on coming back.
    EXPECT_EQ(services_.Get("SETTINGS", "AUTOSAVEDLG"), std::nullopt);

    frame->OnActivateApp(true);
    clock_.Advance(CMainFrame::kAutoSaveRetryMs);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Doc()->saves, 1);
}

TEST_F(MainFrameTest, QuestionIsNeverShownOverAnotherDialog)
{
    const int& asked = UseFrameServices<AutoSaveAnswer>().asked;
    CMainFrame* frame = OpenModifiedInInterview();
    // show() returns at once, unlike exec(), so the test can go on moving the clock while the
    // modal dialog is up.
    auto* other = new QDialog(frame);
    other->setModal(true);
    other->show();
    clock_.Advance(CMainFrame::kAutoSavePeriodMs + CMainFrame::kAutoSaveRetryMs);
    EXPECT_EQ(asked, 0);
    other->hide();
    delete other;
    clock_.Advance(CMainFrame::kAutoSaveRetryMs);
    EXPECT_EQ(asked, 1);
}

// A key or a click in any window of the program means the user is at work:
// the question waits for ten seconds without one (typing in the frame took
// the question's keys for the file name; a Continue clicked as it came did
// not move on).
TEST_F(MainFrameTest, QuestionWaitsWhileTheUserTypes)
{
    const int& asked = UseFrameServices<AutoSaveAnswer>().asked;
    CMainFrame* frame = OpenModifiedInInterview();
    // Forty keys, five seconds apart, fill 200 seconds. The question falls due at 180 and is tried
    // again at 190 and 200, and at each of these moments the last key is just five seconds old.
    for (int second = 0; second < 200; second += 5) {
        QTest::keyClick(frame, Qt::Key_A);
        clock_.Advance(5000);
    }
    EXPECT_EQ(asked, 0);
    // A click (on a page's Continue, say) is work too.
    QTest::mouseClick(frame, Qt::LeftButton);
    // The click came at 200 seconds, so the retry at 210 still counts it as work. The ten seconds
    // up to 220 are quiet, and the question is asked there.
    clock_.Advance(CMainFrame::kAutoSaveRetryMs);  // a click since the tick before
    EXPECT_EQ(asked, 0);
    clock_.Advance(CMainFrame::kAutoSaveRetryMs);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Doc()->saves, 1);
    // Then every three minutes again.
    Doc()->SetModifiedFlag(true);
    // The period runs from the late save at 220 seconds and not from the tick that was first due,
    // so the next save comes at 400.
    clock_.Advance(CMainFrame::kAutoSavePeriodMs - 1);
    EXPECT_EQ(Doc()->saves, 1);
    clock_.Advance(1);
    EXPECT_EQ(Doc()->saves, 2);
}

// Once the question was answered the save, which for a return without a
// file brings a notice and the file picker, waits for the same moment: no
// dialog in front, no typing; then timer 1 keeps its period again.
TEST_F(MainFrameTest, AnsweredBeforeTheSaveWaitsForTheDialogAndTheTyping)
{
    // Stored before the frame opens, this marks the question as answered, so a tick goes straight
    // to the save.
    services_.Set("SETTINGS", "AUTOSAVEDLG", 1);
    const int& autoSaveRuns = UseFrameServices<FixtureFrameServices>().autoSaveRuns;
    CMainFrame* frame = OpenModifiedInInterview();
    auto* other = new QDialog(frame);
    other->setModal(true);
    other->show();
    clock_.Advance(CMainFrame::kAutoSavePeriodMs + 3 * CMainFrame::kAutoSaveRetryMs);
    EXPECT_EQ(autoSaveRuns, 0);
    // The key goes to the other dialog, since typing outside the frame has to hold the save back
    // too. It was typed at 210 seconds, so the retry at 220 still waits and the one at 230 saves.
    QTest::keyClick(other, Qt::Key_B);
    other->hide();
    delete other;
    clock_.Advance(CMainFrame::kAutoSaveRetryMs);  // typed in the dialog just before
    EXPECT_EQ(autoSaveRuns, 0);
    clock_.Advance(CMainFrame::kAutoSaveRetryMs);
    EXPECT_EQ(autoSaveRuns, 1);
    EXPECT_EQ(Doc()->saves, 1);
    EXPECT_TRUE(frame->IsInterfaceIdle());
    // Then every three minutes again.
    Doc()->SetModifiedFlag(true);
    // Measured from the delayed save at 230 seconds, the next one is due at 410.
    clock_.Advance(CMainFrame::kAutoSavePeriodMs - 1);
    EXPECT_EQ(autoSaveRuns, 1);
    clock_.Advance(1);
    EXPECT_EQ(autoSaveRuns, 2);
}

TEST_F(MainFrameTest, NothingHappensForAnUnmodifiedReturnOrWhileTheViewSwitches)
{
    const int& asked = UseFrameServices<AutoSaveAnswer>().asked;
    // The conditions are tried in turn: an unmodified return, then a modified one with auto-save
    // disallowed, then a modified one with it allowed. The first two stages last two periods, so a
    // question that came one tick late would be caught as well.
    CMainFrame* frame = Open();
    ShowView<CTaxView>(*frame);
    clock_.Advance(2 * CMainFrame::kAutoSavePeriodMs);
    EXPECT_EQ(asked, 0);

    Doc()->SetModifiedFlag(true);
    frame->SetAutoSaveAllowed(false);
    clock_.Advance(2 * CMainFrame::kAutoSavePeriodMs);
    EXPECT_EQ(asked, 0);
    frame->SetAutoSaveAllowed(true);
    clock_.Advance(CMainFrame::kAutoSavePeriodMs);
    EXPECT_EQ(asked, 1);
}

// Once the question was answered each tick is the application's auto-save
// (which decides by the view and the return's name, see the application's
// tests); the frame only asks while the return is modified.
TEST_F(MainFrameTest, AnsweredBeforeHandsEachTickOfAModifiedReturnToTheApplication)
{
    services_.Set("SETTINGS", "AUTOSAVEDLG", 1);
    struct NeverAsked : FixtureFrameServices {
        int RunAutoSaveDialog(QWidget&) override
        {
            ADD_FAILURE() << "asked again";
            return platform::IDCANCEL;
        }
    };
    const int& autoSaveRuns = UseFrameServices<NeverAsked>().autoSaveRuns;
    OpenModifiedInInterview();
    clock_.Advance(CMainFrame::kAutoSavePeriodMs);
    EXPECT_EQ(autoSaveRuns, 1);
    EXPECT_EQ(Doc()->saves, 1);
    // The save cleared the modified flag, so two more ticks pass without a hand-over until the
    // flag is set again.
    clock_.Advance(2 * CMainFrame::kAutoSavePeriodMs);  // saved: not modified
    EXPECT_EQ(autoSaveRuns, 1);
    Doc()->SetModifiedFlag(true);
    clock_.Advance(CMainFrame::kAutoSavePeriodMs);
    EXPECT_EQ(autoSaveRuns, 2);
}

TEST_F(MainFrameTest, WithoutTheApplicationTheTickSavesNothing)
{
    services_.Set("SETTINGS", "AUTOSAVEDLG", 1);
    UseFrameServices<NullFrameServices>();  // no application's auto-save
    OpenModifiedInInterview();
    clock_.Advance(2 * CMainFrame::kAutoSavePeriodMs);
    // The frame itself writes nothing on a tick. With no application to do the save, the modified
    // flag has to stay set, since it is what makes a later close ask about the changes.
    EXPECT_EQ(Doc()->saves, 0);
    EXPECT_TRUE(Doc()->IsModified());
}

TEST_F(MainFrameTest, FirmwideEditionAlsoDrivesAutoSaveFromTheReminderTimer)
{
    services_.Set("SETTINGS", "AUTOSAVEDLG", 1);
    // In this edition the reminder timer is running after the start-up tasks; in the next test,
    // which does not override the edition, it is not.
    struct Firmwide : FixtureFrameServices {
        bool IsFirmwideEdition() override { return true; }
    };
    UseFrameServices<Firmwide>();
    CMainFrame* frame = OpenModifiedInInterview();
    EXPECT_EQ(frame->SendMessage(WindowMessage::StartupTasks), 1);
    EXPECT_TRUE(frame->HasTimer(CMainFrame::kReminderTimer));
    clock_.Advance(CMainFrame::kReminderPeriodMs);
    EXPECT_EQ(Doc()->saves, 1);
}

// ---- private messages and start-up tasks ----

TEST_F(MainFrameTest, ReturnOpenedPostsTheStartupTasks)
{
    struct CountsCrashChecks : FixtureFrameServices {
        int crashChecks = 0;
        bool RecoverInterruptedReturn(CMainFrame&) override
        {
            ++crashChecks;
            return false;
        }
    };
    const int& crashChecks = UseFrameServices<CountsCrashChecks>().crashChecks;
    CMainFrame* frame = Open();
    // ReturnOpened answers 1 at once and leaves StartupTasks in the event queue, so IsStartupDone
    // is still false. processEvents delivers it, and a crash check count of 1 shows that the tasks
    // ran once.
    EXPECT_EQ(frame->SendMessage(WindowMessage::ReturnOpened, 7), 1);
    EXPECT_FALSE(frame->IsStartupDone());  // posted, not yet run
    QApplication::processEvents();
    EXPECT_TRUE(frame->IsStartupDone());
    EXPECT_EQ(crashChecks, 1);
    EXPECT_EQ(services_.Get("SETTINGS", "INITIALSTARTUP"), "0");
    EXPECT_EQ(services_.Get("SETTINGS", "BROWSERTESTED"), "1");
    EXPECT_FALSE(frame->HasTimer(CMainFrame::kReminderTimer));
}

TEST_F(MainFrameTest, FailedPreparerStartupStopsTheStartupTasks)
{
    struct NoPreparer : FixtureFrameServices {
        // A false here ends the tasks with the result 0 before INITIALSTARTUP is written, so the
        // start-up is not recorded as done.
        bool DoPrepStartup(CMainFrame&) override { return false; }
    };
    UseFrameServices<NoPreparer>();
    CMainFrame* frame = Open();
    EXPECT_EQ(frame->SendMessage(WindowMessage::StartupTasks), 0);
    EXPECT_FALSE(frame->IsStartupDone());
    EXPECT_EQ(services_.Get("SETTINGS", "INITIALSTARTUP"), std::nullopt);
}

TEST_F(MainFrameTest, FieldKindGoesToStatusPaneOne)
{
    CMainFrame* frame = Open();
    // The rows fix which flag wins. 0x2000000 together with 1 gives Overridden, while 1 alone
    // gives Protected; adding 4 to 2 turns Calculated into User entered. 0x24000000 shares no bit
    // with the flags of the other rows and still reads User entered.
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0x2000000 | 1, "Overridden field"},
        {1, "Protected field"},
        {2, "Calculated field"},
        {2 | 4, "User entered field"},  // calculated but open to input
        {0x8000000, "Estimated field"},
        {0x24000000, "User entered field"},
    };
    for (const auto& [flags, text] : cases) {
        NiceMock<ModuleMocks::MockCalcField> field;
        ON_CALL(field, HasFlag(_)).WillByDefault(Invoke([flags](std::uint32_t bits) { return (flags & bits) != 0; }));
        // The field's address travels as an LPARAM. SendMessage returns after the handler has run,
        // so the mock on the stack outlives its use.
        EXPECT_EQ(frame->SendMessage(WindowMessage::FieldState, 0, reinterpret_cast<LPARAM>(&field)), 1);
        EXPECT_EQ(frame->GetStatusPaneText(), text) << flags;
    }
}

TEST_F(MainFrameTest, ShowClientManagerMessagePicksTheTab)
{
    struct ViewSwitch : FixtureFrameServices {
        std::vector<int> tabs;
        bool ShowClientManager(int tab) override
        {
            tabs.push_back(tab);
            CMainFrame& frame = *CMainFrame::GetMainFrame();
            ShowView<CClientManager>(frame)->SetSubView(tab == 0 ? CClientManager::kClients : CClientManager::kReports);
            // The sub-view changes after the view is already showing, so the title is worked out
            // once more from the new sub-view.
            frame.UpdateTitle();
            return true;
        }
    };
    const std::vector<int>& tabs = UseFrameServices<ViewSwitch>().tabs;
    CMainFrame* frame = OpenModifiedInInterview();
    EXPECT_EQ(frame->SendMessage(WindowMessage::ClientManagerTab, 1), 1);
    EXPECT_EQ(frame->SendMessage(WindowMessage::ClientManagerTab, 0), 1);
    EXPECT_EQ(frame->SendMessage(WindowMessage::ClientManagerTab, 7), 1);
    EXPECT_EQ(tabs, (std::vector<int>{1, 0, 1})) << "0 the first tab, anything else the reports tab";
    EXPECT_EQ(frame->GetTitle(), "Quorin 2016 Preparer Edition - Professional Reports");
}

// Without the application's switch the commands for the client manager
// reach it only while it is showing.
TEST_F(MainFrameTest, WithoutTheApplicationOnlyAShowingClientManagerGetsItsCommands)
{
    CMainFrame* frame = Open();
    const std::string opened = Doc()->GetPathName();
    frame->SendMessage(WM_COMMAND, ID_FILE_NEW);  // Add Client Return: the client manager makes a new return
    EXPECT_TRUE(Doc()->GetPathName().empty());

    // The first return lost its path to the command, so the second part opens another one. Showing
    // the tax view takes the client manager away, and the same command then changes neither view
    // nor path.
    Open("Jones.qa6");
    ShowView<CTaxView>(*frame);
    TestSupport::LogCapture log;
    frame->SendMessage(WM_COMMAND, ID_FILE_NEW);
    EXPECT_TRUE(CMainFrame::IsInterviewViewActive());
    EXPECT_FALSE(Doc()->GetPathName().empty());
    EXPECT_TRUE(log.Contains("CMainFrame::ShowClientManager"));
    EXPECT_FALSE(opened.empty());
}

TEST_F(MainFrameTest, ControlBarsByTheirIds)
{
    CMainFrame* frame = Open();
    // isHidden reports the bar's own state; isVisible would also depend on whether the parents are
    // on screen.
    ASSERT_TRUE(frame->GetNavigationBar()->isHidden());
    frame->ShowControlBar(AFX_IDW_TOOLBAR, true);
    EXPECT_FALSE(frame->GetNavigationBar()->isHidden());
    EXPECT_TRUE(frame->GetExplorerBar()->isHidden());
    frame->ShowControlBar(CMainFrame::kExplorerBarId, true);
    EXPECT_FALSE(frame->GetExplorerBar()->isHidden());
    frame->ShowControlBar(AFX_IDW_TOOLBAR, false);
    frame->ShowControlBar(CMainFrame::kExplorerBarId, false);
    EXPECT_TRUE(frame->GetNavigationBar()->isHidden());
    EXPECT_TRUE(frame->GetExplorerBar()->isHidden());
    // The status bar is the framework's.
    frame->ShowControlBar(AFX_IDW_STATUS_BAR, false);
    EXPECT_TRUE(frame->statusBar()->isHidden());
    frame->ShowControlBar(AFX_IDW_STATUS_BAR, true);
    EXPECT_FALSE(frame->statusBar()->isHidden());
}

TEST_F(MainFrameTest, IdleAndCurrentFormMessagesReachTheView)
{
    CMainFrame* frame = Open();
    EXPECT_EQ(frame->SendMessage(WindowMessage::ValuesChanged), 1);
    EXPECT_EQ(frame->SendMessage(WindowMessage::CurrentModule), 0);  // the client manager shows no form
    EXPECT_EQ(frame->SendMessage(WindowMessage::InterfaceSwitched), 1);
}

// Each button of the navigation bar follows its command's state in the idle
// pass: here, without the application, only what the frame and the
// document carry out stays enabled; the client manager's button is off
// while it shows, and the buttons that stand for menu items follow those.
TEST_F(MainFrameTest, TheNavigationBarsButtonsFollowTheirCommandsInTheIdlePass)
{
    CMainFrame* frame = Open();
    ASSERT_NE(frame->GetTaxBar(), nullptr);
    // This message runs the idle pass that brings the buttons in line with their commands, so it
    // has to come before they are read.
    frame->SendMessage(WindowMessage::ValuesChanged);
    const struct {
        int command;
        bool enabled;
    } buttons[] = {
        {32861, false}, {32862, false}, {ProgramCommand::ClientManager, false}, {ID_FILE_SAVE, true},
        {32785, false}, {32854, false}, {ProgramCommand::ToolsCenter, true}, {103, false}, {294, false},
        {ProgramCommand::PrintCenter, false}, {478, false}, {platform::ui::ID_HELP, false},
    };
    // The table has to cover the whole bar: a button added to CTaxBar without a row here stops the
    // test before the comparison.
    ASSERT_EQ(std::size(buttons), CTaxBar::Buttons().size());
    for (const auto& button : buttons) {
        ASSERT_NE(frame->GetTaxBar()->Button(button.command), nullptr) << button.command;
        EXPECT_EQ(frame->GetTaxBar()->Button(button.command)->isEnabled(), button.enabled) << button.command;
    }
    ShowView<CTaxView>(*frame);
    frame->SendMessage(WindowMessage::ValuesChanged);
    EXPECT_TRUE(frame->GetTaxBar()->Button(ProgramCommand::ClientManager)->isEnabled());
}

// ---- title ----

TEST(MainFrameNames, ClientManagerTitles)
{
    // Sub-view 9 has no title of its own and falls back to the Client Manager title.
    const std::pair<int, const char*> cases[] = {
        {CClientManager::kClients, "Quorin 2016 Preparer Edition - Client Manager"},
        {CClientManager::kAppointments, "Quorin 2016 Preparer Edition - Appointment Manager"},
        {CClientManager::kReports, "Quorin 2016 Preparer Edition - Professional Reports"},
        {CClientManager::kDocuments, "Quorin 2016 Preparer Edition - Document Manager"},
        {9, "Quorin 2016 Preparer Edition - Client Manager"},
    };
    for (const auto& [subView, title] : cases) EXPECT_EQ(CMainFrame::ClientManagerTitle(subView), title);
}

TEST_F(MainFrameTest, TitleFollowsTheViewTheDocumentAndTheServerMode)
{
    // The overrides read members that the test changes while the frame is open. As long as title
    // is unset, the fixture's own title is used.
    struct Titles : FixtureFrameServices {
        int mode = 0;
        std::optional<std::string> title;
        int ServerMode() override { return mode; }
        std::string GetWindowTitle() override { return title ? *title : FixtureFrameServices::GetWindowTitle(); }
    };
    Titles& services = UseFrameServices<Titles>();
    int& mode = services.mode;
    CMainFrame* frame = Open();
    EXPECT_EQ(frame->windowTitle().toStdString(), "Quorin 2016 Preparer Edition - Client Manager");
    ShowView<CTaxView>(*frame);
    EXPECT_EQ(frame->windowTitle().toStdString(), "Smith.qa6 - Quorin 2016");
    Doc()->SetTitle("Jones.qa6");  // the framework re-titles the frame
    EXPECT_EQ(frame->windowTitle().toStdString(), "Jones.qa6 - Quorin 2016");
    // The frame cannot notice a change of this plain variable, so UpdateTitle has to be called.
    // Mode 0 adds nothing to the title, 1 adds Test Mode and 2 adds PreProd Mode.
    mode = 1;
    frame->UpdateTitle();
    EXPECT_EQ(frame->windowTitle().toStdString(), "Jones.qa6 - Quorin 2016 Test Mode");
    mode = 2;
    services.title = "Smith - Quorin 2016 Individual";
    frame->UpdateTitle();
    EXPECT_EQ(frame->windowTitle().toStdString(), "Smith - Quorin 2016 Individual PreProd Mode");
}

// ---- placement ----

TEST_F(MainFrameTest, WithoutStoredCoordinatesTheFrameFillsTheWorkArea)
{
    CMainFrame* frame = Open();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(frame->pos(), QPoint(0, 0));
    EXPECT_EQ(frame->minimumWidth(), frame->GetMinTrackWidth() + 200);
    EXPECT_EQ(frame->minimumHeight(), 750);
    EXPECT_LE(frame->GetMinTrackWidth(), screen.width());
}

TEST_F(MainFrameTest, PlacementIsSavedOnCloseAndRestored)
{
    services_.Set("WINCOORDS", "LPOS", 40);
    services_.Set("WINCOORDS", "TPOS", 30);
    // RPOS and BPOS are edges and not sizes: 1540 less 40 gives the width 1500, and 930 less 30
    // gives the height 900.
    services_.Set("WINCOORDS", "RPOS", 40 + 1500);
    services_.Set("WINCOORDS", "BPOS", 30 + 900);
    CMainFrame* frame = Open();
    EXPECT_EQ(frame->pos(), QPoint(40, 30));
    EXPECT_EQ(frame->size(), QSize(1500, 900));

    frame->move(60, 70);
    // Qt does not let resize go below the minimum size. The height of 800 stays above the minimum
    // of 750; a smaller one would be raised, and BPOS would no longer be 870.
    frame->resize(1400, 800);
    frame->SavePlacement();
    EXPECT_EQ(services_.Get("WINCOORDS", "LPOS"), "60");
    EXPECT_EQ(services_.Get("WINCOORDS", "TPOS"), "70");
    // The edge is position plus size, 60 + 1400 = 1460. QRect::right() would give one less.
    EXPECT_EQ(services_.Get("WINCOORDS", "RPOS"), "1460");
    EXPECT_EQ(services_.Get("WINCOORDS", "BPOS"), "870");
    EXPECT_EQ(services_.Get("SETTINGS", "MAXIMIZED"), "0");
    EXPECT_EQ(CMainFrame::GetSavedShowCommand(), SW_SHOWNORMAL);

    frame->showMaximized();
    frame->SavePlacement();
    EXPECT_EQ(services_.Get("SETTINGS", "MAXIMIZED"), "1");
    EXPECT_EQ(CMainFrame::GetSavedShowCommand(), SW_SHOWMAXIMIZED);
}

TEST_F(MainFrameTest, DamagedCoordinatesFallBackToTheWorkArea)
{
    // A right edge of 100 with a left edge of 500 would mean a width of -400, so the stored values
    // are not used and the frame starts at 0, 0.
    services_.Set("WINCOORDS", "LPOS", 500);
    services_.Set("WINCOORDS", "RPOS", 100);
    CMainFrame* frame = Open();
    EXPECT_EQ(frame->pos(), QPoint(0, 0));
}

// ---- closing ----

TEST_F(MainFrameTest, CloseAsksToSaveAndCancelKeepsTheWindow)
{
    struct ClosingReturn : FixtureFrameServices {
        // Both members keep their first values until a close gets past the save question, which is
        // how the test tells a cancelled close from a finished one.
        bool dataClosed = false;
        std::string checkedIn;
        void CloseReturnStore() override { dataClosed = true; }
        void CheckInClientReturn(const std::string& path) override { checkedIn = path; }
    };
    const ClosingReturn& services = UseFrameServices<ClosingReturn>();
    CMainFrame* frame = OpenModifiedInInterview();
    {
        TestSupport::PromptScript prompts;
        prompts.Expect("Save changes", platform::IDCANCEL);
        frame->SendMessage(WM_CLOSE);
    }
    EXPECT_FALSE(frame->IsBeingDestroyed());
    EXPECT_EQ(Doc()->saves, 0);
    EXPECT_TRUE(services_.Get("WINCOORDS", "LPOS").has_value());  // placement is written before the question
    EXPECT_FALSE(services.dataClosed);
    EXPECT_EQ(services.checkedIn, "");

    {
        TestSupport::PromptScript prompts;
        // The return is still modified after the cancel, so the same question comes again. Yes
        // lets the close run on, and the return store is closed and the file checked in.
        prompts.Expect("Save changes", platform::IDYES);
        frame->SendMessage(WM_CLOSE);
    }
    EXPECT_TRUE(frame_.isNull() || frame->IsBeingDestroyed());
    EXPECT_TRUE(services.dataClosed);
    EXPECT_EQ(std::filesystem::path(services.checkedIn).filename(), "Smith.qa6");
}

// The checked-out warning answers false (keep the window) and counts itself.
struct KeepsCheckedOut : FixtureFrameServices {
    int warnings = 0;
    bool WarnCheckedOutClients() override
    {
        ++warnings;
        return false;
    }
};

TEST_F(MainFrameTest, PrintPreviewAndCheckedOutWarningKeepTheWindowOpen)
{
    const int& warnings = UseFrameServices<KeepsCheckedOut>().warnings;
    CMainFrame* frame = Open();
    // The preview refuses the close before the warning is reached, so the count stays at 0. The
    // next close gets as far as the warning and is refused by its false.
    frame->SetPreviewMode(true);
    frame->SendMessage(WM_CLOSE);
    EXPECT_FALSE(frame->IsBeingDestroyed());
    EXPECT_EQ(warnings, 0);

    frame->SetPreviewMode(false);
    frame->SendMessage(WM_CLOSE);
    EXPECT_FALSE(frame->IsBeingDestroyed());
    EXPECT_EQ(warnings, 1);

    // Shutting down skips the warning.
    frame->SetCloseWithoutQuestions(true);
    // The warning would still answer false, so a close that goes through with the count left at 1
    // shows that it was not consulted.
    frame->SendMessage(WM_CLOSE);
    EXPECT_TRUE(frame_.isNull() || frame->IsBeingDestroyed());
    EXPECT_EQ(warnings, 1);
}

TEST_F(MainFrameTest, FeedbackQuestionOnlyFor1040AndOnlyOnce)
{
    services_.Set("Settings", "showFeedback", 1);
    services_.SetReturnType(Tax::ReturnType::Form1065);
    struct Federal : FederalLoaded {
        // While this is true the checked-out warning refuses the close, so the frame survives the
        // first WM_CLOSE and can be closed again with another return type.
        bool keepWindow = true;
        bool WarnCheckedOutClients() override { return !keepWindow; }
    };
    Federal& services = UseFrameServices<Federal>();
    CMainFrame* frame = Open();
    frame->SendMessage(WM_CLOSE);  // a strict responder fails any dialog here
    EXPECT_EQ(services_.Get("Settings", "showFeedback"), "1");

    // The return is now a 1040 and the close is let through, so the question comes up. Even
    // IDCANCEL sets showFeedback to 0, which keeps it from coming again.
    services_.SetReturnType(Tax::ReturnType::Form1040);
    services.keepWindow = false;
    TestSupport::DialogScript dialogs;
    dialogs.Expect("FeedbackQuestion", platform::IDCANCEL);
    frame->SendMessage(WM_CLOSE);
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(services_.Get("Settings", "showFeedback"), "0");
}

// ---- views and commands ----

TEST_F(MainFrameTest, ClientManagerCommandsGoThroughTheClientManager)
{
    struct ViewSwitch : FixtureFrameServices {
        // False plays the user who cancels the switch; true shows the client manager.
        bool allow = false;
        int asked = 0;
        bool ShowClientManager(int tab) override
        {
            ++asked;
            EXPECT_EQ(tab, 0);
            return allow ? ShowView<CClientManager>(*CMainFrame::GetMainFrame()) != nullptr : false;
        }
    };
    ViewSwitch& services = UseFrameServices<ViewSwitch>();
    const int& asked = services.asked;
    bool& allow = services.allow;
    CMainFrame* frame = OpenModifiedInInterview();
    // Cancelled: the view stays and nothing reaches the client manager.
    EXPECT_EQ(frame->SendMessage(WM_COMMAND, ID_FILE_NEW), 1);
    // The command returned 1 although the switch was refused: it counts as handled, and the return
    // keeps its changes.
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(CMainFrame::IsInterviewViewActive());
    EXPECT_TRUE(Doc()->IsModified());

    allow = true;
    Doc()->SetModifiedFlag(false);
    const std::string before = Doc()->GetPathName();
    frame->SendMessage(WM_COMMAND, ID_FILE_NEW);
    EXPECT_TRUE(CMainFrame::IsClientManagerActive());
    EXPECT_TRUE(Doc()->GetPathName().empty());  // the client manager made a new return
    EXPECT_FALSE(before.empty());
}

TEST_F(MainFrameTest, CommandsSetTheEFileMarkersUnlessAClipboardChordIsHeld)
{
    std::vector<std::pair<std::string, int>>& set = UseFrameServices<FederalLoaded>().markers;
    CMainFrame* frame = OpenModifiedInInterview();
    using Marks = std::vector<std::pair<std::string, int>>;
    // Order counts in the comparison. 4711 sets EFAlerted to 1 and then EFByPass to 0; the e-file
    // bypass command touches EFAlerted alone, while save, 32861 and 32862 touch EFByPass alone.
    const std::pair<CommandId, Marks> cases[] = {
        {ProgramCommand::EfileBypass, {{"EFAlerted", 0}}},
        {ID_FILE_SAVE, {{"EFByPass", 0}}},
        {CommandId(32861), {{"EFByPass", 0}}},
        {CommandId(32862), {{"EFByPass", 0}}},
        {CommandId(4711), {{"EFAlerted", 1}, {"EFByPass", 0}}},
    };
    for (const auto& [id, marks] : cases) {
        set.clear();
        frame->SendMessage(WM_COMMAND, id);
        EXPECT_EQ(set, marks) << id;
    }

    // The events go straight to PreTranslateMessage, so keyboard focus plays no part. The chord is
    // held once C is pressed with Ctrl and ends when C is released, even though that release still
    // carries the Ctrl modifier.
    QKeyEvent ctrl(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    QKeyEvent pressC(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    frame->PreTranslateMessage(&ctrl);
    frame->PreTranslateMessage(&pressC);
    EXPECT_TRUE(frame->IsClipboardChordHeld());
    set.clear();
    frame->SendMessage(WM_COMMAND, 4711);
    EXPECT_TRUE(set.empty());

    QKeyEvent releaseC(QEvent::KeyRelease, Qt::Key_C, Qt::ControlModifier);
    frame->PreTranslateMessage(&releaseC);
    EXPECT_FALSE(frame->IsClipboardChordHeld());
    frame->SendMessage(WM_COMMAND, 4711);
    EXPECT_EQ(set.size(), 2u);
}

TEST_F(MainFrameTest, SaveCommandReachesTheDocument)
{
    CMainFrame* frame = OpenModifiedInInterview();
    EXPECT_EQ(frame->SendMessage(WM_COMMAND, ID_FILE_SAVE), 1);
    EXPECT_EQ(Doc()->saves, 1);
}

TEST_F(MainFrameTest, MenuResourcesLoadAndSwitch)
{
    std::string error;
    // The menus have to be loaded before they can be found or switched to; a failure stops the
    // test here with the loader's own message.
    ASSERT_TRUE(ResourceLoader::LoadFolder(QUORIN_MENU_FOLDER, &error)) << error;
    for (int id : {919, 158, 837, 162, 161, 1052, 1906}) EXPECT_TRUE(MenuResources::Find(id).has_value()) << id;

    CMainFrame* frame = Open();
    ASSERT_TRUE(frame->SwitchMenu(919));
    EXPECT_EQ(frame->menuBar()->actions().size(), 5);  // File, Preparer, Tools, Online, Help
    EXPECT_EQ(MenuResources::FindCommand(*frame->menuBar(), ID_FILE_SAVE), nullptr);

    ASSERT_TRUE(frame->SwitchMenu(158));
    const QList<QAction*> popups = frame->menuBar()->actions();
    ASSERT_EQ(popups.size(), 8);
    EXPECT_EQ(popups[7]->text(), "&Help");
    for (CommandId id : {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_FILE_CLOSE, ID_APP_EXIT,
                         CommandId(33010), CommandId(33008), CommandId(32774), ID_FILE_MRU_FILE1})
        EXPECT_NE(MenuResources::FindCommand(*frame->menuBar(), id), nullptr) << id;

    // An unknown id has to be refused before the present menu is taken down, so the eight popups
    // of menu 158 are still there.
    EXPECT_FALSE(frame->SwitchMenu(4242));
    EXPECT_EQ(frame->menuBar()->actions().size(), 8);  // unchanged
    EXPECT_TRUE(frame->LoadAccelTable(128));
}

TEST_F(MainFrameTest, ShutDownClosesWithoutQuestions)
{
    // The feedback question is switched on beforehand, so the value of 1 still found at the end
    // shows that the shutdown passed it by.
    services_.Set("Settings", "showFeedback", 1);
    struct NoWarning : FederalLoaded {
        bool WarnCheckedOutClients() override
        {
            ADD_FAILURE() << "the checked-out warning ran";
            return true;
        }
    };
    UseFrameServices<NoWarning>();
    CMainFrame* frame = Open();
    CMainFrame::ShutDownApplication();
    // Posted events are delivered by hand, since the test runs no event loop and the close has to
    // be carried out before the checks.
    QApplication::sendPostedEvents();
    EXPECT_TRUE(frame_.isNull() || frame->IsBeingDestroyed());
    EXPECT_EQ(services_.Get("Settings", "showFeedback"), "1");
}

}  // namespace

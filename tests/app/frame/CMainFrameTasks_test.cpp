// The frame's start-up tasks, preparer start-up, crash recovery, reminders,
// the new-state check on activation and the timers that drive them.
#include <gtest/gtest.h>

#include <QApplication>
#include <ctime>
#include <fstream>

#include "app/frame/CMainFrame.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/constants/WindowMessages.h"
#include "platform/core/Folders.h"
#include "tests/app/frame/FrameFixture.h"
#include "tests/app/frame/FrameTestDoubles.h"
#include "tests/support/LocalTime.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PromptScript.h"

namespace {

using namespace FrameTest;

// Matches the whole recorded string, arguments included: "FindClientByFileTitle Smith" is counted
// only when that exact text was logged, so a call made with another argument does not add to the
// result.
int CountOf(const std::vector<std::string>& calls, const std::string& call)
{
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

class MainFrameTasksTest : public FrameFixture {
protected:
    // Runs the start-up tasks as the document template's message does.
    LRESULT RunStartupTasks() { return frame_->SendMessage(WindowMessage::StartupTasks); }
    // Tells whether the frame was asked to go. It is used for both answers: a test that expects no
    // shutdown also needs the queue emptied, or a close still waiting there would go unnoticed.
    bool ShutDownRequested()
    {
        // A close may still be queued when the tested call returns, so posted events are delivered
        // before the frame is looked at.
        QApplication::sendPostedEvents();
        // Delivering the events may already have deleted the frame, so the null test has to come
        // before the dereference. Either state counts as a shutdown.
        return frame_.isNull() || frame_->IsBeingDestroyed();
    }

    // Both the script and the record: tests set its fields to choose the answers, then read
    // Calls() for what the frame asked. The calls pile up within a test, so a second run has to be
    // compared from where the first one stopped.
    FakePractice practice_;
};

// ---- the preparer start-up ----

TEST_F(MainFrameTasksTest, MigratedPracticeStartsTheUpdaterAndEnds)
{
    struct NoQuestions : FixtureFrameServices {
        bool WarnCheckedOutClients() override
        {
            // ADD_FAILURE marks the test failed but does not leave the function, so a value must
            // still be returned for the close to go on.
            ADD_FAILURE() << "the close asked its questions";
            return true;
        }
    };
    NoQuestions& application = UseFrameServices<NoQuestions>();
    // Both outcomes of launching the updater must end the program; only the log entry differs
    // between the two passes.
    for (const bool starts : {true, false}) {
        practice_.migrated = true;
        practice_.updaterStarts = starts;
        // The same application double serves both passes, so its count restarts here; otherwise
        // the second pass would see 2 instead of 1.
        application.shutdownsMarked = 0;
        Open();
        TestSupport::LogCapture log;
        EXPECT_EQ(RunStartupTasks(), 0);
        EXPECT_TRUE(practice_.Called("LaunchUpdater"));
        EXPECT_FALSE(practice_.Called("LoadPreferenceCache"));
        // The setting must stay unwritten: the tasks stop before they record an initial start-up,
        // so a later run can still count as the first.
        EXPECT_EQ(services_.Get("SETTINGS", "INITIALSTARTUP"), std::nullopt);
        // The two sides must agree: with starts true the message has to be absent, with starts
        // false it has to be present.
        EXPECT_EQ(log.Contains(2, "update program could not be started"), !starts);
        EXPECT_TRUE(ShutDownRequested()) << starts;
        EXPECT_EQ(application.shutdownsMarked, 1) << "the application knows its run ends";
        // Drops the frame that was just told to end, so the second pass does not carry it over.
        frame_ = nullptr;
    }
}

// A false result from DoPrepStartup does not by itself mean that the program ends. Here it stops
// with no practice call recorded and no shutdown requested, unlike the wizard failures below,
// which return false and also close the frame.
TEST_F(MainFrameTasksTest, OfflineSessionStopsTheStartupQuietly)
{
    practice_.onlineSession = true;
    practice_.offline = true;
    CMainFrame* frame = Open();
    EXPECT_FALSE(frame->DoPrepStartup());
    EXPECT_TRUE(practice_.Calls().empty());
    EXPECT_FALSE(ShutDownRequested());
}

TEST_F(MainFrameTasksTest, ImportWizardNotCompletedEndsTheProgram)
{
    practice_.importMasterData = true;
    practice_.wizardCompleted = false;
    CMainFrame* frame = Open();  // the client manager shows
    EXPECT_FALSE(frame->DoPrepStartup());
    // Comparing the whole list also proves that the start-up wizard is not run once the import
    // wizard was left incomplete.
    EXPECT_EQ(practice_.Calls(), std::vector<std::string>{"RunImportWizard"});
    EXPECT_TRUE(ShutDownRequested());
}

TEST_F(MainFrameTasksTest, OnlinePracticeWithoutPreparerAfterTheWizardEndsTheProgram)
{
    services_.SetPrepOnline(true);
    practice_.importMasterData = true;
    // No preparer is in the session even after both wizards have run, and this is what ends the
    // program here: the import wizard alone is not enough to go on.
    practice_.sessionPreparer = -1;
    CMainFrame* frame = Open();
    EXPECT_FALSE(frame->DoPrepStartup());
    EXPECT_EQ(practice_.Calls(), (std::vector<std::string>{"RunImportWizard", "RunStartupWizard"}));
    EXPECT_TRUE(ShutDownRequested());
}

TEST_F(MainFrameTasksTest, WizardPathImportsTheChosenPreferencesThenTheRest)
{
    practice_.importMasterData = true;
    // The choice travels as an argument: it reappears below as "ImportPriorYearPreferences 2",
    // followed later by a second import with "none".
    practice_.wizardChoice = 2;
    CMainFrame* frame = Open();
    auto* manager = ShowNewView<RecordingClientManager>(*frame);
    EXPECT_TRUE(frame->DoPrepStartup());
    // The full list pins the order as well as the calls. The default statuses come between the two
    // preference imports, and the cache is loaded only after both imports, then saved before the
    // preparer key is read.
    EXPECT_EQ(practice_.Calls(),
              (std::vector<std::string>{"RunImportWizard", "RunStartupWizard", "ImportPriorYearPreferences 2",
                                        "CreateDefaultStatuses", "ImportPriorYearPreferences none",
                                        "LoadPreferenceCache",
                                        "SavePreferenceCache", "GetCurrentPrepKey"}));
    // The client manager must receive exactly two update hints, 16 first and 8 second.
    EXPECT_EQ(manager->hints, (std::vector<std::intptr_t>{16, 8}));
    EXPECT_FALSE(ShutDownRequested());
}

TEST_F(MainFrameTasksTest, WithoutImportTheMasterDataGetsItsDefaults)
{
    practice_.onlineSession = true;
    // A missing session preparer does not stop this path: without master data to import neither
    // wizard runs, and DoPrepStartup still returns true.
    practice_.sessionPreparer = -1;
    CMainFrame* frame = Open();
    EXPECT_TRUE(frame->DoPrepStartup());
    EXPECT_EQ(practice_.Calls(),
              (std::vector<std::string>{"CreateDefaultStatuses", "ImportPriorYearMasterForms 1,0", "UpdateOnlineStatus",
                                        "ImportPriorYearPreferences none", "LoadPreferenceCache",
                                        "SavePreferenceCache", "GetCurrentPrepKey"}));

    // Away from the client manager neither the wizards nor the defaults run.
    ShowNewView<RecordingView>(*frame);
    practice_.importMasterData = true;
    practice_.onlineSession = false;
    // The first run left seven calls in the record, so the second run's calls start at index 7.
    // Only that tail is compared below.
    const std::size_t before = practice_.Calls().size();
    EXPECT_TRUE(frame->DoPrepStartup());
    const std::vector<std::string> calls = practice_.Calls();
    EXPECT_EQ(std::vector<std::string>(calls.begin() + static_cast<long>(before), calls.end()),
              (std::vector<std::string>{"ImportPriorYearPreferences none", "LoadPreferenceCache",
                                        "SavePreferenceCache", "GetCurrentPrepKey"}));
}

TEST_F(MainFrameTasksTest, MissingPreparerShowsThePreparersListOnce)
{
    // The key is read twice in a run. The first -1 sends the Preparers command to the view, and
    // the second read decides: still -1 gives the result 0 and leaves the start-up not done.
    practice_.prepKey = -1;
    CMainFrame* frame = Open();
    auto* view = ShowNewView<RecordingView>(*frame);

    // Still none afterwards: the start-up tasks stop.
    EXPECT_EQ(RunStartupTasks(), 0);
    EXPECT_EQ(std::count(view->commands.begin(), view->commands.end(), ProgramCommand::Preparers), 1);
    EXPECT_EQ(CountOf(practice_.Calls(), "GetCurrentPrepKey"), 2);
    EXPECT_FALSE(frame->IsStartupDone());

    // The user makes one in the list: the start-up goes on.
    view->onCommand = [&](CommandId id) {
        // Sets the key while the command is being handled, so the second read in the same run
        // returns 4 and the tasks continue to their normal result of 1.
        if (id == ProgramCommand::Preparers) practice_.prepKey = 4;
    };
    EXPECT_EQ(RunStartupTasks(), 1);
    EXPECT_TRUE(frame->IsStartupDone());
}

// ---- the start-up tasks ----

// The preparer tip: only on the first run, only with the federal calculation library installed.
class TipTest : public MainFrameTasksTest {
protected:
    void SetUp() override
    {
        MainFrameTasksTest::SetUp();
        program_ = TestSupport::MakeTempDir("program");
        // The directory is set through a free function rather than on the fixture, so it would
        // outlast this test; TearDown sets it again for that reason.
        platform::SetProgramDirectory(program_.string());
        practice_.prefs.showTips = 1;
        // Points into the services double, so it stays valid only while that double exists. The
        // const keeps tests from changing the count they check.
        tips_ = &UseFrameServices<CountsTips>().tips;
    }
    void TearDown() override
    {
        platform::SetProgramDirectory("");
        MainFrameTasksTest::TearDown();
    }
    struct CountsTips : FixtureFrameServices {
        int tips = 0;
        void RunPrepTipDialog() override { ++tips; }
    };
    std::filesystem::path program_;
    const int* tips_ = nullptr;
};

TEST_F(TipTest, ShownOnTheFirstRunOnly)
{
    // The temporary stream closes at the end of the statement, so the file exists before the frame
    // opens. An empty file is enough for the tip to show: its presence under this name is what
    // matters.
    std::ofstream(program_ / "1040_FEDRULE.so") << "";
    Open();
    EXPECT_EQ(RunStartupTasks(), 1);
    EXPECT_EQ(*tips_, 1);
    // The result is 1 again although no tip appears: skipping the tip is not a failure of the
    // tasks.
    EXPECT_EQ(RunStartupTasks(), 1);  // the next return
    EXPECT_EQ(*tips_, 1);
}

TEST_F(TipTest, NotShownWithoutTheFederalLibrary)
{
    std::ofstream(program_ / "1065_FEDRULE.so") << "";  // another return type's
    Open();
    EXPECT_EQ(RunStartupTasks(), 1);
    EXPECT_EQ(*tips_, 0);
}

TEST_F(TipTest, NotShownWhenThePreparerTurnedItOff)
{
    std::ofstream(program_ / "1040_FEDRULE.so") << "";
    // Overrides the 1 from SetUp while the federal library is present, so the preference alone
    // accounts for the missing tip.
    practice_.prefs.showTips = 0;
    Open();
    EXPECT_EQ(RunStartupTasks(), 1);
    EXPECT_EQ(*tips_, 0);
}

TEST_F(MainFrameTasksTest, RefundChangedReportNeedsTheRightAndTheSetting)
{
    struct Case {
        bool right;
        int setting;
        bool posted;
    };
    CMainFrame* frame = Open();
    auto* view = ShowNewView<RecordingView>(*frame);
    // The first case has both conditions met; each of the others takes away one, so a missing
    // report can be traced to that condition.
    for (const Case& c : {Case{true, 1, true}, Case{false, 1, false}, Case{true, 0, false}}) {
        // Removes the refusal left by the second case; without this the third would be refused for
        // its right and would prove nothing about the setting.
        practice_.rightsRefused.clear();
        if (!c.right) practice_.rightsRefused.insert(4);
        services_.Set("CLIENTMGR", "DoRefundChangedReport", c.setting);
        view->commands.clear();
        EXPECT_EQ(RunStartupTasks(), 1);
        // Posted, not sent.
        EXPECT_EQ(std::count(view->commands.begin(), view->commands.end(), ProgramCommand::RefundChangedReport), 0);
        // Delivers the queue, so a posted command now reaches the view. The count goes from 0 to 1
        // only in the first case.
        QApplication::sendPostedEvents();
        EXPECT_EQ(std::count(view->commands.begin(), view->commands.end(), ProgramCommand::RefundChangedReport),
                  c.posted ? 1 : 0)
            << c.right << c.setting;
    }
}

// ---- re-opening an interrupted client return ----

class CrashRecoveryTest : public MainFrameTasksTest {
protected:
    // Builds the one state in which the question is asked: online, session preparer 7, a checkout
    // record for the same preparer 7 naming "Smith", and a client with that file title checked out
    // to this user. Tests then take single parts away.
    void SetUp() override
    {
        MainFrameTasksTest::SetUp();
        services_.SetPrepOnline(true);
        practice_.sessionPreparer = 7;
        practice_.autoCheckout = Tax::AutoCheckout{7, "Smith"};
        Tax::PracticeClient client;
        client.clientId = 12;
        client.fileTitle = "Smith";
        client.returnTitle = "John Smith's Tax Return";
        client.returnPath = "/clients/Smith.qa6";
        client.checkedOutToMe = true;
        practice_.client = client;
        returns_ = &UseFrameServices<ClientReturns>();
    }

    // Records the steps of re-opening the client return.
    struct ClientReturns : FixtureFrameServices {
        // One list is shared by the four overrides below, so it shows their order relative to each
        // other and not merely that each was called.
        std::vector<std::string> steps;
        bool openSucceeds = true;
        bool OpenClientReturn(const Tax::PracticeClient& c) override
        {
            // Recorded before the result is returned, so a failing open still leaves its step and
            // the test can show that nothing followed it.
            steps.push_back("open " + c.returnPath);
            return openSucceeds;
        }
        void SetReturnMenu() override { steps.push_back("menu"); }
        void EnterClientReturn() override { steps.push_back("enter"); }
        void AddPendingStates() override { steps.push_back("states"); }
    };

    // Compared as exact text, line breaks included. The middle line is the client's returnTitle,
    // not the file title "Smith" that the lookup uses.
    static constexpr const char* kQuestion =
        "Quorin has determined your previous session ended while you had this return open:\r\n"
        "John Smith's Tax Return\r\n\r\nWould you like to re-open that return now?";
    ClientReturns* returns_ = nullptr;
};

TEST_F(CrashRecoveryTest, YesReopensEntersAndAttachesStates)
{
    CMainFrame* frame = Open();
    TestSupport::PromptScript prompts;
    // The answer has to be queued first, because the question is asked and answered inside
    // PrepRecoverCrash.
    prompts.Expect(kQuestion, platform::IDYES);
    EXPECT_TRUE(frame->PrepRecoverCrash());
    ASSERT_EQ(prompts.Prompts().size(), 1u);
    EXPECT_EQ(prompts.Prompts()[0].text, kQuestion);
    EXPECT_EQ(prompts.Prompts()[0].style, platform::MB_YESNO | platform::MB_ICONINFORMATION);
    EXPECT_EQ(returns_->steps, (std::vector<std::string>{"open /clients/Smith.qa6", "menu", "enter", "states"}));
    EXPECT_TRUE(practice_.Called("GetAutoCheckout 7"));
    // Yes keeps the return checked out; only the No answer checks it in.
    EXPECT_FALSE(practice_.checkedIn.has_value());

    // The open fails: nothing more.
    returns_->openSucceeds = false;
    returns_->steps.clear();
    prompts.Expect(kQuestion, platform::IDYES);
    EXPECT_FALSE(frame->PrepRecoverCrash());
    EXPECT_EQ(returns_->steps, std::vector<std::string>{"open /clients/Smith.qa6"});
}

TEST_F(CrashRecoveryTest, NoChecksTheReturnInAndEmptiesTheRecord)
{
    CMainFrame* frame = Open();
    auto* view = ShowNewView<RecordingView>(*frame);
    TestSupport::PromptScript prompts;
    prompts.Expect(kQuestion, platform::IDNO);
    EXPECT_FALSE(frame->PrepRecoverCrash());
    EXPECT_TRUE(returns_->steps.empty());
    ASSERT_TRUE(practice_.checkedIn.has_value());
    EXPECT_EQ(practice_.checkedIn->clientId, 12);
    // ASSERT rather than EXPECT, because the next lines dereference the optional and must not run
    // when it is empty.
    ASSERT_TRUE(practice_.writtenCheckout.has_value());
    EXPECT_EQ(practice_.writtenCheckout->preparerId, 7);
    // The record is written back for the same preparer with no title rather than removed. A record
    // in this form asks nothing on a later run, which the next test confirms.
    EXPECT_EQ(practice_.writtenCheckout->clientFileTitle, "");
    EXPECT_EQ(view->hints, std::vector<std::intptr_t>{8});
}

TEST_F(CrashRecoveryTest, NothingIsAskedWithoutAReturnLeftCheckedOutToMe)
{
    CMainFrame* frame = Open();
    // The strict prompt seam fails any question here.
    services_.SetPrepOnline(false);
    EXPECT_FALSE(frame->PrepRecoverCrash());
    // Offline the check ends before the practice is consulted at all, so not even the checkout
    // record is read.
    EXPECT_TRUE(practice_.Calls().empty());

    services_.SetPrepOnline(true);
    practice_.client->checkedOutToMe = false;
    EXPECT_FALSE(frame->PrepRecoverCrash());
    practice_.client.reset();
    EXPECT_FALSE(frame->PrepRecoverCrash());
    practice_.autoCheckout.reset();
    EXPECT_FALSE(frame->PrepRecoverCrash());
    practice_.autoCheckout = Tax::AutoCheckout{7, ""};  // emptied by an earlier No
    EXPECT_FALSE(frame->PrepRecoverCrash());
    // Of the five calls above, two reach the client lookup: the one with the client not checked
    // out and the one with no client. The offline call stops earlier, and a missing record or an
    // empty title leaves nothing to look up.
    EXPECT_EQ(CountOf(practice_.Calls(), "FindClientByFileTitle Smith"), 2);
    EXPECT_FALSE(practice_.writtenCheckout.has_value());
    EXPECT_TRUE(returns_->steps.empty());
}

// Every open of this session writes the record for the return it opened:
// only the start-up's own run asks about the previous session.
TEST_F(CrashRecoveryTest, OnlyTheFirstStartupRunOffersTheReturn)
{
    CMainFrame* frame = Open();
    TestSupport::PromptScript prompts;
    prompts.Expect(kQuestion, platform::IDNO);
    EXPECT_EQ(frame->SendMessage(WindowMessage::StartupTasks), 1);
    // The queued answer was used, so the question did come up in the first run. Otherwise the
    // single prompt counted further down could have come from the second.
    EXPECT_EQ(prompts.Pending(), 0u);
    practice_.autoCheckout = Tax::AutoCheckout{7, "Smith"};  // this session's open
    // The No in the first run filled this in; emptying it makes the last check speak for the
    // second run alone.
    practice_.checkedIn.reset();
    EXPECT_EQ(frame->SendMessage(WindowMessage::StartupTasks), 1);
    EXPECT_EQ(prompts.Prompts().size(), 1u) << "asked again after this session's own open";
    EXPECT_FALSE(practice_.checkedIn.has_value()) << "the return just opened stays checked out";
}

// ---- appointment reminders ----

std::pair<std::string, std::string> LocalDateTime(std::time_t when)
{
    const std::tm local = TestSupport::LocalFields(when);
    // Hour 0 and hour 12 both become 12, and 13 becomes 1. With the suffix below, 00:05 gives
    // "12:05am" and 13:05 gives "1:05pm": minutes are padded to two digits, hours are not.
    const int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    char time[16];
    std::snprintf(time, sizeof time, "%d:%02d%s", hour12, local.tm_min, local.tm_hour < 12 ? "am" : "pm");
    // tm_mon counts from 0 and tm_year from 1900, so the fields 0, 5 and 125 give "1/5/2025".
    return {std::to_string(local.tm_mon + 1) + "/" + std::to_string(local.tm_mday) + "/" +
                std::to_string(local.tm_year + 1900),
            time};
}

// Builds an appointment relative to the real current time. Date and time come from the same
// shifted moment, so one that crosses midnight gets the next day's date. Seconds are dropped, so
// 10 minutes ahead really means between 9 and 10.
Tax::Appointment InMinutes(int minutes, const std::string& reminder, const std::string& subject)
{
    const auto [date, time] = LocalDateTime(std::time(nullptr) + minutes * 60);
    Tax::Appointment appointment;
    appointment.prepKey = 1;
    appointment.startDate = date;
    appointment.startTime = time;
    appointment.reminder = reminder;
    appointment.subject = subject;
    return appointment;
}

class RemindersTest : public MainFrameTasksTest {
protected:
    void SetUp() override
    {
        MainFrameTasksTest::SetUp();
        practice_.showReminders = true;
        // Only the first is due: it starts in 10 minutes and its reminder is 15. "Later" is 120
        // minutes away, well outside its 15, and "Never" is just as near as the first but has the
        // reminder -1.
        practice_.appointments = {InMinutes(10, "15", "Smith"), InMinutes(120, "15", "Later"),
                                  InMinutes(10, "-1", "Never")};
        reminders_ = &UseFrameServices<Reminders>();
    }

    // Records the reminders shown and answers as the test says.
    struct Reminders : FixtureFrameServices {
        std::vector<std::vector<std::string>> shown;
        std::function<void()> whileShown;
        int answer = platform::IDOK;
        bool firmwide = false;
        // Stands in for the modal dialog. whileShown runs before the answer is returned, so a test
        // can act at a moment when ReminderCheck has not finished.
        int RunReminderDialog(const std::vector<std::string>& subjects, const std::vector<std::string>& times) override
        {
            shown.push_back(subjects);
            EXPECT_EQ(subjects.size(), times.size());
            // Calling an empty std::function throws, and most tests here leave it unset.
            if (whileShown) whileShown();
            return answer;
        }
        bool IsFirmwideEdition() override { return firmwide; }
    };
    Reminders* reminders_ = nullptr;
};

TEST_F(RemindersTest, DueRemindersAreShownAndTheAppointmentManagerRefreshed)
{
    CMainFrame* frame = Open();
    auto* manager = ShowNewView<RecordingClientManager>(*frame);
    manager->SetSubView(CClientManager::kAppointments);
    EXPECT_EQ(frame->ReminderCheck(), 0);
    EXPECT_EQ(reminders_->shown, (std::vector<std::vector<std::string>>{{"Smith"}}));
    // Still 0 because the refresh is posted, not sent: it arrives only once the events are
    // delivered below.
    EXPECT_EQ(std::count(manager->messages.begin(), manager->messages.end(), WindowMessage::RefreshAppointments), 0);
    QApplication::sendPostedEvents();
    EXPECT_EQ(std::count(manager->messages.begin(), manager->messages.end(), WindowMessage::RefreshAppointments), 1);

    // Cancelled (the close box or Escape): refreshed too; another sub-view:
    // no refresh.
    reminders_->answer = platform::IDCANCEL;
    frame->ReminderCheck();
    QApplication::sendPostedEvents();
    EXPECT_EQ(std::count(manager->messages.begin(), manager->messages.end(), WindowMessage::RefreshAppointments), 2);
    reminders_->answer = platform::IDOK;
    manager->SetSubView(CClientManager::kClients);
    frame->ReminderCheck();
    QApplication::sendPostedEvents();
    EXPECT_EQ(reminders_->shown.size(), 3u);
    // The third pass did show its dialog, yet the count stays at 2, because the client manager was
    // on another sub-view.
    EXPECT_EQ(std::count(manager->messages.begin(), manager->messages.end(), WindowMessage::RefreshAppointments), 2);
}

TEST_F(RemindersTest, NothingIsReadOnlineOrWithRemindersOffAndAFailedReadEndsQuietly)
{
    CMainFrame* frame = Open();
    services_.SetPrepOnline(true);
    frame->ReminderCheck();
    services_.SetPrepOnline(false);
    practice_.showReminders = false;
    frame->ReminderCheck();
    // Covers both passes above, the online one and the one with reminders off, so it has to stand
    // before reminders are turned on again.
    EXPECT_FALSE(practice_.Called("GetAppointments"));

    practice_.showReminders = true;
    practice_.appointmentsReadable = false;
    frame->ReminderCheck();
    EXPECT_TRUE(reminders_->shown.empty());
    // The failed pass left the check free for the next one.
    practice_.appointmentsReadable = true;
    frame->ReminderCheck();
    EXPECT_EQ(reminders_->shown.size(), 1u);
}

TEST_F(RemindersTest, ATickWhileTheDialogIsOpenDoesNotStartAnotherPass)
{
    CMainFrame* frame = Open();
    // The tick arrives inside the open dialog. If it started a pass of its own, that pass would
    // show the dialog and tick again, so the single entry in shown proves that the nested one was
    // turned away.
    reminders_->whileShown = [&] { frame->OnTimer(CMainFrame::kReminderTimer); };
    frame->ReminderCheck();
    EXPECT_EQ(reminders_->shown.size(), 1u);
    reminders_->whileShown = {};
    // With the first pass finished, the same tick starts a new one, so the block lasts only as
    // long as the dialog.
    frame->OnTimer(CMainFrame::kReminderTimer);
    EXPECT_EQ(reminders_->shown.size(), 2u);
}

TEST_F(RemindersTest, EditionSixStartsTheReminderTimerWhichAlsoDrivesAutoSave)
{
    services_.Set("SETTINGS", "AUTOSAVEDLG", 1);
    reminders_->firmwide = true;
    CMainFrame* frame = Open();
    ShowNewView<RecordingView>(*frame);
    // The document must be modified for the auto-save to have something to do; it is marked again
    // before the second tick for the same reason.
    Doc()->SetModifiedFlag(true);
    EXPECT_EQ(frame->SendMessage(WindowMessage::StartupTasks), 1);
    EXPECT_EQ(reminders_->shown.size(), 1u);  // one pass at once
    EXPECT_TRUE(frame->HasTimer(CMainFrame::kReminderTimer));

    // Moves the fixture's clock by one full period, so the timer fires without a real wait. Each
    // period must bring one more reminder pass and one more save.
    clock_.Advance(CMainFrame::kReminderPeriodMs);
    EXPECT_EQ(reminders_->shown.size(), 2u);
    EXPECT_EQ(Doc()->saves, 1);
    Doc()->SetModifiedFlag(true);
    clock_.Advance(CMainFrame::kReminderPeriodMs);
    EXPECT_EQ(reminders_->shown.size(), 3u);
    EXPECT_EQ(Doc()->saves, 2);
}

// ---- new state modules on activation ----

TEST_F(MainFrameTasksTest, ActivationOffersNewlyInstalledStates)
{
    struct NewStates : FixtureFrameServices {
        int newStates = 1;
        int asked = 0;
        int answer = platform::IDOK;
        bool explorer = false;
        int filterRefreshes = 0;
        int LoadNewStateModules() override { return newStates; }
        int RunAddStatesDialog() override
        {
            ++asked;
            return answer;
        }
        bool IsFormsViewActive() override { return explorer; }
        void RefreshExplorerFilters() override { ++filterRefreshes; }
    };
    NewStates& services = UseFrameServices<NewStates>();
    // References, not copies: assigning to them below changes what the overrides answer at the
    // next activation.
    int& newStates = services.newStates;
    const int& asked = services.asked;
    int& answer = services.answer;
    bool& explorer = services.explorer;
    const int& filterRefreshes = services.filterRefreshes;
    CMainFrame* frame = Open();
    frame->OnActivateApp(true);  // the client manager shows: no check
    EXPECT_EQ(asked, 0);

    auto* view = ShowNewView<RecordingView>(*frame);
    frame->OnActivateApp(false);
    EXPECT_EQ(asked, 0);
    frame->OnActivateApp(true);
    EXPECT_EQ(asked, 1);
    // Accepting the dialog sends hint 4 to the view. The explorer filters are refreshed as well
    // only when the forms view is active, as the next activation shows.
    EXPECT_EQ(view->hints, std::vector<std::intptr_t>{4});
    EXPECT_EQ(filterRefreshes, 0);

    explorer = true;
    frame->OnActivateApp(true);
    EXPECT_EQ(filterRefreshes, 1);
    EXPECT_EQ(view->hints, (std::vector<std::intptr_t>{4, 4}));

    answer = platform::IDCANCEL;
    frame->OnActivateApp(true);
    // Asked on the three activations since the view was shown. The cancelled one counts as asked
    // but adds no hint, so the hints stay at two.
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(view->hints.size(), 2u);

    // With no new modules the dialog is not opened at all, so the count remains 3.
    newStates = 0;
    frame->OnActivateApp(true);
    EXPECT_EQ(asked, 3);
}

}  // namespace

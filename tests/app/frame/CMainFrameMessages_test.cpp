// The frame's per-state commands, pane commands and the private messages of
// the forms view, the interview and the online practice.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <atomic>
#include <chrono>
#include <map>
#include <thread>

#include "app/frame/CMainFrame.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/constants/WindowMessages.h"
#include "platform/ui/CmdUI.h"
#include "tests/app/frame/FrameFixture.h"
#include "tests/app/frame/FrameTestDoubles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PromptScript.h"
#include "view/controls/CCalendarWnd.h"

namespace {

using namespace FrameTest;

class MainFrameMessagesTest : public FrameFixture {};

// ---- per-state commands ----

// Active modules: the federal module, CA (cannot be e-filed), NY and FL;
// the per-state operations record what they were asked.
struct StateServices : FixtureFrameServices {
    // The key is the module's position; the values are its name, its module index and whether it
    // can be e-filed. Index and position differ for the states (NY is at position 3 with index 4),
    // so a test notices if one is passed for the other.
    std::map<int, CMainFrame::ActiveModule> active{
        {1, {"FEDERAL", 1, true}}, {2, {"CA", 3, false}}, {3, {"NY", 4, true}}, {4, {"FL", 2, true}}};
    std::vector<std::string> calls;
    // The e-file markers every command sets.
    std::vector<std::pair<std::string, int>> markers;

    std::optional<ActiveModule> GetActiveModule(int position) override
    {
        const auto found = active.find(position);
        // A position without a module gives no value, which is how the end of the list shows.
        if (found == active.end()) return std::nullopt;
        return found->second;
    }
    void OpenStateClientLetter(int position) override { Record("ClientLetter", position); }
    void StatePaperFiling(int position) override { Record("PaperFiling", position); }
    void StateExtension(int position) override { Record("Extension", position); }
    void OpenStateChargeByForm(int position) override { Record("ChargeByForm", position); }
    void SelectState(CMainFrame&) override { calls.push_back("SelectState"); }
    // The report gets the module's index, while the other state operations get its position.
    void RunReportDialog(int moduleIndex, int report) override
    {
        calls.push_back("Report " + std::to_string(report) + " module " + std::to_string(moduleIndex));
    }
    bool IsFederalLoaded() override { return true; }
    // Every command sets these markers, so they are kept apart from the calls; otherwise the
    // comparison with a single expected call would fail.
    void SetFederalField(const std::string& field, int value) override { markers.emplace_back(field, value); }

private:
    void Record(const char* name, int position) { calls.push_back(std::string(name) + " " + std::to_string(position)); }
};

TEST_F(MainFrameMessagesTest, StateCommandsReachTheOperationWithTheModulePosition)
{
    StateServices& states = UseFrameServices<StateServices>();
    std::vector<std::pair<std::string, int>>& markers = states.markers;
    CMainFrame* frame = Open();
    // The first command of a range stands for position 2, since position 1 is the federal module.
    // So 33085 gives 33085 - 33041 + 2 = 46, and 59199 gives 59199 - 59156 + 2 = 45.
    const std::pair<CommandId, const char*> cases[] = {
        {33041, "ClientLetter 2"}, {33085, "ClientLetter 46"}, {181, "PaperFiling 2"},
        {223, "PaperFiling 44"},   {399, "Extension 2"},        {441, "Extension 44"},
        {59156, "ChargeByForm 2"}, {59199, "ChargeByForm 45"},
        // Electronic Filing Instructions: item k is the k-th state that can be e-filed.
        {33130, "Report 30 module 4"},  // NY: CA is skipped
        {33131, "Report 30 module 2"},  // FL
        {33132, "SelectState"},         // no third e-file state
        {33173, "SelectState"},
    };
    for (const auto& [id, expected] : cases) {
        states.calls.clear();
        markers.clear();
        EXPECT_EQ(frame->SendMessage(WM_COMMAND, id), 1) << id;
        // Comparing the whole list also shows that no second operation ran for the same command.
        EXPECT_EQ(states.calls, std::vector<std::string>{expected}) << id;
        // The command goes on through the e-file markers like any other.
        EXPECT_EQ(markers.size(), 2u) << id;
    }

    // Just outside the ranges nothing state-related runs.
    for (CommandId id : {CommandId(33040), CommandId(33086), CommandId(180), CommandId(224), CommandId(398),
                         CommandId(442), CommandId(59155), CommandId(59200), CommandId(33129), CommandId(33174)}) {
        // Each number lies one below or one above a range, so a limit that is off by one would
        // show up as a recorded call.
        states.calls.clear();
        frame->SendMessage(WM_COMMAND, id);
        EXPECT_TRUE(states.calls.empty()) << id;
    }
}

TEST_F(MainFrameMessagesTest, EFileInstructionsSkipEveryStateThatCannotBeEFiled)
{
    StateServices& states = UseFrameServices<StateServices>();
    states.active = {{1, {"FEDERAL", 1, true}}, {2, {"CA", 2, false}}, {3, {"NY", 3, false}}, {4, {"FL", 4, true}}};
    CMainFrame* frame = Open();
    // CA at 2 and NY at 3 cannot be e-filed, so the first item of the menu leads to position 4.
    EXPECT_EQ(frame->EFileInstructionsPosition(33130), 4);
    frame->SendMessage(WM_COMMAND, ProgramCommand::StateEfileInstructionsFirst);
    EXPECT_EQ(states.calls, std::vector<std::string>{"Report 30 module 4"});

    // Only the federal module: Select State.
    states.active = {{1, {"FEDERAL", 1, true}}};
    states.calls.clear();
    // The federal module is marked as able to be e-filed and is still not taken, so the search
    // must begin after it.
    frame->SendMessage(WM_COMMAND, ProgramCommand::StateEfileInstructionsFirst);
    EXPECT_EQ(states.calls, std::vector<std::string>{"SelectState"});
}

TEST_F(MainFrameMessagesTest, StateMenuItemsStayEnabledAndUnknownOnesDoNot)
{
    CMainFrame* frame = Open();
    for (CommandId id : {CommandId(33041), CommandId(181), CommandId(441), CommandId(59199), CommandId(33173)}) {
        CmdUI ui(id);
        // The update is asked of the frame by the same routing as the command, so an item stays
        // enabled when the frame knows its number.
        EXPECT_TRUE(ui.DoUpdate(*frame, true)) << id;
        EXPECT_TRUE(ui.IsEnabled()) << id;
    }
    // One past the last client letter command. Nothing in the frame answers for it, and the update
    // then leaves the item disabled.
    CmdUI outside(33086);
    outside.DoUpdate(*frame, true);
    EXPECT_FALSE(outside.IsEnabled());
}

TEST_F(MainFrameMessagesTest, WithoutTheApplicationsOperationsStateCommandsAreLogged)
{
    CMainFrame* frame = Open();
    // The capture has to exist before the commands are sent, since it collects what is logged from
    // here on.
    TestSupport::LogCapture log;
    frame->SendMessage(WM_COMMAND, ProgramCommand::StateExtensionFirst);
    frame->SendMessage(WM_COMMAND, ProgramCommand::StateEfileInstructionsFirst);  // no module at all: Select State, which nobody handles here
    // An operation that nobody provides is not an error for the user: the command returns and
    // leaves a log line at level 2 naming it.
    EXPECT_TRUE(log.Contains(2, "StateExtension")) << log.Dump();
    EXPECT_TRUE(log.Contains(2, "Select State")) << log.Dump();
}

// ---- panes ----

TEST_F(MainFrameMessagesTest, NextAndPreviousPaneGoToTheFormsExplorerOnly)
{
    struct Explorer : FixtureFrameServices {
        bool explorer = false;
        bool IsFormsViewActive() override { return explorer; }
    };
    // A reference into the services the frame uses, so the test can switch the explorer on while
    // the frame is open.
    bool& explorer = UseFrameServices<Explorer>().explorer;
    CMainFrame* frame = Open();
    auto* view = ShowNewView<RecordingView>(*frame);

    // The explorer is off at first, so the pane command must not be handed on to the view.
    frame->SendMessage(WM_COMMAND, ID_NEXT_PANE);
    EXPECT_TRUE(std::count(view->messages.begin(), view->messages.end(), WM_COMMAND) == 0);

    explorer = true;
    // The messages need no clearing, as the check above found no command among them; the two
    // counted below are therefore the two sent now.
    view->commands.clear();
    EXPECT_EQ(frame->SendMessage(WM_COMMAND, ID_NEXT_PANE), 1);
    EXPECT_EQ(frame->SendMessage(WM_COMMAND, ID_PREV_PANE), 1);
    EXPECT_EQ(std::count(view->messages.begin(), view->messages.end(), WM_COMMAND), 2);
    // The view gets the command numbers unchanged and in the order they were sent.
    EXPECT_EQ(view->commands, (std::vector<CommandId>{ID_NEXT_PANE, ID_PREV_PANE}));
}

// ---- messages of the forms view and the interview ----

TEST_F(MainFrameMessagesTest, FormViewMessagesGoToTheirSeams)
{
    // Records what the frame passes on. The explorer flag decides whether the frame believes that
    // the forms explorer is showing.
    struct FormsView : FixtureFrameServices {
        bool explorer = false;
        std::vector<std::string> titles;
        std::vector<std::pair<WPARAM, LPARAM>> toBar;
        int resumed = 0;
        bool IsFormsViewActive() override { return explorer; }
        void SetFormToolbarTitle(const std::string& title) override { titles.push_back(title); }
        void SendToExplorerBar(WPARAM w, LPARAM l) override { toBar.emplace_back(w, l); }
        void ResumeLastPlace() override { ++resumed; }
    };
    FormsView& services = UseFrameServices<FormsView>();
    bool& explorer = services.explorer;
    const std::vector<std::string>& titles = services.titles;
    const std::vector<std::pair<WPARAM, LPARAM>>& toBar = services.toBar;
    const int& resumed = services.resumed;
    CMainFrame* frame = Open();
    const char* title = "Form 1040 - Page 1";
    // The title travels as a pointer in the message. That works because the send returns only
    // after the frame has handled it, so the text is still there. The answer is 1 even when the
    // title goes nowhere.
    EXPECT_EQ(frame->SendMessage(WindowMessage::FormTitle, 0, reinterpret_cast<LPARAM>(title)), 1);
    EXPECT_TRUE(titles.empty());  // no forms explorer showing
    explorer = true;
    frame->SendMessage(WindowMessage::FormTitle, 0, reinterpret_cast<LPARAM>(title));
    EXPECT_EQ(titles, std::vector<std::string>{title});

    EXPECT_EQ(frame->SendMessage(WindowMessage::ExplorerBarCommand, 7, 9), 1);
    // Both message values arrive as they were sent, with nothing read into them on the way.
    EXPECT_EQ(toBar, (std::vector<std::pair<WPARAM, LPARAM>>{{7, 9}}));
    // Unlike the two messages before, this one answers 0, although the place was resumed.
    EXPECT_EQ(frame->SendMessage(WindowMessage::ResumeLastPlace), 0);
    EXPECT_EQ(resumed, 1);
}

TEST_F(MainFrameMessagesTest, StoredFormOpensWithoutHistoryAndFallsBackToTheFirstFederalForm)
{
    struct Case {
        const char* name;
        std::map<std::string, int> stored;
        int loaded;
        FormRec expected;
    };
    // The expected record lists module, category, form, copy and field. A value that is not stored
    // takes its default, as category 1 and field 0 do for the last loaded module. A module of 0 or
    // above the number loaded, a form number too large or a negative copy discards the whole
    // record, and the first federal form 1, 1, 1, 0, 0 opens instead.
    const Case cases[] = {
        {"nothing stored", {}, 3, {1, 1, 1, 0, 0}},
        {"stored", {{"ExpMod", 2}, {"ExpCat", 3}, {"ExpForm", 45}, {"ExpCopy", 2}, {"ExpField", 7}}, 3, {2, 3, 45, 2, 7}},
        {"last loaded module", {{"ExpMod", 3}, {"ExpForm", 9}, {"ExpCopy", 1}}, 3, {3, 1, 9, 1, 0}},
        {"module not loaded", {{"ExpMod", 4}, {"ExpForm", 45}, {"ExpCopy", 2}}, 3, {1, 1, 1, 0, 0}},
        {"no modules", {{"ExpMod", 1}, {"ExpForm", 45}}, 0, {1, 1, 1, 0, 0}},
        {"module 0", {{"ExpMod", 0}, {"ExpForm", 45}}, 3, {1, 1, 1, 0, 0}},
        {"form beyond its width", {{"ExpMod", 2}, {"ExpForm", 70000}}, 3, {1, 1, 1, 0, 0}},
        {"negative copy", {{"ExpMod", 2}, {"ExpCopy", -1}}, 3, {1, 1, 1, 0, 0}},
    };
    struct Forms : FixtureFrameServices {
        int loaded = 0;
        std::vector<FormRec> opened;
        bool flagsAsExpected = true;
        int GetLoadedModuleCount() override { return loaded; }
        void OpenForm(const FormRec& form, bool addToHistory, int createFlags, bool showTree) override
        {
            opened.push_back(form);
            // Once a call has come with a wrong flag, the value stays false through the remaining
            // cases, so one check after the loop covers them all.
            flagsAsExpected = flagsAsExpected && !addToHistory && createFlags == 0 && !showTree;
        }
    };
    Forms& services = UseFrameServices<Forms>();
    int& loaded = services.loaded;
    std::vector<FormRec>& opened = services.opened;
    const bool& flagsAsExpected = services.flagsAsExpected;
    CMainFrame* frame = Open();
    for (const Case& c : cases) {
        // Settings left from the case before would fill in values that this case means to be
        // absent.
        services_.ClearSettings();
        for (const auto& [key, value] : c.stored) services_.Set("FORMSTREE", key, value);
        loaded = c.loaded;
        opened.clear();
        EXPECT_EQ(frame->SendMessage(WindowMessage::InterviewEnd), 0) << c.name;
        // Stops the test here if no form was opened, because the next line reads the first
        // element.
        ASSERT_EQ(opened.size(), 1u) << c.name;
        EXPECT_EQ(opened[0], c.expected) << c.name;
    }
    EXPECT_TRUE(flagsAsExpected);
}

// ---- the online practice ----

TEST_F(MainFrameMessagesTest, SignInFromAWorkerRunsOnTheInterfaceThreadWhileTheWorkerWaits)
{
    FakePractice practice;
    // A value other than the request's starting result, so the worker can tell a real answer from
    // an untouched one.
    practice.signInAnswer = 5;
    CMainFrame* frame = Open();
    // Taken before the worker starts, so the worker uses just the handle and never touches the
    // frame object itself.
    const WindowHandle handle = frame->Handle();

    struct Case {
        LPARAM kind;
        const char* call;
    };
    // The kind picks the call: 1 is the sign-in, 2 the offline one. The text after the name
    // repeats the request's reason, year and force, 3, 2016 and true written as 1.
    for (const Case& c : {Case{1, "RequestSignIn 3,2016,1"}, Case{2, "RequestOfflineSignIn 3,2016,1"}}) {
        // The worker sends the address of this local variable, so it has to outlive the thread;
        // the join before the end of the loop body sees to that.
        FrameMessage::PrepSignInRequest request;
        request.reason = 3;
        request.year = "2016";
        request.force = true;
        // Two threads use these values at once, hence the atomics. The answer is stored before
        // done is set, so once the loop sees done, the answer is there.
        std::atomic<bool> done{false};
        std::atomic<int> answerSeen{-1};
        std::thread worker([&] {
            SendMessage(handle, WindowMessage::PrepSignIn, reinterpret_cast<WPARAM>(&request), c.kind);
            // The sign-in has run by the time the send returns.
            answerSeen = request.result;
            done = true;
        });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done && std::chrono::steady_clock::now() < deadline) QApplication::processEvents(QEventLoop::AllEvents, 10);
        worker.join();
        EXPECT_EQ(answerSeen, 5) << c.call;
        // The practice notes the thread it was called on, which must be this one and not the
        // worker's.
        EXPECT_EQ(practice.signInThread, std::this_thread::get_id()) << c.call;
        ASSERT_FALSE(practice.Calls().empty());
        EXPECT_EQ(practice.Calls().back(), c.call);
    }

    // No request, or an unknown kind: nothing is asked.
    const std::size_t before = practice.Calls().size();
    // A null request must be turned away before it is read, and the answer 0 says that nothing was
    // done.
    EXPECT_EQ(frame->SendMessage(WindowMessage::PrepSignIn, 0, 1), 0);
    FrameMessage::PrepSignInRequest request;
    frame->SendMessage(WindowMessage::PrepSignIn, reinterpret_cast<WPARAM>(&request), 3);
    EXPECT_EQ(practice.Calls().size(), before);
    // The result keeps its starting value, so a sender of an unknown kind sees no made-up answer.
    EXPECT_EQ(request.result, 0);
}

TEST_F(MainFrameMessagesTest, RequiredUpdateWarnsChecksForUpdatesAndShutsDown)
{
    // A required update closes the program without the usual questions. The override that would
    // ask one fails the test when it is called.
    struct Updates : FixtureFrameServices {
        std::vector<int> updateChecks;
        void CheckForUpdates(int flag) override { updateChecks.push_back(flag); }
        bool WarnCheckedOutClients() override
        {
            ADD_FAILURE() << "the close asked its questions";
            return true;
        }
    };
    const std::vector<int>& updateChecks = UseFrameServices<Updates>().updateChecks;
    CMainFrame* frame = Open();
    {
        TestSupport::PromptScript prompts;
        prompts.Expect(
            "An update for Quorin is now available. This update is required to continue using Online functionality.",
            platform::IDOK);
        // Posting only queues the message; the next line delivers it while the prompt script is
        // still in scope to answer the warning.
        EXPECT_TRUE(frame->PostMessage(WindowMessage::PrepUpdateRequired));
        QApplication::sendPostedEvents();
        ASSERT_EQ(prompts.Prompts().size(), 1u);
        EXPECT_NE(prompts.Prompts()[0].style & platform::MB_ICONWARNING, 0u);
    }
    EXPECT_EQ(updateChecks, std::vector<int>{0});
    // The first round showed the warning and asked for the updates; another round lets the queued
    // closing of the frame take place.
    QApplication::sendPostedEvents();
    // The order matters: once the frame is gone, the pointer frame must not be used, and the null
    // check on the left keeps the right side from running.
    EXPECT_TRUE(frame_.isNull() || frame->IsBeingDestroyed());
}

// ---- window messages ----

TEST_F(MainFrameMessagesTest, SizingTellsTheViewFirstAndDisplayChangesAreChecked)
{
    struct Display : FixtureFrameServices {
        int displayChecks = 0;
        void CheckDisplay() override { ++displayChecks; }
    };
    const int& displayChecks = UseFrameServices<Display>().displayChecks;
    CMainFrame* frame = Open();
    auto* view = ShowNewView<RecordingView>(*frame);
    frame->show();
    // Showing the frame has already sent the view messages of its own, which must not count for
    // the resize below.
    view->messages.clear();
    frame->resize(frame->width() + 40, frame->height() + 30);
    QApplication::processEvents();
    // One resize may reach the view in several steps, so at least one message is asked for and not
    // an exact number.
    EXPECT_GE(std::count(view->messages.begin(), view->messages.end(), WindowMessage::SizingView), 1);

    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // The signal is sent by hand with the unchanged geometry, as the test cannot alter the real
    // display. The check is expected at once, without processing events.
    emit screen->geometryChanged(screen->geometry());
    EXPECT_EQ(displayChecks, 1);
}

TEST_F(MainFrameMessagesTest, MovingTheFrameMovesAnOpenPopupCalendar)
{
    // The calendar object is there from the start, but the frame is told of it only once exists is
    // true, so the first moves of the frame do not involve it.
    struct Calendar : FixtureFrameServices {
        CCalendarWnd calendar;
        bool exists = false;
        CCalendarWnd* GetPopupCalendar() override { return exists ? &calendar : nullptr; }
    };
    Calendar& services = UseFrameServices<Calendar>();
    CCalendarWnd& calendar = services.calendar;
    bool& exists = services.exists;
    CMainFrame* frame = Open();
    frame->showNormal();
    frame->move(10, 10);
    QApplication::processEvents();
    exists = true;

    // Made as a child of the active view, so it moves with the frame and Qt deletes it together
    // with its parent.
    auto* owner = new QWidget(frame->GetActiveView());
    auto* edit = new QLineEdit(owner);
    edit->setText("04/15/2016");
    owner->show();
    QApplication::processEvents();
    calendar.ShowForEdit(owner, edit, true);
    ASSERT_TRUE(calendar.IsOpen());
    // The position of the calendar's top-level window on the screen, taken before the move as the
    // base for the comparison.
    const QPoint before = calendar.Window()->window()->pos();
    const QPoint editBefore = edit->mapToGlobal(QPoint(0, 0));

    frame->move(60, 50);
    QApplication::processEvents();
    // The distance is measured on the edit field and not taken as 50 by 40, because the window
    // system may place the frame differently from what was asked.
    const QPoint editMoved = edit->mapToGlobal(QPoint(0, 0)) - editBefore;
    // If the frame did not move, the comparison below would hold without proving anything.
    ASSERT_NE(editMoved, QPoint(0, 0));
    // The calendar must have gone exactly as far as its field, which keeps it in the same place
    // beside the field.
    EXPECT_EQ(calendar.Window()->window()->pos() - before, editMoved);
    // Closes the calendar while the edit field and its owner still exist.
    calendar.Dismiss();
}

}  // namespace

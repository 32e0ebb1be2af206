// The application's views, its client manager step, the menus that go with
// them and the operations the commands share, with the program's own
// classes and the stand-in calculation modules, offscreen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScrollBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <chrono>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/core/CTaxApp.h"
#include "app/core/AppBackup.h"
#include "app/core/AppHelp.h"
#include "app/core/AppPractice.h"
#include "app/core/AppViews.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/constants/WindowMessages.h"
#include "tests/app/core/AppTestSupport.h"
#include "app/program/ProgramAppServices.h"
#include "app/program/ProgramClasses.h"
#include "app/core/StartupObjects.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "clientmgr/view/CClientManager.h"
#include "clientmgr/master/CMasterFormPropSheet.h"
#include "clientmgr/master/MasterPrefsBrowserDlg.h"
#include "clientmgr/master/PrepPreferencesBrowserDlg.h"
#include "clientmgr/view/IClientManagerHost.h"
#include "app/frame/CFormsSplitterView.h"
#include "app/frame/CFormsView.h"
#include "app/frame/CMainFrame.h"
#include "reports/ui/CReportView.h"
#include "app/frame/CTaxView.h"
#include "document/taxdoc/CTaxDoc.h"
#include "forms/window/CFormWnd.h"
#include "efile/device/DeviceIdentifier.h"
#include "efile/manager/QuorinTransactionManager.h"
#include "help/center/CHelpBrowserWnd.h"
#include "assistants/donationui/DonationBrowserDlg.h"
#include "imports/donations/DonationImportBrowserDlg.h"
#include "help/center/CHelpDialog.h"
#include "help/center/HelpCenter.h"
#include "interview/qrml/HTMLTextFilter.h"
#include "foundation/misc/Misc.h"
#include "help/context/HelpContext.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/core/Folders.h"
#include "platform/core/PrivateProfile.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/MenuResources.h"
#include "platform/ui/StandardIds.h"
#include "practice/services/ClientList.h"
#include "practice/services/PreparerData.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "tests/support/DialogScript.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestEnvironment.h"
#include "view/controls/CCalendarWnd.h"

namespace {

namespace fs = std::filesystem;
using platform::ui::CommandId;
using platform::ui::LPARAM;
using platform::ui::LRESULT;
using platform::ui::WPARAM;
using ViewKind = TaxApp::ViewKind;

// The program's main frame, keeping the messages and commands it was sent.
class RecordingFrame : public CMainFrame {
public:
    using CMainFrame::CMainFrame;
    // Records the message before the frame handles it, so an entry exists even while its handler
    // runs, and messages sent from inside a handler come after the one that caused them. The
    // lParam is not kept; a test that needs it has to look elsewhere.
    LRESULT WindowProc(unsigned int message, WPARAM wParam, LPARAM lParam) override
    {
        messages.push_back({message, wParam});
        return CMainFrame::WindowProc(message, wParam, lParam);
    }
    // Compares the whole wParam, except for WM_COMMAND, where the low 16 bits hold the command id
    // and the high bits may carry a notification code. So a WM_COMMAND with wParam 0x10005 counts
    // as command 5, while another message with that wParam counts for 0x10005 alone.
    int Count(unsigned int message, WPARAM wParam) const
    {
        int count = 0;
        for (const auto& [m, w] : messages)
            if (m == message && (m != platform::ui::WM_COMMAND ? w == wParam : (w & 0xFFFF) == wParam)) ++count;
        return count;
    }
    int Commands(CommandId id) const { return Count(platform::ui::WM_COMMAND, id); }
    // Message and wParam pairs in order of arrival. Start clears the list once start-up has
    // settled, so the counts in a test begin with its own actions.
    std::vector<std::pair<unsigned int, WPARAM>> messages;
};

// A practice whose preparer may lack rights and prefers a start view; its
// client list takes new clients.
class Practice : public Tax::LocalPreparerData, public Tax::LocalClientList {
public:
    // Notes the right before answering, so a refused request is recorded too. The answer is the
    // same for every right; a test tells the rights apart by the numbers in rightsAsked.
    bool CheckPrepUserRight(int right, bool) override
    {
        rightsAsked.push_back(right);
        return granted;
    }
    // Reads initialView at each call, so a test can change the preferred view between two returns.
    // The other preferences keep their defaults, and the caller's name is kept so that a test can
    // check who asked.
    Tax::PrepPreferences GetPrepPrefs(const std::string& caller) override
    {
        callers.push_back(caller);
        Tax::PrepPreferences prefs;
        prefs.initialReturnView = initialView;
        return prefs;
    }
    // An online practice takes a new client as client 7.
    bool InsertClient(const std::string&, Tax::NewClientRecord& record) override
    {
        // The id shows up again in the auto-save test, where the online return is expected under
        // the name "Online Storage - Client ID 7". Change both together.
        record.clientId = 7;
        return true;
    }
    bool InsertCheckedOutClient(const std::string&, const Tax::NewClientRecord&) override { return true; }
    bool granted = true;
    // 1 makes a new or opened return start in the interview; the template test covers 2 as the
    // value that leads to the forms.
    int initialView = 2;
    std::vector<int> rightsAsked;
    std::vector<std::string> callers;
};

// The program's answers, with those a test sets in their place.
class TestServices : public ProgramAppServices {
public:
    using ProgramAppServices::ProgramAppServices;

    // Kinds the program has no view of: none is made, none is recognised.
    std::vector<ViewKind> missingViews;
    // Replaces the program's answer when set. An empty function falls through to
    // ProgramAppServices, so a test that does not care gets the real behaviour.
    std::function<bool(WPARAM, LPARAM)> mayLeave;
    // Optional rather than a plain bool, because false is an answer of its own: an unset value
    // asks the program, a set false overrides it. The members below of optional type work the same
    // way.
    std::optional<bool> autoSaveAsked;
    std::optional<bool> interfaceIdle;
    // Its presence is the answer to HasBackupRestoreWizard, and its return value is the wizard's
    // result. Left empty, the program appears to have no wizard.
    std::function<int(bool backup)> backupWizard;
    std::function<void()> refundSnapshot;
    std::vector<std::string> taxSummaries;
    std::optional<int> donationImport;
    std::optional<std::string> networkInfo;
    std::vector<std::pair<std::string, std::string>> deviceRecords;
    int questionsStarted = 0;

    // A null result stands for a view that cannot be created. The kinds in missingViews are also
    // denied by IsViewOf, so that making and recognising a view agree; change both when a kind
    // gets special treatment.
    platform::ui::View* MakeView(ViewKind kind, QWidget* parent) override
    {
        return Missing(kind) ? nullptr : ProgramAppServices::MakeView(kind, parent);
    }
    bool IsViewOf(ViewKind kind, const platform::ui::View& view) override
    {
        return !Missing(kind) && ProgramAppServices::IsViewOf(kind, view);
    }
    bool MayLeaveActiveView(WPARAM wParam, LPARAM lParam) override
    {
        return mayLeave ? mayLeave(wParam, lParam) : ProgramAppServices::MayLeaveActiveView(wParam, lParam);
    }
    bool IsAutoSaveAsked() override { return autoSaveAsked ? *autoSaveAsked : ProgramAppServices::IsAutoSaveAsked(); }
    bool IsInterfaceIdle() override { return interfaceIdle ? *interfaceIdle : ProgramAppServices::IsInterfaceIdle(); }
    bool HasBackupRestoreWizard() override { return static_cast<bool>(backupWizard); }
    // Calls the function without testing it, so HasBackupRestoreWizard must have answered true
    // first; calling an empty std::function throws.
    int RunBackupRestoreWizard(bool backup) override { return backupWizard(backup); }
    // Does not fall back to the program when no function is set, so a test that reaches the
    // snapshot without expecting it opens no window.
    void ShowRefundSnapshot() override
    {
        if (refundSnapshot) refundSnapshot();
    }
    void ShowTaxSummary(const std::string& stateName) override { taxSummaries.push_back(stateName); }
    int ShowDonationImport() override
    {
        return donationImport ? *donationImport : ProgramAppServices::ShowDonationImport();
    }
    std::string NetworkInfo() override { return networkInfo ? *networkInfo : ProgramAppServices::NetworkInfo(); }
    // Keeps the record in deviceRecords and does not pass it on to the program's own recording.
    // The pairs hold the device id first and the network text second.
    void RecordDeviceInfo(const std::string& deviceId, const std::string& network) override
    {
        deviceRecords.emplace_back(deviceId, network);
    }
    // Counts and then forwards, so the view still receives its question and the tests can read it
    // back with GetStartQuestion. The count shows whether a question was started again when the
    // resulting question would look the same.
    void StartQuestion(platform::ui::View& view, const std::string& script, const std::string& question,
                       int flags) override
    {
        ++questionsStarted;
        ProgramAppServices::StartQuestion(view, script, question, flags);
    }

private:
    bool Missing(ViewKind kind) const
    {
        return std::find(missingViews.begin(), missingViews.end(), kind) != missingViews.end();
    }
};

// Sees the hints its document sends.
class HintView : public platform::ui::View {
public:
    // Keeps the hint and ignores the sender. A test attaches this view to the document by address,
    // so it must remove it again before the object goes out of scope.
    void OnUpdate(platform::ui::View*, std::intptr_t hint) override { hints.push_back(hint); }
    std::vector<std::intptr_t> hints;
};

// Gives each test its own program, settings and Windows folders, its own practice and a fresh
// application. SetUp builds the application without starting it; a test calls Start, or
// InitInstance itself when it needs the state before the posted start-up tasks have run. TearDown
// puts the process-wide state back for the next test.
class CTaxAppViews : public testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    void SetUp() override
    {
        source = QUORIN_MODULE_DIR;
        // Skips the test when the modules were not built. Googletest still calls TearDown after a
        // skip, at a point where no application has been made yet.
        if (!fs::exists(source / "1040_FEDRULE.so") || !fs::exists(source / "1120S_FEDRULE.so"))
            GTEST_SKIP() << "the stand-in modules are not built in " << source;
        program = TestSupport::MakeTempDir("program");
        // The folders are set before the application is constructed and before any profile value
        // is written, so what it reads and writes through them stays within this test's temporary
        // folders.
        platform::SetProgramDirectory(program.string());
        platform::SetSettingsRoot(TestSupport::MakeTempDir("settings"));
        platform::SetWindowsDirectory(TestSupport::MakeTempDir("windows").string());
        fs::create_directories(program / "menus");
        // The menus come from the program's real menu file, so the popup counts the tests expect,
        // 8 for a return and 5 for the client manager, follow that file.
        fs::copy_file(fs::path(QUORIN_MENU_DIR) / "MainMenus.json", program / "menus" / "MainMenus.json");
        // The setters return what was installed before; TearDown needs both pointers to put it
        // back. One Practice object serves as preparer data and as client list.
        previousPrepData = Tax::SetPreparerData(&practice);
        previousClients = Tax::SetClientList(&practice);
        app = std::make_unique<CTaxApp>();
        // Stores the size of the screen the test happens to run on, so the saved display settings
        // agree with it. Without a screen the settings are left unwritten.
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            app->WriteProfileInt("SETTINGS", "DISPWIDTH", screen->geometry().width());
            app->WriteProfileInt("SETTINGS", "DISPHEIGHT", screen->geometry().height());
        }
        // The practice's storage was chosen before: no storage choice page.
        app->WriteProfileInt("SETTINGS", "PREPINITIALIZED", 1);
        // The raw pointer has to be taken before the move, since the unique_ptr is empty
        // afterwards. From then on the application owns the services, and the pointer is good as
        // long as the application lives.
        auto made = std::make_unique<TestServices>(*app);
        services = made.get();
        // The factory makes a RecordingFrame in place of the plain main frame; Frame() relies on
        // this, because its cast gives null for another class.
        ProgramClasses::Install(*app, std::move(made), [](const MainFrameServices& frameServices) { return new RecordingFrame(frameServices); });
    }
    void TearDown() override
    {
        // The pointer is null when SetUp skipped. Otherwise the application is shut down and
        // destroyed first, while the modules, the data manager and the practice it may use are
        // still there; they are released in the lines below.
        if (app) app->ExitInstance();
        app.reset();
        theModuleManager.UnloadAll();
        theDataManager.Close(true);
        // The practice is a member of the fixture and dies with it, so the global pointers must be
        // turned away from it here or they would dangle in the next test.
        Tax::SetPreparerData(previousPrepData);
        Tax::SetClientList(previousClients);
        // Menu registrations belong to the process and not to the application. The developer items
        // test registers its own menus as 158 and 919, and without this step later tests would
        // load those.
        for (int id : {919, 1961, 1614, 158, 837, 162, 161, 1052, 1906}) platform::ui::MenuResources::Unregister(id);
        platform::SetProgramDirectory("");
        platform::SetSettingsRoot({});
        platform::SetWindowsDirectory("");
    }

    // Installs one return type from the built modules into the program folder. Calling it again in
    // mid-test adds a second type, which is how the tests get an 1120S beside the 1040.
    void StageType(const std::string& typeText) { AppTest::StageType(source, program, typeText); }
    // A 1040 program started, its start-up tasks run.
    void Start()
    {
        StageType("1040");
        ASSERT_TRUE(app->InitInstance());
        Pump();
        ASSERT_NE(Frame(), nullptr);
        Frame()->messages.clear();
    }
    // Delivers posted messages and events. It makes several rounds because handling one event may
    // post the next. Tests use it on both sides of a check: before it a posted message has not
    // arrived, after it it has.
    static void Pump()
    {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    // Null when there is no main window or when it is not the recording class. The tests use the
    // result unchecked because Start has already asserted it.
    RecordingFrame* Frame() const { return dynamic_cast<RecordingFrame*>(app->GetMainWnd()); }
    CTaxDoc* Doc() const { return dynamic_cast<CTaxDoc*>(app->GetActiveDocument()); }
    // Looks up and checks in one step: the result is null when the active view is of another
    // class, so a comparison with null tells which view is showing.
    template <class T>
    T* Active() const
    {
        return dynamic_cast<T*>(app->Views().GetActiveView());
    }
    std::string ClientData() const
    {
        std::string folder;
        Misc::GetClientDataPath(folder);
        return folder;
    }
    // Saves the open return under a name in the client data folder.
    void SaveAs(const std::string& name)
    {
        // The script answers the file picker with the full path in the client data folder, so no
        // dialog appears. It must be alive when the command is sent, hence it is set up first.
        // Afterwards the return has a file of its own, and later saves need no picker.
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("", {(fs::path(ClientData()) / name).string()});
        Frame()->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_SAVE_AS);
    }
    // The command ids of a popup of the menu bar.
    std::vector<CommandId> PopupCommands(int position) const
    {
        // Positions count from 0 at the left of the menu bar. A position past the end, or an entry
        // without a popup, gives an empty list; items without a command id, such as separators,
        // are left out. The order is that of the menu.
        std::vector<CommandId> ids;
        const QList<QAction*> popups = Frame()->menuBar()->actions();
        if (position >= popups.size() || !popups[position]->menu()) return ids;
        for (QAction* item : popups[position]->menu()->actions())
            if (auto id = platform::ui::MenuResources::CommandIdOf(*item)) ids.push_back(*id);
        return ids;
    }

    fs::path source;
    fs::path program;
    // Installed as the global preparer data and client list. It is declared before the
    // application, so even by plain member destruction it would outlive it.
    Practice practice;
    Tax::IPreparerData* previousPrepData = nullptr;
    Tax::IClientList* previousClients = nullptr;
    std::unique_ptr<CTaxApp> app;
    // The program's answers, owned by the app.
    TestServices* services = nullptr;
};

// ---- the view switch ----

// The Forms command of the return menu shows the new return's 1040 as drawn
// from its layout: the form window in the forms view, its boxes painted where
// the layout puts them.
TEST_F(CTaxAppViews, TheFormsCommandShowsTheNewReturnsFormDrawnFromItsLayout)
{
    Start();
    // Starts from another view so that the Forms command has a change to make. The return menu is
    // set by hand, because SwitchView is used here without the steps that normally bring the menu.
    app->Views().SwitchView(ViewKind::Interview);
    app->Views().SetReturnMenu();
    // Finds the item by its command id and not by caption or position, so the test survives a
    // renamed or moved item but fails when the command is missing from the menu.
    QAction* forms = nullptr;
    for (QAction* popup : Frame()->menuBar()->actions())
        if (popup->menu())
            for (QAction* item : popup->menu()->actions())
                if (platform::ui::MenuResources::CommandIdOf(*item) == std::optional<CommandId>(ProgramCommand::Forms))
                    forms = item;
    ASSERT_NE(forms, nullptr) << "Return > Forms";
    Frame()->SendMessage(platform::ui::WM_COMMAND, *platform::ui::MenuResources::CommandIdOf(*forms));
    Pump();
    CFormsSplitterView* view = Active<CFormsSplitterView>();
    ASSERT_NE(view, nullptr);
    CFormWnd* window = view->GetFormsView()->GetFormWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->GetLayoutName(), "USF1040");
    EXPECT_EQ(window->ZoomLevel(), 1) << "the application's default zoom";

    // Points into the layout held by the window, so it is valid while the window keeps that
    // layout. Both the type and the field name are compared, since a record of another type may
    // carry the same field name.
    const FormLayout::Record* wages = nullptr;
    for (const FormLayout::Record& r : window->GetLayout().records)
        if (r.type == FormLayout::RecordType::DataField && r.fieldName == "Wages") wages = &r;
    ASSERT_NE(wages, nullptr);
    // Bring the line into view, then look for its box's frame on screen.
    window->horizontalScrollBar()->setValue(window->horizontalScrollBar()->maximum());
    window->verticalScrollBar()->setValue(std::min(window->verticalScrollBar()->maximum(), wages->top));
    // Has to be computed after scrolling, because the box is given in viewport coordinates. The
    // next check makes sure that the whole box lies inside, or the pixel reads below would leave
    // the grabbed image.
    const QRect box = window->DeviceBox(*wages);
    ASSERT_TRUE(window->viewport()->rect().contains(box)) << "viewport " << window->viewport()->width() << "x"
                                                           << window->viewport()->height();
    const QImage image = window->viewport()->grab().toImage();
    // Counts dark pixels down the left edge of the box, leaving out the corners. For a box 20
    // pixels high with top 100, the bottom is 119 and y runs from 102 to 117, which is 16 pixels;
    // at least 11 of them must be darker than lightness 80.
    int black = 0;
    for (int y = box.top() + 2; y < box.bottom() - 1; ++y)
        if (image.pixelColor(box.left(), y).lightness() < 80) ++black;
    EXPECT_GT(black, box.height() / 2) << "the frame of line 7";

    // Back to the interview and to the forms again: the same form.
    app->Views().SwitchView(ViewKind::Interview);
    Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::Forms);
    ASSERT_NE(Active<CFormsSplitterView>(), nullptr);
    EXPECT_EQ(Active<CFormsSplitterView>()->GetFormsView()->GetFormWindow()->GetLayoutName(), "USF1040");
}

TEST_F(CTaxAppViews, TheClientManagerIsKeptAndEveryOtherViewIsReplaced)
{
    Start();
    // A QPointer becomes null when its object is destroyed, so the same variable later tells a
    // view that was kept from one that was replaced.
    QPointer<CClientManager> manager = Active<CClientManager>();
    ASSERT_TRUE(manager) << "start-up shows the client manager";
    app->Views().SwitchView(ViewKind::ClientManager);
    EXPECT_EQ(Active<CClientManager>(), manager.data()) << "twice in a row: the same view";

    app->Views().SwitchView(ViewKind::Interview);
    QPointer<CTaxView> interview = Active<CTaxView>();
    ASSERT_TRUE(interview);
    EXPECT_TRUE(manager) << "kept while hidden";
    EXPECT_TRUE(manager->isHidden());
    // The view on screen carries the pane id AFX_IDW_PANE_FIRST, and a hidden one gives it up. The
    // checks here and at the end of the test follow the id from the client manager to the
    // interview and back.
    EXPECT_EQ(manager->GetDlgCtrlID(), 0);
    EXPECT_EQ(interview->GetDlgCtrlID(), platform::ui::AFX_IDW_PANE_FIRST);
    EXPECT_EQ(interview->GetDocument(), Doc()) << "the new view joins the return";

    app->Views().SwitchView(ViewKind::Forms);
    // A view removed with deleteLater goes when its DeferredDelete event is delivered. Plain event
    // processing outside a running event loop does not deliver those, so they are sent explicitly.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(interview) << "replaced, so destroyed";
    ASSERT_NE(Active<CFormsSplitterView>(), nullptr);
    // The client manager stays attached to the document while hidden, so it still counts as a
    // view; the destroyed interview must have left the list.
    EXPECT_EQ(Doc()->GetViews().size(), 2u) << "the hidden client manager and the forms view";

    app->Views().SwitchView(ViewKind::ClientManager);
    EXPECT_EQ(Active<CClientManager>(), manager.data());
    EXPECT_FALSE(manager->isHidden());
    EXPECT_EQ(manager->GetDlgCtrlID(), platform::ui::AFX_IDW_PANE_FIRST);
}

TEST_F(CTaxAppViews, TheActiveViewIsAnsweredByItsClassAndTheBarsFollowIt)
{
    Start();
    struct Case {
        ViewKind kind;
        bool navigationBar;
        bool explorerBar;
    };
    // The report comes twice, first after the interview and then after the client manager. The
    // second time both bars have to return from being hidden, which the first round does not test.
    const Case cases[] = {
        {ViewKind::Interview, true, false}, {ViewKind::Report, true, true},
        {ViewKind::Forms, true, false},     {ViewKind::ClientManager, false, false},
        {ViewKind::Report, true, true},
    };
    // The return's title is read once, before the first switch, and serves as the expected title
    // for each view other than the client manager.
    std::string returnTitle;
    app->GetWindowTitle(returnTitle);
    for (const Case& c : cases) {
        app->Views().SwitchView(c.kind);
        SCOPED_TRACE(static_cast<int>(c.kind));
        EXPECT_EQ(app->Views().IsClientManagerActive(), c.kind == ViewKind::ClientManager);
        EXPECT_EQ(app->Views().IsInterviewViewActive(), c.kind == ViewKind::Interview);
        EXPECT_EQ(app->Views().IsFormsViewActive(), c.kind == ViewKind::Forms);
        EXPECT_EQ(app->Views().IsReportViewActive(), c.kind == ViewKind::Report);
        // Asks isHidden and not isVisible: in Qt a child of a window that is not shown is never
        // visible, while isHidden reflects what was set on the bar itself.
        EXPECT_EQ(!Frame()->GetNavigationBar()->isHidden(), c.navigationBar);
        EXPECT_EQ(!Frame()->GetExplorerBar()->isHidden(), c.explorerBar);
        // The frame is re-titled for the view it shows.
        EXPECT_EQ(Frame()->windowTitle().toStdString(), c.kind == ViewKind::ClientManager
                                                             ? "Quorin 2016 Preparer Edition - Client Manager"
                                                             : returnTitle);
    }
    EXPECT_NE(Active<Reports::CReportView>(), nullptr);
}

TEST_F(CTaxAppViews, AViewThatCannotBeMadeLeavesTheOldOne)
{
    Start();
    app->Views().SwitchView(ViewKind::Interview);
    QPointer<platform::ui::View> interview = app->Views().GetActiveView();
    // From here on MakeView returns null for the forms, although the interview can still be made.
    // The log capture below must exist before the switch, since the failure shows up as a log
    // entry.
    services->missingViews = {ViewKind::Forms};
    TestSupport::LogCapture log;
    app->Views().SwitchView(ViewKind::Forms);
    ASSERT_TRUE(interview);
    // The old view must be untouched: still active, still shown and still holding the pane id. A
    // switch that took the old view down before it had a new one would fail here.
    EXPECT_EQ(app->Views().GetActiveView(), interview.data());
    EXPECT_FALSE(interview->isHidden());
    EXPECT_EQ(interview->GetDlgCtrlID(), platform::ui::AFX_IDW_PANE_FIRST);
    EXPECT_TRUE(log.Contains("AppViews::SwitchView"));
}

TEST_F(CTaxAppViews, SelectedClientsComeOnlyFromAShowingClientManager)
{
    Start();
    Tax::PracticeClient smith;
    smith.clientId = 7;
    smith.fileTitle = "Smith";
    Active<CClientManager>()->SetSelectedClients({smith});
    const std::vector<Tax::PracticeClient> selected = app->Views().GetSelectedClients();
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0].clientId, 7);

    app->Views().SwitchView(ViewKind::Interview);
    // The client manager still exists at this point, since it is kept while hidden, yet its
    // selection must not reach commands that act on the clients shown.
    EXPECT_TRUE(app->Views().GetSelectedClients().empty());
}

// ---- the client manager step ----

TEST_F(CTaxAppViews, AModifiedReturnIsOfferedForSavingBeforeTheClientManager)
{
    Start();
    // Gives the return a file, so that answering Yes writes there directly. Without it the save
    // would ask for a name, and no file picker is scripted in the loop.
    SaveAs("Smith.qa6");
    const fs::path saved = fs::path(ClientData()) / "Smith.qa6";
    ASSERT_TRUE(fs::exists(saved));

    struct Case {
        int answer;
        bool shown;
        bool saved;
        bool modifiedAfter;
    };
    // Cancel keeps both the view and the modified mark. No goes on without writing and drops the
    // mark, and Yes writes the file and then goes on.
    const Case cases[] = {
        {platform::IDCANCEL, false, false, true},
        {platform::IDNO, true, false, false},
        {platform::IDYES, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        app->Views().SwitchView(ViewKind::Interview);
        Doc()->SetModifiedFlag(true);
        // Sets the file an hour back, so a save is noticed even when it happens within the
        // resolution of the file clock. The time is read back afterwards because the file system
        // may round what was set.
        fs::last_write_time(saved, fs::file_time_type::clock::now() - std::chrono::hours(1));
        const auto before = fs::last_write_time(saved);
        TestSupport::PromptScript prompts;
        prompts.Expect("The currently-open return has been modified.\n\nWould you like to save the changes?",
                       c.answer);
        EXPECT_EQ(app->Views().ShowClientManager(), c.shown);
        EXPECT_EQ(app->Views().IsClientManagerActive(), c.shown);
        EXPECT_EQ(fs::last_write_time(saved) != before, c.saved);
        EXPECT_EQ(Doc()->IsModified(), c.modifiedAfter);
    }
}

// The client manager replaces the return from there, so a modified one is
// asked about before the start-up tasks ran too (it once was not, and the
// first return typed into was lost).
TEST_F(CTaxAppViews, TheSaveQuestionComesBeforeTheStartUpTasksRanToo)
{
    StageType("1040");
    // Start is not used here, because it pumps the events. Without that the posted start-up tasks
    // are still waiting, which the IsStartupDone check below confirms.
    ASSERT_TRUE(app->InitInstance());
    app->Views().SwitchView(ViewKind::Interview);
    Doc()->SetModifiedFlag(true);
    ASSERT_FALSE(Frame()->IsStartupDone());
    TestSupport::PromptScript prompts;
    prompts.Expect("The currently-open return has been modified.\n\nWould you like to save the changes?",
                   platform::IDCANCEL);
    EXPECT_FALSE(app->Views().ShowClientManager());
    // Nothing pending means that the expected question was really put and answered with Cancel.
    // The text after it is what is printed when the question did not come.
    EXPECT_EQ(prompts.Pending(), 0u) << "no question";
    EXPECT_FALSE(app->Views().IsClientManagerActive());
    EXPECT_TRUE(Doc()->IsModified());
}

TEST_F(CTaxAppViews, TheClientManagerHasItsMenuAndTheTabAskedFor)
{
    Start();
    // The return menu and a visible status bar are set up first, so that the change to five popups
    // and the hidden bar below are the work of ShowClientManager and not left from start-up.
    app->Views().SetReturnMenu();
    ASSERT_EQ(Frame()->menuBar()->actions().size(), 8);
    Frame()->statusBar()->show();

    // From another view without a tab: the tab last used.
    app->WriteProfileInt("CLIENTMGR", "LASTPREPCMTAB", CClientManager::kDocuments);
    app->Views().SwitchView(ViewKind::Interview);
    ASSERT_TRUE(app->Views().ShowClientManager());
    EXPECT_EQ(Frame()->menuBar()->actions().size(), 5) << "File, Preparer, Tools, Online, Help";
    EXPECT_TRUE(Frame()->statusBar()->isHidden());
    ASSERT_NE(Active<CClientManager>(), nullptr);
    EXPECT_EQ(Active<CClientManager>()->GetSubView(), CClientManager::kDocuments);
    // The title follows the tab: the documents tab reads "Document Manager", whereas the client
    // manager in the view switch test reads "Client Manager".
    EXPECT_EQ(Frame()->GetTitle(), "Quorin 2016 Preparer Edition - Document Manager");

    // Already showing: without a tab nothing changes; a tab is selected.
    EXPECT_TRUE(app->Views().ShowClientManager());
    EXPECT_EQ(Active<CClientManager>()->GetSubView(), CClientManager::kDocuments);
    struct Case {
        TaxApp::ClientManagerTab asked;
        int tab;
    };
    // The documents tab is showing when the loop begins, and each entry differs from the one
    // before it, so every call has to change the tab to pass.
    const Case cases[] = {
        {TaxApp::ClientManagerTab::Reports, CClientManager::kReports},
        {TaxApp::ClientManagerTab::Appointments, CClientManager::kAppointments},
        {TaxApp::ClientManagerTab::Clients, CClientManager::kClients},
        {TaxApp::ClientManagerTab::Documents, CClientManager::kDocuments},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(app->Views().ShowClientManager(false, c.asked));
        EXPECT_EQ(Active<CClientManager>()->GetSubView(), c.tab);
    }

    // The frame's message goes the same way: 0 the clients tab, else reports.
    app->Views().SwitchView(ViewKind::Forms);
    Frame()->SendMessage(WindowMessage::ClientManagerTab, 1);
    ASSERT_NE(Active<CClientManager>(), nullptr);
    EXPECT_EQ(Active<CClientManager>()->GetSubView(), CClientManager::kReports);
}

TEST_F(CTaxAppViews, TheClientManagerIsRecordedInTheHistoryUnlessAskedNotTo)
{
    Start();
    const std::size_t before = app->History().GetHistory().size();
    app->Views().SwitchView(ViewKind::Interview);
    app->Views().ShowClientManager(true);
    // Neither the switch to the interview nor the call with true may add an entry. The count is
    // compared with the value after start-up because start-up may have made entries of its own.
    EXPECT_EQ(app->History().GetHistory().size(), before);
    app->Views().SwitchView(ViewKind::Interview);
    app->Views().ShowClientManager();
    ASSERT_EQ(app->History().GetHistory().size(), before + 1);
    EXPECT_EQ(app->History().GetHistory().back().GetFlag(), CHistory::kClientManager);
    EXPECT_EQ(app->History().GetHistory().back().GetTitle(), "Client Manager");
    // The position is an index and points at the new entry. With 3 entries before, the list now
    // has 4 and the position is 3.
    EXPECT_EQ(app->History().GetHistoryPosition(), static_cast<int>(before));
    app->Views().ShowClientManager();  // already showing: no second entry
    EXPECT_EQ(app->History().GetHistory().size(), before + 1);
}

TEST_F(CTaxAppViews, TheClientManagerCommandsOfTheFrameAskToSaveFirst)
{
    Start();
    app->Views().SwitchView(ViewKind::Interview);
    Doc()->SetModifiedFlag(true);
    {
        // The script is given a part of the question's text here; the full text is in the tests
        // above. No dialog is scripted for this round, since Cancel has to stop the command before
        // the preferences open.
        TestSupport::PromptScript prompts;
        prompts.Expect("Would you like to save the changes?", platform::IDCANCEL);
        Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::PreparerPreferences);  // Preparer > Preferences
    }
    EXPECT_TRUE(app->Views().IsInterviewViewActive()) << "cancelled: the view stays";
    {
        TestSupport::PromptScript prompts;
        // The question comes again because Cancel left the return modified. The events are not
        // pumped before the checks, so both the question and the preferences dialog have to run
        // while the command is being sent.
        prompts.Expect("Would you like to save the changes?", platform::IDNO);
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<MasterPrefs::PrepPreferencesBrowserDlg>(platform::IDCANCEL);
        Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::PreparerPreferences);
        EXPECT_EQ(prompts.Pending(), 0u);
        EXPECT_EQ(dialogs.Pending(), 0u) << "then the client manager opens the preferences";
    }
    EXPECT_TRUE(app->Views().IsClientManagerActive());
}

// A plain TEST without the fixture: the menu id is computed from the two arguments alone and needs
// no running application.
TEST(CTaxAppMenuIds, TheClientManagerMenuFollowsEditionAndStorage)
{
    EXPECT_EQ(AppViews::ClientManagerMenuId(false, false), 919);
    EXPECT_EQ(AppViews::ClientManagerMenuId(false, true), 1961);
    // With the first argument true the second makes no difference, and both calls give 1614.
    // Otherwise it chooses between 919 and 1961.
    EXPECT_EQ(AppViews::ClientManagerMenuId(true, false), 1614);
    EXPECT_EQ(AppViews::ClientManagerMenuId(true, true), 1614);
}

TEST_F(CTaxAppViews, EveryClientManagerMenuIsAmongTheProgramsMenus)
{
    Start();
    for (int id : {919, 1961, 1614}) {
        ASSERT_TRUE(Frame()->LoadMenu(id)) << id;
        EXPECT_EQ(Frame()->menuBar()->actions().size(), 5) << id;
        EXPECT_NE(platform::ui::MenuResources::FindCommand(*Frame()->menuBar(), 57600), nullptr) << id;
    }
}

TEST_F(CTaxAppViews, DeveloperItemsLeaveTheHelpMenu)
{
    Start();
    using platform::ui::MenuItem;
    std::vector<MenuItem> help;
    for (CommandId id : AppViews::kDeveloperCommands) help.push_back(MenuItem::Command(id, "Developer"));
    help.push_back(MenuItem::Command(32951, "&Program Help"));
    // The next two captions test the match by text. With the ampersand and the case set aside they
    // differ by the final s: 4000 has to go and 4001 has to stay, so a match on the beginning of
    // the caption would be too wide.
    help.push_back(MenuItem::Command(4000, "A&lter PRODUCT"));
    help.push_back(MenuItem::Command(4001, "Alter Products"));
    // Seven popups with a harmless command 3333, then Help as the eighth. Finding 3333 again later
    // shows that the removal did not touch the other popups.
    std::vector<MenuItem> returnMenu;
    for (const char* name : {"File", "Edit", "Preparer", "Return", "Reports", "Tools", "Online"})
        returnMenu.push_back(MenuItem::Popup(name, {MenuItem::Command(3333, "Not in Help")}));
    returnMenu.push_back(MenuItem::Popup("Help", help));
    // Takes the place of the program's own return menu under the same id, so SetReturnMenu loads
    // this one. The client manager's menu below gets the first four popups and Help, which puts
    // Help at position 4 instead of 7.
    platform::ui::MenuResources::Register(158, returnMenu);
    std::vector<MenuItem> managerMenu(returnMenu.begin(), returnMenu.begin() + 4);
    managerMenu.push_back(MenuItem::Popup("Help", help));
    platform::ui::MenuResources::Register(919, managerMenu);

    app->Views().SetReturnMenu();
    EXPECT_EQ(PopupCommands(7), (std::vector<CommandId>{32951, 4001}));
    EXPECT_EQ(PopupCommands(0), (std::vector<CommandId>{3333})) << "only the Help popup";

    app->Views().SwitchView(ViewKind::Interview);
    ASSERT_TRUE(app->Views().ShowClientManager());
    EXPECT_EQ(PopupCommands(4), (std::vector<CommandId>{32951, 4001}));
    EXPECT_EQ(PopupCommands(3), (std::vector<CommandId>{3333}));
}

// ---- operations shared by the commands ----

TEST_F(CTaxAppViews, WithoutABackupWizardNothingRuns)
{
    Start();
    app->Views().SwitchView(ViewKind::Interview);
    // With no wizard set, the result is 0 and the interview stays, so the client manager is
    // brought up only once it is known that a wizard can run.
    EXPECT_EQ(app->Backup().RunBackupRestoreWizard(true), 0);
    EXPECT_TRUE(app->Views().IsInterviewViewActive());

    std::vector<bool> modes;
    int end = AppBackup::kWizardFinish;
    // Captures by reference, so changing end between the two runs changes how the wizard finishes.
    // The view is checked inside the function, because the order matters: the client manager has
    // to be there before the wizard starts.
    services->backupWizard = [&](bool backupMode) {
        EXPECT_TRUE(app->Views().IsClientManagerActive()) << "the wizard runs over the client manager";
        modes.push_back(backupMode);
        return end;
    };

    HintView hints;
    // The hint view lives on the stack and must be removed before it goes out of scope, or the
    // document would keep a pointer to it.
    Doc()->AddView(&hints);
    const std::size_t history = app->History().GetHistory().size();
    EXPECT_EQ(app->Backup().RunBackupRestoreWizard(true), AppBackup::kWizardFinish);
    end = platform::IDCANCEL;
    EXPECT_EQ(app->Backup().RunBackupRestoreWizard(false), platform::IDCANCEL);
    Doc()->RemoveView(&hints);
    EXPECT_EQ(modes, (std::vector<bool>{true, false}));
    // Two runs leave one hint: the one that returned kWizardFinish sent 8, the cancelled one sent
    // nothing.
    EXPECT_EQ(hints.hints, (std::vector<std::intptr_t>{8})) << "only Finish updates the views";
    EXPECT_EQ(app->History().GetHistory().size(), history) << "the client manager without a history entry";
}

TEST_F(CTaxAppViews, MasterFormsNeedTheRightTheClientManagerAndTheType)
{
    Start();
    // The sheet claims the master information in the practice's master file:
    // kept in this test's own data folder.
    app->WriteProfileString("MASTERFORM", "PREPDATAPATH", TestSupport::MakeTempDir("prepdata").string() + "/");
    CClientManager* manager = Active<CClientManager>();
    ASSERT_NE(manager, nullptr);
    Pump();  // the start-up tasks ask their own rights
    practice.rightsAsked.clear();

    practice.granted = false;
    app->Views().SwitchView(ViewKind::Interview);
    app->Prep().OpenMasterForms(CTaxApp::k1040, 3);
    // Right 16 is the one question asked, and it comes before anything else happens: the interview
    // is still active after the refusal.
    EXPECT_EQ(practice.rightsAsked, (std::vector<int>{16}));
    EXPECT_TRUE(app->Views().IsInterviewViewActive()) << "refused: nothing happens";

    // Another type whose modules are missing: the client manager shows, the
    // modules stay, nothing is posted.
    practice.granted = true;
    // The modules of this type are not in the program folder, so the change of type fails. The
    // client manager has been brought up by then, but the 1040 stays loaded and the master kind is
    // still -1, its value before any master data was opened.
    app->Prep().OpenMasterForms(CTaxApp::k1065, 4);
    Pump();
    EXPECT_TRUE(app->Views().IsClientManagerActive());
    EXPECT_EQ(app->CurrentReturnType(), CTaxApp::k1040);
    EXPECT_NE(theModuleManager.GetFederalModule(), nullptr);
    EXPECT_EQ(manager->GetMasterKind(), -1);

    // The 1040's sheet has three tabs: a fifth asked for leaves the first.
    TestSupport::DialogScript dialogs;
    std::vector<std::string> captions;
    int active = -1;
    // Reads the sheet while it is open, since it cannot be asked after closing. The captions are
    // cleared first because the same function serves both sheets.
    const auto seen = [&](MasterPrefs::CMasterFormPropSheet& sheet) {
        captions.clear();
        for (int i = 0; i < sheet.PageCount(); ++i) captions.push_back(sheet.PageCaption(i));
        active = sheet.ActivePage();
    };
    dialogs.ExpectType<MasterPrefs::CMasterFormPropSheet>(platform::IDCANCEL, seen);
    // Pages count from 0, so 4 is past the end of a sheet with three tabs. The client manager
    // remembers the 4 it was asked for, while the sheet itself shows page 0.
    app->Prep().OpenMasterForms(CTaxApp::k1040, 4);
    EXPECT_EQ(manager->GetMasterKind(), -1) << "posted, not sent";
    Pump();
    EXPECT_EQ(manager->GetMasterKind(), 1);
    EXPECT_EQ(manager->GetMasterPage(), 4);
    EXPECT_EQ(captions, (std::vector<std::string>{"Charge By Form", "Billing Invoice", "Instruction Letter"}));
    EXPECT_EQ(active, 0);

    // Another installed type is switched to first.
    StageType("1120S");
    dialogs.ExpectType<MasterPrefs::CMasterFormPropSheet>(platform::IDCANCEL, seen);
    app->Prep().OpenMasterForms(CTaxApp::k1120S, 2);
    Pump();
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(captions,
              (std::vector<std::string>{"Charge By Form", "Billing Invoice", "Instruction Letter", "Shareholder Letter"}));
    EXPECT_EQ(active, 2);
    EXPECT_EQ(app->CurrentReturnType(), CTaxApp::k1120S);
    EXPECT_EQ(manager->GetMasterPage(), 2);
}

TEST_F(CTaxAppViews, MasterInformationPageThreeNeedsTheAdministrator)
{
    Start();
    // The master information claims its holder in the practice's master
    // file: kept in this test's own data folder.
    app->WriteProfileString("MASTERFORM", "PREPDATAPATH", TestSupport::MakeTempDir("prepdata").string() + "/");
    CClientManager* manager = Active<CClientManager>();
    Pump();  // the start-up tasks ask their own rights
    practice.rightsAsked.clear();
    practice.granted = false;
    {
        // Client Status opens for anyone; the dialog then leaves Security out.
        TestSupport::DialogScript dialogs;
        // Starts as false so that the check after the dialog passes only when the function below
        // really ran and found the page hidden.
        bool securityHidden = false;
        dialogs.ExpectType<MasterPrefs::MasterPrefsBrowserDlg>(
            platform::IDCANCEL, [&](MasterPrefs::MasterPrefsBrowserDlg& dialog) {
                securityHidden = dialog.PageSet().isPageHidden(MasterPrefs::kSecurity);
            });
        app->Prep().OpenMasterInformation(2);
        Pump();
        EXPECT_EQ(dialogs.Pending(), 0u);
        EXPECT_TRUE(securityHidden);
    }
    EXPECT_EQ(manager->GetMasterKind(), 0);
    EXPECT_EQ(manager->GetMasterPage(), 2);
    // Opening the first page may have asked for rights too. Clearing the list makes the one entry
    // below belong to the request for page 3.
    practice.rightsAsked.clear();
    app->Prep().OpenMasterInformation(3);
    Pump();
    // Page 3 asks for right 0 and is refused before anything is posted, so the client manager
    // still has page 2 from the earlier call. No dialog is scripted for this step.
    EXPECT_EQ(practice.rightsAsked, (std::vector<int>{0}));
    EXPECT_EQ(manager->GetMasterPage(), 2) << "refused";
}

// The Preparer menu as the user finds it: each Master Information item opens
// the master information on its page through the client manager, Master Form Data lists only the installed
// types and opens their charge by form, Security goes while the practice is
// online, and Edit My Preparer Information of a local practice says where
// preparers are edited.
TEST_F(CTaxAppViews, PreparerMenuOpensTheMasterDataPages)
{
    Start();
    // The master information claims its holder in the practice's master
    // file: kept in this test's own data folder.
    app->WriteProfileString("MASTERFORM", "PREPDATAPATH", TestSupport::MakeTempDir("prepdata").string() + "/");
    CClientManager* manager = Active<CClientManager>();
    ASSERT_NE(manager, nullptr);
    Pump();
    // Removes the ampersand that marks the access key, so captions can be compared as the user
    // reads them.
    const auto plain = [](const QString& text) { return QString(text).remove('&').toStdString(); };
    // Sends aboutToShow before searching, because the menus are adjusted when they open and nobody
    // opens them offscreen. A null menu gives null, so a missing parent ends in the assertion
    // after the call.
    const auto popup = [&](QMenu* in, const std::string& name) -> QMenu* {
        if (in == nullptr) return nullptr;
        emit in->aboutToShow();
        for (QAction* item : in->actions())
            if (item->menu() && plain(item->text()) == name) return item->menu();
        return nullptr;
    };
    QMenu* preparer = nullptr;
    for (QAction* item : Frame()->menuBar()->actions())
        if (item->menu() && plain(item->text()) == "Preparer") preparer = item->menu();
    ASSERT_NE(preparer, nullptr);

    QMenu* information = popup(preparer, "Master Information");
    ASSERT_NE(information, nullptr);
    emit information->aboutToShow();
    const std::pair<const char*, int> pages[] = {{"Practice", 0},    {"Preparers", 1},   {"Client Status", 2},
                                                 {"Security", 3},    {"Directories", 4}, {"General", 5}};
    ASSERT_EQ(information->actions().size(), 6);
    for (int i = 0; i < 6; ++i) {
        QAction* item = information->actions()[i];
        SCOPED_TRACE(pages[i].first);
        EXPECT_EQ(plain(item->text()), pages[i].first);
        TestSupport::DialogScript dialogs;
        // Starts at -1, which is no page, so a dialog that never opened cannot pass for one that
        // opened on page 0.
        int shown = -1;
        dialogs.ExpectType<MasterPrefs::MasterPrefsBrowserDlg>(
            platform::IDCANCEL, [&](MasterPrefs::MasterPrefsBrowserDlg& dialog) { shown = dialog.PageSet().initialPage(); });
        // Triggering the item posts the request and the dialog opens while the events are pumped,
        // so the script has to be set up before this line.
        item->trigger();
        Pump();
        EXPECT_EQ(manager->GetMasterKind(), 0);
        EXPECT_EQ(manager->GetMasterPage(), pages[i].second);
        EXPECT_EQ(shown, pages[i].second) << "the master information opens on the item's page";
        EXPECT_EQ(dialogs.Pending(), 0u);
    }

    QMenu* forms = popup(preparer, "Master Form Data");
    ASSERT_NE(forms, nullptr);
    emit forms->aboutToShow();
    ASSERT_EQ(forms->actions().size(), 1) << "only the 1040's modules are installed";
    EXPECT_EQ(plain(forms->actions()[0]->text()), "1040 - Individual");
    {
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<MasterPrefs::CMasterFormPropSheet>(platform::IDCANCEL);
        forms->actions()[0]->trigger();
        Pump();
        EXPECT_EQ(manager->GetMasterKind(), 1);
        EXPECT_EQ(manager->GetMasterPage(), 0);
        EXPECT_EQ(dialogs.Pending(), 0u);
    }

    for (QAction* item : preparer->actions())
        if (platform::ui::MenuResources::CommandIdOf(*item) == std::optional<CommandId>(ProgramCommand::EditMyPreparerInfo)) {
            TestSupport::PromptScript prompts;
            prompts.Expect(AppPractice::kEditMyPreparerLocalText, platform::IDOK);
            item->trigger();
            Pump();
            EXPECT_EQ(prompts.Pending(), 0u);
        }

    app->WriteProfileInt("SETTINGS", "PREPINITIALIZED", 1);
    app->WriteProfileInt("SETTINGS", "PREPONLINE", 1);
    // The settings are written to the profile first and take effect when they are read again. The
    // menu then has to be opened anew, because the Security item is taken out when the popup is
    // about to show.
    app->Prep().ReadStorageSettings();
    ASSERT_TRUE(app->IsPrepOnline());
    information = popup(preparer, "Master Information");
    ASSERT_NE(information, nullptr);
    emit information->aboutToShow();
    std::vector<std::string> names;
    for (QAction* item : information->actions()) names.push_back(plain(item->text()));
    EXPECT_EQ(names, (std::vector<std::string>{"Practice", "Preparers", "Client Status", "Directories", "General"}));
    // Goes back to a local practice, reading the settings again so that the application and the
    // profile agree before it is shut down.
    app->WriteProfileInt("SETTINGS", "PREPONLINE", 0);
    app->Prep().ReadStorageSettings();
}

// The open return's type asks the view on screen (command 148); another
// type's instructions are that type's book (or say it is not installed), and the
// open return keeps its modules (they were once switched to the other type).
TEST_F(CTaxAppViews, FormInstructionsOfATypeLeaveTheOpenReturnsModules)
{
    Start();
    StageType("1120S");
    // Kept to compare addresses at the end of each round: the same module object must still be
    // loaded, which a switch to another type and back would not give.
    CTaxModule* federal = theModuleManager.GetFederalModule();
    {
        // Without a view that takes it, the application answers: the help
        // center on the open return's instructions.
        app->Help().ShowFormInstructionsForType(CTaxApp::k1040);
        ASSERT_NE(HelpCenter::Dialog(), nullptr);
        EXPECT_TRUE(HelpCenter::Dialog()->HelpWindow()->CurrentFile().ends_with("/1040_FEDERAL INSTRUCTIONS.DAT"));
    }
    // The open return's type goes out as a command for the active view. The count is still 1 at
    // the end of the test, which shows that the other two types were answered without that
    // command.
    EXPECT_EQ(Frame()->Commands(ProgramCommand::FormInstructions), 1) << "the open return's own instructions";
    // The 1120S's books are installed with its modules, the 990's are not.
    for (const int other : {CTaxApp::k1120S, CTaxApp::k990}) {
        SCOPED_TRACE(other);
        TestSupport::PromptScript prompts;
        // The 990 has no book here, so a notice is scripted for it alone. The 1120S opens its book
        // without any prompt.
        if (other == CTaxApp::k990) prompts.Expect(HelpCenter::kNotInstalled, platform::IDOK);
        app->Help().ShowFormInstructionsForType(other);
        EXPECT_EQ(prompts.Pending(), 0u);
        if (other == CTaxApp::k1120S) {
            ASSERT_NE(HelpCenter::Dialog(), nullptr);
            EXPECT_TRUE(HelpCenter::Dialog()->HelpWindow()->CurrentFile().ends_with("/1120S_FEDERAL INSTRUCTIONS.DAT"));
        }
        EXPECT_EQ(app->CurrentReturnType(), CTaxApp::k1040);
        EXPECT_EQ(theModuleManager.GetFederalModule(), federal);
        // The help memory takes the type that was asked for even when its book is not installed,
        // while the return type of the application stays 1040.
        EXPECT_EQ(app->Help().GetHelpMemory().returnType, other);
        EXPECT_EQ(app->Help().GetHelpMemory().book, HelpContext::kFederalInstructions);
    }
    HelpCenter::Close();
    EXPECT_EQ(Frame()->Commands(ProgramCommand::FormInstructions), 1);
}

TEST_F(CTaxAppViews, TheTaxSummaryIsShownFromTheInterview)
{
    Start();
    int snapshots = 0;
    // A reference, so entries added by later calls show up here without reading the member again.
    const std::vector<std::string>& summaries = services->taxSummaries;
    services->refundSnapshot = [&] {
        EXPECT_TRUE(app->Views().IsInterviewViewActive());
        ++snapshots;
    };
    // Called from the client manager, so the function above also proves that the interview was
    // brought up before the snapshot. For a 1040 the state makes no difference and no summary is
    // recorded.
    app->Views().ShowTaxSummary("CA");
    EXPECT_EQ(snapshots, 1) << "1040: the refund snapshot, after going back to the interview";
    EXPECT_TRUE(summaries.empty());

    StageType("1120S");
    ASSERT_TRUE(app->SwitchProduct(CTaxApp::k1120S));
    app->Views().SwitchView(ViewKind::Forms);
    // The state is given as a lower-case abbreviation and arrives as a full name: "ny" becomes
    // "New York".
    app->Views().ShowTaxSummary("ny");
    EXPECT_EQ(summaries, (std::vector<std::string>{"New York"}));

    // Without an interview view to go back to, nothing is shown.
    services->missingViews = {ViewKind::Interview};
    app->Views().SwitchView(ViewKind::Forms);
    app->Views().ShowTaxSummary("CA");
    EXPECT_EQ(summaries.size(), 1u);
}

TEST_F(CTaxAppViews, StateOperationsByActivePosition)
{
    Start();
    ASSERT_GT(theModuleManager.GetModuleCount(), 1) << "the stand-in 1040 has states";
    // Positions count from 1, and the states are taken from position 2 on. Every one of them is
    // made inactive, so position 2 has no active state whatever the modules had set.
    for (int index = 2; index <= theModuleManager.GetModuleCount(); ++index)
        theModuleManager.GetModuleAt(index)->SetActiveFlag(0);
    CTaxModule* state = theModuleManager.GetModuleAt(2);
    const std::string name = state->GetName().c_str();

    // No active state at position 2: Select State runs instead.
    TestSupport::DialogScript dialogs;
    // One dialog for each of the three calls that follow, since each of them has to end in Select
    // State.
    for (int i = 0; i < 3; ++i) dialogs.Expect("CAddStates", platform::IDCANCEL);
    app->States().StateExtension(2);
    app->States().OpenStateChargeByForm(2);
    app->States().OpenStateClientLetter(2);
    EXPECT_EQ(Frame()->Commands(ProgramCommand::SelectState), 3);
    EXPECT_TRUE(app->Views().IsClientManagerActive());

    state->SetActiveFlag(1);
    const std::size_t history = app->History().GetHistory().size();
    app->States().OpenStateChargeByForm(2);
    ASSERT_NE(Active<CFormsSplitterView>(), nullptr);
    // A reference to the view's current request. It is read before the next form is opened,
    // because the request belongs to the view and changes with it.
    const CFormsView::FormRequest& form = Active<CFormsSplitterView>()->GetFormsView()->GetRequestedForm();
    EXPECT_EQ(form.moduleName, name);
    // The form name is the state module's name followed by a fixed ending, so a module named ABC
    // would give ABCWPrepCBF. The client letter below is formed in the same way with another
    // ending.
    EXPECT_EQ(form.formName, name + "WPrepCBF");
    EXPECT_EQ(form.copy, 1);
    EXPECT_EQ(app->History().GetHistory().size(), history) << "no history entry";

    app->States().OpenStateClientLetter(2);
    EXPECT_EQ(Active<CFormsSplitterView>()->GetFormsView()->GetRequestedForm().formName, name + "WPrepCltr");
    EXPECT_NE(Active<CFormsSplitterView>()->GetFormsView()->GetText().find(name + "WPrepCltr"), std::string::npos);
    // Unlike the charge by form, the client letter adds one entry to the history. It is stored as
    // a form copy under the state's module name.
    ASSERT_EQ(app->History().GetHistory().size(), history + 1);
    std::string module;
    EXPECT_EQ(app->History().GetHistory().back().GetModuleName(module), name);
    EXPECT_EQ(app->History().GetHistory().back().GetFlag(), CHistory::kFormCopy);

    // The extension question, once the view may be left.
    bool mayLeave = false;
    // Also checks the values the application passes when it asks the view, 0 and 1. The flag is
    // captured by reference, so the same function first refuses and then agrees.
    services->mayLeave = [&](WPARAM w, LPARAM l) {
        EXPECT_EQ(w, 0u);
        EXPECT_EQ(l, 1);
        return mayLeave;
    };
    app->States().StateExtension(2);
    // A refusal leaves the forms on screen, and no question is started.
    EXPECT_TRUE(app->Views().IsFormsViewActive());
    mayLeave = true;
    app->States().StateExtension(2);
    ASSERT_NE(Active<CTaxView>(), nullptr);
    EXPECT_EQ(Active<CTaxView>()->GetStartQuestion(), "IV_USExtension_File" + name);
    // Still the 3 from the beginning: once the state is active, none of the operations falls back
    // to Select State.
    EXPECT_EQ(Frame()->Commands(ProgramCommand::SelectState), 3);
}

TEST_F(CTaxAppViews, InterviewQuestionsAndTheFlagsThatSkipThem)
{
    Start();
    Frame()->statusBar()->show();
    // Each of the bits 0x10, 2 and 4 is enough to stop the question, and 0x16 is all three
    // together. The call then returns false and the client manager stays. Flag 1 below does not
    // stop it.
    for (int flags : {0x10, 2, 4, 0x16}) {
        EXPECT_FALSE(app->Views().GotoInterviewQuestion("IV_USInterview", "Income", flags)) << flags;
        EXPECT_TRUE(app->Views().IsClientManagerActive()) << flags;
    }
    EXPECT_TRUE(app->Views().GotoInterviewQuestion("IV_USInterview", "Income", 1));
    ASSERT_NE(Active<CTaxView>(), nullptr);
    // The start question is the script and the question joined by an underscore: "IV_USInterview"
    // and "Income" give "IV_USInterview_Income".
    EXPECT_EQ(Active<CTaxView>()->GetStartQuestion(), "IV_USInterview_Income");
    EXPECT_NE(Active<CTaxView>()->GetText().find("IV_USInterview_Income"), std::string::npos);
    EXPECT_FALSE(Frame()->GetNavigationBar()->isHidden());
    EXPECT_TRUE(Frame()->statusBar()->isHidden());

    QPointer<CTaxView> view = Active<CTaxView>();
    EXPECT_TRUE(app->Views().GotoInterviewQuestion("IV_USDeductions", "Q1"));
    // A second question goes to the view that is already there. Replacing it would turn this
    // QPointer into a different or null view.
    EXPECT_EQ(Active<CTaxView>(), view.data()) << "the interview view stays";
    EXPECT_EQ(view->GetStartQuestion(), "IV_USDeductions_Q1");
}

TEST_F(CTaxAppViews, TheFormsTreeIsRefreshedOnlyInTheFormsView)
{
    Start();
    // The client manager is active, so this call must do nothing. It is not kept for later either:
    // the forms view made next counts just the two calls that follow it.
    app->Views().RefreshFormsTree();
    app->Views().SwitchView(ViewKind::Forms);
    app->Views().RefreshFormsTree();
    app->Views().RefreshFormsTree();
    EXPECT_EQ(Active<CFormsSplitterView>()->GetTreeRefreshCount(), 2);
}

TEST_F(CTaxAppViews, TheDonationAssistantRunsAgainAfterTheImportPage)
{
    Start();
    {
        // The program's import page is the donation sign-in; closing it
        // imports nothing and the assistant does not run again.
        TestSupport::DialogScript closed;
        // The script has a scope of its own, so this dialog belongs to the first call and not to
        // the later ones with a set answer.
        closed.ExpectType<donationAssistantImportDlg>(platform::IDCANCEL);
        EXPECT_FALSE(app->Views().RunDonationAssistantAgain());
        EXPECT_EQ(closed.Pending(), 0u);
    }
    // From here on the import page is not opened and its result is set directly. Cancel gives
    // false and sends no command, while OK sends the command that opens the assistant.
    services->donationImport = platform::IDCANCEL;
    EXPECT_FALSE(app->Views().RunDonationAssistantAgain());
    EXPECT_EQ(Frame()->Commands(ProgramCommand::DonationAssistant), 0);
    services->donationImport = platform::IDOK;
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<DonationBrowserDlg>(0);
    app->Views().RunDonationAssistantAgain();
    EXPECT_EQ(Frame()->Commands(ProgramCommand::DonationAssistant), 1);
    EXPECT_EQ(dialogs.Pending(), 0u) << "the command opens the assistant";

    // Filled beforehand so that the answer "default" cannot come from an untouched argument.
    std::string topic = "x";
    EXPECT_EQ(AppHelp::GetDefaultHelpTopic(topic), "default");
}

// ---- the open return ----

TEST_F(CTaxAppViews, ModifiedStateReachesTheDocumentAndTheFederalMark)
{
    Start();
    CTaxModule* federal = theModuleManager.GetFederalModule();
    ASSERT_NE(federal, nullptr);
    app->SetModified(true);
    EXPECT_TRUE(Doc()->IsModified());
    // The mark is kept in two places, the document and a named field of the federal module, and
    // SetModified has to change both in either direction.
    EXPECT_EQ(federal->GetNamedInt("Modified"), 1);
    app->SetModified(false);
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_EQ(federal->GetNamedInt("Modified"), 0);

    theModuleManager.UnloadAll();
    // Without a federal module the result is 0, yet the document is still marked. A caller must
    // not read the 0 as a sign that nothing was done.
    EXPECT_EQ(app->SetModified(true), 0) << "no federal module";
    EXPECT_TRUE(Doc()->IsModified());
}

TEST_F(CTaxAppViews, ANewReturnReplacesTheOpenOne)
{
    Start();
    // Gives the return a path, so that the new return's empty or untitled name shows a real
    // change.
    SaveAs("Jones.qa6");
    Doc()->SetModifiedFlag(true);
    // The return is modified, but no prompt is scripted: NewReturn replaces it without a question,
    // so whoever calls it has to ask about saving beforehand.
    app->NewReturn();
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_TRUE(Doc()->GetPathName().empty() || IsUntitledFileName(Doc()->GetPathName())) << Doc()->GetPathName();
    EXPECT_EQ(app->Settings().suppressFormInit, 0);
}

// A new return replaces every form copy: the forms view lets go of the copy it
// showed and shows the new return's form, never the copy that is gone.
TEST_F(CTaxAppViews, TheFormsViewShowsTheNewReturnsCopyAfterANewReturn)
{
    Start();
    app->Views().OpenForm({"FEDERAL", "USDW2", 0, false});
    CFormsSplitterView* view = Active<CFormsSplitterView>();
    ASSERT_NE(view, nullptr);
    // The same window is used through the whole test. The new return must change what it shows,
    // not replace the window or the view around it.
    CFormWnd* window = view->GetFormsView()->GetFormWindow();
    ASSERT_EQ(window->GetLayoutName(), "USDW2");
    ICalcForm* before = window->GetFormCopy();
    ASSERT_NE(before, nullptr);
    Doc()->SetModifiedFlag(false);
    app->NewReturn();
    Pump();
    ASSERT_EQ(Active<CFormsSplitterView>(), view);
    IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
    ICalcForm* shown = window->GetFormCopy();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(window->GetLayoutName(), "USF1040") << "the new return has no W-2: its main form";
    // Asks the new return's form manager for the copy the window claims to show and compares the
    // pointers. The copy from before cannot be used for this, because it went with the old return.
    EXPECT_EQ(forms->GetFormCopy(window->GetFormRec().formId, window->GetFormRec().copyNumber), shown);
    // Grabbing paints the viewport, so a window that still held the old form copy would have to
    // use it here.
    EXPECT_FALSE(window->viewport()->grab().isNull());

    // The 1040 shown, another new return: its own 1040 takes the place.
    before = shown;
    Doc()->SetModifiedFlag(false);
    app->NewReturn();
    Pump();
    // The new return comes with a new form manager: the old one is gone.
    forms = theModuleManager.GetFederalModule()->GetFormManager();
    EXPECT_EQ(window->GetLayoutName(), "USF1040");
    // A new return loads the modules again: the form manager is a new one.
    forms = theModuleManager.GetFederalModule()->GetFormManager();
    EXPECT_EQ(window->GetFormCopy(), forms->GetFormCopy(window->GetFormRec().formId, 1));
    EXPECT_FALSE(window->viewport()->grab().isNull());
}

TEST_F(CTaxAppViews, AutoSaveOfAReturnWithoutAFile)
{
    Start();
    struct Case {
        const char* what;
        ViewKind view;
        int autoSave;
        bool asked;
        bool idle;
        bool online;
        bool notice;
        bool saved;
    };
    // The first four cases each miss one condition, and nothing is saved: the view, the setting,
    // the answered question and the idle interface. The last two meet them all and differ in where
    // the return is kept.
    const Case cases[] = {
        {"the client manager", ViewKind::ClientManager, 1, true, true, false, false, false},
        {"auto-save off", ViewKind::Interview, 0, true, true, false, false, false},
        {"question not answered", ViewKind::Interview, 1, false, true, false, false, false},
        {"inside a question switch", ViewKind::Forms, 1, true, false, false, false, false},
        {"local, untitled", ViewKind::Forms, 1, true, true, false, true, true},
        {"online, untitled", ViewKind::Interview, 1, true, true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the mark left by the case before, so that the new return is made without a
        // question about saving.
        Doc()->SetModifiedFlag(false);
        app->OnFileNew();
        Pump();
        app->Views().SwitchView(c.view);
        Doc()->SetModifiedFlag(true);
        app->Settings().autoSave = c.autoSave;
        services->autoSaveAsked = c.asked;
        services->interfaceIdle = c.idle;
        app->WriteProfileInt("SETTINGS", "PREPINITIALIZED", c.online ? 1 : 0);
        app->WriteProfileInt("SETTINGS", "PREPONLINE", c.online ? 1 : 0);
        // The storage settings take effect when they are read again, so this comes after the two
        // writes and before the auto-save.
        app->Prep().ReadStorageSettings();
        TestSupport::PromptScript prompts;
        // The notice is scripted before the file picker, and only for the local case. The online
        // case expects neither, so a prompt there would be unscripted.
        if (c.notice) prompts.Expect("AutoSave is turned ON.", platform::IDOK);
        // An online return becomes a new client of the practice instead of
        // asking for a file name.
        const fs::path target = c.online ? fs::path(ClientData()) / "Online Storage - Client ID 7"
                                         : fs::path(ClientData()) / (std::string(c.what) + ".qa6");
        if (c.saved && !c.online) prompts.ExpectFiles("", {target.string()});
        app->AutoSaveNewReturn();
        EXPECT_EQ(prompts.Pending(), 0u);
        EXPECT_EQ(fs::exists(target), c.saved);
        EXPECT_EQ(Doc()->IsModified(), !c.saved);
    }
}

TEST_F(CTaxAppViews, AutoSaveNeedsTheFederalModuleForTheReturnsName)
{
    Start();
    app->Views().SwitchView(ViewKind::Interview);
    Doc()->SetModifiedFlag(true);
    services->autoSaveAsked = true;
    // Unloading takes away the module that auto-save needs to form a name, although the other
    // conditions are met. The return must stay modified, since nothing was written.
    theModuleManager.UnloadAll();
    app->AutoSaveNewReturn();  // an unscripted notice or picker would fail the test
    EXPECT_TRUE(Doc()->IsModified());
}

TEST_F(CTaxAppViews, TheFramesAutoSaveIsTheApplications)
{
    Start();
    // With a file of its own the return can be saved without a picker, so no prompt is scripted in
    // this test.
    SaveAs("Timer.qa6");
    app->Views().SwitchView(ViewKind::Interview);
    Frame()->SetAutoSaveAllowed(true);
    // The frame and the services each have their own record that the question was answered. Both
    // are set, because the tick goes from the frame to the application's auto-save.
    Frame()->SetAutoSaveAsked(true);
    Doc()->SetModifiedFlag(true);
    services->autoSaveAsked = true;
    // Asked before: the frame's tick is the application's auto-save.
    Frame()->OnTimer(CMainFrame::kAutoSaveTimer);
    EXPECT_FALSE(Doc()->IsModified()) << "saved to its own file without a question";
}

TEST_F(CTaxAppViews, TheDeviceIdentifierIsWrittenOnceAndKeepsTheReturnUnmodified)
{
    Start();
    CTaxModule* federal = theModuleManager.GetFederalModule();
    ASSERT_NE(federal, nullptr);
    const std::string identifier = DeviceIdentifier::Get();
    EXPECT_EQ(std::string(federal->GetNamedTextString("CreateReturnDeviceID").c_str()), identifier)
        << "the new return of start-up records this computer";
    EXPECT_EQ(std::string(federal->GetNamedTextString("CreateReturnDeviceType").c_str()), "0");
    // The identifier was written during start-up, and writing it must not make an untouched new
    // return look modified, or the user would be asked to save it.
    EXPECT_FALSE(Doc()->IsModified());

    // Puts another identifier in place, as an opened return from elsewhere would have. The call
    // below must leave it, since it names the computer on which the return was created.
    ModuleAccess::SetFieldText(federal, "CreateReturnDeviceID", "FROMANOTHERCOMPUTER", 1);
    Doc()->SetModifiedFlag(true);
    app->Efile().SetCreateReturnDeviceID();
    EXPECT_EQ(std::string(federal->GetNamedTextString("CreateReturnDeviceID").c_str()), "FROMANOTHERCOMPUTER");
    EXPECT_TRUE(Doc()->IsModified()) << "a modified return stays modified";

    const std::vector<std::pair<std::string, std::string>>& recorded = services->deviceRecords;
    services->networkInfo = "10.0.0.5";
    // Start-up may have recorded the device already. Clearing the list makes the one entry below
    // belong to this call.
    services->deviceRecords.clear();
    app->Efile().SetReturnDeviceInfo();
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].first, identifier);
    EXPECT_EQ(recorded[0].second, "10.0.0.5");
}

TEST_F(CTaxAppViews, WelcomeBackOrTheLastPlaceAfterOpen)
{
    Start();
    struct Case {
        int noWelcomeBack;
        int showWelcomeBack;
        int historyEntries;
        bool welcomePage;
        bool lastPlace;
    };
    // The interview's history (the one a reopened return brings) decides;
    // it only grows, so the cases go by its size.
    const Case cases[] = {
        {1, 0, 0, false, true}, {0, 1, 1, false, false}, {0, 1, 2, true, false},
        {0, 0, 2, false, true}, {1, 1, 5, false, true},
    };
    // The interview manager is global, so entries from start-up or from another test are removed
    // before the cases count on its size.
    theInterviewManager.DeallocateHistoryList();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.noWelcomeBack << c.showWelcomeBack << c.historyEntries);
        // Each case begins without an interview view, so a question found afterwards was started
        // by this case.
        app->Views().SwitchView(ViewKind::ClientManager);
        app->WriteProfileInt("CLIENTMGR", "NOWELCOMEBACK", c.noWelcomeBack);
        app->WriteProfileInt("SETTINGS", "SHOWWELCOMEBACK", c.showWelcomeBack);
        // Adds entries until the case has its number, named by their index from 0. With 2 entries
        // they are Q0 and Q1, and the last place is Q1; the case with 5 ends at Q4.
        while (theInterviewManager.GetHistoryCount() < c.historyEntries)
            theInterviewManager.AppendHistoryRequest(
                MakeQuestionRequest("IV_USInterview", "Q" + std::to_string(theInterviewManager.GetHistoryCount())));
        // The last place: the newest question, or home without a history.
        const std::string lastPlace =
            c.historyEntries == 0 ? "IV_USInterview_Step1"
                                  : "IV_USInterview_Q" + std::to_string(c.historyEntries - 1);
        app->OfferWelcomeBack();
        const CTaxView* view = Active<CTaxView>();
        // Empty when no interview view came up. The second case expects this kind of result,
        // neither the page nor the last place, because one entry is too few for the page.
        const std::string shown = view ? view->GetStartQuestion() : "";
        EXPECT_EQ(shown == lastPlace, c.lastPlace) << shown;
        EXPECT_EQ(shown == "IV_USInterview_WelcomeBackDesktop", c.welcomePage) << shown;
        // The setting holds for one time and is back at 0 afterwards. The default of 9 shows that
        // the 0 was read from the profile and is not just a missing value.
        EXPECT_EQ(app->GetProfileInt("CLIENTMGR", "NOWELCOMEBACK", 9), 0);
    }
    theInterviewManager.DeallocateHistoryList();
}

TEST_F(CTaxAppViews, TheWelcomeBackPageIsNotShownTwice)
{
    Start();
    app->ShowWelcomeBack();
    QPointer<CTaxView> view = Active<CTaxView>();
    ASSERT_TRUE(view);
    const int starts = services->questionsStarted;
    app->ShowWelcomeBack();
    // The active view already shows the page. The question alone would look the same after a
    // restart, so the count of started questions is compared.
    EXPECT_EQ(services->questionsStarted, starts);
}

// ---- New and Open through the template ----

TEST_F(CTaxAppViews, NewAndOpenShowThePreferredViewAndTellTheFrame)
{
    Start();
    SaveAs("Brown.qa6");
    const std::string saved = Doc()->GetPathName();

    // Brings the client manager's five popups first, so that the eight afterwards show that making
    // a new return put the return menu back.
    ASSERT_TRUE(app->Views().ShowClientManager());
    ASSERT_EQ(Frame()->menuBar()->actions().size(), 5) << "the client manager's menu";
    practice.initialView = 1;
    app->OnFileNew();
    ASSERT_NE(Active<CTaxView>(), nullptr) << "InitialReturnView 1: the interview";
    EXPECT_EQ(Frame()->menuBar()->actions().size(), 8) << "the return menu";
    EXPECT_EQ(Active<CTaxView>()->GetStartQuestion(), "IV_USInterview_Step1");
    EXPECT_EQ(Active<CTaxView>()->GetStartFlags(), 2);
    EXPECT_EQ(practice.callers.back(), "CTaxTemplate::OpenDocumentFile");
    EXPECT_TRUE(theDataManager.KeyExists("AppWelcome"));
    // The frame is told by a posted message, so before pumping the count is 0 and after it 1. Here
    // the wParam tells a new return, 1, from an opened one, 0.
    EXPECT_EQ(Frame()->Count(WindowMessage::ReturnOpened, 1), 0) << "posted";
    Pump();
    EXPECT_EQ(Frame()->Count(WindowMessage::ReturnOpened, 1), 1) << "1: a new return";

    practice.initialView = 2;
    ASSERT_NE(app->OpenDocumentFile(saved), nullptr);
    EXPECT_TRUE(app->Views().IsFormsViewActive()) << "any other value: the forms";
    Pump();
    EXPECT_EQ(Frame()->Count(WindowMessage::ReturnOpened, 0), 1) << "0: an opened return";
    EXPECT_TRUE(theDataManager.KeyExists("AppWelcome"));
}

TEST_F(CTaxAppViews, AFailedOpenLeavesTheOpenReturnAndItsView)
{
    Start();
    SaveAs("Green.qa6");
    const std::string saved = Doc()->GetPathName();
    app->Views().SwitchView(ViewKind::Interview);
    const fs::path missing = fs::path(ClientData()) / "Gone.qa6";
    // The template and the application are separate ways to open a file. Each must report the
    // failure once and leave the open return alone.
    for (const bool throughTemplate : {true, false}) {
        SCOPED_TRACE(throughTemplate ? "template" : "application");
        TestSupport::PromptScript prompts;
        prompts.Expect("Unable to open", platform::IDOK);
        if (throughTemplate)
            EXPECT_EQ(app->GetDocTemplate()->OpenDocumentFile(missing.string()), nullptr);
        else
            EXPECT_EQ(app->OpenDocumentFile(missing.string()), nullptr);
        EXPECT_EQ(Doc()->GetPathName(), saved);
        // The data manager holds a path of its own besides the document's. Both must still name
        // the old file, or the next save would go to the wrong place.
        EXPECT_EQ(std::string(theDataManager.GetPath()), saved);
        EXPECT_FALSE(Doc()->IsModified());
        EXPECT_TRUE(app->Views().IsInterviewViewActive());
    }
}

TEST_F(CTaxAppViews, ACancelledOpenChangesNothing)
{
    Start();
    SaveAs("White.qa6");
    const std::string saved = Doc()->GetPathName();
    app->Views().SwitchView(ViewKind::Interview);
    Doc()->SetModifiedFlag(true);
    TestSupport::PromptScript prompts;
    // The return is modified, so opening asks first. Cancel has to end the whole step, and opening
    // gives null although the file exists.
    prompts.Expect("modified", platform::IDCANCEL);
    EXPECT_EQ(app->OpenDocumentFile(saved), nullptr);
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_EQ(Doc()->GetPathName(), saved);
    EXPECT_TRUE(app->Views().IsInterviewViewActive());
    // The message to the frame is posted, so its absence means something only after the events
    // have been delivered.
    Pump();
    EXPECT_EQ(Frame()->Count(WindowMessage::ReturnOpened, 0), 0);
}

}  // namespace

namespace {

// The one calendar of the program follows the main window and goes when the
// client manager comes.
TEST_F(CTaxAppViews, ThePopupCalendarFollowsTheFrameAndGoesWithTheClientManager)
{
    Start();
    app->Views().SwitchView(ViewKind::Interview);
    // Lives on the stack and is destroyed at the end of the test, before TearDown destroys the
    // frame; Qt then takes it off the frame's list of children, so it is not deleted twice.
    QLineEdit edit(Frame());
    edit.setText("04/15/2016");
    Frame()->show();
    edit.show();
    CCalendarWnd& calendar = app->Views().GetCalendar();
    EXPECT_EQ(&calendar, &app->Views().GetCalendar()) << "one calendar for the run";
    calendar.ShowForEdit(Frame(), &edit, true);
    ASSERT_TRUE(calendar.IsOpen());
    // The frame's move handler reaches the same calendar.
    Frame()->move(Frame()->pos() + QPoint(5, 5));
    // Delivers the move event. The calendar must still be open afterwards: moving the frame makes
    // it follow and does not close it.
    Pump();
    EXPECT_TRUE(calendar.IsOpen());
    ASSERT_TRUE(app->Views().ShowClientManager());
    EXPECT_FALSE(calendar.IsOpen());
}

}  // namespace

// ---- the submission record ----

// The program binds its one submission record to the module host; an opened
// return's e-file choices become its items, which the interview pages read.
TEST_F(CTaxAppViews, AnOpenedReturnsEfileChoicesBecomeTheSubmissionRecord)
{
    Start();
    Quorin::QuorinTransactionManager& record = Quorin::QuorinTransactionManager::Program();
    EXPECT_EQ(theModuleManager.GetTransactionManager(), &record);
    CTaxModule* federal = theModuleManager.GetFederalModule();
    ASSERT_NE(federal, nullptr);
    IFormManager* forms = federal->GetFormManager();
    const std::uint16_t options = forms->GetFormId("USWEFOPTIONS");
    // The id 0 means that the federal module does not know the form.
    ASSERT_NE(options, 0);
    // A fresh return may have no copy of the form yet, so one is added; otherwise the copy that is
    // there is used.
    if (forms->GetFormCopy(options, 1) == nullptr) {
        ASSERT_NE(forms->AddFormCopy(options, CalcModule::AddCopyMode::New, nullptr), nullptr);
    }
    ICalcForm* copy = forms->GetFormCopy(options, 1);
    ICalcField* fed = copy->GetField(forms->GetFieldId(options, "Fed", 0));
    ASSERT_NE(fed, nullptr);
    // A result of 0 would mean that the field did not take the text. Commit follows, so the entry
    // is completed before the return is saved.
    ASSERT_NE(fed->SetText("X"), 0);
    fed->Commit();
    SaveAs("Filer.qa6");
    const std::string saved = Doc()->GetPathName();
    app->OnFileNew();
    // Making a new return has to empty the record. The record belongs to the program and not to a
    // return, so without this the old choice would carry over and the check after opening would
    // prove nothing.
    EXPECT_EQ(record.GetModuleCount(), 0) << "the new return chose nothing";

    ASSERT_NE(app->OpenDocumentFile(saved), nullptr);
    ASSERT_EQ(record.GetModuleCount(), 1);
    // The one field set on the options form, "Fed", comes back from the saved file as one item
    // named "FED", which also counts as the selected federal module.
    EXPECT_EQ(record.GetModuleAt(0)->GetName(), "FED");
    EXPECT_TRUE(record.HasSelectedFederalModule());

    HTMLTextFilter filter;
    // The filter reaches the record through the module manager, which is why the binding checked
    // at the start matters. It replaces the tag below with the status text of the selected
    // returns.
    filter.m_pModuleManager = &theModuleManager;
    std::string page;
    filter.Filter(page, "<!REALTIMESTATUSES>");
    EXPECT_NE(page.find("<b>Federal Return Status:</b>"), std::string::npos) << page;
}

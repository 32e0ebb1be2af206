// Every item of the main menus in the running program: the real main window
// with the program's classes, the stand-in 1040 modules and the web engine,
// offscreen. Each enabled item is chosen as the user chooses it (its menu
// opened first, so that its state is up to date) and must show something
// (a message, a picker, a dialog, a window, a page in the browser) or change
// something (the view, the return, the title, the menus, the bars). An item
// that does neither is silent and fails the walk; a crash ends it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QEventLoop>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/frame/CFormsSplitterView.h"
#include "app/frame/CTaxView.h"
#include "app/pagerequests/PageButtons.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/strings/StrHelpers.h"
#include "interview/pages/qrml/QRMLInterviewBrowser.h"
#include "modules/host/CTaxModule.h"
#include "platform/core/Prompt.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogResponder.h"
#include "platform/ui/MenuResources.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/MenuLetters.h"

namespace {


// What the program showed the user while one item ran; every question is
// answered the way that changes least (Cancel, No, nothing chosen).
class Observer : public platform::IPromptHandler, public platform::ui::DialogResponder {
public:
    Observer()
        : previousPrompts_(platform::SetPromptHandler(this))
        , previousDialogs_(platform::ui::SetDialogResponder(this))
    {
        // Modal windows that do not go through the framework's dialogs.
        modalWatch_.setInterval(50);
        QObject::connect(&modalWatch_, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                Record("modal window " + Name(*modal));
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
                else
                    modal->close();
            }
        });
        modalWatch_.start();
    }
    ~Observer() override
    {
        platform::SetPromptHandler(previousPrompts_);
        platform::ui::SetDialogResponder(previousDialogs_);
    }
    Observer(const Observer&) = delete;
    Observer& operator=(const Observer&) = delete;

    int MessageBox(const std::string& text, const std::string& caption, unsigned int style) override
    {
        Record("message \"" + text.substr(0, 80) + "\" (" + caption + ")");
        const std::vector<int> buttons = platform::MessageBoxButtons(style);
        for (int least : {platform::IDCANCEL, platform::IDNO, platform::IDOK})
            for (int button : buttons)
                if (button == least)
                    return button;
        return buttons.empty() ? platform::IDOK : buttons.front();
    }
    std::vector<std::string> ChooseFiles(const platform::FileDialogRequest& request) override
    {
        Record("file picker \"" + request.title + "\"");
        return {};
    }
    std::string ChooseFolder(const std::string&, const std::string& title) override
    {
        Record("folder picker \"" + title + "\"");
        return {};
    }
    bool ShellOpen(const std::string& target, const std::string&) override
    {
        // Nothing leaves the machine: the page is only noted.
        Record("opened " + target);
        return true;
    }
    std::optional<int> Answer(platform::ui::Dialog& dialog) override
    {
        Record("dialog " + dialog.DialogName());
        return platform::IDCANCEL;
    }

    std::size_t Pending() const { return shown_.size(); }

    // What was shown since the last call.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(shown_);
        return taken;
    }

    static std::string Name(const QWidget& widget)
    {
        std::string name = widget.metaObject()->className();
        if (!widget.windowTitle().isEmpty())
            name += " \"" + widget.windowTitle().toStdString() + "\"";
        return name;
    }

private:
    void Record(const std::string& what) { shown_.push_back(what); }

    platform::IPromptHandler* previousPrompts_;
    platform::ui::DialogResponder* previousDialogs_;
    QTimer modalWatch_;
    std::vector<std::string> shown_;
};

// One item of the menu bar: the texts of the menus leading to it and its id.
struct MenuItem {
    std::vector<std::string> path;
    platform::ui::CommandId id = 0;
    std::string Name() const
    {
        std::string name;
        for (const std::string& part : path)
            name += (name.empty() ? "" : " > ") + part;
        return name + " (" + std::to_string(id) + ")";
    }
};

std::string Plain(const QString& text)
{
    QString plain = text;
    plain.remove(QLatin1Char('&'));
    return plain.toStdString();
}

class MenuWalk : public InterviewProgramTest::InterviewProgram {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }

    // Nothing leaves the machine: every web service and host is a closed
    // port on the loopback interface.
    void BeforeStart() override
    {
        for (int service = 0; service < 256; ++service)
            app->WriteProfileString("SERVICEADDRESS", std::to_string(service), "http://127.0.0.1:9");
        for (const char* role : {"MainWebHost", "PreProductionHost", "PreProductionMefHost", "MefHost", "FixedTestHost",
                                 "PracticeDevHost", "OnlineDevHost", "DonationHost", "LocalNetworkTestHost",
                                 "LeadFormHost"})
            app->WriteProfileString("SERVICEHOSTS", role, "127.0.0.1");
        app->WriteProfileString("Settings", "WebSite", "127.0.0.1");
    }

    // Everything the user can see change, short of the page's own content.
    struct State {
        std::string title;
        const void* view = nullptr;
        std::string question;
        std::string document;
        bool modified = false;
        std::vector<std::string> menus;
        std::vector<bool> bars;
        std::set<QWidget*> windows;
        std::set<QWidget*> panes;
        int pages = 0;
        // The copy the forms view shows (a form opened there acts).
        FormRec form;
        bool operator==(const State&) const = default;
    };

    State Now() const
    {
        State state;
        CMainFrame* frame = Frame();
        if (frame == nullptr)
            return state;
        state.title = frame->windowTitle().toStdString();
        state.view = frame->GetActiveView();
        if (auto* forms = dynamic_cast<CFormsSplitterView*>(frame->GetActiveView()))
            state.form = forms->ShownForm();
        state.question = Shown();
        if (platform::ui::Document* document = frame->GetActiveDocument()) {
            state.document = document->GetPathName();
            state.modified = document->IsModified();
        }
        for (QAction* popup : frame->menuBar()->actions())
            state.menus.push_back(Plain(popup->text()));
        for (QWidget* bar : frame->findChildren<QToolBar*>())
            state.bars.push_back(bar->isVisibleTo(frame));
        for (QWidget* bar : frame->findChildren<QStatusBar*>())
            state.bars.push_back(bar->isVisibleTo(frame));
        for (QWidget* bar : frame->findChildren<QDockWidget*>())
            state.bars.push_back(bar->isVisibleTo(frame));
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window != frame && !qobject_cast<QMenu*>(window))
                state.windows.insert(window);
        // The panes of the view the user sees (a forms tree shown or hidden).
        if (platform::ui::View* view = frame->GetActiveView())
            for (QWidget* pane : view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (pane->isVisibleTo(frame))
                    state.panes.insert(pane);
        for (QWidget* pane : frame->findChildren<QSplitter*>())
            if (pane->isVisibleTo(frame))
                for (QWidget* part : pane->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                    if (part->isVisibleTo(frame))
                        state.panes.insert(part);
        if (CTaxView* view = Interview())
            state.pages = view->PageHost().Browser() != nullptr ? view->PageHost().Browser()->PagesLoaded() : 0;
        return state;
    }

    // Which view shows which return, under which menus.
    std::string Context() const
    {
        const State state = Now();
        std::string context = state.view ? static_cast<const QObject*>(Frame()->GetActiveView())->metaObject()->className() : "";
        context += "|" + state.document;
        for (const std::string& menu : state.menus)
            context += "|" + menu;
        return context;
    }

    // The items of the menu bar as the user finds them, every menu opened
    // once so that its handlers have filled and enabled it.
    std::vector<MenuItem> Items()
    {
        std::vector<MenuItem> items;
        for (QAction* popup : Frame()->menuBar()->actions())
            if (QMenu* menu = popup->menu())
                Collect(*menu, {Plain(popup->text())}, items);
        return items;
    }
    void Collect(QMenu& menu, const std::vector<std::string>& path, std::vector<MenuItem>& items)
    {
        emit menu.aboutToShow();
        for (QAction* action : menu.actions()) {
            if (action->isSeparator())
                continue;
            std::vector<std::string> here = path;
            here.push_back(Plain(action->text()));
            if (QMenu* sub = action->menu()) {
                Collect(*sub, here, items);
                continue;
            }
            const std::optional<platform::ui::CommandId> id = platform::ui::MenuResources::CommandIdOf(*action);
            if (id && *id != 0)
                items.push_back({here, *id});
        }
    }

    // The item's action now, its menus opened on the way; null when gone.
    QAction* Find(const MenuItem& item)
    {
        QList<QAction*> level = Frame()->menuBar()->actions();
        QAction* found = nullptr;
        for (std::size_t depth = 0; depth < item.path.size(); ++depth) {
            found = nullptr;
            for (QAction* action : level)
                if (!action->isSeparator() && Plain(action->text()) == item.path[depth]) {
                    found = action;
                    break;
                }
            if (found == nullptr)
                return nullptr;
            if (depth + 1 < item.path.size()) {
                if (found->menu() == nullptr)
                    return nullptr;
                emit found->menu()->aboutToShow();
                level = found->menu()->actions();
            }
        }
        return found;
    }

    // Closes what an item left open, so that the next one starts clean.
    void CloseNewWindows(const State& before)
    {
        for (QWidget* window : Now().windows)
            if (!before.windows.count(window)) {
                if (auto* dialog = qobject_cast<QDialog*>(window))
                    dialog->reject();
                window->close();
            }
        Pump();
    }

    // Runs every enabled item once; the silent ones come back. `setUp`
    // brings the program to the state the walk starts from, again after an
    // item that leaves it (a closed return, another view).
    // `done` names the items whose work is already done where the walk
    // starts (Forms while the forms and their explorer show).
    std::vector<std::string> Walk(const std::function<void()>& setUp, std::vector<std::string>& disabled,
                                  const std::set<platform::ui::CommandId>& done = {})
    {
        setUp();
        const std::string startContext = Context();
        std::vector<std::string> silent;
        Observer observer;
        for (const MenuItem& item : Items()) {
            if (item.id == platform::ui::ID_APP_EXIT)
                continue;  // the walk's last step, below
            SCOPED_TRACE(item.Name());
            QAction* action = Find(item);
            if (action == nullptr || !action->isEnabled()) {
                disabled.push_back(item.Name());
                continue;
            }
            const State before = Now();
            const bool checkedBefore = action->isChecked();
            observer.Take();
            const auto started = std::chrono::steady_clock::now();
            action->trigger();
            for (int i = 0; i < 20; ++i)
                Pump();
            // Some items answer from a worker (the client list report reads
            // every client first): give a silent item's events time to come,
            // bounded by rounds of waiting for them.
            const auto stillSilent = [&] {
                QAction* now = Find(item);
                return observer.Pending() == 0 && Now() == before && !done.count(item.id) &&
                       !(now != nullptr && now->isChecked() != checkedBefore);
            };
            for (int round = 0; round < 1000 && stillSilent(); ++round) {
                QEventLoop wait;
                QTimer::singleShot(10, &wait, &QEventLoop::quit);
                wait.exec();
            }
            const State after = Now();
            const std::vector<std::string> shown = observer.Take();
            // A switch whose bar is not shown here (the status bar over the
            // interview) changes its check mark.
            QAction* again = Find(item);
            const bool switched = again != nullptr && again->isChecked() != checkedBefore;
            if (shown.empty() && after == before && !switched && !done.count(item.id))
                silent.push_back(item.Name());
            // MENU_WALK_TRACE=1 prints what each item did, to see a new
            // menu's items at a glance.
            if (std::getenv("MENU_WALK_TRACE") != nullptr) {
                std::string what;
                for (const std::string& s : shown) what += " [" + s + "]";
                if (after.view != before.view) what += " [view]";
                if (after.title != before.title) what += " [title " + after.title + "]";
                if (after.question != before.question) what += " [question " + after.question + "]";
                if (after.document != before.document || after.modified != before.modified) what += " [document]";
                if (after.menus != before.menus) what += " [menus]";
                if (after.bars != before.bars) what += " [bars]";
                if (after.windows != before.windows) what += " [windows]";
                if (after.panes != before.panes) what += " [panes]";
                if (after.form != before.form) what += " [form]";
                if (after.pages != before.pages) what += " [page]";
                const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
                std::printf("WALK %s:%s %lld ms\n", item.Name().c_str(), what.c_str(), static_cast<long long>(ms.count()));
            }
            CloseNewWindows(before);
            // Back to where the walk started: the starting steps again, or
            // a new start when they cannot bring it back.
            if (Context() != startContext) {
                setUp();
                if (Context() != startContext) {
                    Restart();
                    setUp();
                }
            }
        }
        // Exit: a question first, or the main window goes.
        const std::vector<MenuItem> items = Items();
        for (const MenuItem& item : items)
            if (item.id == platform::ui::ID_APP_EXIT) {
                QPointer<CMainFrame> frame(Frame());
                observer.Take();
                Find(item)->trigger();
                for (int i = 0; i < 20; ++i)
                    Pump();
                const bool closed = frame == nullptr || !frame->isVisible();
                if (observer.Take().empty() && !closed)
                    silent.push_back(item.Name());
                Restart();
            }
        return silent;
    }

    void BackToClientManager()
    {
        if (!app->Views().IsClientManagerActive()) {
            app->Views().ShowClientManager();
            Pump();
        }
    }

    void ExpectNoSilentItem(const std::function<void()>& setUp, const std::set<platform::ui::CommandId>& done = {})
    {
        std::vector<std::string> disabled;
        const std::vector<std::string> silent = Walk(setUp, disabled, done);
        EXPECT_TRUE(silent.empty()) << "silent items:" << Lines(silent) << "\n(not enabled:" << Lines(disabled) << ")";
    }

    void Restart()
    {
        TearDown();
        SetUp();
    }

    static std::string Lines(const std::vector<std::string>& lines)
    {
        std::ostringstream out;
        for (const std::string& line : lines)
            out << "\n  " << line;
        return out.str();
    }
};

// Closing a return goes back to where the preparer started: the client
// manager, with a new empty return behind it.
TEST_F(MenuWalk, CloseReturnShowsTheClientManager)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    Frame()->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_CLOSE);
    Pump();
    EXPECT_EQ(Interview(), nullptr);
    EXPECT_TRUE(app->Views().IsClientManagerActive());
    const platform::ui::Document* document = Frame()->GetActiveDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_FALSE(document->IsModified());
    EXPECT_EQ(std::filesystem::path(document->GetPathName()).filename(), "Untitled");
    EXPECT_EQ(platform::ui::MenuResources::FindCommand(*Frame()->menuBar(), platform::ui::ID_FILE_CLOSE), nullptr)
        << "the client manager's menus";
}

// Alt and a menu's letter opens that menu, pressed again it stays there:
// Edit and Reports once shared their letter, and the second Alt+E went on
// to Reports.
TEST_F(MenuWalk, AltAndTheLetterOfAMenuOpenItAlone)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    QMenuBar* bar = Frame()->menuBar();
    const auto open = [&] { return bar->activeAction() != nullptr ? bar->activeAction()->text().toStdString() : std::string(); };
    QTest::keyClick(Frame(), Qt::Key_E, Qt::AltModifier);
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return QApplication::activePopupWidget() != nullptr; })) << "no menu opened";
    EXPECT_EQ("&Edit", open());
    // The keys go to the open menu, which hands the bar what it does not know.
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_E, Qt::AltModifier);
    Pump();
    EXPECT_EQ("&Edit", open());
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    Pump();
}

// The letters of a menu bar's items, in every menu of the program: each
// item's own.
TEST_F(MenuWalk, NoTwoItemsOfAMenuBarShareTheirLetter)
{
    for (const int menu : {919, 1961, 1614, 158, 837, 162, 161, 1052, 1906}) {
        const auto items = platform::ui::MenuResources::Find(menu);
        ASSERT_TRUE(items.has_value()) << "menu " << menu;
        std::map<char, std::string> letters;
        for (const platform::ui::MenuItem& item : *items) {
            const std::size_t mark = item.text.find('&');
            ASSERT_LT(mark + 1, item.text.size()) << "menu " << menu << ": " << item.text << " has no letter";
            const char letter = AsciiLowerChar(item.text[mark + 1]);
            const auto [first, added] = letters.emplace(letter, item.text);
            EXPECT_TRUE(added) << "menu " << menu << ": " << item.text << " has the letter of " << first->second;
        }
    }
}

// Every menu of the program, as the user opens it, at every depth: no two
// items of one popup share their letter, and each item that can be chosen
// has one (Alt+F, A once chose Save As over Add Client Return; Tools had C
// twice). The client manager's and a return's menus as the program loads
// them, with two states attached (their sub-menus list them), then every
// other menu table of the program in the same frame.
TEST_F(MenuWalk, EveryMenuGivesEachItemALetterOfItsOwn)
{
    const auto faults = [this](const std::string& where) {
        return Lines(TestSupport::MenuLetterFaults(*Frame()->menuBar(), where));
    };
    BackToClientManager();
    EXPECT_EQ(faults("client manager"), "");
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    for (const char* state : {"CA", "NY"}) {
        ASSERT_NE(theModuleManager.FindModule(state), nullptr) << state;
        theModuleManager.FindModule(state)->SetActive(1);
    }
    EXPECT_EQ(faults("1040 return"), "");
    for (const int menu : {919, 1961, 1614, 158, 837, 162, 161, 1052, 1906}) {
        ASSERT_TRUE(Frame()->LoadMenu(menu)) << "menu " << menu;
        EXPECT_EQ(faults("menu " + std::to_string(menu)), "");
    }
}

// A 1040's Return menu checks the IRS refund status online: the refund
// status page opens in the user's browser. Business returns' Return menus
// have no refund status.
TEST_F(MenuWalk, A1040sReturnMenuChecksTheIrsRefundStatusOnline)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    Observer observer;
    QAction* action = Find({{"Return", "Check IRS Refund Status Online"}, ProgramCommand::IrsRefundStatusOnline});
    ASSERT_NE(action, nullptr) << "Return > Check IRS Refund Status Online";
    EXPECT_EQ(platform::ui::MenuResources::CommandIdOf(*action), ProgramCommand::IrsRefundStatusOnline);
    observer.Take();
    action->trigger();
    Pump();
    const std::vector<std::string> shown = observer.Take();
    ASSERT_EQ(shown.size(), 1u) << Lines(shown);
    EXPECT_EQ(shown.front().rfind("opened http", 0), 0u) << shown.front();

    for (const int menu : {837, 162, 161, 1052, 1906}) {
        const auto items = platform::ui::MenuResources::Find(menu);
        ASSERT_TRUE(items.has_value()) << "menu " << menu;
        for (const platform::ui::MenuItem& popup : *items) {
            if (popup.text != "&Return")
                continue;
            for (const platform::ui::MenuItem& item : popup.items) {
                EXPECT_NE(item.id, ProgramCommand::IrsRefundStatusOnline) << "menu " << menu;
            }
        }
    }
}

TEST_F(MenuWalk, EveryItemOfTheClientManagersMenusActsOrSaysItIsNotAvailable)
{
    ExpectNoSilentItem([this] { BackToClientManager(); });
}

TEST_F(MenuWalk, EveryItemOfTheReturnsMenusActsOrSaysItIsNotAvailable)
{
    // A new return is on its first question already: Basic Information is
    // where the user is.
    ExpectNoSilentItem(
        [this] {
            NewReturn();
            ASSERT_NE(Interview(), nullptr) << "a new return opens in the interview";
        },
        {ProgramCommand::BasicInformation});
}

TEST_F(MenuWalk, EveryItemOfTheReturnsMenusInTheFormsViewActsOrSaysItIsNotAvailable)
{
    ExpectNoSilentItem(
        [this] {
            NewReturn();
            Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::Forms);
            Pump();
            ASSERT_EQ(Interview(), nullptr) << "Return > Forms shows the forms";
        },
        {ProgramCommand::Forms});
}

// Every button the interview's pages may carry, pressed on a new return's
// page as the page presses it: none says it is not available, and none
// crashes. What a button does depends on the page that carries it, so one
// that changes nothing on this page is listed (MENU_WALK_TRACE=1), not
// failed.
TEST_F(MenuWalk, NoPageButtonSaysItIsNotAvailable)
{
    Observer observer;
    std::vector<std::string> refused;
    std::vector<std::string> quiet;
    for (const PageRequests::ButtonRow& row : PageRequests::ButtonRows())
        for (const char* name : row.names) {
            // Exit ends the program; the menu walk's Exit covers it.
            if (std::string(name) == "IDC_EXIT")
                continue;
            if (Interview() == nullptr) {
                NewReturn();
                ASSERT_NE(Interview(), nullptr) << "a new return opens in the interview";
            }
            SCOPED_TRACE(name);
            const State before = Now();
            observer.Take();
            Interview()->OnHtmlButton(name, "IV_USInterview_FilingStatus");
            for (int i = 0; i < 20; ++i)
                Pump();
            for (int round = 0; round < 50 && observer.Pending() == 0 && Now() == before; ++round) {
                QEventLoop wait;
                QTimer::singleShot(10, &wait, &QEventLoop::quit);
                wait.exec();
            }
            const std::vector<std::string> shown = observer.Take();
            for (const std::string& what : shown)
                if (what.find("not available yet") != std::string::npos)
                    refused.push_back(std::string(name) + ": " + what);
            if (shown.empty() && Now() == before)
                quiet.push_back(name);
            if (std::getenv("MENU_WALK_TRACE") != nullptr) {
                std::string what;
                for (const std::string& s : shown) what += " [" + s + "]";
                std::printf("BUTTON %s (%s):%s%s\n", name, row.function, what.c_str(),
                            Now() == before ? "" : " [changed]");
            }
            CloseNewWindows(before);
            if (Interview() == nullptr || Frame()->GetActiveView() != before.view)
                NewReturn();
        }
    EXPECT_TRUE(refused.empty()) << "buttons that say they are not there:" << Lines(refused);
    if (!quiet.empty())
        std::printf("buttons that changed nothing on a new return's page:%s\n", Lines(quiet).c_str());
}

// The other editions: the firmwide tier and edition 10 have client manager
// menus of their own; their returns have the return type's menus where the
// edition has none of its own, never the client manager's.
class MenuWalkInEdition : public MenuWalk, public testing::WithParamInterface<int> {
protected:
    void BeforeStart() override
    {
        MenuWalk::BeforeStart();
        theModuleManager.GetProductInfo()->setInstalledEdition(GetParam());
    }
    void TearDown() override
    {
        MenuWalk::TearDown();
        theModuleManager.GetProductInfo()->setInstalledEdition(std::nullopt);
    }
};

TEST_P(MenuWalkInEdition, EveryItemOfTheClientManagersMenusActsOrSaysItIsNotAvailable)
{
    ASSERT_TRUE(theModuleManager.GetProductInfo()->isEdition(GetParam()));
    ExpectNoSilentItem([this] { BackToClientManager(); });
}

TEST_P(MenuWalkInEdition, AReturnHasTheReturnsMenusAndEveryItemActs)
{
    ExpectNoSilentItem(
        [this] {
            NewReturn();
            ASSERT_NE(Interview(), nullptr);
            ASSERT_NE(platform::ui::MenuResources::FindCommand(*Frame()->menuBar(), platform::ui::ID_FILE_CLOSE), nullptr)
                << "the return's menus";
        },
        {ProgramCommand::BasicInformation});
}

INSTANTIATE_TEST_SUITE_P(Editions, MenuWalkInEdition, testing::Values(6, 10),
                         [](const testing::TestParamInfo<int>& edition) {
                             return edition.param == 6 ? std::string("Firmwide") : std::string("Edition10");
                         });

}  // namespace

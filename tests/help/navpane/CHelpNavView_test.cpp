// The help pane in the real engine, offscreen: the page it builds without a
// question, links clicked in it (each handed to the pane's actions, the
// page never left), the answer search as typed, the rebuild button, and the
// page's calls over the open return's attachments.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QWebEngineView>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "attachments/manager/AttachmentHost.h"
#include "attachments/manager/DocumentManager.h"
#include "foundation/services/AppServices.h"
#include "platform/core/Prompt.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "tests/support/PromptScript.h"
#include "tests/support/TestEnvironment.h"

#include "foundation/constants/WindowMessages.h"
#include "help/navpane/CHelpNavView.h"
#include "modules/interface/FormRec.h"
#include "html/browser/BrowserMessage.h"
#include "tests/html/browser/BrowserTestSupport.h"

using BrowserTest::RunScript;
using BrowserTest::WaitFor;

namespace {

class RecordingActions : public HelpNav::IHelpPaneActions {
public:
    void OpenAnswerCenter(const std::string& faqId) override { done.push_back("faq:" + faqId); }
    void OpenAnswerSearch(const std::string& address) override { done.push_back("search:" + address); }
    void ShowGuidance(const std::string& link) override { done.push_back("guidance:" + link); }
    void ShowInstructions() override { done.push_back("instructions"); }
    void OpenWebPage(const std::string& url) override { done.push_back("web:" + url); }
    void RunTool(int command, const std::string& name) override
    {
        done.push_back("tool:" + std::to_string(command) + ":" + name);
    }
    void OpenTopicList() override { done.push_back("topics"); }
    void GotoQuestion(const std::string& location) override { done.push_back("question:" + location); }
    void OpenHelpTopic(const std::string& link) override { done.push_back("help:" + link); }
    std::string CurrentPageTitle() override { return title; }
    bool StartupDone() override { return started; }

    std::vector<std::string> done;
    std::string title;
    bool started = true;
};

class HelpNavPane : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }

    void SetUp() override
    {
        parent_ = std::make_unique<BrowserTest::MessageRecorder>();
        parent_->resize(300, 600);
        parent_->show();
        pane_ = new CHelpNavView(nullptr, nullptr, actions_, parent_.get());
        pane_->resize(300, 600);
        pane_->show();
    }
    void TearDown() override
    {
        delete pane_;
        parent_.reset();
    }

    bool Build()
    {
        pane_->BuildPane();
        return WaitFor([&] {
            return RunScript(*pane_->Browser(), "document.getElementById('side_navigation') ? 1 : 0").toInt() == 1;
        });
    }

    // Clicks the first link whose address begins with the text; the action it led to.
    std::string Click(const std::string& href)
    {
        actions_.done.clear();
        RunScript(*pane_->Browser(), QString::fromStdString("var a = document.querySelector('a[href^=\"" + href +
                                                            "\"]'); if (a) { a.click(); } a ? 1 : 0"));
        WaitFor([&] { return !actions_.done.empty(); }, 5000);
        return actions_.done.empty() ? std::string() : actions_.done.front();
    }

    RecordingActions actions_;
    std::unique_ptr<BrowserTest::MessageRecorder> parent_;
    CHelpNavView* pane_ = nullptr;
};

TEST_F(HelpNavPane, ClickedLinksReachTheirActionsAndThePageStays)
{
    ASSERT_TRUE(Build());
    const QString shown = pane_->Browser()->Url().toString();
    struct Case {
        const char* href;
        const char* action;
    };
    const Case cases[] = {
        {"topic:Program Help/", "faq:"},
        {"glossary:", "faq:"},
        {"tools:Topics Assistant", "topics"},
        {"tools:Forms Assistant", "tool:103:Forms Assistant"},
        {"tools:Stock Assistant", "tool:3547:Stock Assistant"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.action, Click(c.href)) << c.href;
    EXPECT_EQ(shown, pane_->Browser()->Url().toString());
    EXPECT_EQ(1, RunScript(*pane_->Browser(), "document.getElementById('side_navigation') ? 1 : 0").toInt());

    // A page that tries to leave for another scheme stays where it is: once
    // the page has answered a script after the attempt, the browser has had
    // the request to leave, and the marked page is still the one shown.
    actions_.done.clear();
    RunScript(*pane_->Browser(), "window.stays = 1; window.location.href = 'file:///etc/passwd'; 1");
    EXPECT_EQ(1, RunScript(*pane_->Browser(), "window.stays").toInt());
    QCoreApplication::processEvents();
    EXPECT_TRUE(actions_.done.empty());
    EXPECT_EQ(shown, pane_->Browser()->Url().toString());
}

// A rebuilt pane counts as loaded only once its new page shows; its links
// then act.
TEST_F(HelpNavPane, ARebuiltPaneIsLoadedOnceItsNewPageShows)
{
    EXPECT_FALSE(pane_->PageLoaded());
    ASSERT_TRUE(Build());
    ASSERT_TRUE(WaitFor([&] { return pane_->PageLoaded(); }));
    // The outgoing page is marked, so the new one is told from it.
    RunScript(*pane_->Browser(), "window.outgoing = 1; 1");
    pane_->BuildPane();
    EXPECT_FALSE(pane_->PageLoaded());
    ASSERT_TRUE(WaitFor([&] { return pane_->PageLoaded(); }));
    EXPECT_EQ(0, RunScript(*pane_->Browser(), "window.outgoing ? 1 : 0").toInt());
    EXPECT_EQ("tool:103:Forms Assistant", Click("tools:Forms Assistant"));
}

// The view beside the pane, answering with the form copy its page shows.
class FormView : public BrowserTest::MessageRecorder {
public:
    platform::ui::LRESULT WindowProc(unsigned int message, platform::ui::WPARAM wParam,
                                     platform::ui::LPARAM lParam) override
    {
        if (message == WindowMessage::CurrentFormRec) return reinterpret_cast<platform::ui::LRESULT>(&shown);
        return MessageRecorder::WindowProc(message, wParam, lParam);
    }
    FormRec shown;
};

// A resize rebuilds the page for the new size once the program has
// started, while the view shows a form copy; not before, and not without.
TEST(HelpNavPaneResize, APaneResizedAfterStartUpBesideAFormIsRebuilt)
{
    BrowserTest::EnsureBrowserApplication();
    struct Case {
        bool started;
        std::uint8_t module;
        bool rebuilt;
    };
    for (const Case& each : {Case{true, 1, true}, Case{false, 1, false}, Case{true, 0, false}}) {
        RecordingActions actions;
        FormView view;
        view.shown.moduleIndex = each.module;
        view.resize(300, 600);
        view.show();
        auto* pane = new CHelpNavView(nullptr, nullptr, actions, &view);
        pane->resize(300, 600);
        pane->show();
        pane->BuildPane();
        ASSERT_TRUE(WaitFor([&] { return pane->PageLoaded(); }));
        actions.started = each.started;
        pane->resize(280, 500);
        EXPECT_EQ(!pane->PageLoaded(), each.rebuilt) << each.started << " " << int(each.module);
        ASSERT_TRUE(WaitFor([&] { return pane->PageLoaded(); }));
        delete pane;
    }
}

TEST_F(HelpNavPane, TheAnswerSearchHandsOverTheTypedText)
{
    ASSERT_TRUE(Build());
    actions_.done.clear();
    RunScript(*pane_->Browser(), "var box = document.createElement('input'); box.id = 'txtSearchInput';"
                                 "box.value = 'W-2 & 1099'; document.body.appendChild(box);"
                                 "OnQuestionCaptured('question:'); 1");
    ASSERT_TRUE(WaitFor([&] { return !actions_.done.empty(); }, 5000));
    // The captured address goes on whole, the typed text encoded in it.
    const std::string& search = actions_.done.front();
    EXPECT_TRUE(search.starts_with("search:question:?t=")) << search;
    EXPECT_TRUE(search.ends_with("&searchCopy=W%2d2%20%26%201099")) << search;
    EXPECT_EQ("W-2 & 1099", HelpNav::SearchTextOf(search));
}

// What the pane's attachment calls asked of the program.
class RecordingHost : public Attachments::NoAttachmentHost {
public:
    RecordingHost() : previous(Attachments::SetAttachmentHost(this)) {}
    ~RecordingHost() override { Attachments::SetAttachmentHost(previous); }
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;
    bool SaveReturn() override
    {
        ++saves;
        return false;
    }
    void ShowDocumentPane(const std::string& key) override { panes.push_back(key); }

    Attachments::IAttachmentHost* previous;
    int saves = 0;
    std::vector<std::string> panes;
};

// The open return's attachments: a return file holding one picture.
class OpenReturnAttachments {
public:
    OpenReturnAttachments()
    {
        const std::filesystem::path folder = TestSupport::MakeTempDir("helppane");
        EXPECT_EQ(1, store.Create((folder / "Return.qa6").string()));
        const std::filesystem::path scan = folder / "scan.png";
        std::ofstream(scan, std::ios::binary) << kBytes;
        EXPECT_EQ(1, store.LoadAttachments());
        EXPECT_EQ(Attachments::kAttachmentOk, manager.AddFromFile(nullptr, "scan", "", scan.string()));
        EXPECT_TRUE(manager.SaveAll());
        store.ClearAttachments();
        previous = Attachments::SetOpenReturnManager(&manager);
    }
    ~OpenReturnAttachments() { Attachments::SetOpenReturnManager(previous); }
    OpenReturnAttachments(const OpenReturnAttachments&) = delete;
    OpenReturnAttachments& operator=(const OpenReturnAttachments&) = delete;

    static constexpr const char* kBytes = "PNG scan bytes";
    Tax::DesktopDataManager store;
    Attachments::DocumentManager manager{&store, nullptr, "helppane-test.mf", true};
    Attachments::DocumentManager* previous = nullptr;
};

TEST_F(HelpNavPane, ThePagesAttachmentCallsReachTheOpenReturnInAnyCaseAndAnswerEmpty)
{
    ASSERT_TRUE(Build());
    RecordingHost host;
    OpenReturnAttachments attachments;
    const std::string temp = attachments.manager.GetTempPath("DOCATTACH_SCAN");
    ASSERT_FALSE(temp.empty());
    std::filesystem::remove(temp);
    Tax::AppServices().WriteProfileInt("SETTINGS", "MINIMIZEFORMWND", 1);
    actions_.done.clear();

    const std::string answers =
        RunScript(*pane_->Browser(), "[window.external.CTB_DoAttachmentFunction('writeattachmenttotmp', 'DOCATTACH_SCAN'),"
                                     " window.external.CTB_DoAttachmentFunction('ShowImage', 'DOCATTACH_SCAN'),"
                                     " window.external.CTB_DoAttachmentFunction('SHOWWHATAREIMAGES', ''),"
                                     " window.external.CTB_DoAttachmentFunction('Unknown', 'x')].join('|')")
            .toString()
            .toStdString();
    EXPECT_EQ("|||", answers);
    ASSERT_TRUE(WaitFor([&] { return !actions_.done.empty() && !host.panes.empty(); }, 5000));
    // A round trip through the page: whatever else the calls sent has arrived.
    RunScript(*pane_->Browser(), "1");
    QCoreApplication::processEvents();
    // The thumbnail's copy is written from the return.
    std::ifstream written(temp, std::ios::binary);
    EXPECT_EQ(OpenReturnAttachments::kBytes, std::string(std::istreambuf_iterator<char>(written), {}));
    // The picture goes to the main view's document pane, the form pane no
    // longer kept minimised.
    EXPECT_EQ((std::vector<std::string>{"DOCATTACH_SCAN"}), host.panes);
    EXPECT_EQ(0, Tax::AppServices().GetProfileInt("SETTINGS", "MINIMIZEFORMWND", 1));
    EXPECT_EQ((std::vector<std::string>{"help:topic:program help/Image Attachments"}), actions_.done);
}

// Attachments live in the return file: a return without one is saved first,
// and while it still has none the import is refused with a message.
TEST_F(HelpNavPane, ImportIntoAReturnWithoutItsFileAsksToSaveItFirst)
{
    ASSERT_TRUE(Build());
    RecordingHost host;
    Tax::DesktopDataManager untitled;
    Attachments::DocumentManager manager(&untitled, nullptr, "helppane-untitled.mf", false);
    Attachments::DocumentManager* previous = Attachments::SetOpenReturnManager(&manager);
    {
        TestSupport::PromptScript prompts;
        prompts.Expect("You must save your return before you can add attachments.", platform::IDOK);
        RunScript(*pane_->Browser(), "window.external.CTB_DoAttachmentFunction('DoImport', ''); 1");
        EXPECT_TRUE(WaitFor([&] { return host.saves == 1 && prompts.Pending() == 0; }, 5000));
        RunScript(*pane_->Browser(), "1");
        QCoreApplication::processEvents();
    }
    Attachments::SetOpenReturnManager(previous);
    EXPECT_EQ(1, host.saves);
    EXPECT_EQ(0u, manager.Count());
}

TEST_F(HelpNavPane, TheActivePanelStartsOpenAndATabOpensAndClosesItsPanel)
{
    ASSERT_TRUE(Build());
    const auto shown = [&](const char* list) {
        return RunScript(*pane_->Browser(), QString("getComputedStyle(document.getElementById('%1')).display").arg(list))
            .toString()
            .toStdString();
    };
    ASSERT_TRUE(WaitFor([&] { return shown("tools_content") == "none"; }, 5000));
    EXPECT_NE("none", shown("help_content"));
    actions_.done.clear();
    RunScript(*pane_->Browser(), "document.getElementById('tools_tab').click(); 1");
    EXPECT_TRUE(WaitFor([&] { return shown("tools_content") != "none"; }, 5000));
    RunScript(*pane_->Browser(), "document.getElementById('help_tab').click(); 1");
    EXPECT_TRUE(WaitFor([&] { return shown("help_content") == "none"; }, 5000));
    EXPECT_EQ("true", RunScript(*pane_->Browser(), "document.getElementById('tools_tab').getAttribute('aria-expanded')")
                          .toString()
                          .toStdString());
    // The clicks' effects were seen through the page: a link they followed
    // would have reached the actions before this round trip's answer.
    RunScript(*pane_->Browser(), "1");
    QCoreApplication::processEvents();
    EXPECT_TRUE(actions_.done.empty()) << "a tab is no link of the pane";
}

TEST_F(HelpNavPane, TheHelpButtonRebuildsThePageAndOtherButtonsGoToTheParent)
{
    ASSERT_TRUE(Build());
    RunScript(*pane_->Browser(), "document.getElementById('side_navigation').id = 'gone'; 1");
    std::string name = "id_rn_help_btn";
    std::string script;
    pane_->SendMessage(WindowMessage::PageButton, reinterpret_cast<platform::ui::WPARAM>(&name),
                       reinterpret_cast<platform::ui::LPARAM>(&script));
    EXPECT_TRUE(WaitFor([&] {
        return RunScript(*pane_->Browser(), "document.getElementById('side_navigation') ? 1 : 0").toInt() == 1;
    }));
    EXPECT_EQ(0u, parent_->Count(WindowMessage::PageButton));

    std::string other = "IDC_SOMETHING";
    pane_->SendMessage(WindowMessage::PageButton, reinterpret_cast<platform::ui::WPARAM>(&other),
                       reinterpret_cast<platform::ui::LPARAM>(&script));
    ASSERT_EQ(1u, parent_->Count(WindowMessage::PageButton));
    EXPECT_EQ("IDC_SOMETHING", parent_->Received(WindowMessage::PageButton).front().first);
}

// A right click on the answer search's box offers Cut, Copy and Paste, the
// first two grayed while nothing is selected; elsewhere on the page no menu
// shows. The items act on the page without asking.
TEST_F(HelpNavPane, ARightClickOnTheSearchBoxOffersTheEditMenuAndItsItemsActOnThePage)
{
    ASSERT_TRUE(Build());
    // The search box of a question's page (this pane shows none).
    RunScript(*pane_->Browser(), "var li = document.createElement('li'); li.innerHTML = '<input type=\"search\""
                                 " id=\"txtSearchInput\" class=\"form-control\">';"
                                 " document.getElementById('help_content').prepend(li); 1");
    QWidget* engine = pane_->Browser()->View()->focusProxy();
    ASSERT_NE(engine, nullptr);
    const auto centre = [&](const char* selector) {
        const QStringList at = RunScript(*pane_->Browser(), QString("var r = document.querySelector('%1')"
                                                                    ".getBoundingClientRect(); (r.left + r.width / 2) +"
                                                                    " ',' + (r.top + r.height / 2)")
                                                                .arg(selector))
                                   .toString()
                                   .split(',');
        return QPoint(int(at.value(0).toDouble()), int(at.value(1).toDouble()));
    };
    const auto menu = [&] { return pane_->Browser()->findChild<QMenu*>("EditMenu"); };

    // The page counts the right clicks it has handled; the menu request of
    // one reaches the browser before the page answers the next script.
    RunScript(*pane_->Browser(), "document.addEventListener('contextmenu', function () {"
                                 " window.menus = (window.menus || 0) + 1; }, true); 1");
    QTest::mouseClick(engine, Qt::RightButton, Qt::NoModifier, centre("#help_tab"));
    ASSERT_TRUE(WaitFor([&] { return RunScript(*pane_->Browser(), "window.menus || 0").toInt() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(menu(), nullptr) << "a menu over a tab";

    QTest::mouseClick(engine, Qt::RightButton, Qt::NoModifier, centre("#txtSearchInput"));
    ASSERT_TRUE(WaitFor([&] { return menu() != nullptr; }));
    ASSERT_EQ(menu()->actions().size(), 3);
    EXPECT_FALSE(menu()->actions()[0]->isEnabled()) << "Cut with nothing selected";
    EXPECT_FALSE(menu()->actions()[1]->isEnabled()) << "Copy with nothing selected";
    menu()->close();
    ASSERT_TRUE(WaitFor([&] { return menu() == nullptr || !menu()->isVisible(); }));

    // Copy and Paste through the pane's commands, as the menu sends them;
    // only a paste (or a cut) marks the page modified.
    QGuiApplication::clipboard()->setText("before");
    RunScript(*pane_->Browser(), "var b = document.getElementById('txtSearchInput'); b.value = 'wages';"
                                 " b.focus(); b.select(); 1");
    pane_->SendMessage(platform::ui::WM_COMMAND, 57634, 0);
    EXPECT_TRUE(WaitFor([&] { return QGuiApplication::clipboard()->text() == "wages"; }, 5000))
        << QGuiApplication::clipboard()->text().toStdString();
    EXPECT_FALSE(pane_->Browser()->IsPageModified()) << "a copy changes nothing";
    QGuiApplication::clipboard()->setText("tips");
    RunScript(*pane_->Browser(), "document.getElementById('txtSearchInput').select(); 1");
    pane_->SendMessage(platform::ui::WM_COMMAND, 57637, 0);
    EXPECT_TRUE(WaitFor([&] {
        return RunScript(*pane_->Browser(), "document.getElementById('txtSearchInput').value").toString() == "tips";
    }, 5000));
    EXPECT_TRUE(pane_->Browser()->IsPageModified()) << "a paste changes the page";
}

// Cut from the search box's menu takes the text out and marks the page
// modified, as a paste does.
TEST_F(HelpNavPane, CutFromTheSearchBoxsMenuMarksThePageModified)
{
    ASSERT_TRUE(Build());
    RunScript(*pane_->Browser(), "var li = document.createElement('li'); li.innerHTML = '<input type=\"search\""
                                 " id=\"txtSearchInput\" class=\"form-control\">';"
                                 " document.getElementById('help_content').prepend(li);"
                                 " var b = document.getElementById('txtSearchInput'); b.value = 'refund';"
                                 " b.focus(); b.select(); 1");
    QWidget* engine = pane_->Browser()->View()->focusProxy();
    ASSERT_NE(engine, nullptr);
    const QStringList at = RunScript(*pane_->Browser(), "var r = document.getElementById('txtSearchInput')"
                                                        ".getBoundingClientRect(); (r.left + r.width / 2) + ',' +"
                                                        " (r.top + r.height / 2)")
                               .toString()
                               .split(',');
    ASSERT_FALSE(pane_->Browser()->IsPageModified());
    QTest::mouseClick(engine, Qt::RightButton, Qt::NoModifier,
                      QPoint(int(at.value(0).toDouble()), int(at.value(1).toDouble())));
    const auto menu = [&] { return pane_->Browser()->findChild<QMenu*>("EditMenu"); };
    ASSERT_TRUE(WaitFor([&] { return menu() != nullptr; }));
    ASSERT_EQ(menu()->actions().size(), 3);
    ASSERT_TRUE(WaitFor([&] { return menu()->actions()[0]->isEnabled(); }, 5000)) << "Cut with the text selected";
    menu()->actions()[0]->trigger();
    EXPECT_TRUE(WaitFor([&] { return QGuiApplication::clipboard()->text() == "refund"; }, 5000))
        << QGuiApplication::clipboard()->text().toStdString();
    EXPECT_TRUE(WaitFor([&] {
        return RunScript(*pane_->Browser(), "document.getElementById('txtSearchInput').value").toString() == "";
    }, 5000));
    EXPECT_TRUE(pane_->Browser()->IsPageModified());
}

// The page asks for the title of the interview page on screen; the pane's
// actions answer it.
TEST_F(HelpNavPane, ThePagesTitleCallIsAnsweredByThePanesActions)
{
    ASSERT_TRUE(Build());
    EXPECT_EQ("", RunScript(*pane_->Browser(), "window.external.CTB_GetTitle()").toString().toStdString());
    actions_.title = "Your W-2 2";
    EXPECT_EQ("Your W-2 2", RunScript(*pane_->Browser(), "window.external.CTB_GetTitle()").toString().toStdString());
}

}  // namespace

#include "platform/ui/FrameWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>

#include "platform/core/Prompt.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MenuResources.h"
#include "tests/platform/ui/FrameworkFixtures.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"

namespace {

using namespace Fixtures;

constexpr int kMenuId = 9001;
constexpr CommandId kOrphan = 4000;       // no handler anywhere
constexpr CommandId kRemoved = 4100;      // its update handler removes it
constexpr CommandId kRetitled = 4200;
constexpr CommandId kChecked = 4300;
constexpr CommandId kHelpKey = 4400;      // F2
constexpr CommandId kStateFirst = 399;    // the state sub-menu's commands
constexpr CommandId kStateLast = 441;
constexpr CommandId kSystem = 0xF060;     // system commands are never auto-disabled

// The state sub-menu of the Return menu is rebuilt each time it opens from
// the states that are active.
class MenuFrame : public TestFrame {
public:
    std::vector<std::string> states;
    std::vector<CommandId> ran;

    const MessageMap& GetMessageMap() const override
    {
        static const MessageMap map =
            MessageMapBuilder<MenuFrame>(TestFrame::GetMessageMap())
                .ON_COMMAND(kRemoved, [](MenuFrame&) {})
                .ON_UPDATE_COMMAND_UI(kRemoved, [](MenuFrame&, CmdUI& ui) { ui.Remove(); })
                .ON_COMMAND(kRetitled, [](MenuFrame&) {})
                .ON_UPDATE_COMMAND_UI(kRetitled, [](MenuFrame&, CmdUI& ui) { ui.SetText("&Undo Typing\tCtrl+Z"); })
                .ON_COMMAND(kChecked, [](MenuFrame&) {})
                .ON_UPDATE_COMMAND_UI(kChecked, [](MenuFrame&, CmdUI& ui) { ui.SetCheck(1); })
                .ON_COMMAND(kHelpKey, [](MenuFrame& f) { f.ran.push_back(kHelpKey); })
                .ON_COMMAND_RANGE(kStateFirst, kStateLast, [](MenuFrame& f, CommandId id) { f.ran.push_back(id); })
                .ON_UPDATE_COMMAND_UI(kStateFirst, &MenuFrame::OnUpdateStateMenu)
                .Build();
        return map;
    }

    void OnUpdateStateMenu(CmdUI& ui)
    {
        if (!ui.IsSubMenu()) return;
        QMenu* menu = ui.SubMenu();
        menu->clear();
        CommandId id = kStateFirst;
        for (const std::string& state : states) MenuResources::AppendCommand(*menu, id++, state);
        if (states.empty()) MenuResources::AppendCommand(*menu, kStateFirst, "Select state...");
    }
};

std::vector<MenuItem> TestMenu()
{
    return {
        MenuItem::Popup("&File", {MenuItem::Command(ID_FILE_SAVE, "&Save", "Ctrl+S"), MenuItem::Command(kOrphan, "&Orphan"),
                                  MenuItem::Separator(), MenuItem::Command(kRemoved, "&Removed"),
                                  MenuItem::Command(kRetitled, "&Undo"), MenuItem::Command(kChecked, "&Checked"),
                                  MenuItem::Command(kSystem, "&Close Window")}),
        MenuItem::Popup("&Return",
                        {MenuItem::Popup("Application for &Extension",
                                         {MenuItem::Popup("&State", {MenuItem::Command(kStateFirst, "Select state...")}),
                                          MenuItem::Popup("&Empty", {})})}),
    };
}

class FrameWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    void SetUp() override
    {
        Trace().clear();
        MenuResources::Register(kMenuId, TestMenu());
        SingleDocTemplate::DocStrings strings;
        app_.AddDocTemplate(std::make_unique<SingleDocTemplate>(
            strings, [] { return std::make_unique<TextDocument>(); },
            []() -> FrameWindow* {
                auto* frame = new MenuFrame;
                frame->SetTitle("Quorin 2016");
                return frame;
            },
            [](QWidget* parent) -> View* { return new RecordingView(parent); }));
        ASSERT_NE(app_.GetDocTemplate()->OpenDocumentFile(std::nullopt), nullptr);
        frame_ = static_cast<MenuFrame*>(app_.GetMainWnd());
        ASSERT_NE(frame_, nullptr);
    }

    void TearDown() override
    {
        MenuResources::Unregister(kMenuId);
        FlushDeletes();
    }

    QMenu* TopMenu(const QString& title) const
    {
        for (QAction* action : frame_->menuBar()->actions())
            if (action->text() == title) return action->menu();
        return nullptr;
    }

    static QMenu* SubMenu(QMenu* menu, const QString& title)
    {
        for (QAction* action : menu->actions())
            if (action->text() == title) return action->menu();
        return nullptr;
    }

    TestApp app_;
    MenuFrame* frame_ = nullptr;
};

TEST_F(FrameWindowTest, CommandsVisitViewDocumentFrameApplicationInThatOrder)
{
    EXPECT_EQ(frame_->SendMessage(WM_COMMAND, kTraceCommand), 0) << "nobody claimed it";
    EXPECT_EQ(Trace(), (std::vector<std::string>{"view", "document", "frame", "application"}));

    Trace().clear();
    frame_->SetActiveView(nullptr);
    frame_->SendMessage(WM_COMMAND, kTraceCommand);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"frame", "application"})) << "no view, no document";
}

TEST_F(FrameWindowTest, MenuItemsAnswerTheirUpdateHandlers)
{
    ASSERT_TRUE(frame_->LoadMenu(kMenuId));
    QMenu* file = TopMenu("&File");
    ASSERT_NE(file, nullptr);
    emit file->aboutToShow();  // as when the user opens it

    QAction* save = MenuResources::FindCommand(*file, ID_FILE_SAVE);
    ASSERT_NE(save, nullptr);
    EXPECT_TRUE(save->isEnabled()) << "the document handles Save";
    EXPECT_EQ(save->text(), "&Save\tCtrl+S");
    EXPECT_FALSE(MenuResources::FindCommand(*file, kOrphan)->isEnabled()) << "no handler anywhere";
    EXPECT_TRUE(MenuResources::FindCommand(*file, kSystem)->isEnabled()) << "system commands are left alone";
    EXPECT_EQ(MenuResources::FindCommand(*file, kRemoved), nullptr);
    EXPECT_EQ(MenuResources::FindCommand(*file, kRetitled)->text(), "&Undo Typing\tCtrl+Z");
    EXPECT_TRUE(MenuResources::FindCommand(*file, kChecked)->isChecked());
}

TEST_F(FrameWindowTest, ChoosingAMenuItemRunsItsCommand)
{
    ASSERT_TRUE(frame_->LoadMenu(kMenuId));
    QMenu* extension = SubMenu(TopMenu("&Return"), "Application for &Extension");
    ASSERT_NE(extension, nullptr);
    QMenu* state = SubMenu(extension, "&State");
    ASSERT_NE(state, nullptr);
    MenuResources::FindCommand(*state, kStateFirst)->trigger();
    EXPECT_EQ(frame_->ran, (std::vector<CommandId>{kStateFirst})) << "an item of the loaded menu, once";

    // An item a handler puts into its sub-menu runs too.
    frame_->states = {"California", "New York"};
    emit extension->aboutToShow();
    QAction* second = MenuResources::FindCommand(*state, kStateFirst + 1);
    ASSERT_NE(second, nullptr);
    second->trigger();
    EXPECT_EQ(frame_->ran, (std::vector<CommandId>{kStateFirst, static_cast<CommandId>(kStateFirst + 1)}));
}

TEST_F(FrameWindowTest, SubMenuIsRebuiltByItsFirstCommandsHandler)
{
    ASSERT_TRUE(frame_->LoadMenu(kMenuId));
    QMenu* extension = SubMenu(TopMenu("&Return"), "Application for &Extension");
    ASSERT_NE(extension, nullptr);
    QMenu* states = SubMenu(extension, "&State");
    ASSERT_NE(states, nullptr);

    frame_->states = {"New York", "Ohio"};
    frame_->OnInitMenuPopup(*extension);
    ASSERT_EQ(states->actions().size(), 2);
    EXPECT_EQ(states->actions()[0]->text(), "New York");
    EXPECT_EQ(MenuResources::CommandIdOf(*states->actions()[0]), kStateFirst);
    EXPECT_EQ(MenuResources::CommandIdOf(*states->actions()[1]), kStateFirst + 1);
    EXPECT_TRUE(states->menuAction()->isEnabled());
    EXPECT_TRUE(SubMenu(extension, "&Empty")->menuAction()->isEnabled()) << "popups are never disabled";

    frame_->states.clear();
    frame_->OnInitMenuPopup(*extension);
    ASSERT_EQ(states->actions().size(), 1);
    EXPECT_EQ(states->actions()[0]->text(), "Select state...");

    // Choosing a rebuilt item runs the range handler with its id.
    frame_->SendMessage(WM_COMMAND, kStateFirst + 1);
    EXPECT_EQ(frame_->ran, std::vector<CommandId>{kStateFirst + 1});
}

TEST_F(FrameWindowTest, ChoosingAMenuItemSendsItsCommandOnce)
{
    ASSERT_TRUE(frame_->LoadMenu(kMenuId));
    ASSERT_TRUE(frame_->LoadMenu(kMenuId)) << "a menu loaded again is hooked once";
    QMenu* states = SubMenu(SubMenu(TopMenu("&Return"), "Application for &Extension"), "&State");
    ASSERT_NE(states, nullptr);

    // An item three menus deep: Qt signals every menu above it as well.
    MenuResources::FindCommand(*states, kStateFirst)->trigger();
    EXPECT_EQ(frame_->ran, std::vector<CommandId>{kStateFirst});

    // An item a handler added after the menu was built.
    frame_->ran.clear();
    frame_->states = {"New York", "Ohio"};
    frame_->OnInitMenuPopup(*SubMenu(TopMenu("&Return"), "Application for &Extension"));
    MenuResources::FindCommand(*states, kStateFirst + 1)->trigger();
    EXPECT_EQ(frame_->ran, std::vector<CommandId>{kStateFirst + 1});
}

TEST_F(FrameWindowTest, LoadMenuReplacesTheMenuBar)
{
    EXPECT_FALSE(frame_->LoadMenu(4242)) << "no such table";
    ASSERT_TRUE(frame_->LoadMenu(kMenuId));
    ASSERT_TRUE(frame_->LoadMenu(kMenuId));
    FlushDeletes();
    EXPECT_EQ(frame_->menuBar()->actions().size(), 2);
    EXPECT_EQ(frame_->menuBar()->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly).size(), 2)
        << "the menus of the earlier bar are gone";
}

TEST_F(FrameWindowTest, ToolbarButtonsAreUpdatedInTheIdlePass)
{
    auto* bar = frame_->addToolBar("Main");
    QAction* save = bar->addAction("Save");
    MenuResources::SetCommandId(*save, ID_FILE_SAVE);
    QAction* orphan = bar->addAction("Orphan");
    MenuResources::SetCommandId(*orphan, kOrphan);
    app_.OnIdle(0);
    EXPECT_TRUE(save->isEnabled());
    EXPECT_FALSE(orphan->isEnabled());

    // The frame keeps its toolbars between passes: a bar made later deep
    // inside the frame, one moved out of it and one deleted are seen at the
    // next pass.
    auto* panel = new QWidget(frame_->GetActiveView());
    auto* inner = new QToolBar(new QWidget(panel));
    QAction* late = inner->addAction("Late");
    MenuResources::SetCommandId(*late, kOrphan);
    auto* moved = frame_->addToolBar("Moved");
    QAction* away = moved->addAction("Away");
    MenuResources::SetCommandId(*away, kOrphan);
    app_.OnIdle(0);
    EXPECT_FALSE(late->isEnabled());
    EXPECT_FALSE(away->isEnabled());
    QWidget elsewhere;
    moved->setParent(&elsewhere);
    away->setEnabled(true);
    delete bar;
    app_.OnIdle(0);
    EXPECT_TRUE(away->isEnabled()) << "no longer the frame's";
}

class AcceleratorTest : public FrameWindowTest {
protected:
    void SetUp() override
    {
        FrameWindowTest::SetUp();
        AcceleratorTable table;
        ASSERT_TRUE(table.Add("F2", kHelpKey));
        ASSERT_TRUE(table.Add("Ctrl+Shift+K", kHelpKey));
        frame_->SetAccelerators(table);
        edit_ = new QLineEdit(frame_->GetActiveView());
    }

    static bool Press(QWidget* target, int key, Qt::KeyboardModifiers modifiers, const QString& text = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(target, &release);
        return press.isAccepted();
    }

    QLineEdit* edit_ = nullptr;
};

TEST_F(AcceleratorTest, KeysOfTheTableBecomeCommandsAndAreSwallowed)
{
    Press(edit_, Qt::Key_F2, Qt::NoModifier);
    Press(edit_, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier, "K");
    Press(edit_, Qt::Key_A, Qt::NoModifier, "a");
    EXPECT_EQ(frame_->ran, (std::vector<CommandId>{kHelpKey, kHelpKey}));
    EXPECT_EQ(edit_->text(), "a") << "only keys without an accelerator reach the field";
}

TEST_F(AcceleratorTest, ModalDialogKeepsItsKeys)
{
    TestSupport::RealModalDialogs real;
    Dialog dialog;
    auto* field = new QLineEdit(&dialog);
    QTimer::singleShot(0, &dialog, [&] {
        Press(field, Qt::Key_F2, Qt::NoModifier);
        Press(edit_, Qt::Key_F2, Qt::NoModifier);  // the frame's own field, behind the dialog
        dialog.EndDialog(platform::IDOK);
    });
    dialog.DoModal();
    EXPECT_TRUE(frame_->ran.empty()) << "accelerators of the frame stay off while a dialog is up";
}

TEST_F(FrameWindowTest, FirstPaneFillsTheClientArea)
{
    frame_->resize(640, 480);
    auto* other = new RecordingView(frame_->GetClientArea());
    other->setGeometry(0, 0, 10, 10);
    other->hide();
    frame_->RecalcLayout();
    EXPECT_EQ(frame_->GetActiveView()->geometry(), frame_->GetClientArea()->rect());
    EXPECT_EQ(other->geometry(), QRect(0, 0, 10, 10)) << "views without the first-pane id stay put";

    // Swapping views as the application's view switch does.
    View* old = frame_->GetActiveView();
    old->SetDlgCtrlID(0);
    old->hide();
    other->SetDlgCtrlID(AFX_IDW_PANE_FIRST);
    other->show();
    frame_->SetActiveView(other);
    frame_->RecalcLayout();
    EXPECT_EQ(other->geometry(), frame_->GetClientArea()->rect());
    EXPECT_EQ(static_cast<RecordingView*>(old)->activations.back(), false);
    EXPECT_EQ(other->activations, std::vector<bool>{true});
    EXPECT_EQ(frame_->GetActiveDocument(), nullptr) << "the new view has no document";
}

TEST_F(FrameWindowTest, TitleFollowsTheDocumentUnlessTurnedOff)
{
    Document* document = frame_->GetActiveDocument();
    ASSERT_NE(document, nullptr);
    document->SetTitle("Smith.qa6");
    EXPECT_EQ(frame_->windowTitle().toStdString(), "Smith.qa6 - Quorin 2016");
    frame_->SetAddToTitle(false);
    frame_->OnUpdateFrameTitle(true);
    EXPECT_EQ(frame_->windowTitle().toStdString(), "Quorin 2016");
}

TEST_F(FrameWindowTest, CloseBoxAsksTheDocumentAndMayBeRefused)
{
    auto* document = static_cast<TextDocument*>(frame_->GetActiveDocument());
    document->SetModifiedFlag(true);
    {
        TestSupport::PromptScript prompts;
        prompts.Expect("Save changes to Untitled?", platform::IDCANCEL);
        frame_->close();
    }
    EXPECT_FALSE(frame_->IsBeingDestroyed());
    EXPECT_EQ(app_.GetMainWnd(), frame_);
    {
        TestSupport::PromptScript prompts;
        prompts.Expect("Save changes to Untitled?", platform::IDNO);
        frame_->close();
    }
    EXPECT_TRUE(frame_->IsBeingDestroyed());
    EXPECT_EQ(app_.GetMainWnd(), nullptr);
    EXPECT_EQ(app_.GetDocTemplate()->GetDocument(), nullptr);
}

TEST_F(FrameWindowTest, LastActivePopupIsTheModalDialogAboveTheFrame)
{
    EXPECT_EQ(frame_->GetLastActivePopup(), frame_);
    TestSupport::RealModalDialogs real;
    Dialog dialog;
    QWidget* seen = nullptr;
    QTimer::singleShot(0, &dialog, [&] {
        seen = frame_->GetLastActivePopup();
        Application::EndModalPopups(0);
    });
    EXPECT_EQ(dialog.DoModal(), 0);
    EXPECT_EQ(seen, &dialog);
}

}  // namespace

// The frame: views in the client area, menus with their update requests, accelerators, close and destroy.
#include "platform/ui/FrameWindow.h"

#include <QAction>
#include <QApplication>
#include <QChildEvent>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Document.h"
#include "platform/ui/MenuResources.h"
#include "platform/ui/MessageMapBuilder.h"
#include "platform/ui/View.h"

namespace platform::ui {

namespace {

constexpr const char* kHookedProperty = "framework.hooked";
constexpr const char* kBarIdProperty = "framework.barId";

std::vector<View*> PaneViews(QWidget& area)
{
    std::vector<View*> views;
    for (QObject* child : area.children())
        if (auto* view = dynamic_cast<View*>(child)) views.push_back(view);
    return views;
}

}  // namespace

// Tells the frame its toolbars may have changed: a widget added, removed or
// moved anywhere in the program (other objects, such as the web engine's
// for each of a page's calls, change no toolbar).
class FrameWindow::WidgetTreeWatch final : public QObject {
public:
    WidgetTreeWatch() { QCoreApplication::instance()->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ChildAdded:
        case QEvent::ChildRemoved:
            if (static_cast<QChildEvent*>(event)->child()->isWidgetType()) changed = true;
            break;
        case QEvent::ParentChange:
            if (watched->isWidgetType()) changed = true;
            break;
        default: break;
        }
        return false;
    }
    bool changed = true;
};

// Keeps the first pane laid over the whole client area as it changes size.
class FrameWindow::ClientArea : public QWidget {
public:
    explicit ClientArea(FrameWindow& frame) : QWidget(&frame), frame_(frame) {}

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        frame_.RecalcLayout(false);
    }

private:
    FrameWindow& frame_;
};

FrameWindow::FrameWindow(QWidget* parent) : QMainWindow(parent), Window(this), clientArea_(new ClientArea(*this))
{
    setCentralWidget(clientArea_);
}

FrameWindow::~FrameWindow()
{
    if (Application* app = Application::Instance(); app && app->GetMainWnd() == this) app->SetMainWnd(nullptr);
}

bool FrameWindow::LoadFrame(const CreateContext* context)
{
    return OnCreate(context) != -1;
}

int FrameWindow::OnCreate(const CreateContext* context)
{
    return OnCreateClient(context) ? 0 : -1;
}

bool FrameWindow::OnCreateClient(const CreateContext* context)
{
    if (!context || !context->newView) return true;
    return CreateView(*context, AFX_IDW_PANE_FIRST) != nullptr;
}

View* FrameWindow::CreateView(const CreateContext& context, int controlId)
{
    if (!context.newView) return nullptr;
    View* view = context.newView(clientArea_);
    if (!view) return nullptr;
    if (view->parentWidget() != clientArea_) view->setParent(clientArea_);
    view->SetDlgCtrlID(controlId);
    if (context.currentDoc) context.currentDoc->AddView(view);
    view->show();
    RecalcLayout();
    return view;
}

QWidget* FrameWindow::GetClientArea() const
{
    return clientArea_;
}

View* FrameWindow::GetActiveView() const
{
    View* view = activeView_;
    return view && !view->IsBeingDestroyed() ? view : nullptr;
}

void FrameWindow::SetActiveView(View* view, bool notify)
{
    View* old = GetActiveView();
    if (view == old) return;
    activeView_ = view;
    if (!notify) return;
    if (old) old->OnActivateView(false, view, old);
    if (view) {
        view->OnActivateView(true, view, old);
        view->setFocus();
    }
}

Document* FrameWindow::GetActiveDocument() const
{
    View* view = GetActiveView();
    return view ? view->GetDocument() : nullptr;
}

void FrameWindow::RecalcLayout(bool)
{
    for (View* view : PaneViews(*clientArea_)) {
        if (view->GetDlgCtrlID() != AFX_IDW_PANE_FIRST || view->IsBeingDestroyed()) continue;
        view->setGeometry(clientArea_->rect());
        break;
    }
}

void FrameWindow::InitialUpdateFrame(Document* document, bool makeVisible)
{
    View* view = GetActiveView();
    if (!view) {
        for (View* pane : PaneViews(*clientArea_))
            if (pane->GetDlgCtrlID() == AFX_IDW_PANE_FIRST && !pane->IsBeingDestroyed()) {
                view = pane;
                SetActiveView(view, false);
                break;
            }
    }
    if (makeVisible) {
        for (View* each : findChildren<View*>())
            if (!each->IsBeingDestroyed()) each->OnInitialUpdate();
        ActivateFrame();
        if (view) view->OnActivateView(true, view, view);
    }
    (void)document;
    OnUpdateFrameTitle(true);
}

void FrameWindow::ActivateFrame(int showCommand)
{
    if (showCommand == -1) {
        const Application* app = Application::Instance();
        showCommand = app ? app->GetShowCommand() : SW_SHOW;
    }
    ShowWindow(showCommand);
    if (showCommand != SW_HIDE) {
        raise();
        activateWindow();
    }
}

void FrameWindow::SetTitle(const std::string& title)
{
    title_ = title;
}

void FrameWindow::OnUpdateFrameTitle(bool addToTitle)
{
    const Document* document = GetActiveDocument();
    std::string text = title_;
    if (addToTitle && addToTitle_ && document && !document->GetTitle().empty())
        text = document->GetTitle() + " - " + title_;
    setWindowTitle(QString::fromStdString(text));
}

bool FrameWindow::LoadMenu(int menuId)
{
    const std::optional<std::vector<MenuItem>> items = MenuResources::Find(menuId);
    if (!items) return false;
    QMenuBar* bar = menuBar();
    MenuResources::BuildMenuBar(*bar, *items);
    if (!bar->property(kHookedProperty).toBool()) {
        bar->setProperty(kHookedProperty, true);
        connect(bar, &QMenuBar::triggered, this, [this, bar](QAction* action) { SendMenuCommand(*bar, action); });
    }
    for (QAction* action : bar->actions())
        if (QMenu* popup = action->menu()) HookMenu(*popup);
    return true;
}

bool FrameWindow::LoadAccelTable(int tableId)
{
    std::optional<AcceleratorTable> table = AcceleratorTable::Registered(tableId);
    if (!table) return false;
    accelerators_ = std::move(*table);
    return true;
}

void FrameWindow::HookMenu(QMenu& menu)
{
    if (menu.property(kHookedProperty).toBool()) return;
    menu.setProperty(kHookedProperty, true);
    QPointer<QMenu> guard(&menu);
    connect(&menu, &QMenu::aboutToShow, this, [this, guard] {
        if (guard) OnInitMenuPopup(*guard);
    });
    connect(&menu, &QMenu::triggered, this, [this, guard](QAction* action) {
        if (guard) SendMenuCommand(*guard, action);
    });
    for (QAction* action : menu.actions())
        if (QMenu* popup = action->menu()) HookMenu(*popup);
}

// Qt signals a chosen item to its own menu and again to the menus and bar
// that opened it: only its own menu sends the command, so it runs once.
void FrameWindow::SendMenuCommand(QWidget& owner, QAction* action)
{
    if (action == nullptr || !owner.actions().contains(action)) return;
    const std::optional<CommandId> id = MenuResources::CommandIdOf(*action);
    if (!id || *id == 0) return;
    SendMessage(WM_COMMAND, *id, 0);
}

void FrameWindow::OnInitMenuPopup(QMenu& menu)
{
    // Handlers may remove items or rebuild the menu; items added on the way
    // are not asked again.
    std::vector<QPointer<QAction>> items;
    for (QAction* action : menu.actions()) items.emplace_back(action);
    for (const QPointer<QAction>& item : items) {
        if (!item || item->isSeparator()) continue;
        if (QMenu* popup = item->menu()) {
            HookMenu(*popup);
            const std::optional<CommandId> first = MenuResources::PopupCommandId(*popup);
            if (!first || *first == 0) continue;
            CmdUI ui(*first, nullptr, &menu, popup);
            ui.DoUpdate(*this, false);
            continue;
        }
        const std::optional<CommandId> id = MenuResources::CommandIdOf(*item);
        if (!id || *id == 0) continue;
        CmdUI ui(*id, item, &menu);
        ui.DoUpdate(*this, *id < ID_SYSTEM_FIRST);
    }
}

void FrameWindow::OnIdleUpdateCmdUI()
{
    if (!treeWatch_ && QCoreApplication::instance() != nullptr) treeWatch_ = std::make_unique<WidgetTreeWatch>();
    if (!treeWatch_ || treeWatch_->changed) {
        if (treeWatch_) treeWatch_->changed = false;
        const QList<QToolBar*> found = findChildren<QToolBar*>();
        toolBars_.assign(found.begin(), found.end());
    }
    for (const QPointer<QToolBar>& bar : toolBars_) {
        if (!bar) continue;
        std::vector<QPointer<QAction>> items;
        for (QAction* action : bar->actions()) items.emplace_back(action);
        for (const QPointer<QAction>& item : items) {
            if (!item) continue;
            const std::optional<CommandId> id = MenuResources::CommandIdOf(*item);
            if (!id || *id == 0) continue;
            CmdUI ui(*id, item);
            ui.DoUpdate(*this, *id < ID_SYSTEM_FIRST);
        }
    }
}

QMenu* FrameWindow::GetOpenMenu()
{
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

QWidget* FrameWindow::GetLastActivePopup() const
{
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this) return modal;
    if (QWidget* popup = QApplication::activePopupWidget()) return popup;
    return const_cast<FrameWindow*>(this);
}

bool FrameWindow::OnCmdMsg(CommandId id, CmdCode code, CmdUI* ui)
{
    if (View* view = GetActiveView(); view && view->OnCmdMsg(id, code, ui)) return true;
    if (Window::OnCmdMsg(id, code, ui)) return true;
    Application* app = Application::Instance();
    return app && app->OnCmdMsg(id, code, ui);
}

bool FrameWindow::PreTranslateMessage(QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !isEnabled()) return false;
    // A modal dialog above the frame keeps the keyboard to itself.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this) return false;
    const std::optional<CommandId> id = accelerators_.Find(*static_cast<QKeyEvent*>(event));
    if (!id) return false;
    SendMessage(WM_COMMAND, *id, 0);
    return true;
}

void FrameWindow::OnClose()
{
    Document* document = GetActiveDocument();
    if (document && !document->CanCloseFrame(this)) return;
    Application* app = Application::Instance();
    if (app && app->GetMainWnd() == this) {
        if (!document && !app->SaveAllModified()) return;
        // Closing the documents destroys their frames, this one among them.
        app->CloseAllDocuments(false);
        if (IsBeingDestroyed()) return;
    }
    DestroyWindow();
}

void FrameWindow::DestroyWindow()
{
    if (IsBeingDestroyed()) return;
    // OnDestroy (inside) still sees the views and their document.
    Window::DestroyWindow();
    for (View* view : findChildren<View*>())
        if (Document* document = view->GetDocument()) document->RemoveView(view);
    activeView_ = nullptr;
    if (Application* app = Application::Instance(); app && app->GetMainWnd() == this) {
        app->SetMainWnd(nullptr);
        Application::PostQuitMessage(0);
    }
}

void FrameWindow::SetControlBarId(QWidget& bar, int barId)
{
    bar.setProperty(kBarIdProperty, barId);
}

QWidget* FrameWindow::GetControlBar(int barId) const
{
    QWidget* fallback = nullptr;
    for (QObject* child : children()) {
        auto* bar = qobject_cast<QWidget*>(child);
        if (!bar || !(qobject_cast<QToolBar*>(bar) || qobject_cast<QStatusBar*>(bar))) continue;
        const QVariant tag = bar->property(kBarIdProperty);
        if (tag.isValid()) {
            if (tag.toInt() == barId) return bar;
            continue;
        }
        if (fallback) continue;
        if ((barId == AFX_IDW_STATUS_BAR && qobject_cast<QStatusBar*>(bar)) ||
            (barId == AFX_IDW_TOOLBAR && qobject_cast<QToolBar*>(bar)))
            fallback = bar;
    }
    return fallback;
}

bool FrameWindow::IsControlBarShown(int barId) const
{
    const QWidget* bar = GetControlBar(barId);
    return bar && !bar->isHidden();
}

void FrameWindow::ShowControlBar(int barId, bool show)
{
    if (QWidget* bar = GetControlBar(barId)) bar->setVisible(show);
    RecalcLayout(true);
}

bool FrameWindow::OnBarCheck(CommandId id)
{
    const int barId = static_cast<int>(id);
    if (!GetControlBar(barId)) return false;
    ShowControlBar(barId, !IsControlBarShown(barId));
    return true;
}

void FrameWindow::OnUpdateControlBarMenu(CmdUI& ui)
{
    const int barId = static_cast<int>(ui.Id());
    if (!GetControlBar(barId)) {
        ui.ContinueRouting();
        return;
    }
    ui.SetCheck(IsControlBarShown(barId) ? 1 : 0);
}

const MessageMap& FrameWindow::GetMessageMap() const
{
    static const MessageMap map = MessageMapBuilder<FrameWindow>(Window::GetMessageMap())
                                      .ON_COMMAND_EX(ID_VIEW_TOOLBAR, &FrameWindow::OnBarCheck)
                                      .ON_COMMAND_EX(ID_VIEW_STATUS_BAR, &FrameWindow::OnBarCheck)
                                      .ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, &FrameWindow::OnUpdateControlBarMenu)
                                      .ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, &FrameWindow::OnUpdateControlBarMenu)
                                      .Build();
    return map;
}

void FrameWindow::closeEvent(QCloseEvent* event)
{
    // The close box goes through WM_CLOSE, where the program decides.
    event->ignore();
    if (!IsBeingDestroyed()) SendMessage(WM_CLOSE);
}

}  // namespace platform::ui

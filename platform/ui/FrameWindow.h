// The main window: menu bar, bars, the active view in its client area, command routing, accelerators and closing.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QToolBar>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/AcceleratorTable.h"
#include "platform/ui/Window.h"

class QAction;
class QMenu;

namespace platform::ui {

class Document;
class SingleDocTemplate;
class View;

// What a frame needs to make its first view.
struct CreateContext {
    std::function<View*(QWidget* parent)> newView;  // makes a view with the given parent
    Document* currentDoc = nullptr;
    SingleDocTemplate* docTemplate = nullptr;
};

// Commands reaching the frame (menus, accelerators, WM_COMMAND) are routed
// to the active view (and its document), then the frame, then the
// application. Views live in the client area; the one with the control id
// AFX_IDW_PANE_FIRST fills it, others stay where they are (hidden views keep
// their state).
class FrameWindow : public QMainWindow, public Window {
    Q_OBJECT

public:
    explicit FrameWindow(QWidget* parent = nullptr);
    ~FrameWindow() override;

    // Creates the frame's contents: OnCreate, which makes the first view from
    // the context. False when OnCreate failed (-1).
    bool LoadFrame(const CreateContext* context);
    // Makes a view in the client area with the control id; null when the
    // context makes none. The view joins the context's document.
    View* CreateView(const CreateContext& context, int controlId = AFX_IDW_PANE_FIRST);

    View* GetActiveView() const;
    // Makes `view` the active view (null: none); with `notify` both views
    // hear of it (View::OnActivateView) and the new one gets the focus.
    void SetActiveView(View* view, bool notify = true);
    // The active view's document.
    Document* GetActiveDocument() const;
    // The area the views live in.
    QWidget* GetClientArea() const;

    // Lays the first pane out over the client area.
    virtual void RecalcLayout(bool notify = true);

    // Views get their initial update, the frame its title and, with
    // `makeVisible`, it is shown (ActivateFrame).
    virtual void InitialUpdateFrame(Document* document, bool makeVisible);
    // Shows the frame with `showCommand` (-1: the application's show command).
    virtual void ActivateFrame(int showCommand = -1);

    // The frame's own title; with the add-to-title style the window text is
    // "<document title> - <title>".
    void SetTitle(const std::string& title);
    const std::string& GetTitle() const { return title_; }
    void SetAddToTitle(bool on) { addToTitle_ = on; }
    bool IsAddToTitle() const { return addToTitle_; }
    virtual void OnUpdateFrameTitle(bool addToTitle);

    // Replaces the menu bar with the registered menu table `menuId`; false
    // (menu bar unchanged) when there is none.
    bool LoadMenu(int menuId);
    // Takes the registered accelerator table; false when there is none.
    bool LoadAccelTable(int tableId);
    void SetAccelerators(AcceleratorTable table) { accelerators_ = std::move(table); }
    const AcceleratorTable& GetAccelerators() const { return accelerators_; }
    // Runs update requests for the menu's items each time it is about to
    // show, and sends a chosen item's command to the frame (LoadMenu hooks
    // its menus; other menus are hooked here).
    void HookMenu(QMenu& menu);
    // The update requests of a popup that is about to show: each command
    // item, and each popup item by its first command; items without any
    // command handler are disabled (popups never are).
    virtual void OnInitMenuPopup(QMenu& menu);
    // The update requests of the toolbar buttons (the idle pass).
    virtual void OnIdleUpdateCmdUI();
    // When a menu is being shown, the topmost popup shown.
    static QMenu* GetOpenMenu();

    // The modal dialog or popup above the frame, else the frame itself.
    QWidget* GetLastActivePopup() const;

    // Routing: active view (then its document), frame, application.
    bool OnCmdMsg(CommandId id, CmdCode code, CmdUI* ui) override;
    // Accelerators: a key press of the frame's table becomes its command.
    bool PreTranslateMessage(QEvent* event) override;
    // The framework's close: the documents may refuse (SaveModified); the
    // main frame closes every document and the run ends.
    void OnClose() override;
    void DestroyWindow() override;

    // Control bars by id (AFX_IDW_TOOLBAR, AFX_IDW_STATUS_BAR ...): a bar
    // tagged with SetControlBarId, else the frame's status bar for
    // AFX_IDW_STATUS_BAR and its first untagged toolbar for AFX_IDW_TOOLBAR.
    // Null when the frame has no such bar.
    static void SetControlBarId(QWidget& bar, int barId);
    virtual QWidget* GetControlBar(int barId) const;
    // A bar counts as shown unless it was hidden, whether or not the frame
    // itself is on screen.
    bool IsControlBarShown(int barId) const;
    // Shows or hides the bar with that id, then lays the frame out again;
    // a derived frame may handle its own bars.
    virtual void ShowControlBar(int barId, bool show);
    // View > Toolbar (ID_VIEW_TOOLBAR) and View > Status Bar
    // (ID_VIEW_STATUS_BAR): the bar of the command's id is shown when hidden
    // and hidden when shown; the menu item is checked while it shows. Without
    // the bar the command goes on to the next target.
    bool OnBarCheck(CommandId id);
    void OnUpdateControlBarMenu(CmdUI& ui);
    const MessageMap& GetMessageMap() const override;

protected:
    // -1 fails creation. Default: OnCreateClient.
    virtual int OnCreate(const CreateContext* context);
    // Default: the context's view as the first pane.
    virtual bool OnCreateClient(const CreateContext* context);

    void closeEvent(QCloseEvent* event) override;

private:
    class ClientArea;
    class WidgetTreeWatch;

    void SendMenuCommand(QWidget& owner, QAction* action);

    ClientArea* clientArea_;
    // The frame's toolbars as last found, found again after widgets were
    // added, removed or moved anywhere (the idle pass after every key would
    // walk the whole widget tree otherwise).
    std::vector<QPointer<QToolBar>> toolBars_;
    std::unique_ptr<WidgetTreeWatch> treeWatch_;
    QPointer<View> activeView_;
    AcceleratorTable accelerators_;
    std::string title_;
    bool addToTitle_ = true;
};

}  // namespace platform::ui

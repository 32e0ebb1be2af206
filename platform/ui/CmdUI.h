// One update request for a command's user-interface item: enable, check, text, removal.
#pragma once

#include <QMenu>
#include <QPointer>
#include <string>

#include "platform/ui/StandardIds.h"

class QAction;

namespace platform::ui {

class CmdTarget;

// Carries an update request for one item (a menu item, a popup, a toolbar
// button, or nothing when only the state is wanted) through the command
// routing; update handlers answer through it. An item whose handlers leave
// it untouched keeps its state.
class CmdUI {
public:
    // `menu` is the menu holding `action`; `subMenu` is set when the request
    // is for a popup item (its id is then the popup's first command).
    explicit CmdUI(CommandId id, QAction* action = nullptr, QMenu* menu = nullptr, QMenu* subMenu = nullptr);
    virtual ~CmdUI() = default;
    CmdUI(const CmdUI&) = delete;
    CmdUI& operator=(const CmdUI&) = delete;

    CommandId Id() const { return id_; }
    QAction* Action() const;
    QMenu* Menu() const;
    QMenu* SubMenu() const;
    bool IsSubMenu() const { return !subMenu_.isNull(); }

    virtual void Enable(bool on = true);
    // 0 unchecked, 1 checked, 2 indeterminate (menus show it checked).
    virtual void SetCheck(int check = 1);
    void SetRadio(bool on = true);
    // The whole item text; '&' marks the mnemonic, a tab starts the accelerator text.
    virtual void SetText(const std::string& text);
    // Takes the item out of its menu (the request's item is gone afterwards).
    void Remove();
    // Lets the request go on to the next target of the routing.
    void ContinueRouting() { continueRouting_ = true; }

    bool IsEnabled() const { return enabled_; }
    bool EnableChanged() const { return enableChanged_; }
    int Check() const { return check_; }
    bool IsRemoved() const { return removed_; }
    bool ContinueRoutingRequested() const { return continueRouting_; }

    // Routes the request through `target`. When no update handler answered
    // and `disableIfNoHandler` is set, the item is enabled exactly when some
    // target has a command handler for the id. True when a handler answered.
    bool DoUpdate(CmdTarget& target, bool disableIfNoHandler);
    // Starts a new routing pass (DoUpdate calls it).
    void ResetRouting() { continueRouting_ = false; }

private:
    QAction* Item() const;

    CommandId id_;
    QPointer<QAction> action_;
    QPointer<QMenu> menu_;
    QPointer<QMenu> subMenu_;
    bool enabled_ = true;
    bool enableChanged_ = false;
    int check_ = 0;
    bool removed_ = false;
    bool continueRouting_ = false;
};

}  // namespace platform::ui

// The client list's context menu: its items in order, each a command the
// frame routes to the view (or to the program for its own commands), with
// the practice's master data and printing as sub-menus.
#pragma once

#include <functional>
#include <vector>

#include "platform/ui/StandardIds.h"

class QMenu;

namespace ClientMgr {

struct ContextMenuItem {
    // 0 with no sub-items: a separator; 0 with sub-items: a sub-menu.
    platform::ui::CommandId id = 0;
    const char* text = "";
    std::vector<ContextMenuItem> items;
};

// The items, in the menu's order.
const std::vector<ContextMenuItem>& ClientContextMenuItems();

// A command's state when the menu is built: the program takes some items
// out (a return type not installed, Security of an online practice).
enum class ItemState { Enabled, Disabled, Removed };

// Fills `menu` with the items; `state` answers each command's state, `run`
// carries out the chosen one.
void FillClientContextMenu(QMenu& menu, const std::function<ItemState(platform::ui::CommandId)>& state,
                           const std::function<void(platform::ui::CommandId)>& run);

}  // namespace ClientMgr

// The client list's context menu: its items in order, each a command the
// frame routes to the view (or to the program for its own commands).
#pragma once

#include <functional>
#include <vector>

#include "platform/ui/StandardIds.h"

class QMenu;

namespace ClientMgr {

struct ContextMenuItem {
    // 0: a separator.
    platform::ui::CommandId id = 0;
    const char* text = "";
};

// The items, in the menu's order.
const std::vector<ContextMenuItem>& ClientContextMenuItems();

// Fills `menu` with the items; `enabled` answers each item's state when the
// menu is built, `run` carries out the chosen one.
void FillClientContextMenu(QMenu& menu, const std::function<bool(platform::ui::CommandId)>& enabled,
                           const std::function<void(platform::ui::CommandId)>& run);

}  // namespace ClientMgr

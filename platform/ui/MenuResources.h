// Menu tables by resource id, and the menus and menu bars built from them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/MenuItem.h"

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace platform::ui {

// The program's menus are tables registered under their resource ids (from
// C++ or from the JSON files ResourceLoader reads). Built menus carry each
// item's command id on its QAction, where routing and update requests find it.
class MenuResources {
public:
    // Replaces any table registered under `menuId`.
    static void Register(int menuId, std::vector<MenuItem> items);
    static void Unregister(int menuId);
    // A copy of the table; nothing when none is registered.
    static std::optional<std::vector<MenuItem>> Find(int menuId);

    // Fills an (emptied) menu bar or menu from a table.
    static void BuildMenuBar(QMenuBar& bar, const std::vector<MenuItem>& items);
    static void BuildMenu(QMenu& menu, const std::vector<MenuItem>& items);

    // A command item before `before` (appended when null), enabled.
    static QAction* InsertCommand(QMenu& menu, QAction* before, CommandId id, const std::string& text,
                                  const std::string& accelerator = {});
    static QAction* AppendCommand(QMenu& menu, CommandId id, const std::string& text,
                                  const std::string& accelerator = {})
    {
        return InsertCommand(menu, nullptr, id, text, accelerator);
    }

    static void SetCommandId(QAction& action, CommandId id);
    // Nothing for separators, popups and foreign actions.
    static std::optional<CommandId> CommandIdOf(const QAction& action);
    // The first item with the command in a menu or menu bar and its popups.
    static QAction* FindCommand(QWidget& menuOrBar, CommandId id);
    // The id a popup routes its update request by: its first item's command,
    // else the first command it was built with.
    static std::optional<CommandId> PopupCommandId(const QMenu& popup);

    // The letter Alt or a key in an open menu chooses an item by: the
    // character after its single '&' ("&&" is a plain '&'), lower case; 0
    // when the text has none.
    static char MnemonicOf(const std::string& text);
    // The text with a '&' before its first letter or digit that no item of
    // the menu chooses by yet; unchanged when it has one or none is free.
    static std::string WithFreeMnemonic(const QMenu& menu, const std::string& text);
    // Every item of the menu without a letter of its own gets a free one.
    static void GiveFreeMnemonics(QMenu& menu);
};

}  // namespace platform::ui

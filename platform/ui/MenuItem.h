// One entry of a menu table: a command, a separator or a popup with its own entries.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/StandardIds.h"

namespace platform::ui {

struct MenuItem {
    CommandId id = 0;              // the command; 0 for separators and popups
    std::string text;              // '&' marks the mnemonic
    std::string accelerator;       // shown right-aligned ("Ctrl+S"); the key itself is an accelerator table's
    bool separator = false;
    bool popup = false;            // a sub-menu made of `items` (which may start empty)
    bool grayed = false;
    bool checked = false;
    std::vector<MenuItem> items;

    static MenuItem Command(CommandId commandId, std::string itemText, std::string accel = {})
    {
        MenuItem item;
        item.id = commandId;
        item.text = std::move(itemText);
        item.accelerator = std::move(accel);
        return item;
    }
    static MenuItem Separator()
    {
        MenuItem item;
        item.separator = true;
        return item;
    }
    static MenuItem Popup(std::string itemText, std::vector<MenuItem> children)
    {
        MenuItem item;
        item.popup = true;
        item.text = std::move(itemText);
        item.items = std::move(children);
        return item;
    }
};

}  // namespace platform::ui

// Reads menu and accelerator tables from JSON resource files into the registries.
#pragma once

#include <string>

namespace platform::ui {

// A resource file holds menus and accelerator tables by resource id:
//
//   {
//     "menus": [
//       { "id": 919, "items": [
//         { "text": "&File", "items": [
//           { "id": 57600, "text": "&New", "accel": "Ctrl+N" },
//           { "separator": true },
//           { "text": "Recent &Files", "items": [ { "id": 57616, "text": "Recent File", "grayed": true } ] }
//         ] }
//       ] }
//     ],
//     "accelerators": [
//       { "id": 128, "keys": [ { "key": "Ctrl+N", "command": 57600 }, { "key": "F2", "command": 148 } ] }
//     ]
//   }
//
// An item is a separator, a popup (has "items") or a command ("id" 1..65535
// and "text"); "accel", "grayed" and "checked" are optional. Unknown keys and
// wrong types are errors. A file is taken whole or not at all.
class ResourceLoader {
public:
    // False with `error` set (when given) on the first fault; nothing of a
    // faulty text is registered.
    static bool LoadJson(const std::string& text, std::string* error = nullptr);
    static bool LoadFile(const std::string& path, std::string* error = nullptr);
    // Every "*.json" file of the folder, in name order; stops at the first
    // faulty file (the files before it stay registered).
    static bool LoadFolder(const std::string& folder, std::string* error = nullptr);
    // Starts reading and checking the folder's files on a thread of its own,
    // before the application is made; the next LoadFolder of the same folder
    // registers what it read (or stops at the same fault) instead of reading
    // again. One read ahead at a time: a call while another folder's read
    // waits to be taken does nothing.
    static void ReadFolderAhead(const std::string& folder);
};

}  // namespace platform::ui

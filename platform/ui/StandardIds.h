// Window-message numbers, standard command ids and control ids the program's windows were designed around.
#pragma once

#include <cstdint>

namespace platform::ui {

// WM_COMMAND carries a command id in the low 16 bits of its wParam.
using CommandId = std::uint16_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

constexpr CommandId LowWord(WPARAM value)
{
    return static_cast<CommandId>(value & 0xFFFFu);
}

// Window messages the framework itself dispatches.
constexpr unsigned int WM_DESTROY = 0x0002;
constexpr unsigned int WM_CLOSE = 0x0010;
constexpr unsigned int WM_COMMAND = 0x0111;
constexpr unsigned int WM_TIMER = 0x0113;
// First number of the program's private messages.
constexpr unsigned int WM_USER = 0x0400;

// Standard commands of the file menu and the application.
constexpr CommandId ID_FILE_NEW = 0xE100;
constexpr CommandId ID_FILE_OPEN = 0xE101;
constexpr CommandId ID_FILE_CLOSE = 0xE102;
constexpr CommandId ID_FILE_SAVE = 0xE103;
constexpr CommandId ID_FILE_SAVE_AS = 0xE104;
constexpr CommandId ID_FILE_PRINT_SETUP = 0xE106;
constexpr CommandId ID_FILE_PRINT = 0xE107;
constexpr CommandId ID_FILE_PRINT_DIRECT = 0xE108;
constexpr CommandId ID_FILE_PRINT_PREVIEW = 0xE109;
constexpr CommandId ID_FILE_SEND_MAIL = 0xE10C;
constexpr CommandId ID_FILE_MRU_FILE1 = 0xE110;
constexpr CommandId ID_FILE_MRU_FILE16 = 0xE11F;
constexpr CommandId ID_EDIT_COPY = 0xE122;
constexpr CommandId ID_EDIT_CUT = 0xE123;
constexpr CommandId ID_EDIT_PASTE = 0xE125;
constexpr CommandId ID_EDIT_UNDO = 0xE12B;
constexpr CommandId ID_APP_ABOUT = 0xE140;
constexpr CommandId ID_APP_EXIT = 0xE141;
constexpr CommandId ID_HELP = 0xE146;
constexpr CommandId ID_NEXT_PANE = 0xE150;
constexpr CommandId ID_PREV_PANE = 0xE151;
constexpr CommandId AFX_ID_PREVIEW_CLOSE = 0xE300;
constexpr CommandId ID_VIEW_TOOLBAR = 0xE800;
constexpr CommandId ID_VIEW_STATUS_BAR = 0xE801;
// Ids from here up are system commands: menus never disable them for want of a handler.
constexpr CommandId ID_SYSTEM_FIRST = 0xF000;

// Control ids of a frame's parts.
constexpr int AFX_IDW_TOOLBAR = 0xE800;
constexpr int AFX_IDW_STATUS_BAR = 0xE801;
constexpr int AFX_IDW_PANE_FIRST = 0xE900;

// Show commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;

}  // namespace platform::ui

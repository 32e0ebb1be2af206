// The top-level windows of the user's desktop, by title, and bringing one of
// them to the front: how the program finds a calculator the user already has
// open. The X server's list is read through its own connection; tests and
// displays other than X put their own list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {

struct TopLevelWindow {
    unsigned long id = 0;
    std::string title;  // UTF-8
};

class ITopLevelWindows {
public:
    virtual ~ITopLevelWindows() = default;
    // The desktop's top-level windows in the window manager's order; empty
    // when there is no desktop to ask.
    virtual std::vector<TopLevelWindow> List() = 0;
    // Raises the window and asks the window manager to give it the focus.
    virtual bool Activate(unsigned long id) = 0;
};

// The X display's windows (none when the program does not run under X).
ITopLevelWindows& XTopLevelWindows();

// The first window whose title begins with the prefix, ASCII case ignored;
// 0 when none.
unsigned long FindWindowByTitlePrefix(const std::vector<TopLevelWindow>& windows, std::string_view prefix);

// The ten-key calculator's window: its title begins with "10-Key".
inline unsigned long FindTenKeyWindow(const std::vector<TopLevelWindow>& windows)
{
    return FindWindowByTitlePrefix(windows, "10-Key");
}

}  // namespace platform::ui

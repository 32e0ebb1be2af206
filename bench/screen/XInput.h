// Keys and clicks sent to an X display through the X test extension, as if
// from the keyboard and the mouse; each call returns once the server has
// taken the input (XSync), so a time read after it starts the user's wait.
#pragma once

#include <optional>
#include <string>

#include "app/core/BenchmarkMarkLine.h"

struct _XDisplay;

namespace OnScreen {

class XInput {
public:
    XInput() = default;
    ~XInput();
    XInput(const XInput&) = delete;
    XInput& operator=(const XInput&) = delete;

    // False when the display cannot be opened or has no test extension.
    bool Open(const std::string& display);
    // A key by its X name ("Tab", "Return", "5", "ctrl+n" with modifiers
    // joined by '+'): pressed and released.
    bool Key(const std::string& name);
    // Each character of `text` as its key.
    bool Type(const std::string& text);
    // The pointer moved to (x, y) on the screen and the left button clicked.
    bool Click(int x, int y);
    // The window under the name `title` (its first match; with `whole` the
    // whole title) given the focus: there is no window manager to do it.
    bool FocusWindowNamed(const std::string& title, bool whole = false);
    // Whether a shown window has that whole title.
    bool HasWindowTitled(const std::string& title);
    // The shown window of that whole title: its X id and where it is on the
    // screen; nothing when none is shown.
    struct ShownWindow {
        unsigned long id = 0;
        Marks::ScreenRect rect;
    };
    std::optional<ShownWindow> WindowTitled(const std::string& title);

private:
    _XDisplay* display_ = nullptr;
};

}  // namespace OnScreen

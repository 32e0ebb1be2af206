// How long the user of the X display has not touched keyboard or mouse in
// any program, and whether the screen saver (blank or lock) is on, through
// the X screen-saver extension. Without an X display (offscreen, another
// platform) or the extension it tells nothing. Safe from any thread: it
// keeps its own connection to the display, never the toolkit's.
#pragma once

#include <chrono>
#include <mutex>
#include <optional>

struct _XDisplay;

namespace platform::ui {

class XIdleTime {
public:
    // Reads the toolkit's platform: only under X is the display asked.
    XIdleTime();
    ~XIdleTime();
    XIdleTime(const XIdleTime&) = delete;
    XIdleTime& operator=(const XIdleTime&) = delete;

    std::optional<std::chrono::milliseconds> IdleTime();
    bool SaverActive();

private:
    // The display, opened on first use; null when there is none to ask.
    _XDisplay* Display();

    bool underX_ = false;
    bool tried_ = false;
    std::mutex mutex_;
    _XDisplay* display_ = nullptr;
};

}  // namespace platform::ui

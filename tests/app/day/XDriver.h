// The day test's hands and eyes on an X server of its own: Xvfb on a
// display number it picks, programs started on it, and xdotool's keys,
// clicks and window searches; screenshots of the whole screen as PNG files.
// Every wait is a bounded poll for a window or a file, never a sleep for a
// guessed time. Ends only the processes it started.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace DayTest {

// A program started in a process group of its own; what still runs at the
// end is killed with its group.
class Process {
public:
    Process(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
            const std::filesystem::path& output);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t Pid() const { return pid_; }
    bool Running();
    // Waits at most `timeout` for its end; its wait status, or nothing when
    // it still runs.
    std::optional<int> WaitFor(std::chrono::milliseconds timeout);
    void Kill();

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// A window as xdotool finds it.
struct Window {
    std::string id;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class XDriver {
public:
    XDriver() = default;
    ~XDriver();
    XDriver(const XDriver&) = delete;
    XDriver& operator=(const XDriver&) = delete;

    // Starts Xvfb (1280x1024x24, no TCP); false with Error() when it cannot.
    bool Start(const std::filesystem::path& folder);
    const std::string& Error() const { return error_; }
    std::string Display() const { return ":" + display_; }

    // xdotool with the arguments on the display; its output, nothing when
    // it failed.
    std::optional<std::string> Xdotool(const std::vector<std::string>& arguments) const;

    // The shown windows whose title matches the regular expression (as
    // xdotool reads it), newest last.
    std::vector<Window> Windows(const std::string& titlePattern) const;
    // The newest shown window of that title within `timeout`.
    std::optional<Window> WaitForWindow(const std::string& titlePattern,
                                        std::chrono::milliseconds timeout = std::chrono::seconds(60)) const;
    // True once no shown window has that title (within `timeout`).
    bool WaitForNoWindow(const std::string& titlePattern,
                         std::chrono::milliseconds timeout = std::chrono::seconds(60)) const;
    std::string Title(const Window& window) const;

    // Input goes to the window: there is no window manager to give it the
    // focus.
    bool Focus(const Window& window) const;
    // Keys by their X names ("Tab", "Return", "ctrl+s"), one after another.
    bool Keys(const std::vector<std::string>& keys) const;
    bool Key(const std::string& key) const { return Keys({key}); }
    // Each character typed.
    bool Type(const std::string& text) const;
    // A left click at (x, y) from the window's top left corner.
    bool Click(const Window& window, int x, int y) const;

    // The whole screen as a PNG file; false when it cannot be taken.
    bool Screenshot(const std::filesystem::path& png) const;
    // The screen's pixels now, to tell later whether it changed.
    std::string Snapshot() const { return ScreenBytes(); }
    // Waits until the screen differs from `before` (at most `timeout`), then
    // until it is still; false when it never changed.
    bool WaitForChangeFrom(const std::string& before,
                           std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;
    // A rectangle of the screen: the pixels of (x, y, width, height), to
    // tell one page's title from another's.
    struct Region {
        int x, y, width, height;
    };
    std::string Snapshot(const Region& region) const;
    // The middle of the lowest run of at least `length` pixels of about the
    // colour (each channel within 12) in the screen's column x between y
    // `from` and `to`; nothing when there is none. A button is found by its
    // colour.
    std::optional<int> FindColourRun(int x, int from, int to, int red, int green, int blue, int length) const;
    // Waits until the rectangle differs from `before` at all, then until the
    // screen is still; false when it never changed.
    bool WaitForRegionChangeFrom(const Region& region, const std::string& before,
                                 std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;
    // Waits until the screen has stayed the same for `still` (a page has
    // loaded and drawn itself), at most `timeout`; false when it kept
    // changing. A text caret's blink does not count as a change.
    bool WaitForStillScreen(std::chrono::milliseconds still = std::chrono::milliseconds(500),
                            std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;

private:
    bool StartOnce(const std::filesystem::path& folder);
    std::optional<Window> Geometry(const std::string& id) const;
    // The screen's pixels as xwd writes them; empty when it cannot be read.
    std::string ScreenBytes() const;

    std::unique_ptr<Process> server_;
    std::string display_;
    std::string error_;
    std::filesystem::path folder_;
};

// Polls `done` every 100 ms until it holds or `timeout` passes.
bool PollUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

// The text of a PDF file (pdftotext -layout); empty when it cannot be read.
std::string PdfText(const std::filesystem::path& pdf);

// An XWD screen image (24 or 32 bits a pixel, Z format) as PNG bytes; empty
// when the bytes are no such image.
std::string XwdToPng(const std::string& xwd);

}  // namespace DayTest

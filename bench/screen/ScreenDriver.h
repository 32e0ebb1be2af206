// Driving a program on a screen of its own, as the benchmarks and the walk
// test do: an X server with its screen watch and input, the program's marks
// read from its output, Continue and Back clicked where the page's mark puts
// them, and the heading watched until its drawing is over.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/BenchmarkMarkLine.h"
#include "bench/screen/ScreenWatch.h"
#include "bench/screen/XInput.h"
#include "bench/screen/XSession.h"

namespace OnScreen {

// After the next page's mark, the heading must stay unchanged this long for
// its drawing to be over: a second draw came up to 410 ms after the first.
inline constexpr int kQuietMs = 600;
inline constexpr int kPageTimeoutMs = 60000;

// One X server with its screen watch and input.
struct Display {
    XSession session;
    ScreenWatch watch;
    XInput input;
    std::string error;

    bool Start();
};

// The next mark of `kind` on the program's output, other lines passed over.
std::optional<Marks::Mark> NextMark(Started& program, Marks::Mark::Kind kind, int timeoutMs);

bool ClickCentre(XInput& input, const Marks::ScreenRect& rect);

// A Continue (or Back) as the screen showed it: from the click to the
// heading's final state, how often the heading was drawn, the next page.
struct PageStep {
    double ms = 0;
    int draws = 0;
    Marks::Mark next;
};

// Clicks `button` of the shown page and watches its heading until the next
// page was shown and the heading then stood still for kQuietMs.
std::optional<PageStep> ClickAndWatch(Display& display, Started& program, const Marks::Mark& shown,
                                      const Marks::ScreenRect& button);

// The preparer edition's road from Ctrl+N to a new individual client's
// interview: the Add Client dialog, the master forms review when it comes,
// the client information editor with a name, the interview button.
bool AddIndividualClient(Display& display, std::string& error);

// A program on a display of its own, on its first page.
struct ProgramOnScreen {
    Display display;
    std::unique_ptr<Started> program;
    Marks::Mark first;
    std::string error;

    // Starts `argv` (with `environment`'s "NAME=value" entries besides the
    // session's own), gives the window named `windowTitle` the focus (there
    // is no window manager), types `startKeys` when not empty (ctrl+n: a new
    // individual client, AddIndividualClient), and waits for a page with a
    // Continue button.
    bool Start(const std::vector<std::string>& argv, const std::string& windowTitle, const std::string& startKeys,
               const std::vector<std::string>& environment = {});
};

// The pages from a new return's first to the W-2 entry, as the stand-in 1040
// module's interview orders them.
inline const std::vector<std::string>& WalkToW2Entry()
{
    static const std::vector<std::string> pages = {"Step1", "ADDRESS", "STEP2", "FILINGSTATUS", "STEP3", "W2ENTRY"};
    return pages;
}

// Continues from `program.first` through WalkToW2Entry(), answering yes to
// the W-2 question, handing each step to `each`; the W-2 entry page's mark,
// or nothing with `error` when a step went elsewhere or showed no page.
std::optional<Marks::Mark> WalkToW2(ProgramOnScreen& program, const std::function<void(const PageStep&)>& each,
                                    std::string& error);

// The machine's load average over the last minute; -1 when unknown.
double Load1();

}  // namespace OnScreen

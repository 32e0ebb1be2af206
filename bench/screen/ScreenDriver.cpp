#include "bench/screen/ScreenDriver.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>

#include "bench/screen/RegionDraws.h"

namespace OnScreen {

bool Display::Start()
{
    if (!session.Start()) error = session.Error();
    else if (!watch.Open(session.ScreenFile())) error = watch.Error();
    else if (!input.Open(session.Display())) error = "no X test extension on " + session.Display();
    return error.empty();
}

std::optional<Marks::Mark> NextMark(Started& program, Marks::Mark::Kind kind, int timeoutMs)
{
    const std::int64_t end = MonotonicNs() + std::int64_t{timeoutMs} * 1000000;
    while (MonotonicNs() < end) {
        const auto line = program.ReadLine(static_cast<int>((end - MonotonicNs()) / 1000000));
        if (!line) return std::nullopt;
        const auto mark = Marks::ParseMarkLine(*line);
        if (mark && mark->kind == kind) return mark;
    }
    return std::nullopt;
}

bool ClickCentre(XInput& input, const Marks::ScreenRect& rect)
{
    return input.Click(rect.x + rect.width / 2, rect.y + rect.height / 2);
}

std::optional<PageStep> ClickAndWatch(Display& display, Started& program, const Marks::Mark& shown,
                                      const Marks::ScreenRect& button)
{
    const Marks::ScreenRect heading = shown.heading;
    const std::uint64_t before = display.watch.Poll(heading).hash;
    if (!ClickCentre(display.input, button)) return std::nullopt;
    const std::int64_t clicked = MonotonicNs();
    std::optional<Marks::Mark> next;
    std::int64_t lastChange = clicked;
    const std::vector<RegionPoll> polls = display.watch.Watch(
        heading,
        [&](const std::vector<RegionPoll>& soFar) {
            if (soFar.size() >= 2 && soFar.back().hash != soFar[soFar.size() - 2].hash) lastChange = soFar.back().ns;
            if (!next) {
                if (const auto line = program.ReadLine(0)) {
                    const auto mark = Marks::ParseMarkLine(*line);
                    if (mark && mark->kind == Marks::Mark::Kind::PageShown) next = mark;
                }
            }
            return next && soFar.back().ns - std::max(lastChange, next->ns) > std::int64_t{kQuietMs} * 1000000;
        },
        kPageTimeoutMs);
    if (!next) return std::nullopt;
    const RegionDraws draws = CountRegionDraws(before, polls);
    PageStep step;
    step.draws = draws.draws;
    // A heading the step left as it was has no drawn moment of its own.
    step.ms = draws.finalNs > 0 ? static_cast<double>(draws.finalNs - clicked) / 1e6
                                : static_cast<double>(next->ns - clicked) / 1e6;
    step.next = *next;
    return step;
}

bool ProgramOnScreen::Start(const std::vector<std::string>& argv, const std::string& windowTitle,
                            const std::string& startKeys, const std::vector<std::string>& environment)
{
    if (!display.Start()) {
        error = display.error;
        return false;
    }
    program = display.session.Run(argv, environment);
    if (!program) {
        error = "cannot start " + argv[0];
        return false;
    }
    bool focused = false;
    for (int i = 0; i < 600 && !focused; ++i) {
        focused = display.input.FocusWindowNamed(windowTitle);
        if (!focused) ::usleep(50000);
    }
    if (!focused) {
        error = "no window named " + windowTitle;
        return false;
    }
    if (!startKeys.empty()) display.input.Key(startKeys);
    const auto shown = NextMark(*program, Marks::Mark::Kind::PageShown, kPageTimeoutMs);
    if (!shown || !shown->continueButton) {
        error = "no page with a Continue button was shown";
        return false;
    }
    first = *shown;
    // The first page settles (late style sheets, the focus) before any step.
    ::usleep(1000000);
    return true;
}

std::optional<Marks::Mark> WalkToW2(ProgramOnScreen& program, const std::function<void(const PageStep&)>& each,
                                    std::string& error)
{
    const std::vector<std::string>& pages = WalkToW2Entry();
    Marks::Mark shown = program.first;
    if (shown.question != pages[0]) {
        error = "the first page is " + shown.question;
        return std::nullopt;
    }
    for (std::size_t step = 1; step < pages.size(); ++step) {
        if (!shown.continueButton) {
            error = shown.question + " has no Continue";
            return std::nullopt;
        }
        // "Yes, I received a Form W-2": the first row under the question.
        if (pages[step] == "W2ENTRY") program.display.input.Click(shown.heading.x + 6, shown.heading.y + 79);
        const auto next = ClickAndWatch(program.display, *program.program, shown, *shown.continueButton);
        if (!next || next->next.question != pages[step]) {
            error = "Continue from " + shown.question + " showed " + (next ? next->next.question : "no page");
            return std::nullopt;
        }
        if (each) each(*next);
        shown = next->next;
    }
    return shown;
}

double Load1()
{
    double load[1] = {0};
    return ::getloadavg(load, 1) == 1 ? load[0] : -1;
}

}  // namespace OnScreen

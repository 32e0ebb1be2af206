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

namespace {

// Polls every 50 ms for up to `ms` until `done` holds.
template <class Done>
bool Within(int ms, Done done)
{
    for (int waited = 0; waited < ms; waited += 50) {
        if (done()) return true;
        ::usleep(50000);
    }
    return done();
}

constexpr const char* kEditorTitle = "Quorin 2016";

}  // namespace

// Ctrl+N in the preparer edition asks in the Add Client dialog (a new 1040
// client is its first answer), shows the master forms review until the
// forms were reviewed, then the client information editor and the state
// offer; the new client's return opens in the forms view, whose toolbar goes on to the interview.
bool AddIndividualClient(Display& display, std::string& error)
{
    XInput& input = display.input;
    if (!Within(kPageTimeoutMs, [&] { return input.FocusWindowNamed("Add Client", true); })) {
        error = "no Add Client dialog after Ctrl+N";
        return false;
    }
    input.Key("Return");
    const bool editorShown = Within(kPageTimeoutMs, [&] {
        if (input.FocusWindowNamed("Review Master Forms", true)) input.Key("Escape");
        return input.HasWindowTitled(kEditorTitle);
    });
    if (!editorShown) {
        error = "no client information editor";
        return false;
    }
    // The page takes keys once its script has put the first name in hand;
    // until the editor closes the names are typed again.
    const bool added = Within(kPageTimeoutMs, [&] {
        if (!input.FocusWindowNamed(kEditorTitle, true)) return true;
        input.Key("ctrl+a");
        input.Type("Ann");
        input.Key("Tab");
        input.Key("Tab");
        input.Key("ctrl+a");
        input.Type("Baker");
        input.Key("Return");
        return Within(3000, [&] { return !input.HasWindowTitled(kEditorTitle); });
    });
    if (!added) {
        error = "the client information editor did not close";
        return false;
    }
    // The new practice's preparer chose no states to attach, so a new client
    // is offered them: the walk goes on with a federal return alone, once
    // the offer is gone (the return's window is there before it).
    if (!Within(kPageTimeoutMs, [&] { return input.FocusWindowNamed("Select State(s)", true); })) {
        error = "no state offer for the new client";
        return false;
    }
    const bool offerClosed = Within(kPageTimeoutMs, [&] {
        if (input.FocusWindowNamed("Select State(s)", true)) input.Key("Escape");
        return Within(1000, [&] { return !input.HasWindowTitled("Select State(s)"); });
    });
    if (!offerClosed) {
        error = "the state offer did not close";
        return false;
    }
    if (!Within(kPageTimeoutMs, [&] { return input.FocusWindowNamed(" - Quorin 2016 Preparer 1040"); })) {
        error = "no return window after the client was added";
        return false;
    }
    // The toolbar's Q&A button, second of its first group on this screen.
    input.Click(173, 43);
    return true;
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
    if (startKeys == "ctrl+n" && !AddIndividualClient(display, error)) return false;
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

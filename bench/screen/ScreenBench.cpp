// What the user waits on, measured on a real X display: the program and its
// yardsticks each run on an Xvfb server of the harness's own, driven through
// the X test extension, and what the server drew is read from its screen
// file (ScreenWatch), so "drawn" is what a user would see, whatever the
// program believes about its painting.
//
//   BM_ContinueDrawn: Continue clicked on the program's first interview
//     page to the next page's heading fully drawn, against a bare web view
//     (bench_bare_web_view) going to a page of the same weight the same way;
//     Back, untimed, between two. Counters: ratio (program ÷ bare view, of
//     the means), floor_ms, heading_draws (the most draws of the heading in
//     one Continue: 1 is drawn once), load1.
//   BM_StartToFirstPaintUnderX: process start to the main window's first
//     paint, against a bare Qt window (startup_minimal_window) in the same
//     iteration. Counters: ratio, floor_ms, load1.
//   BM_MemoryAfterStart: 8 s after start, the program's own process (RSS),
//     against the bare window and the bare web view started with it; the web
//     engine's processes (the program's descendants) apart. Counters in MiB;
//     the program's largest mappings go to the error output.
//
// Times are CLOCK_MONOTONIC: the click's time is read once the server has
// taken it (XSync), a draw's when the poll saw it (about every millisecond).

#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/BenchmarkMarkLine.h"
#include "bench/screen/ProcMemory.h"
#include "bench/screen/RegionDraws.h"
#include "bench/screen/ScreenWatch.h"
#include "bench/screen/XInput.h"
#include "bench/screen/XSession.h"

namespace {

namespace fs = std::filesystem;

// After the next page's mark, the heading must stay unchanged this long for
// its drawing to be over: a second draw came up to 410 ms after the first.
constexpr int kQuietMs = 600;
constexpr int kPageTimeoutMs = 60000;

double Load1()
{
    double load[1] = {0};
    return ::getloadavg(load, 1) == 1 ? load[0] : -1;
}

// One X server with its screen watch and input.
struct Display {
    OnScreen::XSession session;
    OnScreen::ScreenWatch watch;
    OnScreen::XInput input;
    std::string error;

    bool Start()
    {
        if (!session.Start()) error = session.Error();
        else if (!watch.Open(session.ScreenFile())) error = watch.Error();
        else if (!input.Open(session.Display())) error = "no X test extension on " + session.Display();
        return error.empty();
    }
};

// The next page-shown mark on the program's output, skipping other lines.
std::optional<Marks::Mark> NextPage(OnScreen::Started& program, int timeoutMs)
{
    const std::int64_t end = OnScreen::MonotonicNs() + std::int64_t{timeoutMs} * 1000000;
    while (OnScreen::MonotonicNs() < end) {
        const auto line = program.ReadLine(static_cast<int>((end - OnScreen::MonotonicNs()) / 1000000));
        if (!line) return std::nullopt;
        const auto mark = Marks::ParseMarkLine(*line);
        if (mark && mark->kind == Marks::Mark::Kind::PageShown) return mark;
    }
    return std::nullopt;
}

bool ClickCentre(OnScreen::XInput& input, const Marks::ScreenRect& rect)
{
    return input.Click(rect.x + rect.width / 2, rect.y + rect.height / 2);
}

struct Continued {
    double ms = 0;
    int draws = 0;
    Marks::Mark next;
};

// Clicks the page's Continue and watches its heading until the next page
// was shown and the heading then stood still for kQuietMs.
std::optional<Continued> ContinueAndWatch(Display& display, OnScreen::Started& program, const Marks::Mark& shown)
{
    if (!shown.continueButton) return std::nullopt;
    const Marks::ScreenRect heading = shown.heading;
    const std::uint64_t before = display.watch.Poll(heading).hash;
    if (!ClickCentre(display.input, *shown.continueButton)) return std::nullopt;
    const std::int64_t clicked = OnScreen::MonotonicNs();
    std::optional<Marks::Mark> next;
    std::int64_t lastChange = clicked;
    const std::vector<OnScreen::RegionPoll> polls = display.watch.Watch(
        heading,
        [&](const std::vector<OnScreen::RegionPoll>& soFar) {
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
    const OnScreen::RegionDraws draws = OnScreen::CountRegionDraws(before, polls);
    Continued result;
    result.draws = draws.draws;
    // A heading unchanged by the Continue has no drawn moment of its own.
    result.ms = draws.finalNs > 0 ? static_cast<double>(draws.finalNs - clicked) / 1e6
                                  : static_cast<double>(next->ns - clicked) / 1e6;
    result.next = *next;
    return result;
}

// Back from the page after a Continue, to the first page again (untimed).
std::optional<Marks::Mark> GoBack(Display& display, OnScreen::Started& program, const Marks::Mark& shown)
{
    if (!shown.backButton || !ClickCentre(display.input, *shown.backButton)) return std::nullopt;
    return NextPage(program, kPageTimeoutMs);
}

// The program on a display of its own, on its first interview page.
struct ProgramOnScreen {
    Display display;
    std::unique_ptr<OnScreen::Started> program;
    Marks::Mark first;
    std::string error;

    bool Start(const std::vector<std::string>& argv, const std::string& windowTitle, bool newReturn)
    {
        if (!display.Start()) {
            error = display.error;
            return false;
        }
        program = display.session.Run(argv);
        if (!program) {
            error = "cannot start " + argv[0];
            return false;
        }
        // No window manager: the harness gives the window the focus.
        bool focused = false;
        for (int i = 0; i < 600 && !focused; ++i) {
            focused = display.input.FocusWindowNamed(windowTitle);
            if (!focused) ::usleep(50000);
        }
        if (!focused) {
            error = "no window named " + windowTitle;
            return false;
        }
        if (newReturn) display.input.Key("ctrl+n");
        const auto shown = NextPage(*program, kPageTimeoutMs);
        if (!shown || !shown->continueButton) {
            error = "no interview page was shown";
            return false;
        }
        first = *shown;
        // The first page settles (late style sheets, the focus) untimed.
        ::usleep(1000000);
        return true;
    }
};

void BM_ContinueDrawn(benchmark::State& state)
{
    ProgramOnScreen program;
    ProgramOnScreen bare;
    if (!program.Start({QUORIN_PROGRAM, "--benchmark-marks"}, "Client Manager", true) ||
        !bare.Start({BARE_WEB_VIEW_PROGRAM}, "Bare web view", false)) {
        state.SkipWithError((program.error + bare.error).c_str());
        return;
    }
    double ours = 0, floor = 0;
    int most = 0, runs = 0;
    Marks::Mark bareShown = bare.first;
    for (auto _ : state) {
        const auto step = ContinueAndWatch(program.display, *program.program, program.first);
        const auto floorStep = ContinueAndWatch(bare.display, *bare.program, bareShown);
        if (!step || !floorStep) {
            state.SkipWithError(!step ? "the program's next page was not shown" : "the bare view's next page was not shown");
            break;
        }
        state.SetIterationTime(step->ms / 1000.0);
        ours += step->ms;
        floor += floorStep->ms;
        most = std::max(most, step->draws);
        ++runs;
        bareShown = floorStep->next;
        const auto back = GoBack(program.display, *program.program, step->next);
        if (!back) {
            state.SkipWithError("Back did not show the first page again");
            break;
        }
        program.first = *back;
        ::usleep(300000);
    }
    if (runs == 0 || floor <= 0) return;
    state.counters["ratio"] = ours / floor;
    state.counters["floor_ms"] = floor / runs;
    state.counters["heading_draws"] = most;
    state.counters["load1"] = Load1();
}
BENCHMARK(BM_ContinueDrawn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Spawn to the first paint the program tells, on `display`.
std::optional<double> StartToFirstPaint(Display& display, const std::string& program)
{
    const std::int64_t started = OnScreen::MonotonicNs();
    auto run = display.session.Run({program, "--benchmark-first-paint"});
    if (!run) return std::nullopt;
    std::optional<std::int64_t> painted;
    while (const auto line = run->ReadLine(60000)) {
        const std::size_t at = line->find("first-paint-ns=");
        if (at != std::string::npos) painted = std::strtoll(line->c_str() + at + 15, nullptr, 10);
    }
    if (run->Wait(10000) != 0 || !painted || *painted < started) return std::nullopt;
    return static_cast<double>(*painted - started) / 1e6;
}

void BM_StartToFirstPaintUnderX(benchmark::State& state)
{
    Display display;
    if (!display.Start()) {
        state.SkipWithError(display.error.c_str());
        return;
    }
    // The first runs make the settings and folders of a later start.
    if (!StartToFirstPaint(display, QUORIN_PROGRAM) || !StartToFirstPaint(display, MINIMAL_WINDOW_PROGRAM)) {
        state.SkipWithError("a program did not reach its first paint");
        return;
    }
    double ours = 0, floor = 0;
    int runs = 0;
    for (auto _ : state) {
        const auto program = StartToFirstPaint(display, QUORIN_PROGRAM);
        const auto bare = StartToFirstPaint(display, MINIMAL_WINDOW_PROGRAM);
        if (!program || !bare) {
            state.SkipWithError("a program did not reach its first paint");
            break;
        }
        state.SetIterationTime(*program / 1000.0);
        ours += *program;
        floor += *bare;
        ++runs;
    }
    if (runs == 0 || floor <= 0) return;
    state.counters["ratio"] = ours / floor;
    state.counters["floor_ms"] = floor / runs;
    state.counters["load1"] = Load1();
}
BENCHMARK(BM_StartToFirstPaintUnderX)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

constexpr double kKiBPerMiB = 1024.0;

std::optional<OnScreen::MemoryFigures> Rollup(int pid)
{
    const auto text = OnScreen::ReadProcText("/proc/" + std::to_string(pid) + "/smaps_rollup");
    return text ? OnScreen::ParseSmapsRollup(*text) : std::nullopt;
}

void BM_MemoryAfterStart(benchmark::State& state)
{
    for (auto _ : state) {
        Display display;
        if (!display.Start()) {
            state.SkipWithError(display.error.c_str());
            break;
        }
        auto program = display.session.Run({QUORIN_PROGRAM});
        auto bare = display.session.Run({MINIMAL_WINDOW_PROGRAM});
        auto web = display.session.Run({BARE_WEB_VIEW_PROGRAM});
        if (!program || !bare || !web) {
            state.SkipWithError("a program did not start");
            break;
        }
        ::sleep(8);
        const auto ours = Rollup(program->Pid());
        const auto floor = Rollup(bare->Pid());
        const auto webOwn = Rollup(web->Pid());
        if (!ours || !floor || !webOwn || floor->rssKiB == 0) {
            state.SkipWithError("a program ended before its memory was read");
            break;
        }
        std::uint64_t engine = 0, engineCount = 0;
        for (int child : OnScreen::DescendantsOf(program->Pid()))
            if (const auto figures = Rollup(child)) {
                engine += figures->rssKiB;
                ++engineCount;
            }
        std::uint64_t webEngine = 0;
        for (int child : OnScreen::DescendantsOf(web->Pid()))
            if (const auto figures = Rollup(child)) webEngine += figures->rssKiB;
        state.SetIterationTime(1);
        state.counters["program_mib"] = static_cast<double>(ours->rssKiB) / kKiBPerMiB;
        state.counters["program_pss_mib"] = static_cast<double>(ours->pssKiB) / kKiBPerMiB;
        state.counters["floor_mib"] = static_cast<double>(floor->rssKiB) / kKiBPerMiB;
        state.counters["ratio"] = static_cast<double>(ours->rssKiB) / static_cast<double>(floor->rssKiB);
        state.counters["engine_mib"] = static_cast<double>(engine) / kKiBPerMiB;
        state.counters["engine_processes"] = static_cast<double>(engineCount);
        state.counters["bare_web_view_mib"] = static_cast<double>(webOwn->rssKiB) / kKiBPerMiB;
        state.counters["bare_web_view_engine_mib"] = static_cast<double>(webEngine) / kKiBPerMiB;
        state.counters["load1"] = Load1();
        if (const auto smaps = OnScreen::ReadProcText("/proc/" + std::to_string(program->Pid()) + "/smaps")) {
            const auto mappings = OnScreen::ParseSmapsByName(*smaps);
            std::fprintf(stderr, "The program's largest mappings 8 s after start (RSS, private; KiB):\n");
            for (std::size_t i = 0; i < mappings.size() && i < 12; ++i)
                std::fprintf(stderr, "  %8llu %8llu  %s\n", static_cast<unsigned long long>(mappings[i].figures.rssKiB),
                             static_cast<unsigned long long>(mappings[i].figures.privateKiB), mappings[i].name.c_str());
        }
    }
}
BENCHMARK(BM_MemoryAfterStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

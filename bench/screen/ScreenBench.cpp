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
//   BM_TypeAndTabToRefund: on the W-2 page, the wages' five digits typed
//     and Tab to the refund box's federal figure drawn anew (the box's
//     pixels in their final state, the program's refund mark naming the
//     new figure), against the bare web view's page showing its box 1 in a
//     figure the same way (its own script, on the box's change). Counters:
//     ratio, floor_ms, tab_ms and floor_tab_ms (from Tab alone), box_draws
//     (the most draws of the box in one pass), load1.
//   BM_KeyWork: one digit typed into the wages box, timed by the program's
//     processor time on its user-interface thread in the 200 ms after the key
//     (the input-work mark), against the same digit typed into the bare web
//     view's box 1 (its own input-work mark) in the same iteration, and into
//     a second bare web view drawing in software as the program's engine
//     does (without shared GL contexts at start-up the engine cannot compose
//     with GL): the bare view as it starts by default hands its drawing to
//     the GL driver's threads, which the interface thread's time does not
//     count. Counters: floor_ms, own_ms (the program's time less the floor,
//     of the means), ratio; software_floor_ms and software_own_ms the same
//     against the software floor; load1. Aim: own_ms under 5 ms.
//   BM_StartToFirstPaintUnderX: process start to the main window's first
//     paint, against a bare Qt window (startup_minimal_window) in the same
//     iteration. Counters: ratio, floor_ms, load1; ratio_same_size and
//     floor_same_size_ms against the same bare window maximised, as the
//     program's window is when no placement was saved; ratio_median and
//     ratio_median_same_size, the same ratios of the medians, which one slow
//     start does not move.
//   BM_FirstStartToSetupWizardUnderX: a first start (a HOME where the
//     program never ran): process start to the setup wizard's first page
//     (the storage choice) drawn on the screen, against the bare web view
//     started to its page drawn, in the same iteration; then local storage
//     chosen (clicked) and a folder typed into the picker, and the wizard's
//     steps drawn. Counters: ratio (storage page ÷ floor, of the means),
//     floor_ms, wizard_ms (the folder's Return to the wizard's steps drawn:
//     the storage set up and the wizard built), the memory in
//     MiB of the program (program_mib) and of the web engine's processes
//     (engine_mib, engine_processes) with the storage page and then with the
//     wizard open (wizard_program_mib, wizard_engine_mib), and the bare web
//     view's own (bare_web_view_mib, bare_web_view_engine_mib); load1.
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
#include <utility>
#include <vector>

#include "app/core/BenchmarkMarkLine.h"
#include "bench/screen/ProcMemory.h"
#include "bench/screen/RegionDraws.h"
#include "bench/screen/ScreenDriver.h"
#include "bench/screen/ScreenWatch.h"
#include "bench/screen/XInput.h"
#include "bench/screen/XSession.h"

namespace {

namespace fs = std::filesystem;

using OnScreen::Display;
using OnScreen::Load1;
using OnScreen::ProgramOnScreen;

void BM_ContinueDrawn(benchmark::State& state)
{
    ProgramOnScreen program;
    ProgramOnScreen bare;
    if (!program.Start({QUORIN_PROGRAM, "--benchmark-marks"}, "Client Manager", "ctrl+n") ||
        !bare.Start({BARE_WEB_VIEW_PROGRAM}, "Bare web view", "")) {
        state.SkipWithError((program.error + bare.error).c_str());
        return;
    }
    double ours = 0, floor = 0;
    int most = 0, runs = 0;
    Marks::Mark bareShown = bare.first;
    for (auto _ : state) {
        const auto step = OnScreen::ClickAndWatch(program.display, *program.program, program.first,
                                                  *program.first.continueButton);
        const auto floorStep =
            bareShown.continueButton
                ? OnScreen::ClickAndWatch(bare.display, *bare.program, bareShown, *bareShown.continueButton)
                : std::nullopt;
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
        // Back to the first page, untimed.
        const auto back = step->next.backButton ? OnScreen::ClickAndWatch(program.display, *program.program, step->next,
                                                                          *step->next.backButton)
                                                : std::nullopt;
        if (!back) {
            state.SkipWithError("Back did not show the first page again");
            break;
        }
        program.first = back->next;
        ::usleep(300000);
    }
    if (runs == 0 || floor <= 0) return;
    state.counters["ratio"] = ours / floor;
    state.counters["floor_ms"] = floor / runs;
    state.counters["heading_draws"] = most;
    state.counters["load1"] = Load1();
}
BENCHMARK(BM_ContinueDrawn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The program on the W-2 entry page with the keyboard in box 1, the wages.
bool OnW2Wages(ProgramOnScreen& program, benchmark::State& state)
{
    if (!program.Start({QUORIN_PROGRAM, "--benchmark-marks"}, "Client Manager", "ctrl+n")) {
        state.SkipWithError(program.error.c_str());
        return false;
    }
    std::string error;
    if (!OnScreen::WalkToW2(program, {}, error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    // The employer's number has the keyboard; the wages are two boxes on.
    program.display.input.Key("Tab");
    program.display.input.Key("Tab");
    return true;
}

// The wages typed again (the box's text replaced) and Tab; the refund mark
// naming a figure other than `before`, with the box's place.
struct TypedPass {
    std::int64_t firstKeyNs = 0;
    std::int64_t tabNs = 0;
    std::optional<Marks::Mark> refund;
    std::vector<OnScreen::RegionPoll> polls;
    std::uint64_t boxBefore = 0;
};

TypedPass TypeWagesAndTab(ProgramOnScreen& program, const std::string& wages, const std::string& before,
                          const std::optional<Marks::ScreenRect>& box)
{
    TypedPass pass;
    if (box) pass.boxBefore = program.display.watch.Poll(*box).hash;
    program.display.input.Key("ctrl+a");
    pass.firstKeyNs = OnScreen::MonotonicNs();
    program.display.input.Type(wages);
    program.display.input.Key("Tab");
    pass.tabNs = OnScreen::MonotonicNs();
    const auto found = [&]() {
        while (const auto line = program.program->ReadLine(0)) {
            const auto mark = Marks::ParseMarkLine(*line);
            if (mark && mark->kind == Marks::Mark::Kind::RefundDrawn && mark->value != before) pass.refund = mark;
        }
        return pass.refund.has_value();
    };
    if (!box) {
        while (!found() && OnScreen::MonotonicNs() - pass.tabNs < std::int64_t{OnScreen::kPageTimeoutMs} * 1000000)
            ::usleep(1000);
        return pass;
    }
    std::int64_t lastChange = pass.tabNs;
    pass.polls = program.display.watch.Watch(
        *box,
        [&](const std::vector<OnScreen::RegionPoll>& soFar) {
            if (soFar.size() >= 2 && soFar.back().hash != soFar[soFar.size() - 2].hash) lastChange = soFar.back().ns;
            return found() && soFar.back().ns - std::max(lastChange, pass.refund->ns) > 300 * 1000000LL;
        },
        OnScreen::kPageTimeoutMs);
    return pass;
}

// One timed pass of the wages (or the bare page's box 1) typed and Tab: the
// time from the first key to the figure's final pixels, and from Tab.
struct FigureTimes {
    double fromFirstKeyMs = 0;
    double fromTabMs = 0;
    int draws = 0;
};

std::optional<FigureTimes> TypedFigure(ProgramOnScreen& program, const std::string& figure, std::string& shown,
                                       const Marks::ScreenRect& box)
{
    program.display.input.Key("shift+Tab");
    const TypedPass pass = TypeWagesAndTab(program, figure, shown, box);
    const OnScreen::RegionDraws draws = OnScreen::CountRegionDraws(pass.boxBefore, pass.polls);
    if (!pass.refund || draws.finalNs == 0) return std::nullopt;
    shown = pass.refund->value;
    return FigureTimes{static_cast<double>(draws.finalNs - pass.firstKeyNs) / 1e6,
                       static_cast<double>(draws.finalNs - pass.tabNs) / 1e6, draws.draws};
}

void BM_TypeAndTabToRefund(benchmark::State& state)
{
    ProgramOnScreen program;
    ProgramOnScreen bare;
    if (!OnW2Wages(program, state)) return;
    if (!bare.Start({BARE_WEB_VIEW_PROGRAM}, "Bare web view", "")) {
        state.SkipWithError(bare.error.c_str());
        return;
    }
    // An untimed first pass each finds the figure's place.
    const TypedPass first = TypeWagesAndTab(program, "60000", "$0", std::nullopt);
    const TypedPass bareFirst = TypeWagesAndTab(bare, "60000", "$0", std::nullopt);
    if (!first.refund || !first.refund->box || !bareFirst.refund || !bareFirst.refund->box) {
        state.SkipWithError("a figure was not painted for the typed amount");
        return;
    }
    std::string shown = first.refund->value;
    std::string bareShown = bareFirst.refund->value;
    double total = 0, tab = 0, floor = 0, floorTab = 0;
    int most = 0, runs = 0;
    for (auto _ : state) {
        const std::string figure = runs % 2 == 0 ? "61000" : "60000";
        const auto ours = TypedFigure(program, figure, shown, *first.refund->box);
        const auto floorPass = TypedFigure(bare, figure, bareShown, *bareFirst.refund->box);
        if (!ours || !floorPass) {
            state.SkipWithError(!ours ? "the refund box did not show the new figure" : "the bare page did not show the figure");
            break;
        }
        state.SetIterationTime(ours->fromFirstKeyMs / 1000.0);
        total += ours->fromFirstKeyMs;
        tab += ours->fromTabMs;
        floor += floorPass->fromFirstKeyMs;
        floorTab += floorPass->fromTabMs;
        most = std::max(most, ours->draws);
        ++runs;
    }
    if (runs == 0 || floor <= 0) return;
    state.counters["tab_ms"] = tab / runs;
    state.counters["floor_ms"] = floor / runs;
    state.counters["floor_tab_ms"] = floorTab / runs;
    state.counters["ratio"] = total / floor;
    state.counters["box_draws"] = most;
    state.counters["load1"] = Load1();
}
BENCHMARK(BM_TypeAndTabToRefund)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The user-interface thread's processor time after `key`, in microseconds,
// as `program` tells it in its next input-work mark.
std::optional<std::int64_t> KeyWork(ProgramOnScreen& program, const char* key)
{
    program.display.input.Key(key);
    const auto mark = OnScreen::NextMark(*program.program, Marks::Mark::Kind::InputWork, 10000);
    if (!mark) return std::nullopt;
    return mark->us;
}

void BM_KeyWork(benchmark::State& state)
{
    ProgramOnScreen program;
    ProgramOnScreen bare;
    ProgramOnScreen software;
    if (!OnW2Wages(program, state)) return;
    // The bare pages' box 1 has the keyboard from their load.
    if (!bare.Start({BARE_WEB_VIEW_PROGRAM}, "Bare web view", "") ||
        !software.Start({BARE_WEB_VIEW_PROGRAM}, "Bare web view", "", {"QT_QUICK_BACKEND=software"})) {
        state.SkipWithError((bare.error + software.error).c_str());
        return;
    }
    double ours = 0, floor = 0, softwareFloor = 0;
    int runs = 0;
    for (auto _ : state) {
        const auto digit = KeyWork(program, "5");
        const auto floorDigit = KeyWork(bare, "5");
        const auto softwareDigit = KeyWork(software, "5");
        // The digits taken back, untimed.
        const auto back = KeyWork(program, "BackSpace");
        const auto floorBack = KeyWork(bare, "BackSpace");
        const auto softwareBack = KeyWork(software, "BackSpace");
        if (!digit || !back || !floorDigit || !floorBack || !softwareDigit || !softwareBack) {
            state.SkipWithError(!digit || !back ? "the program wrote no input-work mark"
                                                : "a bare web view wrote no input-work mark");
            break;
        }
        state.SetIterationTime(static_cast<double>(*digit) / 1e6);
        ours += static_cast<double>(*digit) / 1000.0;
        floor += static_cast<double>(*floorDigit) / 1000.0;
        softwareFloor += static_cast<double>(*softwareDigit) / 1000.0;
        ++runs;
    }
    if (runs == 0 || floor <= 0 || softwareFloor <= 0) return;
    state.counters["floor_ms"] = floor / runs;
    state.counters["own_ms"] = (ours - floor) / runs;
    state.counters["ratio"] = ours / floor;
    state.counters["software_floor_ms"] = softwareFloor / runs;
    state.counters["software_own_ms"] = (ours - softwareFloor) / runs;
    state.counters["load1"] = Load1();
}
BENCHMARK(BM_KeyWork)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

constexpr double kKiBPerMiB = 1024.0;

std::optional<OnScreen::MemoryFigures> Rollup(int pid)
{
    const auto text = OnScreen::ReadProcText("/proc/" + std::to_string(pid) + "/smaps_rollup");
    return text ? OnScreen::ParseSmapsRollup(*text) : std::nullopt;
}

// The resident memory of `pid` and of its descendants (the web engine's
// processes), in KiB, and how many descendants there were.
struct ProcessMemory {
    std::uint64_t ownKiB = 0;
    std::uint64_t engineKiB = 0;
    int engineProcesses = 0;
};

std::optional<ProcessMemory> MemoryOf(int pid)
{
    const auto own = Rollup(pid);
    if (!own) return std::nullopt;
    ProcessMemory memory;
    memory.ownKiB = own->rssKiB;
    for (int child : OnScreen::DescendantsOf(pid))
        if (const auto figures = Rollup(child)) {
            memory.engineKiB += figures->rssKiB;
            ++memory.engineProcesses;
        }
    return memory;
}

constexpr const char* kSetupTitle = "Quorin 2016 Preparer Edition Setup Wizard";
constexpr const char* kFolderPickerTitle = "Select Client Data Directory";
// Where the storage page shows the local choice's label and Continue, from
// the window's top left corner.
constexpr std::pair<int, int> kLocalChoice{154, 291};
constexpr std::pair<int, int> kContinue{78, 382};
constexpr useconds_t kSettleUs = 500000;

// A shown window of that title other than `other`, waited for at most
// `timeoutMs`.
std::optional<OnScreen::XInput::ShownWindow> AwaitWindow(OnScreen::XInput& input, const std::string& title,
                                                         unsigned long other = 0,
                                                         int timeoutMs = OnScreen::kPageTimeoutMs)
{
    const std::int64_t end = OnScreen::MonotonicNs() + std::int64_t{timeoutMs} * 1000000;
    while (OnScreen::MonotonicNs() < end) {
        const auto shown = input.WindowTitled(title);
        if (shown && shown->id != other && shown->rect.width > 0 && shown->rect.height > 0) return shown;
        ::usleep(2000);
    }
    return std::nullopt;
}

// A caret blinks every half second: its two pictures are each held about
// that long.
constexpr int kCaretHeldMs = 300;

// When `rect` took the drawing it then kept for kQuietMs, something drawn in
// it; nothing when it stayed blank. A page whose first field has the
// keyboard never stands still: it is drawn when its caret began to blink.
std::optional<std::int64_t> DrawnAt(Display& display, const Marks::ScreenRect& rect)
{
    std::int64_t lastChange = OnScreen::MonotonicNs();
    std::optional<std::int64_t> blinking;
    const std::vector<OnScreen::RegionPoll> polls = display.watch.Watch(
        rect,
        [&](const std::vector<OnScreen::RegionPoll>& soFar) {
            if (soFar.size() >= 2 && soFar.back().hash != soFar[soFar.size() - 2].hash) {
                lastChange = soFar.back().ns;
                blinking = OnScreen::BlinkSettledAt(soFar, kCaretHeldMs);
            }
            return !soFar.back().blank &&
                   (blinking || soFar.back().ns - lastChange > std::int64_t{OnScreen::kQuietMs} * 1000000);
        },
        OnScreen::kPageTimeoutMs);
    if (polls.empty() || polls.back().blank) return std::nullopt;
    if (blinking) return *blinking;
    const OnScreen::RegionDraws draws = OnScreen::CountRegionDraws(0, polls);
    return draws.finalNs > 0 ? draws.finalNs : polls.front().ns;
}

// A window of `title` (other than `other`) drawn, with the memory of the
// program `pid` then.
struct DrawnWindow {
    OnScreen::XInput::ShownWindow window;
    std::int64_t drawnNs = 0;
    ProcessMemory memory;
};

std::optional<DrawnWindow> AwaitDrawn(Display& display, const std::string& title, int pid, unsigned long other = 0)
{
    const auto shown = AwaitWindow(display.input, title, other);
    const auto drawn = shown ? DrawnAt(display, shown->rect) : std::nullopt;
    const auto memory = drawn ? MemoryOf(pid) : std::nullopt;
    if (!memory) return std::nullopt;
    return DrawnWindow{*shown, *drawn, *memory};
}

void BM_FirstStartToSetupWizardUnderX(benchmark::State& state)
{
    Display display;
    if (!display.Start()) {
        state.SkipWithError(display.error.c_str());
        return;
    }
    double storage = 0, wizard = 0, floor = 0;
    ProcessMemory atStorage, atWizard, bareTotal;
    int runs = 0;
    for (auto _ : state) {
        display.session.NewHome(false);
        const std::int64_t started = OnScreen::MonotonicNs();
        auto program = display.session.Run({QUORIN_PROGRAM});
        const auto page = program ? AwaitDrawn(display, kSetupTitle, program->Pid()) : std::nullopt;
        if (!page) {
            state.SkipWithError("the first start showed no storage choice page");
            break;
        }
        // Local storage: its choice and Continue clicked where the page puts
        // them in the window (the page's layout is fixed); then the folder
        // typed into the picker.
        // A click too soon after the focus is not taken.
        display.input.FocusWindowNamed(kSetupTitle, true);
        ::usleep(kSettleUs);
        const Marks::ScreenRect& storagePage = page->window.rect;
        display.input.Click(storagePage.x + kLocalChoice.first, storagePage.y + kLocalChoice.second);
        ::usleep(kSettleUs);
        display.input.Click(storagePage.x + kContinue.first, storagePage.y + kContinue.second);
        const std::string folder = display.session.Home() + "/practice";
        fs::create_directories(folder);
        if (!AwaitWindow(display.input, kFolderPickerTitle) ||
            !display.input.FocusWindowNamed(kFolderPickerTitle, true) || !display.input.Type(folder) ||
            !display.input.Key("Return")) {
            state.SkipWithError("local storage's folder picker did not come");
            break;
        }
        const std::int64_t chosen = OnScreen::MonotonicNs();
        const auto steps = AwaitDrawn(display, kSetupTitle, program->Pid(), page->window.id);
        if (!steps) {
            state.SkipWithError("the setup wizard's steps were not drawn after the storage choice");
            break;
        }
        program.reset();
        const std::int64_t bareStarted = OnScreen::MonotonicNs();
        auto bare = display.session.Run({BARE_WEB_VIEW_PROGRAM});
        const auto barePage = bare ? AwaitDrawn(display, "Bare web view", bare->Pid()) : std::nullopt;
        if (!barePage) {
            state.SkipWithError("the bare web view's page was not drawn");
            break;
        }
        bare.reset();
        const double storageMs = static_cast<double>(page->drawnNs - started) / 1e6;
        state.SetIterationTime(storageMs / 1000.0);
        storage += storageMs;
        wizard += static_cast<double>(steps->drawnNs - chosen) / 1e6;
        floor += static_cast<double>(barePage->drawnNs - bareStarted) / 1e6;
        for (auto [sum, each] : {std::pair{&atStorage, &page->memory}, std::pair{&atWizard, &steps->memory},
                                 std::pair{&bareTotal, &barePage->memory}}) {
            sum->ownKiB += each->ownKiB;
            sum->engineKiB += each->engineKiB;
            sum->engineProcesses += each->engineProcesses;
        }
        ++runs;
    }
    if (runs == 0 || floor <= 0) return;
    const auto mib = [runs](std::uint64_t kiB) { return static_cast<double>(kiB) / kKiBPerMiB / runs; };
    state.counters["ratio"] = storage / floor;
    state.counters["floor_ms"] = floor / runs;
    state.counters["wizard_ms"] = wizard / runs;
    state.counters["program_mib"] = mib(atStorage.ownKiB);
    state.counters["engine_mib"] = mib(atStorage.engineKiB);
    state.counters["engine_processes"] = static_cast<double>(atStorage.engineProcesses) / runs;
    state.counters["wizard_program_mib"] = mib(atWizard.ownKiB);
    state.counters["wizard_engine_mib"] = mib(atWizard.engineKiB);
    state.counters["wizard_engine_processes"] = static_cast<double>(atWizard.engineProcesses) / runs;
    state.counters["bare_web_view_mib"] = mib(bareTotal.ownKiB);
    state.counters["bare_web_view_engine_mib"] = mib(bareTotal.engineKiB);
    state.counters["load1"] = Load1();
}
BENCHMARK(BM_FirstStartToSetupWizardUnderX)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Spawn to the first paint the program tells, on `display`.
// Why the last StartToFirstPaint measured nothing.
std::string firstPaintFailure;

std::optional<double> StartToFirstPaint(Display& display, const std::string& program,
                                        const std::vector<std::string>& switches = {})
{
    std::vector<std::string> argv = {program, "--benchmark-first-paint"};
    argv.insert(argv.end(), switches.begin(), switches.end());
    const std::int64_t started = OnScreen::MonotonicNs();
    auto run = display.session.Run(argv);
    if (!run) {
        firstPaintFailure = program + " could not be started";
        return std::nullopt;
    }
    std::optional<std::int64_t> painted;
    while (const auto line = run->ReadLine(60000)) {
        const std::size_t at = line->find("first-paint-ns=");
        if (at != std::string::npos) painted = std::strtoll(line->c_str() + at + 15, nullptr, 10);
    }
    const int code = run->Wait(10000);
    if (code != 0 || !painted || *painted < started) {
        firstPaintFailure = program + (painted ? " painted" : " did not report a paint") + " and ended with " +
                            std::to_string(code);
        return std::nullopt;
    }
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
        state.SkipWithError(("a program did not reach its first paint: " + firstPaintFailure).c_str());
        return;
    }
    double ours = 0, floor = 0, floorSameSize = 0;
    std::vector<double> oursEach, floorEach, floorSameSizeEach;
    int runs = 0;
    for (auto _ : state) {
        const auto program = StartToFirstPaint(display, QUORIN_PROGRAM);
        const auto bare = StartToFirstPaint(display, MINIMAL_WINDOW_PROGRAM);
        const auto bareMaximized = StartToFirstPaint(display, MINIMAL_WINDOW_PROGRAM, {"--maximized"});
        if (!program || !bare || !bareMaximized) {
            state.SkipWithError(("a program did not reach its first paint: " + firstPaintFailure).c_str());
            break;
        }
        state.SetIterationTime(*program / 1000.0);
        ours += *program;
        floor += *bare;
        floorSameSize += *bareMaximized;
        oursEach.push_back(*program);
        floorEach.push_back(*bare);
        floorSameSizeEach.push_back(*bareMaximized);
        ++runs;
    }
    if (runs == 0 || floor <= 0 || floorSameSize <= 0) return;
    state.counters["ratio"] = ours / floor;
    state.counters["floor_ms"] = floor / runs;
    // The program's window is maximised (no placement saved): the same bare
    // window maximised shows what the larger first picture costs.
    state.counters["ratio_same_size"] = ours / floorSameSize;
    state.counters["floor_same_size_ms"] = floorSameSize / runs;
    // One slow start (the display's, the disk's) moves the means: the
    // medians' ratio beside them tells such a run apart.
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        const std::size_t middle = values.size() / 2;
        return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    };
    state.counters["ratio_median"] = median(oursEach) / median(floorEach);
    state.counters["ratio_median_same_size"] = median(oursEach) / median(floorSameSizeEach);
    state.counters["load1"] = Load1();
}
BENCHMARK(BM_StartToFirstPaintUnderX)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);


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
        const auto ourMemory = MemoryOf(program->Pid());
        const auto floor = Rollup(bare->Pid());
        const auto webMemory = MemoryOf(web->Pid());
        if (!ours || !ourMemory || !floor || !webMemory || floor->rssKiB == 0) {
            state.SkipWithError("a program ended before its memory was read");
            break;
        }
        const std::uint64_t engine = ourMemory->engineKiB;
        const int engineCount = ourMemory->engineProcesses;
        const std::uint64_t webEngine = webMemory->engineKiB;
        state.SetIterationTime(1);
        state.counters["program_mib"] = static_cast<double>(ours->rssKiB) / kKiBPerMiB;
        state.counters["program_pss_mib"] = static_cast<double>(ours->pssKiB) / kKiBPerMiB;
        state.counters["floor_mib"] = static_cast<double>(floor->rssKiB) / kKiBPerMiB;
        state.counters["ratio"] = static_cast<double>(ours->rssKiB) / static_cast<double>(floor->rssKiB);
        state.counters["engine_mib"] = static_cast<double>(engine) / kKiBPerMiB;
        state.counters["engine_processes"] = static_cast<double>(engineCount);
        state.counters["bare_web_view_mib"] = static_cast<double>(webMemory->ownKiB) / kKiBPerMiB;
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

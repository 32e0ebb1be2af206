// Process start to the first paint of the main window: the program and a Qt
// program that shows one main window (the yardstick) run offscreen with
// --benchmark-first-paint, each telling the moment of its first paint
// (CLOCK_MONOTONIC) on its output; the time counted is from just before the
// spawn to that moment, so neither program's shutdown is counted. Each
// iteration runs the program and both yardsticks, one after the other, so
// all see the same load.
//
// Counters: yardstick_ms and ratio (program ÷ yardstick, of the means) for
// the plain yardstick; web_yardstick_ms and web_ratio for the yardstick
// that also loads the web engine's library, as the program does; fsyncs
// (the most flushes to disk any run of the program made before its first
// paint).

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/SettingsStore.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A private home and configuration folder, so runs never touch the user's
// settings and every run after the first sees the same state.
struct PrivateHome {
    PrivateHome() : folder(fs::temp_directory_path() / ("quorin-startup-bench-" + std::to_string(::getpid())))
    {
        fs::create_directories(folder / ".config");
    }
    ~PrivateHome()
    {
        std::error_code error;
        fs::remove_all(folder, error);
    }
    fs::path folder;
};

const fs::path& BenchHome()
{
    static const PrivateHome home;
    return home.folder;
}

std::int64_t Now()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The number after `name=` in `text`.
std::optional<std::int64_t> Field(const std::string& text, const std::string& name)
{
    const std::size_t at = text.find(name + "=");
    if (at == std::string::npos) return std::nullopt;
    return std::strtoll(text.c_str() + at + name.size() + 1, nullptr, 10);
}

struct Run {
    double milliseconds = 0;
    std::int64_t syncs = 0;
};

// Spawns `program` and reads its first-paint line; nothing when it failed
// or never painted.
std::optional<Run> RunToFirstPaint(const std::string& program)
{
    const std::string home = "HOME=" + BenchHome().string();
    const std::string config = "XDG_CONFIG_HOME=" + (BenchHome() / ".config").string();
    std::vector<std::string> envText = {home, config, "QT_QPA_PLATFORM=offscreen"};
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        if (text.rfind("HOME=", 0) != 0 && text.rfind("XDG_CONFIG_HOME=", 0) != 0 &&
            text.rfind("QT_QPA_PLATFORM=", 0) != 0)
            envText.push_back(text);
    }
    std::vector<char*> env;
    for (std::string& text : envText) env.push_back(text.data());
    env.push_back(nullptr);

    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    std::string path = program;
    std::string flag = "--benchmark-first-paint";
    char* argv[] = {path.data(), flag.data(), nullptr};
    pid_t child = 0;
    const std::int64_t started = Now();
    const int spawned = posix_spawn(&child, path.c_str(), &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    std::string output;
    if (spawned == 0) {
        char buffer[512];
        ssize_t got = 0;
        while ((got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeFds[0]);
    if (spawned != 0) return std::nullopt;
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    const std::optional<std::int64_t> painted = Field(output, "first-paint-ns");
    if (!painted || *painted < started) return std::nullopt;
    Run run;
    run.milliseconds = static_cast<double>(*painted - started) / 1e6;
    run.syncs = Field(output, "fsyncs").value_or(0);
    return run;
}

void BM_StartToFirstPaint(benchmark::State& state)
{
    const std::string program = QUORIN_PROGRAM;
    const std::string yardstick = MINIMAL_WINDOW_PROGRAM;
    const std::string webYardstick = MINIMAL_WEB_WINDOW_PROGRAM;
    if (!fs::exists(program) || !fs::exists(yardstick) || !fs::exists(webYardstick)) {
        state.SkipWithError("the programs are not built");
        return;
    }
    // The practice's storage was chosen before: no storage choice page.
    platform::SettingsStore(BenchHome() / ".config" / "Quorin" / "Quorin 2016" / "user.settings")
        .WriteInt("SETTINGS", "PREPINITIALIZED", 1);
    // The first run creates the settings, log and client data folders.
    if (!RunToFirstPaint(program) || !RunToFirstPaint(yardstick) || !RunToFirstPaint(webYardstick)) {
        state.SkipWithError("a program did not reach its first paint");
        return;
    }
    double programTotal = 0;
    double yardstickTotal = 0;
    double webYardstickTotal = 0;
    std::int64_t mostSyncs = 0;
    std::int64_t runs = 0;
    for (auto _ : state) {
        const std::optional<Run> ours = RunToFirstPaint(program);
        const std::optional<Run> plain = RunToFirstPaint(yardstick);
        const std::optional<Run> web = RunToFirstPaint(webYardstick);
        if (!ours || !plain || !web) {
            state.SkipWithError("a program did not reach its first paint");
            break;
        }
        state.SetIterationTime(ours->milliseconds / 1000.0);
        programTotal += ours->milliseconds;
        yardstickTotal += plain->milliseconds;
        webYardstickTotal += web->milliseconds;
        mostSyncs = std::max(mostSyncs, ours->syncs);
        ++runs;
    }
    if (runs == 0 || yardstickTotal <= 0 || webYardstickTotal <= 0) return;
    state.counters["yardstick_ms"] = yardstickTotal / static_cast<double>(runs);
    state.counters["ratio"] = programTotal / yardstickTotal;
    state.counters["web_yardstick_ms"] = webYardstickTotal / static_cast<double>(runs);
    state.counters["web_ratio"] = programTotal / webYardstickTotal;
    state.counters["fsyncs"] = static_cast<double>(mostSyncs);
}
BENCHMARK(BM_StartToFirstPaint)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

}  // namespace
BENCHMARK_MAIN();

// Process start to the first paint of the main frame: the program runs
// offscreen with --benchmark-first-paint, which ends it right after that
// paint, and each iteration times the whole child process.

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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

int RunProgram(const std::string& program)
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

    std::string path = program;
    std::string flag = "--benchmark-first-paint";
    char* argv[] = {path.data(), flag.data(), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, path.c_str(), nullptr, nullptr, argv, env.data()) != 0) return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_StartToFirstPaint(benchmark::State& state)
{
    const std::string program = QUORIN_PROGRAM;
    if (!fs::exists(program)) {
        state.SkipWithError("the program is not built");
        return;
    }
    // The first run creates the settings and log folders.
    if (RunProgram(program) != 0) {
        state.SkipWithError("the program did not reach its first paint");
        return;
    }
    for (auto _ : state) {
        const int code = RunProgram(program);
        if (code != 0) {
            state.SkipWithError("the program did not reach its first paint");
            break;
        }
    }
}
BENCHMARK(BM_StartToFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
BENCHMARK_MAIN();

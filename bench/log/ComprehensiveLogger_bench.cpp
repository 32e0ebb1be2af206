// Callers of the named logs only queue: AddEntry must stay cheap however busy
// the worker is with files (it opens, appends and closes for every entry).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "foundation/log/ComprehensiveLogger.h"

namespace {

std::filesystem::path BenchFolder()
{
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() / ("log-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

Tax::ComprehensiveLogger& BenchLogger()
{
    static Tax::ComprehensiveLogger logger;
    static const bool registered = [] {
        logger.RegisterLogger(3, Tax::ComprehensiveLogger::RouteFileOnly, "bench",
                              (BenchFolder() / "bench.log").string(), Tax::FormatArgumentList);
        return true;
    }();
    (void)registered;
    return logger;
}

void BM_AddEntry(benchmark::State& state)
{
    Tax::ComprehensiveLogger* logger = &BenchLogger();
    const std::string text = "2016-12-31 10:00:00\tdesktop\\ann\t4F1A\t1\tOpen data file\n";
    for (auto _ : state)
        benchmark::DoNotOptimize(logger->AddEntry("bench", text.c_str(), false));
    if (state.thread_index() == 0)
        state.SetItemsProcessed(state.iterations());
}
// A fixed count keeps the drain at exit short: the worker pays a file open per
// entry.
BENCHMARK(BM_AddEntry)->Iterations(100000)->Threads(1)->Threads(4)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    BenchLogger().Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(BenchFolder(), ec);
    return 0;
}

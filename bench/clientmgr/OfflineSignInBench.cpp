// The offline sign-in's check of one password: the key derivation of 65,536
// HMAC-SHA256 rounds and the entry read from the settings store, next to one
// HMAC-SHA256 (a derivation of one round) as the floor.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "clientmgr/signin/OfflineCredentialStore.h"
#include "document/passwords/PasswordHash.h"
#include "platform/core/SettingsStore.h"

namespace {

void OneHmac(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(Tax::PasswordHash::Derive("Secret1!", "1483228800", 1));
}
BENCHMARK(OneHmac)->Unit(benchmark::kMicrosecond);

void OfflineCheck(benchmark::State& state)
{
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("offline-check-" + std::to_string(::getpid()) + ".settings");
    {
        platform::SettingsStore settings(file);
        OfflineSignIn::OfflineCredentialStore store(settings);
        store.store("lee@example.com", "Secret1!", std::chrono::system_clock::now() + std::chrono::hours(24));
        for (auto _ : state) benchmark::DoNotOptimize(store.verify("lee@example.com", "Secret1!"));
    }
    std::filesystem::remove(file);
}
BENCHMARK(OfflineCheck)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();

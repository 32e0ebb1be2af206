// A local practice of 1,000 clients moved to the online practice through
// the fake practice service on 127.0.0.1: master data, EIN book, every
// client and its return. The longest wait between two client steps (what a
// progress window is stepped from) is reported as "max_gap_ms", with the
// 200 ms aim as "aim_ms". Beside it, the floor: the same number of bare
// round trips ("Firm/GetFirm") through the same session.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "online/prep/PrepApiClient.h"
#include "platform/core/FileOps.h"
#include "practice/records/ClientRec.h"
#include "practice/records/FirmRecords.h"
#include "practice/records/PreferenceRecords.h"
#include "prepdata/clients/ClientListDataLocal.h"
#include "prepdata/master/MasterDataLocal.h"
#include "prepdata/migration/StorageConversion.h"
#include "prepdata/online/MasterDataRemote.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/FakePracticeServer.h"

namespace {

namespace fs = std::filesystem;

// The migration must report two steps for each of these, 2,000 in all, and the floor makes one
// round trip for each, so changing it scales both benchmarks alike.
constexpr int kClients = 1000;
// Only reported next to the measured gap; a longer gap does not fail the run.
constexpr double kMaxGapMs = 200.0;

class Fixture {
public:
    Fixture()
    {
        // The process id keeps two runs at the same time out of each other's folder.
        folder = fs::temp_directory_path() / ("quorin-migration-bench-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        // The slash at the end matters: the file names below are appended to this string directly.
        dir = folder.string() + "/";
        app.Set("SETTINGS", "PREPINITIALIZED", 1);
        app.Set("MASTERFORM", "PREPDATAPATH", dir);
        service.SetCheckTokens(false);
        session.setSessionIds(4, 9);
        {
            // The inner block destroys this store before the client list is opened on the same
            // folder.
            Tax::MasterDataLocal master(Tax::xstring((dir + "pr16master.dat").c_str()), 2, "bench", true);
            Tax::PrepImport::addDefaultStatuses(master);
            master.SaveMasterPrefs(Tax::MasterPrefsRec{});
        }
        Tax::ClientListDataLocal list(dir + "pr16client.dat");
        const std::string bytes(20000, 'r');
        for (int n = 0; n < kClients; ++n) {
            Tax::ClientRec client;
            client.setFirstName("Client");
            client.setLastName(std::to_string(n));
            client.setReturnType(1);
            client.setFileName(dir + "client" + std::to_string(n) + ".qa6");
            // Each client gets a return file of its own of 20,000 bytes; client 7 has client7.qa6.
            if (!platform::WriteFileAtomically(client.getFileName(), bytes)) {
                // Returning early still leaves a fully constructed object, so the destructor
                // removes the folder, and each benchmark sees the text in error and skips itself.
                error = "a return could not be written";
                return;
            }
            if (!list.insertClient(client)) {
                error = "the local client list could not be written";
                return;
            }
        }
    }
    ~Fixture() { fs::remove_all(folder); }

    TestSupport::FakeAppServices app;
    fs::path folder;
    std::string dir;
    TestSupport::FakePracticeServer service;
    TestSupport::TrustFakeServers trust;
    // Members are built in the order they are declared, so this must stay below service, whose
    // address it takes.
    PrepApiClient session{service.BaseAddress()};
    std::string error;
};

// Built on the first call and shared by both benchmarks until the program exits. Both call it
// ahead of their timed loop, so writing the 1,000 returns is not measured.
Fixture& TheFixture()
{
    static Fixture fixture;
    return fixture;
}

void BM_LocalToOnline1000Clients(benchmark::State& state)
{
    Fixture& f = TheFixture();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    double maxGapMs = 0;
    for (auto _ : state) {
        // Clearing out what an earlier pass stored is kept off the clock; each pass starts with no
        // clients and no returns online.
        state.PauseTiming();
        f.service.WithData("2016", [](auto& data) {
            data.clients.clear();
            data.returns.clear();
        });
        state.ResumeTiming();
        // Holds no real time until the first step sets it, which is why the callback below
        // compares only from the second step on.
        std::chrono::steady_clock::time_point last;
        std::size_t steps = 0;
        // Runs at each step of the migration. With steps at 500, 530 and 610 ms, the first only
        // sets last, the next two give gaps of 30 and 80, and 80 is kept.
        const auto errors = Tax::PrepImport::doLocalToOnline(f.session, f.dir, [&](std::size_t, std::size_t) {
            const auto now = std::chrono::steady_clock::now();
            // The first step ends the master data's copy, not a client's.
            if (steps > 0)
                maxGapMs = std::max(maxGapMs, std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
            ++steps;
        });
        // A pass without errors still fails if it stepped any number other than 2,000, since the
        // gap would then not cover the whole move.
        if (!errors.empty() || steps != 2u * kClients) {
            state.SkipWithError(errors.empty() ? "not every client was stepped" : errors.front().c_str());
            return;
        }
    }
    state.counters["max_gap_ms"] = maxGapMs;
    state.counters["aim_ms"] = kMaxGapMs;
}
BENCHMARK(BM_LocalToOnline1000Clients)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Floor1000RoundTrips(benchmark::State& state)
{
    Fixture& f = TheFixture();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    Tax::MasterDataRemote remote(f.session, "2016", 1, "bench");
    for (auto _ : state) {
        // One iteration is all 1,000 calls, so its time compares directly with one whole
        // migration; divide by 1,000 for a single round trip.
        for (int n = 0; n < kClients; ++n) {
            Tax::FirmRec firm;
            benchmark::DoNotOptimize(remote.GetFirm(firm));
        }
    }
}
BENCHMARK(BM_Floor1000RoundTrips)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

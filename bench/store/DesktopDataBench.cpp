// Save and reopen of a return store through DesktopDataManager, next to the
// raw cost of the same bytes through zlib's one-call functions and the D data
// cipher alone.
//
// "The same bytes" are everything the file carries: the plain layout of the
// store and the attachment area. The store compresses and enciphers the
// layout on every save; the attachments were enciphered one by one when they
// were set, so a save only writes the area and a reopen only reads it. The
// counter "ratio" is save+reopen time over raw time (below 1 means the store
// does less than a fresh compress-and-encipher of every byte).

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "foundation/crypto/DataCipher.h"
#include "foundation/services/AppServices.h"
#include "store/desktopdata/DesktopDataManager.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kMiB = 1024 * 1024;
const char* const kHeaderText = "Quorin Encrypted Data 16D";

// Settings in memory, no backup step (online practice data), no prompts: the
// benchmark touches no settings of the user running it.
class QuietServices : public Tax::IAppServices {
public:
    int GetProfileInt(const std::string&, const std::string&, int defaultValue, bool) override { return defaultValue; }
    std::string GetProfileString(const std::string&, const std::string&, const std::string& defaultValue,
                                 bool) override
    {
        return defaultValue;
    }
    bool WriteProfileInt(const std::string&, const std::string&, int, bool) override { return true; }
    bool WriteProfileString(const std::string&, const std::string&, const std::string&, bool) override
    {
        return true;
    }
    bool DeleteProfileValue(const std::string&, const std::string&) override { return true; }
    bool IsNoPromptMode() override { return true; }
    bool IsPrepOnline() override { return true; }
    std::string GetPrepUserName() override { return {}; }
    void WriteLog(int, const char*) override {}
};

// Form data: key/value text with much repetition.
std::vector<unsigned char> FormBlob(std::mt19937& generator, std::size_t size)
{
    std::string text;
    while (text.size() < size)
        text += "FV_" + std::to_string(generator() % 4000) + "=" + std::to_string(generator() % 100000) + ";";
    return std::vector<unsigned char>(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(size));
}

// Scanned documents: incompressible.
std::vector<unsigned char> DocumentBytes(std::mt19937& generator, std::size_t size)
{
    std::vector<unsigned char> bytes(size);
    for (auto& b : bytes)
        b = static_cast<unsigned char>(generator());
    return bytes;
}

// A return of about totalMiB: 1 MiB of form data, the rest attachments.
void FillStore(Tax::DesktopDataManager& manager, std::size_t totalMiB)
{
    std::mt19937 generator(42);
    for (int i = 0; i < 2000; ++i)
        manager.SetData("FORMDATA_1_" + std::to_string(i % 40) + "_" + std::to_string(i), FormBlob(generator, 512));
    for (std::size_t i = 1; i < totalMiB; ++i) {
        const auto document = DocumentBytes(generator, kMiB);
        const std::string descriptor = "document " + std::to_string(i);
        manager.SetAttachment("DOCATTACH_" + std::to_string(i), document.data(), document.size(), descriptor.data(),
                              descriptor.size());
    }
}

// The file's payload as plain bytes: the store's layout plus the area.
std::vector<unsigned char> PlainPayload(Tax::DesktopDataManager& manager, const std::string& file)
{
    std::vector<unsigned char> payload(manager.GetMap().GetBufferSize());
    manager.GetMap().WriteMap(payload.data());
    Tax::DesktopDataManager reader;
    reader.Open(file, Tax::OpenFlags::OpenReadWrite);
    const std::size_t area = static_cast<std::size_t>(reader.GetAttachmentAreaLength());
    payload.resize(payload.size() + area, 0x5A);
    return payload;
}

double RawSeconds(const std::vector<unsigned char>& plain)
{
    const auto start = Clock::now();
    uLongf compressedLength = compressBound(plain.size());
    std::vector<unsigned char> compressed(compressedLength);
    if (compress2(compressed.data(), &compressedLength, plain.data(), plain.size(), Z_DEFAULT_COMPRESSION) != Z_OK)
        std::abort();
    unsigned char* cipher = nullptr;
    std::size_t cipherLength = 0;
    if (!Tax::DataCipherEncrypt(&cipher, &cipherLength, compressed.data(), compressedLength, kHeaderText))
        std::abort();
    unsigned char* deciphered = nullptr;
    std::size_t decipheredLength = 0;
    if (!Tax::DataCipherDecrypt(&deciphered, &decipheredLength, cipher, cipherLength, kHeaderText))
        std::abort();
    uLongf plainLength = plain.size();
    std::vector<unsigned char> back(plainLength);
    if (uncompress(back.data(), &plainLength, deciphered, decipheredLength) != Z_OK)
        std::abort();
    std::free(cipher);
    std::free(deciphered);
    benchmark::DoNotOptimize(back.data());
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_SaveAndReopen(benchmark::State& state)
{
    QuietServices services;
    Tax::IAppServices* previous = Tax::SetAppServices(&services);
    const fs::path folder = fs::temp_directory_path() / ("store_bench_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string file = (folder / "Bench.qa6").string();

    Tax::DesktopDataManager manager;
    manager.Create(file);
    // Attachments reach the file only once the (empty) area has been read.
    manager.LoadAttachments();
    FillStore(manager, static_cast<std::size_t>(state.range(0)));
    if (manager.Save() != 1) {
        state.SkipWithError("save failed");
        return;
    }
    const std::vector<unsigned char> payload = PlainPayload(manager, file);

    double storeSeconds = 0;
    double rawSeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (manager.Save() != 1)
            state.SkipWithError("save failed");
        Tax::DesktopDataManager reader;
        if (reader.Open(file, Tax::OpenFlags::OpenReadWrite) != 1 || reader.LoadAttachments() != 1)
            state.SkipWithError("reopen failed");
        reader.Close(true);
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        storeSeconds += elapsed;
        state.SetIterationTime(elapsed);
        rawSeconds += RawSeconds(payload);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["file_MiB"] = static_cast<double>(fs::file_size(file)) / kMiB;
    state.counters["store_ms"] = 1000 * storeSeconds / iterations;
    state.counters["raw_ms"] = 1000 * rawSeconds / iterations;
    state.counters["ratio"] = storeSeconds / rawSeconds;
    state.SetBytesProcessed(static_cast<std::int64_t>(payload.size()) * state.iterations());

    manager.Close(true);
    Tax::SetAppServices(previous);
    fs::remove_all(folder);
}

BENCHMARK(BM_SaveAndReopen)->Arg(1)->Arg(20)->ArgName("MiB")->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

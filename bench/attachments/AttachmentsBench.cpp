// A 19 MiB PDF imported into a saved return and shown, next to the store
// doing the same with the same bytes in the same run.
//
// Program: the document manager reads the file, stores it with its record,
// saves the return and writes the viewer's copy into the temporary folder.
//
// Floor: the return store alone: the same bytes and a record of the same
// size set as an attachment, the return saved, opened again and the bytes
// read back: what any import and show must cost.
//
// The counters: program_ms and floor_ms per iteration, ratio = program /
// floor (aim: within 1.3).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "attachments/manager/DocumentManager.h"
#include "bench/support/QuietServices.h"
#include "foundation/services/AppServices.h"
#include "store/desktopdata/DesktopDataManager.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kPdfBytes = std::size_t{19} << 20;


// A PDF's bytes: its streams are compressed already, so they barely shrink.
std::string PdfBytes()
{
    std::mt19937 generator(42);
    std::string bytes = "%PDF-1.4\n";
    bytes.reserve(kPdfBytes);
    while (bytes.size() < kPdfBytes)
        bytes += static_cast<char>(generator());
    return bytes;
}

double Seconds(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

struct BenchFolder {
    BenchFolder()
    {
        root = fs::temp_directory_path() / ("quorin-attachments-bench-" + std::to_string(::getpid()));
        fs::create_directories(root / "tmp");
        fs::permissions(root, fs::perms::owner_all);
        pdf = root / "w2.pdf";
        std::ofstream(pdf, std::ios::binary) << PdfBytes();
    }
    ~BenchFolder()
    {
        std::error_code error;
        fs::remove_all(root, error);
    }
    fs::path root;
    fs::path pdf;
};

// Imports and shows through the document manager; false when a step failed.
bool ProgramImportAndShow(const BenchFolder& folder, const std::string& returnPath)
{
    Tax::DesktopDataManager store;
    if (store.Create(returnPath) != 1 || store.Save() != 1 || store.LoadAttachments() != 1)
        return false;
    Attachments::DocumentManager manager(&store, nullptr, "bench.mf", true);
    const bool imported = manager.AddFromFile(nullptr, "w2", "", folder.pdf.string()) == Attachments::kAttachmentOk &&
                          manager.SaveAll();
    store.ClearAttachments();
    return imported && manager.extractAttachment("DOCATTACH_W2");
}

bool FloorImportAndShow(const std::string& bytes, std::size_t recordSize, const std::string& returnPath)
{
    {
        Tax::DesktopDataManager store;
        const std::string record(recordSize, 'r');
        if (store.Create(returnPath) != 1 || store.Save() != 1 || store.LoadAttachments() != 1 ||
            store.SetAttachment("DOCATTACH_W2", bytes.data(), bytes.size(), record.data(), record.size()) != 1 ||
            store.Save() != 1)
            return false;
    }
    Tax::DesktopDataManager reader;
    if (reader.Open(returnPath, Tax::OpenFlags::OpenReadWrite) != 1 || reader.LoadAttachments() != 1)
        return false;
    unsigned char* read = nullptr;
    std::size_t size = 0;
    if (reader.GetAttachment("DOCATTACH_W2", read, size) != 1)
        return false;
    benchmark::DoNotOptimize(read);
    std::free(read);
    return size == bytes.size();
}

void BM_ImportAndShowPdf(benchmark::State& state)
{
    BenchFolder folder;
    BenchSupport::QuietServices services((folder.root / "tmp").string() + "/");
    Tax::IAppServices* previous = Tax::SetAppServices(&services);
    std::ifstream in(folder.pdf, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const std::string programReturn = (folder.root / "Program.qa6").string();
    const std::string floorReturn = (folder.root / "Floor.qa6").string();
    // The record a 19 MiB import writes: about 200 bytes.
    constexpr std::size_t kRecordSize = 200;

    double programTotal = 0;
    double floorTotal = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        if (!ProgramImportAndShow(folder, programReturn)) {
            state.SkipWithError("the document manager could not import and show the PDF");
            break;
        }
        const double program = Seconds(start);
        start = Clock::now();
        if (!FloorImportAndShow(bytes, kRecordSize, floorReturn)) {
            state.SkipWithError("the store could not save and open the PDF");
            break;
        }
        const double floor = Seconds(start);
        state.SetIterationTime(program);
        programTotal += program;
        floorTotal += floor;
    }
    Tax::SetAppServices(previous);
    if (state.iterations() > 0 && floorTotal > 0) {
        const double n = static_cast<double>(state.iterations());
        state.counters["program_ms"] = 1000 * programTotal / n;
        state.counters["floor_ms"] = 1000 * floorTotal / n;
        state.counters["ratio"] = programTotal / floorTotal;
    }
}

}  // namespace

BENCHMARK(BM_ImportAndShowPdf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();

// Save and open of a return through DesktopDataManager, each next to its
// floor: the least work that writing or reading the same file needs.
//
// Save floor: the store's plain layout through zlib at the program's level
// (the default), AES-128-CBC with the processor's instructions (Crypto++),
// then the whole file (header, the attachment area as it stands, body)
// written to a new file beside the old one, flushed, renamed over it, and
// the folder flushed, as every save of a return does.
//
// Open floor: the whole file read, its body deciphered with AES-128-CBC
// (Crypto++, the same key and IV as the file's) and inflated.
//
// The counters: store_ms and floor_ms per iteration and ratio = store / floor.
// An open reads the attachment area's index only; the attachments are read
// when asked for, so an open of a return whose size is mostly attachments can
// come in under a floor that reads the whole file.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cryptopp/aes.h>
#include <cryptopp/modes.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/crypto/AesCipher.h"
#include "foundation/crypto/DataCipher.h"
#include "bench/support/QuietServices.h"
#include "foundation/services/AppServices.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "store/desktopdata/EncryptedFileHeader.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kMiB = 1024 * 1024;
constexpr std::size_t kHeaderSize = Tax::EncryptedFileHeader::kSize;
const char* const kHeaderText = "Quorin Encrypted Data 16D";

using BenchSupport::QuietServices;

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

std::string ReadWhole(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        std::abort();
    std::string bytes(static_cast<std::size_t>(fs::file_size(path)), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got <= 0)
            std::abort();
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    return bytes;
}

// As a save replaces a return: the old file held open meanwhile (the store
// holds its file), a new one written beside it, flushed, renamed over it,
// the folder flushed.
// The file's pieces are written from where they lie, with no image built.
void WriteReplacing(const std::string& path, const std::vector<std::string_view>& pieces)
{
    const int held = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const std::string temporary = path + ".floor";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        std::abort();
    for (std::string_view piece : pieces) {
        while (!piece.empty()) {
            const ssize_t put = ::write(fd, piece.data(), piece.size());
            if (put <= 0)
                std::abort();
            piece.remove_prefix(static_cast<std::size_t>(put));
        }
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0 || ::rename(temporary.c_str(), path.c_str()) != 0)
        std::abort();
    const int folder = ::open(fs::path(path).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::fsync(folder);
    ::close(folder);
    if (held >= 0)
        ::close(held);
}

// The file's cipher key as bytes.
std::vector<unsigned char> CipherKey()
{
    const Tax::xstring text = Tax::BuildDataCipherKey(kHeaderText);
    std::vector<unsigned char> key(text.size() / 2);
    if (Tax::AesHexToBytes(text.data(), text.size(), key.data()) != Tax::kAesOk)
        std::abort();
    return key;
}

// The return on disk, with what the floors start from.
struct BenchReturn {
    QuietServices services;
    Tax::IAppServices* previous = nullptr;
    fs::path folder;
    std::string file;
    std::string floorFile;
    Tax::DesktopDataManager manager;
    std::vector<unsigned char> layout;  // the store's plain layout
    std::string area;                   // the attachment area as written
    std::vector<unsigned char> key;

    explicit BenchReturn(std::size_t totalMiB)
    {
        previous = Tax::SetAppServices(&services);
        folder = fs::temp_directory_path() / ("store_bench_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        file = (folder / "Bench.qa6").string();
        floorFile = (folder / "Floor.qa6").string();
        manager.Create(file);
        // Attachments reach the file only once the (empty) area has been read.
        manager.LoadAttachments();
        FillStore(manager, totalMiB);
        if (manager.Save() != 1)
            std::abort();
        layout.resize(manager.GetMap().GetBufferSize());
        manager.GetMap().WriteMap(layout.data());
        const std::string bytes = ReadWhole(file);
        const auto header = Tax::EncryptedFileHeader::Read(bytes.data());
        area = bytes.substr(kHeaderSize, static_cast<std::size_t>(header.attachmentAreaLength));
        key = CipherKey();
        WriteReplacing(floorFile, {bytes});
    }
    ~BenchReturn()
    {
        manager.Close(true);
        Tax::SetAppServices(previous);
        fs::remove_all(folder);
    }
};

double SaveFloorSeconds(BenchReturn& bench)
{
    const auto start = Clock::now();
    uLongf compressedLength = compressBound(bench.layout.size());
    std::string compressed(compressedLength, '\0');
    if (compress2(reinterpret_cast<Bytef*>(compressed.data()), &compressedLength, bench.layout.data(),
                  bench.layout.size(), Z_DEFAULT_COMPRESSION) != Z_OK)
        std::abort();
    compressed.resize(compressedLength);
    // The IV block, then the padded body chained from it.
    unsigned char iv[16] = {7, 1, 8, 2, 8, 1, 8, 2, 8, 4, 5, 9, 0, 4, 5, 2};
    std::string body(16, '\0');
    CryptoPP::ECB_Mode<CryptoPP::AES>::Encryption ivCipher(bench.key.data(), bench.key.size());
    ivCipher.ProcessData(reinterpret_cast<CryptoPP::byte*>(body.data()), iv, 16);
    const std::size_t pad = 16 - compressed.size() % 16;
    compressed.append(pad, static_cast<char>(pad));
    body.resize(16 + compressed.size());
    CryptoPP::CBC_Mode<CryptoPP::AES>::Encryption cbc(bench.key.data(), bench.key.size(), iv);
    cbc.ProcessData(reinterpret_cast<CryptoPP::byte*>(body.data() + 16),
                    reinterpret_cast<const CryptoPP::byte*>(compressed.data()), compressed.size());
    const std::string header(kHeaderSize, '\0');
    WriteReplacing(bench.floorFile, {header, bench.area, body});
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double OpenFloorSeconds(BenchReturn& bench)
{
    const auto start = Clock::now();
    const std::string bytes = ReadWhole(bench.floorFile);
    const auto header = Tax::EncryptedFileHeader::Read(bytes.data());
    const std::size_t bodyStart = kHeaderSize + static_cast<std::size_t>(header.attachmentAreaLength);
    const auto* cipher = reinterpret_cast<const CryptoPP::byte*>(bytes.data() + bodyStart);
    const std::size_t cipherLength = bytes.size() - bodyStart;
    unsigned char iv[16];
    CryptoPP::ECB_Mode<CryptoPP::AES>::Decryption ivCipher(bench.key.data(), bench.key.size());
    ivCipher.ProcessData(iv, cipher, 16);
    std::vector<unsigned char> compressed(cipherLength - 16);
    CryptoPP::CBC_Mode<CryptoPP::AES>::Decryption cbc(bench.key.data(), bench.key.size(), iv);
    cbc.ProcessData(compressed.data(), cipher + 16, compressed.size());
    const std::size_t padded = compressed.back();
    uLongf plainLength = static_cast<uLongf>(header.plainSize);
    std::vector<unsigned char> plain(plainLength);
    if (uncompress(plain.data(), &plainLength, compressed.data(), compressed.size() - padded) != Z_OK ||
        plainLength != bench.layout.size())
        std::abort();
    benchmark::DoNotOptimize(plain.data());
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void Report(benchmark::State& state, const BenchReturn& bench, double storeSeconds, double floorSeconds)
{
    const double iterations = static_cast<double>(state.iterations());
    state.counters["file_MiB"] = static_cast<double>(fs::file_size(bench.file)) / kMiB;
    state.counters["store_ms"] = 1000 * storeSeconds / iterations;
    state.counters["floor_ms"] = 1000 * floorSeconds / iterations;
    state.counters["ratio"] = storeSeconds / floorSeconds;
}

void BM_Save(benchmark::State& state)
{
    BenchReturn bench(static_cast<std::size_t>(state.range(0)));
    double storeSeconds = 0;
    double floorSeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (bench.manager.Save() != 1)
            state.SkipWithError("save failed");
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        storeSeconds += elapsed;
        state.SetIterationTime(elapsed);
        floorSeconds += SaveFloorSeconds(bench);
    }
    Report(state, bench, storeSeconds, floorSeconds);
}

void BM_Open(benchmark::State& state)
{
    BenchReturn bench(static_cast<std::size_t>(state.range(0)));
    double storeSeconds = 0;
    double floorSeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        Tax::DesktopDataManager reader;
        if (reader.Open(bench.file, Tax::OpenFlags::OpenReadWrite) != 1 || reader.LoadAttachments() != 1)
            state.SkipWithError("open failed");
        reader.Close(true);
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        storeSeconds += elapsed;
        state.SetIterationTime(elapsed);
        floorSeconds += OpenFloorSeconds(bench);
    }
    Report(state, bench, storeSeconds, floorSeconds);
}

BENCHMARK(BM_Save)->Arg(1)->Arg(20)->ArgName("MiB")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open)->Arg(1)->Arg(20)->ArgName("MiB")->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// Throughput of the program's AES module and compression on a 1 MiB buffer,
// next to the same work done by Crypto++ (AES-128-CBC) and by zlib's own
// one-call functions. The AES rows run on the processor's AES instructions
// and, for reference, on the portable cipher.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cryptopp/aes.h>
#include <cryptopp/modes.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "foundation/crypto/AesCipher.h"
#include "foundation/crypto/AesEngine.h"
#include "foundation/crypto/Compression.h"

namespace {

using Bytes = std::vector<unsigned char>;

// 1 MiB is exactly 65,536 AES blocks of 16 bytes. The block-only and Crypto++ benchmarks add no
// padding, so the size must stay a multiple of 16.
constexpr std::size_t kBufferSize = 1024 * 1024;
// 32 hex digits, two to a byte, make the 16-byte key of AES-128. The WithIv calls take this text
// as it stands; the block and Crypto++ benchmarks take the bytes KeyBytes makes from it.
const char* const kKeyText = "2B7E151628AED2A6ABF7158809CF4F3C";

enum Content { kText = 0, kRandom = 1 };

// The fixed seeds give the same bytes at each call, so the module and the library measured beside
// it work on equal input. Any value other than kRandom gives text.
Bytes MakeBuffer(int content)
{
    Bytes bytes(kBufferSize);
    if (content == kRandom) {
        std::mt19937 generator(7);
        // The generator yields 32 bits a call; the cast keeps the low 8.
        for (auto& b : bytes)
            b = static_cast<unsigned char>(generator());
        return bytes;
    }
    // Data-file maps are key/value text with a lot of repetition.
    std::mt19937 generator(11);
    std::string text;
    // Each pass adds one record of 16 to 24 characters: FV_1040_17=2500.4; with its line end is
    // 20. The text therefore ends at most 23 characters past the wanted size.
    while (text.size() < kBufferSize)
        text += "FV_1040_" + std::to_string(generator() % 4000) + "=" + std::to_string(generator() % 100000) +
                "." + std::to_string(generator() % 100) + ";\r\n";
    // Takes exactly kBufferSize characters, so the last record may be cut short. The buffer
    // already has its full size, which lets the copy write straight into it.
    std::copy(text.begin(), text.begin() + kBufferSize, bytes.begin());
    return bytes;
}

Bytes KeyBytes()
{
    // Sized before the call, because AesHexToBytes writes through a bare pointer; the 32 digits
    // fill these 16 bytes.
    Bytes key(16);
    Tax::AesHexToBytes(kKeyText, 32, key.data());
    return key;
}

void SetContentLabel(benchmark::State& state)
{
    // Reads the first argument as a Content. The AES benchmarks use the same position for an
    // Engine, whose values are also 0 and 1, so this label belongs only on benchmarks registered
    // with kText or kRandom.
    state.SetLabel(state.range(0) == kRandom ? "random" : "text");
}

// The module runs on the processor's AES instructions where present; the
// portable table-driven cipher is measured beside it for reference.
enum Engine { kProcessor = 0, kPortable = 1 };

// Selects the benchmark's implementation for its run; false (and the
// benchmark skipped) where the processor has no AES instructions.
class EngineForRun {
public:
    // The active engine is noted in the initializer list, before the body selects another, so the
    // destructor has the right one to go back to. The benchmark must be registered with an Engine
    // as its first argument.
    explicit EngineForRun(benchmark::State& state) : m_previous(Tax::Internal::AesActiveEngine())
    {
        const bool portable = state.range(0) == kPortable;
        state.SetLabel(portable ? "portable" : "processor");
        m_selected = Tax::Internal::AesSelectEngine(portable ? Tax::Internal::AesEngine::kPortable
                                                             : Tax::Internal::AesEngine::kProcessor);
        // The object is still fully built after a skip, so the benchmark has to ask Selected()
        // before it does any timed work.
        if (!m_selected)
            state.SkipWithError("no AES instructions on this processor");
    }
    // A copy would put the previous engine back a second time, possibly while another run is using
    // its own choice.
    EngineForRun(const EngineForRun&) = delete;
    EngineForRun& operator=(const EngineForRun&) = delete;
    // The selection outlasts the benchmark function, so it is undone here on every way out, a
    // skipped run included.
    ~EngineForRun() { Tax::Internal::AesSelectEngine(m_previous); }
    bool Selected() const { return m_selected; }

private:
    Tax::Internal::AesEngine m_previous;
    bool m_selected = false;
};

void BM_AesEncryptWithIv(benchmark::State& state)
{
    const EngineForRun engine(state);
    const Bytes plain = MakeBuffer(kRandom);
    for (auto _ : state) {
        // A ranged-for benchmark loop is left by an explicit break once the run has been skipped.
        if (!engine.Selected())
            break;
        // The call hands back a buffer the caller must free. Both the allocation and the release
        // fall inside the loop and count in the time.
        unsigned char* out = nullptr;
        std::size_t length = 0;
        if (Tax::AesEncryptWithIv(plain.data(), plain.size(), kKeyText, &out, &length) != Tax::kAesOk)
            state.SkipWithError("AesEncryptWithIv failed");
        benchmark::DoNotOptimize(out);
        std::free(out);
    }
    // Counts plaintext bytes only, not what the IV and padding add, so the rate compares directly
    // with the block-only rows.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBufferSize));
}
BENCHMARK(BM_AesEncryptWithIv)->Arg(kProcessor)->Arg(kPortable);

void BM_AesDecryptWithIv(benchmark::State& state)
{
    // Made before the setup below, so the encryption that prepares the input also runs on the
    // selected engine.
    const EngineForRun engine(state);
    const Bytes plain = MakeBuffer(kRandom);
    unsigned char* cipher = nullptr;
    std::size_t cipherLength = 0;
    // The ciphertext is made once, outside the timing, and is read by each pass; it can be freed
    // only after the loop.
    Tax::AesEncryptWithIv(plain.data(), plain.size(), kKeyText, &cipher, &cipherLength);
    for (auto _ : state) {
        if (!engine.Selected())
            break;
        unsigned char* out = nullptr;
        std::size_t length = 0;
        if (Tax::AesDecryptWithIv(cipher, cipherLength, kKeyText, &out, &length) != Tax::kAesOk)
            state.SkipWithError("AesDecryptWithIv failed");
        benchmark::DoNotOptimize(out);
        std::free(out);
    }
    std::free(cipher);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBufferSize));
}
BENCHMARK(BM_AesDecryptWithIv)->Arg(kProcessor)->Arg(kPortable);

// The CBC block operations alone, into a buffer made beforehand: the cipher
// without the allocation, IV and padding of the whole-buffer form.
void BM_AesCbcBlocks(benchmark::State& state, bool encipher)
{
    const EngineForRun engine(state);
    const Bytes in = MakeBuffer(kRandom);
    const Bytes key = KeyBytes();
    Bytes out(in.size());
    for (auto _ : state) {
        if (!engine.Selected())
            break;
        // Key setup and chaining value are made anew in each pass, as the Crypto++ rows do with
        // their cipher object. The chain is passed as writable memory, so a fresh one gives each
        // pass the same start.
        Tax::AesContext context;
        Bytes chain(16, 0x24);
        Tax::AesSetKey(key.data(), 16, context);
        const auto step = encipher ? &Tax::AesCbcEncryptBlocks : &Tax::AesCbcDecryptBlocks;
        // The length is given in blocks, not bytes: 1,048,576 / 16 = 65,536. Zero means success.
        if (step(context, in.data(), out.data(), in.size() / 16, chain.data()) != 0)
            state.SkipWithError("CBC block operation failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBufferSize));
}
// The captured word becomes part of the name, as in BM_AesCbcBlocks/Encrypt/0 for the processor's
// instructions and /1 for the portable cipher.
BENCHMARK_CAPTURE(BM_AesCbcBlocks, Encrypt, true)->Arg(kProcessor)->Arg(kPortable);
BENCHMARK_CAPTURE(BM_AesCbcBlocks, Decrypt, false)->Arg(kProcessor)->Arg(kPortable);

void BM_CryptoPP_Aes128CbcEncrypt(benchmark::State& state)
{
    const Bytes plain = MakeBuffer(kRandom);
    const Bytes key = KeyBytes();
    const Bytes iv(16, 0x24);
    Bytes out(plain.size());
    for (auto _ : state) {
        // The object carries the chaining state from call to call; building it inside the loop
        // restarts from the same IV and includes key setup in the time.
        CryptoPP::CBC_Mode<CryptoPP::AES>::Encryption cbc(key.data(), key.size(), iv.data());
        cbc.ProcessData(out.data(), plain.data(), plain.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBufferSize));
}
BENCHMARK(BM_CryptoPP_Aes128CbcEncrypt);

void BM_CryptoPP_Aes128CbcDecrypt(benchmark::State& state)
{
    // Random bytes serve as ciphertext: CBC deciphers any whole number of blocks, and ProcessData
    // checks no padding.
    const Bytes cipher = MakeBuffer(kRandom);
    const Bytes key = KeyBytes();
    const Bytes iv(16, 0x24);
    Bytes out(cipher.size());
    for (auto _ : state) {
        CryptoPP::CBC_Mode<CryptoPP::AES>::Decryption cbc(key.data(), key.size(), iv.data());
        cbc.ProcessData(out.data(), cipher.data(), cipher.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBufferSize));
}
BENCHMARK(BM_CryptoPP_Aes128CbcDecrypt);

void BM_CompressMemory(benchmark::State& state)
{
    const Bytes plain = MakeBuffer(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        unsigned char* out = nullptr;
        std::size_t length = 0;
        if (!Tax::CompressMemory(plain.data(), plain.size(), &out, &length))
            state.SkipWithError("CompressMemory failed");
        benchmark::DoNotOptimize(out);
        std::free(out);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBufferSize));
    SetContentLabel(state);
}
BENCHMARK(BM_CompressMemory)->Arg(kText)->Arg(kRandom);

void BM_Zlib_Compress2(benchmark::State& state)
{
    const Bytes plain = MakeBuffer(static_cast<int>(state.range(0)));
    // compressBound gives the largest size compress2 can need, so even random data, which hardly
    // shrinks, fits.
    Bytes out(compressBound(kBufferSize));
    for (auto _ : state) {
        // Holds the buffer's capacity going in and the compressed size coming out, so it must be
        // set again for each pass.
        uLongf length = static_cast<uLongf>(out.size());
        if (compress2(out.data(), &length, plain.data(), kBufferSize, Z_DEFAULT_COMPRESSION) != Z_OK)
            state.SkipWithError("compress2 failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBufferSize));
    SetContentLabel(state);
}
BENCHMARK(BM_Zlib_Compress2)->Arg(kText)->Arg(kRandom);

void BM_DecompressMemory(benchmark::State& state)
{
    const Bytes plain = MakeBuffer(static_cast<int>(state.range(0)));
    unsigned char* packed = nullptr;
    std::size_t packedLength = 0;
    Tax::CompressMemory(plain.data(), plain.size(), &packed, &packedLength);
    for (auto _ : state) {
        unsigned char* out = nullptr;
        std::size_t length = 0;
        // The length is looked at only after a successful call; output of any size but the
        // original 1 MiB also counts as a failure.
        if (!Tax::DecompressMemory(packed, packedLength, &out, &length) || length != kBufferSize)
            state.SkipWithError("DecompressMemory failed");
        benchmark::DoNotOptimize(out);
        std::free(out);
    }
    std::free(packed);
    // Bytes of decompressed output per second.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBufferSize));
    SetContentLabel(state);
}
BENCHMARK(BM_DecompressMemory)->Arg(kText)->Arg(kRandom);

void BM_Zlib_Uncompress(benchmark::State& state)
{
    const Bytes plain = MakeBuffer(static_cast<int>(state.range(0)));
    Bytes packed(compressBound(kBufferSize));
    // Starts as the capacity and becomes the real compressed size, which is what uncompress must
    // be given below, not packed.size().
    uLongf packedLength = static_cast<uLongf>(packed.size());
    compress2(packed.data(), &packedLength, plain.data(), kBufferSize, Z_DEFAULT_COMPRESSION);
    Bytes out(kBufferSize);
    for (auto _ : state) {
        // uncompress overwrites this with the size it produced, so the capacity is restored each
        // pass.
        uLongf length = kBufferSize;
        if (uncompress(out.data(), &length, packed.data(), packedLength) != Z_OK)
            state.SkipWithError("uncompress failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBufferSize));
    SetContentLabel(state);
}
BENCHMARK(BM_Zlib_Uncompress)->Arg(kText)->Arg(kRandom);

}  // namespace

// Supplies main, which runs the benchmarks that the macros above registered during static
// initialization.
BENCHMARK_MAIN();

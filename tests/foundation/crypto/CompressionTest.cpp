#include "foundation/crypto/Compression.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace Tax;

namespace {

using Bytes = std::vector<unsigned char>;

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

struct Result {
    bool ok;
    Bytes bytes;
    bool hadBuffer;
};

Result Compress(const Bytes& in)
{
    unsigned char* out = reinterpret_cast<unsigned char*>(0x1);
    std::size_t length = 7;
    const bool ok = CompressMemory(in.data(), in.size(), &out, &length);
    std::unique_ptr<unsigned char, FreeDeleter> owned(out);
    return {ok, out ? Bytes(out, out + length) : Bytes(), out != nullptr};
}

Result Decompress(const Bytes& in, std::size_t maxLength = kMaxDecompressedBytes)
{
    unsigned char* out = reinterpret_cast<unsigned char*>(0x1);
    std::size_t length = 7;
    const bool ok = DecompressMemory(in.data(), in.size(), &out, &length, maxLength);
    std::unique_ptr<unsigned char, FreeDeleter> owned(out);
    if (!ok) {
        EXPECT_EQ(out, nullptr) << "a failure leaves no buffer with the caller";
        EXPECT_EQ(length, 0u);
    }
    return {ok, out ? Bytes(out, out + length) : Bytes(), out != nullptr};
}

Bytes Random(std::size_t length, unsigned seed)
{
    std::mt19937 generator(seed);
    Bytes bytes(length);
    for (auto& b : bytes)
        b = static_cast<unsigned char>(generator());
    return bytes;
}

Bytes Repetitive(std::size_t length)
{
    const std::string line = "FV_1040_W2_BOX1=52341.17;FV_1040_W2_BOX2=6120.00;\r\n";
    Bytes bytes(length);
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<unsigned char>(line[i % line.size()]);
    return bytes;
}

Bytes ZlibCompress(const Bytes& in)
{
    uLongf length = compressBound(static_cast<uLong>(in.size()));
    Bytes out(length);
    EXPECT_EQ(compress2(out.data(), &length, in.data(), static_cast<uLong>(in.size()), 9), Z_OK);
    out.resize(length);
    return out;
}

constexpr std::size_t kMiB = 1024 * 1024;

// A zlib stream of `length` zero bytes, built a MiB at a time: a small input
// that inflates a thousand-fold.
Bytes ZerosStream(std::size_t length)
{
    z_stream stream{};
    EXPECT_EQ(deflateInit(&stream, 9), Z_OK);
    const Bytes zeros(kMiB, 0);
    Bytes out;
    unsigned char chunk[65536];
    std::size_t left = length;
    int flush = Z_NO_FLUSH;
    do {
        const std::size_t slice = left < zeros.size() ? left : zeros.size();
        left -= slice;
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = const_cast<Bytef*>(zeros.data());
        stream.avail_in = static_cast<uInt>(slice);
        do {
            stream.next_out = chunk;
            stream.avail_out = sizeof chunk;
            deflate(&stream, flush);
            out.insert(out.end(), chunk, chunk + (sizeof chunk - stream.avail_out));
        } while (stream.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&stream);
    return out;
}

}  // namespace

TEST(Compression, RoundTrips)
{
    const struct {
        const char* name;
        Bytes data;
    } cases[] = {
        {"Empty", {}},
        {"OneByte", {0x42}},
        {"Small", Repetitive(300)},
        {"RandomMiB", Random(kMiB, 1)},
        {"RepetitiveMiB", Repetitive(kMiB)},
        {"ZerosBeyondOneGrowthStep", Bytes(3 * kMiB, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Result packed = Compress(c.data);
        ASSERT_TRUE(packed.ok);
        ASSERT_TRUE(packed.hadBuffer);
        EXPECT_GE(packed.bytes.size(), 8u) << "header and trailer at least";

        const Result unpacked = Decompress(packed.bytes);
        ASSERT_TRUE(unpacked.ok);
        EXPECT_EQ(unpacked.bytes, c.data);

        // zlib itself reads what we write.
        uLongf length = static_cast<uLongf>(c.data.size());
        Bytes viaZlib(c.data.size() + 1);
        ASSERT_EQ(uncompress(viaZlib.data(), &length, packed.bytes.data(), static_cast<uLong>(packed.bytes.size())),
                  Z_OK);
        viaZlib.resize(length);
        EXPECT_EQ(viaZlib, c.data);
    }
}

TEST(Compression, RandomDataIsProducedInFullPastManyGrowthSteps)
{
    const Bytes data = Random(kMiB, 2);
    const Result packed = Compress(data);
    ASSERT_TRUE(packed.ok);
    EXPECT_GT(packed.bytes.size(), data.size()) << "random bytes do not shrink";
    EXPECT_GT(packed.bytes.size(), 10240u * 100);
}

TEST(Compression, RepetitiveDataShrinks)
{
    const Result packed = Compress(Repetitive(kMiB));
    ASSERT_TRUE(packed.ok);
    EXPECT_LT(packed.bytes.size(), kMiB / 100);
}

TEST(Compression, ReadsStreamsWrittenByZlibAtAnyLevel)
{
    const Bytes data = Repetitive(50000);
    const Result unpacked = Decompress(ZlibCompress(data));
    ASSERT_TRUE(unpacked.ok);
    EXPECT_EQ(unpacked.bytes, data);
}

TEST(Compression, RefusesDamagedStreams)
{
    const Bytes data = Repetitive(20000);
    const Bytes stream = Compress(data).bytes;
    ASSERT_GT(stream.size(), 20u);

    auto flipped = [&](std::size_t at) {
        Bytes damaged = stream;
        damaged[at] ^= 0x5A;
        return damaged;
    };
    auto cut = [&](std::size_t length) { return Bytes(stream.begin(), stream.begin() + length); };
    Bytes trailing = stream;
    trailing.push_back(0);
    Bytes twoStreams = stream;
    twoStreams.insert(twoStreams.end(), stream.begin(), stream.end());

    const struct {
        const char* name;
        Bytes input;
    } cases[] = {
        {"FlippedHeaderByte", flipped(0)},
        {"FlippedDataByte", flipped(stream.size() / 2)},
        {"FlippedChecksumByte", flipped(stream.size() - 1)},
        {"CutToHeader", cut(2)},
        {"CutInTheMiddle", cut(stream.size() / 2)},
        {"CutBeforeChecksum", cut(stream.size() - 4)},
        {"CutOneByteShort", cut(stream.size() - 1)},
        {"DeclaredLengthTooLong", trailing},
        {"TwoStreamsInOne", twoStreams},
        {"NotZlibAtAll", Repetitive(100)},
        {"Empty", {}},
        {"RawDeflateWithoutHeader", Bytes(stream.begin() + 2, stream.end())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Decompress(c.input).ok);
    }
}

TEST(Compression, RefusesResultsBeyondTheLimit)
{
    const Bytes data(100000, 'z');
    const Bytes stream = Compress(data).bytes;
    EXPECT_FALSE(Decompress(stream, data.size() - 1).ok);
    const Result exact = Decompress(stream, data.size());
    ASSERT_TRUE(exact.ok);
    EXPECT_EQ(exact.bytes.size(), data.size());
}

TEST(Compression, EmptyInputGivesAValidStreamOfAFewBytes)
{
    const Result packed = Compress({});
    ASSERT_TRUE(packed.ok);
    EXPECT_LE(packed.bytes.size(), 16u);
    const Result unpacked = Decompress(packed.bytes);
    EXPECT_TRUE(unpacked.ok);
    EXPECT_TRUE(unpacked.bytes.empty());
}

namespace {

TEST(Compression, StreamInflatingPastTheLimitIsRefusedBeforeTheBufferPassesIt)
{
    // 128 MiB of zeros in well under a MiB.
    const Bytes bomb = ZerosStream(128 * kMiB);
    ASSERT_LT(bomb.size(), kMiB / 4);
    for (const std::size_t limit : {std::size_t{1}, 100000 * std::size_t{1}, 16 * kMiB, 64 * kMiB}) {
        SCOPED_TRACE(limit);
        unsigned char* out = nullptr;
        std::size_t length = 0;
        DecompressStats stats;
        EXPECT_FALSE(DecompressMemory(bomb.data(), bomb.size(), &out, &length, limit, &stats));
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(length, 0u);
        EXPECT_GT(stats.largestBuffer, 0u);
        EXPECT_LE(stats.largestBuffer, limit) << "the buffer never grows past the limit";
    }
}

TEST(Compression, ResultOfExactlyTheLimitFitsTheBuffer)
{
    const struct {
        const char* name;
        Bytes data;
    } cases[] = {
        {"RandomAcrossGrowthSteps", Random(3 * kMiB + 17, 5)},
        {"ZerosAcrossGrowthSteps", Bytes(5 * kMiB + 3, 0)},
        {"OneByte", {0x42}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes stream = Compress(c.data).bytes;
        unsigned char* out = nullptr;
        std::size_t length = 0;
        DecompressStats stats;
        ASSERT_TRUE(DecompressMemory(stream.data(), stream.size(), &out, &length, c.data.size(), &stats));
        std::unique_ptr<unsigned char, FreeDeleter> owned(out);
        EXPECT_EQ(Bytes(out, out + length), c.data);
        EXPECT_LE(stats.largestBuffer, c.data.size());
        EXPECT_FALSE(Decompress(stream, c.data.size() - 1).ok);
    }
}

}  // namespace

#include "foundation/crypto/Compression.h"

#include <zlib.h>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace Tax {

namespace {

constexpr std::size_t kGrowStep = 10240;
constexpr std::size_t kMinFreeSpace = 1024;
// zlib counts in unsigned int; larger inputs are fed in slices of this size.
constexpr std::size_t kMaxSlice = UINT_MAX;

// One call's state: the zlib stream and the output that grows while it works.
struct CompressionBuffer {
    z_stream stream;
    unsigned char* output;
    std::size_t capacity;
    bool failed;
};

std::size_t Produced(const CompressionBuffer& buffer)
{
    return static_cast<std::size_t>(buffer.stream.next_out - buffer.output);
}

// Keeps at least kMinFreeSpace bytes of output space, growing by kGrowStep.
void GrowCompressionOutput(CompressionBuffer& buffer, std::size_t limit)
{
    if (buffer.failed)
        return;
    const std::size_t produced = buffer.output ? Produced(buffer) : 0;
    if (buffer.output && buffer.capacity - produced >= kMinFreeSpace)
        return;
    if (buffer.capacity >= limit) {
        buffer.failed = true;
        return;
    }
    const std::size_t size = buffer.capacity + kGrowStep;
    void* grown = std::realloc(buffer.output, size);
    if (!grown) {
        std::free(buffer.output);
        buffer.output = nullptr;
        buffer.failed = true;
        return;
    }
    buffer.output = static_cast<unsigned char*>(grown);
    buffer.capacity = size;
    buffer.stream.next_out = buffer.output + produced;
    const std::size_t space = size - produced;
    buffer.stream.avail_out = static_cast<uInt>(space < kMaxSlice ? space : kMaxSlice);
}

// Points the stream at the next slice of input when the last one is used up.
void FeedInput(CompressionBuffer& buffer, const unsigned char*& next, std::size_t& remaining)
{
    if (buffer.stream.avail_in != 0 || remaining == 0)
        return;
    const std::size_t slice = remaining < kMaxSlice ? remaining : kMaxSlice;
    buffer.stream.next_in = const_cast<Bytef*>(next);
    buffer.stream.avail_in = static_cast<uInt>(slice);
    next += slice;
    remaining -= slice;
}

bool HandOver(CompressionBuffer& buffer, bool ok, unsigned char** output, std::size_t* outputLength)
{
    if (!ok) {
        std::free(buffer.output);
        return false;
    }
    *output = buffer.output;
    *outputLength = Produced(buffer);
    return true;
}

bool DeflateToBuffer(const unsigned char* input, std::size_t length, int level, unsigned char** output,
                     std::size_t* outputLength)
{
    CompressionBuffer buffer{};
    GrowCompressionOutput(buffer, static_cast<std::size_t>(-1));
    if (buffer.failed)
        return false;
    if (deflateInit(&buffer.stream, level) != Z_OK)
        return HandOver(buffer, false, output, outputLength);

    const unsigned char* next = input;
    std::size_t remaining = input ? length : 0;
    int result = Z_OK;
    FeedInput(buffer, next, remaining);
    while (buffer.stream.avail_in != 0) {
        result = deflate(&buffer.stream, Z_NO_FLUSH);
        GrowCompressionOutput(buffer, static_cast<std::size_t>(-1));
        if (buffer.failed || result != Z_OK)
            break;
        FeedInput(buffer, next, remaining);
    }
    if (!buffer.failed && result == Z_OK) {
        do {
            result = deflate(&buffer.stream, Z_FINISH);
            GrowCompressionOutput(buffer, static_cast<std::size_t>(-1));
        } while (!buffer.failed && result == Z_OK);
    }
    const int endResult = deflateEnd(&buffer.stream);
    const bool ok = !buffer.failed && result == Z_STREAM_END && endResult == Z_OK;
    return HandOver(buffer, ok, output, outputLength);
}

bool InflateToBuffer(const unsigned char* input, std::size_t length, unsigned char** output,
                     std::size_t* outputLength, std::size_t maxLength)
{
    // The buffer stops growing once it could hold maxLength and the free
    // space zlib is always given; the check on the produced length below is
    // the exact one.
    const std::size_t limit =
        maxLength > static_cast<std::size_t>(-1) - kMinFreeSpace ? maxLength : maxLength + kMinFreeSpace;
    CompressionBuffer buffer{};
    GrowCompressionOutput(buffer, limit);
    if (buffer.failed)
        return false;
    if (inflateInit(&buffer.stream) != Z_OK)
        return HandOver(buffer, false, output, outputLength);

    const unsigned char* next = input;
    std::size_t remaining = input ? length : 0;
    int result = Z_OK;
    FeedInput(buffer, next, remaining);
    while (buffer.stream.avail_in != 0) {
        result = inflate(&buffer.stream, Z_NO_FLUSH);
        GrowCompressionOutput(buffer, limit);
        if (buffer.failed || result != Z_OK)
            break;
        FeedInput(buffer, next, remaining);
    }
    // All input given: let inflate finish what it holds. Without further
    // input a stream cut short ends in Z_BUF_ERROR, not Z_STREAM_END.
    while (!buffer.failed && result == Z_OK) {
        const uInt spaceBefore = buffer.stream.avail_out;
        result = inflate(&buffer.stream, Z_FINISH);
        if (result == Z_BUF_ERROR && buffer.stream.avail_out == spaceBefore)
            break;  // no progress: the input ended before the stream did
        if (result == Z_BUF_ERROR)
            result = Z_OK;  // output space ran out; grow and go on
        GrowCompressionOutput(buffer, limit);
    }
    const bool complete = result == Z_STREAM_END && buffer.stream.avail_in == 0 && remaining == 0;
    inflateEnd(&buffer.stream);
    const bool ok = !buffer.failed && complete && Produced(buffer) <= maxLength;
    return HandOver(buffer, ok, output, outputLength);
}

}  // namespace

bool CompressMemory(const unsigned char* input, std::size_t length, unsigned char** output,
                    std::size_t* outputLength)
{
    *output = nullptr;
    *outputLength = 0;
    return DeflateToBuffer(input, length, Z_DEFAULT_COMPRESSION, output, outputLength);
}

bool DecompressMemory(const unsigned char* input, std::size_t length, unsigned char** output,
                      std::size_t* outputLength, std::size_t maxLength)
{
    *output = nullptr;
    *outputLength = 0;
    return InflateToBuffer(input, length, output, outputLength, maxLength);
}

}  // namespace Tax

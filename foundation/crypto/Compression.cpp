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

// Grows the full output buffer of an inflate towards limit, by half its size
// each time (at least kGrowStep), so a large result costs few copies. False
// when the buffer already holds limit bytes or memory ran out.
bool GrowInflateOutput(CompressionBuffer& buffer, std::size_t limit, std::size_t& largest)
{
    const std::size_t produced = buffer.output ? Produced(buffer) : 0;
    if (buffer.output && produced < buffer.capacity) {
        // Space left beyond what one zlib call can be given.
        const std::size_t space = buffer.capacity - produced;
        buffer.stream.avail_out = static_cast<uInt>(space < kMaxSlice ? space : kMaxSlice);
        return true;
    }
    if (buffer.capacity >= limit)
        return false;
    std::size_t step = buffer.capacity / 2 < kGrowStep ? kGrowStep : buffer.capacity / 2;
    if (step > limit - buffer.capacity)
        step = limit - buffer.capacity;
    const std::size_t size = buffer.capacity + step;
    void* grown = std::realloc(buffer.output, size);
    if (!grown)
        return false;
    buffer.output = static_cast<unsigned char*>(grown);
    buffer.capacity = size;
    if (size > largest)
        largest = size;
    buffer.stream.next_out = buffer.output + produced;
    const std::size_t space = size - produced;
    buffer.stream.avail_out = static_cast<uInt>(space < kMaxSlice ? space : kMaxSlice);
    return true;
}

// Inflates into a buffer that never holds more than maxLength bytes (one
// byte at least): once it is full at that size, a single byte of scratch
// space stands in, and any byte landing there refuses the stream at once.
bool InflateToBuffer(const unsigned char* input, std::size_t length, unsigned char** output,
                     std::size_t* outputLength, std::size_t maxLength, DecompressStats* stats)
{
    const std::size_t limit = maxLength > 0 ? maxLength : 1;
    std::size_t largest = 0;
    CompressionBuffer buffer{};
    bool ok = GrowInflateOutput(buffer, limit, largest);
    if (ok && inflateInit(&buffer.stream) != Z_OK)
        ok = false;
    if (!ok) {
        std::free(buffer.output);
        if (stats)
            stats->largestBuffer = largest;
        return false;
    }

    const unsigned char* next = input;
    std::size_t remaining = input ? length : 0;
    unsigned char beyond = 0;
    bool atLimit = false;
    int result = Z_OK;
    FeedInput(buffer, next, remaining);
    for (;;) {
        if (buffer.stream.avail_out == 0 && !atLimit && !GrowInflateOutput(buffer, limit, largest)) {
            if (buffer.capacity < limit) {
                buffer.failed = true;  // no memory
                break;
            }
            atLimit = true;
            buffer.stream.next_out = &beyond;
            buffer.stream.avail_out = 1;
        }
        result = inflate(&buffer.stream, Z_NO_FLUSH);
        if (atLimit && buffer.stream.avail_out == 0) {
            buffer.failed = true;  // the result would pass maxLength
            break;
        }
        if (result == Z_STREAM_END || (result != Z_OK && result != Z_BUF_ERROR))
            break;
        if (buffer.stream.avail_in == 0 && remaining > 0) {
            FeedInput(buffer, next, remaining);
            continue;
        }
        // No progress with output space left and all input given: the input
        // ended before the stream did.
        if (result == Z_BUF_ERROR && buffer.stream.avail_out != 0)
            break;
    }
    const std::size_t produced = atLimit ? buffer.capacity : Produced(buffer);
    const bool complete = result == Z_STREAM_END && buffer.stream.avail_in == 0 && remaining == 0;
    inflateEnd(&buffer.stream);
    if (stats)
        stats->largestBuffer = largest;
    if (buffer.failed || !complete || produced > maxLength) {
        std::free(buffer.output);
        return false;
    }
    // Give back the room the last growth step left unused.
    if (produced > 0 && produced < buffer.capacity) {
        if (void* fitted = std::realloc(buffer.output, produced))
            buffer.output = static_cast<unsigned char*>(fitted);
    }
    *output = buffer.output;
    *outputLength = produced;
    return true;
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
                      std::size_t* outputLength, std::size_t maxLength, DecompressStats* stats)
{
    *output = nullptr;
    *outputLength = 0;
    return InflateToBuffer(input, length, output, outputLength, maxLength, stats);
}

}  // namespace Tax

#pragma once

#include <cstddef>

// Whole-buffer compression in the zlib format (header, deflate data, Adler-32
// trailer) at zlib's default level.
//
// On success *output is a new buffer of exactly *outputLength bytes that
// belongs to the caller, who releases it with free (an empty result may still
// come with a buffer). On failure *output is null, *outputLength 0, and
// nothing needs releasing.

namespace Tax {

// Decompressed results are refused beyond this size: no data file or document
// of the program comes near it, and a damaged or hostile stream must not make
// the program allocate without bound.
constexpr std::size_t kMaxDecompressedBytes = std::size_t{1} << 30;

bool CompressMemory(const unsigned char* input, std::size_t length, unsigned char** output,
                    std::size_t* outputLength);

// What one decompression did with its output buffer.
struct DecompressStats {
    // The most bytes the output buffer held at any time.
    std::size_t largestBuffer = 0;
};

// Fails on anything but exactly one complete zlib stream: bytes that are not a
// zlib stream, a damaged stream (bad check value), a stream cut short, bytes
// left over after the end of the stream, or a result over maxLength. The
// output buffer never holds more than maxLength bytes (one at least): a
// stream that would produce more is refused as soon as it passes the limit,
// not after it has been inflated whole.
bool DecompressMemory(const unsigned char* input, std::size_t length, unsigned char** output,
                      std::size_t* outputLength, std::size_t maxLength = kMaxDecompressedBytes,
                      DecompressStats* stats = nullptr);

}  // namespace Tax

#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/strings/xstring.h"

namespace Tax {

// The 92-byte clear header at the start of every encrypted data file, as
// stored (little-endian): header text (80 bytes, NUL-padded), plain layout
// size, checksum of the plain layout, attachment area length.
struct EncryptedFileHeader {
    static constexpr std::size_t kSize = 92;
    static constexpr std::size_t kTextSize = 80;

    char headerText[kTextSize] = {};
    std::int32_t plainSize = 0;
    std::int32_t checksum = 0;
    std::int32_t attachmentAreaLength = 0;

    // A header whose text is the given one (at most 79 characters kept).
    static EncryptedFileHeader WithText(const xstring& text);

    // bytes must hold kSize bytes.
    static EncryptedFileHeader Read(const void* bytes);
    void Write(void* bytes) const;

    // The text up to its first NUL (never beyond the 80 bytes).
    xstring Text() const;
    // True when the stored text begins with prefix.
    bool TextBeginsWith(const xstring& prefix) const;
};

}  // namespace Tax

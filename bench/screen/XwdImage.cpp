/*
 * Checks the header of an XWD image held in memory and works out where its pixels begin and how
 * its rows are laid out. ReadXwdHeader first finds the byte order from the version field, then
 * copies the fields it needs and tests them one after another, returning a reason at the first
 * that does not fit. Only when the whole pixel area lies within the given size is the result
 * marked ok, and ScreenWatch relies on that when it reads rows without further checks.
 */
#include "bench/screen/XwdImage.h"

#include <array>

namespace OnScreen {

namespace {

// The fixed part of the header: 25 fields of 32 bits, then the window's name
// up to header_size, then ncolors colour entries of 12 bytes.
constexpr std::size_t kFixedHeader = 25 * 4;
constexpr std::uint32_t kXwdVersion = 7;
constexpr std::uint32_t kZPixmap = 2;
constexpr std::size_t kColorEntry = 12;
// Beyond any screen Xvfb makes; keeps row arithmetic far from overflow.
constexpr std::uint32_t kMostPixelsAcross = 1u << 15;
constexpr std::uint32_t kMostColors = 1u << 16;

// The order is that of the file: entry i lies at byte 4 * i, so no entry may be moved or dropped.
// The list ends at the colour count, the last of the 25 fields needed here.
enum Field {
    kHeaderSize = 0,
    kFileVersion,
    kPixmapFormat,
    kPixmapDepth,
    kPixmapWidth,
    kPixmapHeight,
    kXOffset,
    kByteOrder,
    kBitmapUnit,
    kBitmapBitOrder,
    kBitmapPad,
    kBitsPerPixel,
    kBytesPerLine,
    kVisualClass,
    kRedMask,
    kGreenMask,
    kBlueMask,
    kBitsPerRgb,
    kColormapEntries,
    kColorCount,
};

// Put together byte by byte, so neither the address's alignment nor the machine's own byte order
// matters.
std::uint32_t Word(const unsigned char* at, bool msbFirst)
{
    if (msbFirst)
        return (std::uint32_t{at[0]} << 24) | (std::uint32_t{at[1]} << 16) | (std::uint32_t{at[2]} << 8) | at[3];
    return (std::uint32_t{at[3]} << 24) | (std::uint32_t{at[2]} << 16) | (std::uint32_t{at[1]} << 8) | at[0];
}

XwdRead Refused(std::string why)
{
    XwdRead read;
    read.error = std::move(why);
    return read;
}

}  // namespace

XwdRead ReadXwdHeader(const unsigned char* bytes, std::size_t size)
{
    if (bytes == nullptr || size < kFixedHeader) return Refused("shorter than an XWD header");
    bool msbFirst = true;
    // The bytes 00 00 00 07 read as 7 with the most significant byte first; 07 00 00 00 does so
    // only the other way round.
    if (Word(bytes + 4 * kFileVersion, true) != kXwdVersion) {
        msbFirst = false;
        if (Word(bytes + 4 * kFileVersion, false) != kXwdVersion) return Refused("not an XWD image of version 7");
    }
    // Each field is copied once, so the checks and the result use the same values even if the
    // server writes to the file meanwhile.
    std::array<std::uint32_t, kColorCount + 1> field{};
    for (std::size_t i = 0; i < field.size(); ++i) field[i] = Word(bytes + 4 * i, msbFirst);

    if (field[kHeaderSize] < kFixedHeader || field[kHeaderSize] > size) return Refused("header size outside the file");
    if (field[kPixmapFormat] != kZPixmap) return Refused("not a Z-format image");
    const std::uint32_t bpp = field[kBitsPerPixel];
    if (bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return Refused("unsupported bits per pixel");
    // A depth of 24 in 32 bits a pixel passes: the unused bits are padding.
    if (field[kPixmapDepth] == 0 || field[kPixmapDepth] > bpp) return Refused("depth beyond the bits per pixel");
    const std::uint32_t width = field[kPixmapWidth];
    const std::uint32_t height = field[kPixmapHeight];
    if (width == 0 || height == 0 || width > kMostPixelsAcross || height > kMostPixelsAcross)
        return Refused("no usable width and height");
    // 1280 pixels of 32 bits need 5120 bytes; a longer row is accepted as padded, a shorter one is
    // not.
    const std::uint64_t rowBytes = std::uint64_t{width} * (bpp / 8);
    if (field[kBytesPerLine] < rowBytes) return Refused("rows shorter than their pixels");
    if (field[kColorCount] > kMostColors) return Refused("too many colour entries");
    // Computed in 64 bits so that the 32-bit fields cannot wrap. A header of 160 bytes with 256
    // colours puts the pixels at 160 + 3072 = 3232.
    const std::uint64_t offset = std::uint64_t{field[kHeaderSize]} + std::uint64_t{field[kColorCount]} * kColorEntry;
    const std::uint64_t pixels = std::uint64_t{field[kBytesPerLine]} * height;
    // The offset is tested first, because size - offset would wrap around if the offset were
    // larger.
    if (offset > size || pixels > size - offset) return Refused("pixels past the end of the file");

    XwdRead read;
    read.ok = true;
    read.image.width = width;
    read.image.height = height;
    read.image.depth = field[kPixmapDepth];
    read.image.bitsPerPixel = bpp;
    read.image.bytesPerLine = field[kBytesPerLine];
    read.image.pixelsMsbFirst = field[kByteOrder] == 1;
    read.image.pixelOffset = static_cast<std::size_t>(offset);
    return read;
}

}  // namespace OnScreen

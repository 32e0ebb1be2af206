// The header of an XWD image, as Xvfb keeps its screen in a file with
// -fbdir: where the pixels start and how a row is laid out. The file is read
// while the server writes it, so nothing past the header is trusted beyond
// the size the caller gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace OnScreen {

struct XwdImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t depth = 0;
    std::uint32_t bitsPerPixel = 0;
    std::uint32_t bytesPerLine = 0;
    // The pixels' byte order: true when the most significant byte comes first.
    bool pixelsMsbFirst = false;
    // Byte offset of the first row from the start of the file.
    std::size_t pixelOffset = 0;
};

struct XwdRead {
    bool ok = false;
    XwdImage image;
    std::string error;  // why the bytes are no screen image this reader can watch
};

// Reads the header of the `size` bytes at `bytes`. Either byte order of the
// header is accepted (the version field tells which); only Z-format images
// of 8, 16, 24 or 32 bits a pixel whose every row lies within `size`.
XwdRead ReadXwdHeader(const unsigned char* bytes, std::size_t size);

}  // namespace OnScreen

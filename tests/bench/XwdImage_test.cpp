// The XWD header of an Xvfb screen file: what the watch may read and what it
// refuses before it reads a pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/screen/XwdImage.h"

namespace {

// A header as Xvfb writes one: 25 words, a window name, no colours, pixels.
struct Header {
    // The name makes the header longer than its fixed words, so a reader that assumed pixels at
    // byte 100 would be caught.
    std::uint32_t headerSize = 100 + 8;  // the fixed words and an 8-byte name
    std::uint32_t version = 7;
    std::uint32_t format = 2;
    std::uint32_t depth = 24;
    std::uint32_t width = 4;
    std::uint32_t height = 3;
    // The order of bytes within a pixel: 1 means most significant first.
    std::uint32_t byteOrder = 0;
    std::uint32_t bitsPerPixel = 32;
    // Four pixels of four bytes, with no padding.
    std::uint32_t bytesPerLine = 16;
    std::uint32_t colors = 0;
    // The order of bytes in the header's own words. It is separate from the pixels' order above,
    // and the rows vary the two one at a time.
    bool msbFirst = true;
    // Pixel bytes after the header and colours; -1: exactly the image.
    long pixelBytes = -1;
    // The file cut to this many bytes; -1: whole.
    long fileSize = -1;
};

// The version 7 is written as 00 00 00 07 with the most significant byte first, and as 07 00 00 00
// otherwise.
void PutWord(std::vector<unsigned char>& out, std::size_t at, std::uint32_t value, bool msbFirst)
{
    for (int i = 0; i < 4; ++i) {
        const int shift = msbFirst ? 24 - 8 * i : 8 * i;
        out[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(value >> shift);
    }
}

std::vector<unsigned char> Bytes(const Header& h)
{
    // The row length is widened before it is multiplied, so a large height cannot wrap at 32 bits.
    // The default header needs 16 * 3 = 48 bytes.
    const std::size_t pixels =
        h.pixelBytes >= 0 ? static_cast<std::size_t>(h.pixelBytes) : std::size_t{h.bytesPerLine} * h.height;
    // At least 100 bytes are set aside even when the header claims fewer, as in the row with 96,
    // because all 25 words are written below. Each colour entry takes 12 bytes. The default file
    // is 108 + 0 + 48 = 156 bytes.
    std::vector<unsigned char> out(std::max<std::size_t>(h.headerSize, 100) + 12 * std::size_t{h.colors} + pixels, 0);
    const std::uint32_t words[25] = {h.headerSize, h.version, h.format, h.depth, h.width, h.height, 0, h.byteOrder,
                                     32, 0, 32, h.bitsPerPixel, h.bytesPerLine, 4, 0xff0000, 0xff00, 0xff, 8, 256,
                                     h.colors, h.width, h.height, 0, 0, 0};
    for (std::size_t i = 0; i < 25; ++i) PutWord(out, 4 * i, words[i], h.msbFirst);
    // The cut comes last, so the header can go on claiming more than the file holds.
    if (h.fileSize >= 0) out.resize(static_cast<std::size_t>(h.fileSize));
    return out;
}

struct Case {
    const char* name;
    Header header;
    bool ok;
};

// Each row starts from a fresh good header and changes only what it names. A plain function
// pointer is enough, since the lambdas capture nothing.
Header With(void (*change)(Header&))
{
    Header h;
    change(h);
    return h;
}

class XwdHeader : public testing::TestWithParam<Case> {};

TEST_P(XwdHeader, ReadsOrRefuses)
{
    const Case& c = GetParam();
    const std::vector<unsigned char> bytes = Bytes(c.header);
    const OnScreen::XwdRead read = OnScreen::ReadXwdHeader(bytes.data(), bytes.size());
    EXPECT_EQ(read.ok, c.ok) << read.error;
    // An error text is present exactly when the header is refused, so callers can rely on either
    // sign.
    EXPECT_EQ(read.error.empty(), c.ok);
    // After a refusal the image's fields are not checked, and nothing here promises what they
    // hold.
    if (!c.ok) return;
    EXPECT_EQ(read.image.width, c.header.width);
    EXPECT_EQ(read.image.height, c.header.height);
    EXPECT_EQ(read.image.bytesPerLine, c.header.bytesPerLine);
    // Pixels follow the header and the colour entries: with three colours, 108 + 12 * 3 = 144.
    EXPECT_EQ(read.image.pixelOffset, c.header.headerSize + 12u * c.header.colors);
    EXPECT_EQ(read.image.pixelsMsbFirst, c.header.byteOrder == 1);
}

// Several refusals sit just past a limit: rows of 15 bytes where four pixels need 16, 47 pixel
// bytes where three rows need 48, a depth of 33 in 32 bits. Sizes claimed by the header are held
// against the file: 4000 rows of 16 bytes need 64000 bytes and only 48 are there. Padding is
// accepted, so 20 bytes a row is good. Sixteen-bit pixels need 4 * 2 = 8 bytes a row.
INSTANTIATE_TEST_SUITE_P(
    Headers, XwdHeader,
    testing::Values(
        Case{"BigEndianHeader", Header{}, true},
        Case{"LittleEndianHeader", With([](Header& h) { h.msbFirst = false; }), true},
        Case{"PixelsMostSignificantFirst", With([](Header& h) { h.byteOrder = 1; }), true},
        Case{"ColourEntriesBeforeThePixels", With([](Header& h) { h.colors = 3; }), true},
        Case{"RowsPaddedPastTheirPixels", With([](Header& h) { h.bytesPerLine = 20; }), true},
        Case{"SixteenBitPixels", With([](Header& h) { h.bitsPerPixel = 16; h.depth = 16; h.bytesPerLine = 8; }), true},
        Case{"OtherVersion", With([](Header& h) { h.version = 6; }), false},
        Case{"HeaderSizeBelowTheFixedWords", With([](Header& h) { h.headerSize = 96; }), false},
        Case{"HeaderSizePastTheFile", With([](Header& h) { h.headerSize = 4096; h.fileSize = 4000; }), false},
        Case{"NotZFormat", With([](Header& h) { h.format = 1; }), false},
        Case{"TwelveBitsAPixel", With([](Header& h) { h.bitsPerPixel = 12; h.depth = 12; }), false},
        Case{"DepthBeyondItsBits", With([](Header& h) { h.depth = 33; }), false},
        Case{"NoWidth", With([](Header& h) { h.width = 0; }), false},
        Case{"WidthBeyondAnyScreen", With([](Header& h) { h.width = 1u << 20; h.pixelBytes = 16; }), false},
        Case{"RowsShorterThanTheirPixels", With([](Header& h) { h.bytesPerLine = 15; }), false},
        Case{"LastRowCutShort", With([](Header& h) { h.pixelBytes = 16 * 3 - 1; }), false},
        Case{"HeightPastTheFile", With([](Header& h) { h.height = 4000; h.pixelBytes = 48; }), false},
        Case{"ColourCountPushingPixelsOut", With([](Header& h) { h.colors = 1000; h.pixelBytes = 0; }), false},
        Case{"ColourCountBeyondAnyVisual", With([](Header& h) { h.colors = 1u << 20; h.pixelBytes = 0; h.fileSize = 200; }), false}),
    [](const testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });

TEST(XwdHeaderBytes, ShortOrMissingBytesAreRefused)
{
    const std::vector<unsigned char> bytes = Bytes(Header{});
    // The buffer itself is complete and only the stated size is short, so the size must be obeyed.
    // Four bytes cover just the first word, and 99 is one short of the fixed words.
    for (std::size_t size : {std::size_t{0}, std::size_t{4}, std::size_t{99}}) {
        const OnScreen::XwdRead read = OnScreen::ReadXwdHeader(bytes.data(), size);
        EXPECT_FALSE(read.ok) << size;
    }
    // A size of 200 would be long enough, so the null pointer has to be noticed by itself.
    EXPECT_FALSE(OnScreen::ReadXwdHeader(nullptr, 200).ok);
}

}  // namespace

/*
 * Builds a placeable metafile in memory as little-endian bytes. Each drawing call turns its
 * arguments into 16-bit words and passes them to Append, which adds one record to body_ and keeps
 * the largest record size up to date. The create calls also count objects. Finish needs these
 * totals for the headers, so it runs after the last drawing call, puts the headers in front of the
 * collected records and closes with an end record.
 */
#include "modules/formats/MetafileWriter.h"

#include <algorithm>

namespace PictureFormat {

namespace {

void Put16(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    Put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<std::uint16_t>(v >> 16));
}

// Text as 16-bit words, padded to an even length.
std::vector<std::uint16_t> TextWords(std::string_view text)
{
    std::vector<std::uint16_t> words;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const auto lo = static_cast<std::uint8_t>(text[i]);
        // An odd last byte gets a zero high half: "ABC" becomes 0x4241, 0x0043.
        const auto hi = i + 1 < text.size() ? static_cast<std::uint8_t>(text[i + 1]) : 0;
        words.push_back(static_cast<std::uint16_t>(lo | (hi << 8)));
    }
    return words;
}

}  // namespace

MetafileWriter::MetafileWriter(std::int16_t right, std::int16_t bottom) : right_(right), bottom_(bottom) {}

void MetafileWriter::Append(std::uint16_t function, const std::vector<std::uint16_t>& words)
{
    // Sizes count 16-bit words, including two for the size itself and one for the function. A
    // SelectObject with its single parameter is therefore 4 words, or 8 bytes.
    const auto size = static_cast<std::uint32_t>(3 + words.size());
    largestRecord_ = std::max(largestRecord_, size);
    Put32(body_, size);
    Put16(body_, function);
    for (std::uint16_t w : words)
        Put16(body_, w);
}

void MetafileWriter::Record(std::uint16_t function, std::initializer_list<std::int16_t> params)
{
    std::vector<std::uint16_t> words;
    for (std::int16_t p : params)
        words.push_back(static_cast<std::uint16_t>(p));
    Append(function, words);
}

void MetafileWriter::CreatePen(std::int16_t style, std::int16_t width, std::uint32_t color)
{
    // The width is stored as a point, so a zero y word stands between it and the colour, which
    // goes low word first.
    Append(MetaRecord::CreatePenIndirect,
           {static_cast<std::uint16_t>(style), static_cast<std::uint16_t>(width), 0,
            static_cast<std::uint16_t>(color & 0xFFFF), static_cast<std::uint16_t>(color >> 16)});
    // Only the create methods raise this count; a create function sent through Record would not be
    // in the header's object total.
    ++objects_;
}

void MetafileWriter::CreateBrush(std::int16_t style, std::uint32_t color)
{
    // The trailing zero is the hatch word, which keeps the record at its full length.
    Append(MetaRecord::CreateBrushIndirect,
           {static_cast<std::uint16_t>(style), static_cast<std::uint16_t>(color & 0xFFFF),
            static_cast<std::uint16_t>(color >> 16), 0});
    ++objects_;
}

void MetafileWriter::CreateFont(std::int16_t height, std::int16_t weight, bool italic, std::string_view face)
{
    // The font record: height, width, escapement, orientation, weight, then
    // bytes italic, underline, strike-out, character set, three precisions,
    // pitch and family, then the face in 32 bytes.
    std::vector<std::uint16_t> words{static_cast<std::uint16_t>(height), 0, 0, 0, static_cast<std::uint16_t>(weight),
                                     static_cast<std::uint16_t>(italic ? 1 : 0), 0, 0, 0};
    // Cutting at 31 characters leaves at least one NUL in the 32-byte field, so the face name is
    // terminated however long it was.
    std::string name(face.substr(0, 31));
    name.resize(32, '\0');
    for (std::uint16_t w : TextWords(name))
        words.push_back(w);
    Append(MetaRecord::CreateFontIndirect, words);
    ++objects_;
}

void MetafileWriter::TextOut(std::int16_t x, std::int16_t y, std::string_view text)
{
    // The length is in characters, without the padding byte, so a reader can tell an odd text from
    // an even one. The coordinates follow the text here, y first.
    std::vector<std::uint16_t> words{static_cast<std::uint16_t>(text.size())};
    for (std::uint16_t w : TextWords(text))
        words.push_back(w);
    words.push_back(static_cast<std::uint16_t>(y));
    words.push_back(static_cast<std::uint16_t>(x));
    Append(MetaRecord::TextOut, words);
}

void MetafileWriter::ExtTextOut(std::int16_t x, std::int16_t y, std::string_view text,
                                const std::vector<std::int16_t>& advances)
{
    // Unlike TextOut, the position comes first. The zero option word means no clipping rectangle
    // follows, so the text starts right after it.
    std::vector<std::uint16_t> words{static_cast<std::uint16_t>(y), static_cast<std::uint16_t>(x),
                                     static_cast<std::uint16_t>(text.size()), 0};
    for (std::uint16_t w : TextWords(text))
        words.push_back(w);
    for (std::int16_t a : advances)
        words.push_back(static_cast<std::uint16_t>(a));
    Append(MetaRecord::ExtTextOut, words);
}

// Leaves body_ and the totals as they are, working on a fresh buffer, so a second call gives the
// same bytes.
std::vector<std::uint8_t> MetafileWriter::Finish()
{
    std::vector<std::uint8_t> out;
    Put32(out, WindowsMetafile::kPlaceableKey);
    Put16(out, 0);
    for (std::int16_t v : {std::int16_t{0}, std::int16_t{0}, right_, bottom_})
        Put16(out, static_cast<std::uint16_t>(v));
    Put16(out, 1000);  // units per inch
    Put32(out, 0);
    // The checksum: every 16-bit word before it xor-ed.
    std::uint16_t sum = 0;
    // At this point out holds exactly 20 bytes, ten words. The sum has to be taken before anything
    // more is appended.
    for (std::size_t i = 0; i < out.size(); i += 2)
        sum ^= static_cast<std::uint16_t>(out[i] | (out[i + 1] << 8));
    Put16(out, sum);
    // The file size leaves out the placeable header and counts the 3-word end record: with no
    // records it is 18 / 2 + 3 = 12 words.
    const std::size_t words = (WindowsMetafile::kHeaderSize + body_.size()) / 2 + 3;
    Put16(out, 1);  // in memory
    Put16(out, WindowsMetafile::kHeaderSize / 2);
    Put16(out, 0x0300);
    Put32(out, static_cast<std::uint32_t>(words));
    Put16(out, objects_);
    // The end record bypasses Append, so its 3 words are the minimum for an otherwise empty
    // picture.
    Put32(out, std::max<std::uint32_t>(largestRecord_, 3));
    Put16(out, 0);
    out.insert(out.end(), body_.begin(), body_.end());
    Put32(out, 3);
    Put16(out, MetaRecord::Eof);
    return out;
}

}  // namespace PictureFormat

/*
 * Turns the packed bytes of a form layout into a list of records. Read walks the blob from its
 * start: RecordLength sizes the record at the current offset and checks that it fits, DecodeRecord
 * then picks its fields from fixed offsets with no checks of its own, and the walk steps on by
 * that length. A record is found only through the length of the one before it, so the first that
 * can't be sized ends the walk. Nothing is kept between calls; the result lives in the returned
 * Layout.
 */
#include "forms/window/FormLayout.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <strings.h>

#include "foundation/strings/StrHelpers.h"

namespace FormLayout {

namespace {

// Builds the number byte by byte, so neither alignment nor the host's byte order matters: 0x2C
// 0x01 gives 0x012C, which is 300. The caller makes sure both bytes exist.
std::uint16_t U16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::int16_t I16(const unsigned char* p)
{
    return static_cast<std::int16_t>(U16(p));
}

std::uint32_t U32(const unsigned char* p)
{
    // Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or
    // more would be shifted into the sign bit.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::int32_t I32(const unsigned char* p)
{
    return static_cast<std::int32_t>(U32(p));
}

// Subtracts in 64 bits and caps the result. From -2,000,000,000 to 2,000,000,000 is 4,000,000,000,
// which comes back as 2,147,483,647. The callers pass the smaller end first, so the result is not
// negative.
std::int32_t Extent(std::int32_t from, std::int32_t to)
{
    const std::int64_t extent = static_cast<std::int64_t>(to) - from;
    return static_cast<std::int32_t>(std::min<std::int64_t>(extent, INT32_MAX));
}

// A fixed text array: up to its first NUL, never past its own bytes.
std::string FixedText(const unsigned char* p, std::size_t bytes)
{
    const void* nul = std::memchr(p, 0, bytes);
    const std::size_t length = nul ? static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - p) : bytes;
    return AnsiToUtf8(p, length);
}

// Windows-1252 0x80..0x9F; 0 where the code page leaves a hole.
constexpr std::uint16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

// Unpacks one byte per part from the lowest up, the reverse of Value(): 0x07000A01 gives face 1,
// 10 points, style 0 and weight 7.
FontSpec FontSpec::FromValue(std::uint32_t value)
{
    FontSpec spec;
    spec.face = static_cast<std::uint8_t>(value & 0xFF);
    spec.points = static_cast<std::uint8_t>((value >> 8) & 0xFF);
    spec.style = static_cast<std::uint8_t>((value >> 16) & 0xFF);
    spec.weight = static_cast<std::uint8_t>((value >> 24) & 0xFF);
    return spec;
}

std::uint32_t FontSpec::Value() const
{
    return static_cast<std::uint32_t>(face) | (static_cast<std::uint32_t>(points) << 8) |
           (static_cast<std::uint32_t>(style) << 16) | (static_cast<std::uint32_t>(weight) << 24);
}

// Lists the types for which DecodeRecord reads an item number. FindItem tests this first, so a
// text block or line can't match through whatever number its record holds by default.
bool Record::IsItem() const
{
    switch (type) {
    case RecordType::DataField:
    case RecordType::OptionField:
    case RecordType::CheckBoxField:
    case RecordType::ComboField:
    case RecordType::HotSpot: return true;
    default: return false;
    }
}

// Compares the whole name without regard to case: "EXIT" matches, "Exit1" does not.
bool Record::IsExit() const
{
    return type == RecordType::DataField && strcasecmp(fieldName.c_str(), "Exit") == 0;
}

// The pointer leads into records, so it is good only until that vector changes or the Layout goes
// away.
const Record* Layout::FindItem(int item) const
{
    for (const Record& record : records)
        if (record.IsItem() && record.item == item)
            return &record;
    return nullptr;
}

// Converts by range: below 0x80 the byte is copied, 0x80 to 0x9F goes through the table (0x80
// becomes U+20AC, the hole 0x81 becomes U+FFFD), and from 0xA0 up the byte already is its code
// point, so 0xE9 is U+00E9. A NUL within length is copied like any other byte; FixedText cuts the
// text before calling.
std::string AnsiToUtf8(const unsigned char* text, std::size_t length)
{
    std::string out;
    out.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char c = text[i];
        if (c < 0x80)
            out += static_cast<char>(c);
        else if (c < 0xA0)
            AppendUtf8(out, kCp1252High[c - 0x80] ? kCp1252High[c - 0x80] : 0xFFFD);
        else
            AppendUtf8(out, c);
    }
    return out;
}

// Answers 0 both for an unknown type and for a record that does not fit; Read tells the two apart.
std::size_t RecordLength(const unsigned char* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::size_t length = 0;
    switch (static_cast<RecordType>(data[0])) {
    case RecordType::PageHeader: length = kPageHeaderSize; break;
    case RecordType::TextBlock:
        // The text's byte count is stored in the fixed part, so that part must be present before
        // the count is read.
        if (size < kTextBlockFixedSize)
            return 0;
        length = kTextBlockFixedSize + U16(data + 37);
        break;
    case RecordType::DataField: length = kDataFieldSize; break;
    case RecordType::Line: length = kLineSize; break;
    case RecordType::OptionField: length = kOptionFieldSize; break;
    case RecordType::CheckBoxField: length = kCheckBoxFieldSize; break;
    case RecordType::ComboField: length = kComboFieldSize; break;
    case RecordType::Shape: length = kShapeSize; break;
    case RecordType::HotSpot: length = kHotSpotSize; break;
    default: return 0;
    }
    // A record that ends exactly at the end of the data still fits.
    return length <= size ? length : 0;
}

// Relies on length coming from RecordLength for the same bytes, because nothing is bounds-checked
// here. Members that a type does not set keep the defaults of Record.
Record DecodeRecord(const unsigned char* p, std::size_t length, std::size_t offset)
{
    Record r;
    r.type = static_cast<RecordType>(p[0]);
    r.offset = offset;
    r.length = length;
    switch (r.type) {
    case RecordType::PageHeader:
        r.font = FontSpec::FromValue(U32(p + 2));
        r.pageHeight = I32(p + 6);
        r.pageWidth = I32(p + 10);
        r.background = U32(p + 14);
        r.textColor = U32(p + 18);
        r.secondColor = U32(p + 22);
        r.height = r.pageHeight;
        r.width = r.pageWidth;
        break;
    case RecordType::TextBlock: {
        r.frame = p[1] != 0;
        r.font = FontSpec::FromValue(U32(p + 2));
        r.formatFlags = p[6];
        r.top = I32(p + 7);
        r.left = I32(p + 11);
        r.height = I32(p + 15);
        r.width = I32(p + 19);
        r.leaderEnd = I32(p + 23);
        r.visible = p[28] != 0;
        r.background = U32(p + 29);
        r.textColor = U32(p + 33);
        // The caption ends at a NUL and at the longest caption shown; the
        // record still takes its whole stored length.
        const std::size_t stored = length - kTextBlockFixedSize;
        r.text = FixedText(p + kTextBlockFixedSize, std::min(stored, kMaxCaptionBytes));
        break;
    }
    case RecordType::DataField:
        r.frame = p[1] != 0;
        r.item = I16(p + 6);
        r.formatFlags = p[9];
        r.row = I16(p + 10);
        r.top = I32(p + 12);
        r.left = I32(p + 16);
        r.height = I32(p + 20);
        r.width = I32(p + 24);
        r.fieldName = FixedText(p + 29, kFieldNameBytes);
        r.background = U32(p + 93);
        r.textColor = U32(p + 97);
        break;
    case RecordType::Line:
        r.lineColor = U32(p + 1);
        r.y1 = I32(p + 6);
        r.x1 = I32(p + 10);
        r.y2 = I32(p + 14);
        r.x2 = I32(p + 18);
        // The ends may be stored in either order, so the box is built from the smaller and larger
        // of each. A line from x 300, y 50 to x 100, y 80 gets left 100, top 50, width 200 and
        // height 30, while x1 to y2 keep the slant for drawing.
        r.left = std::min(r.x1, r.x2);
        r.top = std::min(r.y1, r.y2);
        // Ends far apart would overflow a 32-bit extent.
        r.width = Extent(r.left, std::max(r.x1, r.x2));
        r.height = Extent(r.top, std::max(r.y1, r.y2));
        break;
    case RecordType::OptionField:
        r.font = FontSpec::FromValue(U32(p + 1));
        r.visible = p[5] != 0;
        r.top = I32(p + 6);
        r.left = I32(p + 10);
        r.height = I32(p + 14);
        r.width = I32(p + 18);
        r.row = I16(p + 22);
        r.item = I16(p + 24);
        r.alignment = p[26];
        r.fieldName = FixedText(p + 27, kFieldNameBytes);
        r.text = FixedText(p + 91, kLabelBytes);
        r.groupLink = FixedText(p + 347, kLabelBytes);
        r.background = U32(p + 603);
        r.textColor = U32(p + 607);
        break;
    case RecordType::CheckBoxField:
        r.font = FontSpec::FromValue(U32(p + 1));
        r.visible = p[5] != 0;
        r.boxed = p[6] != 0;
        r.top = I32(p + 7);
        r.left = I32(p + 11);
        r.height = I32(p + 15);
        r.width = I32(p + 19);
        r.row = I16(p + 23);
        r.item = I16(p + 25);
        r.alignment = p[27];
        r.fieldName = FixedText(p + 28, kFieldNameBytes);
        r.text = FixedText(p + 92, kLabelBytes);
        r.groupLink = FixedText(p + 348, kLabelBytes);
        r.textColor = U32(p + 604);
        break;
    case RecordType::ComboField:
        r.visible = p[5] != 0;
        r.top = I32(p + 6);
        r.left = I32(p + 10);
        r.height = I32(p + 14);
        r.width = I32(p + 18);
        r.row = I16(p + 22);
        r.item = I16(p + 24);
        r.fieldName = FixedText(p + 26, kFieldNameBytes);
        r.background = U32(p + 346);
        break;
    case RecordType::Shape:
        r.shapeKind = p[1];
        r.penStyle = p[2];
        r.penWidth = p[3];
        r.top = I32(p + 5);
        r.left = I32(p + 9);
        r.height = I32(p + 13);
        r.width = I32(p + 17);
        r.penColor = U32(p + 23);
        r.fillColor = U32(p + 27);
        break;
    case RecordType::HotSpot:
        r.top = I32(p + 6);
        r.left = I32(p + 10);
        r.height = I32(p + 14);
        r.width = I32(p + 18);
        r.row = I16(p + 22);
        r.item = I16(p + 24);
        r.fieldName = FixedText(p + 26, kFieldNameBytes);
        break;
    }
    return r;
}

// An empty blob gives no records and counts as Complete.
Layout Read(const unsigned char* data, std::size_t size)
{
    Layout layout;
    std::size_t offset = 0;
    while (offset < size) {
        const std::size_t left = size - offset;
        const std::size_t length = RecordLength(data + offset, left);
        if (length == 0) {
            // At least one byte is left inside the loop, so the type byte can be read. A known
            // type here means that the record was cut short.
            const auto type = static_cast<RecordType>(data[offset]);
            const bool known = type == RecordType::PageHeader || type == RecordType::TextBlock ||
                               type == RecordType::DataField || type == RecordType::Line ||
                               type == RecordType::OptionField || type == RecordType::CheckBoxField ||
                               type == RecordType::ComboField || type == RecordType::Shape ||
                               type == RecordType::HotSpot;
            layout.end = known ? WalkEnd::Truncated : WalkEnd::UnknownType;
            break;
        }
        layout.records.push_back(DecodeRecord(data + offset, length, offset));
        // The length is above 0 and no more than what is left, so the walk moves forward each time
        // and never passes size.
        offset += length;
    }
    // Equals size after a complete walk; otherwise it is the offset of the record that could not
    // be read.
    layout.endOffset = offset;
    // Only a header in first place sets the size; one found later stays in the list without
    // touching it.
    if (!layout.records.empty() && layout.records.front().type == RecordType::PageHeader) {
        layout.pageHeight = layout.records.front().pageHeight;
        layout.pageWidth = layout.records.front().pageWidth;
    }
    return layout;
}

Layout Read(const std::vector<unsigned char>& blob)
{
    return Read(blob.data(), blob.size());
}

const char* WalkEndName(WalkEnd end)
{
    switch (end) {
    case WalkEnd::Complete: return "complete";
    case WalkEnd::UnknownType: return "unknown record type";
    case WalkEnd::Truncated: return "truncated record";
    }
    return "";
}

}  // namespace FormLayout

#include "modules/formats/LayoutFormat.h"
#include "foundation/strings/StrHelpers.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <strings.h>

namespace LayoutFormat {

namespace {

// --- the record formats ---

// Members in the order RecordFormat declares them.
const RecordFormat kFormats[] = {
    {.type = RecordType::PageHeader, .size = kPageHeaderSize, .font = 2, .background = 14, .textColor = 18,
     .pageSize = 6, .secondColor = 22},
    {.type = RecordType::TextBlock, .size = kTextBlockFixedSize, .frame = 1, .font = 2, .formatFlags = 6, .box = 7,
     .visible = 28, .background = 29, .textColor = 33, .leaderEnd = 23, .textLength = 37},
    {.type = RecordType::DataField, .size = kDataFieldSize, .frame = 1, .formatFlags = 9, .box = 12, .row = 10,
     .item = 6, .fieldName = 29, .background = 93, .textColor = 97},
    {.type = RecordType::Line, .size = kLineSize, .ends = 6, .lineColor = 1},
    {.type = RecordType::OptionField, .size = kOptionFieldSize, .font = 1, .box = 6, .visible = 5, .row = 22,
     .item = 24, .alignment = 26, .fieldName = 27, .label = 91, .groupLink = 347, .background = 603,
     .textColor = 607},
    {.type = RecordType::CheckBoxField, .size = kCheckBoxFieldSize, .font = 1, .box = 7, .visible = 5, .boxed = 6,
     .row = 23, .item = 25, .alignment = 27, .fieldName = 28, .label = 92, .groupLink = 348, .textColor = 604},
    {.type = RecordType::ComboField, .size = kComboFieldSize, .box = 6, .visible = 5, .row = 22, .item = 24,
     .fieldName = 26, .background = 346},
    {.type = RecordType::Shape, .size = kShapeSize, .box = 5, .shapeKind = 1, .penStyle = 2, .penWidth = 3,
     .penColor = 23, .fillColor = 27},
    {.type = RecordType::HotSpot, .size = kHotSpotSize, .box = 6, .row = 22, .item = 24, .fieldName = 26},
};

// --- little-endian values ---

std::uint16_t U16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t U32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void Put16(unsigned char* p, std::uint32_t v)
{
    p[0] = static_cast<unsigned char>(v & 0xFF);
    p[1] = static_cast<unsigned char>((v >> 8) & 0xFF);
}

void Put32(unsigned char* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
}

std::int32_t Extent(std::int32_t from, std::int32_t to)
{
    const std::int64_t extent = static_cast<std::int64_t>(to) - from;
    return static_cast<std::int32_t>(std::min<std::int64_t>(extent, INT32_MAX));
}

// --- one walk over the members, for both directions ---

// Reads members from a stored record; an offset of 0 (not stored) leaves the
// member alone.
struct MemberReader {
    const unsigned char* p;

    void Byte(std::size_t at, std::uint8_t& v) const { if (at) v = p[at]; }
    void Byte(std::size_t at, std::uint32_t& v) const { if (at) v = p[at]; }
    void Flag(std::size_t at, bool& v) const { if (at) v = p[at] != 0; }
    void Short(std::size_t at, std::int16_t& v) const { if (at) v = static_cast<std::int16_t>(U16(p + at)); }
    void Word(std::size_t at, std::uint32_t& v) const { if (at) v = U32(p + at); }
    void Word(std::size_t at, std::int32_t& v) const { if (at) v = static_cast<std::int32_t>(U32(p + at)); }
    void Font(std::size_t at, FontSpec& v) const
    {
        if (at) {
            const FontSpec spec = FontSpec::FromValue(U32(p + at));
            v = spec;
        }
    }
    // A fixed text array: up to its first NUL, never past its own bytes.
    void Text(std::size_t at, std::size_t bytes, std::string& v) const
    {
        if (!at)
            return;
        const void* nul = std::memchr(p + at, 0, bytes);
        const std::size_t length =
            nul ? static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - (p + at)) : bytes;
        v = Cp1252ToUtf8(p + at, length);
    }
};

// Writes members into a zeroed record.
struct MemberWriter {
    unsigned char* p;

    void Byte(std::size_t at, std::uint32_t v) const { if (at) p[at] = static_cast<unsigned char>(v & 0xFF); }
    void Flag(std::size_t at, bool v) const { if (at) p[at] = v ? 1 : 0; }
    void Short(std::size_t at, std::int16_t v) const { if (at) Put16(p + at, static_cast<std::uint16_t>(v)); }
    void Word(std::size_t at, std::uint32_t v) const { if (at) Put32(p + at, v); }
    void Word(std::size_t at, std::int32_t v) const { if (at) Put32(p + at, static_cast<std::uint32_t>(v)); }
    void Font(std::size_t at, const FontSpec& v) const { if (at) Put32(p + at, v.Value()); }
    // A fixed text array, cut so that its NUL always fits.
    void Text(std::size_t at, std::size_t bytes, const std::string& v) const
    {
        if (!at)
            return;
        const std::string stored = Utf8ToCp1252(v);
        std::memcpy(p + at, stored.data(), std::min(stored.size(), bytes - 1));
    }
};

// Four 32-bit values in a row, where stored.
template <typename Io, typename Int>
void Quad(const Io& io, std::size_t at, Int& a, Int& b, Int& c, Int& d)
{
    if (!at)
        return;
    io.Word(at, a);
    io.Word(at + 4, b);
    io.Word(at + 8, c);
    io.Word(at + 12, d);
}

// Every fixed member of a record, read or written (Record or const Record).
template <typename Io, typename R>
void Transfer(const RecordFormat& f, R& r, const Io& io)
{
    io.Flag(f.frame, r.frame);
    io.Font(f.font, r.font);
    io.Byte(f.formatFlags, r.formatFlags);
    Quad(io, f.box, r.top, r.left, r.height, r.width);
    io.Flag(f.visible, r.visible);
    io.Flag(f.boxed, r.boxed);
    io.Short(f.row, r.row);
    io.Short(f.item, r.item);
    io.Byte(f.alignment, r.alignment);
    io.Text(f.fieldName, kFieldNameBytes, r.fieldName);
    io.Text(f.label, kLabelBytes, r.text);
    io.Text(f.groupLink, kLabelBytes, r.groupLink);
    io.Word(f.background, r.background);
    io.Word(f.textColor, r.textColor);
    io.Word(f.leaderEnd, r.leaderEnd);
    if (f.pageSize) {
        io.Word(f.pageSize, r.pageHeight);
        io.Word(f.pageSize + 4, r.pageWidth);
    }
    io.Word(f.secondColor, r.secondColor);
    Quad(io, f.ends, r.y1, r.x1, r.y2, r.x2);
    io.Word(f.lineColor, r.lineColor);
    io.Byte(f.shapeKind, r.shapeKind);
    io.Byte(f.penStyle, r.penStyle);
    io.Byte(f.penWidth, r.penWidth);
    io.Word(f.penColor, r.penColor);
    io.Word(f.fillColor, r.fillColor);
}

// --- Windows-1252 ---

// 0x80..0x9F; 0 where the code page leaves a hole. The other bytes are the
// Unicode code points of the same value.
constexpr std::uint16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The code point of the UTF-8 sequence at text[i]; i moves past it. A cut
// sequence takes the bytes that are there.
std::uint32_t NextCodePoint(const std::string& text, std::size_t& i)
{
    const auto c = static_cast<unsigned char>(text[i]);
    std::uint32_t code = c;
    std::size_t n = 1;
    if (c >= 0xF0)
        n = 4, code = c & 0x07;
    else if (c >= 0xE0)
        n = 3, code = c & 0x0F;
    else if (c >= 0xC0)
        n = 2, code = c & 0x1F;
    if (i + n > text.size())
        n = text.size() - i;
    for (std::size_t k = 1; k < n; ++k)
        code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += n;
    return code;
}

}  // namespace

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

bool Record::IsExit() const
{
    return type == RecordType::DataField && strcasecmp(fieldName.c_str(), "Exit") == 0;
}

const std::vector<RecordFormat>& AllFormats()
{
    static const std::vector<RecordFormat> formats(std::begin(kFormats), std::end(kFormats));
    return formats;
}

const RecordFormat* FormatOf(std::uint8_t type)
{
    for (const RecordFormat& format : AllFormats())
        if (static_cast<std::uint8_t>(format.type) == type)
            return &format;
    return nullptr;
}

std::size_t RecordLength(const unsigned char* data, std::size_t size)
{
    const RecordFormat* format = size == 0 ? nullptr : FormatOf(data[0]);
    if (format == nullptr || size < format->size)
        return 0;
    const std::size_t length = format->size + (format->textLength ? U16(data + format->textLength) : 0);
    return length <= size ? length : 0;
}

Record Decode(const unsigned char* data, std::size_t length, std::size_t offset)
{
    Record r;
    r.type = static_cast<RecordType>(data[0]);
    r.offset = offset;
    r.length = length;
    const RecordFormat* f = FormatOf(data[0]);
    if (f == nullptr)
        return r;
    Transfer(*f, r, MemberReader{data});
    if (f->textLength) {
        // The caption ends at a NUL and at the longest caption shown; the
        // record still takes its whole stored length.
        MemberReader{data}.Text(f->size, std::min(length - f->size, kMaxCaptionBytes), r.text);
    }
    if (f->pageSize) {
        r.height = r.pageHeight;
        r.width = r.pageWidth;
    }
    if (f->ends) {
        r.left = std::min(r.x1, r.x2);
        r.top = std::min(r.y1, r.y2);
        // Ends far apart would overflow a 32-bit extent.
        r.width = Extent(r.left, std::max(r.x1, r.x2));
        r.height = Extent(r.top, std::max(r.y1, r.y2));
    }
    return r;
}

bool Encode(const Record& record, std::vector<unsigned char>& out)
{
    const RecordFormat* f = FormatOf(static_cast<std::uint8_t>(record.type));
    if (f == nullptr)
        return false;
    const std::string caption = f->textLength ? Utf8ToCp1252(record.text) : std::string();
    if (caption.size() > kMaxCaptionBytes)
        return false;
    std::vector<unsigned char> bytes(f->size + caption.size(), 0);
    bytes[0] = static_cast<unsigned char>(record.type);
    Transfer(*f, record, MemberWriter{bytes.data()});
    if (f->textLength) {
        Put16(bytes.data() + f->textLength, static_cast<std::uint32_t>(caption.size()));
        std::memcpy(bytes.data() + f->size, caption.data(), caption.size());
    }
    out.insert(out.end(), bytes.begin(), bytes.end());
    return true;
}

void SetPageHeight(std::vector<unsigned char>& blob, std::int32_t height)
{
    const RecordFormat& header = *FormatOf(static_cast<std::uint8_t>(RecordType::PageHeader));
    if (blob.size() >= header.size && blob[0] == static_cast<unsigned char>(RecordType::PageHeader))
        Put32(blob.data() + header.pageSize, static_cast<std::uint32_t>(height));
}

std::string Cp1252ToUtf8(const unsigned char* text, std::size_t length)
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

std::string Utf8ToCp1252(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const std::uint32_t code = NextCodePoint(text, i);
        if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
            out += static_cast<char>(code);
            continue;
        }
        char mapped = '?';
        for (std::size_t k = 0; k < 32; ++k)
            if (kCp1252High[k] != 0 && kCp1252High[k] == code)
                mapped = static_cast<char>(0x80 + k);
        out += mapped;
    }
    return out;
}

}  // namespace LayoutFormat

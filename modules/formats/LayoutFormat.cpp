#include "modules/formats/LayoutFormat.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace LayoutFormat {

namespace {

// --- the record formats ---

RecordFormat PageHeaderFormat()
{
    RecordFormat f{RecordType::PageHeader, kPageHeaderSize};
    f.font = 2;
    f.pageSize = 6;
    f.background = 14;
    f.textColor = 18;
    f.secondColor = 22;
    return f;
}

RecordFormat TextBlockFormat()
{
    RecordFormat f{RecordType::TextBlock, kTextBlockFixedSize};
    f.frame = 1;
    f.font = 2;
    f.formatFlags = 6;
    f.box = 7;
    f.leaderEnd = 23;
    f.visible = 28;
    f.background = 29;
    f.textColor = 33;
    f.textLength = 37;
    return f;
}

RecordFormat DataFieldFormat()
{
    RecordFormat f{RecordType::DataField, kDataFieldSize};
    f.frame = 1;
    f.item = 6;
    f.formatFlags = 9;
    f.row = 10;
    f.box = 12;
    f.fieldName = 29;
    f.background = 93;
    f.textColor = 97;
    return f;
}

RecordFormat LineFormat()
{
    RecordFormat f{RecordType::Line, kLineSize};
    f.lineColor = 1;
    f.ends = 6;
    return f;
}

RecordFormat OptionFieldFormat()
{
    RecordFormat f{RecordType::OptionField, kOptionFieldSize};
    f.font = 1;
    f.visible = 5;
    f.box = 6;
    f.row = 22;
    f.item = 24;
    f.alignment = 26;
    f.fieldName = 27;
    f.label = 91;
    f.groupLink = 347;
    f.background = 603;
    f.textColor = 607;
    return f;
}

RecordFormat CheckBoxFieldFormat()
{
    RecordFormat f{RecordType::CheckBoxField, kCheckBoxFieldSize};
    f.font = 1;
    f.visible = 5;
    f.boxed = 6;
    f.box = 7;
    f.row = 23;
    f.item = 25;
    f.alignment = 27;
    f.fieldName = 28;
    f.label = 92;
    f.groupLink = 348;
    f.textColor = 604;
    return f;
}

RecordFormat ComboFieldFormat()
{
    RecordFormat f{RecordType::ComboField, kComboFieldSize};
    f.visible = 5;
    f.box = 6;
    f.row = 22;
    f.item = 24;
    f.fieldName = 26;
    f.background = 346;
    return f;
}

RecordFormat ShapeFormat()
{
    RecordFormat f{RecordType::Shape, kShapeSize};
    f.shapeKind = 1;
    f.penStyle = 2;
    f.penWidth = 3;
    f.box = 5;
    f.penColor = 23;
    f.fillColor = 27;
    return f;
}

RecordFormat HotSpotFormat()
{
    RecordFormat f{RecordType::HotSpot, kHotSpotSize};
    f.box = 6;
    f.row = 22;
    f.item = 24;
    f.fieldName = 26;
    return f;
}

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

std::int32_t I32(const unsigned char* p)
{
    return static_cast<std::int32_t>(U32(p));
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

// A fixed text array: up to its first NUL, never past its own bytes.
std::string FixedText(const unsigned char* p, std::size_t bytes)
{
    const void* nul = std::memchr(p, 0, bytes);
    const std::size_t length = nul ? static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - p) : bytes;
    return Cp1252ToUtf8(p, length);
}

// A fixed text array, cut so that its NUL always fits.
void PutFixedText(unsigned char* p, std::size_t bytes, const std::string& utf8)
{
    const std::string stored = Utf8ToCp1252(utf8);
    std::memcpy(p, stored.data(), std::min(stored.size(), bytes - 1));
}

// --- members shared by several types, each in one place ---

void DecodeCommon(const RecordFormat& f, const unsigned char* p, Record& r)
{
    if (f.frame)
        r.frame = p[f.frame] != 0;
    if (f.font)
        r.font = FontSpec::FromValue(U32(p + f.font));
    if (f.formatFlags)
        r.formatFlags = p[f.formatFlags];
    if (f.box) {
        r.top = I32(p + f.box);
        r.left = I32(p + f.box + 4);
        r.height = I32(p + f.box + 8);
        r.width = I32(p + f.box + 12);
    }
    if (f.visible)
        r.visible = p[f.visible] != 0;
    if (f.boxed)
        r.boxed = p[f.boxed] != 0;
    if (f.row)
        r.row = static_cast<std::int16_t>(U16(p + f.row));
    if (f.item)
        r.item = static_cast<std::int16_t>(U16(p + f.item));
    if (f.alignment)
        r.alignment = p[f.alignment];
    if (f.fieldName)
        r.fieldName = FixedText(p + f.fieldName, kFieldNameBytes);
    if (f.label)
        r.text = FixedText(p + f.label, kLabelBytes);
    if (f.groupLink)
        r.groupLink = FixedText(p + f.groupLink, kLabelBytes);
    if (f.background)
        r.background = U32(p + f.background);
    if (f.textColor)
        r.textColor = U32(p + f.textColor);
}

void DecodeOwn(const RecordFormat& f, const unsigned char* p, std::size_t length, Record& r)
{
    if (f.leaderEnd)
        r.leaderEnd = I32(p + f.leaderEnd);
    if (f.textLength) {
        // The caption ends at a NUL and at the longest caption shown; the
        // record still takes its whole stored length.
        r.text = FixedText(p + f.size, std::min(length - f.size, kMaxCaptionBytes));
    }
    if (f.pageSize) {
        r.pageHeight = I32(p + f.pageSize);
        r.pageWidth = I32(p + f.pageSize + 4);
        r.height = r.pageHeight;
        r.width = r.pageWidth;
    }
    if (f.secondColor)
        r.secondColor = U32(p + f.secondColor);
    if (f.ends) {
        r.y1 = I32(p + f.ends);
        r.x1 = I32(p + f.ends + 4);
        r.y2 = I32(p + f.ends + 8);
        r.x2 = I32(p + f.ends + 12);
        r.left = std::min(r.x1, r.x2);
        r.top = std::min(r.y1, r.y2);
        // Ends far apart would overflow a 32-bit extent.
        r.width = Extent(r.left, std::max(r.x1, r.x2));
        r.height = Extent(r.top, std::max(r.y1, r.y2));
    }
    if (f.lineColor)
        r.lineColor = U32(p + f.lineColor);
    if (f.shapeKind)
        r.shapeKind = p[f.shapeKind];
    if (f.penStyle)
        r.penStyle = p[f.penStyle];
    if (f.penWidth)
        r.penWidth = p[f.penWidth];
    if (f.penColor)
        r.penColor = U32(p + f.penColor);
    if (f.fillColor)
        r.fillColor = U32(p + f.fillColor);
}

void EncodeCommon(const RecordFormat& f, const Record& r, unsigned char* p)
{
    if (f.frame)
        p[f.frame] = r.frame ? 1 : 0;
    if (f.font)
        Put32(p + f.font, r.font.Value());
    if (f.formatFlags)
        p[f.formatFlags] = static_cast<unsigned char>(r.formatFlags & 0xFF);
    if (f.box) {
        Put32(p + f.box, static_cast<std::uint32_t>(r.top));
        Put32(p + f.box + 4, static_cast<std::uint32_t>(r.left));
        Put32(p + f.box + 8, static_cast<std::uint32_t>(r.height));
        Put32(p + f.box + 12, static_cast<std::uint32_t>(r.width));
    }
    if (f.visible)
        p[f.visible] = r.visible ? 1 : 0;
    if (f.boxed)
        p[f.boxed] = r.boxed ? 1 : 0;
    if (f.row)
        Put16(p + f.row, static_cast<std::uint16_t>(r.row));
    if (f.item)
        Put16(p + f.item, static_cast<std::uint16_t>(r.item));
    if (f.alignment)
        p[f.alignment] = r.alignment;
    if (f.fieldName)
        PutFixedText(p + f.fieldName, kFieldNameBytes, r.fieldName);
    if (f.label)
        PutFixedText(p + f.label, kLabelBytes, r.text);
    if (f.groupLink)
        PutFixedText(p + f.groupLink, kLabelBytes, r.groupLink);
    if (f.background)
        Put32(p + f.background, r.background);
    if (f.textColor)
        Put32(p + f.textColor, r.textColor);
}

void EncodeOwn(const RecordFormat& f, const Record& r, unsigned char* p)
{
    if (f.leaderEnd)
        Put32(p + f.leaderEnd, static_cast<std::uint32_t>(r.leaderEnd));
    if (f.pageSize) {
        Put32(p + f.pageSize, static_cast<std::uint32_t>(r.pageHeight));
        Put32(p + f.pageSize + 4, static_cast<std::uint32_t>(r.pageWidth));
    }
    if (f.secondColor)
        Put32(p + f.secondColor, r.secondColor);
    if (f.ends) {
        Put32(p + f.ends, static_cast<std::uint32_t>(r.y1));
        Put32(p + f.ends + 4, static_cast<std::uint32_t>(r.x1));
        Put32(p + f.ends + 8, static_cast<std::uint32_t>(r.y2));
        Put32(p + f.ends + 12, static_cast<std::uint32_t>(r.x2));
    }
    if (f.lineColor)
        Put32(p + f.lineColor, r.lineColor);
    if (f.shapeKind)
        p[f.shapeKind] = r.shapeKind;
    if (f.penStyle)
        p[f.penStyle] = r.penStyle;
    if (f.penWidth)
        p[f.penWidth] = r.penWidth;
    if (f.penColor)
        Put32(p + f.penColor, r.penColor);
    if (f.fillColor)
        Put32(p + f.fillColor, r.fillColor);
}

// --- Windows-1252 ---

// 0x80..0x9F; 0 where the code page leaves a hole. The other bytes are the
// Unicode code points of the same value.
constexpr std::uint16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void AppendUtf8(std::string& out, std::uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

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
    static const std::vector<RecordFormat> formats = {
        PageHeaderFormat(), TextBlockFormat(),     DataFieldFormat(),  LineFormat(),   OptionFieldFormat(),
        CheckBoxFieldFormat(), ComboFieldFormat(), ShapeFormat(),      HotSpotFormat()};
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
    if (const RecordFormat* format = FormatOf(data[0])) {
        DecodeCommon(*format, data, r);
        DecodeOwn(*format, data, length, r);
    }
    return r;
}

bool Encode(const Record& record, std::vector<unsigned char>& out)
{
    const RecordFormat* format = FormatOf(static_cast<std::uint8_t>(record.type));
    if (format == nullptr)
        return false;
    const std::string caption = format->textLength ? Utf8ToCp1252(record.text) : std::string();
    if (caption.size() > kMaxCaptionBytes)
        return false;
    std::vector<unsigned char> bytes(format->size + caption.size(), 0);
    bytes[0] = static_cast<unsigned char>(record.type);
    EncodeCommon(*format, record, bytes.data());
    EncodeOwn(*format, record, bytes.data());
    if (format->textLength) {
        Put16(bytes.data() + format->textLength, static_cast<std::uint32_t>(caption.size()));
        std::memcpy(bytes.data() + format->size, caption.data(), caption.size());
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

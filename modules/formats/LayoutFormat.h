#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The form-layout records: the picture of one form (printed text, lines,
// boxes and the places of its fields) as a plain stream of packed,
// little-endian records kept under the form's name in a module's data file.
// The generator writes them and the form window reads them, both through the
// one table of record formats below.
namespace LayoutFormat {

enum class RecordType : std::uint8_t {
    PageHeader = 0,
    TextBlock = 1,
    DataField = 2,
    Line = 4,
    OptionField = 8,
    CheckBoxField = 16,
    ComboField = 32,
    Shape = 64,
    HotSpot = 128,
};

// Stored lengths; a text block adds its text length to kTextBlockFixedSize.
inline constexpr std::size_t kPageHeaderSize = 26;
inline constexpr std::size_t kTextBlockFixedSize = 39;
inline constexpr std::size_t kDataFieldSize = 101;
inline constexpr std::size_t kLineSize = 22;
inline constexpr std::size_t kOptionFieldSize = 611;
inline constexpr std::size_t kCheckBoxFieldSize = 608;
inline constexpr std::size_t kComboFieldSize = 350;
inline constexpr std::size_t kShapeSize = 31;
inline constexpr std::size_t kHotSpotSize = 354;
// The longest caption a text block holds; a reader steps over the rest of a
// longer stored text.
inline constexpr std::size_t kMaxCaptionBytes = 2047;
// Field names and labels are fixed arrays of these sizes.
inline constexpr std::size_t kFieldNameBytes = 64;
inline constexpr std::size_t kLabelBytes = 256;

// Text format flags of captions and values.
namespace TextFlag {
inline constexpr std::uint32_t Center = 1;
inline constexpr std::uint32_t Right = 2;
inline constexpr std::uint32_t VCenter = 4;
inline constexpr std::uint32_t Bottom = 8;
inline constexpr std::uint32_t WordBreak = 16;
inline constexpr std::uint32_t SingleLine = 32;
inline constexpr std::uint32_t NoPrefix = 0x800;
}  // namespace TextFlag

// A font as four bytes: face, size in points, style bits, weight in hundreds.
struct FontSpec {
    enum Face : std::uint8_t { Arial = 0, Symbol = 1, ArrowA = 2, Default = 3, ArrowB = 4 };
    enum Style : std::uint8_t { Underline = 1, Italic = 2, StrikeOut = 4 };
    static constexpr std::uint8_t kBold = 7;

    std::uint8_t face = Arial;
    std::uint8_t points = 8;
    std::uint8_t style = 0;
    std::uint8_t weight = 4;

    static FontSpec FromValue(std::uint32_t value);
    std::uint32_t Value() const;
    bool IsArrow() const { return face == ArrowA || face == ArrowB; }
    bool IsBold() const { return weight >= kBold; }
    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// One record. Members a record type does not carry keep their defaults; every
// text is UTF-8 (stored as Windows-1252) and ends at the first NUL inside its
// stored array.
struct Record {
    RecordType type = RecordType::PageHeader;
    // Where the record starts in the blob and how many bytes it takes there
    // (set by the reader).
    std::size_t offset = 0;
    std::size_t length = 0;

    // Box: left, top, width, height in layout units (lines use the ends).
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    bool frame = false;
    bool visible = true;
    bool boxed = false;
    FontSpec font;
    std::uint32_t formatFlags = 0;
    std::uint8_t alignment = 0;
    std::uint32_t background = 0xFFFFFF;
    std::uint32_t textColor = 0;
    // Text block: the caption; option and check box: the label.
    std::string text;
    // Text block: x up to which leader dots are drawn (0 or less: none).
    std::int32_t leaderEnd = 0;

    // Reachable items: the field and the item number (tab order).
    std::string fieldName;
    std::int16_t row = 0;
    std::int16_t item = 0;
    std::string groupLink;

    // Page header.
    std::int32_t pageHeight = 0;
    std::int32_t pageWidth = 0;
    std::uint32_t secondColor = 0;

    // Line: the two ends; the colour value is kept but never drawn.
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    std::int32_t x2 = 0;
    std::int32_t y2 = 0;
    std::uint32_t lineColor = 0;

    // Shape.
    std::uint8_t shapeKind = 0;
    std::uint8_t penStyle = 0;
    std::uint8_t penWidth = 0;
    std::uint32_t penColor = 0;
    std::uint32_t fillColor = 0;

    // Data, option, check-box, combo and hot-spot records: the user can tab
    // to them.
    bool IsItem() const;
    // A data field named "Exit" (any case): no field, the back button's place.
    bool IsExit() const;
    // Whether the record is bound to a field (items other than "Exit").
    bool HasField() const { return IsItem() && !IsExit(); }
};

// Where each member lies in a record of one type; 0 where the type does not
// store it (byte 0 is always the type). One-byte members: frame, formatFlags,
// visible, boxed, alignment, shapeKind, penStyle, penWidth; two-byte: row,
// item, textLength; the rest take four bytes or their array.
struct RecordFormat {
    RecordType type;
    // The whole record, or the fixed part of a text block.
    std::size_t size;
    std::size_t frame = 0;
    std::size_t font = 0;
    std::size_t formatFlags = 0;
    // Four 32-bit values in stored order: top, left, height, width.
    std::size_t box = 0;
    std::size_t visible = 0;
    std::size_t boxed = 0;
    std::size_t row = 0;
    std::size_t item = 0;
    std::size_t alignment = 0;
    std::size_t fieldName = 0;  // kFieldNameBytes
    std::size_t label = 0;      // kLabelBytes
    std::size_t groupLink = 0;  // kLabelBytes
    std::size_t background = 0;
    std::size_t textColor = 0;
    std::size_t leaderEnd = 0;
    // Text block: the 16-bit length of the text that follows the fixed part.
    std::size_t textLength = 0;
    // Page header: height, then width.
    std::size_t pageSize = 0;
    std::size_t secondColor = 0;
    // Line: y1, x1, y2, x2.
    std::size_t ends = 0;
    std::size_t lineColor = 0;
    std::size_t shapeKind = 0;
    std::size_t penStyle = 0;
    std::size_t penWidth = 0;
    std::size_t penColor = 0;
    std::size_t fillColor = 0;
};

// The format of a type byte, or null for a type outside the nine.
const RecordFormat* FormatOf(std::uint8_t type);
// Every format, in type order.
const std::vector<RecordFormat>& AllFormats();

// Length of the record starting at `data` (size bytes left), or 0 when its
// type is unknown or it does not fit.
std::size_t RecordLength(const unsigned char* data, std::size_t size);
// Decodes the record at `data`, which must hold RecordLength bytes.
Record Decode(const unsigned char* data, std::size_t length, std::size_t offset);
// Appends the stored form of `record`; false (nothing appended) when its
// caption takes more than kMaxCaptionBytes once stored.
bool Encode(const Record& record, std::vector<unsigned char>& out);
// Rewrites the page height of a page header at the start of `blob`.
void SetPageHeight(std::vector<unsigned char>& blob, std::int32_t height);

// Stored text (Windows-1252) to UTF-8; the code page's holes become U+FFFD.
std::string Cp1252ToUtf8(const unsigned char* text, std::size_t length);
// UTF-8 to the stored text; '?' for what the code page cannot hold.
std::string Utf8ToCp1252(const std::string& text);

}  // namespace LayoutFormat

#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace PictureFormat {

// The record walk of a placeable Windows metafile, the picture format of the
// modules' print managers: a 22-byte placeable header (bounding box at bytes
// 6 to 13), an 18-byte metafile header, then records of a 32-bit size in
// 16-bit words, a 16-bit function and its 16-bit parameters. Reads only
// inside the bytes it is given; a record that would run past them, or past
// the size the header gives, ends the walk and says where.
class WindowsMetafile {
public:
    struct Record {
        std::uint16_t function = 0;
        // The parameters as 16-bit words, little-endian in the file.
        std::span<const std::uint8_t> params;
        std::uint16_t Word(std::size_t index) const;
        std::int16_t Short(std::size_t index) const { return static_cast<std::int16_t>(Word(index)); }
        std::size_t WordCount() const { return params.size() / 2; }
    };
    enum class WalkEnd { EndRecord, EndOfData, Truncated, BadHeader };

    // Parses the headers and walks every record; at most kMaxRecords.
    explicit WindowsMetafile(std::span<const std::uint8_t> bytes);

    bool IsValid() const { return valid_; }
    // Bounding box of the placeable header.
    std::int16_t Left() const { return left_; }
    std::int16_t Top() const { return top_; }
    std::int16_t Right() const { return right_; }
    std::int16_t Bottom() const { return bottom_; }
    const std::vector<Record>& Records() const { return records_; }
    WalkEnd End() const { return end_; }
    // Where and why the walk stopped, for a log line.
    std::string Describe() const;

    static constexpr std::size_t kPlaceableHeaderSize = 22;
    static constexpr std::size_t kHeaderSize = 18;
    static constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
    static constexpr std::size_t kMaxRecords = 100000;

private:
    bool valid_ = false;
    std::int16_t left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
    std::vector<Record> records_;
    WalkEnd end_ = WalkEnd::BadHeader;
    std::size_t stopOffset_ = 0;
};

// The record functions the picture player knows.
namespace MetaRecord {
constexpr std::uint16_t Eof = 0x0000;
constexpr std::uint16_t SaveDC = 0x001E;
constexpr std::uint16_t SetBkMode = 0x0102;
constexpr std::uint16_t SetMapMode = 0x0103;
constexpr std::uint16_t SetTextAlign = 0x012E;
constexpr std::uint16_t SelectObject = 0x012D;
constexpr std::uint16_t RestoreDC = 0x0127;
constexpr std::uint16_t DeleteObject = 0x01F0;
constexpr std::uint16_t SetBkColor = 0x0201;
constexpr std::uint16_t SetTextColor = 0x0209;
constexpr std::uint16_t SetWindowOrg = 0x020B;
constexpr std::uint16_t SetWindowExt = 0x020C;
constexpr std::uint16_t SetViewportOrg = 0x020D;
constexpr std::uint16_t SetViewportExt = 0x020E;
constexpr std::uint16_t LineTo = 0x0213;
constexpr std::uint16_t MoveTo = 0x0214;
constexpr std::uint16_t CreatePenIndirect = 0x02FA;
constexpr std::uint16_t CreateFontIndirect = 0x02FB;
constexpr std::uint16_t CreateBrushIndirect = 0x02FC;
constexpr std::uint16_t Polygon = 0x0324;
constexpr std::uint16_t Polyline = 0x0325;
constexpr std::uint16_t Ellipse = 0x0418;
constexpr std::uint16_t Rectangle = 0x041B;
constexpr std::uint16_t TextOut = 0x0521;
constexpr std::uint16_t RoundRect = 0x061C;
constexpr std::uint16_t ExtTextOut = 0x0A32;
}  // namespace MetaRecord

}  // namespace PictureFormat

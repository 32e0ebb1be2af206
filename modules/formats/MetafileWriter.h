#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "modules/formats/WindowsMetafile.h"

namespace PictureFormat {

// Writes the placeable Windows metafiles the stand-in print managers hand
// out as named pictures, with the record functions the reader names.
// Coordinates are 16-bit; the bounding box is in thousandths of an inch.
class MetafileWriter {
public:
    MetafileWriter(std::int16_t right, std::int16_t bottom);

    void Record(std::uint16_t function, std::initializer_list<std::int16_t> params);
    void SetWindowExt(std::int16_t cx, std::int16_t cy) { Record(MetaRecord::SetWindowExt, {cy, cx}); }
    void SetWindowOrg(std::int16_t x, std::int16_t y) { Record(MetaRecord::SetWindowOrg, {y, x}); }
    // Objects get the lowest free slot, as a device context hands them out.
    void CreatePen(std::int16_t style, std::int16_t width, std::uint32_t color);
    void CreateBrush(std::int16_t style, std::uint32_t color);
    void CreateFont(std::int16_t height, std::int16_t weight, bool italic, std::string_view face);
    void SelectObject(std::int16_t slot) { Record(MetaRecord::SelectObject, {slot}); }
    void Rectangle(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom)
    {
        Record(MetaRecord::Rectangle, {bottom, right, top, left});
    }
    void Ellipse(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom)
    {
        Record(MetaRecord::Ellipse, {bottom, right, top, left});
    }
    void MoveTo(std::int16_t x, std::int16_t y) { Record(MetaRecord::MoveTo, {y, x}); }
    void LineTo(std::int16_t x, std::int16_t y) { Record(MetaRecord::LineTo, {y, x}); }
    void TextOut(std::int16_t x, std::int16_t y, std::string_view text);
    // With 16-bit advances when given (one per character).
    void ExtTextOut(std::int16_t x, std::int16_t y, std::string_view text, const std::vector<std::int16_t>& advances);

    // The whole file, the end record added.
    std::vector<std::uint8_t> Finish();

private:
    void Append(std::uint16_t function, const std::vector<std::uint16_t>& words);

    std::int16_t right_, bottom_;
    std::vector<std::uint8_t> body_;
    std::uint32_t largestRecord_ = 0;
    std::uint16_t objects_ = 0;
};

}  // namespace PictureFormat

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "modules/formats/LayoutFormat.h"

// The form layout: the picture of one form (printed text, lines, boxes and
// the places of its fields) as a plain stream of packed, little-endian
// records kept under the form's name in the module's data file. Every reader
// of a layout (painting, printing, hit testing, tab order, field look-ups)
// uses the one walk below, in the order the records are stored.
namespace FormLayout {

// The records and their stored form are defined once, for the generator and
// this reader (modules/formats/LayoutFormat.h).
using LayoutFormat::FontSpec;
using LayoutFormat::Record;
using LayoutFormat::RecordType;
namespace TextFlag = LayoutFormat::TextFlag;
using LayoutFormat::kCheckBoxFieldSize;
using LayoutFormat::kComboFieldSize;
using LayoutFormat::kDataFieldSize;
using LayoutFormat::kFieldNameBytes;
using LayoutFormat::kHotSpotSize;
using LayoutFormat::kLabelBytes;
using LayoutFormat::kLineSize;
using LayoutFormat::kMaxCaptionBytes;
using LayoutFormat::kOptionFieldSize;
using LayoutFormat::kPageHeaderSize;
using LayoutFormat::kShapeSize;
using LayoutFormat::kTextBlockFixedSize;

// Why a walk ended.
enum class WalkEnd {
    // Every record was read.
    Complete,
    // A type byte outside the nine known ones: nothing after it can be found.
    UnknownType,
    // A record (or a text block's text) runs past the end of the blob.
    Truncated,
};

struct Layout {
    std::vector<Record> records;
    WalkEnd end = WalkEnd::Complete;
    // Where the walk stopped (the blob size when complete).
    std::size_t endOffset = 0;
    // From the first record when it is a page header; else 0.
    std::int32_t pageHeight = 0;
    std::int32_t pageWidth = 0;

    bool Empty() const { return records.empty(); }
    bool Damaged() const { return end != WalkEnd::Complete; }
    // The first record with that item number, or null.
    const Record* FindItem(int item) const;
};

// Walks the whole blob. Never reads outside [data, data + size); a walk ends
// at an unknown type or a record that does not fit, keeping what came before.
Layout Read(const unsigned char* data, std::size_t size);
Layout Read(const std::vector<unsigned char>& blob);

const char* WalkEndName(WalkEnd end);

}  // namespace FormLayout

#include "forms/window/FormLayout.h"

namespace FormLayout {

const Record* Layout::FindItem(int item) const
{
    for (const Record& record : records)
        if (record.IsItem() && record.item == item)
            return &record;
    return nullptr;
}

Layout Read(const unsigned char* data, std::size_t size)
{
    Layout layout;
    std::size_t offset = 0;
    while (offset < size) {
        const std::size_t length = LayoutFormat::RecordLength(data + offset, size - offset);
        if (length == 0) {
            const bool known = LayoutFormat::FormatOf(data[offset]) != nullptr;
            layout.end = known ? WalkEnd::Truncated : WalkEnd::UnknownType;
            break;
        }
        layout.records.push_back(LayoutFormat::Decode(data + offset, length, offset));
        offset += length;
    }
    layout.endOffset = offset;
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

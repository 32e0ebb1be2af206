// Form layouts from a module data file: the record walk, and the caption
// mark-up of every text block and label it finds.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "forms/window/FormCaption.h"
#include "forms/window/FormLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // An exactly sized copy, so that any read past the blob is caught.
    const std::vector<unsigned char> blob(data, data + size);
    const FormLayout::Layout layout = FormLayout::Read(blob.data(), blob.size());
    std::size_t offset = 0;
    for (const FormLayout::Record& record : layout.records) {
        if (record.offset != offset || record.length == 0 || record.offset + record.length > size)
            __builtin_trap();
        offset += record.length;
        if (!record.text.empty())
            FormCaption::Parse(record.text);
    }
    if (offset != layout.endOffset || (layout.end == FormLayout::WalkEnd::Complete && offset != size))
        __builtin_trap();
    return 0;
}

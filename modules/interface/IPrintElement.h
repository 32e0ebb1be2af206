#pragma once

#include <cstdint>

// One drawing element of a print item that a module lays out itself: a text,
// label, picture or barcode at a grid position (30 dots per column, 50 per
// row). The print item owns it.
class IPrintElement {
public:
    // Element type (1 to 47; CalcModule::PrintElementType); other values draw
    // nothing.
    virtual std::uint16_t GetType() = 0;
    // Nonzero when the value (CalcModule::PrintElementFlag) is set; the value 5
    // is tested as a whole.
    virtual std::int32_t HasFlag(std::uint32_t value) = 0;
    // The page of the item (from 1) the element belongs to; elements come
    // ordered by page.
    virtual std::int32_t GetPage() = 0;
    // Grid row, from 1.
    virtual std::int32_t GetRow() = 0;
    // Grid column, from 1.
    virtual std::int32_t GetColumn() = 0;
    // Width in columns.
    virtual std::int32_t GetWidth() = 0;
    // The element's UTF-8 text, owned by the element; null only for the PDF417
    // and Data Matrix types (no options).
    virtual const char* GetText() = 0;

protected:
    virtual ~IPrintElement() = default;
};

#pragma once

#include <cstdint>

class ICalcForm;
class IPrintElement;
class IPrintManager;

// One item of a print run: a form copy, an HTML page or report, or a page the
// module lays out element by element. The print manager that queued it owns
// it (until IPrintManager::ClearPrintItems); the program's print-item list
// only refers to it. Text outputs take (buffer, size) as in ICalcField.
class IPrintItem {
public:
    // The print manager that queued the item.
    virtual IPrintManager* GetPrintManager() = 0;
    // CalcModule::PrintItemKind; any other kind is drawn element by element.
    virtual std::uint16_t GetKind() = 0;
    // Nonzero when any of the bits (CalcModule::PrintItemFlag) is set.
    virtual std::int32_t HasFlag(std::uint32_t bits) = 0;
    // Number of pages; 0 until known for the HTML kinds (SetPageCount).
    virtual std::int32_t GetPageCount() = 0;
    // Number of drawing elements.
    virtual std::int32_t GetElementCount() = 0;
    // The element at index (from 0), or null past the end.
    virtual IPrintElement* GetElement(std::int32_t index) = 0;
    // The form copy the item prints, or null.
    virtual ICalcForm* GetForm() = 0;
    // The item's HTML window (an opaque window handle), or null.
    virtual void* GetWindow() = 0;
    // Hands the item the window its page was loaded into; not owned.
    virtual void SetWindow(void* window) = 0;
    // The page count the program found for an HTML item.
    virtual void SetPageCount(std::int32_t pages) = 0;
    // The item's name: an HTML file, address or text, or a page name.
    virtual std::int32_t GetFileName(char* buffer, std::uint32_t size) = 0;
    // Length in bytes of that name.
    virtual std::int32_t GetFileNameLength() = 0;
    // Watermark text; a "|" separates a second line; empty when none.
    virtual std::int32_t GetWatermark(char* buffer, std::uint32_t size) = 0;

protected:
    virtual ~IPrintItem() = default;
};

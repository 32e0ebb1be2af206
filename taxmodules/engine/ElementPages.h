#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "modules/interface/IPrintElement.h"
#include "modules/interface/IPrintItem.h"

class IFormManager;

namespace Engine {

// One drawing element of a page the module lays out itself.
struct ElementSpec {
    std::uint16_t type = 0;
    std::int32_t row = 1;
    std::int32_t column = 1;
    std::int32_t width = 0;
    std::optional<std::string> text;
    std::uint32_t flags = 0;
    std::int32_t page = 1;
};

class PrintElement final : public IPrintElement {
public:
    explicit PrintElement(ElementSpec spec) : spec_(std::move(spec)) {}
    std::uint16_t GetType() override { return spec_.type; }
    // Every bit of the value: the value 5 is a flag of its own, not 4.
    std::int32_t HasFlag(std::uint32_t value) override { return (spec_.flags & value) == value ? 1 : 0; }
    std::int32_t GetPage() override { return spec_.page; }
    std::int32_t GetRow() override { return spec_.row; }
    std::int32_t GetColumn() override { return spec_.column; }
    std::int32_t GetWidth() override { return spec_.width; }
    const char* GetText() override { return spec_.text ? spec_.text->c_str() : nullptr; }

private:
    ElementSpec spec_;
};

// A page of a return that the module lays out element by element: a name,
// its flags and its elements in page order.
struct ElementPage {
    std::string name;
    std::uint32_t flags = 0;
    std::int32_t pages = 1;
    std::vector<ElementSpec> elements;
    // Printed before the module's forms (a cover), else after them.
    bool beforeForms = false;
};

class ElementPrintItem final : public IPrintItem {
public:
    ElementPrintItem(IPrintManager& owner, ElementPage page, std::string watermark);
    IPrintManager* GetPrintManager() override { return &owner_; }
    // Drawn element by element.
    std::uint16_t GetKind() override { return kKind; }
    std::int32_t HasFlag(std::uint32_t bits) override { return (flags_ & bits) != 0 ? 1 : 0; }
    std::int32_t GetPageCount() override { return pages_; }
    std::int32_t GetElementCount() override { return static_cast<std::int32_t>(elements_.size()); }
    IPrintElement* GetElement(std::int32_t index) override;
    ICalcForm* GetForm() override { return nullptr; }
    void* GetWindow() override { return nullptr; }
    void SetWindow(void*) override {}
    void SetPageCount(std::int32_t) override {}
    std::int32_t GetFileName(char* buffer, std::uint32_t size) override;
    std::int32_t GetFileNameLength() override { return static_cast<std::int32_t>(name_.size()); }
    std::int32_t GetWatermark(char* buffer, std::uint32_t size) override;

    static constexpr std::uint16_t kKind = 1;

private:
    IPrintManager& owner_;
    std::string name_;
    std::uint32_t flags_;
    std::int32_t pages_;
    std::string watermark_;
    std::vector<PrintElement> elements_;
};

namespace ElementPages {

// The element pages a module's whole return prints: the federal 1040's
// filing cover (a placed picture, labels, the time stamp) and New York's
// IT-201 scan page (a PDF417 symbol of the return's figures), each only
// when its form is in the module and has a first copy.
std::vector<ElementPage> ForReturn(IFormManager& forms);
// The data lines the scan page's symbol holds, in order.
std::vector<std::string> ScanLines(IFormManager& forms);
// A page the print manager queues by name (AddNamedPage) that is laid out
// element by element: the blank Form 8949 pages "US_2016_8949_1" and
// "US_2016_8949_2". None for any other name.
std::optional<ElementPage> NamedPage(const std::string& name);
// A named picture of the stand-in modules (a placeable metafile); empty
// when there is none of that name.
std::vector<std::uint8_t> Picture(const std::string& name);

}  // namespace ElementPages

}  // namespace Engine

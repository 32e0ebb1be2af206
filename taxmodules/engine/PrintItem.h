#pragma once

#include <cstdint>
#include <string>

#include "modules/interface/IPrintItem.h"

namespace Engine {

// One queued print item of a stand-in print manager. Form copies (kind 2) are
// painted by the program's forms view, HTML items (kinds 8 and 9) by its HTML
// printer, so the engine lays out no drawing elements itself.
class PrintItem final : public IPrintItem {
public:
    PrintItem(IPrintManager& owner, std::uint16_t kind, std::uint32_t flags, ICalcForm* form, std::string name,
              std::string watermark);

    IPrintManager* GetPrintManager() override { return &owner; }
    std::uint16_t GetKind() override { return kind; }
    std::int32_t HasFlag(std::uint32_t bits) override { return (flags & bits) != 0 ? 1 : 0; }
    std::int32_t GetPageCount() override { return pages; }
    std::int32_t GetElementCount() override { return 0; }
    IPrintElement* GetElement(std::int32_t) override { return nullptr; }
    ICalcForm* GetForm() override { return form; }
    void* GetWindow() override { return window; }
    void SetWindow(void* handle) override { window = handle; }
    void SetPageCount(std::int32_t count) override { pages = count; }
    std::int32_t GetFileName(char* buffer, std::uint32_t size) override;
    std::int32_t GetFileNameLength() override { return static_cast<std::int32_t>(name.size()); }
    std::int32_t GetWatermark(char* buffer, std::uint32_t size) override;

private:
    IPrintManager& owner;
    std::uint16_t kind;
    std::uint32_t flags;
    ICalcForm* form;
    std::string name;
    std::string watermark;
    // A form copy is one page; HTML items learn theirs from the program.
    std::int32_t pages;
    void* window = nullptr;
};

}  // namespace Engine

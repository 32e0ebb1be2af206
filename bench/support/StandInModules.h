// What the benchmarks over the stand-in 1040 modules share: a private copy of
// the modules for the host to load, and a module callback object that
// answers nothing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "modules/interface/ITaxAppObject.h"

namespace Bench {

// Copies the modules of a return type ("1040", "1065", ...) of `source` into
// a new private folder under /tmp and makes it the program's folder, where
// the host looks for modules. Returns what went wrong, or an empty text;
// `folder` is set once made.
std::string UseStandInModules(const std::filesystem::path& source, const std::string& type,
                              std::filesystem::path& folder);
std::string UseStandIn1040Modules(const std::filesystem::path& source, std::filesystem::path& folder);

// The callback object a module may ask while it calculates: no per-field
// records, no windows, no print items.
class QuietAppObject final : public ITaxAppObject {
public:
    std::uint32_t GetFieldDetailsSize(ICalcField*, std::int32_t) override { return 0; }
    std::int32_t GetFieldDetails(ICalcField*, std::span<unsigned char>, std::int32_t) override { return 0; }
    std::uint32_t GetFieldNoteSize(ICalcField*) override { return 0; }
    std::int32_t GetFieldNote(ICalcField*, std::span<unsigned char>) override { return 0; }
    std::int32_t IsEdition(std::int32_t) override { return 0; }
    std::int32_t AlwaysTrue() override { return 1; }
    std::int32_t IsStopped() override { return 0; }
    std::int32_t AlwaysFalse() override { return 0; }
    std::int32_t Print1040SS() override { return 0; }
    std::int32_t Print1040NR() override { return 0; }
    std::int32_t IsProductRange300() override { return 0; }
    std::int32_t IsProductRange400() override { return 0; }
    IFormManager* GetFederalFormManager() override { return federal; }
    IFormManager* GetFormManager(const char*) override { return nullptr; }
    void* GetAppInstance() override { return nullptr; }
    void* GetMainWindow() override { return nullptr; }
    std::int32_t ShowFormInTree(ICalcForm*) override { return 0; }
    void AddPrintItem(IPrintItem*) override {}
    void ClearPrintItems() override {}
    IPrintItem* SelectPrintItem(std::int32_t) override { return nullptr; }
    std::int32_t GetPrintItemCount() override { return 0; }
    IPrintItem* GetSelectedPrintItem() override { return nullptr; }
    std::int32_t RemovePrintItem(std::int32_t) override { return 0; }

    IFormManager* federal = nullptr;
};

}  // namespace Bench

#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "modules/interface/IPrintManager.h"
#include "taxmodules/engine/Catalog.h"

namespace Engine {

class PrintItem;
class ElementPrintItem;
struct ElementPage;

// The print manager of a stand-in module: queues form copies and HTML pages
// as print items, keeps them until ClearPrintItems, and reports each one to
// the callback object. Print commands and named lists come from the module's
// catalogue, read from its data file on the first print command or named list
// (Initialize only checks the file is there).
class PrintManager final : public IPrintManager {
public:
    explicit PrintManager(std::string dataFilePath);
    PrintManager(const PrintManager&) = delete;
    PrintManager& operator=(const PrintManager&) = delete;

    std::int32_t Initialize() override;
    void SetFormManager(IFormManager* manager) override { formManager = manager; }
    void SetFederalFormManager(IFormManager* federal) override { federalForms = federal; }
    void SetFederalPrintManager(IPrintManager* federal) override { federalPrint = federal; }
    void SetAppObject(ITaxAppObject* appObject) override { app = appObject; }
    IFormManager* GetFormManager() override { return formManager; }
    void Release() override;

    std::int32_t GetItemCount() override;
    std::int32_t QueueReturn() override;
    std::int32_t QueueReturnDetails() override;
    std::int32_t HasPrintLayout(std::uint16_t formId) override;
    std::int32_t QueueFormCopy(ICalcForm* copy) override;
    std::int32_t QueueFormCopyWithoutLayout(ICalcForm* copy) override;
    std::int32_t QueueFormCopyDetails(ICalcForm* copy) override;
    std::int32_t QueuePage(const char* page, std::uint32_t flags) override;
    std::int32_t AddHtmlItem(const char* pageText, const char* itemText, std::uint32_t flags) override;
    std::int32_t AddNamedPage(const char* name) override;
    std::int32_t RunPrintCommand(const char* command, std::int32_t argument) override;
    void ClearPrintItems() override;

    void SetWatermark(const char* text) override;
    void SetMaskIdNumbers(std::int32_t on) override { maskIds = on != 0; }

    std::uint32_t GetNamedListSize(const char* listName) override;
    std::int32_t GetNamedList(const char* listName, std::span<char> buffer) override;
    std::uint32_t GetPictureSize(const char* name) override;
    std::int32_t GetPicture(const char* name, std::span<unsigned char> buffer) override;

private:
    ~PrintManager() override;

    std::int32_t Queue(std::uint16_t kind, std::uint32_t flags, ICalcForm* form, std::string name);
    std::int32_t QueueElementPage(ElementPage page);
    // False for a copy whose form prints only when its "printsWhen" field
    // holds a value and the field is empty.
    bool PrintsWithReturn(ICalcForm* copy);
    std::vector<char> NamedListBytes(const char* listName);
    // The module's print commands and named lists, read on first use.
    const Catalog& PrintCatalog();

    std::string dataFile;
    Catalog catalog;
    bool catalogRead = false;
    IFormManager* formManager = nullptr;
    IFormManager* federalForms = nullptr;
    IPrintManager* federalPrint = nullptr;
    ITaxAppObject* app = nullptr;
    std::vector<std::unique_ptr<PrintItem>> items;
    // Pages the module lays out itself (ElementPages).
    std::vector<std::unique_ptr<ElementPrintItem>> elementItems;
    std::string watermark;
    bool maskIds = false;
};

}  // namespace Engine

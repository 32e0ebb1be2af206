#include "taxmodules/engine/PrintManager.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "foundation/log/ILogger.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ITaxAppObject.h"
#include "modules/interface/ModuleConstants.h"
#include "taxmodules/engine/CatalogJson.h"
#include "taxmodules/engine/ElementPages.h"
#include "taxmodules/engine/EngineText.h"
#include "taxmodules/engine/InstructionLetter.h"
#include "taxmodules/engine/PrintItem.h"
#include "taxmodules/engine/Rules.h"

namespace Engine {

namespace {

using namespace CalcModule;

constexpr const char kHtmlTextPrefix[] = "string:";

}  // namespace

PrintManager::PrintManager(std::string dataFilePath) : dataFile(std::move(dataFilePath)) {}

PrintManager::~PrintManager() = default;

std::int32_t PrintManager::Initialize()
{
    // The form manager of the same module has just read the catalogue from
    // this file; the print side reads it again only when something prints
    // or asks for a named list, which no start-up does.
    std::error_code error;
    if (!std::filesystem::is_regular_file(dataFile, error)) {
        Tax::Log(2, ("Engine::PrintManager::Initialize cannot open the module data file " + dataFile).c_str());
        return 0;
    }
    return 1;
}

const Catalog& PrintManager::PrintCatalog()
{
    if (!catalogRead) {
        catalogRead = true;
        std::string error;
        if (!CatalogJson::ReadDataFile(dataFile, catalog, error)) {
            Tax::Log(2, ("Engine::PrintManager::PrintCatalog " + error).c_str());
            catalog = Catalog{};
        }
    }
    return catalog;
}

void PrintManager::Release()
{
    delete this;
}

std::int32_t PrintManager::Queue(std::uint16_t kind, std::uint32_t flags, ICalcForm* form, std::string name)
{
    if (!watermark.empty())
        flags |= PrintItemFlag::Watermark;
    if (maskIds)
        flags |= PrintItemFlag::MaskIds;
    items.push_back(std::make_unique<PrintItem>(*this, kind, flags, form, std::move(name), watermark));
    if (app != nullptr)
        app->AddPrintItem(items.back().get());
    return 1;
}

std::int32_t PrintManager::QueueElementPage(ElementPage page)
{
    elementItems.push_back(std::make_unique<ElementPrintItem>(*this, std::move(page), watermark));
    if (app != nullptr)
        app->AddPrintItem(elementItems.back().get());
    return 1;
}

std::int32_t PrintManager::GetItemCount()
{
    return static_cast<std::int32_t>(items.size() + elementItems.size());
}

std::int32_t PrintManager::QueueReturn()
{
    if (formManager == nullptr)
        return 0;
    // Forms in their Forms-and-Schedules order; forms outside the set do not print.
    std::vector<std::pair<std::int32_t, std::uint16_t>> order;
    const std::int32_t formCount = formManager->GetFormCount();
    for (std::int32_t f = 1; f <= formCount; ++f) {
        const auto formId = static_cast<std::uint16_t>(f);
        const std::int32_t sequence = formManager->GetPrintSequence(formId, PrintSet::FormsAndSchedules);
        if (sequence > 0)
            order.emplace_back(sequence, formId);
    }
    std::stable_sort(order.begin(), order.end());
    std::vector<ElementPage> pages = ElementPages::ForReturn(*formManager);
    std::int32_t queued = 0;
    for (ElementPage& page : pages)
        if (page.beforeForms)
            queued += QueueElementPage(std::move(page));
    for (const auto& [sequence, formId] : order) {
        const std::int32_t copies = formManager->GetCopyCount(formId);
        for (std::int32_t position = 1; position <= copies; ++position)
            queued += QueueFormCopy(formManager->GetFormCopyAt(formId, position));
    }
    for (ElementPage& page : pages)
        if (!page.beforeForms && !page.name.empty())
            queued += QueueElementPage(std::move(page));
    return queued;
}

std::int32_t PrintManager::QueueReturnDetails()
{
    return 0;
}

std::int32_t PrintManager::HasPrintLayout(std::uint16_t formId)
{
    return formManager != nullptr && formId != 0 && formId <= formManager->GetFormCount() ? 1 : 0;
}

std::int32_t PrintManager::QueueFormCopy(ICalcForm* copy)
{
    if (copy == nullptr)
        return 0;
    char name[64] = {};
    copy->GetFormName(name, sizeof name);
    return Queue(PrintItemKind::FormCopy, 0, copy, name);
}

std::int32_t PrintManager::QueueFormCopyWithoutLayout(ICalcForm* /*copy*/)
{
    return 0;
}

std::int32_t PrintManager::QueueFormCopyDetails(ICalcForm* /*copy*/)
{
    return 0;
}

std::int32_t PrintManager::QueuePage(const char* page, std::uint32_t flags)
{
    if (page == nullptr || *page == '\0')
        return 0;
    const std::string text(page);
    flags &= PrintItemFlag::Landscape;
    // The instruction letter is written from the return as it stands.
    if (InstructionLetter::IsLetterPage(text) && formManager != nullptr)
        return Queue(PrintItemKind::HtmlText, flags, nullptr,
                     InstructionLetter::Html(*formManager, federalForms != nullptr ? *federalForms : *formManager));
    if (text.rfind(kHtmlTextPrefix, 0) == 0)
        return Queue(PrintItemKind::HtmlText, flags, nullptr, text.substr(sizeof kHtmlTextPrefix - 1));
    return Queue(PrintItemKind::HtmlFile, flags, nullptr, text);
}

std::int32_t PrintManager::AddHtmlItem(const char* pageText, const char* itemText, std::uint32_t flags)
{
    if (pageText == nullptr)
        return 0;
    std::string text(pageText);
    if (itemText != nullptr)
        text += itemText;
    return Queue(PrintItemKind::HtmlText, flags & (PrintItemFlag::Landscape | PrintItemFlag::PageNumbers), nullptr,
                 std::move(text));
}

std::int32_t PrintManager::AddNamedPage(const char* name)
{
    if (name == nullptr || *name == '\0')
        return 0;
    // A page the module lays out itself, by its name.
    if (std::optional<ElementPage> page = ElementPages::NamedPage(name))
        return QueueElementPage(std::move(*page));
    // A form name queues the blank form: a form item without a copy.
    if (formManager != nullptr && formManager->GetFormId(name) != 0)
        return Queue(PrintItemKind::FormCopy, 0, nullptr, name);
    return Queue(PrintItemKind::HtmlFile, 0, nullptr, name);
}

std::int32_t PrintManager::RunPrintCommand(const char* command, std::int32_t argument)
{
    if (command == nullptr || formManager == nullptr)
        return 0;
    const auto& commands = PrintCatalog().printCommands;
    const auto it = std::find_if(commands.begin(), commands.end(),
                                 [&](const auto& entry) { return StrEqualNoCase(entry.first, command); });
    if (it == commands.end())
        return 0;
    const bool oneCopy = StrEqualNoCase(command, "PrintSchK1Copies");
    std::int32_t queued = 0;
    for (const std::string& formName : it->second) {
        const std::uint16_t formId = formManager->GetFormId(formName.c_str());
        if (formId == 0)
            continue;
        if (oneCopy) {
            queued += QueueFormCopy(formManager->GetFormCopyAt(formId, argument));
            continue;
        }
        const std::int32_t copies = formManager->GetCopyCount(formId);
        for (std::int32_t position = 1; position <= copies; ++position)
            queued += QueueFormCopy(formManager->GetFormCopyAt(formId, position));
    }
    return queued;
}

void PrintManager::ClearPrintItems()
{
    items.clear();
    elementItems.clear();
}

void PrintManager::SetWatermark(const char* text)
{
    watermark = text != nullptr ? text : "";
}

std::vector<char> PrintManager::NamedListBytes(const char* listName)
{
    std::vector<char> bytes;
    if (listName == nullptr)
        return bytes;
    for (const auto& [name, pairs] : PrintCatalog().namedLists) {
        if (!StrEqualNoCase(name, listName))
            continue;
        for (const auto& [first, second] : pairs) {
            bytes.insert(bytes.end(), first.begin(), first.end());
            bytes.push_back('\0');
            bytes.insert(bytes.end(), second.begin(), second.end());
            bytes.push_back('\0');
        }
        bytes.push_back('\0');
        break;
    }
    return bytes;
}

std::uint32_t PrintManager::GetNamedListSize(const char* listName)
{
    return static_cast<std::uint32_t>(NamedListBytes(listName).size());
}

std::int32_t PrintManager::GetNamedList(const char* listName, std::span<char> buffer)
{
    const std::vector<char> bytes = NamedListBytes(listName);
    if (bytes.empty() || buffer.size() < bytes.size())
        return 0;
    std::copy(bytes.begin(), bytes.end(), buffer.begin());
    return 1;
}

std::uint32_t PrintManager::GetPictureSize(const char* name)
{
    return name != nullptr ? static_cast<std::uint32_t>(ElementPages::Picture(name).size()) : 0;
}

std::int32_t PrintManager::GetPicture(const char* name, std::span<unsigned char> buffer)
{
    if (name == nullptr)
        return 0;
    const std::vector<std::uint8_t> bytes = ElementPages::Picture(name);
    if (bytes.empty() || buffer.size() < bytes.size())
        return 0;
    std::copy(bytes.begin(), bytes.end(), buffer.begin());
    return 1;
}

IPrintManager* MakePrintManager(const std::string& dataFilePath)
{
    return new PrintManager(dataFilePath);
}

}  // namespace Engine

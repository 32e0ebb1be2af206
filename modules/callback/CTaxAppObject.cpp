#include "modules/callback/CTaxAppObject.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "foundation/log/ILogger.h"
#include "modules/callback/LineItemDetails.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/IPrintManager.h"
#include "store/desktopdata/DesktopDataManager.h"

namespace {

constexpr const char* DetailsPrefix = "DL";
constexpr const char* ValuesPrefix = "FV";
constexpr const char* NotePrefix = "DN";

using NameBuffer = std::array<char, 64>;

bool ReadName(NameBuffer& buffer, std::int32_t written)
{
    buffer.back() = '\0';
    return written > 0 && buffer[0] != '\0';
}

const char* RecordPrefix(std::int32_t fieldValues)
{
    return fieldValues != 0 ? ValuesPrefix : DetailsPrefix;
}

}  // namespace

CTaxAppObject::CTaxAppObject() = default;

CTaxAppObject::~CTaxAppObject() = default;

Tax::xstring CTaxAppObject::MakeFieldRecordKey(const char* prefix, ICalcField* field)
{
    if (prefix == nullptr || field == nullptr)
        return {};
    ICalcForm* copy = field->GetForm();
    IFormManager* manager = copy != nullptr ? copy->GetFormManager() : nullptr;
    if (manager == nullptr)
        return {};

    const std::uint16_t formId = copy->GetFormId();
    NameBuffer moduleName{};
    NameBuffer formName{};
    NameBuffer fieldName{};
    if (!ReadName(moduleName, manager->GetModuleName(moduleName.data(), moduleName.size())) ||
        !ReadName(formName, manager->GetFormName(formName.data(), formName.size(), formId)) ||
        !ReadName(fieldName, manager->GetFieldName(fieldName.data(), fieldName.size(), formId, field->GetFieldId())))
        return {};

    // Three 63-character names, two five-digit numbers and the separators.
    std::array<char, 256> key{};
    std::snprintf(key.data(), key.size(), "%s_%s_%s_%03d_%s_%03d", prefix, moduleName.data(), formName.data(),
                  static_cast<int>(copy->GetCopyNumber()), fieldName.data(), static_cast<int>(field->GetRow()));
    Tax::xstring text(key.data());
    // The store keeps keys upper-case; hand out the key as it is stored.
    text.MakeUpper();
    return text;
}

bool CTaxAppObject::ReadFieldRecord(const char* prefix, ICalcField* field, std::vector<unsigned char>& blob) const
{
    blob.clear();
    Tax::DesktopDataManager* store = host != nullptr ? host->GetDataManager() : nullptr;
    if (store == nullptr)
        return false;
    const Tax::xstring key = MakeFieldRecordKey(prefix, field);
    if (key.IsEmpty() || !store->GetData(key, blob))
        return false;
    if (std::strcmp(prefix, DetailsPrefix) == 0) {
        const LineItemDetails::ParseResult check = LineItemDetails::Check(blob);
        if (check != LineItemDetails::ParseResult::Ok) {
            // A module would read the records the count promises, past the
            // end of a damaged blob; it gets none.
            Tax::Log(2, ("CTaxAppObject::GetFieldDetails damaged line-item details " + key).c_str());
            blob.clear();
            return false;
        }
    }
    return true;
}

std::uint32_t CTaxAppObject::RecordSize(const char* prefix, ICalcField* field) const
{
    std::vector<unsigned char> blob;
    return ReadFieldRecord(prefix, field, blob) ? static_cast<std::uint32_t>(blob.size()) : 0;
}

std::int32_t CTaxAppObject::CopyRecord(const char* prefix, ICalcField* field, std::span<unsigned char> buffer) const
{
    std::vector<unsigned char> blob;
    if (!ReadFieldRecord(prefix, field, blob) || blob.size() > buffer.size())
        return 0;
    std::copy(blob.begin(), blob.end(), buffer.begin());
    return 1;
}

std::uint32_t CTaxAppObject::GetFieldDetailsSize(ICalcField* field, std::int32_t fieldValues)
{
    return RecordSize(RecordPrefix(fieldValues), field);
}

std::int32_t CTaxAppObject::GetFieldDetails(ICalcField* field, std::span<unsigned char> buffer,
                                            std::int32_t fieldValues)
{
    return CopyRecord(RecordPrefix(fieldValues), field, buffer);
}

std::uint32_t CTaxAppObject::GetFieldNoteSize(ICalcField* field)
{
    return RecordSize(NotePrefix, field);
}

std::int32_t CTaxAppObject::GetFieldNote(ICalcField* field, std::span<unsigned char> buffer)
{
    return CopyRecord(NotePrefix, field, buffer);
}

std::int32_t CTaxAppObject::IsEdition(std::int32_t editionCode)
{
    Tax::QuorinProductInfo* product = host != nullptr ? host->GetProductInfo() : nullptr;
    return product != nullptr && product->isEdition(editionCode) ? 1 : 0;
}

std::int32_t CTaxAppObject::IsStopped()
{
    DisabledFeatures* features = host != nullptr ? host->GetDisabledFeatures() : nullptr;
    return features != nullptr && features->isStopped() ? 1 : 0;
}

std::int32_t CTaxAppObject::Print1040SS()
{
    CTaxModule* federal = host != nullptr ? host->GetFederalModule() : nullptr;
    return federal != nullptr && federal->GetNamedInt("Print1040SS") > 0 ? 1 : 0;
}

std::int32_t CTaxAppObject::Print1040NR()
{
    CTaxModule* federal = host != nullptr ? host->GetFederalModule() : nullptr;
    if (federal == nullptr)
        return 0;
    return federal->GetNamedInt("Print1040NR") > 0 || federal->GetNamedInt("Print1040NREZ") > 0 ? 1 : 0;
}

std::int32_t CTaxAppObject::IsProductRange300()
{
    Tax::QuorinProductInfo* product = host != nullptr ? host->GetProductInfo() : nullptr;
    return product != nullptr && product->isProductRange300() ? 1 : 0;
}

std::int32_t CTaxAppObject::IsProductRange400()
{
    Tax::QuorinProductInfo* product = host != nullptr ? host->GetProductInfo() : nullptr;
    return product != nullptr && product->isProductRange400() ? 1 : 0;
}

IFormManager* CTaxAppObject::GetFederalFormManager()
{
    CTaxModule* federal = host != nullptr ? host->GetFederalModule() : nullptr;
    return federal != nullptr ? federal->GetFormManager() : nullptr;
}

IFormManager* CTaxAppObject::GetFormManager(const char* moduleName)
{
    if (host == nullptr || moduleName == nullptr)
        return nullptr;
    CTaxModule* module = host->FindModule(moduleName);
    return module != nullptr ? module->GetFormManager() : nullptr;
}

std::int32_t CTaxAppObject::ShowFormInTree(ICalcForm* copy)
{
    if (mainWindow == nullptr || !formsView || copy == nullptr)
        return 0;
    return formsView(copy);
}

void CTaxAppObject::AddPrintItem(IPrintItem* item)
{
    if (item != nullptr)
        printItems.push_back(item);
}

void CTaxAppObject::ClearPrintItems()
{
    if (host != nullptr) {
        const int count = host->GetModuleCount();
        for (int index = 1; index <= count; ++index) {
            CTaxModule* module = host->GetModuleAt(index);
            if (module != nullptr && module->IsActive() && module->GetPrintManager() != nullptr)
                module->GetPrintManager()->ClearPrintItems();
        }
    }
    printItems.clear();
    selectedItem = nullptr;
}

IPrintItem* CTaxAppObject::SelectPrintItem(std::int32_t index)
{
    const bool inRange = index >= 0 && static_cast<std::size_t>(index) < printItems.size();
    selectedItem = inRange ? printItems[static_cast<std::size_t>(index)] : nullptr;
    return selectedItem;
}

std::int32_t CTaxAppObject::GetPrintItemCount()
{
    return static_cast<std::int32_t>(printItems.size());
}

std::int32_t CTaxAppObject::RemovePrintItem(std::int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= printItems.size())
        return 0;
    const auto position = printItems.begin() + index;
    if (*position == selectedItem)
        selectedItem = nullptr;
    printItems.erase(position);
    return 1;
}

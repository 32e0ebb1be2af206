#include "modules/access/ModuleAccess.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "foundation/misc/MiscTextFields.h"
#include "foundation/services/AppServices.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"

namespace {

constexpr std::uint32_t NameSize = 64;
constexpr std::uint32_t TitleSize = 256;

// Reads one (buffer, size) text of the interfaces into text.
template <std::uint32_t Size, typename Read>
void ReadText(Tax::xstring& text, Read read)
{
    std::array<char, Size> buffer{};
    read(buffer.data(), Size);
    buffer[Size - 1] = '\0';
    text = buffer.data();
}

}  // namespace

namespace ModuleAccess {

void GetModuleTitle(const CTaxModule& module, Tax::xstring& text)
{
    IFormManager* formManager = module.GetFormManager();
    text.Empty();
    if (formManager != nullptr)
        ReadText<TitleSize>(text, [&](char* buffer, std::uint32_t size) { formManager->GetModuleTitle(buffer, size); });
}

void GetFormName(const CTaxModule& module, Tax::xstring& text, std::uint16_t formId)
{
    IFormManager* formManager = module.GetFormManager();
    text.Empty();
    if (formManager != nullptr)
        ReadText<NameSize>(text,
                           [&](char* buffer, std::uint32_t size) { formManager->GetFormName(buffer, size, formId); });
}

void GetFieldName(const CTaxModule& module, Tax::xstring& text, std::uint16_t formId, std::uint16_t fieldId)
{
    IFormManager* formManager = module.GetFormManager();
    text.Empty();
    if (formManager != nullptr)
        ReadText<NameSize>(text, [&](char* buffer, std::uint32_t size) {
            formManager->GetFieldName(buffer, size, formId, fieldId);
        });
}

void GetFormTitle(const CTaxModule& module, Tax::xstring& text, std::uint16_t formId)
{
    IFormManager* formManager = module.GetFormManager();
    text.Empty();
    if (formManager != nullptr)
        ReadText<TitleSize>(text,
                            [&](char* buffer, std::uint32_t size) { formManager->GetFormTitle(buffer, size, formId); });
}

void GetFormSubtitle(const CTaxModule& module, Tax::xstring& text, std::uint16_t formId)
{
    IFormManager* formManager = module.GetFormManager();
    text.Empty();
    if (formManager != nullptr)
        ReadText<TitleSize>(text, [&](char* buffer, std::uint32_t size) {
            formManager->GetFormSubtitle(buffer, size, formId);
        });
}

void GetCopyDescription(Tax::xstring& text, ICalcForm* copy)
{
    text.Empty();
    if (copy != nullptr)
        ReadText<TitleSize>(text, [&](char* buffer, std::uint32_t size) { copy->GetCopyDescription(buffer, size); });
}

void GetFormAttribute(const CTaxModule& module, Tax::xstring& text, std::uint16_t formId)
{
    IFormManager* formManager = module.GetFormManager();
    text.Empty();
    if (formManager == nullptr)
        return;
    Tax::xstring attribute;
    ReadText<TitleSize>(attribute,
                        [&](char* buffer, std::uint32_t size) { formManager->GetFormAttribute(buffer, size, formId); });
    std::string field;
    Misc::GetDelimitedField(field, attribute.c_str(), 1, '|');
    text = field;
}

void GetFormAttribute2(const CTaxModule& module, Tax::xstring& text, std::uint16_t formId)
{
    IFormManager* formManager = module.GetFormManager();
    text.Empty();
    if (formManager == nullptr)
        return;
    Tax::xstring attribute;
    ReadText<TitleSize>(attribute, [&](char* buffer, std::uint32_t size) {
        formManager->GetFormAttribute2(buffer, size, formId);
    });
    std::string field;
    Misc::GetDelimitedField(field, attribute.c_str(), 1, '|');
    text = field;
}

void GetNamedFieldAddress(const CTaxModule& module, Tax::xstring& text, const char* fieldName, std::uint16_t row)
{
    IFormManager* formManager = module.GetFormManager();
    text.Empty();
    if (formManager == nullptr || fieldName == nullptr)
        return;
    ICalcField* field = formManager->GetNamedFieldAt(fieldName, row);
    if (field == nullptr)
        return;
    ICalcForm* copy = field->GetForm();
    if (copy == nullptr)
        return;
    // The named item may live on a form of another manager's copy; ask the
    // manager that owns the copy.
    IFormManager* owner = copy->GetFormManager() != nullptr ? copy->GetFormManager() : formManager;
    Tax::xstring formName;
    ReadText<NameSize>(formName,
                       [&](char* buffer, std::uint32_t size) { owner->GetFormName(buffer, size, copy->GetFormId()); });
    Tax::xstring fieldText;
    ReadText<NameSize>(fieldText, [&](char* buffer, std::uint32_t size) {
        owner->GetFieldName(buffer, size, copy->GetFormId(), field->GetFieldId());
    });
    text = formName + "." + fieldText + "." + std::to_string(row);
}

std::uint16_t FindFormByPrintSequence(const CTaxModule& module, std::uint32_t printSet, std::int32_t sequence)
{
    IFormManager* formManager = module.GetFormManager();
    // 0 is what a form outside the set answers; it names no position.
    if (formManager == nullptr || sequence <= 0)
        return 0;
    const std::int32_t count = formManager->GetFormCount();
    for (std::int32_t id = 1; id <= count && id <= 0xFFFF; ++id) {
        const auto formId = static_cast<std::uint16_t>(id);
        if (formManager->GetPrintSequence(formId, printSet) == sequence)
            return formId;
    }
    return 0;
}

std::int32_t GetMaxPrintSequence(const CTaxModule& module, std::uint32_t printSet)
{
    IFormManager* formManager = module.GetFormManager();
    if (formManager == nullptr)
        return 0;
    std::int32_t highest = 0;
    const std::int32_t count = formManager->GetFormCount();
    for (std::int32_t id = 1; id <= count && id <= 0xFFFF; ++id)
        highest = std::max(highest, formManager->GetPrintSequence(static_cast<std::uint16_t>(id), printSet));
    return highest;
}

int HasOverriddenFields(const CTaxModule& module)
{
    IFormManager* formManager = module.GetFormManager();
    if (formManager == nullptr)
        return 0;
    const std::int32_t formCount = formManager->GetFormCount();
    for (std::int32_t id = 1; id <= formCount && id <= 0xFFFF; ++id) {
        const auto formId = static_cast<std::uint16_t>(id);
        const std::int32_t copies = formManager->GetCopyCount(formId);
        const std::int32_t fields = formManager->GetFieldCount(formId);
        for (std::int32_t position = 1; position <= copies; ++position) {
            ICalcForm* copy = formManager->GetFormCopyAt(formId, position);
            if (copy == nullptr)
                continue;
            for (std::int32_t fieldId = 1; fieldId <= fields && fieldId <= 0xFFFF; ++fieldId) {
                ICalcField* field = copy->GetField(static_cast<std::uint16_t>(fieldId));
                if (field != nullptr && field->HasFlag(CalcModule::FieldFlag::Overridden))
                    return 1;
            }
        }
    }
    return 0;
}

int HasFormCopyFlagged(const CTaxModule& module, const char* formName)
{
    IFormManager* formManager = module.GetFormManager();
    if (formManager == nullptr || formName == nullptr)
        return 0;
    const std::uint16_t formId = formManager->GetFormId(formName);
    if (formId == 0)
        return 0;
    const std::int32_t copies = formManager->GetCopyCount(formId);
    for (std::int32_t position = 1; position <= copies; ++position) {
        ICalcForm* copy = formManager->GetFormCopyAt(formId, position);
        if (copy != nullptr && copy->HasFlag(CalcModule::CopyFlag::UserModified))
            return 1;
    }
    return 0;
}

int GetReturnFormKind(const CTaxModuleManager& host)
{
    const int returnType = host.GetProductInfo() != nullptr ? host.GetProductInfo()->getReturnType() : 0;
    static constexpr std::array<std::pair<int, int>, 5> businessKinds{{
        {Tax::ReturnType::Form1041, 5},
        {Tax::ReturnType::Form1065, 6},
        {Tax::ReturnType::Form1120, 7},
        {Tax::ReturnType::Form1120S, 8},
        {Tax::ReturnType::Form990, 11},
    }};
    for (const auto& [type, kind] : businessKinds)
        if (returnType == type)
            return kind;

    const CTaxModule* federalModule = host.GetFederalModule();
    if (federalModule == nullptr)
        return 1;
    static constexpr std::array<std::pair<const char*, int>, 5> individualKinds{{
        {"Print1040EZ", 3},
        {"Print1040A", 2},
        {"Print1040SS", 4},
        {"Print1040NR", 9},
        {"Print1040NREZ", 10},
    }};
    for (const auto& [name, kind] : individualKinds)
        if (federalModule->GetNamedInt(name) == 1)
            return kind;
    return 1;
}

int HasMarkedCopies(const CTaxModuleManager& host)
{
    const CTaxModule* federalModule = host.GetFederalModule();
    IFormManager* manager = federalModule != nullptr ? federalModule->GetFormManager() : nullptr;
    if (manager == nullptr)
        return 0;
    constexpr std::uint32_t marks =
        CalcModule::CopyFlag::UserModified | CalcModule::CopyFlag::Imported | CalcModule::CopyFlag::ImportCreated;
    return AnyCopy(*manager, [](ICalcForm& copy) {
        return copy.HasFlag(marks) && !copy.HasFlag(CalcModule::CopyFlag::Unlisted);
    }) ? 1 : 0;
}

bool AnyCopy(IFormManager& manager, const std::function<bool(ICalcForm&)>& test)
{
    const std::int32_t formCount = manager.GetFormCount();
    for (std::int32_t id = 1; id <= formCount && id <= 0xFFFF; ++id) {
        const auto formId = static_cast<std::uint16_t>(id);
        const std::int32_t copies = manager.GetCopyCount(formId);
        for (std::int32_t position = 1; position <= copies; ++position) {
            ICalcForm* copy = manager.GetFormCopyAt(formId, position);
            if (copy != nullptr && test(*copy))
                return true;
        }
    }
    return false;
}

}  // namespace ModuleAccess

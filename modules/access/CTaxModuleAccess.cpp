// The access layer's members of CTaxModule: thin wrappers over the module's
// form manager that hand texts back as Tax::xstring. Each answers 0 or an
// empty text when the module is not loaded or the item does not exist.

#include <algorithm>
#include <array>
#include <string>

#include "foundation/dates/TaxDate.h"
#include "foundation/misc/MiscTextFields.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"

namespace {

constexpr std::uint32_t NameSize = 64;
constexpr std::uint32_t TitleSize = 256;
constexpr std::uint32_t ListTextSize = 512;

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

std::int32_t CTaxModule::GetNamedInt(const char* fieldName)
{
    return formManager != nullptr && fieldName != nullptr ? formManager->GetNamedInt(fieldName) : 0;
}

std::int64_t CTaxModule::GetNamedAmount(const char* fieldName)
{
    return formManager != nullptr && fieldName != nullptr ? formManager->GetNamedAmount(fieldName) : 0;
}

void CTaxModule::GetNamedDate(TaxDate& date, const char* fieldName)
{
    date.SetDays(formManager != nullptr && fieldName != nullptr ? formManager->GetNamedDate(fieldName)
                                                                : TaxDate::kBlank);
}

void CTaxModule::GetNamedText(Tax::xstring& text, const char* fieldName)
{
    text.Empty();
    if (formManager == nullptr || fieldName == nullptr)
        return;
    ICalcField* field = formManager->GetNameValuePair(fieldName);
    if (field == nullptr)
        return;
    const std::int32_t length = field->GetTextLength();
    if (length <= 0)
        return;
    std::string buffer(static_cast<std::size_t>(length) + 1, '\0');
    const std::int32_t written = field->GetText(buffer.data(), static_cast<std::uint32_t>(buffer.size()));
    buffer.resize(written > 0 ? std::min<std::size_t>(static_cast<std::size_t>(written), buffer.size() - 1) : 0);
    // A module that answers a wrong count still ends its text with a NUL.
    text = buffer.c_str();
}

Tax::xstring CTaxModule::GetNamedTextString(const char* fieldName)
{
    Tax::xstring text;
    GetNamedText(text, fieldName);
    return text;
}

void CTaxModule::GetNamedList(const char* fieldName, Tax::xarray<Tax::xstring>& texts,
                              Tax::xarray<Tax::xstring>& values)
{
    if (formManager == nullptr || fieldName == nullptr)
        return;
    ICalcField* field = formManager->GetNameValuePair(fieldName);
    if (field == nullptr)
        return;
    texts.clear();
    values.clear();
    const std::int32_t count = field->GetListCount();
    for (std::int32_t i = 0; i < count; ++i) {
        Tax::xstring text;
        ReadText<ListTextSize>(text, [&](char* buffer, std::uint32_t size) { field->GetListText(i, buffer, size); });
        Tax::xstring value;
        ReadText<ListTextSize>(value, [&](char* buffer, std::uint32_t size) { field->GetListText2(i, buffer, size); });
        texts.push_back(std::move(text));
        values.push_back(std::move(value));
    }
}

void CTaxModule::GetModuleTitle(Tax::xstring& text)
{
    text.Empty();
    if (formManager != nullptr)
        ReadText<TitleSize>(text, [&](char* buffer, std::uint32_t size) { formManager->GetModuleTitle(buffer, size); });
}

void CTaxModule::GetFormName(Tax::xstring& text, std::uint16_t formId)
{
    text.Empty();
    if (formManager != nullptr)
        ReadText<NameSize>(text,
                           [&](char* buffer, std::uint32_t size) { formManager->GetFormName(buffer, size, formId); });
}

void CTaxModule::GetFieldName(Tax::xstring& text, std::uint16_t formId, std::uint16_t fieldId)
{
    text.Empty();
    if (formManager != nullptr)
        ReadText<NameSize>(text, [&](char* buffer, std::uint32_t size) {
            formManager->GetFieldName(buffer, size, formId, fieldId);
        });
}

void CTaxModule::GetFormTitle(Tax::xstring& text, std::uint16_t formId)
{
    text.Empty();
    if (formManager != nullptr)
        ReadText<TitleSize>(text,
                            [&](char* buffer, std::uint32_t size) { formManager->GetFormTitle(buffer, size, formId); });
}

void CTaxModule::GetFormSubtitle(Tax::xstring& text, std::uint16_t formId)
{
    text.Empty();
    if (formManager != nullptr)
        ReadText<TitleSize>(text, [&](char* buffer, std::uint32_t size) {
            formManager->GetFormSubtitle(buffer, size, formId);
        });
}

void CTaxModule::GetCopyDescription(Tax::xstring& text, ICalcForm* copy)
{
    text.Empty();
    if (copy != nullptr)
        ReadText<TitleSize>(text, [&](char* buffer, std::uint32_t size) { copy->GetCopyDescription(buffer, size); });
}

void CTaxModule::GetFormAttribute(Tax::xstring& text, std::uint16_t formId)
{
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

void CTaxModule::GetFormAttribute2(Tax::xstring& text, std::uint16_t formId)
{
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

void CTaxModule::GetNamedFieldAddress(Tax::xstring& text, const char* fieldName, std::uint16_t row)
{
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

std::uint16_t CTaxModule::FindFormByPrintSequence(std::uint32_t printSet, std::int32_t sequence)
{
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

std::int32_t CTaxModule::GetMaxPrintSequence(std::uint32_t printSet)
{
    if (formManager == nullptr)
        return 0;
    std::int32_t highest = 0;
    const std::int32_t count = formManager->GetFormCount();
    for (std::int32_t id = 1; id <= count && id <= 0xFFFF; ++id)
        highest = std::max(highest, formManager->GetPrintSequence(static_cast<std::uint16_t>(id), printSet));
    return highest;
}

int CTaxModule::HasOverriddenFields()
{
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

int CTaxModule::HasFormCopyFlagged(const char* formName)
{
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

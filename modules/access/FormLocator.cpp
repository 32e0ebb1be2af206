#include "modules/access/FormLocator.h"

#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ImportedValue.h"
#include "modules/interface/ModuleConstants.h"

FormLocator::FormLocator(CTaxModuleManager* host, const Tax::xstring& formName, std::uint16_t number, bool byIndex)
    : moduleHost(host)
{
    if (host == nullptr)
        return;
    Tax::xstring moduleName = "FEDERAL";
    const Tax::xstring prefix = formName.Left(2);
    if (prefix.CompareNoCase("US") != 0)
        moduleName = prefix;

    CTaxModule* module = host->FindModule(moduleName);
    if (module == nullptr)
        return;
    IFormManager* manager = module->GetFormManager();
    if (manager == nullptr)
        return;
    const std::uint16_t formId = manager->GetFormId(formName.c_str());
    if (formId == 0)
        return;
    form = byIndex ? manager->GetFormCopyAt(formId, number) : manager->GetFormCopy(formId, number);
}

ICalcField* FormLocator::GetField(const Tax::xstring& fieldName, std::uint16_t row) const
{
    if (form == nullptr)
        return nullptr;
    IFormManager* manager = form->GetFormManager();
    if (manager == nullptr)
        return nullptr;
    const std::uint16_t fieldId = manager->GetFieldId(form->GetFormId(), fieldName.c_str(), row);
    if (fieldId == 0)
        return nullptr;
    return form->GetField(fieldId);
}

bool FormLocator::HasValue(const Tax::xstring& fieldName, std::uint16_t row) const
{
    ICalcField* field = GetField(fieldName, row);
    return field != nullptr && field->HasValue() > 0;
}

Tax::xstring FormLocator::GetText(const Tax::xstring& fieldName, std::uint16_t row) const
{
    ICalcField* field = GetField(fieldName, row);
    if (field == nullptr)
        return {};
    char buffer[256] = {};
    field->GetText(buffer, sizeof buffer);
    buffer[sizeof buffer - 1] = '\0';
    return Tax::xstring(buffer);
}

void FormLocator::SetCheck(const Tax::xstring& fieldName, std::uint16_t row, bool on)
{
    ICalcField* field = GetField(fieldName, row);
    if (field == nullptr)
        return;
    const std::int32_t value = on ? 1 : 0;
    field->SetCheck(value);
    // The group follows the value: selecting with 1 while unchecking would
    // tick the box again.
    form->SelectInGroup(field->GetFieldId(), value);
    CalcModule::WriteImportedValue(*field, CalcModule::ImportedValue::Marked(),
                                   {.copy = form, .markCopy = true, .commit = false});
    moduleHost->NoteFiguresChanged();
    field->Commit();
}

void FormLocator::SetText(const Tax::xstring& fieldName, std::uint16_t row, const Tax::xstring& text,
                          bool overrideCalculation)
{
    ICalcField* field = GetField(fieldName, row);
    if (field == nullptr)
        return;
    CalcModule::WriteImportedValue(*field, CalcModule::ImportedValue::Text(text.c_str()),
                                   {.copy = form, .markCopy = true, .commit = false});
    if (overrideCalculation && field->HasFlag(CalcModule::FieldFlag::Calculated))
        CalcModule::SetImportMark(*field, CalcModule::ImportMark::Overriding);
    moduleHost->NoteFiguresChanged();
    field->Commit();
}

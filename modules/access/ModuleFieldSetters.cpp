#include "modules/access/ModuleFieldSetters.h"

#include <utility>

#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"

namespace {

ICalcField* FindNamedField(CTaxModule* module, const char* fieldName, std::uint16_t row)
{
    if (module == nullptr || fieldName == nullptr)
        return nullptr;
    IFormManager* manager = module->GetFormManager();
    return manager != nullptr ? manager->GetNamedFieldAt(fieldName, row) : nullptr;
}

int FlagAndCommit(CTaxModule* module, ICalcField* field)
{
    field->SetFlags(CalcModule::FieldFlag::UserEntry, 1);
    if (CTaxModuleManager* host = module->GetHost())
        host->NoteFiguresChanged();
    return field->Commit();
}

ModuleAccess::ReturnModifiedHandler& InstalledHandler()
{
    static ModuleAccess::ReturnModifiedHandler handler;
    return handler;
}

}  // namespace

namespace ModuleAccess {

int SetFieldValue(CTaxModule* module, const char* fieldName, std::int32_t value, std::uint16_t row)
{
    ICalcField* field = FindNamedField(module, fieldName, row);
    if (field == nullptr)
        return 0;
    ICalcForm* copy = field->GetForm();
    if (copy != nullptr && copy->GetCheckGroup(field->GetFieldId()) > 0) {
        // A group moves only by selecting one of its members; 0 leaves it as it is.
        if (value == 0)
            return 0;
        copy->SelectInGroup(field->GetFieldId(), 1);
    } else {
        field->SetCheck(value);
    }
    return FlagAndCommit(module, field);
}

int SetFieldAmount(CTaxModule* module, const char* fieldName, std::int64_t cents, std::uint16_t row,
                   bool markModified)
{
    ICalcField* field = FindNamedField(module, fieldName, row);
    if (field == nullptr)
        return 0;
    field->SetAmount(cents);
    const int committed = FlagAndCommit(module, field);
    if (markModified)
        SetReturnModified(module->GetHost(), true);
    return committed;
}

int SetFieldText(CTaxModule* module, const char* fieldName, const char* text, std::uint16_t row)
{
    ICalcField* field = FindNamedField(module, fieldName, row);
    if (field == nullptr)
        return 0;
    field->SetText(text != nullptr ? text : "");
    FlagAndCommit(module, field);
    return SetReturnModified(module->GetHost(), true);
}

int SetReturnModified(CTaxModuleManager* host, bool on)
{
    const ReturnModifiedHandler& handler = InstalledHandler();
    return handler ? handler(host, on) : MarkFederalModified(host, on);
}

ReturnModifiedHandler SetReturnModifiedHandler(ReturnModifiedHandler handler)
{
    return std::exchange(InstalledHandler(), std::move(handler));
}

int MarkFederalModified(CTaxModuleManager* host, bool on)
{
    CTaxModule* federal = host != nullptr ? host->GetFederalModule() : nullptr;
    IFormManager* manager = federal != nullptr ? federal->GetFormManager() : nullptr;
    ICalcField* field = manager != nullptr ? manager->GetNameValuePair("Modified") : nullptr;
    if (field == nullptr)
        return 0;
    // Every entry of the user marks the return modified: the one step where
    // the displays of the figures learn of it, whatever committed the entry.
    host->NoteFiguresChanged();
    field->SetInt(on ? 1 : 0);
    return field->Commit();
}

int SetModuleFieldValue(CTaxModule* module, const char* fieldName, std::int32_t value, std::uint16_t row,
                        bool markModified)
{
    ICalcField* field = FindNamedField(module, fieldName, row);
    if (field == nullptr)
        return 0;
    field->SetInt(value);
    const int committed = FlagAndCommit(module, field);
    if (markModified)
        return SetReturnModified(module->GetHost(), true);
    return committed;
}

}  // namespace ModuleAccess

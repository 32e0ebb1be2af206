#include "modules/access/FormFlags.h"

#include "modules/access/ModuleAccess.h"

#include "modules/interface/FieldLink.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"

namespace ModuleAccess {

bool ModuleHasFlaggedCopy(IFormManager* module)
{
    return module != nullptr && AnyCopy(*module, [](ICalcForm& copy) { return copy.HasFlag(CalcModule::CopyFlag::Shown) != 0; });
}

bool IsLinkedToFlaggedForm(ICalcField* field, bool flagA, bool flagB)
{
    if (!flagA || !flagB)
        return flagB;
    ICalcForm* copy = field ? field->GetForm() : nullptr;
    IFormManager* module = copy ? copy->GetFormManager() : nullptr;
    if (!module || !copy->HasFlag(CalcModule::CopyFlag::QuickEntrySupport))
        return false;
    const std::uint16_t formId = copy->GetFormId();
    const std::uint16_t fieldId = field->GetFieldId();
    const std::int32_t links = module->GetFieldLinkCount(formId, fieldId);
    for (std::int32_t index = 1; index <= links; ++index) {
        FieldLink link;
        if (module->GetFieldLink(formId, fieldId, index, link) && link.childFormId != 0 &&
            module->HasFormProperty(link.childFormId, CalcModule::FormProperty::FillableOnline))
            return true;
    }
    return false;
}

}  // namespace ModuleAccess

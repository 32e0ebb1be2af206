#include "modules/access/FormFlags.h"

#include "modules/interface/FieldLink.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"

namespace ModuleAccess {

bool ModuleHasFlaggedCopy(IFormManager* module)
{
    if (!module)
        return false;
    const std::int32_t forms = module->GetFormCount();
    for (std::int32_t id = 1; id <= forms && id <= 0xFFFF; ++id) {
        const auto formId = static_cast<std::uint16_t>(id);
        const std::int32_t copies = module->GetCopyCount(formId);
        for (std::int32_t position = 1; position <= copies; ++position) {
            ICalcForm* copy = module->GetFormCopyAt(formId, position);
            if (copy && copy->HasFlag(0x20000))
                return true;
        }
    }
    return false;
}

bool IsLinkedToFlaggedForm(ICalcField* field, bool flagA, bool flagB)
{
    if (!flagA || !flagB)
        return flagB;
    ICalcForm* copy = field ? field->GetForm() : nullptr;
    IFormManager* module = copy ? copy->GetFormManager() : nullptr;
    if (!module || !copy->HasFlag(0x200000))
        return false;
    const std::uint16_t formId = copy->GetFormId();
    const std::uint16_t fieldId = field->GetFieldId();
    const std::int32_t links = module->GetFieldLinkCount(formId, fieldId);
    for (std::int32_t index = 1; index <= links; ++index) {
        FieldLink link;
        if (module->GetFieldLink(formId, fieldId, index, link) && link.childFormId != 0 &&
            module->HasFormProperty(link.childFormId, 0x200000))
            return true;
    }
    return false;
}

}  // namespace ModuleAccess

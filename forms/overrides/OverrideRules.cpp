/*
 * Reads and changes the override and estimate states that a calculation field keeps in its flags.
 * The predicates only test flags. The setters write them and then pass the effects (status,
 * modified mark, repaint) to the caller's IFieldStateServices, so nothing here touches a window
 * directly. State lives in the fields and copies, none in this code.
 */
#include "forms/overrides/OverrideRules.h"

#include "modules/interface/FieldKinds.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"

namespace Forms {

namespace {

namespace FieldFlag = CalcModule::FieldFlag;

}  // namespace

// A field with Calculated alone gives true. Once SetFieldOverride has set Overridden on it the
// second test fails, so a later change is not asked about again.
bool NeedsOverride(ICalcField& field)
{
    return field.HasFlag(FieldFlag::Calculated) != 0 &&
           field.HasFlag(FieldFlag::DefaultCalc | FieldFlag::Overridden | FieldFlag::Protected) == 0;
}

bool MayOverride(ICalcField& field) { return NeedsOverride(field); }

// DefaultCalc is tested first and wins: a field with both DefaultCalc and Calculated may be
// marked, although the second test alone would refuse it.
bool MayMarkEstimate(ICalcField& field)
{
    return field.HasFlag(FieldFlag::DefaultCalc) != 0 ||
           field.HasFlag(FieldFlag::Overridden | FieldFlag::Protected | FieldFlag::Calculated) == 0;
}

bool IsOverridden(ICalcField& field) { return field.HasFlag(FieldFlag::Overridden) != 0; }

bool IsEstimate(ICalcField& field) { return field.HasFlag(FieldFlag::Estimate) != 0; }

std::string PreparerFieldHint(ICalcField& field, const char* returnTypeName)
{
    if (field.HasFlag(CalcModule::FieldFlag::PreparerInfo) == 0) return {};
    return std::string(kPreparerFieldHintHead) + (returnTypeName != nullptr ? returnTypeName : "") +
           kPreparerFieldHintTail;
}

void SetFieldOverride(ICalcField* field, bool on, IFieldStateServices& services)
{
    if (field == nullptr)
        return;
    ICalcForm* copy = field->GetForm();
    // A choice field is handled by its copy only when the copy answers above 0 for that field id.
    // This branch returns before the field's own flags are touched, so a group's override is never
    // also written as a field flag here.
    if (CalcModule::IsChoiceKind(field->GetKind()) && copy != nullptr &&
        copy->HandlesGroupOverride(field->GetFieldId()) > 0) {
        if (on)
            copy->SetGroupOverride(field->GetFieldId());
        else
            copy->ClearGroupOverride(field->GetFieldId());
        services.RedrawMainFrame();
        return;
    }
    field->SetFlags(FieldFlag::Overridden, on ? 1 : 0);
    // Setting the override only raises the flag, with no commit. Neither direction reports the
    // field's state or marks the return modified, so a caller that needs that does it itself.
    if (!on) {
        field->SetFlags(FieldFlag::UserEntry, 0);
        field->Commit();
    }
}

void ToggleEstimate(ICalcField& field, IFieldStateServices& services)
{
    // The new value comes from the state before the write: a marked field gets 0, an unmarked one
    // 1. MayMarkEstimate is not tested here, which leaves that to the caller.
    field.SetFlags(FieldFlag::Estimate, IsEstimate(field) ? 0 : 1);
    services.FieldStateChanged(field);
    services.SetReturnModified();
}

void ClearEstimate(ICalcField& field, IFieldStateServices& services)
{
    field.SetFlags(FieldFlag::Estimate, 0);
    services.SetReturnModified();
    services.FieldStateChanged(field);
}

int ClearAllEstimates(std::span<IFormManager* const> activeModules, IFieldStateServices& services)
{
    int cleared = 0;
    for (IFormManager* module : activeModules) {
        if (module == nullptr)
            continue;
        const int forms = module->GetFormCount();
        // Forms, copy positions and field ids all count from 1, so each loop runs up to and
        // including its count. Copies are fetched by position, not by copy number.
        for (int form = 1; form <= forms; ++form) {
            const auto formId = static_cast<std::uint16_t>(form);
            const int copies = module->GetCopyCount(formId);
            const int fields = module->GetFieldCount(formId);
            for (int position = 1; position <= copies; ++position) {
                ICalcForm* copy = module->GetFormCopyAt(formId, position);
                if (copy == nullptr)
                    continue;
                for (int id = 1; id <= fields; ++id) {
                    ICalcField* field = copy->GetField(static_cast<std::uint16_t>(id));
                    // Fields without the mark are skipped before any service call, so a run that
                    // finds no estimates returns 0 and leaves the return's modified state alone.
                    if (field == nullptr || !IsEstimate(*field))
                        continue;
                    field->SetFlags(FieldFlag::Estimate, 0);
                    services.FieldStateChanged(*field);
                    services.SetReturnModified();
                    services.RedrawCurrentView();
                    ++cleared;
                }
            }
        }
    }
    return cleared;
}

// SupportingFormOpened and Cancelled stop the change whatever the options say; NoSupportingForm
// alone depends on the question.
bool OverrideLetsChangeGoOn(OverrideAnswer answer, const OverrideQuestion& question)
{
    return answer == OverrideAnswer::Overridden ||
           (answer == OverrideAnswer::NoSupportingForm && question.goOnWithoutSupportingForm);
}

}  // namespace Forms

/*
 * Stores entries that come as typed text, a list choice or a click. Typed text goes through
 * ValidateFieldInput, which calls back to MarkUserEntry and ReturnToModule here; list and click
 * entries write the value themselves and then call them. The value has to be in the field before
 * the marks, since MarkUserEntry ends with the commit.
 */
#include "forms/validation/FieldEntry.h"

#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/ModuleConstants.h"

namespace Forms {

namespace {
namespace FieldFlag = CalcModule::FieldFlag;
namespace CopyFlag = CalcModule::CopyFlag;
}  // namespace

bool EntryModifiesReturn(ICalcField& field, ICalcForm* copy)
{
    return (copy == nullptr || copy->HasFlag(CopyFlag::NoModify) == 0) && field.HasFlag(FieldFlag::NoModify) == 0;
}

void MarkUserEntry(ICalcField& field, ICalcForm* copy, IEntryServices& services)
{
    field.SetFlags(FieldFlag::UserEntry, 1);
    if (copy != nullptr)
        copy->SetFlags(CopyFlag::Changed, 1);
    if (EntryModifiesReturn(field, copy))
        services.SetReturnModified();
    field.Commit();
}

void ReturnToModule(ICalcField& field)
{
    field.SetFlags(FieldFlag::UserEntry, 0);
    field.Commit();
}

EntryResult StoreTypedEntry(ICalcField& field, ICalcForm* copy, std::string text, IEntryServices& services,
                            int extraFlags)
{
    return ValidateFieldInput(field.GetKind(), std::move(text), copy, &field, ValidateFlag::UserEntry | extraFlags,
                              services);
}

void StoreListEntry(ICalcField& field, ICalcForm* copy, int index, IEntryServices& services)
{
    field.SetListIndex(index);
    // Marked even for -1, so the copy counts as changed before the value goes back to the module.
    MarkUserEntry(field, copy, services);
    if (index == -1)
        ReturnToModule(field);
}

void StoreChoiceEntry(ICalcField& field, ICalcForm* copy, bool inGroup, IEntryServices& services)
{
    if (inGroup && copy != nullptr)
        copy->SelectInGroup(field.GetFieldId(), 1);
    else
        field.SetCheck(field.HasValue() == 1 ? 0 : 1);
    MarkUserEntry(field, copy, services);
}

}  // namespace Forms

#pragma once

#include <string>

#include "forms/validation/FieldValidation.h"

class ICalcField;
class ICalcForm;

// Storing what the user entered into a field, the same way for every entry
// point: the form window's edit overlay, its choice list, its check boxes
// and options, and the interview pages. Each store writes the value, sets
// the user-entry mark, the copy's changed flags, marks the return modified
// (unless the copy or field says an entry does not) and commits, so the
// module recalculates. No window state.
namespace Forms {

// Whether an entry in the field marks the return modified: neither the copy
// (null: none) nor the field carries the no-modify flag.
bool EntryModifiesReturn(ICalcField& field, ICalcForm* copy);

// The marks of a stored user entry: the field's user-entry mark, the copy's
// changed flags, the return modified (see EntryModifiesReturn), Commit.
void MarkUserEntry(ICalcField& field, ICalcForm* copy, IEntryServices& services);

// An emptied entry: the user-entry mark goes and the commit gives the value
// back to the module.
void ReturnToModule(ICalcField& field);

// A typed text, checked by the field's kind and stored with the user-entry
// marks (ValidateFieldInput with ValidateFlag::UserEntry and extraFlags).
EntryResult StoreTypedEntry(ICalcField& field, ICalcForm* copy, std::string text, IEntryServices& services,
                            int extraFlags = 0);

// A choice of a pick list; -1 (no choice) gives the value back to the module.
void StoreListEntry(ICalcField& field, ICalcForm* copy, int index, IEntryServices& services);

// A click on a check box or option: with inGroup the option is selected in
// its group (through the copy), otherwise the check flips.
void StoreChoiceEntry(ICalcField& field, ICalcForm* copy, bool inGroup, IEntryServices& services);

}  // namespace Forms

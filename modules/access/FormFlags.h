// Form flags of a module's copies and linked forms: what the state reset and the form windows ask.
#pragma once

class ICalcField;
class IFormManager;

namespace ModuleAccess {

// True when any copy of any form of the module has form flag 0x20000.
bool ModuleHasFlaggedCopy(IFormManager* module);

// Returns flagB when flagA or flagB is false. Otherwise true only when the
// field's copy has form flag 0x200000 and one of the forms the module links
// from the field has form property 0x200000.
bool IsLinkedToFlaggedForm(ICalcField* field, bool flagA, bool flagB);

}  // namespace ModuleAccess

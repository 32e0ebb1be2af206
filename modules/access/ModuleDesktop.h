#pragma once

#include "foundation/strings/xstring.h"
#include "modules/interface/FormRec.h"

class CTaxModule;
class CTaxModuleManager;
class ICalcForm;

// Module questions the rest of the program asks without holding a module:
// the form copy behind an address, which calculation libraries are
// installed, and the removal of a module's per-field records.

namespace ModuleDesktop {

// The copy an address designates, or null when module index, form id or copy
// number is 0 or the module is not loaded.
ICalcForm* GetFormCopy(CTaxModuleManager* host, const FormRec& address);

// Whether the program folder holds the calculation library prefix +
// modulePart + "RULE.so" (name compared without regard to case). modulePart is
// "FED" for the federal module, else the state code. Return type 0 is the
// current one; the prefixes are "1120S_" (2), "1120_" (3), "1065_" (4),
// "1041_" (5), "990_" (6) and "1040_" for any other type.
bool IsCalcModuleInstalled(const Tax::xstring& modulePart, int returnType = 0);
// How many of the six return types have their federal library installed.
int CountInstalledReturnTypes();

// Removes every "DL_<module>_" and "DN_<module>_" key of the return store
// ("FV_" records stay), then activates the module again. 1 when every
// deletion succeeded; 0 without a module, form manager or store.
int DeleteModuleDetailKeys(CTaxModule* module);

}  // namespace ModuleDesktop

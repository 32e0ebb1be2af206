#pragma once

#include <cstdint>
#include <functional>

#include "foundation/strings/xstring.h"

class CTaxModule;
class CTaxModuleManager;
class ICalcForm;
class IFormManager;

// The access layer's questions to a loaded module and to the host: names,
// titles and attributes as Tax::xstring, print positions and the walks over
// every copy. Each answers 0 or an empty text when the module is not loaded
// or the item does not exist.
namespace ModuleAccess {

void GetModuleTitle(const CTaxModule& module, Tax::xstring& text);
void GetFormName(const CTaxModule& module, Tax::xstring& text, std::uint16_t formId);
void GetFieldName(const CTaxModule& module, Tax::xstring& text, std::uint16_t formId, std::uint16_t fieldId);
void GetFormTitle(const CTaxModule& module, Tax::xstring& text, std::uint16_t formId);
void GetFormSubtitle(const CTaxModule& module, Tax::xstring& text, std::uint16_t formId);
// The copy's own description ("Acme Widgets" for a W-2); empty without a copy.
void GetCopyDescription(Tax::xstring& text, ICalcForm* copy);
// The first "|"-separated part of the form's attribute text.
void GetFormAttribute(const CTaxModule& module, Tax::xstring& text, std::uint16_t formId);
void GetFormAttribute2(const CTaxModule& module, Tax::xstring& text, std::uint16_t formId);
// "<form>.<field>.<row>" of the named item, asked of the form manager that
// owns the item's copy (which may be another module's).
void GetNamedFieldAddress(const CTaxModule& module, Tax::xstring& text, const char* fieldName, std::uint16_t row);

// The form at the sequence position (1-based) of the print set; 0 when none.
std::uint16_t FindFormByPrintSequence(const CTaxModule& module, std::uint32_t printSet, std::int32_t sequence);
// The highest sequence position any form has in the print set.
std::int32_t GetMaxPrintSequence(const CTaxModule& module, std::uint32_t printSet);
// 1 when a field of any copy overrides the module's calculation.
int HasOverriddenFields(const CTaxModule& module);
// 1 when a copy of the named form was changed by the user.
int HasFormCopyFlagged(const CTaxModule& module, const char* formName);

// The form the return files as: 5 (1041), 6 (1065), 7 (1120), 8 (1120S),
// 11 (990); for a 1040 the first of the federal named values "Print1040EZ"
// (3), "Print1040A" (2), "Print1040SS" (4), "Print1040NR" (9),
// "Print1040NREZ" (10) that is 1, else 1.
int GetReturnFormKind(const CTaxModuleManager& host);
// 1 when a listed copy of the federal module was changed by the user,
// imported or created by an import.
int HasMarkedCopies(const CTaxModuleManager& host);
// Whether test answers true for any copy of any form of the module, in form
// and copy order (the walk stops at the first).
bool AnyCopy(IFormManager& manager, const std::function<bool(ICalcForm&)>& test);

}  // namespace ModuleAccess

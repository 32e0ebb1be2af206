#pragma once

#include <cstdint>
#include <string>

class CTaxModuleManager;
class IFormManager;
class ICalcForm;

// Which copies the program itself may add to a module (the module adds its
// own copies as it likes). Forms that exist only under another form's copy
// get no free-standing copy; a child copy is linked only under the parent
// forms the return type knows for it. The lists are the program's own and
// compare upper-cased form names; the return type comes from the host's
// product information (none set: only the lists of every type apply).
namespace FormCopyPolicy {

// By form name and return type (1 1040 ... 6 990; 0 none), names in any case.
bool IsNewCopyExcludedName(const std::string& formName, int returnType);
bool IsParentFormName(const std::string& formName, int returnType);
bool IsLinkAllowedNames(const std::string& parentName, const std::string& childName, int returnType);

// The same by the module's form ids.
bool IsNewCopyExcluded(const CTaxModuleManager* host, IFormManager* forms, std::uint16_t formId);
bool IsParentForm(const CTaxModuleManager* host, IFormManager* forms, std::uint16_t formId);
bool IsLinkAllowed(const CTaxModuleManager* host, IFormManager* forms, std::uint16_t parentFormId,
                   std::uint16_t childFormId);

}  // namespace FormCopyPolicy

// What the user is told when a copy the program asked for was not made:
// "Unable to create and open form <module title> <form title>".
std::string CopyNotMadeMessage(IFormManager& forms, std::uint16_t formId);

// A new free-standing copy of the form, or null when the policy or the module
// refuses it.
ICalcForm* AddNewFormCopy(const CTaxModuleManager* host, IFormManager* forms, std::uint16_t formId);
// A new copy of the child form linked under `parent`, which is marked
// changed; null when the policy refuses the pair, count is not above 0, or
// the module refuses the copy.
ICalcForm* AddLinkedFormCopy(const CTaxModuleManager* host, IFormManager* forms, ICalcForm* parent, int count,
                             std::uint16_t childFormId);

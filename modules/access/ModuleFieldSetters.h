#pragma once

#include <cstdint>
#include <functional>

class CTaxModule;
class CTaxModuleManager;

// Setters of a module's named fields. The field is the module's named item
// at the row (IFormManager::GetNamedFieldAt). Each writes the value, then the
// user-entry flags (0x24000000) and a commit, on which the module
// recalculates. All do nothing and answer 0 when the module, its form
// manager or the field is missing.

namespace ModuleAccess {

// A field of a check group is selected in its group for a nonzero value; a
// value of 0 there changes nothing (no flags, no commit) and answers 0. Any
// other field takes the value as its check value. Answers the commit's result.
int SetFieldValue(CTaxModule* module, const char* fieldName, std::int32_t value, std::uint16_t row);
// Amount in cents; with markModified the return is marked modified too.
// Answers the commit's result.
int SetFieldAmount(CTaxModule* module, const char* fieldName, std::int64_t cents, std::uint16_t row,
                   bool markModified);
// Always marks the return modified; answers that step's result.
int SetFieldText(CTaxModule* module, const char* fieldName, const char* text, std::uint16_t row);

// The application's "return modified" step (CTaxApp::SetModified) as this
// layer reaches it. The application installs a handler that sets its
// document's flag and then calls MarkFederalModified; until it does, only the
// federal module's mark is set. Answers the handler's result.
using ReturnModifiedHandler = std::function<int(CTaxModuleManager* host, bool on)>;
int SetReturnModified(CTaxModuleManager* host, bool on);
// Installs the handler (an empty one restores the default) and answers the
// one installed before.
ReturnModifiedHandler SetReturnModifiedHandler(ReturnModifiedHandler handler);
// The module part of the step: the federal module's named value "Modified"
// set to on and committed. The commit's result; 0 without the federal module
// or the field.
int MarkFederalModified(CTaxModuleManager* host, bool on);

// Integer value; with markModified the return is marked modified and that
// step's result is the answer, else the commit's result.
int SetModuleFieldValue(CTaxModule* module, const char* fieldName, std::int32_t value, std::uint16_t row,
                        bool markModified);

}  // namespace ModuleAccess

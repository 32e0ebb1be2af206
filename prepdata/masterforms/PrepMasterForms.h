// The preparer's master forms in the open return while a form window shows
// one: the stored master form is put in place of the return's own copy when
// the window loads it, and the return's copy comes back when the window lets
// it go (the master form stored first unless the user cancelled).
#pragma once

#include <cstdint>
#include <string>

class CTaxModuleManager;
class CTaxModule;
class IMasterFormStore;

namespace PrepMasterForms {

// "USWPREPMASTERCBF", "USWPREPMASTERLET", "USWPREPMASTERINV" in any case;
// "USWPREPMASTERK1LET" in any case for the K-1 types (1120S 2, 1065 4, 1041
// 5); or a name holding "MASTERCBF" in capitals (a state's charge by form).
bool IsPrepMasterFormName(const std::string& name, int returnType);

// When the federal module's form is a master form of the preparer edition,
// the stored one takes copy 1's place; true then.
bool LoadPrepMasterFormIfMaster(CTaxModuleManager& host, CTaxModule& module, std::uint16_t formId);
// When it is a master form: with `save` copy 1 is stored as the master form;
// the return's own copy comes back. True then; false leaves the window to
// handle an ordinary copy.
bool UnloadPrepMasterFormIfMaster(CTaxModuleManager& host, CTaxModule& module, std::uint16_t formId, bool save);
// Stores copy 1 of a master form that is loaded (a charge by form left for
// another type).
bool SavePrepMasterForm(CTaxModuleManager& host, const std::string& form);
// Whether the practice holds the master form for a return type.
bool DoesPrepMasterFormExist(CTaxModuleManager& host, const std::string& form, int returnType);

// The open client's copy of a master form: the stored master form goes into
// the return and its worksheet takes the master's values. True when one was
// stored and transferred.
bool TransferPrepMasterForm(CTaxModuleManager& host, const std::string& form);
// The stored state charge-by-form masters of the open return's type: any at
// all; those of the return's active states transferred (true when one was).
bool DoesStateMasterCBFExist(CTaxModuleManager& host);
bool TransferStateMasterCBF(CTaxModuleManager& host);
// The same over a store the caller keeps open (a run over many clients).
bool TransferStateMasterCBF(CTaxModuleManager& host, IMasterFormStore& store);

}  // namespace PrepMasterForms

// The Preparer menu's client copies of the open return: Edit Client Copy of
// the charge by form, the instruction letter, the billing invoice and the K-1
// letter, and Copy Master Data to Currently-Open Client of each, over the
// practice's stored master forms.
#pragma once

#include <string>

#include "app/core/RoleContext.h"
#include "platform/ui/CmdTarget.h"

namespace ProgramPreparerCommands {

// Edit Client Copy: the federal client copy opens unless the master form is
// missing and the user chooses to edit the master instead (the master forms
// on its page). The K-1 letter only on 1041, 1065 and 1120S returns.
void EditClientCopy(const TaxApp::RoleContext& parts, platform::ui::CommandId id);
// Copy Master Data: the stored master form (the charge by form also each
// active state's) goes into the open return once confirmed; a missing master
// offers to edit it.
void CopyMasterData(const TaxApp::RoleContext& parts, platform::ui::CommandId id);

// Whether the command can act: a client return is open, and for the K-1
// letter its type has one (1041, 1065, 1120S).
bool ClientCopyAvailable(const TaxApp::RoleContext& parts, platform::ui::CommandId id);

// The question when the command's master form is missing: Edit Client Copy
// (`copying` false) or Copy Master Data (true). Empty where Edit Client Copy
// does nothing (the K-1 letter on the other return types).
std::string MissingMasterQuestion(platform::ui::CommandId id, int returnType, bool copying);

}  // namespace ProgramPreparerCommands

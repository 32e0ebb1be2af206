// Tools > Copy Master Form Data to Client(s) in the running program: the
// practice's clients, the copy's dialog, and each client's return opened,
// given the chosen master forms and saved through the application.
#pragma once

#include "app/core/RoleContext.h"

namespace ProgramCopyMasterData {

// The command: the preparer edition's practice only; the others are told.
void Run(const TaxApp::RoleContext& parts);

}  // namespace ProgramCopyMasterData

#pragma once

#include <string>

class CTaxModuleManager;

namespace PreparerEdition {

// The tier word of the running edition, tested in this order: "Enterprise"
// for editions 7 or 8, "Unlimited" for 16, "Standard" for 12, else
// "Professional". Empty without a host.
std::string GetPreparerEditionName(const CTaxModuleManager* host);

// The edition the installation of a return type is of: the edition code
// text its module information file records (PRO, PROF, PRON or PROU, case
// ignored). The program is the preparer product, so a file recording no
// edition, or one outside the preparer editions (logged), gives the
// preparer edition. The one reader the module host gives its product
// information.
int InstalledEdition(int returnType);

}  // namespace PreparerEdition

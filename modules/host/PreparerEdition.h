#pragma once

#include <string>

class CTaxModuleManager;

namespace PreparerEdition {

// The tier word of the running edition, tested in this order: "Enterprise"
// for editions 7 or 8, "Unlimited" for 16, "Standard" for 12, else
// "Professional". Empty without a host.
std::string GetPreparerEditionName(const CTaxModuleManager* host);

}  // namespace PreparerEdition

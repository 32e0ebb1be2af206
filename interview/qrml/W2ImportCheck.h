#pragma once

#include <cstdint>
#include <string>

class CTaxModuleManager;

namespace Misc {

// The employer's EIN on copy `copyNumber` of the federal W-2 (at most 50
// characters), for the W-2 import; empty when the return type's switches
// stop the W-2 import or the copy or its EIN field is missing.
std::string W2ImportEin(CTaxModuleManager* host, std::uint16_t copyNumber);

// The interviews' IFALLOWW2IMPORT: always false. On the way, unless the
// return type's switches stop the W-2 import, the host's W-2 import service
// is set to the W-2 copy of the current question and checks its employer;
// the answer is in that copy's Text11 to Text13, the provider list stays
// with the service for the credential page and its Import button.
bool CheckW2ImportEin(CTaxModuleManager* host, std::uint16_t copyNumber);

}  // namespace Misc

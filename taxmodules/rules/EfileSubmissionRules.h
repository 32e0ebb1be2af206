#pragma once

namespace Engine {
class Module;
}

namespace TaxModules {

// The returns the user chose to file electronically (form USWEFOPTIONS), as
// the federal named text "EFSubmission": entries "name;ReturnType;value3;
// FedLinkType;qualifier;value6" joined by "|". The federal return is "FED"
// with ReturnType 0; California with payment is ReturnType 4 (its "P"
// return); New York's LLC filing is ReturnType 1. New York and California
// are linked to the federal return (FedLinkType 1) when it is filed too.
void ComputeEfileSubmission(Engine::Module& federal);

}  // namespace TaxModules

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

// Marks the copies that go into the e-file ("eftrigger" 1), so a rejection
// that names the n-th copy it received is found among the return's copies:
// the taxpayer information always; a W-2 when it names its employer or
// carries wages or withholding (an empty W-2 is left out of the e-file).
void MarkEfileCopies(Engine::Module& federal);

}  // namespace TaxModules

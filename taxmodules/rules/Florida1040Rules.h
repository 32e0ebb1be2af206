#pragma once

#include "taxmodules/engine/Rules.h"

namespace TaxModules {

// Florida levies no personal income tax: the module holds the residency
// worksheet and answers "RefundOwe" 0.
class Florida1040Rules final : public Engine::ModuleRules {
public:
    void Recalculate(Engine::Module& module) override;
};

}  // namespace TaxModules

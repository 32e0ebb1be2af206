#pragma once

#include "taxmodules/engine/Rules.h"

// Arithmetic of the test catalogue state_ca.json, read from the federal
// module: federal wages, the W-2 withholding of California W-2s, and a refund
// of that withholding less 5 % of the wages.
class StateTestRules : public Engine::ModuleRules {
public:
    void Recalculate(Engine::Module& module) override;
};

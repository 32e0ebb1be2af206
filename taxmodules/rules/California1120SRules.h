#pragma once

#include "taxmodules/engine/Rules.h"

namespace TaxModules {

// California Form 100S for 2016: the federal ordinary income with the net
// California adjustments the user enters, taxed at 1.5 per cent with the $800
// minimum franchise tax. "RefundOwe" is the overpayment as a positive amount
// and the tax due as a negative one, in cents.
class California1120SRules final : public Engine::ModuleRules {
public:
    void Recalculate(Engine::Module& module) override;
};

}  // namespace TaxModules

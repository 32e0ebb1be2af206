#pragma once

#include "taxmodules/engine/Rules.h"

namespace TaxModules {

// California Form 540 for 2016, simplified: federal AGI with the Schedule CA
// adjustments the user enters plus the FTB 3885A depreciation differences,
// the larger of the standard deduction and the federal itemized deductions
// without state income taxes (California's own limit for high incomes is
// left out), the 2016 rate schedules, exemption credits without their
// phase-out, the behavioral health services tax, and the California tax
// withheld on the federal W-2s and 1099-INTs. "RefundOwe" is the refund as a
// positive amount and the amount owed as a negative one, in cents.
class California1040Rules final : public Engine::ModuleRules {
public:
    void Recalculate(Engine::Module& module) override;
};

}  // namespace TaxModules

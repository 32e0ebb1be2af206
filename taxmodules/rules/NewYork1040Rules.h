#pragma once

#include "taxmodules/engine/Rules.h"

namespace TaxModules {

// New York Form IT-201 for 2016, simplified: federal AGI with the additions
// and subtractions the user enters plus U.S. government interest subtracted,
// the standard deduction, $1,000 per dependent, the 2016 rate schedule
// (a head of household on the single schedule; without the supplemental tax
// on high incomes, the household credit and New York City tax), and the New York tax withheld on the federal W-2s and
// 1099-INTs. "RefundOwe" is the refund as a positive amount and the amount
// owed as a negative one, in cents; "PropRefund" (real property tax credit)
// and "PropRefund2" (NYC-202 of a spouse) are not computed and stay 0.
class NewYork1040Rules final : public Engine::ModuleRules {
public:
    void Recalculate(Engine::Module& module) override;
};

}  // namespace TaxModules

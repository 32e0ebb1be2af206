#pragma once

#include "taxmodules/engine/Rules.h"

namespace TaxModules {

// Form 1120 for 2016: total income and deductions, taxable income after the
// net operating loss deduction (special deductions for dividends are not
// computed), the tax from the 2016 corporate rate schedule, payments and the
// overpayment or amount owed. "RefundChangeIndicator" and "RefundOwe" are the
// overpayment as a positive amount and the amount owed as a negative one, in
// cents; "ShowFedRefund" 1 lets the refund box show it.
class Federal1120Rules final : public Engine::ModuleRules {
public:
    void Recalculate(Engine::Module& module) override;
};

}  // namespace TaxModules

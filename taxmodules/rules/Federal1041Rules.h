#pragma once

#include "taxmodules/engine/Rules.h"

namespace TaxModules {

// Form 1041 for 2016: total income, deductions, the income distribution
// deduction as entered, the exemption by type of entity ($600 decedent's
// estate, $300 simple trust, $100 complex trust), the tax from the 2016 rate
// schedule for estates and trusts (Schedule G; the lower rates for qualified
// dividends and capital gains are not applied), and the overpayment or tax
// due. "RefundChangeIndicator" is the overpayment as a positive amount and
// the tax due as a negative one, in cents. An amended Form 1041 (its
// "Amended" box) shows the change in taxable income and tax from the
// figures as originally reported.
class Federal1041Rules final : public Engine::ModuleRules {
public:
    void Recalculate(Engine::Module& module) override;
};

}  // namespace TaxModules

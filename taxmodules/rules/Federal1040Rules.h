#pragma once

#include <cstdint>

#include "taxmodules/engine/Rules.h"

namespace TaxModules {

// The individual return's federal arithmetic for 2016: Form 1040 from the
// W-2s, 1099-INTs, state refunds, the other-income statement and Schedule A;
// exemptions with their phase-out, the tax, the child
// tax credit with its additional (refundable) part, payments and the refund or
// amount owed. Whole-dollar lines round only their totals, as the
// instructions allow. The tax comes from the Tax Table below $100,000 of
// taxable income and the earned income credit from the EIC Table (a typed
// figure stands only as an override). The standard deduction takes the
// additional amount for each box of line 39a (65 or older, blind), checked
// from the birth dates and the blindness answers. Not computed (entered by
// the user where the form has a line for it): the alternative minimum tax.
//
// Sign convention of "RefundChangeIndicator" (and "RefundOwe"): the refund
// in cents as a positive amount, the amount owed as a negative one, 0 when
// the return comes out even. State modules use the same sign for their
// "RefundOwe".
class Federal1040Rules final : public Engine::ModuleRules {
public:
    void Recalculate(Engine::Module& module) override;
};

}  // namespace TaxModules

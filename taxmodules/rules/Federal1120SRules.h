#pragma once

#include "taxmodules/engine/Rules.h"

namespace TaxModules {

// Form 1120S for 2016: ordinary business income (lines 1-21), the Schedule K
// income items, and each shareholder's Schedule K-1 by percentage of stock.
// Section 179 expense passes through (Schedule K line 11) instead of line 14.
// "RefundChangeIndicator" carries the Schedule K income (the income/loss
// reconciliation, line 18) in cents. The corporation's own tax (line 22c,
// typed: the excess net passive income and built-in gains taxes) against its
// payments (line 23d) is the amount owed (line 25) or the overpayment (line
// 26); "RefundOwe" is that balance in cents, an overpayment positive, 0 when
// it neither owes nor paid, and "ShowFedRefund" 1 lets the refund box show it.
class Federal1120SRules final : public Engine::ModuleRules {
public:
    void Recalculate(Engine::Module& module) override;
};

}  // namespace TaxModules

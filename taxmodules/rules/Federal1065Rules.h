#pragma once

#include "taxmodules/engine/Rules.h"

namespace TaxModules {

// Form 1065 for 2016: ordinary business income (lines 1-22) with the
// guaranteed payments of the partners' K-1s on line 10, the Schedule K
// income items, each partner's share by profit percentage, and the Analysis
// of Net Income (line 1), which "RefundChangeIndicator" carries in cents. A
// partnership itself owes no income tax: "RefundOwe" is 0 and "ShowFedRefund"
// 0 keeps the refund box's federal line empty.
class Federal1065Rules final : public Engine::ModuleRules {
public:
    void Recalculate(Engine::Module& module) override;
};

}  // namespace TaxModules

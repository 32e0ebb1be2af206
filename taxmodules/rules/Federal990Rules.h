#pragma once

#include "taxmodules/engine/Rules.h"

namespace TaxModules {

// Form 990 for 2016, summary (Part I): revenue, expenses with the
// depreciation of Form 4562, and net assets. An exempt organization owes no
// income tax on this return, so "RefundChangeIndicator" and "RefundOwe" are
// always 0 and "ShowFedRefund" 0 keeps the refund box's federal line empty.
class Federal990Rules final : public Engine::ModuleRules {
public:
    void Recalculate(Engine::Module& module) override;
};

}  // namespace TaxModules

#pragma once

#include "taxmodules/engine/Rules.h"

namespace TaxModules {

// Form 990 for 2016, summary (Part I): revenue, expenses with the
// depreciation of Form 4562, and net assets. An exempt organization owes no
// income tax on this return, so "RefundChangeIndicator" is always 0.
class Federal990Rules final : public Engine::ModuleRules {
public:
    void Recalculate(Engine::Module& module) override;
};

}  // namespace TaxModules

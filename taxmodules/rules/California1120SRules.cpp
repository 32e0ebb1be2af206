#include "taxmodules/rules/California1120SRules.h"

#include <algorithm>
#include <cstdint>

#include "taxmodules/engine/FormCopy.h"
#include "taxmodules/engine/Module.h"
#include "taxmodules/rules/PreparerForms.h"
#include "taxmodules/rules/RuleSupport.h"
#include "taxmodules/rules/StateTaxTables.h"

namespace TaxModules {

void California1120SRules::Recalculate(Engine::Module& module)
{
    PreparerForms::ApplyStateDefaults(module);
    Engine::FormCopy* form = module.Copy("CA100S");
    if (form == nullptr)
        return;
    const std::int64_t federal =
        RuleSupport::DollarLine(*form, "FedOrdIncome", module.FederalAmount("USF1120S", "OrdIncome"));
    const std::int64_t net = RuleSupport::DollarLine(*form, "NetIncome", AmountMath::Add(federal, form->Amount("StateAdjustments")));
    const std::int64_t tax =
        RuleSupport::DollarLine(*form, "Tax", StateTaxTables::CaliforniaSCorporationTax(net));
    const std::int64_t payments = RuleSupport::DollarLine(*form, "TotalPay", form->Amount("EstPay"));
    const std::int64_t owed = RuleSupport::DollarLine(*form, "AmountOwed", std::max<std::int64_t>(0, AmountMath::Sub(tax, payments)));
    const std::int64_t refund = RuleSupport::DollarLine(*form, "Refund", std::max<std::int64_t>(0, AmountMath::Sub(payments, tax)));
    RuleSupport::Line(*form, "RefundOrOwe", AmountMath::Sub(refund, owed));
}

}  // namespace TaxModules

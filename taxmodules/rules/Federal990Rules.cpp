#include "taxmodules/rules/Federal990Rules.h"

#include <cstdint>

#include "taxmodules/engine/FormCopy.h"
#include "taxmodules/engine/Module.h"
#include "taxmodules/rules/AmendedReturns.h"
#include "taxmodules/rules/BusinessSupport.h"
#include "taxmodules/rules/PreparerForms.h"
#include "taxmodules/rules/RuleSupport.h"

namespace TaxModules {

using Engine::FormCopy;

void Federal990Rules::Recalculate(Engine::Module& module)
{
    const BusinessSupport::Depreciation depreciation = BusinessSupport::FormsOf4562(module);
    if (FormCopy* form = module.Copy("USF990")) {
        std::int64_t revenue = 0;
        for (const char* line : {"Contributions", "ProgramRevenue", "InvestmentInc", "OtherRevenue"})
            revenue = AmountMath::Add(revenue, form->Amount(line));
        revenue = RuleSupport::DollarLine(*form, "TotalRevenue", revenue);
        std::int64_t expenses = RuleSupport::DollarLine(*form, "Depreciation",
                                                        AmountMath::Add(depreciation.worksheets, depreciation.section179));
        for (const char* line : {"Grants", "MemberBenefits", "Salaries", "FundraisingFees", "OtherExpenses"})
            expenses = AmountMath::Add(expenses, form->Amount(line));
        expenses = RuleSupport::DollarLine(*form, "TotalExpenses", expenses);
        const std::int64_t net = RuleSupport::DollarLine(*form, "RevenueLessExpenses", AmountMath::Sub(revenue, expenses));
        const std::int64_t assets = RuleSupport::DollarLine(
            *form, "NetAssets", AmountMath::Sub(form->Amount("TotalAssets"), form->Amount("TotalLiabilities")));
        if (FormCopy* amended = module.Copy("USF990X"))
            AmendedReturns::Columns(*amended, {{"TotalRevenue", revenue},
                                               {"TotalExpenses", expenses},
                                               {"RevenueLessExpenses", net},
                                               {"NetAssets", assets}});
    }
    // No income tax on this return: its balance is nothing owed, and the
    // refund box says so rather than stand empty.
    module.SetNamedAmount("RefundChangeIndicator", 0);
    module.SetNamedAmount("RefundOwe", 0);
    module.SetNamedInt("ShowFedRefund", 1);
    BusinessSupport::Extension(module, "USF8868", 0, 0);
    PreparerForms::ApplyFederalDefaults(module);
}

}  // namespace TaxModules

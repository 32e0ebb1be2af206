#include "taxmodules/rules/Federal1120Rules.h"

#include <algorithm>
#include <cstdint>

#include "modules/interface/IFormManager.h"
#include "taxmodules/engine/FormCopy.h"
#include "taxmodules/engine/Module.h"
#include "taxmodules/rules/AmendedReturns.h"
#include "taxmodules/rules/BusinessSupport.h"
#include "taxmodules/rules/FederalTaxTables.h"
#include "taxmodules/rules/PreparerForms.h"
#include "taxmodules/rules/RuleSupport.h"

namespace TaxModules {

using Engine::FormCopy;

void Federal1120Rules::Recalculate(Engine::Module& module)
{
    const BusinessSupport::Depreciation depreciation = BusinessSupport::FormsOf4562(module);
    std::int64_t tax = 0;
    std::int64_t payments = 0;
    if (FormCopy* form = module.Copy("USF1120")) {
        const std::int64_t net =
            RuleSupport::DollarLine(*form, "NetReceipts", AmountMath::Sub(form->Amount("GrossReceipts"), form->Amount("Returns")));
        const std::int64_t profit = RuleSupport::DollarLine(*form, "GrossProfit", AmountMath::Sub(net, form->Amount("COGS")));
        std::int64_t income = profit;
        for (const char* line : {"Dividends", "InterestInc", "GrossRents", "Royalties", "CapGain", "OtherInc"})
            income = AmountMath::Add(income, form->Amount(line));
        income = RuleSupport::DollarLine(*form, "TotalInc", income);
        // A corporation deducts its section 179 expense with the rest of Form 4562.
        std::int64_t deductions = RuleSupport::DollarLine(*form, "Depreciation",
                                                          AmountMath::Add(depreciation.worksheets, depreciation.section179));
        for (const char* line : {"OfficerComp", "Salaries", "Repairs", "BadDebts", "Rents", "Taxes", "Interest",
                                 "Charitable", "Advertising", "Pension", "Benefits", "OtherDed"})
            deductions = AmountMath::Add(deductions, form->Amount(line));
        deductions = RuleSupport::DollarLine(*form, "TotalDed", deductions);
        const std::int64_t line28 = RuleSupport::DollarLine(*form, "BeforeNOL", AmountMath::Sub(income, deductions));
        const std::int64_t taxable =
            RuleSupport::DollarLine(*form, "TaxableInc", std::max<std::int64_t>(0, AmountMath::Sub(line28, form->Amount("NOL"))));
        tax = RuleSupport::DollarLine(*form, "TotalTax", FederalTaxTables::CorporateTax(taxable));
        payments = form->Amount("Payments");
        const std::int64_t owed =
            RuleSupport::DollarLine(*form, "AmountOwed", std::max<std::int64_t>(0, AmountMath::Sub(tax, payments)));
        const std::int64_t over =
            RuleSupport::DollarLine(*form, "Overpayment", std::max<std::int64_t>(0, AmountMath::Sub(payments, tax)));
        RuleSupport::Line(*form, "RefundOrOwe", AmountMath::Sub(over, owed));
        if (FormCopy* amended = module.Copy("USF1120X")) {
            AmendedReturns::Columns(*amended, {{"TotalInc", income},
                                               {"TotalDed", deductions},
                                               {"TaxableInc", taxable},
                                               {"TotalTax", tax},
                                               {"Payments", payments}});
            AmendedReturns::Balance(*amended, "TotalTax", "Payments", "Overpayment");
        }
    }
    BusinessSupport::CompanyName(module, "USF1120");
    BusinessSupport::Extension(module, "USF7004", tax, payments);
    module.SetNamedInt("ShowFedRefund", 1);
    PreparerForms::ApplyFederalDefaults(module);
    for (IFormManager* state : module.AttachedStates())
        state->RecalculateAll();
}

}  // namespace TaxModules

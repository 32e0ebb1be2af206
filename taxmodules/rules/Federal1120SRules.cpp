#include "taxmodules/rules/Federal1120SRules.h"

#include <algorithm>
#include <cstdint>

#include "modules/interface/IFormManager.h"
#include "taxmodules/engine/FormCopy.h"
#include "taxmodules/engine/Module.h"
#include "taxmodules/rules/AmendedReturns.h"
#include "taxmodules/rules/BusinessSupport.h"
#include "taxmodules/rules/PreparerForms.h"
#include "taxmodules/rules/RuleSupport.h"

namespace TaxModules {

using Engine::FormCopy;

void Federal1120SRules::Recalculate(Engine::Module& module)
{
    const BusinessSupport::Depreciation depreciation = BusinessSupport::FormsOf4562(module);
    std::int64_t tax = 0;
    std::int64_t payments = 0;
    FormCopy* form = module.Copy("USF1120S");
    if (form != nullptr) {
        const std::int64_t net =
            RuleSupport::DollarLine(*form, "NetReceipts", AmountMath::Sub(form->Amount("GrossReceipts"), form->Amount("Returns")));
        const std::int64_t profit = RuleSupport::DollarLine(*form, "GrossProfit", AmountMath::Sub(net, form->Amount("COGS")));
        // Form 4797's net gain is the business assets' sales unless typed.
        RuleSupport::DefaultAmount(*form, "NetGain4797",
                                   AmountMath::Add(module.SumAmount("USDBUSASS", "GAIN"), module.SumAmount("USDBUSASSDEPR", "GAIN")));
        const std::int64_t income = RuleSupport::DollarLine(
            *form, "TotalInc", AmountMath::Sum({profit, form->Amount("NetGain4797"), form->Amount("OtherInc")}));
        const std::int64_t line14 = RuleSupport::DollarLine(*form, "Depreciation", depreciation.worksheets);
        std::int64_t deductions = line14;
        for (const char* line : {"OfficerComp", "Salaries", "Repairs", "BadDebts", "Rents", "Taxes", "Interest",
                                 "Advertising", "Pension", "Benefits", "OtherDed"})
            deductions = AmountMath::Add(deductions, form->Amount(line));
        deductions = RuleSupport::DollarLine(*form, "TotalDed", deductions);
        const std::int64_t ordinary = RuleSupport::DollarLine(*form, "OrdIncome", AmountMath::Sub(income, deductions));

        const std::int64_t interest = form->Amount("KInterest");
        const std::int64_t dividends = form->Amount("KDividends");
        const std::int64_t royalties = form->Amount("KRoyalties");
        const std::int64_t shortTerm = form->Amount("KNetSTCG");
        const std::int64_t longTerm = form->Amount("KNetLTCG");
        RuleSupport::DollarLine(
            *form, "KIncome",
            AmountMath::Sub(AmountMath::Sum({ordinary, interest, dividends, royalties, shortTerm, longTerm,
                                             BusinessSupport::ScheduleKEntries(module)}),
                            depreciation.section179));
        // The corporation's own taxes (excess net passive income, built-in
        // gains) are typed, not computed; most S corporations owe none, and
        // with no payments either the balance is 0.
        tax = form->Amount("TotalTax");
        payments = form->Amount("Payments");
        const std::int64_t owed =
            RuleSupport::DollarLine(*form, "AmountOwed", std::max<std::int64_t>(0, AmountMath::Sub(tax, payments)));
        const std::int64_t over =
            RuleSupport::DollarLine(*form, "Overpayment", std::max<std::int64_t>(0, AmountMath::Sub(payments, tax)));
        RuleSupport::Line(*form, "RefundOrOwe", AmountMath::Sub(over, owed));
        // The amended return's taxes are typed in both of its columns.
        if (FormCopy* amended = module.Copy("USF1120SX")) {
            AmendedReturns::Columns(*amended, {{"OrdIncome", ordinary}, {"TotalTax", {}}, {"Payments", {}}});
            AmendedReturns::Balance(*amended, "TotalTax", "Payments", "Overpayment");
        }

        BusinessSupport::ScheduleK k{ordinary, 0, interest, dividends, royalties, shortTerm, longTerm,
                                     depreciation.section179, false};
        k.qualifiedDividends = form->Amount("KQualDividends");
        const int owners = BusinessSupport::PassThrough(module, k);
        if (FormCopy* basic = module.Copy("USWBASICINFO"))
            RuleSupport::IntLine(*basic, "Shareholders", owners);
    }
    BusinessSupport::CompanyName(module, "USF1120S");
    BusinessSupport::K1Issuer(module, "CoName", "RealEstate", "Shareholder");
    BusinessSupport::Extension(module, "USF7004", tax, payments);
    // The corporation's own tax and payments make a refund or balance due.
    module.SetNamedInt("ShowFedRefund", 1);
    PreparerForms::ApplyFederalDefaults(module);
    for (IFormManager* state : module.AttachedStates())
        state->RecalculateAll();
}

}  // namespace TaxModules

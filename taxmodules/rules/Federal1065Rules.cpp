#include "taxmodules/rules/Federal1065Rules.h"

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

void Federal1065Rules::Recalculate(Engine::Module& module)
{
    const BusinessSupport::Depreciation depreciation = BusinessSupport::FormsOf4562(module);
    FormCopy* form = module.Copy("USF1065");
    if (form != nullptr) {
        const std::int64_t net =
            RuleSupport::DollarLine(*form, "NetReceipts", AmountMath::Sub(form->Amount("GrossReceipts"), form->Amount("Returns")));
        const std::int64_t profit = RuleSupport::DollarLine(*form, "GrossProfit", AmountMath::Sub(net, form->Amount("COGS")));
        // Form 4797's net gain is the business assets' sales unless typed.
        RuleSupport::DefaultAmount(*form, "NetGain4797",
                                   AmountMath::Add(module.SumAmount("USDBUSASS", "GAIN"), module.SumAmount("USDBUSASSDEPR", "GAIN")));
        const std::int64_t income = RuleSupport::DollarLine(
            *form, "TotalInc",
            AmountMath::Sum({profit, form->Amount("OrdIncOther"), form->Amount("NetFarm"), form->Amount("NetGain4797"),
                             form->Amount("OtherInc")}));
        const std::int64_t guaranteed =
            RuleSupport::DollarLine(*form, "GuaranteedPay", module.SumAmount("USSCHK1", "Guaranteed"));
        const std::int64_t line16 = RuleSupport::DollarLine(*form, "Depreciation", depreciation.worksheets);
        std::int64_t deductions = AmountMath::Add(guaranteed, line16);
        for (const char* line : {"Salaries", "Repairs", "BadDebts", "Rent", "Taxes", "Interest", "Retirement",
                                 "Benefits", "OtherDed"})
            deductions = AmountMath::Add(deductions, form->Amount(line));
        deductions = RuleSupport::DollarLine(*form, "TotalDed", deductions);
        const std::int64_t ordinary = RuleSupport::DollarLine(*form, "OrdIncome", AmountMath::Sub(income, deductions));

        const std::int64_t interest = form->Amount("KInterest");
        const std::int64_t dividends = form->Amount("KDividends");
        const std::int64_t royalties = form->Amount("KRoyalties");
        const std::int64_t shortTerm = form->Amount("KNetSTCG");
        const std::int64_t longTerm = form->Amount("KNetLTCG");
        const std::int64_t analysis = RuleSupport::DollarLine(
            *form, "KIncome",
            AmountMath::Sub(AmountMath::Sum({ordinary, guaranteed, interest, dividends, royalties, shortTerm, longTerm,
                                             BusinessSupport::ScheduleKEntries(module)}),
                            depreciation.section179));
        // A partnership pays no tax: its amended return carries only the changes.
        if (FormCopy* amended = module.Copy("USF1065X"))
            AmendedReturns::Columns(*amended, {{"OrdIncome", ordinary}, {"Guaranteed", guaranteed}, {"NetIncome", analysis}});

        BusinessSupport::ScheduleK k{ordinary, guaranteed, interest, dividends, royalties, shortTerm, longTerm,
                                     depreciation.section179, true};
        k.qualifiedDividends = form->Amount("KQualDividends");
        const int owners = BusinessSupport::PassThrough(module, k);
        if (FormCopy* basic = module.Copy("USWBASICINFO"))
            RuleSupport::IntLine(*basic, "Partners", owners);
    }
    BusinessSupport::CompanyName(module, "USF1065");
    BusinessSupport::K1Issuer(module, "CoName", "RealEstate", "Partner");
    BusinessSupport::Extension(module, "USF7004", 0, 0);
    // A partnership pays no income tax: its balance is nothing owed, and the
    // refund box says so rather than stand empty.
    module.SetNamedAmount("RefundOwe", 0);
    module.SetNamedInt("ShowFedRefund", 1);
    PreparerForms::ApplyFederalDefaults(module);
    for (IFormManager* state : module.AttachedStates())
        state->RecalculateAll();
}

}  // namespace TaxModules

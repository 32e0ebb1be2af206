#include "taxmodules/rules/NewYork1040Rules.h"

#include <algorithm>
#include <cstdint>

#include "taxmodules/engine/FormCopy.h"
#include "taxmodules/engine/Module.h"
#include "taxmodules/rules/PreparerForms.h"
#include "taxmodules/rules/RuleSupport.h"
#include "taxmodules/rules/StateTaxTables.h"

namespace TaxModules {

using Engine::FormCopy;
using Engine::Module;

void NewYork1040Rules::Recalculate(Module& module)
{
    FormCopy* form = module.Copy("NYIT201");
    if (form == nullptr)
        return;
    const FilingStatus status = RuleSupport::FederalStatus(module);
    const std::int64_t federalAgi = RuleSupport::DollarLine(*form, "FedAGI", module.FederalNamedAmount("AGI"));
    // The federal figures printed with the New York return.
    if (FormCopy* federalForms = module.Copy("NYWFEDFORMS")) {
        RuleSupport::DollarLine(*federalForms, "FedWages", module.FederalSumAmount("USDW2", "Wages"));
        RuleSupport::DollarLine(*federalForms, "FedAGI", federalAgi);
    }
    // Interest on U.S. obligations (1099-INT box 3) is exempt in New York.
    const std::int64_t governmentInterest = module.FederalSumAmount("USD1099INT", "UsInt");
    const std::int64_t subtractions =
        RuleSupport::DollarLine(*form, "Subtractions", AmountMath::Add(governmentInterest, form->Amount("OtherSubtractions")));
    const std::int64_t nyAgi =
        RuleSupport::DollarLine(*form, "NYAGI", AmountMath::Sub(AmountMath::Add(federalAgi, form->Amount("Additions")), subtractions));
    const std::int64_t deduction =
        RuleSupport::DollarLine(*form, "Deduction", StateTaxTables::NewYorkStandardDeduction(status));
    const std::int64_t afterDeduction = RuleSupport::DollarLine(*form, "AfterDeduction", AmountMath::Sub(nyAgi, deduction));
    const std::int64_t exemptions = RuleSupport::DollarLine(
        *form, "DependentExemptions",
        StateTaxTables::NewYorkDependentExemptions(module.FederalInt("USF1040", "DependentCount")));
    const std::int64_t taxable =
        RuleSupport::DollarLine(*form, "TaxableInc", std::max<std::int64_t>(0, AmountMath::Sub(afterDeduction, exemptions)));
    const std::int64_t tax = RuleSupport::DollarLine(*form, "Tax", StateTaxTables::NewYorkTax(status, taxable));
    const std::int64_t totalTax = RuleSupport::DollarLine(*form, "TotalTax", tax);

    const std::int64_t withheld =
        RuleSupport::DollarLine(*form, "NYWithholding", RuleSupport::StateWithholding(module));
    const std::int64_t payments = RuleSupport::DollarLine(*form, "TotalPay", AmountMath::Add(withheld, form->Amount("EstPay")));
    const std::int64_t refund =
        RuleSupport::DollarLine(*form, "Refund", std::max<std::int64_t>(0, AmountMath::Sub(payments, totalTax)));
    const std::int64_t owed =
        RuleSupport::DollarLine(*form, "AmountOwed", std::max<std::int64_t>(0, AmountMath::Sub(totalTax, payments)));
    RuleSupport::Line(*form, "RefundOrOwe", AmountMath::Sub(refund, owed));
    module.SetNamedAmount("PropRefund", 0);
    module.SetNamedAmount("PropRefund2", 0);

    PreparerForms::ApplyStateDefaults(module);
}

}  // namespace TaxModules

#include "taxmodules/rules/California1040Rules.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "taxmodules/engine/FormCopy.h"
#include "taxmodules/engine/Module.h"
#include "taxmodules/rules/PreparerForms.h"
#include "taxmodules/rules/RuleSupport.h"
#include "taxmodules/rules/StateTaxTables.h"

namespace TaxModules {

using Engine::FormCopy;
using Engine::Module;

void California1040Rules::Recalculate(Module& module)
{
    // FTB 3885A: California depreciation from the worksheets under each copy.
    std::int64_t depreciationSubtractions = 0;
    std::int64_t depreciationAdditions = 0;
    const std::uint16_t depreciationId = module.GetFormId("CAWDEPR");
    const std::uint16_t amortizationId = module.GetFormId("CAWAMORT");
    for (FormCopy* adjustment : module.Copies("CA3885A")) {
        std::int64_t california = 0;
        for (int i = 1; i <= module.GetChildCopiesOf(adjustment, depreciationId); ++i) {
            if (FormCopy* sheet = module.FindOwnCopy(module.GetChildCopyOf(adjustment, depreciationId, i)))
                california = AmountMath::Add(california, sheet->Amount("Depreciation"));
        }
        for (int i = 1; i <= module.GetChildCopiesOf(adjustment, amortizationId); ++i) {
            if (FormCopy* sheet = module.FindOwnCopy(module.GetChildCopyOf(adjustment, amortizationId, i)))
                california = AmountMath::Add(california, sheet->Amount("Amortization"));
        }
        california = RuleSupport::DollarLine(*adjustment, "CADepr", california);
        const std::int64_t difference =
            RuleSupport::DollarLine(*adjustment, "Adjustment", AmountMath::Sub(adjustment->Amount("FedDepr"), california));
        if (difference > 0)
            depreciationSubtractions = AmountMath::Add(depreciationSubtractions, difference);
        else
            depreciationAdditions = AmountMath::Sub(depreciationAdditions, difference);
    }

    FormCopy* form = module.Copy("CA540");
    if (form == nullptr)
        return;
    const FilingStatus status = RuleSupport::FederalStatus(module);
    const std::int64_t federalAgi = RuleSupport::DollarLine(*form, "FedAGI", module.FederalNamedAmount("AGI"));
    const std::int64_t subtractions =
        RuleSupport::DollarLine(*form, "Subtractions", AmountMath::Add(form->Amount("OtherSubtractions"), depreciationSubtractions));
    const std::int64_t line15 = RuleSupport::DollarLine(*form, "AfterSubtractions", AmountMath::Sub(federalAgi, subtractions));
    const std::int64_t additions =
        RuleSupport::DollarLine(*form, "Additions", AmountMath::Add(form->Amount("OtherAdditions"), depreciationAdditions));
    const std::int64_t caAgi = RuleSupport::DollarLine(*form, "CAAGI", AmountMath::Add(line15, additions));

    // California does not allow state income taxes as an itemized deduction.
    std::int64_t itemized = 0;
    if (module.FederalCopyCount("USSCHA") > 0) {
        itemized = AmountMath::Sum({module.FederalAmount("USSCHA", "RealEstateTax"),
                                    module.FederalAmount("USSCHA", "MortgageInt"),
                                    module.FederalAmount("USSCHA", "CASHCON"), module.FederalAmount("USSCHA", "NonCash")});
    }
    const std::int64_t deduction = RuleSupport::DollarLine(
        *form, "Deduction", std::max(itemized, StateTaxTables::CaliforniaStandardDeduction(status)));
    const std::int64_t taxable =
        RuleSupport::DollarLine(*form, "TaxableInc", std::max<std::int64_t>(0, AmountMath::Sub(caAgi, deduction)));

    // The filing-status boxes follow the federal status.
    RuleSupport::StatusChecks(*form, status);
    const bool joint = status == FilingStatus::MarriedJointly || status == FilingStatus::QualifyingWidow;
    RuleSupport::IntLine(*form, "PersonalCount", joint ? 2 : 1);
    const std::int32_t dependents =
        RuleSupport::IntLine(*form, "DependentCount", module.FederalInt("USF1040", "DependentCount"));
    const std::int64_t tax = RuleSupport::DollarLine(*form, "Tax", StateTaxTables::CaliforniaTax(status, taxable));
    const std::int64_t credits = RuleSupport::DollarLine(
        *form, "ExemptionCredits", StateTaxTables::CaliforniaExemptionCredits(status, dependents));
    const std::int64_t netTax = RuleSupport::DollarLine(*form, "NetTax", std::max<std::int64_t>(0, AmountMath::Sub(tax, credits)));
    const std::int64_t mentalHealth =
        RuleSupport::DollarLine(*form, "MentalHealthTax", StateTaxTables::CaliforniaMentalHealthTax(taxable));
    const std::int64_t totalTax = RuleSupport::DollarLine(*form, "TotalTax", AmountMath::Add(netTax, mentalHealth));

    const std::int64_t withheld =
        RuleSupport::DollarLine(*form, "CAWithholding", RuleSupport::StateWithholding(module));
    const std::int64_t payments =
        RuleSupport::DollarLine(*form, "TotalPay", AmountMath::Add(withheld, form->Amount("EstPay")));
    const std::int64_t refund =
        RuleSupport::DollarLine(*form, "Refund", std::max<std::int64_t>(0, AmountMath::Sub(payments, totalTax)));
    const std::int64_t owed =
        RuleSupport::DollarLine(*form, "AmountOwed", std::max<std::int64_t>(0, AmountMath::Sub(totalTax, payments)));
    RuleSupport::Line(*form, "RefundOrOwe", AmountMath::Sub(refund, owed));
    module.SetNamedAmount("PropRefund", 0);

    PreparerForms::ApplyStateDefaults(module);
}

}  // namespace TaxModules

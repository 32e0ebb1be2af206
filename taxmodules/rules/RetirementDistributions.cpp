/*
 * Sums the 1099-R copies into IRA and pension totals, with the tax withheld and the additional tax
 * on early distributions. Of goes through the copies once; the distribution code on a copy
 * decides, through HasCode, both how much is taxable and which rate applies.
 */
#include "taxmodules/rules/RetirementDistributions.h"

#include <algorithm>
#include <string>

#include "taxmodules/engine/FormCopy.h"
#include "taxmodules/engine/Module.h"
#include "taxmodules/rules/Rounding.h"
#include "taxmodules/rules/RuleSupport.h"

namespace TaxModules {

namespace {

// Looks for the letter or digit anywhere in the text, since a form can carry two codes together,
// such as "1S".
bool HasCode(const Engine::FormCopy& form, char code)
{
    return RuleSupport::Code(form.Text("OFXDistCode")).find(code) != std::string::npos;
}

}  // namespace

std::int64_t RetirementDistributions::TaxableAmount(const Engine::FormCopy& form)
{
    // Tested before the amounts, so a rollover code wins even over a figure in Taxable.
    if (HasCode(form, 'G') || HasCode(form, 'H'))
        return 0;
    // With Gross at 1,000 dollars an empty Taxable gives 1,000 and a Taxable of 400 gives 400; a
    // negative figure gives 0.
    return std::max<std::int64_t>(0, RuleSupport::HasValue(form, "Taxable") ? form.Amount("Taxable") : form.Amount("Gross"));
}

std::int64_t RetirementDistributions::AdditionalTax(const Engine::FormCopy& form)
{
    const std::int64_t taxable = TaxableAmount(form);
    // S comes before 1, so a form with both pays the higher rate once: 250 dollars on 1,000, not
    // 100 or 350.
    if (HasCode(form, 'S'))
        return Rounding::Scale(taxable, 25, 100);
    if (HasCode(form, '1'))
        return Rounding::Scale(taxable, 10, 100);
    return 0;
}

RetirementDistributions::Totals RetirementDistributions::Of(Engine::Module& module)
{
    Totals totals;
    for (Engine::FormCopy* form : module.Copies("USD1099R")) {
        const std::int64_t gross = form->Amount("Gross");
        const std::int64_t taxable = TaxableAmount(*form);
        if (form->Checked("IRA")) {
            totals.iraGross = AmountMath::Add(totals.iraGross, gross);
            totals.iraTaxable = AmountMath::Add(totals.iraTaxable, taxable);
        } else {
            totals.pensionGross = AmountMath::Add(totals.pensionGross, gross);
            totals.pensionTaxable = AmountMath::Add(totals.pensionTaxable, taxable);
        }
        totals.additionalTax = AmountMath::Add(totals.additionalTax, AdditionalTax(*form));
        totals.withheld = AmountMath::Add(totals.withheld, form->Amount("WH"));
    }
    return totals;
}

}  // namespace TaxModules

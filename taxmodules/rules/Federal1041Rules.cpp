#include "taxmodules/rules/Federal1041Rules.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "modules/interface/IFormManager.h"
#include "taxmodules/engine/FormCopy.h"
#include "taxmodules/engine/Module.h"
#include "taxmodules/rules/BusinessSupport.h"
#include "taxmodules/rules/FederalTaxTables.h"
#include "taxmodules/rules/PreparerForms.h"
#include "taxmodules/rules/RuleSupport.h"

namespace TaxModules {

using Engine::FormCopy;

namespace {

std::int64_t ExemptionFor(const std::string& entityType)
{
    const std::string code = RuleSupport::Code(entityType);
    if (code == "1")
        return 60000;
    if (code == "2")
        return 30000;
    return 10000;
}

// "Name and title of fiduciary" from the fiduciary's names and title as the
// client record keeps them: "First Last, Title".
std::string FiduciaryLine(const Engine::Module& module)
{
    std::string name = module.Text("USWBASICINFO", "FidFirst");
    const std::string last = module.Text("USWBASICINFO", "FidLast");
    if (!last.empty()) name += name.empty() ? last : " " + last;
    const std::string title = module.Text("USWBASICINFO", "FidTitle");
    if (!title.empty()) name += name.empty() ? title : ", " + title;
    return name;
}

}  // namespace

void Federal1041Rules::Recalculate(Engine::Module& module)
{
    if (FormCopy* info = module.Copy("USWBASICINFO")) RuleSupport::DefaultText(*info, "FiduciaryName", FiduciaryLine(module));
    std::int64_t tax = 0;
    std::int64_t payments = 0;
    if (FormCopy* form = module.Copy("USF1041")) {
        std::int64_t income = 0;
        for (const char* line : {"InterestInc", "Dividends", "BusinessInc", "CapGain", "RentsRoyalties", "FarmInc",
                                 "OrdGain", "OtherInc"})
            income = AmountMath::Add(income, form->Amount(line));
        income = RuleSupport::DollarLine(*form, "TotalInc", income);
        std::int64_t deductions = 0;
        for (const char* line : {"InterestDed", "Taxes", "FiduciaryFees", "Charitable", "ProfessionalFees", "OtherDed"})
            deductions = AmountMath::Add(deductions, form->Amount(line));
        deductions = RuleSupport::DollarLine(*form, "SubtotalDed", deductions);
        const std::int64_t adjusted = RuleSupport::DollarLine(*form, "AdjTotal", AmountMath::Sub(income, deductions));
        const std::int64_t exemption =
            RuleSupport::DollarLine(*form, "Exemption", ExemptionFor(module.Text("USWBASICINFO", "EntityType")));
        const std::int64_t line21 = RuleSupport::DollarLine(
            *form, "TotalDed", AmountMath::Sum({form->Amount("Distribution"), form->Amount("EstateTaxDed"), exemption}));
        const std::int64_t taxable =
            RuleSupport::DollarLine(*form, "TaxableInc", std::max<std::int64_t>(0, AmountMath::Sub(adjusted, line21)));
        tax = RuleSupport::DollarLine(*form, "TotalTax", FederalTaxTables::FiduciaryTax(taxable));
        payments = form->Amount("Payments");
        const std::int64_t due = RuleSupport::DollarLine(*form, "TaxDue", std::max<std::int64_t>(0, AmountMath::Sub(tax, payments)));
        const std::int64_t over =
            RuleSupport::DollarLine(*form, "Overpayment", std::max<std::int64_t>(0, AmountMath::Sub(payments, tax)));
        RuleSupport::Line(*form, "RefundOrOwe", AmountMath::Sub(over, due));
        // An amended Form 1041 shows how far the tax changed from the return as filed.
        const bool amended = form->Checked("Amended");
        RuleSupport::DollarLine(*form, "TaxableIncChange", amended ? AmountMath::Sub(taxable, form->Amount("OrigTaxableInc")) : 0);
        RuleSupport::DollarLine(*form, "TaxChange", amended ? AmountMath::Sub(tax, form->Amount("OrigTotalTax")) : 0);
    }
    BusinessSupport::Beneficiaries(module);
    BusinessSupport::Extension(module, "USF7004", tax, payments);
    BusinessSupport::K1Issuer(module, "TrustName", "Realestate");
    PreparerForms::ApplyFederalDefaults(module);
    for (IFormManager* state : module.AttachedStates())
        state->RecalculateAll();
}

}  // namespace TaxModules

#include "taxmodules/rules/PrintNames.h"

#include "taxmodules/engine/Module.h"
#include "taxmodules/rules/FederalTaxTables.h"
#include "taxmodules/rules/RuleSupport.h"

namespace PrintNames {

namespace {

std::string Join(const std::string& first, const std::string& last)
{
    if (first.empty())
        return last;
    return last.empty() ? first : first + " " + last;
}

}  // namespace

std::string CombinedNames(const Engine::Module& module)
{
    const std::string first = module.Text("USWTPINFO", "TaxpayerFName");
    const std::string last = module.Text("USWTPINFO", "TaxpayerLName");
    const std::string spouseFirst = module.Text("USWTPINFO", "SpouseFName");
    const std::string spouseLast = module.Text("USWTPINFO", "SpouseLName");
    const bool joint = TaxModules::RuleSupport::StatusOf(module.Text("USWTPINFO", "FilingStatus")) ==
                       TaxModules::FilingStatus::MarriedJointly;
    if (!joint || (spouseFirst.empty() && spouseLast.empty()))
        return Join(first, last);
    if (spouseLast.empty() || spouseLast == last)
        return Join(first + " and " + spouseFirst, last);
    return Join(first, last) + " and " + Join(spouseFirst, spouseLast);
}

}  // namespace PrintNames

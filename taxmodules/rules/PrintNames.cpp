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

std::string FullName(const Engine::Module& module, bool spouse)
{
    const char* const fields[] = {spouse ? "SpouseFName" : "TaxpayerFName", spouse ? "SpouseMName" : "TaxpayerMName",
                                  spouse ? "SpouseLName" : "TaxpayerLName"};
    std::string name;
    for (const char* field : fields)
        name = Join(name, module.Text("USWTPINFO", field));
    return name;
}

std::string CityStateZip(const Engine::Module& module)
{
    const std::string city = module.Text("USWTPINFO", "City");
    const std::string stateAndZip = Join(module.Text("USWTPINFO", "State"), module.Text("USWTPINFO", "Zip"));
    if (city.empty() || stateAndZip.empty())
        return Join(city, stateAndZip);
    return city + ", " + stateAndZip;
}

}  // namespace PrintNames

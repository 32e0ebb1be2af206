#include "taxmodules/rules/BusinessSupport.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "taxmodules/engine/FormCopy.h"
#include "taxmodules/engine/Module.h"
#include "taxmodules/rules/AssetWorksheets.h"
#include "taxmodules/rules/Rounding.h"
#include "taxmodules/rules/RuleSupport.h"

namespace TaxModules {

using Engine::FormCopy;
using Engine::Module;

BusinessSupport::Depreciation BusinessSupport::FormsOf4562(Module& module)
{
    Depreciation out;
    for (FormCopy* form : module.Copies("USF4562")) {
        // The activity the form names, else the entity's own name.
        const AssetWorksheets::Totals sheets = AssetWorksheets::Calculate(module, *form, [&](FormCopy& copy) {
            const std::string activity = copy.Text("Activity");
            return activity.empty() ? module.Text("USWBASICINFO", "EntityName") : activity;
        });
        const std::int64_t worksheets = RuleSupport::DollarLine(*form, "MACRS", sheets.worksheets);
        const std::int64_t section179 = Rounding::ToWholeDollars(form->Amount("Section179"));
        RuleSupport::DollarLine(*form, "Total", AmountMath::Add(section179, worksheets));
        out.section179 = AmountMath::Add(out.section179, section179);
        out.worksheets = AmountMath::Add(out.worksheets, worksheets);
    }
    AssetWorksheets::Sales(module);
    return out;
}

int BusinessSupport::ShareOut(Module& module,
                              std::initializer_list<std::pair<std::string_view, std::int64_t>> amounts)
{
    const std::vector<FormCopy*> owners = module.Copies("USSCHK1");
    for (FormCopy* k1 : owners) {
        // Percentages carry up to four decimals: work in millionths.
        const double percent = std::clamp(k1->Real("Percent"), 0.0, 100.0);
        const auto millionths = static_cast<std::int64_t>(std::llround(percent * 10000.0));
        for (const auto& [field, amount] : amounts)
            RuleSupport::DollarLine(*k1, field, Rounding::Scale(amount, millionths, 1000000));
    }
    return static_cast<int>(owners.size());
}

void BusinessSupport::Extension(Module& module, std::string_view form, std::int64_t tax, std::int64_t payments)
{
    FormCopy* extension = module.Copy(form);
    if (extension == nullptr)
        return;
    RuleSupport::DefaultAmount(*extension, "TentativeTax", tax);
    RuleSupport::DefaultAmount(*extension, "Payments", payments);
    RuleSupport::DollarLine(*extension, "BalanceDue",
                            std::max<std::int64_t>(0, AmountMath::Sub(extension->Amount("TentativeTax"), extension->Amount("Payments"))));
}

void BusinessSupport::CompanyName(Engine::Module& module, std::string_view form)
{
    Engine::FormCopy* copy = module.Copy(form);
    const Engine::FormCopy* basic = module.Copy("USWBASICINFO");
    if (copy != nullptr)
        copy->SetCalcText("CoName", basic != nullptr ? basic->Text("EntityName") : std::string());
}

}  // namespace TaxModules

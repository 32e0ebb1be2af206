#include "taxmodules/rules/BusinessSupport.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "taxmodules/engine/FormCopy.h"
#include "taxmodules/engine/Module.h"
#include "taxmodules/rules/Rounding.h"
#include "taxmodules/rules/RuleSupport.h"

namespace TaxModules {

using Engine::FormCopy;
using Engine::Module;

namespace {

std::int64_t ChildTotal(Module& module, FormCopy& parent, std::string_view childForm, std::string_view field)
{
    const std::uint16_t childId = module.GetFormId(std::string(childForm).c_str());
    if (childId == 0)
        return 0;
    std::int64_t total = 0;
    const int count = module.GetChildCopiesOf(&parent, childId);
    for (int i = 1; i <= count; ++i) {
        if (FormCopy* child = module.FindOwnCopy(module.GetChildCopyOf(&parent, childId, i)))
            total = AmountMath::Add(total, child->Amount(field));
    }
    return total;
}

}  // namespace

BusinessSupport::Depreciation BusinessSupport::FormsOf4562(Module& module)
{
    Depreciation out;
    for (FormCopy* form : module.Copies("USF4562")) {
        const std::int64_t worksheets = RuleSupport::DollarLine(
            *form, "MACRS",
            AmountMath::Sum({ChildTotal(module, *form, "USWDEPR", "Depreciation"),
                             ChildTotal(module, *form, "USWACRS", "Depreciation"),
                             ChildTotal(module, *form, "USWAMORT", "Amortization")}));
        const std::int64_t section179 = Rounding::ToWholeDollars(form->Amount("Section179"));
        RuleSupport::DollarLine(*form, "Total", AmountMath::Add(section179, worksheets));
        out.section179 = AmountMath::Add(out.section179, section179);
        out.worksheets = AmountMath::Add(out.worksheets, worksheets);
    }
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

#include "taxmodules/rules/SelfEmployment.h"

#include <algorithm>
#include <string>

#include "taxmodules/engine/FormCopy.h"
#include "taxmodules/engine/Module.h"
#include "taxmodules/rules/PrintNames.h"
#include "taxmodules/rules/Rounding.h"
#include "taxmodules/rules/RuleSupport.h"

namespace TaxModules {

namespace {

using Engine::FormCopy;
using Engine::Module;

constexpr std::int64_t kWageBase = 11850000;
constexpr std::int64_t kMinimumEarnings = 40000;

struct Figures {
    std::int64_t line4a = 0;
    std::int64_t line9 = 0;
    std::int64_t line10 = 0;
    std::int64_t line11 = 0;
    std::int64_t line12 = 0;
};

Figures Compute(std::int64_t line3, std::int64_t wages)
{
    Figures f;
    f.line4a = line3 > 0 ? Rounding::Scale(line3, 9235, 10000) : line3;
    if (f.line4a < kMinimumEarnings)
        return f;
    f.line9 = std::max<std::int64_t>(0, AmountMath::Sub(kWageBase, wages));
    f.line10 = Rounding::Scale(std::min(f.line4a, f.line9), 124, 1000);
    f.line11 = Rounding::Scale(f.line4a, 29, 1000);
    f.line12 = Rounding::ToWholeDollars(AmountMath::Add(f.line10, f.line11));
    return f;
}

}  // namespace

std::int64_t SelfEmployment::Tax(std::int64_t netEarnings, std::int64_t socialSecurityWages)
{
    return Compute(netEarnings, socialSecurityWages).line12;
}

SelfEmployment::Totals SelfEmployment::Apply(Module& module, const std::array<std::int64_t, 2>& profit,
                                             const std::array<std::int64_t, 2>& partnership)
{
    std::array<std::int64_t, 2> wages{};
    for (FormCopy* w2 : module.Copies("USDW2")) {
        std::int64_t& own = wages[w2->Checked("Spouse") ? 1 : 0];
        own = AmountMath::Sum({own, w2->Amount("sswages"), w2->Amount("sstips")});
    }
    Totals totals;
    for (int person = 0; person < 2; ++person) {
        const auto p = static_cast<std::size_t>(person);
        const std::int64_t line2 = Rounding::ToWholeDollars(AmountMath::Add(profit[p], partnership[p]));
        const Figures f = Compute(line2, Rounding::ToWholeDollars(wages[p]));
        const bool owes = f.line12 > 0;
        FormCopy* schedule = module.Copy("USSCHSE", person + 1);
        while (owes && schedule == nullptr && module.AddCopy("USSCHSE") != nullptr)
            schedule = module.Copy("USSCHSE", person + 1);
        totals.netEarnings = AmountMath::Add(totals.netEarnings, line2);
        if (schedule == nullptr) {
            totals.tax = AmountMath::Add(totals.tax, f.line12);
            totals.deduction = AmountMath::Add(totals.deduction, Rounding::ToWholeDollars(Rounding::Scale(f.line12, 1, 2)));
            continue;
        }
        schedule->SetCalcText("SEName", PrintNames::FullName(module, person == 1));
        RuleSupport::DollarLine(*schedule, "Line2", line2);
        RuleSupport::DollarLine(*schedule, "Line3", line2);
        schedule->SetCalcAmount("Line4a", f.line4a);
        schedule->SetCalcAmount("Line4c", std::max<std::int64_t>(0, f.line4a));
        schedule->SetCalcAmount("Line6", std::max<std::int64_t>(0, f.line4a));
        RuleSupport::DollarLine(*schedule, "Line7", owes ? kWageBase : 0);
        RuleSupport::DollarLine(*schedule, "Line8a", owes ? wages[p] : 0);
        RuleSupport::DollarLine(*schedule, "Line8d", owes ? wages[p] : 0);
        RuleSupport::DollarLine(*schedule, "Line9", f.line9);
        schedule->SetCalcAmount("Line10", f.line10);
        schedule->SetCalcAmount("Line11", f.line11);
        const std::int64_t line12 = RuleSupport::DollarLine(*schedule, "Line12", f.line12);
        totals.tax = AmountMath::Add(totals.tax, line12);
        totals.deduction = AmountMath::Add(
            totals.deduction, RuleSupport::DollarLine(*schedule, "Line13", Rounding::Scale(line12, 1, 2)));
        RuleSupport::CheckLine(*schedule, "Required", owes);
    }
    return totals;
}

}  // namespace TaxModules

#pragma once

#include <array>
#include <cstdint>

namespace Engine {
class Module;
}  // namespace Engine

namespace TaxModules {

// Schedule SE (long, section B) for 2016, one copy for each spouse with
// self-employment earnings: the net profit of his Schedules C and box 14,
// code A, of his partnership K-1s at 92.35 per cent, nothing under $400;
// 12.4 per cent up to the wage base of $118,500 less his social security
// wages and tips, 2.9 per cent on all; half of the tax deducted.
class SelfEmployment {
public:
    struct Totals {
        std::int64_t netEarnings = 0;  // both schedules' line 3
        std::int64_t tax = 0;          // Form 1040 line 57
        std::int64_t deduction = 0;    // Form 1040 line 27
    };

    // profit: the Schedule C net profit of the taxpayer (0) and the spouse
    // (1); partnership: their K-1s' box 14, code A.
    static Totals Apply(Engine::Module& module, const std::array<std::int64_t, 2>& profit,
                        const std::array<std::int64_t, 2>& partnership);

    // One person's tax (cents, whole dollars) on his net earnings before the
    // 92.35 per cent and his social security wages.
    static std::int64_t Tax(std::int64_t netEarnings, std::int64_t socialSecurityWages);
};

}  // namespace TaxModules

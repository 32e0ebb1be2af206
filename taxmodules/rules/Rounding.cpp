#include "taxmodules/rules/Rounding.h"

namespace TaxModules {

std::int64_t Rounding::ToWholeDollars(std::int64_t cents)
{
    const std::int64_t magnitude = cents < 0 ? -cents : cents;
    const std::int64_t rounded = (magnitude + 50) / 100 * 100;
    return cents < 0 ? -rounded : rounded;
}

std::int64_t Rounding::Scale(std::int64_t cents, std::int64_t numerator, std::int64_t denominator)
{
    if (denominator == 0)
        return 0;
    int signs = 0;
    signs += cents < 0 ? 1 : 0;
    signs += numerator < 0 ? 1 : 0;
    signs += denominator < 0 ? 1 : 0;
    const bool negative = signs % 2 == 1;
    const std::int64_t a = cents < 0 ? -cents : cents;
    const std::int64_t n = numerator < 0 ? -numerator : numerator;
    const std::int64_t d = denominator < 0 ? -denominator : denominator;
    const std::int64_t magnitude = (a * n + d / 2) / d;
    return negative ? -magnitude : magnitude;
}

}  // namespace TaxModules

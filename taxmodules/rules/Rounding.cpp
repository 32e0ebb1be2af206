/*
 * Passes both roundings on to Tax::AmountMath, so the rules share one arithmetic for cents and
 * can't round differently from each other.
 */
#include "taxmodules/rules/Rounding.h"

#include "foundation/misc/AmountMath.h"

namespace TaxModules {

std::int64_t Rounding::ToWholeDollars(std::int64_t cents)
{
    return Tax::AmountMath::RoundToDollars(cents);
}

std::int64_t Rounding::Scale(std::int64_t cents, std::int64_t numerator, std::int64_t denominator)
{
    return Tax::AmountMath::Scale(cents, numerator, denominator);
}

}  // namespace TaxModules

#pragma once

#include <cstdint>

namespace TaxModules {

// Amounts are signed 64-bit cents throughout the stand-in modules; neither
// answer overflows for any of them (Tax::AmountMath).
class Rounding {
public:
    // Whole dollars the way the return's instructions ask: under 50 cents is
    // dropped, 50 to 99 cents go up to the next dollar (away from zero for a
    // negative amount, so a loss rounds like a gain). Answers cents.
    static std::int64_t ToWholeDollars(std::int64_t cents);

    // cents * numerator / denominator, rounded to the nearest cent (halves
    // away from zero). Used for rates given in tenths or hundredths of a per
    // cent; the product is held in 128 bits, so no amount overflows it.
    static std::int64_t Scale(std::int64_t cents, std::int64_t numerator, std::int64_t denominator);
};

}  // namespace TaxModules

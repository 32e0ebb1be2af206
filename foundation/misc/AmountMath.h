#pragma once

#include <cstdint>
#include <initializer_list>

namespace Tax {

// Arithmetic on amounts in cents that never overflows: a result beyond the
// 64-bit range saturates at its nearest end, so a hostile figure read from a
// file gives a huge amount instead of undefined behaviour. Results inside the
// range are exactly those of plain arithmetic.
class AmountMath {
public:
    // The largest amount the calculation engine holds, either sign:
    // 99,999,999,999.99 dollars. Amounts read from files are checked against it.
    static constexpr std::int64_t kAmountLimit = 9999999999999LL;

    static bool InLimit(std::int64_t cents) { return cents >= -kAmountLimit && cents <= kAmountLimit; }
    // The amount moved to the nearer end of the limit when it lies outside.
    static std::int64_t ClampToLimit(std::int64_t cents);

    static std::int64_t Add(std::int64_t a, std::int64_t b);
    static std::int64_t Sub(std::int64_t a, std::int64_t b);
    static std::int64_t Mul(std::int64_t a, std::int64_t b);
    static std::int64_t Sum(std::initializer_list<std::int64_t> amounts);

    // cents * numerator / denominator, rounded to the nearest cent (halves
    // away from zero), with the product held in 128 bits; 0 for a zero
    // denominator.
    static std::int64_t Scale(std::int64_t cents, std::int64_t numerator, std::int64_t denominator);
    // Whole dollars: under 50 cents is dropped, 50 to 99 go up to the next
    // dollar (away from zero for a negative amount). Answers cents.
    static std::int64_t RoundToDollars(std::int64_t cents);
};

}  // namespace Tax

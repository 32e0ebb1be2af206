/*
 * Works out sums, products, ratios and dollar rounding on cents. Add, Sub and Mul try the 64-bit
 * operation first and use the operands' signs to choose an end only after an overflow, while Scale
 * and RoundToDollars work on 128-bit magnitudes and put the sign back last. No state is kept
 * between calls.
 */
#include "foundation/misc/AmountMath.h"

#include <limits>

namespace Tax {

namespace {

// 128-bit intermediates; __extension__ keeps -Wpedantic quiet about the type.
__extension__ typedef __int128 Wide;
__extension__ typedef unsigned __int128 UWide;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

std::int64_t Saturate(Wide value)
{
    if (value > kMax)
        return kMax;
    if (value < kMin)
        return kMin;
    return static_cast<std::int64_t>(value);
}

}  // namespace

std::int64_t AmountMath::ClampToLimit(std::int64_t cents)
{
    if (cents > kAmountLimit)
        return kAmountLimit;
    if (cents < -kAmountLimit)
        return -kAmountLimit;
    return cents;
}

std::int64_t AmountMath::Add(std::int64_t a, std::int64_t b)
{
    std::int64_t result = 0;
    if (!__builtin_add_overflow(a, b, &result))
        return result;
    // Addition overflows only when both operands have the same sign, so b alone tells the
    // direction.
    return b > 0 ? kMax : kMin;
}

std::int64_t AmountMath::Sub(std::int64_t a, std::int64_t b)
{
    std::int64_t result = 0;
    if (!__builtin_sub_overflow(a, b, &result))
        return result;
    return b < 0 ? kMax : kMin;
}

std::int64_t AmountMath::Mul(std::int64_t a, std::int64_t b)
{
    std::int64_t result = 0;
    if (!__builtin_mul_overflow(a, b, &result))
        return result;
    // A zero operand cannot overflow, so comparing the signs is enough here.
    return (a < 0) == (b < 0) ? kMax : kMin;
}

std::int64_t AmountMath::Sum(std::initializer_list<std::int64_t> amounts)
{
    std::int64_t total = 0;
    // Each step saturates, so order matters near the ends: kMax, 1, -1 gives kMax - 1.
    for (std::int64_t amount : amounts)
        total = Add(total, amount);
    return total;
}

std::int64_t AmountMath::Scale(std::int64_t cents, std::int64_t numerator, std::int64_t denominator)
{
    if (denominator == 0)
        return 0;
    // Magnitudes of 64-bit values and their product fit 128 bits unsigned.
    const bool negative = ((cents < 0) != (numerator < 0)) != (denominator < 0);
    // Widened before negating, because -kMin does not fit 64 bits.
    const auto magnitude = [](std::int64_t v) {
        return v < 0 ? static_cast<UWide>(-static_cast<Wide>(v)) : static_cast<UWide>(v);
    };
    const UWide d = magnitude(denominator);
    // Half the divisor is added before dividing: 5 * 1 / 2 becomes (5 + 1) / 2 = 3, and -5 gives
    // -3.
    const UWide q = (magnitude(cents) * magnitude(numerator) + d / 2) / d;
    const UWide limit = static_cast<UWide>(kMax);
    if (q > limit)
        return negative ? kMin : kMax;
    const auto value = static_cast<std::int64_t>(q);
    return negative ? -value : value;
}

std::int64_t AmountMath::RoundToDollars(std::int64_t cents)
{
    const Wide wide = cents;
    const Wide magnitude = wide < 0 ? -wide : wide;
    const Wide rounded = (magnitude + 50) / 100 * 100;
    return Saturate(cents < 0 ? -rounded : rounded);
}

}  // namespace Tax

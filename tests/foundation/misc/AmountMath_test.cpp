#include "foundation/misc/AmountMath.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

using Tax::AmountMath;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
// 99,999,999,999.99 dollars, the engine's limit, written out by hand.
constexpr std::int64_t kLimit = 9999999999999;

enum class Op { Add, Sub, Mul };

struct ArithmeticCase {
    const char* name;
    Op op;
    std::int64_t a;
    std::int64_t b;
    std::int64_t expected;
};

std::int64_t Apply(Op op, std::int64_t a, std::int64_t b)
{
    switch (op) {
    case Op::Add:
        return AmountMath::Add(a, b);
    case Op::Sub:
        return AmountMath::Sub(a, b);
    case Op::Mul:
        return AmountMath::Mul(a, b);
    }
    return 0;
}

TEST(AmountMathTest, ArithmeticIsExactInRangeAndSaturatesBeyondIt)
{
    const ArithmeticCase cases[] = {
        {"plain sum", Op::Add, 12345, -345, 12000},
        {"sum of two limits", Op::Add, kLimit, kLimit, 19999999999998},
        {"sum just fits", Op::Add, kMax - 1, 1, 9223372036854775807},
        {"sum past the top", Op::Add, kMax, 1, 9223372036854775807},
        {"sum past the bottom", Op::Add, kMin, -1, -9223372036854775807 - 1},
        {"two extremes cancel", Op::Add, kMax, kMin, -1},
        {"plain difference", Op::Sub, 500, 800, -300},
        {"difference past the top", Op::Sub, kMax, -1, 9223372036854775807},
        {"difference past the bottom", Op::Sub, kMin, 1, -9223372036854775807 - 1},
        {"zero less the lowest", Op::Sub, 0, kMin, 9223372036854775807},
        {"limit less its negative", Op::Sub, kLimit, -kLimit, 19999999999998},
        {"plain product", Op::Mul, -25, 4, -100},
        {"product past the top", Op::Mul, kLimit, 1000000, 9223372036854775807},
        {"product past the bottom", Op::Mul, kLimit, -1000000, -9223372036854775807 - 1},
        {"two negatives past the top", Op::Mul, kMin, -1, 9223372036854775807},
        {"limit times a hundred fits", Op::Mul, kLimit, 100, 999999999999900},
    };
    for (const ArithmeticCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, Apply(c.op, c.a, c.b));
    }
}

TEST(AmountMathTest, SumSaturatesAndComesBackOnlyByLaterTerms)
{
    EXPECT_EQ(60, AmountMath::Sum({10, 20, 30}));
    EXPECT_EQ(0, AmountMath::Sum({}));
    EXPECT_EQ(9223372036854775807, AmountMath::Sum({kMax, kMax, kMax}));
    // Saturated at the top, then lowered by the last term.
    EXPECT_EQ(9223372036854775806, AmountMath::Sum({kMax, 1, -1}));
}

struct ScaleCase {
    const char* name;
    std::int64_t cents;
    std::int64_t numerator;
    std::int64_t denominator;
    std::int64_t expected;
};

TEST(AmountMathTest, ScaleRoundsHalvesAwayFromZeroWithoutOverflow)
{
    const ScaleCase cases[] = {
        {"fifteen per cent", 123456, 15, 100, 18518},
        {"half cent up", 5, 1, 10, 1},
        {"half cent down for a loss", -5, 1, 10, -1},
        {"negative denominator", 1000, 1, -3, -333},
        {"zero denominator", 1000, 1, 0, 0},
        // The owners' shares are scaled in millionths: the limit times a
        // million needs more than 64 bits.
        {"whole share of the limit", kLimit, 1000000, 1000000, 9999999999999},
        {"share of the lowest amount", kMin, 1, 1, -9223372036854775807 - 1},
        {"half of the highest", kMax, 1, 2, 4611686018427387904},
        {"negated lowest saturates", kMin, -1, 1, 9223372036854775807},
        {"twice the highest saturates", kMax, 2, 1, 9223372036854775807},
        {"twice the lowest saturates", kMin, 2, 1, -9223372036854775807 - 1},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, AmountMath::Scale(c.cents, c.numerator, c.denominator));
    }
}

struct RoundCase {
    const char* name;
    std::int64_t cents;
    std::int64_t expected;
};

TEST(AmountMathTest, RoundToDollarsAtTheEndsOfTheRange)
{
    const RoundCase cases[] = {
        {"49 cents down", 1249, 1200},
        {"50 cents up", 1250, 1300},
        {"a loss rounds like a gain", -1250, -1300},
        {"the limit rounds up a dollar", kLimit, 10000000000000},
        {"highest amount, 7 cents", kMax, 9223372036854775800},
        {"lowest amount, 8 cents", kMin, -9223372036854775800},
        {"99 cents near the top", 9223372036854775799, 9223372036854775800},
        {"99 cents near the bottom", -9223372036854775799, -9223372036854775800},
    };
    for (const RoundCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, AmountMath::RoundToDollars(c.cents));
    }
}

TEST(AmountMathTest, LimitAndClamp)
{
    EXPECT_EQ(kLimit, AmountMath::kAmountLimit);
    const RoundCase clamps[] = {
        {"inside", -1234, -1234},
        {"at the limit", kLimit, 9999999999999},
        {"a cent over", kLimit + 1, 9999999999999},
        {"a cent under the negative limit", -kLimit - 1, -9999999999999},
        {"highest", kMax, 9999999999999},
        {"lowest", kMin, -9999999999999},
    };
    for (const RoundCase& c : clamps) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, AmountMath::ClampToLimit(c.cents));
        EXPECT_EQ(c.cents == c.expected, AmountMath::InLimit(c.cents));
    }
}

}  // namespace

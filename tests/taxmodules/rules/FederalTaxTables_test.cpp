/*
 * Checks tax arithmetic for 2016 against figures worked out by hand: tax on individuals,
 * corporations, estates and trusts, the deductions that shrink as income rises, and the rounding
 * helpers. Larger sets of inputs sit in tables of named rows, which either feed a parameterized
 * test or are looped over inside one test; the rest are direct calls. Amounts go in and come back
 * as signed 64-bit cents, so a bare literal such as 304999 means 3,049.99. The calls take just
 * their arguments and the tests keep no state between them, so they can run in any order.
 */
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "taxmodules/rules/FederalTaxTables.h"
#include "taxmodules/rules/Rounding.h"

namespace {

using TaxModules::FederalTaxTables;
using TaxModules::FilingStatus;
using TaxModules::Rounding;

// Turns whole dollars into cents, so Dollars(9275) is 927500. Expected values that include cents
// are written as plain cent literals instead, such as 92750 for 927.50. The product isn't checked
// for overflow, which is why the range-end tests pass their extreme amounts directly as cents.
constexpr std::int64_t Dollars(std::int64_t dollars) { return dollars * 100; }

// One row for either individual tax suite: kTaxCases expects the rate schedule's result,
// kTableCases the Form 1040 result. The same income can differ between the two: 9,275 for a single
// filer gives 927.50 by schedule but 928 by table.
struct TaxCase {
    // Becomes the last part of the test's name, so it must be unique within its table and hold
    // only letters, digits or underscores; GoogleTest rejects other names when it registers the
    // tests.
    const char* name;
    FilingStatus status;
    // In cents, and may be negative: a loss of 500 is expected to give zero tax, not a negative
    // one.
    std::int64_t taxable;
    std::int64_t tax;
};
// Keeps CTest's test names readable (the default prints the bytes).
void PrintTo(const TaxCase& row, std::ostream* os) { *os << row.name; }

// The tops of the brackets, where each row's base amount must come out, and
// a few values in between, computed by hand from the 2016 Tax Rate Schedules.
const std::vector<TaxCase> kTaxCases = {
    {"Zero", FilingStatus::Single, 0, 0},
    {"Negative", FilingStatus::Single, -Dollars(500), 0},
    {"XTenPercent", FilingStatus::Single, Dollars(9275), 92750},
    // 927.50 + 15% x 726 = 927.50 + 108.90.
    {"XFifteenPercent", FilingStatus::Single, Dollars(10001), 103640},
    {"XTopOf15", FilingStatus::Single, Dollars(37650), 518375},
    {"XTopOf25", FilingStatus::Single, Dollars(91150), 1855875},
    {"XTopOf28", FilingStatus::Single, Dollars(190150), 4627875},
    {"XTopOf33", FilingStatus::Single, Dollars(413350), 11993475},
    {"XTopOf35", FilingStatus::Single, Dollars(415050), 12052975},
    // 120,529.75 + 39.6% x 1 = 120,530.146 -> 120,530.15.
    {"XFirstDollarAt396", FilingStatus::Single, Dollars(415051), 12053015},
    // 120,529.75 + 39.6% x 84,950 = 120,529.75 + 33,640.20.
    {"XHalfMillion", FilingStatus::Single, Dollars(500000), 15416995},
    {"Y1TopOf10", FilingStatus::MarriedJointly, Dollars(18550), 185500},
    {"Y1TopOf15", FilingStatus::MarriedJointly, Dollars(75300), 1036750},
    {"Y1TopOf25", FilingStatus::MarriedJointly, Dollars(151900), 2951750},
    {"Y1TopOf28", FilingStatus::MarriedJointly, Dollars(231450), 5179150},
    {"Y1TopOf33", FilingStatus::MarriedJointly, Dollars(413350), 11181850},
    {"Y1TopOf35", FilingStatus::MarriedJointly, Dollars(466950), 13057850},
    {"WidowUsesY1", FilingStatus::QualifyingWidow, Dollars(75300), 1036750},
    {"Y2TopOf25", FilingStatus::MarriedSeparately, Dollars(75950), 1475875},
    {"Y2TopOf28", FilingStatus::MarriedSeparately, Dollars(115725), 2589575},
    {"Y2TopOf33", FilingStatus::MarriedSeparately, Dollars(206675), 5590925},
    {"Y2TopOf35", FilingStatus::MarriedSeparately, Dollars(233475), 6528925},
    {"ZTopOf10", FilingStatus::HeadOfHousehold, Dollars(13250), 132500},
    {"ZTopOf15", FilingStatus::HeadOfHousehold, Dollars(50400), 689750},
    {"ZTopOf25", FilingStatus::HeadOfHousehold, Dollars(130150), 2683500},
    {"ZTopOf28", FilingStatus::HeadOfHousehold, Dollars(210800), 4941700},
    {"ZTopOf33", FilingStatus::HeadOfHousehold, Dollars(413350), 11625850},
    {"ZTopOf35", FilingStatus::HeadOfHousehold, Dollars(441000), 12593600},
    // No status answered: Schedule X.
    {"NoStatusIsSingle", FilingStatus::None, Dollars(37650), 518375},
};

// Adds nothing to the GoogleTest base and exists to give the suite its name and parameter type. It
// shares its name with the function under test, so the test body has to write FederalTaxTables::
// in front of the call; the bare name would mean this class.
class IndividualTax : public ::testing::TestWithParam<TaxCase> {};

TEST_P(IndividualTax, FromTheRateSchedules)
{
    // The result is exact to the cent, with fractions of a cent rounded. One dollar into the top
    // bracket adds 39.6 cents, which becomes 40: 12052975 + 40 = 12053015.
    EXPECT_EQ(FederalTaxTables::IndividualTax(GetParam().status, GetParam().taxable), GetParam().tax);
}

INSTANTIATE_TEST_SUITE_P(Schedules2016, IndividualTax, ::testing::ValuesIn(kTaxCases),
                         [](const ::testing::TestParamInfo<TaxCase>& row) { return std::string(row.param.name); });

// Rows of the 2016 Tax Table (Form 1040 instructions). Each row shows the
// rate schedule's tax on the row's midpoint in whole dollars; the figures
// below are the printed ones: the instructions' sample row 25,300-25,350
// (3,335 / 2,871 / 3,335 / 3,136), the first $50 row 3,000-3,050 (303 in every
// column), the special rows under $25 (0, 1, 2) and the $25 rows up to 3,000.
const std::vector<TaxCase> kTableCases = {
    {"NothingTaxable", FilingStatus::Single, 0, 0},
    {"RowZeroToFive", FilingStatus::Single, Dollars(4), 0},
    {"RowFiveToFifteen", FilingStatus::Single, Dollars(5), Dollars(1)},
    {"RowFifteenToTwentyFive", FilingStatus::MarriedJointly, Dollars(24), Dollars(2)},
    // 25-50: 10% of 37.50 = 3.75.
    {"FirstTwentyFiveDollarRow", FilingStatus::Single, Dollars(25), Dollars(4)},
    // 2,975-3,000: 10% of 2,987.50 = 298.75.
    {"LastTwentyFiveDollarRow", FilingStatus::HeadOfHousehold, Dollars(2999), Dollars(299)},
    {"FirstFiftyDollarRowSingle", FilingStatus::Single, Dollars(3000), Dollars(303)},
    {"FirstFiftyDollarRowCentsBelowNextRow", FilingStatus::MarriedSeparately, 304999, Dollars(303)},
    {"SampleRowSingle", FilingStatus::Single, Dollars(25300), Dollars(3335)},
    {"SampleRowJoint", FilingStatus::MarriedJointly, Dollars(25349), Dollars(2871)},
    {"SampleRowSeparate", FilingStatus::MarriedSeparately, Dollars(25310), Dollars(3335)},
    {"SampleRowHeadOfHousehold", FilingStatus::HeadOfHousehold, Dollars(25320), Dollars(3136)},
    {"SampleRowWidowUsesJointColumn", FilingStatus::QualifyingWidow, Dollars(25300), Dollars(2871)},
    // 9,250-9,300 straddles the top of the 10% bracket: 927.50 on 9,275.
    {"RowAtTopOfTenPercentSingle", FilingStatus::Single, Dollars(9275), Dollars(928)},
    // 33,300-33,350: 927.50 + 15% of 24,050 = 4,535.
    {"RowInFifteenPercentSingle", FilingStatus::Single, Dollars(33301), Dollars(4535)},
    // Last row, 99,950-100,000, on 99,975: single 18,558.75 + 28% of 8,825 =
    // 21,029.75; joint 10,367.50 + 25% of 24,675 = 16,536.25; separate
    // 14,758.75 + 28% of 24,025 = 21,485.75; head of household 6,897.50 + 25%
    // of 49,575 = 19,291.25.
    {"LastRowSingle", FilingStatus::Single, Dollars(99999), Dollars(21030)},
    {"LastRowJoint", FilingStatus::MarriedJointly, Dollars(99950), Dollars(16536)},
    {"LastRowSeparate", FilingStatus::MarriedSeparately, Dollars(99960), Dollars(21486)},
    {"LastRowHeadOfHousehold", FilingStatus::HeadOfHousehold, Dollars(99999), Dollars(19291)},
    // From 100,000 on the schedule itself, to the cent: 18,558.75 + 28% of 8,850.
    {"ScheduleFromOneHundredThousand", FilingStatus::Single, Dollars(100000), 2103675},
};

// Kept apart from IndividualTax because the rounding differs: below 100,000 the income is first
// replaced by the midpoint of its table row and the tax is then rounded to whole dollars.
class Form1040Tax : public ::testing::TestWithParam<TaxCase> {};

TEST_P(Form1040Tax, ComesFromTheTaxTableBelowOneHundredThousand)
{
    // A joint income of 25,349 lies in the row 25,300-25,350, so 25,325 is taxed: 1,855 + 15% x
    // 6,775 = 2,871.25, giving 2,871. A row's upper end belongs to the next row, so 3,049.99 still
    // gets 303. At exactly 100,000 the midpoint and the whole-dollar rounding both stop, and
    // 21,036.75 keeps its cents.
    EXPECT_EQ(FederalTaxTables::Form1040Tax(GetParam().status, GetParam().taxable), GetParam().tax);
}

INSTANTIATE_TEST_SUITE_P(TaxTable2016, Form1040Tax, ::testing::ValuesIn(kTableCases),
                         [](const ::testing::TestParamInfo<TaxCase>& row) { return std::string(row.param.name); });

TEST(FederalTaxTables, StandardDeductions2016)
{
    EXPECT_EQ(FederalTaxTables::StandardDeduction(FilingStatus::Single), Dollars(6300));
    EXPECT_EQ(FederalTaxTables::StandardDeduction(FilingStatus::MarriedJointly), Dollars(12600));
    EXPECT_EQ(FederalTaxTables::StandardDeduction(FilingStatus::MarriedSeparately), Dollars(6300));
    EXPECT_EQ(FederalTaxTables::StandardDeduction(FilingStatus::HeadOfHousehold), Dollars(9300));
    EXPECT_EQ(FederalTaxTables::StandardDeduction(FilingStatus::QualifyingWidow), Dollars(12600));
    // An unanswered status falls back to the single amount, in line with the tax and bracket cases
    // for None.
    EXPECT_EQ(FederalTaxTables::StandardDeduction(FilingStatus::None), Dollars(6300));
}

struct ExemptionCase {
    const char* name;
    FilingStatus status;
    // Adjusted gross income in cents. The one-cent-over row depends on that precision, since a
    // single cent above the threshold already costs a full step.
    std::int64_t agi;
    // Number of exemptions claimed, at 4,050 apiece before the phase-out; zero must give zero.
    std::int32_t count;
    std::int64_t deduction;
};
// Keeps CTest's test names readable (the default prints the bytes).
void PrintTo(const ExemptionCase& row, std::ostream* os) { *os << row.name; }

// The excess over the threshold is divided by 2,500 (1,250 for separate returns), rounded up to
// whole steps, and each step removes 2% of the total. At 381,900 a single filer is 122,500 over:
// 49 steps, leaving 2% of 4,050 = 81. One dollar more starts step 50, which takes the last 2%.
const std::vector<ExemptionCase> kExemptionCases = {
    {"NoneClaimed", FilingStatus::Single, Dollars(50000), 0, 0},
    {"AtThreshold", FilingStatus::Single, Dollars(259400), 1, Dollars(4050)},
    // One cent over: one step of 2%: 4,050 - 81.
    {"CentOver", FilingStatus::Single, Dollars(259400) + 1, 1, Dollars(3969)},
    // 10,000 over the joint threshold: 4 steps, 8% of 12,150 = 972.
    {"JointFourSteps", FilingStatus::MarriedJointly, Dollars(321300), 3, Dollars(11178)},
    // 122,500 over: 49 steps, 98%.
    {"LastStep", FilingStatus::Single, Dollars(381900), 1, Dollars(81)},
    {"FullyPhasedOut", FilingStatus::Single, Dollars(381901), 1, 0},
    // Separate returns step by 1,250: 1,250 over is one step.
    {"SeparateStep", FilingStatus::MarriedSeparately, Dollars(156900), 1, Dollars(3969)},
    {"HeadOfHouseholdThreshold", FilingStatus::HeadOfHousehold, Dollars(285350), 2, Dollars(8100)},
};

class ExemptionDeduction : public ::testing::TestWithParam<ExemptionCase> {};

TEST_P(ExemptionDeduction, PhasesOutAboveTheThreshold)
{
    const ExemptionCase& c = GetParam();
    EXPECT_EQ(FederalTaxTables::ExemptionDeduction(c.status, c.agi, c.count), c.deduction);
}

INSTANTIATE_TEST_SUITE_P(Worksheet2016, ExemptionDeduction, ::testing::ValuesIn(kExemptionCases),
                         [](const ::testing::TestParamInfo<ExemptionCase>& row) {
                             return std::string(row.param.name);
                         });

// The third amount is the total of itemized deductions and the fourth is the part of it subject to
// the limit. The reduction is the smaller of 3% of the income above the threshold and 80% of that
// limited part, so the three calls cover no reduction, the 3% side and the 80% side.
TEST(FederalTaxTables, ItemizedDeductionLimit)
{
    // Below the threshold nothing is taken away.
    EXPECT_EQ(FederalTaxTables::AllowedItemized(FilingStatus::Single, Dollars(200000), Dollars(30000), Dollars(30000)),
              Dollars(30000));
    // 40,600 over the single threshold: 3% = 1,218, less than 80% of 50,000.
    EXPECT_EQ(FederalTaxTables::AllowedItemized(FilingStatus::Single, Dollars(300000), Dollars(50000), Dollars(50000)),
              Dollars(48782));
    // Far over: the 80% cap decides. 80% of 10,000 limited = 8,000 off 15,000.
    EXPECT_EQ(FederalTaxTables::AllowedItemized(FilingStatus::MarriedJointly, Dollars(2000000), Dollars(15000),
                                                Dollars(10000)),
              Dollars(7000));
}

TEST(FederalTaxTables, CorporateRates)
{
    // 15% of the first 50,000. The next two amounts add 25% x 25,000 = 6,250 and then 34% x 25,000
    // = 8,500.
    EXPECT_EQ(FederalTaxTables::CorporateTax(Dollars(50000)), Dollars(7500));
    EXPECT_EQ(FederalTaxTables::CorporateTax(Dollars(75000)), Dollars(13750));
    EXPECT_EQ(FederalTaxTables::CorporateTax(Dollars(100000)), Dollars(22250));
    // 22,250 + 39% x 100,000.
    EXPECT_EQ(FederalTaxTables::CorporateTax(Dollars(200000)), Dollars(61250));
    // 22,250 + 39% x 235,000 = 113,900, which is also 34% of 335,000. The 39% band has by then
    // recovered the benefit of the lower rates, so the next amount is a flat 34% of 10,000,000.
    EXPECT_EQ(FederalTaxTables::CorporateTax(Dollars(335000)), Dollars(113900));
    EXPECT_EQ(FederalTaxTables::CorporateTax(Dollars(10000000)), Dollars(3400000));
    // 3,400,000 + 35% x 5,000,000.
    EXPECT_EQ(FederalTaxTables::CorporateTax(Dollars(15000000)), Dollars(5150000));
    // Above 18,333,333 the whole income at 35%.
    EXPECT_EQ(FederalTaxTables::CorporateTax(Dollars(20000000)), Dollars(7000000));
}

TEST(FederalTaxTables, EstateAndTrustRates)
{
    // Each amount is the top of a bracket except the last: 15% of 2,550 = 382.50, then 25% x
    // 3,400, 28% x 3,100 and 33% x 3,350 bring the tax to 3,206. The last adds 39.6% x 3,000 =
    // 1,188.
    EXPECT_EQ(FederalTaxTables::FiduciaryTax(Dollars(2550)), 38250);
    EXPECT_EQ(FederalTaxTables::FiduciaryTax(Dollars(5950)), 123250);
    EXPECT_EQ(FederalTaxTables::FiduciaryTax(Dollars(9050)), 210050);
    EXPECT_EQ(FederalTaxTables::FiduciaryTax(Dollars(12400)), Dollars(3206));
    EXPECT_EQ(FederalTaxTables::FiduciaryTax(Dollars(15400)), Dollars(4394));
}

TEST(Rounding, WholeDollarsAndScaling)
{
    struct Row {
        std::int64_t cents;
        std::int64_t dollars;
    };
    // Halves round away from zero, so 50 goes to 100 and -50 to -100, while 49 cents either way
    // vanish. The result is still in cents, a multiple of 100.
    for (const Row& row : {Row{0, 0}, Row{49, 0}, Row{50, 100}, Row{149, 100}, Row{150, 200}, Row{-49, 0},
                           Row{-50, -100}, Row{-150, -200}, Row{123456789, 123456800}}) {
        EXPECT_EQ(Rounding::ToWholeDollars(row.cents), row.dollars) << row.cents;
    }
    // Multiplies the first argument by the second over the third and rounds to nearest: 2 x 0.396
    // = 0.792 gives 1, and the negative mirrors it. A zero divisor yields 0 instead of a division
    // fault.
    EXPECT_EQ(Rounding::Scale(1000, 396, 1000), 396);
    EXPECT_EQ(Rounding::Scale(1, 396, 1000), 0);
    EXPECT_EQ(Rounding::Scale(2, 396, 1000), 1);
    EXPECT_EQ(Rounding::Scale(-2, 396, 1000), -1);
    EXPECT_EQ(Rounding::Scale(500, 1, 0), 0);
}

// Amounts at the ends of the 64-bit range (a damaged figure that got past the
// loaders) give the schedule's answer or saturate; they never overflow.
TEST(TaxTablesAtTheEndsOfTheRange, GiveHandComputedResults)
{
    // Compile-time constants, so the lambdas below can use them without a capture.
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    struct Case {
        const char* name;
        // Holds the call itself, so rows with different functions and argument lists share one
        // table and each runs only inside the loop, under its own trace.
        std::function<std::int64_t()> compute;
        std::int64_t expected;
    };
    // The last row's total ends in 08 cents, and the expected value ends in 00: the result comes
    // back in whole dollars, and rounding toward zero here keeps it within the 64-bit range.
    const Case cases[] = {
        // 120,529.75 + 39.6% of (9,223,372,036,854,775,807 - 41,505,000) cents.
        {"single tax of the highest amount", [] { return FederalTaxTables::IndividualTax(FilingStatus::Single, kMax); },
         3652455326590108215},
        // 6,416,666.55 + 35% of (9,223,372,036,854,775,807 - 1,833,333,300) cents.
        {"corporate tax of the highest amount", [] { return FederalTaxTables::CorporateTax(kMax); },
         3228180212899171532},
        // 3,206 + 39.6% of (9,223,372,036,854,775,807 - 1,240,000) cents.
        {"fiduciary tax of the highest amount", [] { return FederalTaxTables::FiduciaryTax(kMax); },
         3652455326594320780},
        {"tax of the lowest amount", [] { return FederalTaxTables::IndividualTax(FilingStatus::Single, kMin); }, 0},
        // Far beyond the phase-out: no exemption is left.
        {"exemptions at the highest AGI",
         [] { return FederalTaxTables::ExemptionDeduction(FilingStatus::Single, kMax, 2); }, 0},
        // Below the threshold: two whole exemptions of 4,050.
        {"exemptions at the lowest AGI",
         [] { return FederalTaxTables::ExemptionDeduction(FilingStatus::Single, kMin, 2); }, Dollars(8100)},
        // 3% of the excess is huge, so 80% of 10,000 is taken: 2,000 is left.
        {"itemized at the highest AGI",
         [] { return FederalTaxTables::AllowedItemized(FilingStatus::Single, kMax, Dollars(10000), Dollars(10000)); },
         Dollars(2000)},
        {"itemized at the lowest AGI",
         [] { return FederalTaxTables::AllowedItemized(FilingStatus::Single, kMin, Dollars(10000), Dollars(10000)); },
         Dollars(10000)},
        {"itemized total at the lowest amount",
         [] { return FederalTaxTables::AllowedItemized(FilingStatus::Single, 0, kMin, kMin); },
         -9223372036854775800},
    };
    for (const Case& c : cases) {
        // Adds the row's name to a failure message; EXPECT_EQ doesn't stop the loop, so later rows
        // are still checked.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, c.compute());
    }
}

// The bracket the practice's reports count: the row of the rate schedule
// that taxes the last cent, a row's floor still taxed at the row below.
TEST(FederalTaxTables, BracketIsTheRowOfTheLastCent)
{
    struct Case {
        const char* name;
        FilingStatus status;
        std::int64_t taxable;
        // Position in the rate schedule counted from 1 (10%) to 7 (39.6%), with 0 when nothing is
        // taxed.
        std::int32_t bracket;
    };
    // A boundary belongs to the lower row: 927500 cents gives 1 and 927501 gives 2. The other rows
    // check that each status uses its own limits; 76,000 is past the separate 25% top of 75,950,
    // hence 4.
    const Case cases[] = {
        {"no taxable income", FilingStatus::Single, 0, 0},
        {"a loss", FilingStatus::Single, -Dollars(500), 0},
        {"one cent", FilingStatus::Single, 1, 1},
        {"at the 15 % floor", FilingStatus::Single, Dollars(9275), 1},
        {"a cent above it", FilingStatus::Single, Dollars(9275) + 1, 2},
        {"joint 25 %", FilingStatus::MarriedJointly, Dollars(75300) + 1, 3},
        {"widow(er) as joint", FilingStatus::QualifyingWidow, Dollars(75300), 2},
        {"separate 28 %", FilingStatus::MarriedSeparately, Dollars(76000), 4},
        {"head of household 33 %", FilingStatus::HeadOfHousehold, Dollars(210801), 5},
        {"single 39.6 %", FilingStatus::Single, Dollars(500000), 7},
        {"no status as single, 35 %", FilingStatus::None, Dollars(413351), 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.bracket, FederalTaxTables::Bracket(c.status, c.taxable));
    }
}

}  // namespace

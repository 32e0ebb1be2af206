#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "taxmodules/rules/EarnedIncomeCredit.h"

namespace {

using TaxModules::EarnedIncomeCredit;
using TaxModules::FilingStatus;

constexpr std::int64_t Dollars(std::int64_t dollars) { return dollars * 100; }

struct CreditCase {
    const char* name;
    FilingStatus status;
    int children;
    std::int64_t earned;
    std::int64_t agi;
    std::int64_t investment;
    bool ageAllows;
    std::int64_t credit;
};
// Keeps CTest's test names readable (the default prints the bytes).
void PrintTo(const CreditCase& row, std::ostream* os) { *os << row.name; }

// Rows of the 2016 EIC Table and the EIC Worksheet A of the Form 1040
// instructions. The table's first row ($1-$50) reads 2 / 9 / 10 / 11 for
// 0 / 1 / 2 / 3 children; the plateaus are the maximum credits 506 / 3,373 /
// 5,572 / 6,269; the published limits of income are 14,880 / 39,296 /
// 44,648 / 47,955 (20,430 / 44,846 / 50,198 / 53,505 joint), and the row
// under a limit is footnoted with its own figure (14,850-14,880: $1).
// In-between rows are the law's formula on the row midpoint, by hand.
const std::vector<CreditCase> kCases = {
    {"FirstRowNoChildren", FilingStatus::Single, 0, Dollars(25), Dollars(25), 0, true, Dollars(2)},
    {"FirstRowOneChild", FilingStatus::Single, 1, Dollars(1), Dollars(1), 0, true, Dollars(9)},
    {"FirstRowTwoChildren", FilingStatus::HeadOfHousehold, 2, Dollars(49), Dollars(49), 0, true, Dollars(10)},
    {"FirstRowThreeChildren", FilingStatus::MarriedJointly, 3, Dollars(30), Dollars(30), 0, true, Dollars(11)},
    {"FourChildrenCountAsThree", FilingStatus::MarriedJointly, 5, Dollars(30), Dollars(30), 0, true, Dollars(11)},
    {"NoEarnedIncome", FilingStatus::Single, 1, 0, 0, 0, true, 0},
    {"LessThanOneDollar", FilingStatus::Single, 1, 99, 99, 0, true, 0},
    // Phase-in, one child, 5,000-5,050: 34% of 5,025 = 1,708.50 -> 1,709.
    {"PhaseInOneChild", FilingStatus::Single, 1, Dollars(5010), Dollars(5010), 0, true, Dollars(1709)},
    // 6,550-6,600, no child: 7.65% of 6,575 = 502.99.
    {"PhaseInNoChildren", FilingStatus::Single, 0, Dollars(6560), Dollars(6560), 0, true, Dollars(503)},
    {"PlateauNoChildren", FilingStatus::Single, 0, Dollars(7000), Dollars(7000), 0, true, Dollars(506)},
    {"PlateauOneChild", FilingStatus::Single, 1, Dollars(10000), Dollars(10000), 0, true, Dollars(3373)},
    {"PlateauTwoChildren", FilingStatus::Single, 2, Dollars(14000), Dollars(14000), 0, true, Dollars(5572)},
    {"PlateauThreeChildren", FilingStatus::Single, 3, Dollars(14000), Dollars(14000), 0, true, Dollars(6269)},
    // 30,000-30,050, one child: 3,372.80 - 15.98% of (30,025 - 18,190) =
    // 3,372.80 - 1,891.23 = 1,481.57.
    {"PhaseOutOneChild", FilingStatus::Single, 1, Dollars(30000), Dollars(30000), 0, true, Dollars(1482)},
    // Joint, two children: 5,572 - 21.06% of (30,025 - 23,740) = 4,248.38.
    {"PhaseOutJointTwoChildren", FilingStatus::MarriedJointly, 2, Dollars(30000), Dollars(30000), 0, true,
     Dollars(4248)},
    {"FootnoteRowBelowLimitNoChildren", FilingStatus::Single, 0, Dollars(14860), Dollars(14860), 0, true, Dollars(1)},
    {"AtLimitNoChildren", FilingStatus::Single, 0, Dollars(14880), Dollars(14880), 0, true, 0},
    {"FootnoteRowBelowLimitJointNoChildren", FilingStatus::MarriedJointly, 0, Dollars(20400), Dollars(20400), 0,
     true, Dollars(1)},
    {"AtLimitJointNoChildren", FilingStatus::MarriedJointly, 0, Dollars(20430), Dollars(20430), 0, true, 0},
    {"AtLimitOneChild", FilingStatus::Single, 1, Dollars(39296), Dollars(39296), 0, true, 0},
    {"AtLimitTwoChildren", FilingStatus::HeadOfHousehold, 2, Dollars(44648), Dollars(44648), 0, true, 0},
    {"AtLimitThreeChildren", FilingStatus::Single, 3, Dollars(47955), Dollars(47955), 0, true, 0},
    {"AtLimitJointThreeChildren", FilingStatus::MarriedJointly, 3, Dollars(53505), Dollars(53505), 0, true, 0},
    // 47,950-47,955, three children: 6,268.50 - 21.06% of (47,952.50 -
    // 18,190) = 0.52.
    {"LastDollarsThreeChildren", FilingStatus::Single, 3, Dollars(47954), Dollars(47954), 0, true, Dollars(1)},
    // Worksheet: AGI in the phase-out gives the smaller figure. Earned
    // 10,000 (3,373); AGI 25,000-25,050: 3,372.80 - 15.98% of 6,835 = 2,280.57.
    {"HigherAgiGivesTheSmallerFigure", FilingStatus::Single, 1, Dollars(10000), Dollars(25000), 0, true,
     Dollars(2281)},
    // AGI under 18,200 (the row where the phase-out starts) is not looked up.
    {"AgiBelowThePhaseOutIsNotLookedUp", FilingStatus::Single, 1, Dollars(10000), Dollars(18195), 0, true,
     Dollars(3373)},
    {"SeparateReturnGetsNone", FilingStatus::MarriedSeparately, 1, Dollars(10000), Dollars(10000), 0, true, 0},
    {"InvestmentIncomeAtTheLimit", FilingStatus::Single, 1, Dollars(10000), Dollars(10000), Dollars(3400), true,
     Dollars(3373)},
    {"InvestmentIncomeOverTheLimit", FilingStatus::Single, 1, Dollars(10000), Dollars(10000), Dollars(3400) + 1,
     true, 0},
    {"NoChildOutsideTheAgeRange", FilingStatus::Single, 0, Dollars(7000), Dollars(7000), 0, false, 0},
    {"ChildMakesTheAgeIrrelevant", FilingStatus::Single, 1, Dollars(10000), Dollars(10000), 0, false, Dollars(3373)},
};

class EarnedIncomeCredit2016 : public ::testing::TestWithParam<CreditCase> {};

TEST_P(EarnedIncomeCredit2016, FollowsTheTableAndWorksheet)
{
    const CreditCase& c = GetParam();
    EarnedIncomeCredit::Facts facts;
    facts.status = c.status;
    facts.qualifyingChildren = c.children;
    facts.earnedIncome = c.earned;
    facts.agi = c.agi;
    facts.investmentIncome = c.investment;
    facts.ageAllowsNoChildCredit = c.ageAllows;
    EXPECT_EQ(EarnedIncomeCredit::Credit(facts), c.credit);
}

INSTANTIATE_TEST_SUITE_P(Table2016, EarnedIncomeCredit2016, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CreditCase>& row) { return std::string(row.param.name); });

}  // namespace

#include "taxmodules/rules/EarnedIncomeCredit.h"

#include <algorithm>
#include <array>

#include "taxmodules/rules/Rounding.h"

namespace TaxModules {

namespace {

// The 2016 parameters per number of children (0, 1, 2, 3 or more). Rates are
// in hundredths of a per cent, amounts in whole dollars. Arithmetic is done
// in 1/10,000 of a dollar so the unrounded maximum credit of the law
// (7.65 % of $6,610 = $505.665) and the phase-out that follows from it stay
// exact; the table shows whole dollars only.
struct Parameters {
    std::int64_t phaseInRate;
    std::int64_t earnedAmount;
    std::int64_t phaseOutRate;
    std::int64_t phaseOutStart;       // single, head of household, widow(er)
    std::int64_t phaseOutStartJoint;  // married filing jointly
};

constexpr std::array<Parameters, 4> kParameters{{
    {765, 6610, 765, 8270, 13820},
    {3400, 9920, 1598, 18190, 23740},
    {4000, 13930, 2106, 18190, 23740},
    {4500, 13930, 2106, 18190, 23740},
}};

constexpr std::int64_t kRowWidth = 50;

const Parameters& ParametersFor(int children)
{
    return kParameters[static_cast<std::size_t>(std::clamp(children, 0, 3))];
}

// Credit at an amount given in half dollars, in 1/10,000 dollar (unrounded).
std::int64_t ExactCredit(const Parameters& p, std::int64_t start, std::int64_t halfDollars)
{
    const std::int64_t maximum = p.phaseInRate * p.earnedAmount * 2;
    const std::int64_t phasedIn = std::min(p.phaseInRate * halfDollars, maximum);
    const std::int64_t over = std::max<std::int64_t>(0, halfDollars - start * 2);
    return std::max<std::int64_t>(0, phasedIn - p.phaseOutRate * over) / 2;
}

// The dollar amount from which no credit is left, as the instructions print
// it: the phase-out start plus the maximum credit over the phase-out rate,
// to the nearest dollar.
std::int64_t CreditEndsAt(const Parameters& p, std::int64_t start)
{
    const std::int64_t maximum = p.phaseInRate * p.earnedAmount;
    return start + (maximum * 2 + p.phaseOutRate) / (p.phaseOutRate * 2);
}

}  // namespace

std::int64_t EarnedIncomeCredit::TableCredit(std::int64_t amountCents, int qualifyingChildren, bool joint)
{
    if (amountCents < 100)
        return 0;
    const Parameters& p = ParametersFor(qualifyingChildren);
    const std::int64_t start = joint ? p.phaseOutStartJoint : p.phaseOutStart;
    const std::int64_t end = CreditEndsAt(p, start);
    const std::int64_t dollars = amountCents / 100;
    if (dollars >= end)
        return 0;
    const std::int64_t rowStart = dollars / kRowWidth * kRowWidth;
    // The last row stops where the credit ends; its figure is that of the
    // part below the end, as the table's footnotes give it.
    const std::int64_t rowEnd = std::min(rowStart + kRowWidth, end);
    const std::int64_t exact = ExactCredit(p, start, rowStart + rowEnd);
    // Whole dollars, halves up: 10,000 units to the dollar.
    return (exact + 5000) / 10000 * 100;
}

std::int64_t EarnedIncomeCredit::Credit(const Facts& facts)
{
    if (facts.status == FilingStatus::MarriedSeparately)
        return 0;
    if (facts.investmentIncome > InvestmentIncomeLimit || facts.earnedIncome <= 0)
        return 0;
    const int children = std::clamp(facts.qualifyingChildren, 0, 3);
    if (children == 0 && !facts.ageAllowsNoChildCredit)
        return 0;
    const bool joint = facts.status == FilingStatus::MarriedJointly;
    const std::int64_t fromEarned = TableCredit(facts.earnedIncome, children, joint);
    // The worksheet looks AGI up only from the table row in which the
    // phase-out starts; below it the earned-income figure stands.
    const Parameters& p = ParametersFor(children);
    const std::int64_t start = joint ? p.phaseOutStartJoint : p.phaseOutStart;
    const std::int64_t firstPhaseOutRow = (start + kRowWidth - 1) / kRowWidth * kRowWidth;
    if (facts.agi < firstPhaseOutRow * 100)
        return fromEarned;
    return std::min(fromEarned, TableCredit(facts.agi, children, joint));
}

}  // namespace TaxModules

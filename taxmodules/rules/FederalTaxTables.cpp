#include "taxmodules/rules/FederalTaxTables.h"

#include <algorithm>
#include <array>

#include "foundation/misc/AmountMath.h"
#include "taxmodules/rules/Rounding.h"

namespace TaxModules {

namespace {

constexpr std::int64_t Dollars(std::int64_t dollars) { return dollars * 100; }

// Taxable income from which the Tax Table gives way to the rate schedules.
constexpr std::int64_t kTaxTableEnd = Dollars(100000);

// 2016 Schedule X, single.
constexpr std::array<RateBracket, 7> kScheduleX{{
    {Dollars(0), 0, 100},
    {Dollars(9275), 92750, 150},
    {Dollars(37650), 518375, 250},
    {Dollars(91150), 1855875, 280},
    {Dollars(190150), 4627875, 330},
    {Dollars(413350), 11993475, 350},
    {Dollars(415050), 12052975, 396},
}};

// 2016 Schedule Y-1, married filing jointly or qualifying widow(er).
constexpr std::array<RateBracket, 7> kScheduleY1{{
    {Dollars(0), 0, 100},
    {Dollars(18550), 185500, 150},
    {Dollars(75300), 1036750, 250},
    {Dollars(151900), 2951750, 280},
    {Dollars(231450), 5179150, 330},
    {Dollars(413350), 11181850, 350},
    {Dollars(466950), 13057850, 396},
}};

// 2016 Schedule Y-2, married filing separately.
constexpr std::array<RateBracket, 7> kScheduleY2{{
    {Dollars(0), 0, 100},
    {Dollars(9275), 92750, 150},
    {Dollars(37650), 518375, 250},
    {Dollars(75950), 1475875, 280},
    {Dollars(115725), 2589575, 330},
    {Dollars(206675), 5590925, 350},
    {Dollars(233475), 6528925, 396},
}};

// 2016 Schedule Z, head of household.
constexpr std::array<RateBracket, 7> kScheduleZ{{
    {Dollars(0), 0, 100},
    {Dollars(13250), 132500, 150},
    {Dollars(50400), 689750, 250},
    {Dollars(130150), 2683500, 280},
    {Dollars(210800), 4941700, 330},
    {Dollars(413350), 11625850, 350},
    {Dollars(441000), 12593600, 396},
}};

// 2016 corporate rates (Form 1120 instructions, Schedule J). Above
// $18,333,333 the whole income is taxed at 35 per cent, which the base of the
// last row (35 per cent of the floor) expresses.
constexpr std::array<RateBracket, 8> kCorporate{{
    {Dollars(0), 0, 150},
    {Dollars(50000), Dollars(7500), 250},
    {Dollars(75000), Dollars(13750), 340},
    {Dollars(100000), Dollars(22250), 390},
    {Dollars(335000), Dollars(113900), 340},
    {Dollars(10000000), Dollars(3400000), 350},
    {Dollars(15000000), Dollars(5150000), 380},
    {Dollars(18333333), 641666655, 350},
}};

// 2016 rates for estates and trusts (Form 1041 instructions, Schedule G).
constexpr std::array<RateBracket, 5> kFiduciary{{
    {Dollars(0), 0, 150},
    {Dollars(2550), 38250, 250},
    {Dollars(5950), 123250, 280},
    {Dollars(9050), 210050, 330},
    {Dollars(12400), Dollars(3206), 396},
}};

std::span<const RateBracket> ScheduleFor(FilingStatus status)
{
    switch (status) {
    case FilingStatus::MarriedJointly:
    case FilingStatus::QualifyingWidow:
        return kScheduleY1;
    case FilingStatus::MarriedSeparately:
        return kScheduleY2;
    case FilingStatus::HeadOfHousehold:
        return kScheduleZ;
    case FilingStatus::Single:
    case FilingStatus::None:
        break;
    }
    return kScheduleX;
}

}  // namespace

std::int64_t FederalTaxTables::FromSchedule(std::span<const RateBracket> schedule, std::int64_t taxableCents)
{
    if (taxableCents <= 0 || schedule.empty())
        return 0;
    const RateBracket* row = &schedule.front();
    for (const RateBracket& candidate : schedule) {
        if (taxableCents > candidate.floorCents)
            row = &candidate;
    }
    return Tax::AmountMath::Add(row->baseCents,
                                Rounding::Scale(taxableCents - row->floorCents, row->ratePerMille, 1000));
}

std::int32_t FederalTaxTables::Bracket(FilingStatus status, std::int64_t taxableCents)
{
    std::int32_t row = 0;
    for (const RateBracket& candidate : ScheduleFor(status)) {
        if (taxableCents > candidate.floorCents)
            ++row;
    }
    return row;
}

std::int64_t FederalTaxTables::IndividualTax(FilingStatus status, std::int64_t taxableCents)
{
    return FromSchedule(ScheduleFor(status), taxableCents);
}

std::int64_t FederalTaxTables::TaxTable(FilingStatus status, std::int64_t taxableCents)
{
    if (taxableCents <= 0)
        return 0;
    if (taxableCents >= kTaxTableEnd)
        return IndividualTax(status, taxableCents);
    const std::int64_t dollars = taxableCents / 100;
    std::int64_t midpointCents = 0;
    if (dollars < 5)
        midpointCents = 250;
    else if (dollars < 15)
        midpointCents = Dollars(10);
    else if (dollars < 25)
        midpointCents = Dollars(20);
    else if (dollars < 3000)
        midpointCents = Dollars(dollars / 25 * 25) + 1250;
    else
        midpointCents = Dollars(dollars / 50 * 50) + Dollars(25);
    return Rounding::ToWholeDollars(IndividualTax(status, midpointCents));
}

std::int64_t FederalTaxTables::Form1040Tax(FilingStatus status, std::int64_t taxableCents)
{
    return taxableCents < kTaxTableEnd ? TaxTable(status, taxableCents) : IndividualTax(status, taxableCents);
}

std::int64_t FederalTaxTables::Form1040TaxWithGains(FilingStatus status, std::int64_t taxableCents,
                                                    std::int64_t netCapitalGainCents)
{
    if (taxableCents <= 0 || netCapitalGainCents <= 0)
        return Form1040Tax(status, taxableCents);
    return CapitalGainWorksheet(status, taxableCents, 0, netCapitalGainCents).line[27];
}

FederalTaxTables::GainsWorksheet FederalTaxTables::CapitalGainWorksheet(FilingStatus status, std::int64_t taxableCents,
                                                                        std::int64_t qualifiedDividendsCents,
                                                                        std::int64_t scheduleDGainCents)
{
    GainsWorksheet w;
    auto& l = w.line;
    std::int64_t zeroTop = Dollars(37650);
    std::int64_t fifteenTop = Dollars(415050);
    if (status == FilingStatus::MarriedJointly || status == FilingStatus::QualifyingWidow) {
        zeroTop = Dollars(75300);
        fifteenTop = Dollars(466950);
    } else if (status == FilingStatus::MarriedSeparately) {
        fifteenTop = Dollars(233475);
    } else if (status == FilingStatus::HeadOfHousehold) {
        zeroTop = Dollars(50400);
        fifteenTop = Dollars(441000);
    }
    l[1] = std::max<std::int64_t>(0, taxableCents);
    l[2] = std::max<std::int64_t>(0, qualifiedDividendsCents);
    l[3] = std::max<std::int64_t>(0, scheduleDGainCents);
    l[4] = l[2] + l[3];
    l[5] = 0;
    l[6] = std::max<std::int64_t>(0, l[4] - l[5]);
    l[7] = std::max<std::int64_t>(0, l[1] - l[6]);
    l[8] = zeroTop;
    l[9] = std::min(l[1], l[8]);
    l[10] = std::min(l[7], l[9]);
    l[11] = l[9] - l[10];
    l[12] = std::min(l[1], l[6]);
    l[13] = l[11];
    l[14] = l[12] - l[13];
    l[15] = fifteenTop;
    l[16] = std::min(l[1], l[15]);
    l[17] = l[7] + l[11];
    l[18] = std::max<std::int64_t>(0, l[16] - l[17]);
    l[19] = std::min(l[14], l[18]);
    l[20] = Rounding::Scale(l[19], 15, 100);
    l[21] = l[11] + l[19];
    l[22] = l[12] - l[21];
    l[23] = Rounding::Scale(l[22], 20, 100);
    l[24] = Form1040Tax(status, l[7]);
    l[25] = Rounding::ToWholeDollars(Tax::AmountMath::Sum({l[20], l[23], l[24]}));
    l[26] = Form1040Tax(status, l[1]);
    l[27] = std::min(l[25], l[26]);
    return w;
}

std::int64_t FederalTaxTables::StandardDeduction(FilingStatus status)
{
    switch (status) {
    case FilingStatus::MarriedJointly:
    case FilingStatus::QualifyingWidow:
        return Dollars(12600);
    case FilingStatus::HeadOfHousehold:
        return Dollars(9300);
    case FilingStatus::Single:
    case FilingStatus::MarriedSeparately:
    case FilingStatus::None:
        break;
    }
    return Dollars(6300);
}

std::int64_t FederalTaxTables::PhaseOutThreshold(FilingStatus status)
{
    switch (status) {
    case FilingStatus::MarriedJointly:
    case FilingStatus::QualifyingWidow:
        return Dollars(311300);
    case FilingStatus::MarriedSeparately:
        return Dollars(155650);
    case FilingStatus::HeadOfHousehold:
        return Dollars(285350);
    case FilingStatus::Single:
    case FilingStatus::None:
        break;
    }
    return Dollars(259400);
}

std::int64_t FederalTaxTables::ExemptionDeduction(FilingStatus status, std::int64_t agiCents, std::int32_t exemptions)
{
    if (exemptions <= 0)
        return 0;
    const std::int64_t full = Tax::AmountMath::Mul(ExemptionPerPerson, exemptions);
    const std::int64_t excess = Tax::AmountMath::Sub(agiCents, PhaseOutThreshold(status));
    if (excess <= 0)
        return full;
    const std::int64_t step = status == FilingStatus::MarriedSeparately ? Dollars(1250) : Dollars(2500);
    const std::int64_t steps = Tax::AmountMath::Add(excess, step - 1) / step;
    const std::int64_t percent = std::min<std::int64_t>(Tax::AmountMath::Mul(steps, 2), 100);
    return full - Rounding::Scale(full, percent, 100);
}

std::int64_t FederalTaxTables::AllowedItemized(FilingStatus status, std::int64_t agiCents, std::int64_t totalCents,
                                               std::int64_t limitedCents)
{
    const std::int64_t total = Rounding::ToWholeDollars(totalCents);
    const std::int64_t limited = Rounding::ToWholeDollars(limitedCents);
    const std::int64_t excess = Tax::AmountMath::Sub(Rounding::ToWholeDollars(agiCents), PhaseOutThreshold(status));
    if (limited <= 0 || excess <= 0)
        return total;
    const std::int64_t eightyPercent = Rounding::ToWholeDollars(Rounding::Scale(limited, 80, 100));
    const std::int64_t threePercent = Rounding::ToWholeDollars(Rounding::Scale(excess, 3, 100));
    return Tax::AmountMath::Sub(total, std::min(eightyPercent, threePercent));
}

std::int64_t FederalTaxTables::CorporateTax(std::int64_t taxableCents)
{
    return FromSchedule(kCorporate, taxableCents);
}

std::int64_t FederalTaxTables::FiduciaryTax(std::int64_t taxableCents)
{
    return FromSchedule(kFiduciary, taxableCents);
}

}  // namespace TaxModules

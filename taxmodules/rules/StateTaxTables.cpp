#include "taxmodules/rules/StateTaxTables.h"

#include <algorithm>
#include <array>

#include "foundation/misc/AmountMath.h"
#include "taxmodules/rules/Rounding.h"

namespace TaxModules {

namespace {

constexpr std::int64_t Dollars(std::int64_t dollars) { return dollars * 100; }

// California 2016 Schedule X: single or married/RDP filing separately.
constexpr std::array<ProgressiveBand, 9> kCaliforniaX{{
    {Dollars(8015), 1000},
    {Dollars(19001), 2000},
    {Dollars(29989), 4000},
    {Dollars(41629), 6000},
    {Dollars(52612), 8000},
    {Dollars(268750), 9300},
    {Dollars(322499), 10300},
    {Dollars(537498), 11300},
    {0, 12300},
}};

// California 2016 Schedule Y: married/RDP filing jointly, qualifying widow(er).
constexpr std::array<ProgressiveBand, 9> kCaliforniaY{{
    {Dollars(16030), 1000},
    {Dollars(38002), 2000},
    {Dollars(59978), 4000},
    {Dollars(83258), 6000},
    {Dollars(105224), 8000},
    {Dollars(537500), 9300},
    {Dollars(644998), 10300},
    {Dollars(1074996), 11300},
    {0, 12300},
}};

// California 2016 Schedule Z: head of household.
constexpr std::array<ProgressiveBand, 9> kCaliforniaZ{{
    {Dollars(16040), 1000},
    {Dollars(38003), 2000},
    {Dollars(48990), 4000},
    {Dollars(60630), 6000},
    {Dollars(71615), 8000},
    {Dollars(365499), 9300},
    {Dollars(438599), 10300},
    {Dollars(730997), 11300},
    {0, 12300},
}};

// New York State 2016 rate schedule, single and married filing separately.
constexpr std::array<ProgressiveBand, 8> kNewYorkSingle{{
    {Dollars(8450), 4000},
    {Dollars(11650), 4500},
    {Dollars(13850), 5250},
    {Dollars(21300), 5900},
    {Dollars(80150), 6450},
    {Dollars(214000), 6650},
    {Dollars(1070350), 6850},
    {0, 8820},
}};

// New York State 2016 rate schedule, married filing jointly and widow(er).
constexpr std::array<ProgressiveBand, 8> kNewYorkJoint{{
    {Dollars(17050), 4000},
    {Dollars(23450), 4500},
    {Dollars(27750), 5250},
    {Dollars(42750), 5900},
    {Dollars(160500), 6450},
    {Dollars(321050), 6650},
    {Dollars(2140900), 6850},
    {0, 8820},
}};

bool Joint(FilingStatus status)
{
    return status == FilingStatus::MarriedJointly || status == FilingStatus::QualifyingWidow;
}

}  // namespace

std::int64_t StateTaxTables::Progressive(std::span<const ProgressiveBand> bands, std::int64_t incomeCents)
{
    if (incomeCents <= 0)
        return 0;
    // Sum in cents times thousandths of a per cent, so the rounding happens once.
    std::int64_t scaled = 0;
    std::int64_t lower = 0;
    for (const ProgressiveBand& band : bands) {
        const std::int64_t upper = band.upToCents == 0 ? incomeCents : std::min(band.upToCents, incomeCents);
        if (upper > lower)
            scaled = Tax::AmountMath::Add(scaled, Tax::AmountMath::Mul(upper - lower, band.rateMilliPercent));
        if (band.upToCents == 0 || incomeCents <= band.upToCents)
            break;
        lower = band.upToCents;
    }
    return Rounding::Scale(scaled, 1, 100000);
}

std::int64_t StateTaxTables::CaliforniaTax(FilingStatus status, std::int64_t taxableCents)
{
    if (Joint(status))
        return Progressive(kCaliforniaY, taxableCents);
    if (status == FilingStatus::HeadOfHousehold)
        return Progressive(kCaliforniaZ, taxableCents);
    return Progressive(kCaliforniaX, taxableCents);
}

std::int64_t StateTaxTables::CaliforniaStandardDeduction(FilingStatus status)
{
    if (Joint(status) || status == FilingStatus::HeadOfHousehold)
        return Dollars(8258);
    return Dollars(4129);
}

std::int64_t StateTaxTables::CaliforniaExemptionCredits(FilingStatus status, std::int32_t dependents)
{
    const std::int64_t personal = Joint(status) ? 2 : 1;
    return personal * Dollars(111) + std::max(0, dependents) * Dollars(344);
}

std::int64_t StateTaxTables::CaliforniaMentalHealthTax(std::int64_t taxableCents)
{
    const std::int64_t excess = Tax::AmountMath::Sub(taxableCents, Dollars(1000000));
    return excess > 0 ? Rounding::Scale(excess, 1, 100) : 0;
}

std::int64_t StateTaxTables::CaliforniaSCorporationTax(std::int64_t netIncomeCents)
{
    const std::int64_t tax = netIncomeCents > 0 ? Rounding::Scale(netIncomeCents, 15, 1000) : 0;
    return std::max(tax, Dollars(800));
}

std::int64_t StateTaxTables::NewYorkTax(FilingStatus status, std::int64_t taxableCents)
{
    if (Joint(status))
        return Progressive(kNewYorkJoint, taxableCents);
    return Progressive(kNewYorkSingle, taxableCents);
}

std::int64_t StateTaxTables::NewYorkStandardDeduction(FilingStatus status)
{
    if (Joint(status))
        return Dollars(15950);
    if (status == FilingStatus::HeadOfHousehold)
        return Dollars(11150);
    return Dollars(7950);
}

std::int64_t StateTaxTables::NewYorkDependentExemptions(std::int32_t dependents)
{
    return std::max(0, dependents) * Dollars(1000);
}

}  // namespace TaxModules

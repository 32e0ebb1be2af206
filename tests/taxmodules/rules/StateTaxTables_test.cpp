#include <array>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "taxmodules/rules/StateTaxTables.h"

namespace {

using TaxModules::FilingStatus;
using TaxModules::ProgressiveBand;
using TaxModules::StateTaxTables;

constexpr std::int64_t Dollars(std::int64_t dollars) { return dollars * 100; }

TEST(StateTaxTables, ProgressiveBandsRoundOnce)
{
    // 10% to 100, then 20%: 150 -> 10 + 10 = 20.
    constexpr std::array<ProgressiveBand, 2> bands{{{Dollars(100), 10000}, {0, 20000}}};
    EXPECT_EQ(StateTaxTables::Progressive(bands, Dollars(150)), Dollars(20));
    EXPECT_EQ(StateTaxTables::Progressive(bands, Dollars(100)), Dollars(10));
    EXPECT_EQ(StateTaxTables::Progressive(bands, 0), 0);
    EXPECT_EQ(StateTaxTables::Progressive(bands, -Dollars(5)), 0);
    // 1 cent at 10% and 2 cents at 20%: half a cent in all, which rounds up;
    // rounding each band first would give 0.
    constexpr std::array<ProgressiveBand, 2> tiny{{{1, 10000}, {0, 20000}}};
    EXPECT_EQ(StateTaxTables::Progressive(tiny, 3), 1);
}

TEST(StateTaxTables, California2016)
{
    // Schedule X at 45,871: 80.15 + 219.72 + 439.52 + 698.40 + 339.36.
    EXPECT_EQ(StateTaxTables::CaliforniaTax(FilingStatus::Single, Dollars(45871)), 177715);
    // The tops of Schedule X's lower bands.
    EXPECT_EQ(StateTaxTables::CaliforniaTax(FilingStatus::Single, Dollars(8015)), 8015);
    EXPECT_EQ(StateTaxTables::CaliforniaTax(FilingStatus::MarriedSeparately, Dollars(52612)), 231643);
    // Schedule Y doubles X's bands: at 16,030 the 1% band is full.
    EXPECT_EQ(StateTaxTables::CaliforniaTax(FilingStatus::MarriedJointly, Dollars(16030)), 16030);
    EXPECT_EQ(StateTaxTables::CaliforniaTax(FilingStatus::QualifyingWidow, Dollars(110000)), 507703);
    // Schedule Z: 160.40 + 2% x 21,963 = 439.26 -> 599.66 at 38,003.
    EXPECT_EQ(StateTaxTables::CaliforniaTax(FilingStatus::HeadOfHousehold, Dollars(38003)), 59966);
    EXPECT_EQ(StateTaxTables::CaliforniaStandardDeduction(FilingStatus::Single), Dollars(4129));
    EXPECT_EQ(StateTaxTables::CaliforniaStandardDeduction(FilingStatus::HeadOfHousehold), Dollars(8258));
    EXPECT_EQ(StateTaxTables::CaliforniaExemptionCredits(FilingStatus::MarriedJointly, 2), Dollars(222 + 688));
    EXPECT_EQ(StateTaxTables::CaliforniaMentalHealthTax(Dollars(1000000)), 0);
    EXPECT_EQ(StateTaxTables::CaliforniaMentalHealthTax(Dollars(1250000)), Dollars(2500));
    EXPECT_EQ(StateTaxTables::CaliforniaSCorporationTax(0), Dollars(800));
    EXPECT_EQ(StateTaxTables::CaliforniaSCorporationTax(-Dollars(9000)), Dollars(800));
    EXPECT_EQ(StateTaxTables::CaliforniaSCorporationTax(Dollars(100000)), Dollars(1500));
}

TEST(StateTaxTables, NewYork2016)
{
    // Joint at 83,050: 4% x 17,050 = 682.00; 4.5% x 6,400 = 288.00; 5.25% x
    // 4,300 = 225.75; 5.9% x 15,000 = 885.00; 6.45% x 40,300 = 2,599.35.
    EXPECT_EQ(StateTaxTables::NewYorkTax(FilingStatus::MarriedJointly, Dollars(83050)), 468010);
    EXPECT_EQ(StateTaxTables::NewYorkTax(FilingStatus::QualifyingWidow, Dollars(83050)), 468010);
    // Single, 4% band full at 8,450: 338.00; then 4.5% x 3,200 = 144.00.
    EXPECT_EQ(StateTaxTables::NewYorkTax(FilingStatus::Single, Dollars(8450)), Dollars(338));
    EXPECT_EQ(StateTaxTables::NewYorkTax(FilingStatus::MarriedSeparately, Dollars(11650)), Dollars(482));
    // At the top of the 6.85% band: 338 + 144 + 115.50 + 439.55 + 3,795.825 +
    // 8,901.025 + 58,659.975 = 72,393.875 -> 72,393.88; one dollar more adds
    // 8.82 cents to the unrounded sum: 72,393.9632 -> 72,393.96.
    EXPECT_EQ(StateTaxTables::NewYorkTax(FilingStatus::Single, Dollars(1070350)), 7239388);
    EXPECT_EQ(StateTaxTables::NewYorkTax(FilingStatus::Single, Dollars(1070351)), 7239396);
    // Head of household on the single schedule.
    EXPECT_EQ(StateTaxTables::NewYorkTax(FilingStatus::HeadOfHousehold, Dollars(11650)), Dollars(482));
    EXPECT_EQ(StateTaxTables::NewYorkStandardDeduction(FilingStatus::Single), Dollars(7950));
    EXPECT_EQ(StateTaxTables::NewYorkStandardDeduction(FilingStatus::MarriedJointly), Dollars(15950));
    EXPECT_EQ(StateTaxTables::NewYorkStandardDeduction(FilingStatus::HeadOfHousehold), Dollars(11150));
    EXPECT_EQ(StateTaxTables::NewYorkDependentExemptions(3), Dollars(3000));
    EXPECT_EQ(StateTaxTables::NewYorkDependentExemptions(-1), 0);
}

TEST(StateTaxTablesAtTheEndsOfTheRange, GiveHandComputedResults)
{
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    // 1% of (9,223,372,036,854,775,807 - 100,000,000) cents.
    EXPECT_EQ(StateTaxTables::CaliforniaMentalHealthTax(kMax), 92233720367547758);
    EXPECT_EQ(StateTaxTables::CaliforniaMentalHealthTax(kMin), 0);
    // 1.5% of 9,223,372,036,854,775,807 cents.
    EXPECT_EQ(StateTaxTables::CaliforniaSCorporationTax(kMax), 138350580552821637);
    EXPECT_EQ(StateTaxTables::CaliforniaSCorporationTax(kMin), Dollars(800));
    EXPECT_EQ(StateTaxTables::CaliforniaTax(FilingStatus::Single, kMin), 0);
    // Beyond about 750 billion dollars the rate sum saturates: the answer is
    // some large tax, never a wrapped negative one.
    EXPECT_GT(StateTaxTables::NewYorkTax(FilingStatus::Single, kMax), Dollars(1000000000));
    EXPECT_GT(StateTaxTables::CaliforniaTax(FilingStatus::Single, kMax), Dollars(1000000000));
}

}  // namespace

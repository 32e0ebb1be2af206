#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace TaxModules {

// Filing status as the individual return numbers its boxes (lines 1 to 5).
enum class FilingStatus : std::int32_t {
    None = 0,
    Single = 1,
    MarriedJointly = 2,
    MarriedSeparately = 3,
    HeadOfHousehold = 4,
    QualifyingWidow = 5,
};

// One row of a rate schedule: over `floorCents`, the tax is `baseCents` plus
// `ratePerMille` tenths of a per cent of the part above the floor.
struct RateBracket {
    std::int64_t floorCents;
    std::int64_t baseCents;
    std::int64_t ratePerMille;
};

// The federal figures of tax year 2016. Every amount is in cents; results are
// exact to the cent and left unrounded unless a function says otherwise.
class FederalTaxTables {
public:
    // Personal exemption per person before the phase-out.
    static constexpr std::int64_t ExemptionPerPerson = 405000;

    // Tax on taxable income from the 2016 Tax Rate Schedules (X, Y-1, Y-2,
    // Z), to the cent.
    static std::int64_t IndividualTax(FilingStatus status, std::int64_t taxableCents);

    // The 2016 Tax Table, built as the IRS builds it: the schedule's tax on
    // the midpoint of the row that holds the income (rows of $5, $10 and $10
    // below $25, of $25 below $3,000, of $50 below $100,000), rounded to
    // whole dollars. Answers cents; 0 for income of 0 or less. Defined below
    // $100,000 only: above it the schedule's own tax is answered.
    static std::int64_t TaxTable(FilingStatus status, std::int64_t taxableCents);

    // Form 1040 line 44 as the instructions ask: the Tax Table below
    // $100,000 of taxable income, the rate schedules from $100,000 on.
    static std::int64_t Form1040Tax(FilingStatus status, std::int64_t taxableCents);

    // The rate schedule's row that holds the last cent of taxable income, 1
    // (10 per cent) to 7 (39.6 per cent), as the practice's reports count
    // brackets; 0 for income of 0 or less.
    static std::int32_t Bracket(FilingStatus status, std::int64_t taxableCents);

    // Line 44 through the 2016 Qualified Dividends and Capital Gain Tax
    // Worksheet: the part of taxable income that is net capital gain taxed at
    // 0, 15 or 20 per cent by the status's thresholds (37,650 / 415,050
    // single, 75,300 / 466,950 joint and widow(er), 37,650 / 233,475
    // separate, 50,400 / 441,000 head of household), the rest as ordinary
    // income; never more than the tax on all of it. Answers whole dollars.
    static std::int64_t Form1040TaxWithGains(FilingStatus status, std::int64_t taxableCents,
                                             std::int64_t netCapitalGainCents);

    // The lines of that worksheet (index = line number, 1 to 27; index 0
    // unused), from taxable income, the qualified dividends (line 2) and the
    // Schedule D gain of line 3. Lines 20, 23 to 26 keep their cents; line
    // 25 is rounded to whole dollars, line 27 is line 44.
    struct GainsWorksheet {
        std::array<std::int64_t, 28> line{};
    };
    static GainsWorksheet CapitalGainWorksheet(FilingStatus status, std::int64_t taxableCents,
                                               std::int64_t qualifiedDividendsCents, std::int64_t scheduleDGainCents);

    // 2016 standard deduction without the additions for age or blindness.
    static std::int64_t StandardDeduction(FilingStatus status);

    // The AGI above which exemptions phase out and itemized deductions are
    // limited (2016: 259,400 single, 311,300 joint and widow(er), 155,650
    // separate, 285,350 head of household).
    static std::int64_t PhaseOutThreshold(FilingStatus status);

    // Deduction for exemptions after the 2016 phase-out worksheet: 2 per cent
    // less for each $2,500 ($1,250 separate) or part of it by which AGI
    // exceeds the threshold, nothing beyond $122,500 ($61,250) over it.
    static std::int64_t ExemptionDeduction(FilingStatus status, std::int64_t agiCents, std::int32_t exemptions);

    // Itemized deductions after the 2016 limitation worksheet: the total less
    // the smaller of 3 per cent of AGI over the threshold and 80 per cent of the
    // deductions the limit applies to (`limitedCents`: all but medical,
    // investment interest, casualty and gambling losses). Whole dollars.
    static std::int64_t AllowedItemized(FilingStatus status, std::int64_t agiCents, std::int64_t totalCents,
                                        std::int64_t limitedCents);

    // Form 1120, Schedule J: the 2016 corporate tax rate schedule.
    static std::int64_t CorporateTax(std::int64_t taxableCents);

    // Form 1041, Schedule G: the 2016 tax rate schedule for estates and trusts.
    static std::int64_t FiduciaryTax(std::int64_t taxableCents);

    // Tax of a rate schedule whose rows rise by floor; 0 for income of 0 or less.
    static std::int64_t FromSchedule(std::span<const RateBracket> schedule, std::int64_t taxableCents);
};

}  // namespace TaxModules

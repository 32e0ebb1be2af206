#pragma once

#include <cstdint>
#include <span>

#include "taxmodules/rules/FederalTaxTables.h"

namespace TaxModules {

// One band of a progressive schedule: the rate applies to the part of the
// income up to `upToCents` (0 for the open top band). Rates are in
// thousandths of a per cent (9.3 per cent = 9300).
struct ProgressiveBand {
    std::int64_t upToCents;
    std::int64_t rateMilliPercent;
};

// The state figures of tax year 2016 that the stand-in state modules use.
// These are simplified returns: the rate schedules and standard deductions
// are the states' own, but credits other than California's exemption credits,
// the phase-outs of high incomes and New York's supplemental tax are left out.
class StateTaxTables {
public:
    // Tax of a progressive schedule, every band at its own rate, rounded once
    // to the cent; 0 for income of 0 or less.
    static std::int64_t Progressive(std::span<const ProgressiveBand> bands, std::int64_t incomeCents);

    // California: 2016 tax rate schedules X (single, separate), Y (joint,
    // widow(er)) and Z (head of household).
    static std::int64_t CaliforniaTax(FilingStatus status, std::int64_t taxableCents);
    // 2016: $4,129, or $8,258 for joint, head of household and widow(er).
    static std::int64_t CaliforniaStandardDeduction(FilingStatus status);
    // 2016 exemption credits: $111 per personal exemption (two for joint and
    // widow(er)), $344 per dependent.
    static std::int64_t CaliforniaExemptionCredits(FilingStatus status, std::int32_t dependents);
    // Behavioral health services tax: 1 per cent of taxable income over $1,000,000.
    static std::int64_t CaliforniaMentalHealthTax(std::int64_t taxableCents);
    // S corporations: 1.5 per cent of net income, at least the $800 minimum
    // franchise tax.
    static std::int64_t CaliforniaSCorporationTax(std::int64_t netIncomeCents);

    // New York: 2016 rate schedule for single and separate, and for joint and
    // widow(er). This module taxes a head of household on the single
    // schedule; New York's own head-of-household bands are not carried.
    static std::int64_t NewYorkTax(FilingStatus status, std::int64_t taxableCents);
    // 2016: $7,950 single and separate, $15,950 joint and widow(er), $11,150
    // head of household.
    static std::int64_t NewYorkStandardDeduction(FilingStatus status);
    // $1,000 for each dependent.
    static std::int64_t NewYorkDependentExemptions(std::int32_t dependents);
};

}  // namespace TaxModules

#pragma once

#include <cstdint>

#include "taxmodules/rules/FederalTaxTables.h"

namespace TaxModules {

// The 2016 earned income credit (Form 1040 line 66a), as the EIC Table of
// the instructions gives it: each table row of $50 shows the credit on the
// row's midpoint, rounded to whole dollars, and the worksheet takes the
// smaller of the figures for earned income and for AGI once AGI reaches the
// phase-out. All amounts are cents.
class EarnedIncomeCredit {
public:
    struct Facts {
        FilingStatus status = FilingStatus::None;
        // Qualifying children; 3 and more count alike.
        int qualifyingChildren = 0;
        std::int64_t earnedIncome = 0;
        std::int64_t agi = 0;
        std::int64_t investmentIncome = 0;
        // Without a qualifying child the filer (or, on a joint return, either
        // spouse) must be 25 to 64 at the end of 2016; false when not.
        bool ageAllowsNoChildCredit = true;
    };

    // Investment income above which no credit is allowed (2016: $3,400).
    static constexpr std::int64_t InvestmentIncomeLimit = 340000;

    // The credit of the worksheet (cents, whole dollars); 0 when not allowed
    // (married filing separately, too much investment income, no earned
    // income, or no child and outside the age range).
    static std::int64_t Credit(const Facts& facts);

    // One look-up in the EIC Table: the credit shown on the row that holds
    // the amount (cents), for the number of children and a joint return.
    static std::int64_t TableCredit(std::int64_t amountCents, int qualifyingChildren, bool joint);
};

}  // namespace TaxModules

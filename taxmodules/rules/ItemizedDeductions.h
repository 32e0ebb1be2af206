#pragma once

#include <cstdint>

#include "taxmodules/rules/FederalTaxTables.h"

namespace Engine {
class Module;
}  // namespace Engine

namespace TaxModules {

// Schedule A of 2016 as the stand-in keeps it: taxes, home mortgage
// interest and points (from the Forms 1098 unless typed), mortgage
// insurance premiums after their AGI limit, gifts to charity (the noncash
// gifts from the donation worksheets unless typed) and the overall limit;
// Form 8283 section A for noncash gifts over $500.
class ItemizedDeductions {
public:
    struct Result {
        std::int64_t total = 0;      // line 29, whole dollars
        std::int64_t noncash = 0;    // line 17
        bool forced = false;         // line 30: itemize even though less
        bool present = false;        // a Schedule A is in the return
    };

    static Result ScheduleA(Engine::Module& module, FilingStatus status, std::int64_t agi);

    // The premiums deductible on line 13: 10 per cent less for each $1,000
    // ($500 married filing separately) or part of it by which AGI exceeds
    // $100,000 ($50,000), nothing beyond $109,000 ($54,500).
    static std::int64_t MortgageInsurance(FilingStatus status, std::int64_t premiums, std::int64_t agi);

    // Form 8283 section A from the donation worksheets, five gifts a copy,
    // required when the return itemizes more than $500 of noncash gifts.
    static void Form8283(Engine::Module& module, bool itemized, std::int64_t noncash);
};

}  // namespace TaxModules

#pragma once

#include <cstdint>

#include "taxmodules/rules/FederalTaxTables.h"
#include "taxmodules/rules/PassThroughIncome.h"

namespace Engine {
class Module;
}  // namespace Engine

namespace TaxModules {

// Interest and dividends for 2016: Schedule B from the Forms 1099-INT,
// 1099-OID and 1099-DIV, the K-1s and its own typed lines; what the
// statements bring to the other lines of Form 1040 (tax-exempt interest,
// qualified dividends, capital gain distributions, the early withdrawal
// penalty) and the foreign tax paid on them.
class InvestmentIncome {
public:
    // Above either total Schedule B must be filed (2016).
    static constexpr std::int64_t ScheduleBThreshold = 150000;

    struct Totals {
        std::int64_t taxableInterest = 0;     // line 8a, whole dollars
        std::int64_t taxExemptInterest = 0;   // line 8b
        std::int64_t ordinaryDividends = 0;   // line 9a, whole dollars
        std::int64_t qualifiedDividends = 0;  // line 9b
        std::int64_t capitalGainDistributions = 0;
        std::int64_t rate28 = 0;              // box 2d
        std::int64_t section1250 = 0;         // box 2b
        std::int64_t earlyWithdrawal = 0;     // line 30
        std::int64_t foreignTax = 0;
        // Interest and dividends of the statements that paid foreign tax.
        std::int64_t foreignIncome = 0;
    };

    // Fills Schedule B (made when any interest or dividends are in the
    // return; required above the thresholds or with a foreign account or
    // trust) and answers the totals.
    static Totals Apply(Engine::Module& module, const PassThroughIncome::Totals& k1s);

    // Form 1040 line 48: up to $300 ($600 joint) of foreign tax on
    // portfolio income is credited without Form 1116; above it the credit
    // is limited to the tax's share of the foreign income (Form 1116 line
    // 21, the general category of passive income). Never above the tax.
    static std::int64_t ForeignTaxCredit(FilingStatus status, const Totals& totals, std::int64_t tax,
                                         std::int64_t taxableIncome);
};

}  // namespace TaxModules

#pragma once

#include <cstdint>

#include "taxmodules/rules/FederalTaxTables.h"
#include "taxmodules/rules/InvestmentIncome.h"
#include "taxmodules/rules/PassThroughIncome.h"

namespace Engine {
class Module;
}  // namespace Engine

namespace TaxModules {

// The sales of capital assets for 2016: each sale (USDCapGain) its gain,
// term and Form 8949 box; the Forms 8949 made from the sales, one copy for
// every 14 sales of a box; Schedule D from them, the K-1s, the capital gain
// distributions and the loss carried over from 2015 (the Capital Loss
// Carryover Worksheet of the 2016 instructions), the loss limit of $3,000
// ($1,500 married filing separately) and the carryover to 2017.
class ScheduleD {
public:
    struct Lines {
        std::int64_t netShortTerm = 0;  // line 7
        std::int64_t netLongTerm = 0;   // line 15
        std::int64_t net = 0;           // line 16
        std::int64_t rate28 = 0;        // line 18
        std::int64_t section1250 = 0;   // line 19
        std::int64_t form1040 = 0;      // Form 1040 line 13
        std::int64_t section1231Loss = 0;  // Form 1040 line 14
    };

    static Lines Apply(Engine::Module& module, FilingStatus status, const InvestmentIncome::Totals& investments,
                       const PassThroughIncome::Totals& k1s);

    // The part of taxable income the lower rates apply to: the smaller of
    // lines 15 and 16, less the 28% rate gain and the unrecaptured section
    // 1250 gain, which the module leaves at the ordinary rates.
    static std::int64_t PreferentialGain(const Lines& lines);

    // The loss carried to the next year by the carryover worksheet: the
    // year's Form 1040 line 41, the loss allowed on line 21 and the net
    // short-term (line 7) and long-term (line 15) results, whole dollars.
    struct Carryover {
        std::int64_t shortTerm = 0;
        std::int64_t longTerm = 0;
    };
    static Carryover CarryoverWorksheet(std::int64_t line41, std::int64_t lossAllowed, std::int64_t netShortTerm,
                                        std::int64_t netLongTerm);

    // After the deduction: the carryover to 2017 on Schedule D and the
    // carryover report.
    static void CarryoverTo2017(Engine::Module& module, const Lines& lines, std::int64_t line41);
};

}  // namespace TaxModules

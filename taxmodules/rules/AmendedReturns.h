#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace Engine {
class FormCopy;
}  // namespace Engine

namespace TaxModules {

// The amended returns (Forms 1040X, 1120X, 1120SX, 1065X and the amended
// 990): each line has three columns, "<line>A" as originally reported (typed),
// "<line>C" the correct amount and "<line>B" the net change C - A.
class AmendedReturns {
public:
    struct Line {
        std::string_view name;
        // The return's own figure, column C's default; none where the return
        // does not compute the line and column C is typed.
        std::optional<std::int64_t> correct;
    };
    static void Columns(Engine::FormCopy& form, std::initializer_list<Line> lines);

    // The refund or amount owed of the amended return: column C's payments,
    // plus what was paid with (or after) the original return, less the
    // overpayment the original return showed ("PaidOriginal",
    // "OverpaidOriginal"), give "NetPayments"; against column C's tax the
    // difference is "AmountOwed" or the overpayment field.
    static void Balance(Engine::FormCopy& form, std::string_view taxLine, std::string_view paymentsLine,
                        std::string_view overpaymentField);
};

}  // namespace TaxModules

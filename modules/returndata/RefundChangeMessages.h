#pragma once

#include <cstdint>

#include "foundation/strings/xstring.h"

// The texts of the refund-change report shown when a return opens with a
// refund that differs from the one saved with it.
namespace RefundChangeMessages {

// Dollars and cents with a leading "$" and the sign kept for every negative
// amount, also those above -1.00: -50 -> "$-0.50", -150 -> "$-1.50".
Tax::xstring FormatAmount(std::int64_t cents);

// The module's main amount: Schedule K income on 1120S and 1065 returns
// (return types 2 and 4), the refund on every other type.
Tax::xstring MainAmountChanged(int returnType, const Tax::xstring& module, std::int64_t before, std::int64_t after);
// The property-tax refund; label is the module's sub-return name.
Tax::xstring PropAmountChanged(const Tax::xstring& label, const Tax::xstring& module, std::int64_t before,
                               std::int64_t after);
// The second sub-return of NY and MI.
Tax::xstring Prop2AmountChanged(const Tax::xstring& module, const Tax::xstring& label, std::int64_t before,
                                std::int64_t after);

}  // namespace RefundChangeMessages

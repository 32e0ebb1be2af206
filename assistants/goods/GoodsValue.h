#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The value texts of the donated goods tables: "$", the whole dollars
// without grouping, ".", two digits of cents ("$4.95", "$250.00").
namespace Goods {

// The lowest and highest value a row of the tables may hold, cents.
inline constexpr std::int64_t kLowestValue = 10;
inline constexpr std::int64_t kHighestValue = 95000;

std::string FormatValue(std::int64_t cents);
// The cents of a value text in exactly that form; none for anything else
// (no sign, no grouping, no blanks, at most nine digits of dollars).
std::optional<std::int64_t> ParseValue(std::string_view text);

}  // namespace Goods

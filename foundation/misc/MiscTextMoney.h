#pragma once

#include <cstdint>
#include <string>

// Money is a signed 64-bit count of cents everywhere in the program.

namespace Misc {

// FormatCents flags.
inline constexpr std::uint16_t kCentsDropCents = 1;  // cut (never round) the cents
inline constexpr std::uint16_t kCentsZeroCents = 4;  // with kCentsDropCents: write ".00"

// "-1,234,567.89" style text of an amount; see the flags above.
void FormatCents(std::uint16_t flags, std::int64_t cents, std::string& out);
// The same text returned.
std::string FormatCents(std::int64_t cents, std::uint16_t flags = 0);

// Rebuilds an amount text: minus moved to the front, integer digits grouped
// by commas, always a point and exactly two fraction digits (cut, not
// rounded). Characters other than digits, the first point and '-' drop out.
void FormatAmountText(std::string& text);

// "%#.nf" with n decimals (0 or more than 6 gives 6), the value first moved
// a hair away from zero so that halves round outward: 2.675 gives "2.68".
std::string FormatDecimal(double value, int decimals);

}  // namespace Misc

// Cents of a typed amount: "$1,234.5" -> 123450, "-12.345" -> -1234.
// A leading "$", then one sign; blanks and commas are ignored; reading stops
// at the first other character; no digits gives 0. Out-of-range amounts
// saturate.
std::int64_t ParseMoneyToCents(const char* text);
// The same reading of a text that must be an amount and nothing more: false
// (cents left as they were) when the reading stops before the text's end,
// as at "1O00" (a letter O), "12abc" or "-$5".
bool ParseWholeMoneyToCents(const char* text, std::int64_t& cents);

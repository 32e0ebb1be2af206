#pragma once

#include <string>

// The texts the prior-year import turns into what the return's fields take.
// Pure functions: what cannot be converted comes back empty or unchanged.
namespace PdfImport {

// "0" for "0", "false" in any case or the empty text; "1" for anything else.
std::string NormalizeCheckText(const std::string& text);

// Blanks removed, dashes put after the third and fifth digit where missing
// ("123 45 6789" -> "123-45-6789", "1234" -> "123-4", "123" unchanged).
std::string FormatSsnText(const std::string& text);

// Blanks and dashes removed, then "(ddd)ddd-dddd" as far as the text goes
// ("555-123-4567" -> "(555)123-4567"; three characters or fewer unchanged).
std::string FormatPhoneText(const std::string& text);

// "MM/DD/YYYY" of the day, the month (digits or an English month name in
// any case) and the year; "" when they make no valid date.
std::string MakeDateText(const std::string& day, const std::string& month, const std::string& year);

// One signed prior-year capital amount as the unsigned whole dollars of a
// carryover field: CapLoss takes the size, the gain fields the positive part,
// the loss fields the size of the negative part; 0 gives "". Any other target
// gets the text unchanged.
std::string SplitCapitalAmount(const std::string& amount, const std::string& target);

}  // namespace PdfImport

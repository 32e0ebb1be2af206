#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Text helpers of the stand-in module engine: interface buffers and the value
// texts of fields.
namespace Engine::Text {

// Copies text into (buffer, size) as the module interface prescribes: cut to
// size - 1 bytes at a character boundary, always NUL-terminated when size > 0.
// Answers the bytes written without the NUL.
std::int32_t CopyOut(std::string_view text, char* buffer, std::uint32_t size);

// The first bytes of text, at most maxBytes, never splitting a UTF-8 character.
std::string CutUtf8(std::string_view text, std::size_t maxBytes);

// Cents as "1234.56" / "-0.05"; whole dollars as "1235".
std::string FormatAmount(std::int64_t cents, bool wholeDollars);
// "1,234.56", "$1234.5", "-12", "(12.00)" -> cents; more than two decimals
// round half away from zero. False for anything else, or beyond +-9e16 cents.
bool ParseAmount(std::string_view text, std::int64_t& cents);
// Rounds cents to whole dollars, half away from zero.
std::int64_t RoundToDollars(std::int64_t cents);
bool ParseInteger(std::string_view text, std::int64_t& value);
std::string FormatReal(double value, int decimals);
bool ParseReal(std::string_view text, double& value);
// "MM/DD/YYYY" (or the words of the special day numbers); "" for blank.
std::string FormatDate(std::int32_t dayNumber);
// Any date text the program's dates accept; blank text gives 0.
bool ParseDate(std::string_view text, std::int32_t& dayNumber);

}  // namespace Engine::Text

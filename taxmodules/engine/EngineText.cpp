/*
 * Converts amounts, whole numbers, reals and dates to text and back, and copies text into callers'
 * buffers. Amounts are whole cents throughout. The parsers trim their input and return false for
 * what they cannot read, and they store a result only on success, so a caller's old value survives
 * a failure.
 */
#include "taxmodules/engine/EngineText.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "foundation/dates/TaxDate.h"
#include "foundation/misc/AmountMath.h"
#include "foundation/strings/StrHelpers.h"

namespace Engine::Text {

namespace {

// In cents, the largest size of amount that ParseAmount accepts, with either sign.
constexpr std::int64_t kAmountLimit = 90000000000000000LL;

// How many bytes of `text` fit in `maxBytes` without splitting a character.
std::size_t CutUtf8Length(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text.size();
    // text[end] is the first byte left out; if it continues a character, that character straddles
    // the cut. "aé" is three bytes, so a limit of 2 steps back to 1 and keeps "a".
    std::size_t end = maxBytes;
    // Step back over continuation bytes so no character is split.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return end;
}

}  // namespace

std::int32_t CopyOut(std::string_view text, char* buffer, std::uint32_t size)
{
    if (buffer == nullptr || size == 0)
        return 0;
    // One byte is held back for the terminator, which the returned length does not count.
    const std::size_t length = CutUtf8Length(text, size - 1);
    text.copy(buffer, length);
    buffer[length] = '\0';
    return static_cast<std::int32_t>(length);
}

std::string CutUtf8(std::string_view text, std::size_t maxBytes)
{
    return std::string(text.substr(0, CutUtf8Length(text, maxBytes)));
}

std::int64_t RoundToDollars(std::int64_t cents)
{
    return Tax::AmountMath::RoundToDollars(cents);
}

std::string FormatAmount(std::int64_t cents, bool wholeDollars)
{
    const bool negative = cents < 0;
    // Adding 1 before negating keeps the lowest 64-bit value from overflowing: -5 becomes 4, then
    // 5.
    const std::uint64_t magnitude =
        negative ? static_cast<std::uint64_t>(-(cents + 1)) + 1 : static_cast<std::uint64_t>(cents);
    char buffer[48];
    if (wholeDollars) {
        // Rounding works on the magnitude, so halves go away from zero: -150 gives "-2". -49
        // rounds to 0 and loses its sign.
        const std::uint64_t dollars = (magnitude + 50) / 100;
        std::snprintf(buffer, sizeof buffer, "%s%llu", negative && dollars != 0 ? "-" : "",
                      static_cast<unsigned long long>(dollars));
    } else {
        std::snprintf(buffer, sizeof buffer, "%s%llu.%02llu", negative ? "-" : "",
                      static_cast<unsigned long long>(magnitude / 100),
                      static_cast<unsigned long long>(magnitude % 100));
    }
    return buffer;
}

// Reads the sign and dollar sign first, then gathers whole dollars, two decimals and one rounding
// digit. "(1,234.565)" gives 1234, 56 and 5, hence -123457.
bool ParseAmount(std::string_view text, std::int64_t& cents)
{
    text = StrTrimView(text);
    bool negative = false;
    if (text.size() >= 2 && text.front() == '(' && text.back() == ')') {
        negative = true;
        text = StrTrimView(text.substr(1, text.size() - 2));
    }
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        // A minus inside parentheses does not cancel them: "(-5)" is -500.
        negative = negative || text.front() == '-';
        text.remove_prefix(1);
    }
    if (!text.empty() && text.front() == '$')
        text.remove_prefix(1);
    // Accepts "$-5". After an earlier minus the second one stays in the text and fails the digit
    // test.
    if (!text.empty() && text.front() == '-' && !negative) {
        negative = true;
        text.remove_prefix(1);
    }
    std::int64_t whole = 0;
    std::int64_t fraction = 0;
    int decimals = 0;
    bool digits = false;
    bool point = false;
    int roundDigit = -1;
    for (char c : text) {
        if (c == ',' && !point)
            continue;
        // A second point is not taken here and fails the digit test below.
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9')
            return false;
        digits = true;
        const int d = c - '0';
        if (!point) {
            // Keeps whole at or below kAmountLimit + 9 after the next digit, so the later
            // multiplication by 100 still fits in 64 bits.
            if (whole > kAmountLimit / 10)
                return false;
            whole = whole * 10 + d;
        } else if (decimals < 2) {
            fraction = fraction * 10 + d;
            ++decimals;
        } else if (roundDigit < 0) {
            // Only the third decimal decides the rounding; later ones must be digits but do not
            // count, so "1.00499" is 100 cents.
            roundDigit = d;
        }
    }
    if (!digits)
        return false;
    // Pads short fractions: "1.5" holds 5 after one decimal and becomes 50.
    while (decimals < 2) {
        fraction *= 10;
        ++decimals;
    }
    std::int64_t value = whole * 100 + fraction;
    if (roundDigit >= 5)
        ++value;
    // Tested before the sign is applied, so the range is the same both ways.
    if (value > kAmountLimit)
        return false;
    cents = negative ? -value : value;
    return true;
}

bool ParseInteger(std::string_view text, std::int64_t& value)
{
    text = StrTrimView(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return false;
    std::int64_t result = 0;
    for (char c : text) {
        if (c == ',')
            continue;
        if (c < '0' || c > '9')
            return false;
        // Leaves room for any next digit, at the price of refusing the few values above
        // 9223372036854775799.
        if (result > (std::numeric_limits<std::int64_t>::max() - 9) / 10)
            return false;
        result = result * 10 + (c - '0');
    }
    value = negative ? -result : result;
    return true;
}

std::string FormatReal(double value, int decimals)
{
    // printf takes a negative precision as none given and would print six decimals.
    if (decimals < 0)
        decimals = 0;
    if (decimals > 10)
        decimals = 10;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

bool ParseReal(std::string_view text, double& value)
{
    text = StrTrimView(text);
    if (text.empty())
        return false;
    std::string plain;
    for (char c : text) {
        if (c == ',')
            continue;
        if ((c < '0' || c > '9') && c != '.' && c != '-' && c != '+' && c != '%')
            return false;
        // A percent sign is dropped without scaling: "12.5%" reads as 12.5.
        if (c != '%')
            plain += c;
    }
    char* end = nullptr;
    const double parsed = std::strtod(plain.c_str(), &end);
    // Refuses text that strtod reads only in part, such as "1-2", and numbers too large for a
    // double.
    if (end == plain.c_str() || *end != '\0' || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

std::string FormatDate(std::int32_t dayNumber)
{
    // Day 0 stands for no date; ParseDate turns blank text back into it.
    if (dayNumber == 0)
        return {};
    return TaxDate(dayNumber).GetText();
}

bool ParseDate(std::string_view text, std::int32_t& dayNumber)
{
    text = StrTrimView(text);
    if (text.empty()) {
        dayNumber = 0;
        return true;
    }
    TaxDate date;
    if (!date.Parse(std::string(text).c_str()))
        return false;
    dayNumber = date.GetDays();
    return true;
}

}  // namespace Engine::Text

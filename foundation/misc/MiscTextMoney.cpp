#include "foundation/misc/MiscTextMoney.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

namespace Misc {

std::string FormatCents(std::int64_t cents, std::uint16_t flags)
{
    std::string text;
    FormatCents(flags, cents, text);
    return text;
}

void FormatCents(std::uint16_t flags, std::int64_t cents, std::string& out)
{
    // Unsigned so that the most negative amount has an absolute value too.
    const bool negative = cents < 0;
    const std::uint64_t magnitude =
        negative ? static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, negative ? "-%" PRIu64 ".%02" PRIu64 : "%" PRIu64 ".%02" PRIu64,
                  magnitude / 100, magnitude % 100);
    out = buffer;
    FormatAmountText(out);
    if ((flags & kCentsDropCents) != 0) {
        out.erase(out.size() - 3);
        if ((flags & kCentsZeroCents) != 0)
            out += ".00";
    }
}

void FormatAmountText(std::string& text)
{
    bool negative = false;
    bool afterPoint = false;
    std::string integer;
    std::string fraction;
    for (const char ch : text) {
        if (ch == '-')
            negative = true;
        else if (ch == '.')
            afterPoint = true;
        else if (ch >= '0' && ch <= '9')
            (afterPoint ? fraction : integer) += ch;
    }
    if (integer.empty())
        integer = "0";
    fraction.resize(2, '0');

    std::string result;
    if (negative)
        result += '-';
    for (std::size_t i = 0; i < integer.size(); ++i) {
        if (i > 0 && (integer.size() - i) % 3 == 0)
            result += ',';
        result += integer[i];
    }
    result += '.';
    result += fraction;
    text = std::move(result);
}

std::string FormatDecimal(double value, int decimals)
{
    if (decimals <= 0 || decimals > 6)
        decimals = 6;
    value += value < 0 ? -1e-8 : 1e-8;
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%#.*f", decimals, value);
    return buffer;
}

}  // namespace Misc

namespace {

// The one reading of a typed amount; whole tells whether it took every
// character of the text.
std::int64_t ReadMoney(const char* text, bool& whole)
{
    whole = true;
    if (text == nullptr)
        return 0;
    const char* p = text;
    if (*p == '$')
        ++p;
    std::string number;
    if (*p == '+') {
        ++p;
    } else if (*p == '-') {
        number += '-';
        ++p;
    }

    std::string rest;
    for (; *p != '\0'; ++p) {
        if (*p != ' ' && *p != ',')
            rest += *p;
    }

    std::size_t i = 0;
    std::string integer;
    for (; i < rest.size() && rest[i] >= '0' && rest[i] <= '9'; ++i)
        integer += rest[i];
    std::string fraction;
    if (i < rest.size() && rest[i] == '.') {
        for (++i; i < rest.size() && rest[i] >= '0' && rest[i] <= '9'; ++i)
            fraction += rest[i];
    }
    whole = i == rest.size();
    fraction.resize(2, '0');

    number += integer;
    number += fraction;
    while (number.size() >= 2 && number[0] == '0')
        number.erase(0, 1);

    // strtoll saturates at the 64-bit limits on overflow.
    return static_cast<std::int64_t>(std::strtoll(number.c_str(), nullptr, 10));
}

}  // namespace

std::int64_t ParseMoneyToCents(const char* text)
{
    bool whole = true;
    return ReadMoney(text, whole);
}

bool ParseWholeMoneyToCents(const char* text, std::int64_t& cents)
{
    bool whole = true;
    const std::int64_t read = ReadMoney(text, whole);
    if (whole)
        cents = read;
    return whole;
}

/*
 * Checks and builds the small texts that go into a return's fraud-prevention fields, keeping no
 * state between calls. The two checks first normalise their input, by trimming it or keeping its
 * digits, and answer malformed text with a plain bool: reserved for an address, not valid for a
 * routing number. The history is passed in and returned whole, so the caller must store the
 * result.
 */
#include "efile/fraud/FraudPrevention.h"

#include <cstdio>
#include <cstdlib>

#include "foundation/misc/MiscTextFields.h"
#include "foundation/strings/StrHelpers.h"

namespace Misc {

bool IsReservedIpAddress(const std::string& address)
{
    const std::string trimmed = StrTrimmed(address);
    if (trimmed.empty())
        return true;
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Empty parts are dropped, so "10..0.0.1" still counts as four parts; a fifth part ends the
    // loop, since the count has then failed already.
    while (start <= trimmed.size()) {
        const std::size_t dot = trimmed.find('.', start);
        const std::string part = trimmed.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (!part.empty())
            parts.push_back(part);
        if (dot == std::string::npos || parts.size() > 4)
            break;
        start = dot + 1;
    }
    if (parts.size() != 4)
        return true;
    int n[4];
    // atoi reads a part that does not start with a number as 0, so "abc.1.2.3" falls into 0/8 and
    // is reserved.
    for (int i = 0; i < 4; ++i)
        n[i] = std::atoi(parts[static_cast<std::size_t>(i)].c_str());
    const int a = n[0];
    const int b = n[1];
    const int c = n[2];
    if (a == 0 || a == 10 || a == 127 || a >= 240)
        return true;
    if ((a == 100 && b >= 64 && b <= 127) || (a == 169 && b == 254) || (a == 172 && b >= 16 && b <= 31))
        return true;
    if (a == 192 && ((b == 0 && (c == 0 || c == 2)) || b == 168 || (b == 31 && c == 196) ||
                     (b == 52 && c == 193) || (b == 88 && c == 99) || (b == 175 && c == 48)))
        return true;
    if (a == 198 && (b == 18 || b == 19 || (b == 51 && c == 100)))
        return true;
    return a == 203 && b == 0 && c == 113;
}

bool IsValidRoutingNumber(const std::string& text)
{
    const std::string digits = Misc::KeepDigits(text);
    if (digits.size() != 9)
        return false;
    const int prefix = (digits[0] - '0') * 10 + (digits[1] - '0');
    if (!((prefix >= 1 && prefix <= 12) || (prefix >= 21 && prefix <= 32)))
        return false;
    static constexpr int kWeights[8] = {3, 7, 1, 3, 7, 1, 3, 7};
    int sum = 0;
    for (int i = 0; i < 8; ++i)
        sum += (digits[static_cast<std::size_t>(i)] - '0') * kWeights[i];
    // The digits 12345678 weigh 3+14+3+12+35+6+21+56 = 150, so the check digit is 0; without the
    // test for 0 the formula would ask for 10, which no digit matches.
    const int check = sum % 10 == 0 ? 0 : 10 - sum % 10;
    return digits[8] - '0' == check;
}

std::string FormatIsoTime(std::time_t when)
{
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32] = {};
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &local);
    // The offset of standard time: the zone's offset less an hour while
    // daylight saving is in force.
    long offset = local.tm_gmtoff - (local.tm_isdst > 0 ? 3600 : 0);
    // The sign is taken off before dividing, or the minutes of -12600 would come out negative;
    // this way it prints "-03:30".
    const char sign = offset < 0 ? '-' : '+';
    if (offset < 0)
        offset = -offset;
    char zone[16] = {};
    std::snprintf(zone, sizeof zone, "%c%02i:%02i", sign, static_cast<int>(offset / 3600),
                  static_cast<int>(offset % 3600 / 60));
    return std::string(stamp) + zone;
}

std::string UpdatedSubmissionHistory(std::string history, const std::vector<SubmittedItem>& items,
                                     const std::string& date)
{
    // Items are applied in turn to the growing history, so a later item with the same key replaces
    // the entry of an earlier one.
    for (const SubmittedItem& item : items) {
        const std::string key = item.name + ";" + std::to_string(item.returnType);
        const std::string entry = key + ";" + item.qualifier + ";" + date + "|";
        // The key must start an entry, so "NY;1" does not match "NY;12".
        std::size_t at = std::string::npos;
        for (std::size_t pos = history.find(key + ";"); pos != std::string::npos;
             pos = history.find(key + ";", pos + 1)) {
            if (pos == 0 || history[pos - 1] == '|') {
                at = pos;
                break;
            }
        }
        if (at == std::string::npos) {
            history += entry;
            continue;
        }
        const std::size_t end = history.find('|', at);
        // The old closing bar goes too, because the new entry brings its own; an entry without a
        // bar runs to the end of the history.
        history.replace(at, end == std::string::npos ? std::string::npos : end + 1 - at, entry);
    }
    return history;
}

}  // namespace Misc

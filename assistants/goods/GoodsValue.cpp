/*
 * Converts between cents and dollar texts in integers only, so no rounding can creep in.
 */
#include "assistants/goods/GoodsValue.h"

#include <cstdio>

namespace Goods {

std::string FormatValue(std::int64_t cents)
{
    const bool negative = cents < 0;
    // Negating as unsigned keeps even the lowest 64-bit value defined; -495 gives 495 and prints
    // as "-$4.95".
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
    char text[40] = {};
    std::snprintf(text, sizeof text, "%s$%llu.%02llu", negative ? "-" : "", static_cast<unsigned long long>(magnitude / 100),
                  static_cast<unsigned long long>(magnitude % 100));
    return text;
}

std::optional<std::int64_t> ParseValue(std::string_view text)
{
    const std::size_t point = text.find('.');
    // In "$4.95" the point is at 2 and the size is 5. A point at 10 or less allows nine dollar
    // digits, so the sum below cannot overflow.
    if (text.size() < 5 || text.front() != '$' || point == std::string_view::npos || point < 2 || point > 10 ||
        text.size() != point + 3)
        return std::nullopt;
    std::int64_t cents = 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (i == point)
            continue;
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        cents = cents * 10 + (text[i] - '0');
    }
    return cents;
}

}  // namespace Goods

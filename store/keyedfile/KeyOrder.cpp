#include "store/keyedfile/KeyOrder.h"

namespace Tax {

namespace {

constexpr std::string_view kFormDataPrefix = "FORMDATA_";

// atoi's reading: leading white space, an optional sign, then digits up to
// the first other byte; saturating where atoi's overflow is undefined.
long long DecimalValue(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    constexpr long long kLimit = 1LL << 40;
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (value < kLimit)
            value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

}  // namespace

KeyRank KeyRank::Of(std::string_view key)
{
    KeyRank rank;
    if (!key.starts_with(kFormDataPrefix))
        return rank;
    const std::size_t second = key.find('_', kFormDataPrefix.size());
    if (second == std::string_view::npos)
        return rank;
    const std::size_t third = key.find('_', second + 1);
    if (third == std::string_view::npos)
        return rank;
    const std::size_t fourth = key.find('_', third + 1);
    const std::size_t end = fourth == std::string_view::npos ? key.size() : fourth;
    rank.groupLength = static_cast<std::uint32_t>(third + 1);
    rank.copy = DecimalValue(key.substr(third + 1, end - third - 1));
    return rank;
}

}  // namespace Tax

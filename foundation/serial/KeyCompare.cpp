#include "foundation/serial/KeyCompare.h"

#include <string_view>

namespace Tax {

namespace {

constexpr std::string_view kFormDataPrefix = "FORMDATA_";

struct FormKeyParts {
    std::string_view group;   // "FORMDATA_<a>_<b>_"
    std::string_view number;  // "<n>", up to the next "_" or the end
};

// True when the key begins with "FORMDATA_" and has more than three parts.
bool SplitFormKey(std::string_view key, FormKeyParts& parts)
{
    if (!key.starts_with(kFormDataPrefix))
        return false;
    const std::size_t second = key.find('_', kFormDataPrefix.size());
    if (second == std::string_view::npos)
        return false;
    const std::size_t third = key.find('_', second + 1);
    if (third == std::string_view::npos)
        return false;
    parts.group = key.substr(0, third + 1);
    const std::size_t fourth = key.find('_', third + 1);
    parts.number = key.substr(third + 1, fourth == std::string_view::npos ? std::string_view::npos : fourth - third - 1);
    return true;
}

// atoi's reading: leading white space, an optional sign, then digits up to
// the first other byte. Saturates instead of atoi's undefined overflow.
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

bool keyComp::operator()(const std::string& left, const std::string& right) const
{
    FormKeyParts a;
    FormKeyParts b;
    if (SplitFormKey(left, a) && SplitFormKey(right, b) && a.group == b.group) {
        const long long x = DecimalValue(a.number);
        const long long y = DecimalValue(b.number);
        if (x != y)
            return x < y;
    }
    return left < right;
}

bool SplitFormCopyKey(std::string_view key, std::size_t& groupLength, long long& copy)
{
    FormKeyParts parts;
    if (!SplitFormKey(key, parts))
        return false;
    groupLength = parts.group.size();
    copy = DecimalValue(parts.number);
    return true;
}

}  // namespace Tax

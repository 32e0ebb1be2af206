#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/strings/xstring.h"

namespace Tax {

// The order of the keyed maps and of the layouts they write (the order of
// Tax::keyComp): form-copy keys "FORMDATA_<a>_<b>_<n>..." that share <a> and
// <b> sort by the decimal value of <n>; keys of equal value, and every other
// pair of keys, sort byte-wise.
//
// A map holds thousands of keys and compares each one many times while it is
// built and searched, so what the order needs of a key is taken apart once:
// the length of its "FORMDATA_<a>_<b>_" group and its copy number.
struct KeyRank {
    // 0 when the key is not a form-copy key.
    std::uint32_t groupLength = 0;
    long long copy = 0;

    static KeyRank Of(std::string_view key);
};

// A key as a map stores it, with its rank.
class MapKey {
public:
    MapKey(std::string key) : text(std::move(key)), rank(KeyRank::Of(text)) {}
    MapKey(const char* key) : MapKey(std::string(key)) {}

    const xstring& Text() const { return text; }
    operator const xstring&() const { return text; }
    const KeyRank& Rank() const { return rank; }

private:
    xstring text;
    KeyRank rank;
};

// A key being looked up: ranked once for the whole search.
struct KeyProbe {
    explicit KeyProbe(std::string_view key) : text(key), rank(KeyRank::Of(key)) {}
    std::string_view text;
    KeyRank rank;
};

struct KeyLess {
    using is_transparent = void;

    static bool Less(std::string_view left, const KeyRank& a, std::string_view right, const KeyRank& b)
    {
        if (a.groupLength != 0 && a.groupLength == b.groupLength && a.copy != b.copy &&
            left.compare(0, a.groupLength, right.substr(0, b.groupLength)) == 0)
            return a.copy < b.copy;
        return left < right;
    }
    bool operator()(const MapKey& left, const MapKey& right) const
    {
        return Less(left.Text(), left.Rank(), right.Text(), right.Rank());
    }
    bool operator()(const MapKey& left, const KeyProbe& right) const
    {
        return Less(left.Text(), left.Rank(), right.text, right.rank);
    }
    bool operator()(const KeyProbe& left, const MapKey& right) const
    {
        return Less(left.text, left.rank, right.Text(), right.Rank());
    }
};

}  // namespace Tax

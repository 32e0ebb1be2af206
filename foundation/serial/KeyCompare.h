#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Tax {

// Key order of the keyed data maps. Form-copy keys "FORMDATA_<a>_<b>_<n>..."
// that share <a> and <b> sort by the decimal value of <n>, so copy 2 comes
// before copy 10; keys of equal value, and every other pair of keys, sort
// byte-wise. Parts are split at every "_", empty ones included.
//
// Equal copy numbers fall back to the byte order so that distinct keys never
// compare equal (a map would otherwise treat them as one key and drop one).
struct keyComp {
    bool operator()(const std::string& left, const std::string& right) const;
};

// The parts of a form-copy key that its order reads: the length of
// "FORMDATA_<a>_<b>_" and the decimal value of <n> (read as atoi reads,
// saturating). False for any other key.
bool SplitFormCopyKey(std::string_view key, std::size_t& groupLength, long long& copy);

}  // namespace Tax

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "prepdata/k1/K1Key.h"

namespace Tax {

// The K-1 import page: one row a listed K-1 (a box whose id is its index,
// the type, the issuer's name, SSN and EIN), Select All and Clear All, Cancel
// and Import. Every text of a K-1 is escaped. names has one entry per key
// (a missing one shows empty); tick makes the form's address unique.
std::string BuildK1ImportPage(const std::vector<K1Key>& keys, const std::vector<std::string>& names,
                              std::uint64_t tick);

}  // namespace Tax

#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "foundation/strings/xstring.h"

// One stored entry of the refund history: the action and how much it moved
// the refund of each module.
struct RefundChangeRecord {
    std::int32_t version = 1;
    std::int32_t type = 0;
    Tax::xstring description;
    Tax::xstring formName;
    std::uint16_t formCopyID = 0;
    Tax::xstring sourceID;
    // Module name -> change of its refund in cents; only nonzero changes.
    std::map<std::string, std::int64_t> changeAmounts;
    // Seconds since 1970-01-01 UTC.
    std::int64_t time = 0;
};

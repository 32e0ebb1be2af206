// The order the client manager's HTML dialogs list clients in: by display
// name (first name first), letter case ignored, equal names as they came.
#pragma once

#include <algorithm>
#include <vector>

#include "foundation/strings/StrHelpers.h"
#include "practice/records/ClientRec.h"

namespace ClientMgr {

inline void SortClientsByName(std::vector<Tax::ClientRec>& clients)
{
    std::stable_sort(clients.begin(), clients.end(), [](const Tax::ClientRec& a, const Tax::ClientRec& b) {
        return AsciiLower(a.getClientDisplayName(true)) < AsciiLower(b.getClientDisplayName(true));
    });
}

}  // namespace ClientMgr

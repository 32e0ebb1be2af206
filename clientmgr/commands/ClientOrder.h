// The order the client manager's HTML dialogs list clients in: by display
// name in the practice's name order, letter case ignored, equal names as
// they came.
#pragma once

#include <algorithm>
#include <vector>

#include "foundation/strings/StrHelpers.h"
#include "practice/records/ClientRec.h"

namespace ClientMgr {

inline void SortClientsByName(std::vector<Tax::ClientRec>& clients, bool firstNameFirst)
{
    std::stable_sort(clients.begin(), clients.end(), [&](const Tax::ClientRec& a, const Tax::ClientRec& b) {
        return AsciiLower(a.getClientDisplayName(firstNameFirst)) < AsciiLower(b.getClientDisplayName(firstNameFirst));
    });
}

}  // namespace ClientMgr

// The client list reports over the clients a practice's filter kept: one
// row per client, sortable by the column links, with billing totals where the
// report has them. The client records come from the caller.
#pragma once

#include <string>
#include <vector>

#include "practice/records/ClientRec.h"

namespace Reports {

// Whether `first` comes before `second` under a client sort key (0 to 9);
// false for any other key.
bool ClientSortLess(const Tax::ClientRec& first, const Tax::ClientRec& second, int sortKey);

// The body of client report 8 to 14, 37 or 38; empty for any other id.
std::string BuildClientListReport(int reportId, int sortKey, const std::vector<Tax::ClientRec>& clients);

}  // namespace Reports

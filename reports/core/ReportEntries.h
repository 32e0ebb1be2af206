// The report builders, one family per file, and the entries the dispatcher
// calls. Every builder returns the body of a page (no page frame) built from
// the current field values on each call; nothing is cached. A sort key is
// the number a builder writes after "sort:" in its column headings: 2 for a
// first showing and for printing, 1 for the client reports.
#pragma once

#include <string>
#include <vector>

#include "foundation/constants/ReportIds.h"

class CTaxModuleManager;

namespace Reports {

// Depreciation (reports/assets). View 1 is the current year, 2 the future
// years, 18 the state view of a 1040; `printing` drops what only the screen
// needs, `nextYear` joins views 1 and 2 onto one page. View 1 ends with the
// amortization table.
std::string BuildDepreciationReport(CTaxModuleManager& host, int view, int sortKey, bool printing, bool nextYear);
// The state depreciation of a business return, one section per state named
// (attached states, in load order).
std::string BuildStateDepreciationReport(CTaxModuleManager& host, int sortKey, const std::vector<std::string>& states,
                                         bool printing);

// Capital gains (reports/gains): 16 short term, 17 long term.
std::string BuildCapitalGainSummary(CTaxModuleManager& host, int reportId, int sortKey);
// Disposals of the return's assets (report 7).
std::string BuildDisposalSummary(CTaxModuleManager& host, int reportId, int sortKey, bool printing);
// K-1 recipients (reports/gains): 5 the list, 6 the distributive shares.
std::string BuildShareholderK1Report(CTaxModuleManager& host, int reportId);
std::string BuildBeneficiaryK1Report(CTaxModuleManager& host, int reportId);
std::string BuildPartnerK1Report(CTaxModuleManager& host, int reportId);
// Basis summaries (report 40).
std::string BuildShareholderBasisReport(CTaxModuleManager& host, int reportId);
std::string BuildPartnerBasisReport(CTaxModuleManager& host, int reportId);

// The practice's clients (reports/clients): reports 8 to 15, 37 and 38 over
// the installed client list.
std::string BuildClientSummaryReport(CTaxModuleManager& host, int reportId, int sortKey);

}  // namespace Reports

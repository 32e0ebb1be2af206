// The dispatcher: the body of the page of a report id, from the builder of
// its family or from a page of a module data file, rebuilt from the current
// field values on every call.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "reports/core/ReportCatalogue.h"

class CTaxModuleManager;

namespace Reports {

// The return type of the loaded return, as the catalogue tells them apart.
ReturnKind ReturnKindOf(const CTaxModuleManager& host);

// The body of a page, without its frame: cut to what lies between its body
// tags and with its resource references resolved. `moduleIndex` (1 the
// federal module) matters only for the filing instructions, 30 and 31; a
// sort key of 2 is the first showing; `printing` is passed to the
// depreciation and disposal builders. An unlisted id gives an empty body.
std::string BuildReportHtml(CTaxModuleManager& host, int reportId, int moduleIndex, int sortKey, bool printing);

// The body again in the order of a followed "sort:" link, neither cut nor
// framed: the windows load it as the whole page.
std::string RebuildSortedReport(CTaxModuleManager& host, int reportId, int sortKey);

// The builder entries, one per family.
std::string BuildCapitalGainsReport(CTaxModuleManager& host, int reportId, int sortKey);
std::string BuildDepreciationReportPage(CTaxModuleManager& host, int reportId, int sortKey, bool printing);
std::string BuildDisposalReport(CTaxModuleManager& host, int reportId, int sortKey, bool printing);
std::string BuildK1RecipientReport(CTaxModuleManager& host, int reportId);
std::string BuildBasisSummaryReport(CTaxModuleManager& host, int reportId);
std::string BuildClientReport(CTaxModuleManager& host, int reportId, int sortKey);

// A data-file page address "Folder/page.htm" (a backslash may stand for the
// slash when there is none) as the help books read it: "FOLDER/PAGE", the
// page name upper-cased, "%20" a blank, cut before its first '#' and then
// its first '.'. nullopt for an address without both parts, or one holding
// NUL, "..", or a backslash beside its separator: it could name another
// file.
std::optional<std::string> DatPageAddress(std::string_view path);
// One page of a module data file of the loaded return type, through its
// interview mark-up filter; empty when the address is refused or the file or
// page is missing. The only reader is the help books'.
std::string LoadDatPage(CTaxModuleManager& host, std::string_view path);
// The data-file page of the paper (31) or electronic (30) filing
// instructions of the module at `moduleIndex`; empty when no module is
// loaded there.
std::string FilingInstructionsPath(const CTaxModuleManager& host, int reportId, int moduleIndex);

}  // namespace Reports

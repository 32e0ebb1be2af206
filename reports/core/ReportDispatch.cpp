#include "reports/core/ReportDispatch.h"

#include <vector>

#include "foundation/strings/StrHelpers.h"
#include "html/browser/ResourceReferences.h"
#include "interview/qrml/HTMLTextFilter.h"
#include "modules/helpbooks/HelpBooks.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "reports/core/ReportEntries.h"

namespace Reports {

namespace {

// A state depreciation report asked of a business return with no state.
constexpr const char* kNoStatePage =
    "<center><h3 style=\"text-align: center; margin-bottom: 10px;\"><font color=\"#0f5b9a\" face=\"Arial, "
    "Helvetica, sans-serif\">2016 State Depreciation Summary</font></h3></center>"
    "    <br><p align=\"center\">This report is only available for attached states</p>";

bool IsBusiness(ReturnKind kind)
{
    return kind == ReturnKind::SCorporation || kind == ReturnKind::Corporation || kind == ReturnKind::Partnership;
}

// The instruction and help pages read whole from the module data files.
const char* DataPagePath(int reportId)
{
    switch (reportId) {
    case 22: return "Federal Instructions/LOOKAHEAD.htm";
    case 25: return "Program Help/accuracy.htm";
    case 26: return "Federal Instructions/pycomp.htm";
    case 27: return "Federal Instructions/jtvssep.htm";
    case 28: return "Federal Instructions/average.htm";
    case 39: return "Federal Instructions/CARESCOPE.htm";
    default: return nullptr;
    }
}

bool IsClientReport(int reportId)
{
    return (reportId >= 8 && reportId <= 15) || reportId == 37 || reportId == 38;
}

}  // namespace

ReturnKind ReturnKindOf(const CTaxModuleManager& host)
{
    const Tax::QuorinProductInfo* product = host.GetProductInfo();
    if (product == nullptr) return ReturnKind::Individual;
    if (product->is1120S()) return ReturnKind::SCorporation;
    if (product->is1120()) return ReturnKind::Corporation;
    if (product->is1065()) return ReturnKind::Partnership;
    if (product->is1041()) return ReturnKind::Fiduciary;
    if (product->is990()) return ReturnKind::Exempt;
    return ReturnKind::Individual;
}

std::string BuildCapitalGainsReport(CTaxModuleManager& host, int reportId, int sortKey)
{
    return BuildCapitalGainSummary(host, reportId, sortKey);
}

std::string BuildDepreciationReportPage(CTaxModuleManager& host, int reportId, int sortKey, bool printing)
{
    if (reportId == 36)
        return BuildDepreciationReport(host, 1, sortKey, printing, true) +
               BuildDepreciationReport(host, 2, sortKey, printing, true);
    if (reportId == 18 && IsBusiness(ReturnKindOf(host))) {
        std::vector<std::string> states;
        for (int i = 1; i <= host.GetActiveModuleCount(); ++i) {
            const CTaxModule* module = host.GetActiveModuleAt(i);
            if (module != nullptr && module->IsStateModule() != 0) states.push_back(module->GetName());
        }
        if (states.empty()) return kNoStatePage;
        return BuildStateDepreciationReport(host, sortKey, states, printing);
    }
    return BuildDepreciationReport(host, reportId, sortKey, printing, false);
}

std::string BuildDisposalReport(CTaxModuleManager& host, int reportId, int sortKey, bool printing)
{
    return BuildDisposalSummary(host, reportId, sortKey, printing);
}

std::string BuildK1RecipientReport(CTaxModuleManager& host, int reportId)
{
    switch (ReturnKindOf(host)) {
    case ReturnKind::SCorporation:
    case ReturnKind::Corporation: return BuildShareholderK1Report(host, reportId);
    case ReturnKind::Fiduciary: return BuildBeneficiaryK1Report(host, reportId);
    default: return BuildPartnerK1Report(host, reportId);
    }
}

std::string BuildBasisSummaryReport(CTaxModuleManager& host, int reportId)
{
    if (ReturnKindOf(host) == ReturnKind::SCorporation) return BuildShareholderBasisReport(host, reportId);
    return BuildPartnerBasisReport(host, reportId);
}

std::string BuildClientReport(CTaxModuleManager& host, int reportId, int sortKey)
{
    return BuildClientSummaryReport(host, reportId, sortKey);
}

std::string FilingInstructionsPath(const CTaxModuleManager& host, int reportId, int moduleIndex)
{
    const CTaxModule* module = host.GetModuleAt(moduleIndex);
    if (module == nullptr) return {};
    const std::string name = module->GetName();
    if (reportId == 31) {
        if (module->IsStateModule() != 0) return name + " Instructions/" + name + "FilingInst.htm";
        return "Federal Instructions/USWFilingInst.htm";
    }
    if (name == "FEDERAL") return "Federal Instructions/USWEFFilingInst.htm";
    return name + " instructions/" + name + "WEFFilingInst.htm";
}

std::string BuildReportHtml(CTaxModuleManager& host, int reportId, int moduleIndex, int sortKey, bool printing)
{
    std::string body;
    if (reportId == 16 || reportId == 17) {
        body = BuildCapitalGainsReport(host, reportId, sortKey);
    } else if (reportId == 1 || reportId == 2 || reportId == 18 || reportId == 36) {
        body = BuildDepreciationReportPage(host, reportId, sortKey, printing);
    } else if (reportId == 7) {
        body = BuildDisposalReport(host, 7, sortKey, printing);
    } else if (reportId == 5 || reportId == 6) {
        body = BuildK1RecipientReport(host, reportId);
    } else if (reportId == 40) {
        body = BuildBasisSummaryReport(host, 40);
    } else if (IsClientReport(reportId)) {
        // A client report first shows in its own first order.
        body = BuildClientReport(host, reportId, 1);
    } else if (reportId == 30 || reportId == 31) {
        const std::string path = FilingInstructionsPath(host, reportId, moduleIndex);
        if (path.empty()) return {};
        body = LoadDatPage(host, path);
    } else if (const char* path = DataPagePath(reportId)) {
        body = LoadDatPage(host, path);
    }
    // The electronic filing error reports (3, 4) have no page here: the
    // e-file check shows its own report.
    return Html::ResolveResourceReferences(ExtractPageBody(body));
}

std::string RebuildSortedReport(CTaxModuleManager& host, int reportId, int sortKey)
{
    std::string body;
    if (reportId == 7)
        body = BuildDisposalReport(host, 7, sortKey, false);
    else if (reportId == 16 || reportId == 17)
        body = BuildCapitalGainsReport(host, reportId, sortKey);
    else if (reportId == 5 || reportId == 6)
        body = BuildK1RecipientReport(host, reportId);
    else if (reportId == 40)
        body = BuildBasisSummaryReport(host, 40);
    else if (IsClientReport(reportId))
        body = BuildClientReport(host, reportId, sortKey);
    else
        body = BuildDepreciationReportPage(host, reportId, sortKey, false);
    return Html::ResolveResourceReferences(body);
}

std::optional<std::string> DatPageAddress(std::string_view path)
{
    if (path.find('\0') != std::string_view::npos) return std::nullopt;
    const char separator = path.find('/') != std::string_view::npos ? '/' : '\\';
    const std::size_t split = path.find(separator);
    if (split == std::string_view::npos) return std::nullopt;
    const std::string folder = AsciiUpper(path.substr(0, split));
    std::string page = AsciiUpper(path.substr(split + 1));
    page = page.substr(0, page.find(separator));
    StrReplaceAll(page, "%20", " ");
    page = page.substr(0, page.find('#'));
    page = page.substr(0, page.find('.'));
    if (folder.empty() || page.empty()) return std::nullopt;
    // A folder that climbs, or a backslash beside the separator, could reach
    // a file outside the program's books.
    if (folder.find("..") != std::string::npos || folder.find('\\') != std::string::npos ||
        page.find('\\') != std::string::npos)
        return std::nullopt;
    return folder + "/" + page;
}

std::string LoadDatPage(CTaxModuleManager& host, std::string_view path)
{
    const std::optional<std::string> address = DatPageAddress(path);
    const Tax::QuorinProductInfo* product = host.GetProductInfo();
    if (!address || product == nullptr) return {};
    const std::optional<HelpBooks::DatPage> page = HelpBooks::LoadDatPage(*product, *address);
    if (!page) return {};
    HTMLTextFilter filter;
    filter.m_pModuleManager = &host;
    std::string text;
    filter.Filter(text, page->text);
    return text;
}

}  // namespace Reports

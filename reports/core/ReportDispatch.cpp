/*
 * Turns a report id into the HTML of its page, and loads pages of the help books by address.
 * BuildReportHtml and RebuildSortedReport look the id up with FindReport, run the builder its
 * entry holds and resolve the resource references in the result. Where the kind of return matters,
 * as for depreciation, K-1 and basis reports, ReturnKindOf reads it from the host's product and
 * the routine picks a builder by it. Nothing is kept between calls: each page is built anew from
 * the host.
 */
#include "reports/core/ReportDispatch.h"

#include <vector>

#include "foundation/strings/StrHelpers.h"
#include "html/browser/ResourceReferences.h"
#include "interview/qrml/HTMLTextFilter.h"
#include "modules/helpbooks/HelpBooks.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "reports/core/ReportEntries.h"

namespace Reports {

namespace {

// A state depreciation report asked of a business return with no state.
constexpr const char* kNoStatePage =
    "<center><h3 style=\"text-align: center; margin-bottom: 10px;\"><font color=\"#0f5b9a\" face=\"Arial, "
    "Helvetica, sans-serif\">2016 State Depreciation Summary</font></h3></center>"
    "    <br><p align=\"center\">This report is only available for attached states</p>";

// Fiduciary and exempt returns don't count here, so their state depreciation report takes the same
// way as an individual's.
bool IsBusiness(ReturnKind kind)
{
    return kind == ReturnKind::SCorporation || kind == ReturnKind::Corporation || kind == ReturnKind::Partnership;
}

}  // namespace

// The first test that holds decides, so the order matters should a product answer to more than
// one. No product, or one that answers to none, counts as an individual return.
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
    // The two years are built as separate reports under their own ids, the current one first, and
    // joined into one page; the last argument is true only for this pair.
    if (reportId == ReportId::DepreciationBothYears)
        return BuildDepreciationReport(host, ReportId::Depreciation, sortKey, printing, true) +
               BuildDepreciationReport(host, ReportId::FutureDepreciation, sortKey, printing, true);
    if (reportId == ReportId::StateDepreciation && IsBusiness(ReturnKindOf(host))) {
        std::vector<std::string> states;
        // Active modules are counted from 1, so the last index is the count itself.
        for (int i = 1; i <= host.GetActiveModuleCount(); ++i) {
            const CTaxModule* module = host.GetActiveModuleAt(i);
            if (module != nullptr && module->IsStateModule() != 0) states.push_back(module->GetName());
        }
        // Without a state the builder isn't called at all, and the fixed page stands in for the
        // report.
        if (states.empty()) return kNoStatePage;
        return BuildStateDepreciationReport(host, sortKey, states, printing);
    }
    return BuildDepreciationReport(host, reportId, sortKey, printing, false);
}

std::string BuildDisposalReport(CTaxModuleManager& host, int reportId, int sortKey, bool printing)
{
    return BuildDisposalSummary(host, reportId, sortKey, printing);
}

// Individual and exempt returns fall to the partner report along with partnerships.
std::string BuildK1RecipientReport(CTaxModuleManager& host, int reportId)
{
    switch (ReturnKindOf(host)) {
    case ReturnKind::SCorporation:
    case ReturnKind::Corporation: return BuildShareholderK1Report(host, reportId);
    case ReturnKind::Fiduciary: return BuildBeneficiaryK1Report(host, reportId);
    default: return BuildPartnerK1Report(host, reportId);
    }
}

// Only an S corporation gets the shareholder report. A plain corporation gets the partner one
// here, although BuildK1RecipientReport gives it the shareholder K-1 report.
std::string BuildBasisSummaryReport(CTaxModuleManager& host, int reportId)
{
    if (ReturnKindOf(host) == ReturnKind::SCorporation) return BuildShareholderBasisReport(host, reportId);
    return BuildPartnerBasisReport(host, reportId);
}

std::string BuildClientReport(CTaxModuleManager& host, int reportId, int sortKey)
{
    return BuildClientSummaryReport(host, reportId, sortKey);
}

// A state module named CA gives "CA Instructions/CAFilingInst.htm" for the paper report and "CA
// instructions/CAWEFFilingInst.htm" for any other id, with a small "i" in the folder. The paper
// branch asks whether the module is a state, the other compares its name with FEDERAL, so a module
// that is neither gets the federal page on paper and one under its own name otherwise. A missing
// module gives an empty path.
std::string FilingInstructionsPath(const CTaxModuleManager& host, int reportId, int moduleIndex)
{
    const CTaxModule* module = host.GetModuleAt(moduleIndex);
    if (module == nullptr) return {};
    const std::string name = module->GetName();
    if (reportId == ReportId::PaperFilingInstructions) {
        if (module->IsStateModule() != 0) return name + " Instructions/" + name + "FilingInst.htm";
        return "Federal Instructions/USWFilingInst.htm";
    }
    if (name == "FEDERAL") return "Federal Instructions/USWEFFilingInst.htm";
    return name + " instructions/" + name + "WEFFilingInst.htm";
}

std::string BuildReportHtml(CTaxModuleManager& host, int reportId, int moduleIndex, int sortKey, bool printing)
{
    const ReportEntry* entry = FindReport(reportId);
    // An unknown id, an entry without a body builder and a builder that returns nothing all give
    // an empty string.
    if (entry == nullptr || !entry->body) return {};
    const std::string body = entry->body(host, reportId, moduleIndex, sortKey, printing);
    if (body.empty()) return {};
    // The body is taken out of the page before its references are resolved; RebuildSortedReport
    // resolves the builder's text whole.
    return Html::ResolveResourceReferences(ExtractPageBody(body));
}

// Unlike BuildReportHtml, an unknown id doesn't give an empty page here: it goes to the
// depreciation builder with the id unchanged and printing off.
std::string RebuildSortedReport(CTaxModuleManager& host, int reportId, int sortKey)
{
    const ReportEntry* entry = FindReport(reportId);
    // A report without a sorted builder of its own rebuilds the depreciation view.
    const std::string body = entry != nullptr && entry->sorted
                                 ? entry->sorted(host, reportId, sortKey)
                                 : BuildDepreciationReportPage(host, reportId, sortKey, false);
    return Html::ResolveResourceReferences(body);
}

// Counts the copies of a form, in the module at index 1, that have a value in at least one of the
// fields. Of three copies, one with two fields filled, one with a single field and one with none,
// two are counted. A missing module, form manager or form gives 0.
int CountCopiesWithValue(CTaxModuleManager& host, const char* formName, std::initializer_list<const char*> fields)
{
    const CTaxModule* federal = host.GetModuleAt(1);
    IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr;
    const std::uint16_t formId = forms != nullptr ? forms->GetFormId(formName) : 0;
    if (formId == 0) return 0;
    std::vector<std::uint16_t> fieldIds;
    // Ids are looked up once, ahead of the walk over the copies. A field the form doesn't know has
    // id 0 and is left out, so if none is known the count is 0.
    for (const char* field : fields)
        if (const std::uint16_t id = forms->GetFieldId(formId, field, 0); id != 0) fieldIds.push_back(id);
    int count = 0;
    for (int position = 1; position <= forms->GetCopyCount(formId); ++position) {
        ICalcForm* copy = forms->GetFormCopyAt(formId, position);
        if (copy == nullptr) continue;
        for (const std::uint16_t id : fieldIds) {
            ICalcField* field = copy->GetField(id);
            if (field != nullptr && field->HasValue() != 0) {
                ++count;
                // Leaving at the first value keeps a copy from being counted once for each filled
                // field.
                break;
            }
        }
    }
    return count;
}

// An id other than these two gives 0, the same answer as when no copy holds a gain.
int CountCapitalGainCopies(CTaxModuleManager& host, int reportId)
{
    if (reportId == ReportId::ShortTermGains) return CountCopiesWithValue(host, "USDCAPGAIN", {"STGAIN"});
    if (reportId == ReportId::LongTermGains)
        return CountCopiesWithValue(host, "USDCAPGAIN", {"MIDLTGAIN", "LONGLTGAIN", "LTSBS"});
    return 0;
}

// Turns a link's path into FOLDER/PAGE in capitals, or nothing if it can't name a page.
// "usw/form%20a.htm#top" splits into USW and FORM%20A.HTM#TOP, which becomes FORM A.HTM#TOP, then
// FORM A.HTM, then FORM A, giving "USW/FORM A".
std::optional<std::string> DatPageAddress(std::string_view path)
{
    if (path.find('\0') != std::string_view::npos) return std::nullopt;
    // A slash wins where both kinds occur, and the backslash left over then makes the checks below
    // refuse the path, unless it stood in a part that was cut off.
    const char separator = path.find('/') != std::string_view::npos ? '/' : '\\';
    const std::size_t split = path.find(separator);
    if (split == std::string_view::npos) return std::nullopt;
    const std::string folder = AsciiUpper(path.substr(0, split));
    std::string page = AsciiUpper(path.substr(split + 1));
    // Only the first part after the folder counts: "a/b/c" gives A/B.
    page = page.substr(0, page.find(separator));
    StrReplaceAll(page, "%20", " ");
    page = page.substr(0, page.find('#'));
    // The cut is at the first dot, so "a.b.htm" gives A and a page of ".." becomes empty; that is
    // why only the folder is searched for "..".
    page = page.substr(0, page.find('.'));
    // This must follow the cuts, since a page such as "#top" or ".htm" is empty only after them.
    if (folder.empty() || page.empty()) return std::nullopt;
    // A folder that climbs, or a backslash beside the separator, could reach
    // a file outside the program's books.
    if (folder.find("..") != std::string::npos || folder.find('\\') != std::string::npos ||
        page.find('\\') != std::string::npos)
        return std::nullopt;
    return folder + "/" + page;
}

// A refused path, a host without a product and a page that isn't found all give an empty string,
// so a caller can't tell them apart.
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

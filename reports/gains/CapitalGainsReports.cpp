/*
 * Builds the capital gain summary, short term or long term, from the federal module's USDCAPGAIN
 * copies. A first pass picks the copies whose gain fields match the wanted term and reads each
 * into a Sale. The list is then sorted by the key, and a second pass writes the rows while it adds
 * up the totals. Business returns have no adjustment column, so the header, the rows and the
 * totals row all test the same flag and must change together.
 */
#include <cstdint>
#include <string>
#include <strings.h>
#include <vector>

#include "foundation/constants/ReportIds.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/product/ProductInfo.h"
#include "reports/core/CopyFields.h"
#include "reports/core/ReportCells.h"
#include "reports/core/ReportEntries.h"

namespace Reports {

namespace {

constexpr const char* kCentred = "<td align=\"center\"><font face=\"Arial, Helvetica, Verdana, sans-serif\">";
constexpr const char* kRight = "<td align=\"right\"><font face=\"Arial, Helvetica, Verdana, sans-serif\">";

// One sale, read once.
struct Sale {
    std::string form;
    int number = 0;
    std::string property;
    // Printed under "Reporting Category".
    std::string box;
    std::string acquired;
    std::string sold;
    // The two dates as numbers serve the sort alone; the page prints the texts above, as they were
    // typed.
    std::int32_t acquiredDate = 0;
    std::int32_t soldDate = 0;
    std::int64_t sales = 0;
    std::int64_t basis = 0;
    std::string code;
    std::int64_t adjustment = 0;
    std::int64_t gain = 0;
};

// The caption goes in as markup, because it may hold a sort link or a line break; plain text with
// special characters would have to be escaped first.
std::string HeaderCell(const std::string& caption)
{
    return "<td scope=\"col\" align=\"center\"><font color=\"#0f5b9a\" face=\"Arial, Helvetica, Verdana, "
           "sans-serif\"><strong>" +
           caption + "</strong></font></td>";
}

// A typed date or code as it stands, unescaped as the report always wrote it.
void Centred(std::string& out, const std::string& text)
{
    out += kCentred;
    out += text.empty() ? kEmptyCell : text.c_str();
    out += "</td>";
}
void Money(std::string& out, std::int64_t cents)
{
    out += kRight;
    AppendReportAmount(out, cents);
    out += "</td>";
}
void Total(std::string& out, std::int64_t cents)
{
    out += kRight;
    AppendReportAmount(out, cents);
    out += "</font></td>";
}

// The rows in the order of the sort key: 1 description (case ignored), 2
// date sold, 3 date acquired; any other key keeps the copies' order.
void SortSales(std::vector<Sale>& sales, int sortKey)
{
    // Gives 1 only when a is strictly later and -1 otherwise, equal dates included, so the earlier
    // date is asked for first.
    const auto later = [](std::int32_t a, std::int32_t b) { return a > b ? 1 : -1; };
    if (sortKey == 1)
        ExchangeSortBy(
            sales, [](const Sale& sale) { return sale.property.c_str(); },
            [](const char* a, const char* b) { return strcasecmp(a, b); });
    else if (sortKey == 2)
        ExchangeSortBy(sales, [](const Sale& sale) { return sale.soldDate; }, later);
    else if (sortKey == 3)
        ExchangeSortBy(sales, [](const Sale& sale) { return sale.acquiredDate; }, later);
}

}  // namespace

// ShortTermGains selects the short-term page and every other id the long-term one. Without a
// federal module or its form manager the body is empty; with no matching sale the page still has
// its headings and a totals row of zeros.
std::string BuildCapitalGainSummary(CTaxModuleManager& host, int reportId, int sortKey)
{
    CTaxModule* federal = host.GetFederalModule();
    if (federal == nullptr || federal->GetFormManager() == nullptr)
        return {};
    IFormManager& forms = *federal->GetFormManager();
    const Tax::QuorinProductInfo* product = host.GetProductInfo();
    // With no product info the return counts as not business, so the adjustment column is shown.
    const bool business = product != nullptr && product->isBusinessReturn();
    // LTSBS marks a long-term sale only on business returns other than a 1041.
    const bool readsLtsbs = business && !product->is1041();
    const bool shortTerm = reportId == ReportId::ShortTermGains;

    std::string header =
        "<table cellpadding=\"25\" cellspacing=\"0\" border=\"0\" width=\"100%\">"
        "<table cellpadding=\"40\" cellspacing=\"0\" border=\"0\" width=\"100%\">"
        "<tr><td>"
        "<center><h3 style=\"text-align: center; margin-bottom: 10px;\"><font color=\"#0f5b9a\" face=\"Arial, "
        "Helvetica, sans-serif\">2016 Long Term Capital Gain Summary</font></h3></center>"
        "<table cellpadding=\"0\" cellspacing=\"0\" border=\"0\" width=\"100%\" height=\"100%\">"
        "<tr><td width=\"100%\" mainbody>"
        "<table border=\"1\" bordercolor=\"#cccccc\" style=\"border-color:#cccccc;\" cellpadding=\"5\" "
        "cellspacing=\"0\" width=\"100%\">"
        "<tr>";
    // The link numbers are the keys SortSales tests: 1 description, 3 date acquired, 2 date sold.
    // A number changed here has to change there too.
    header += HeaderCell(SortLink(1, "Description")) + HeaderCell("Reporting<br>Category") +
              HeaderCell(SortLink(3, "Date Acquired")) + HeaderCell(SortLink(2, "Date Sold")) +
              HeaderCell("Sales Price") + HeaderCell("Cost or Basis") + HeaderCell("Code");
    if (!business)
        header += HeaderCell("Adjustment Amount");
    header += HeaderCell("Gain/Loss") + "</tr>";

    std::vector<Sale> sales;
    FieldIds ids;
    const std::uint16_t formId = forms.GetFormId("USDCAPGAIN");
    // A form id of 0 means the form is not known, and the count is then 0 without asking for its
    // copies.
    const std::int32_t count = formId != 0 ? forms.GetCopyCount(formId) : 0;
    sales.reserve(static_cast<std::size_t>(count));
    // Copy positions run from 1 to count, both included.
    for (std::int32_t position = 1; position <= count; ++position) {
        const CopyFields copy(forms.GetFormCopyAt(formId, position), &ids);
        if (copy.Copy() == nullptr)
            continue;
        // The tests for the two terms are independent, so a copy with both STGAIN and LONGLTGAIN
        // filled appears on both pages.
        const bool selected = shortTerm ? copy.HasValue("STGAIN")
                                        : copy.HasValue("MIDLTGAIN") || copy.HasValue("LONGLTGAIN") ||
                                              (readsLtsbs && copy.HasValue("LTSBS"));
        if (!selected)
            continue;
        Sale sale;
        sale.form = copy.FormName();
        sale.number = copy.Number();
        sale.property = copy.Text("PROPERTY");
        sale.box = copy.Text("CHECKBOX");
        sale.acquired = copy.Text("ACQUIRED");
        sale.sold = copy.Text("SOLD");
        sale.acquiredDate = copy.Date("ACQUIRED");
        sale.soldDate = copy.Date("SOLD");
        sale.sales = copy.Amount("SALES");
        sale.basis = copy.Amount("BASIS");
        sale.code = copy.Text("CODE");
        if (!business)
            sale.adjustment = copy.Amount("ADJUSTMENT");
        // The gain shown comes from HTMLGAIN, not from the field that selected the copy.
        sale.gain = copy.Amount("HTMLGAIN");
        sales.push_back(std::move(sale));
    }
    SortSales(sales, sortKey);

    // The header is written with the long-term title and renamed here, before any row is added, so
    // that a property description containing "Long Term" is left as typed.
    if (shortTerm)
        StrReplaceAll(header, "Long Term", "Short Term");
    std::string out = std::move(header);
    // About 780 bytes a row.
    out.reserve(out.size() + 1024 + sales.size() * 900);
    std::int64_t totalSales = 0;
    std::int64_t totalBasis = 0;
    std::int64_t totalAdjustment = 0;
    std::int64_t totalGain = 0;
    // Totals are summed from the same cents the rows print, so they cover exactly the listed
    // sales. On a business return the adjustment was never read and its sum stays 0, unprinted.
    for (const Sale& sale : sales) {
        out += "<tr>";
        out += kCentred;
        AppendTaxFormLink(out, sale.form, sale.number, LinkSpelling::Upper);
        AppendReportText(out, sale.property);
        // Closes the link that AppendTaxFormLink opened, so the whole description is clickable.
        out += "</A></td>";
        Centred(out, sale.box);
        Centred(out, sale.acquired);
        Centred(out, sale.sold);
        Money(out, sale.sales);
        Money(out, sale.basis);
        Centred(out, sale.code);
        if (!business)
            Money(out, sale.adjustment);
        Money(out, sale.gain);
        out += "</tr>";
        totalSales += sale.sales;
        totalBasis += sale.basis;
        totalAdjustment += sale.adjustment;
        totalGain += sale.gain;
    }
    // The label spans description, category and both dates. Sales, basis, a blank under Code, the
    // optional adjustment and the gain follow, which makes 9 columns, or 8 for a business return,
    // as in the header.
    out += "<tr><td colspan=\"4\" scope=\"row\" align=\"center\"><font color=\"#0f5b9a\" face=\"Arial, Helvetica, "
           "Verdana, sans-serif\"><strong>TOTALS</strong></font></td>";
    Total(out, totalSales);
    Total(out, totalBasis);
    out += kRight;
    out += "&nbsp;</font></td>";
    if (!business)
        Total(out, totalAdjustment);
    Total(out, totalGain);
    out += "</tr>";
    out += "</table></td></tr></table></td></tr></table></td></tr></table>";
    return out;
}

}  // namespace Reports

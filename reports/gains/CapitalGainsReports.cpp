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
    std::string box;
    std::string acquired;
    std::string sold;
    std::int32_t acquiredDate = 0;
    std::int32_t soldDate = 0;
    std::int64_t sales = 0;
    std::int64_t basis = 0;
    std::string code;
    std::int64_t adjustment = 0;
    std::int64_t gain = 0;
};

int CompareGainByProperty(const Sale& a, const Sale& b)
{
    return strcasecmp(a.property.c_str(), b.property.c_str());
}
int CompareGainBySold(const Sale& a, const Sale& b) { return a.soldDate > b.soldDate ? 1 : -1; }
int CompareGainByAcquired(const Sale& a, const Sale& b) { return a.acquiredDate > b.acquiredDate ? 1 : -1; }

std::string HeaderCell(const std::string& caption)
{
    return "<td scope=\"col\" align=\"center\"><font color=\"#0f5b9a\" face=\"Arial, Helvetica, Verdana, "
           "sans-serif\"><strong>" +
           caption + "</strong></font></td>";
}

std::string Centred(const std::string& text) { return kCentred + (text.empty() ? std::string(kEmptyCell) : text) + "</td>"; }
std::string Money(std::int64_t cents) { return kRight + ReportAmount(cents) + "</td>"; }
std::string Total(std::int64_t cents) { return kRight + ReportAmount(cents) + "</font></td>"; }

}  // namespace

std::string BuildCapitalGainSummary(CTaxModuleManager& host, int reportId, int sortKey)
{
    CTaxModule* federal = host.GetFederalModule();
    if (federal == nullptr || federal->GetFormManager() == nullptr)
        return {};
    IFormManager& forms = *federal->GetFormManager();
    const Tax::QuorinProductInfo* product = host.GetProductInfo();
    const bool business = product != nullptr && product->isBusinessReturn();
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
    header += HeaderCell(SortLink(1, "Description")) + HeaderCell("Reporting<br>Category") +
              HeaderCell(SortLink(3, "Date Acquired")) + HeaderCell(SortLink(2, "Date Sold")) +
              HeaderCell("Sales Price") + HeaderCell("Cost or Basis") + HeaderCell("Code");
    if (!business)
        header += HeaderCell("Adjustment Amount");
    header += HeaderCell("Gain/Loss") + "</tr>";

    std::vector<Sale> sales;
    const std::uint16_t formId = forms.GetFormId("USDCAPGAIN");
    const std::int32_t count = formId != 0 ? forms.GetCopyCount(formId) : 0;
    for (std::int32_t position = 1; position <= count; ++position) {
        const CopyFields copy(forms.GetFormCopyAt(formId, position));
        if (copy.Copy() == nullptr)
            continue;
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
        sale.gain = copy.Amount("HTMLGAIN");
        sales.push_back(std::move(sale));
    }
    if (sortKey == 1)
        ExchangeSort(sales, CompareGainByProperty);
    else if (sortKey == 2)
        ExchangeSort(sales, CompareGainBySold);
    else if (sortKey == 3)
        ExchangeSort(sales, CompareGainByAcquired);

    if (shortTerm)
        StrReplaceAll(header, "Long Term", "Short Term");
    std::string out = std::move(header);
    std::int64_t totalSales = 0;
    std::int64_t totalBasis = 0;
    std::int64_t totalAdjustment = 0;
    std::int64_t totalGain = 0;
    for (const Sale& sale : sales) {
        out += "<tr>";
        out += kCentred + TaxFormLink(sale.form, sale.number, LinkSpelling::Upper) + ReportText(sale.property) +
               "</A></td>";
        out += Centred(sale.box) + Centred(sale.acquired) + Centred(sale.sold);
        out += Money(sale.sales) + Money(sale.basis) + Centred(sale.code);
        if (!business)
            out += Money(sale.adjustment);
        out += Money(sale.gain);
        out += "</tr>";
        totalSales += sale.sales;
        totalBasis += sale.basis;
        totalAdjustment += sale.adjustment;
        totalGain += sale.gain;
    }
    out += "<tr><td colspan=\"4\" scope=\"row\" align=\"center\"><font color=\"#0f5b9a\" face=\"Arial, Helvetica, "
           "Verdana, sans-serif\"><strong>TOTALS</strong></font></td>";
    out += Total(totalSales) + Total(totalBasis);
    out += std::string(kRight) + "&nbsp;</font></td>";
    if (!business)
        out += Total(totalAdjustment);
    out += Total(totalGain) + "</tr>";
    out += "</table></td></tr></table></td></tr></table></td></tr></table>";
    return out;
}

}  // namespace Reports

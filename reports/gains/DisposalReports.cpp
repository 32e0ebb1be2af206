#include <cstdint>
#include <string>
#include <strings.h>
#include <vector>

#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "reports/core/CopyFields.h"
#include "reports/core/ReportCells.h"
#include "reports/core/ReportEntries.h"

namespace Reports {

namespace {

constexpr const char* kFont = "<font face=\"Arial, Helvetica, Verdana, sans-serif\">";

// One disposal, read once: the copy D, its parent P, the group form G above
// P and the heading target H above G.
struct Disposal {
    ICalcForm* copy = nullptr;
    std::string form;
    std::uint16_t formId = 0;
    std::uint16_t number = 0;
    ICalcForm* parent = nullptr;
    ICalcForm* group = nullptr;
    std::string business;  // BUSNAME of the parent
    std::string property;
    std::string acquired;
    std::string sold;
    std::int32_t soldDate = 0;
    std::int64_t amounts[4] = {};  // basis, depreciation, sales price, gain
};

// The start all three orders share: 0 when the key's own comparison decides.
int CompareGroups(const Disposal& a, const Disposal& b)
{
    if (a.parent == nullptr && b.parent == nullptr)
        return 0;
    return CompareGroupCopies(a.group, b.group);
}

int CompareDisposalByEntry(const Disposal& a, const Disposal& b)
{
    if (const int group = CompareGroups(a, b); group != 0)
        return group;
    if (a.parent == nullptr && b.parent == nullptr)
        return a.number > b.number ? 1 : -1;
    return a.formId > b.formId || (a.formId == b.formId && a.number > b.number) ? 1 : -1;
}

int CompareDisposalBySold(const Disposal& a, const Disposal& b)
{
    if (const int group = CompareGroups(a, b); group != 0)
        return group;
    return a.soldDate > b.soldDate ? 1 : -1;
}

int CompareDisposalByProperty(const Disposal& a, const Disposal& b)
{
    if (const int group = CompareGroups(a, b); group != 0)
        return group;
    return strcasecmp(a.property.c_str(), b.property.c_str());
}

std::string MoneyCell(std::int64_t cents)
{
    return std::string("<td align=\"right\">") + kFont + ReportAmount(cents) + "</font></td>";
}
std::string TextCell(const std::string& text) { return std::string("<td>") + kFont + text + "</font></td>"; }

std::string SumsRow(const char* label, const std::int64_t (&sums)[4])
{
    std::string row = std::string("<tr><td colspan=\"3\" align=\"center\" scope=\"row\"><font color=\"#0f5b9a\" "
                                  "face=\"Arial, Helvetica, Verdana, sans-serif\"><strong>") +
                      label + "</strong></font></td>";
    for (std::int64_t cents : sums)
        row += MoneyCell(cents);
    return row;
}

// The row is left open, as the report's rows always were.
std::string Row(const Disposal& d, bool blankName)
{
    const std::string name = blankName ? ReportText(d.property) : ReportText(d.property, "");
    std::string row = "<tr>" + TextCell(TaxFormLink(d.form, d.number, LinkSpelling::Mixed) + name + "</a>");
    row += TextCell(d.acquired.empty() ? std::string(kEmptyCell) : d.acquired);
    row += TextCell(d.sold.empty() ? std::string(kEmptyCell) : d.sold);
    for (std::int64_t cents : d.amounts)
        row += MoneyCell(cents);
    return row;
}

}  // namespace

std::string BuildDisposalSummary(CTaxModuleManager& host, int /*reportId*/, int sortKey, bool /*printing*/)
{
    CTaxModule* federal = host.GetFederalModule();
    if (federal == nullptr || federal->GetFormManager() == nullptr)
        return {};
    IFormManager& forms = *federal->GetFormManager();

    std::vector<Disposal> list;
    bool depreciationSales = false;
    for (const char* formName : {"USDBUSASSDEPR", "USDBUSASS"}) {
        const std::uint16_t formId = forms.GetFormId(formName);
        const std::int32_t count = formId != 0 ? forms.GetCopyCount(formId) : 0;
        if (count >= 1 && std::string(formName) == "USDBUSASSDEPR")
            depreciationSales = true;
        for (std::int32_t position = 1; position <= count; ++position) {
            const CopyFields copy(forms.GetFormCopyAt(formId, position));
            if (copy.Copy() == nullptr)
                continue;
            Disposal d;
            d.copy = copy.Copy();
            d.form = copy.FormName();
            d.formId = formId;
            d.number = copy.Number();
            d.parent = d.copy->GetParentForm();
            d.group = d.parent != nullptr ? d.parent->GetParentForm() : nullptr;
            d.business = CopyFields(d.parent).Text("BUSNAME");
            d.property = copy.Text("PROPERTY");
            d.acquired = copy.Text("ACQUIRED");
            d.sold = copy.Text("SOLD");
            d.soldDate = copy.Date("SOLD");
            const char* fields[] = {"BASIS", "DEPR", "SALES", "GAIN"};
            for (int i = 0; i < 4; ++i)
                d.amounts[i] = copy.Amount(fields[i]);
            list.push_back(std::move(d));
        }
    }
    if (sortKey == 3)
        ExchangeSort(list, CompareDisposalByEntry);
    else if (sortKey == 2)
        ExchangeSort(list, CompareDisposalBySold);
    else
        ExchangeSort(list, CompareDisposalByProperty);

    std::string out =
        "<table cellpadding=\"5\" cellspacing=\"0\" border=\"0\" width=\"100%\"><tr><td>"
        "<table cellpadding=\"0\" cellspacing=\"10\" border=\"0\" width=\"100%\"><tr><td>"
        "<table cellpadding=\"0\" cellspacing=\"0\" border=\"0\"><tr><td></td></tr></table>"
        "</td><td width=\"15%\" align=\"right\"></td></tr></table>"
        "<table cellpadding=\"3\" cellspacing=\"0\" border=\"0\" width=\"100%\"><tr><td>"
        "<center><h3 style=\"text-align: center; margin-bottom: 10px;\"><font color=\"#0f5b9a\" face=\"Arial, "
        "Helvetica, sans-serif\">2016 Disposal Summary</font></h3></center>"
        "<table cellpadding=\"0\" cellspacing=\"0\" border=\"0\" width=\"100%\" height=\"100%\"><tr><td width=\"100%\">"
        "<table border=\"1\" bordercolor=\"#cccccc\" style=\"border-color:#cccccc;\" cellpadding=\"3\" "
        "cellspacing=\"0\" width=\"100%\"><thead><tr>";
    out += "<th scope=\"col\" align=\"center\">" +
           SortLink(1, std::string(kFont) + "<strong>Asset Name</strong></font>") + "</th>";
    out += "<th scope=\"col\" align=\"center\"><font color=\"#0f5b9a\" face=\"Arial, Helvetica, Verdana, "
           "sans-serif\"><strong>Date Acquired</strong></font></th>";
    out += "<th scope=\"col\" align=\"center\">" +
           SortLink(2, std::string(kFont) + "<strong>Date Sold</strong></font>") + "</th>";
    out += "<th scope=\"col\" align=\"center\"><font color=\"#0f5b9a\" face=\"Arial, Helvetica, Verdana, "
           "sans-serif\"><strong>Cost or Basis</strong></font></th>";
    for (const char* label : {"Depreciation", "Sales Price", "Gain/Loss"})
        out += std::string("<th scope=\"col\" align=\"center\"><font color=\"#0f5b9a\" face=\"Arial, Helvetica, "
                           "Verdana, sans-serif\"><strong>") +
               label + "</th>";
    out += "</tr></thead><tbody>";

    std::int64_t subtotals[4] = {};
    std::int64_t totals[4] = {};
    const auto add = [&](const Disposal& d) {
        for (int i = 0; i < 4; ++i) {
            subtotals[i] += d.amounts[i];
            totals[i] += d.amounts[i];
        }
    };
    const auto clearSubtotals = [&] {
        for (std::int64_t& sum : subtotals)
            sum = 0;
    };

    ICalcForm* currentGroup = nullptr;
    for (const Disposal& d : list) {
        if (d.group == nullptr)
            continue;
        if (d.group != currentGroup) {
            if (currentGroup != nullptr)
                out += SumsRow("SUBTOTALS", subtotals) + "</tr>\r\n";
            clearSubtotals();
            currentGroup = d.group;
            out += std::string("<tr><td colspan=\"7\" align=\"center\">") + kFont + "<strong>";
            // A group form without a form above it names its business without a link.
            if (ICalcForm* target = d.group->GetParentForm()) {
                const CopyFields heading(target);
                out += TaxFormLink(heading.FormName(), heading.Number(), LinkSpelling::Mixed) +
                       ReportText(d.business, "") + "</a>";
            } else {
                out += ReportText(d.business, "");
            }
            out += "</strong></font></td></tr>";
        }
        out += Row(d, true);
        add(d);
    }
    if (depreciationSales)
        out += SumsRow("SUBTOTALS", subtotals) + "</tr>\r\n";
    clearSubtotals();

    bool headed = false;
    for (const Disposal& d : list) {
        if (d.group != nullptr)
            continue;
        if (!headed) {
            out += std::string("<tr><td colspan=\"7\" align=\"center\">") + kFont +
                   "<strong>Assets Not Entered in Depreciation Forms</strong></font></td>";
            headed = true;
        }
        out += Row(d, false);
        add(d);
    }
    if (headed)
        out += SumsRow("SUBTOTALS", subtotals) + "</tr>\r\n";
    out += SumsRow("TOTALS", totals) + "</tr>";
    out += "</tbody></table></td></tr></table></td></tr></table></td></tr></table>";
    return out;
}

}  // namespace Reports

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

// What the orders compare of a disposal, for the keyed walk: whether it has
// a parent, its group copy, and the key's own value.
template <class Value>
struct OrderKey {
    bool parent;
    GroupCopy group;
    Value value;
};

// The groups decide first, unless neither row has a parent; then the key's
// own comparison.
template <class Value, class Compare>
int CompareDisposals(const OrderKey<Value>& a, const OrderKey<Value>& b, Compare compare)
{
    if (a.parent || b.parent)
        if (const int group = CompareGroupCopies(a.group, b.group); group != 0)
            return group;
    return compare(a, b);
}

template <class Value, class ValueOf>
auto KeyBy(ValueOf valueOf)
{
    return [valueOf](const Disposal& d) {
        return OrderKey<Value>{d.parent != nullptr, GroupCopy::Of(d.group), valueOf(d)};
    };
}

struct Entry {
    std::uint16_t formId;
    std::uint16_t number;
};

// 3 by entry, 2 by date sold, any other by description, within the groups.
void SortDisposals(std::vector<Disposal>& list, int sortKey)
{
    if (sortKey == 3) {
        ExchangeSortBy(
            list, KeyBy<Entry>([](const Disposal& d) { return Entry{d.formId, d.number}; }),
            [](const OrderKey<Entry>& a, const OrderKey<Entry>& b) {
                return CompareDisposals(a, b, [](const OrderKey<Entry>& x, const OrderKey<Entry>& y) {
                    if (!x.parent && !y.parent)
                        return x.value.number > y.value.number ? 1 : -1;
                    return x.value.formId > y.value.formId ||
                                   (x.value.formId == y.value.formId && x.value.number > y.value.number)
                               ? 1
                               : -1;
                });
            });
    } else if (sortKey == 2) {
        ExchangeSortBy(list, KeyBy<std::int32_t>([](const Disposal& d) { return d.soldDate; }),
                       [](const OrderKey<std::int32_t>& a, const OrderKey<std::int32_t>& b) {
                           return CompareDisposals(a, b, [](const auto& x, const auto& y) {
                               return x.value > y.value ? 1 : -1;
                           });
                       });
    } else {
        ExchangeSortBy(list, KeyBy<const char*>([](const Disposal& d) { return d.property.c_str(); }),
                       [](const OrderKey<const char*>& a, const OrderKey<const char*>& b) {
                           return CompareDisposals(a, b, [](const auto& x, const auto& y) {
                               return strcasecmp(x.value, y.value);
                           });
                       });
    }
}

void MoneyCell(std::string& out, std::int64_t cents)
{
    out += "<td align=\"right\">";
    out += kFont;
    AppendReportAmount(out, cents);
    out += "</font></td>";
}
// A typed date as it stands (never escaped), or a blank.
void TextCell(std::string& out, const std::string& text)
{
    out += "<td>";
    out += kFont;
    out += text.empty() ? kEmptyCell : text.c_str();
    out += "</font></td>";
}

// The row is left open, as the sums rows always were.
void SumsRow(std::string& out, const char* label, const std::int64_t (&sums)[4])
{
    out += "<tr><td colspan=\"3\" align=\"center\" scope=\"row\"><font color=\"#0f5b9a\" "
           "face=\"Arial, Helvetica, Verdana, sans-serif\"><strong>";
    out += label;
    out += "</strong></font></td>";
    for (std::int64_t cents : sums)
        MoneyCell(out, cents);
}

// The row is left open, as the report's rows always were.
void Row(std::string& out, const Disposal& d, bool blankName)
{
    out += "<tr><td>";
    out += kFont;
    AppendTaxFormLink(out, d.form, d.number, LinkSpelling::Mixed);
    AppendReportText(out, d.property, blankName ? kEmptyCell : "");
    out += "</a></font></td>";
    TextCell(out, d.acquired);
    TextCell(out, d.sold);
    for (std::int64_t cents : d.amounts)
        MoneyCell(out, cents);
}

}  // namespace

std::string BuildDisposalSummary(CTaxModuleManager& host, int /*reportId*/, int sortKey, bool /*printing*/)
{
    CTaxModule* federal = host.GetFederalModule();
    if (federal == nullptr || federal->GetFormManager() == nullptr)
        return {};
    IFormManager& forms = *federal->GetFormManager();

    std::vector<Disposal> list;
    FieldIds ids;
    bool depreciationSales = false;
    for (const char* formName : {"USDBUSASSDEPR", "USDBUSASS"}) {
        const std::uint16_t formId = forms.GetFormId(formName);
        const std::int32_t count = formId != 0 ? forms.GetCopyCount(formId) : 0;
        if (count >= 1 && std::string(formName) == "USDBUSASSDEPR")
            depreciationSales = true;
        list.reserve(list.size() + static_cast<std::size_t>(count));
        for (std::int32_t position = 1; position <= count; ++position) {
            const CopyFields copy(forms.GetFormCopyAt(formId, position), &ids);
            if (copy.Copy() == nullptr)
                continue;
            Disposal d;
            d.copy = copy.Copy();
            d.form = copy.FormName();
            d.formId = formId;
            d.number = copy.Number();
            d.parent = d.copy->GetParentForm();
            d.group = d.parent != nullptr ? d.parent->GetParentForm() : nullptr;
            d.business = CopyFields(d.parent, &ids).Text("BUSNAME");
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
    SortDisposals(list, sortKey);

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
    // About 650 bytes a row.
    out.reserve(out.size() + 2048 + list.size() * 768);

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
            if (currentGroup != nullptr) {
                SumsRow(out, "SUBTOTALS", subtotals);
                out += "</tr>\r\n";
            }
            clearSubtotals();
            currentGroup = d.group;
            out += "<tr><td colspan=\"7\" align=\"center\">";
            out += kFont;
            out += "<strong>";
            // A group form without a form above it names its business without a link.
            if (ICalcForm* target = d.group->GetParentForm()) {
                const CopyFields heading(target, &ids);
                AppendTaxFormLink(out, heading.FormName(), heading.Number(), LinkSpelling::Mixed);
                AppendReportText(out, d.business, "");
                out += "</a>";
            } else {
                AppendReportText(out, d.business, "");
            }
            out += "</strong></font></td></tr>";
        }
        Row(out, d, true);
        add(d);
    }
    if (depreciationSales) {
        SumsRow(out, "SUBTOTALS", subtotals);
        out += "</tr>\r\n";
    }
    clearSubtotals();

    bool headed = false;
    for (const Disposal& d : list) {
        if (d.group != nullptr)
            continue;
        if (!headed) {
            out += "<tr><td colspan=\"7\" align=\"center\">";
            out += kFont;
            out += "<strong>Assets Not Entered in Depreciation Forms</strong></font></td>";
            headed = true;
        }
        Row(out, d, false);
        add(d);
    }
    if (headed) {
        SumsRow(out, "SUBTOTALS", subtotals);
        out += "</tr>\r\n";
    }
    SumsRow(out, "TOTALS", totals);
    out += "</tr>";
    out += "</tbody></table></td></tr></table></td></tr></table></td></tr></table>";
    return out;
}

}  // namespace Reports

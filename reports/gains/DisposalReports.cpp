/*
 * Builds the disposal summary from the federal module's USDBUSASSDEPR and USDBUSASS copies. Each
 * copy is read into a Disposal, and the list is sorted with the group form, two levels above the
 * copy, deciding before the chosen key. The page then walks the sorted list twice: first the
 * disposals that have a group, with a heading and subtotals for each group, then those without one
 * under a heading of their own. Grand totals run through both walks, while the subtotals are
 * cleared between sections.
 */
#include <cstdint>
#include <string>
#include <string_view>
#include <strings.h>
#include <vector>

#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "reports/core/CopyFields.h"
#include "reports/core/ReportCells.h"
#include "reports/core/ReportEntries.h"

namespace Reports {

namespace {

constexpr const char* kFont = "<font face=\"Arial, Helvetica, Verdana, sans-serif\">";

// One disposal, read once: the copy D, its parent P, the group form G above
// P. Its texts stand in the build's one text store (Texts), so a disposal
// costs no allocation of its own.
struct Disposal {
    // Points into the build's formNames array, so a Disposal must not outlive the build that read
    // it.
    const std::string* form = nullptr;  // the form's name, held by the build
    std::uint16_t formId = 0;
    std::uint16_t number = 0;
    ICalcForm* parent = nullptr;
    ICalcForm* group = nullptr;
    // Spans are resolved through the Texts they were read into, which is why the sort and Row take
    // that store as well.
    TextSpan property, acquired, sold;
    std::int32_t soldDate = 0;
    // The order is shared by the name list in DisposalFieldIds, the four money headings and both
    // sum arrays; change it in all of them or the figures land under the wrong heading.
    std::int64_t amounts[4] = {};  // basis, depreciation, sales price, gain
};

// The fields a disposal form's copies are read by, looked up once a form.
struct DisposalFieldIds {
    // Turns the field names into ids once for a form, so that reading its copies needs no lookup
    // by name. An id of 0 stands for a field the form does not have, and the read loop tests for
    // it.
    explicit DisposalFieldIds(IFormManager& forms, std::uint16_t formId)
    {
        const auto id = [&](const char* name) { return forms.GetFieldId(formId, name, 0); };
        property = id("PROPERTY");
        acquired = id("ACQUIRED");
        sold = id("SOLD");
        const char* names[] = {"BASIS", "DEPR", "SALES", "GAIN"};
        for (int i = 0; i < 4; ++i)
            amounts[i] = id(names[i]);
    }
    std::uint16_t property = 0, acquired = 0, sold = 0;
    std::uint16_t amounts[4] = {};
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

// The sort value of key 3: which form the copy belongs to and its copy number there.
struct Entry {
    std::uint16_t formId;
    std::uint16_t number;
};

// 3 by entry, 2 by date sold, any other by description, within the groups.
void SortDisposals(std::vector<Disposal>& list, int sortKey, const Texts& texts)
{
    if (sortKey == 3) {
        ExchangeSortBy(
            list, KeyBy<Entry>([](const Disposal& d) { return Entry{d.formId, d.number}; }),
            [](const OrderKey<Entry>& a, const OrderKey<Entry>& b) {
                return CompareDisposals(a, b, [](const OrderKey<Entry>& x, const OrderKey<Entry>& y) {
                    // Two disposals without parents compare by copy number alone, across both
                    // forms: copy 1 of form 14 comes before copy 9 of form 12. With a parent on
                    // either side the form id decides first, and copy 9 of form 12 leads.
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
        // The keys are pointers into the text store, so nothing may be read into it while the sort
        // runs; the const reference keeps to that.
        ExchangeSortBy(list, KeyBy<const char*>([&texts](const Disposal& d) { return texts.CString(d.property); }),
                       [](const OrderKey<const char*>& a, const OrderKey<const char*>& b) {
                           return CompareDisposals(a, b, [](const auto& x, const auto& y) {
                               return strcasecmp(x.value, y.value);
                           });
                       });
    }
}

// The same tag with its length known at compile time, for the cells written on every row. The
// headings keep the plain pointer, from which they build strings.
constexpr std::string_view kFontView = kFont;
constexpr std::string_view kCellEnd = "</font></td>";

void MoneyCell(std::string& out, std::int64_t cents)
{
    out += "<td align=\"right\">";
    out += kFontView;
    AppendReportAmount(out, cents);
    out += kCellEnd;
}
// A typed date as it stands (never escaped), or a blank.
void TextCell(std::string& out, std::string_view text)
{
    out += "<td>";
    out += kFontView;
    if (text.empty())
        out += kEmptyCell;
    else
        out += text;
    out += kCellEnd;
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
void Row(std::string& out, const Disposal& d, const Texts& texts, bool blankName)
{
    out += "<tr><td>";
    out += kFontView;
    AppendTaxFormLink(out, *d.form, d.number, LinkSpelling::Mixed);
    AppendReportText(out, texts.View(d.property), blankName ? kEmptyCell : "");
    out += "</a></font></td>";
    TextCell(out, texts.View(d.acquired));
    TextCell(out, texts.View(d.sold));
    for (std::int64_t cents : d.amounts)
        MoneyCell(out, cents);
}

}  // namespace

// The report id and the printing flag are not used, so the page is the same on screen and on
// paper. Without a federal module or form manager the body is empty.
std::string BuildDisposalSummary(CTaxModuleManager& host, int /*reportId*/, int sortKey, bool /*printing*/)
{
    CTaxModule* federal = host.GetFederalModule();
    if (federal == nullptr || federal->GetFormManager() == nullptr)
        return {};
    IFormManager& forms = *federal->GetFormManager();

    std::vector<Disposal> list;
    Texts texts;
    FieldIds ids;
    bool depreciationSales = false;
    const char* const disposalForms[] = {"USDBUSASSDEPR", "USDBUSASS"};
    // Declared outside the loop and of fixed size, so the address each Disposal keeps stays good
    // while the list grows.
    std::string formNames[2];  // the rows point at their form's
    for (std::size_t f = 0; f < 2; ++f) {
        const char* formName = disposalForms[f];
        const std::uint16_t formId = forms.GetFormId(formName);
        const std::int32_t count = formId != 0 ? forms.GetCopyCount(formId) : 0;
        // Index 0 is USDBUSASSDEPR; the flag later decides whether the last group's subtotals are
        // written.
        if (count >= 1 && f == 0)
            depreciationSales = true;
        if (count < 1)
            continue;
        const DisposalFieldIds fields(forms, formId);
        std::string& form = formNames[f];
        form = ids.FormName(forms, formId);
        list.reserve(list.size() + static_cast<std::size_t>(count));
        texts.Reserve(static_cast<std::size_t>(count) * 48);
        for (std::int32_t position = 1; position <= count; ++position) {
            ICalcForm* copy = forms.GetFormCopyAt(formId, position);
            if (copy == nullptr)
                continue;
            // The reference holds for this pass of the loop only: nothing else is added to the
            // list until the next copy, and the reserve for the second form may move the entries.
            Disposal& d = list.emplace_back();
            d.form = &form;
            d.formId = formId;
            d.number = copy->GetCopyNumber();
            d.parent = copy->GetParentForm();
            // The group is the parent's parent. A copy whose parent stands at the top has no group
            // and is listed with the ungrouped assets.
            d.group = d.parent != nullptr ? d.parent->GetParentForm() : nullptr;
            d.property = texts.Read(copy, fields.property);
            d.acquired = texts.Read(copy, fields.acquired);
            d.sold = texts.Read(copy, fields.sold);
            // The sale date is read twice: as text for the cell and as a date for the sort, where
            // a missing field counts as 0.
            ICalcField* sold = fields.sold != 0 ? copy->GetField(fields.sold) : nullptr;
            d.soldDate = sold != nullptr ? sold->GetDate() : 0;
            for (int i = 0; i < 4; ++i) {
                ICalcField* amount = fields.amounts[i] != 0 ? copy->GetField(fields.amounts[i]) : nullptr;
                d.amounts[i] = amount != nullptr ? amount->GetAmount() : 0;
            }
        }
    }
    // Has to come before the page is written, since the walk below detects a new group only by
    // comparing each row with the one before.
    SortDisposals(list, sortKey, texts);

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
    // Each printed row is added to both sums, so the grand totals need no second pass over the
    // list.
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
        // A change of group closes the previous one. If group A has gains of 100.00 and 50.00, the
        // first row of group B writes A's subtotal of 150.00, clears it and prints B's heading;
        // the totals keep the 150.00.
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
            // The business as the first row's parent names it; a group form
            // without a form above it names its business without a link.
            const CopyFields parent(d.parent, &ids);
            // The link leads to the form above the group, not to the group itself.
            if (ICalcForm* target = d.group->GetParentForm()) {
                const CopyFields heading(target, &ids);
                AppendTaxFormLink(out, heading.FormName(), heading.Number(), LinkSpelling::Mixed);
                parent.AppendText(out, "BUSNAME", "");
                out += "</a>";
            } else {
                parent.AppendText(out, "BUSNAME", "");
            }
            out += "</strong></font></td></tr>";
        }
        Row(out, d, texts, true);
        add(d);
    }
    // The last group has no following group to close it, so its subtotals are written after the
    // walk.
    if (depreciationSales) {
        SumsRow(out, "SUBTOTALS", subtotals);
        out += "</tr>\r\n";
    }
    // Without this the ungrouped section would start from the last group's sums.
    clearSubtotals();

    bool headed = false;
    for (const Disposal& d : list) {
        if (d.group != nullptr)
            continue;
        // The heading waits for the first ungrouped row, so a return without such assets shows
        // neither the heading nor its subtotals.
        if (!headed) {
            out += "<tr><td colspan=\"7\" align=\"center\">";
            out += kFont;
            out += "<strong>Assets Not Entered in Depreciation Forms</strong></font></td>";
            headed = true;
        }
        Row(out, d, texts, false);
        add(d);
    }
    if (headed) {
        SumsRow(out, "SUBTOTALS", subtotals);
        out += "</tr>\r\n";
    }
    // The totals cover grouped and ungrouped rows alike.
    SumsRow(out, "TOTALS", totals);
    out += "</tr>";
    out += "</tbody></table></td></tr></table></td></tr></table></td></tr></table>";
    return out;
}

}  // namespace Reports

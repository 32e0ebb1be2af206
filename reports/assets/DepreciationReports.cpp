/*
 * Builds the HTML of the depreciation, future years, state and amortization tables. Each build
 * collects the asset rows, sorts them, and walks them once per table, appending cells to the page
 * text while adding up cents; a change of group copy closes one block with subtotals and opens the
 * next with a linked heading. The opening, heading, row and sums helpers each write only their
 * piece of the markup, so the order of calls and the column counts must agree for the table to
 * come out whole. One set of field ids serves a whole build. The two Build functions check that
 * the federal module and its form manager exist, which the table functions rely on.
 */
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <strings.h>
#include <vector>

#include "foundation/constants/ReportIds.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/product/ProductInfo.h"
#include "reports/assets/AssetRows.h"
#include "reports/core/CopyFields.h"
#include "reports/core/ReportCells.h"
#include "reports/core/ReportEntries.h"

namespace Reports {

using namespace std::string_view_literals;

namespace {

constexpr const char* kFont = "<font face=\"Arial, Helvetica, Verdana, sans-serif\">";
constexpr const char* kBlueFont = "<font color=\"#0f5b9a\" face=\"Arial, Helvetica, Verdana, sans-serif\">";
constexpr int kFirstFutureYear = 2017;
// Also the number of field rows read for each asset. The colspans are written out as text and do
// not follow it: 12 is five descriptive columns, the cost, five years and the remaining life.
constexpr int kFutureYears = 5;

std::string Title(const std::string& title)
{
    return "<center><h3 style=\"text-align: center; margin-bottom: 10px;\"><font color=\"#0f5b9a\" face=\"Arial, "
           "Helvetica, sans-serif\">" +
           title + "</font></h3></center>";
}

// Opens the table only; the caller writes head and body, and the closing text ends it together
// with its holder.
std::string DataTable(const char* cellpadding)
{
    return std::string("<table border=\"1\" bordercolor=\"#cccccc\" style=\"border-color:#cccccc;\" cellpadding=\"") +
           cellpadding + "\" cellspacing=\"0\" width=\"100%\">";
}

// The openings of the three cells, each closed by kClose.
// (Views, so that writing one costs no strlen.)
constexpr std::string_view kText = "<td><font face=\"Arial, Helvetica, Verdana, sans-serif\">";
constexpr std::string_view kCentred = "<td align=\"center\"><font face=\"Arial, Helvetica, Verdana, sans-serif\">";
constexpr std::string_view kAmount = "<td align=\"right\"><font face=\"Arial, Helvetica, Verdana, sans-serif\">";
constexpr std::string_view kClose = "</font></td>";

// The cells written at the end of the page.
void Cell(std::string& out, std::string_view open, std::string_view text)
{
    // The text goes in unescaped, which lets callers pass markup such as a non-breaking space.
    out += open;
    out.append(text);
    out += kClose;
}
// A typed text as it stands (these cells were never escaped), or a blank.
void OrBlankCell(std::string& out, std::string_view open, std::string_view text)
{
    Cell(out, open, text.empty() ? std::string_view(kEmptyCell) : std::string_view(text));
}
void AmountCell(std::string& out, std::int64_t cents)
{
    out += kAmount;
    AppendReportAmount(out, cents);
    out += kClose;
}
// The copy's name link around its typed name.
void NameCell(std::string& out, const AssetRow& row, const CopyFields& named)
{
    out += kText;
    // The link leads to the row's own copy even when the name is read from another one, as in the
    // future view, where named may be the report copy. The link is left open here, so the closing
    // tag below has to follow the name.
    AppendTaxFormLink(out, row.formName, row.number, LinkSpelling::Mixed);
    named.AppendText(out, "ASSETNAME", kEmptyCell);
    out += "</a>";
    out += kClose;
}

// Column totals of one table: a group's and the report's.
struct Sums {
    // Both lists get one entry per amount column, since SumsRow writes a cell for each entry and a
    // wrong count would shift the row.
    explicit Sums(std::size_t columns) : group(columns, 0), total(columns, 0) {}
    void Add(std::size_t column, std::int64_t cents)
    {
        // Group and total always grow together, so the totals row is the sum of the subtotals.
        group[column] += cents;
        total[column] += cents;
    }
    // Keeps the number of columns and sets them to 0; the report's totals run on.
    void ClearGroup() { group.assign(group.size(), 0); }
    std::vector<std::int64_t> group;
    std::vector<std::int64_t> total;
};

// The label spans every column before the first amount, then comes one cell per sum. The trailing
// blank fills the Remaining Life column of the future view, which has no sum.
void SumsRow(std::string& out, const char* label, const char* colspan, const std::vector<std::int64_t>& sums,
             bool trailingBlank)
{
    out += "<tr><td colspan=\"";
    out += colspan;
    out += "\" align=\"center\" scope=\"row\">";
    out += kBlueFont;
    out += "<strong>";
    out += label;
    out += "</strong></font></td>";
    for (std::int64_t cents : sums)
        AmountCell(out, cents);
    if (trailingBlank)
        Cell(out, kAmount, "&nbsp");
    out += "</tr>";
}

void GroupHeading(std::string& out, const char* colspan, const CopyFields& group, LinkSpelling spelling,
                  const std::string& businessName)
{
    out += "<tr><td colspan=\"";
    out += colspan;
    out += "\" align=\"center\">";
    out += kFont;
    out += "<strong>";
    // The link stays open around the business name and is closed with the markup below.
    AppendTaxFormLink(out, group.FormName(), group.Number(), spelling);
    AppendReportText(out, businessName, "");
    out += "</a></strong></font></td></tr>";
}

// The whole-number part of a text such as "4.5".
int WholeYears(const std::string& text) { return std::atoi(text.c_str()); }

// The layout frame that heads the depreciation pages, and its end.
const char* const kFrameOpen =
    "<table cellpadding=\"5\" cellspacing=\"0\" border=\"0\" width=\"100%\"><tr><td>"
    "<table cellpadding=\"0\" cellspacing=\"10\" border=\"0\" width=\"100%\"><tr><td>"
    "<table cellpadding=\"0\" cellspacing=\"0\" border=\"0\"><tr><td>"
    "<h2 style=\"font-size: 24px;\"><font color=\"#0f5b9a\" face=\"Arial, Helvetica, sans-serif\"></font></h2>"
    "</td></tr></table></td><td width=\"15%\" align=\"right\"></td></tr></table>"
    "<table cellpadding=\"3\" cellspacing=\"0\" border=\"0\" width=\"100%\"><tr><td>";
// Ends the two tables kFrameOpen leaves open, the outer one and the last inner one; the others are
// closed within it.
const char* const kFrameClose = "</td></tr></table></td></tr></table>";
// Closes the body and table of DataTable and then the one-cell table of Holder, so it fits only
// where both were opened, in that order.
const char* const kTableClose = "</tbody></table></td></tr></table>";

// Opens a one-cell table around a data table. Width "100%" also takes the full height, while
// another width, such as "90%", is centred. The comparison goes through std::string because
// comparing the pointers would not compare the texts.
std::string Holder(const char* width)
{
    return std::string("<table cellpadding=\"0\" cellspacing=\"0\" border=\"0\" width=\"") + width + "\"" +
           (std::string(width) == "100%" ? " height=\"100%\"" : " align=\"center\"") + "><tr><td width=\"100%\">";
}

// ----- depreciation table -----

struct Column {
    // Borrowed: the text must live as long as the column is used.
    const char* label;
    int sortKey;  // 0: not sortable
};

// One heading cell. A column with a sort key carries a link that asks for the report in that
// order; the others are plain text. The view decides only font size, weight and colour.
std::string Heading(int view, const Column& column)
{
    const std::string label = column.label;
    if (column.sortKey != 0) {
        std::string inner;
        if (view == ReportId::Depreciation)
            inner = "<font style=font-size:18px; face=\"Arial, Helvetica, Verdana, sans-serif\"><strong>" + label +
                    "</strong></font>";
        else if (view == ReportId::FutureDepreciation && column.sortKey == 1)
            inner = std::string(kFont) + label + "</font>";
        else
            inner = std::string(kFont) + "<strong>" + label + "</strong></font>";
        // The keys handed to the link are those SortAssets takes: 1 for the name and 2 for the
        // date.
        return "<th scope=\"col\" align=\"center\">" + SortLink(column.sortKey, inner) + "</th>";
    }
    if (view == ReportId::Depreciation)
        return "<th scope=\"col\" align=\"center\"><font style=font-size:18px; color=\"#0f5b9a\" face=\"Arial, "
               "Helvetica, Verdana, sans-serif\"><strong>" +
               label + "</strong></font></th>";
    const bool unclosed = view == ReportId::StateDepreciation && label != "Life" && label != "Conv";
    return std::string("<th scope=\"col\" align=\"center\">") + kBlueFont + "<strong>" + label +
           (unclosed ? "</th>" : "</strong></font></th>");
}

std::vector<std::string> YearLabels()
{
    std::vector<std::string> years;
    const int base = std::atoi("2017");
    // Gives "2017" to "2021", one label for each future year column.
    for (int i = 0; i < kFutureYears; ++i)
        years.push_back(std::to_string(base + i));
    return years;
}

// What differs between the three views besides their cells. The columns under the sums label, the
// amount columns and, in the future view, the trailing blank must add up to the heading's colspan:
// 6 + 7 = 13, 5 + 6 + 1 = 12 and 6 + 5 = 11.
struct View {
    int number;
    const char* title;
    const char* cellpadding;
    const char* colspan;          // of a group heading
    const char* sumsColspan;      // of the SUBTOTALS and TOTALS labels
    std::size_t amountColumns;
};

View ViewOf(int view)
{
    if (view == ReportId::FutureDepreciation)
        return {ReportId::FutureDepreciation, "Future Years Depreciation Summary", "5", "12", "5", 1 + kFutureYears};
    if (view == ReportId::StateDepreciation)
        return {ReportId::StateDepreciation, "2016 State Depreciation Summary", "5", "11", "6", 5};
    // Any other number becomes the depreciation view, its number included, so the code after this
    // meets only three values.
    return {ReportId::Depreciation, "2016 Depreciation Summary", "3", "13", "6", 7};
}

// The columns in the order in which DepreciationTable writes the cells of a row. Adding one here
// calls for a cell there, and for new colspans in ViewOf.
std::string HeadingsOf(const View& view)
{
    std::vector<Column> columns = {{"Asset Name", 1}, {"Date Acquired", 2}, {"Life", 0}, {"Conv", 0}, {"Method", 0}};
    // Holds the year texts the columns point into, so it is declared outside the branch and lives
    // until the headings are written.
    std::vector<std::string> years;
    if (view.number == ReportId::Depreciation) {
        for (const char* label : {"Business Use Percentage", "Cost or Basis", "Prior Section 179", "Prior Bonus Depr",
                                  "Prior Depr", "Current Section 179", "Current Bonus Depr", "Current Depr"})
            columns.push_back({label, 0});
    } else if (view.number == ReportId::FutureDepreciation) {
        columns.push_back({"Cost or Basis", 0});
        // The list is complete before pointers into it are taken; adding to it afterwards could
        // move the strings.
        years = YearLabels();
        for (const std::string& year : years)
            columns.push_back({year.c_str(), 0});
        columns.push_back({"Remaining Life", 0});
    } else {
        for (const char* label : {"Business Use Percentage", "Cost or Basis", "Prior Section 179",
                                  "State Prior Depr When Different", "Current Section 179", "Current Depr"})
            columns.push_back({label, 0});
    }
    std::string out;
    for (const Column& column : columns)
        out += Heading(view.number, column);
    return out;
}

// The amounts of a row that may not together exceed its cost: the current
// depreciation once, or the five future years.
class CostLimit {
public:
    explicit CostLimit(std::int64_t cost_) : cost(cost_) {}
    // Passes amounts through until their sum would exceed the cost, cuts that one to what is left,
    // and answers 0 from then on. With a cost of 1000, the amounts 400, 500, 300 and 200 come out
    // as 400, 500, 100 and 0. An amount that just reaches the cost is not cut, but a positive one
    // after it becomes 0. With a cost of 0 every positive amount becomes 0.
    std::int64_t Next(std::int64_t amount)
    {
        if (closed)
            amount = 0;
        else if (!limited && running + amount > cost) {
            amount = cost - running;
            limited = true;
        }
        running += amount;
        if (limited && running + amount >= cost)
            closed = true;
        return amount;
    }

private:
    std::int64_t cost;
    std::int64_t running = 0;
    // Set once an amount has been cut; closed follows when the cost is used up.
    bool limited = false;
    bool closed = false;
};

void PercentCell(std::string& out, const CopyFields& asset)
{
    // Three cases: a form without the field counts as fully used for business, a field left empty
    // shows a blank, and a typed text gets its percent sign here.
    if (!asset.Has("VIEWPER")) {
        Cell(out, kCentred, "100.000000%");
        return;
    }
    const std::string percent = asset.Text("VIEWPER");
    out += kCentred;
    if (percent.empty()) {
        out += kEmptyCell;
    } else {
        out += percent;
        out += '%';
    }
    out += kClose;
}

// Both tables are written at the end of the page the caller builds: the
// page of 500 assets is about half a megabyte, written once.
void DepreciationTable(CTaxModuleManager& host, const View& view, int sortKey, std::string& out)
{
    // Neither pointer is tested here; the caller has done so.
    IFormManager& forms = *host.GetFederalModule()->GetFormManager();
    const bool is990 = host.GetProductInfo() != nullptr && host.GetProductInfo()->is990();
    // The state view lists only the first worksheet; the other two views list the copies of both,
    // mixed by the sort.
    std::vector<const char*> sheets = {"USWDEPR"};
    if (view.number != ReportId::StateDepreciation)
        sheets.push_back("USWACRS");
    // Shared by the collecting and every field read below, so it must outlive all CopyFields made
    // with it.
    FieldIds ids;
    std::vector<AssetRow> rows = CollectAssets(forms, sheets, &ids);
    SortAssets(rows, sortKey);
    const std::uint16_t reportForm = forms.GetFormId("USWDEPRREPORT");

    // About a kilobyte a row.
    out.reserve(out.size() + 4096 + rows.size() * 1280);
    out += Title(view.title);
    out += Holder("100%");
    out += DataTable(view.cellpadding);
    out += "<thead><tr>";
    out += HeadingsOf(view);
    out += "</tr></thead><tbody>";
    Sums sums(view.amountColumns);
    // The group the last listed row belonged to; null until the first row is listed.
    ICalcForm* currentGroup = nullptr;
    // An amount without a limit. A field the copy lacks shows 0 and adds nothing to the sums. The
    // column counts the amount columns from 0, which is the cost.
    const auto amount = [&](const CopyFields& copy, const char* field, std::size_t column) {
        const std::optional<std::int64_t> cents = copy.AmountIfAny(field);
        if (!cents) {
            Cell(out, kAmount, "0");
            return;
        }
        sums.Add(column, *cents);
        AmountCell(out, *cents);
    };
    const bool futureView = view.number == ReportId::FutureDepreciation;
    for (const AssetRow& row : rows) {
        const CopyFields asset(row.copy, &ids);
        const bool depreciationSheet = strcasecmp(row.formName.c_str(), "USWDEPR") == 0;
        ICalcForm* reportCopy = nullptr;
        // Only the future view reads a report copy, and only for rows of this worksheet. Elsewhere
        // the pointer stays null and first falls back on the asset's own copy.
        if (futureView && depreciationSheet)
            reportCopy = forms.GetReportCopy(reportForm, row.copy);
        const CopyFields report(reportCopy, &ids);
        const CopyFields& first = reportCopy != nullptr ? report : asset;

        // The 990 product heads its groups with the direct parent, the others with the copy above
        // that. A row lacking either is left out of the list and of the sums.
        ICalcForm* group = is990 ? row.parent : row.grandparent;
        if (row.parent == nullptr || group == nullptr)
            continue;
        // Rows are compared with the row before only. A sort key other than 1, 2 or 3 keeps the
        // collected order, so a group whose rows are not adjacent is then headed and subtotalled
        // more than once.
        if (group != currentGroup) {
            if (currentGroup != nullptr)
                SumsRow(out, "SUBTOTALS", view.sumsColspan, sums.group, futureView);
            // Only after the subtotals of the previous group are written, since that row reads
            // these sums.
            sums.ClearGroup();
            currentGroup = group;
            GroupHeading(out, view.colspan, CopyFields(group, &ids), LinkSpelling::Lower, first.Text("BUSNAME"));
        }
        // A USWACRS row with a positive OTHDEPR is shown from its OTH fields throughout: life,
        // convention, method, prior and current depreciation switch together, so one row never
        // mixes the two sets.
        const bool other =
            strcasecmp(row.formName.c_str(), "USWACRS") == 0 && asset.Has("OTHDEPR") && asset.Amount("OTHDEPR") > 0;
        const auto text = [&](std::string_view open, const CopyFields& copy, const char* plain, const char* otherName) {
            OrBlankCell(out, open, copy.Text(other ? otherName : plain));
        };

        out += "<tr>";
        NameCell(out, row, first);
        OrBlankCell(out, kCentred, first.Text("DPIS"));
        text(kCentred, first, "LIFE", "OTHLIFE");
        text(kText, first, "CONV", "OTHCONV");
        text(kText, first, "METHOD", "OTHMETH");
        if (!futureView)
            PercentCell(out, asset);
        std::int64_t cost = 0;
        // The basis is read here and not through the amount function because its value also sets
        // the limit below. A missing basis leaves the cost at 0, and the limited amounts are then
        // cut to 0.
        if (const std::optional<std::int64_t> basis = first.AmountIfAny("BASIS")) {
            cost = *basis;
            sums.Add(0, cost);
            AmountCell(out, cost);
        } else {
            Cell(out, kAmount, "0");
        }
        // A new limit for each row, because it remembers what the row has used of its cost.
        CostLimit limit(cost);
        const auto limited = [&](const CopyFields& copy, const char* field, std::uint16_t fieldRow, std::size_t column) {
            const std::int64_t cents = limit.Next(copy.Amount(field, fieldRow));
            // The sums take the amount after the cut, so they match the cells shown.
            sums.Add(column, cents);
            AmountCell(out, cents);
        };
        if (view.number == ReportId::Depreciation) {
            amount(asset, "PRIORSEC179", 1);
            amount(asset, "PRIORBONUS", 2);
            amount(asset, other ? "OTHPRIOR" : "PRIOR", 3);
            amount(asset, "CYSEC179REP", 4);
            amount(asset, "BONUSDEPR", 5);
            // Only the current depreciation is held to the cost; the prior and section 179 amounts
            // above neither are cut nor use any of it up.
            limited(asset, other ? "OTHDEPR" : "DEPR", 0, 6);
        } else if (view.number == ReportId::StateDepreciation) {
            amount(asset, "STATEPRIORSEC179", 1);
            // The prior state amount stands on the report copy belonging to the asset, unlike the
            // other state amounts, which are on the asset itself.
            amount(CopyFields(forms.GetReportCopy(reportForm, row.copy), &ids), "PRIORSTATEDEPRREP", 2);
            amount(asset, "STATECYSEC179REP", 3);
            limited(asset, "STATEDEPR", 0, 4);
        } else {
            // Cuts the fraction off: "4.5" counts as 4. A text without a leading number counts as
            // 0.
            const int years = WholeYears(first.Text("YRSREMAIN"));
            for (int year = 0; year < kFutureYears; ++year) {
                // An asset whose report copy has no whole year left gets five blank cells, which
                // add nothing. Without a report copy the amounts are read whatever the years say.
                if (reportCopy != nullptr && years <= 0)
                    Cell(out, kCentred, kEmptyCell);
                else
                    limited(first, "NYDEPR", static_cast<std::uint16_t>(year), 1 + static_cast<std::size_t>(year));
            }
            Cell(out, kCentred, std::to_string(years));
        }
        out += "</tr>";
    }
    // Closes the last group, which no change of group has ended. With no rows at all only the
    // totals row appears, all zeros.
    if (!rows.empty())
        SumsRow(out, "SUBTOTALS", view.sumsColspan, sums.group, futureView);
    SumsRow(out, "TOTALS", view.sumsColspan, sums.total, futureView);
    out += kTableClose;
}

// ----- amortization table -----

void AmortizationTable(CTaxModuleManager& host, int view, int sortKey, std::string& out)
{
    IFormManager& forms = *host.GetFederalModule()->GetFormManager();
    FieldIds ids;
    std::vector<AssetRow> rows = CollectAssets(forms, {"USWAMORT"}, &ids);
    // Unlike the depreciation table, this one vanishes altogether, title included, when there is
    // nothing to list.
    if (rows.empty())
        return;
    SortAssets(rows, sortKey);
    const Tax::QuorinProductInfo* product = host.GetProductInfo();
    const bool is990 = product != nullptr && product->is990();
    const bool is1120 = product != nullptr && product->is1120();
    const bool future = view == ReportId::FutureDepreciation;

    out += "<br />";
    out += Title(std::string(future ? "Future Years" : "2016") + "  Amortization Summary");
    out += Holder("100%");
    out += DataTable("5");
    out += "<thead><tr>";
    const auto heading = [](const std::string& label, bool year) {
        return std::string("<th scope=\"col\" align=\"center\"") + (year ? " align=\"center\"" : "") + ">" +
               kBlueFont + "<strong>" + label + "</strong></font></th>";
    };
    for (const char* label : {"Asset Name", "Date Acquired", "Life(Years)", "Convention", "Method"})
        out += heading(label, false);
    if (future) {
        out += heading("Cost or Basis", false);
        for (const std::string& year : YearLabels())
            out += heading(year, true);
        out += heading("Remaining Life", false);
    } else {
        for (const char* label : {"Business Use Percentage", "Cost or Basis", "Prior Expenditure",
                                  "Prior Amortization", "Current Expenditure", "Current Amortization"})
            out += heading(label, false);
    }
    out += "</tr></thead><tbody>";

    // The future view has 5 + 1 + 5 + 1 = 12 columns, the other 5 + 6 = 11. The sums label covers
    // the columns before the cost: five, or six with the business use.
    const char* colspan = future ? "12" : "11";
    const char* sumsColspan = future ? "5" : "6";
    Sums sums(future ? 1 + kFutureYears : 5);
    ICalcForm* currentGroup = nullptr;
    for (const AssetRow& row : rows) {
        const CopyFields item(row.copy, &ids);
        ICalcForm* group = is990 ? row.parent : row.grandparent;
        if (row.parent == nullptr || group == nullptr)
            continue;
        if (group != currentGroup) {
            if (currentGroup != nullptr)
                SumsRow(out, "SUBTOTALS", sumsColspan, sums.group, future);
            sums.ClearGroup();
            currentGroup = group;
            std::string business = item.Text("BUSNAME");
            // The 1120 product shows the bare business name, without this prefix.
            if (is1120)
                StrReplaceAll(business, "No Parent Form - ", "");
            GroupHeading(out, colspan, CopyFields(group, &ids), LinkSpelling::Mixed, business);
        }
        out += "<tr>";
        NameCell(out, row, item);
        OrBlankCell(out, kText, item.Text("DPIS"));
        const std::string life = item.Text("LIFE");
        // The life is shown in whole years, so "15.0" appears as 15, while an empty text stays
        // blank instead of becoming 0.
        Cell(out, kCentred, life.empty() ? std::string(kEmptyCell) : std::to_string(WholeYears(life)));
        // Convention and method are fixed texts here, as is the business use further down; none is
        // read from the copy.
        Cell(out, kText, "Month");
        Cell(out, kText, "SL");
        const auto amount = [&](const char* field, std::uint16_t fieldRow, std::size_t column) {
            // No limit by cost applies here: the cell and the sums take the amount as the copy has
            // it.
            const std::int64_t cents = item.Amount(field, fieldRow);
            sums.Add(column, cents);
            AmountCell(out, cents);
        };
        if (future) {
            amount("BASIS", 0, 0);
            // Field rows 0 to 4 go into sum columns 1 to 5, because column 0 holds the cost.
            for (int year = 0; year < kFutureYears; ++year)
                amount("NYAMORT", static_cast<std::uint16_t>(year), 1 + static_cast<std::size_t>(year));
            Cell(out, kCentred, std::to_string(WholeYears(item.Text("YRSREMAIN"))));
        } else {
            Cell(out, kText, "100.000000%");
            amount("BASIS", 0, 0);
            amount("AMORTPRIOREXP", 0, 1);
            amount("PRIOR", 0, 2);
            amount("AMORTCYEXP", 0, 3);
            amount("AMORT", 0, 4);
        }
        out += "</tr>";
    }
    // Needs no test for rows, since an empty list has already returned.
    SumsRow(out, "SUBTOTALS", sumsColspan, sums.group, future);
    SumsRow(out, "TOTALS", sumsColspan, sums.total, future);
    out += kTableClose;
}

// A state's fields of the state depreciation worksheet (its code before
// each name: "CAYES"), looked up once.
struct StateFieldIds {
    StateFieldIds(IFormManager& forms, std::uint16_t formId, const std::string& state)
    {
        // For "CA" the ending "LIFE" asks for the field CALIFE. An id of 0 stands for a field the
        // worksheet lacks.
        const auto id = [&](const char* ending) { return forms.GetFieldId(formId, (state + ending).c_str(), 0); };
        yes = id("YES");
        life = id("LIFE");
        conv = id("CONV");
        method = id("METHOD");
        const char* const endings[] = {"BASIS", "STATEPRIORSEC179", "PRIORSTATEDEPRREP", "STATECYSEC179REP",
                                       "STATEDEPR"};
        for (std::size_t i = 0; i < amounts.size(); ++i)
            amounts[i] = id(endings[i]);
    }
    std::uint16_t yes = 0, life = 0, conv = 0, method = 0;
    // In the order of the amount columns in StateTableHead; the row loop goes by position alone.
    std::array<std::uint16_t, 5> amounts{};  // basis, prior 179, prior, current 179, current
};

// A row's texts that every state's table shows alike, read from the
// worksheet once, when a state first lists the row: the date placed in
// service and the business use (empty when the worksheet has no such field).
struct SharedTexts {
    void Read(const CopyFields& sheet, std::uint16_t placedId, std::uint16_t percentId)
    {
        read = true;
        CopyFields::TextBuffer text;
        // Copied into a string at once, because the same buffer serves the next read.
        placed = sheet.ViewById(placedId, text);
        if (percentId != 0)
            percent = sheet.ViewById(percentId, text);
    }
    // Tells a row not yet read from one whose texts are empty.
    bool read = false;
    std::string placed, percent;
};

// The head of every state's table, after its title: the same columns.
std::string StateTableHead()
{
    std::string head = Holder("90%") + DataTable("5") + "<thead><tr>";
    head += Heading(18, {"Asset Name", 1});
    head += Heading(18, {"Date Acquired", 2});
    for (const char* label : {"Life", "Conv"})
        head += Heading(18, {label, 0});
    for (const char* label : {"Method", "Business Use Percentage", "Cost or Basis", "Prior Section 179",
                              "State Prior Depr", "Current Section 179", "Current Depr"})
        head += std::string("<th scope=\"col\" align=\"center\">") + kBlueFont + "<strong>" + label + "</th>";
    head += "</tr></thead><tbody>";
    return head;
}

}  // namespace

std::string BuildDepreciationReport(CTaxModuleManager& host, int view, int sortKey, bool printing, bool nextYear)
{
    // The table functions dereference both without a test. Without them the report is an empty
    // text.
    if (host.GetFederalModule() == nullptr || host.GetFederalModule()->GetFormManager() == nullptr)
        return {};
    const View shown = ViewOf(view);
    // The future view for the next year comes without the outer frame. The same flag governs
    // opening and close, so the two stay paired.
    const bool frame = !(shown.number == ReportId::FutureDepreciation && nextYear);
    std::string page;
    if (frame)
        page += kFrameOpen;
    DepreciationTable(host, shown, sortKey, page);
    // The state view has no amortization part; the others append it below, in the same sort order.
    if (shown.number != ReportId::StateDepreciation)
        AmortizationTable(host, shown.number, sortKey, page);
    if (frame)
        page += kFrameClose;
    // Comes after both tables have read their copies; a build for printing leaves this call out.
    if (!printing)
        host.GetFederalModule()->GetFormManager()->FinishReport();
    return page;
}

std::string BuildStateDepreciationReport(CTaxModuleManager& host, int sortKey, const std::vector<std::string>& states,
                                         bool printing)
{
    if (host.GetFederalModule() == nullptr || host.GetFederalModule()->GetFormManager() == nullptr)
        return {};
    IFormManager& forms = *host.GetFederalModule()->GetFormManager();
    FieldIds ids;
    std::vector<AssetRow> rows = CollectAssets(forms, {"USWDEPRSTATE"}, &ids);
    SortAssets(rows, sortKey);
    // Every row is a copy of the one worksheet: each state's fields are
    // looked up once.
    const std::uint16_t sheetForm = forms.GetFormId("USWDEPRSTATE");
    // Runs parallel to states: the entry at an index belongs to the state at that index.
    std::vector<StateFieldIds> fields;
    fields.reserve(states.size());
    for (const std::string& state : states)
        fields.emplace_back(forms, sheetForm, state);
    const std::uint16_t placed = forms.GetFieldId(sheetForm, "DPIS", 0);
    const std::uint16_t percent = forms.GetFieldId(sheetForm, "VIEWPER", 0);
    // What is the same in every state's table, once: the rows' worksheets,
    // the group headings (a group heads every table, listed or not), the
    // columns.
    std::vector<CopyFields> sheets;
    sheets.reserve(rows.size());
    // One entry per row, filled only for the row that opens a group. The other entries stay empty,
    // so the loop over the states can append every one without a test.
    std::vector<std::string> groupHeadings(rows.size());
    ICalcForm* currentGroup = nullptr;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const AssetRow& row = rows[r];
        const CopyFields& sheet = sheets.emplace_back(row.copy, &ids);
        // Rows without a parent or grandparent get no heading, and the loop below leaves them out
        // by the same test.
        if (row.parent == nullptr || row.grandparent == nullptr || row.grandparent == currentGroup)
            continue;
        currentGroup = row.grandparent;
        GroupHeading(groupHeadings[r], "11", CopyFields(currentGroup, &ids), LinkSpelling::Lower,
                     sheet.Text("BUSNAME"));
    }
    const std::string head = StateTableHead();
    // Filled on first use and kept for the following states, so each worksheet gives up these
    // texts at most once.
    std::vector<SharedTexts> shared(rows.size());
    std::string page;
    page.reserve(4096 + states.size() * (2048 + rows.size() * 1024));
    for (std::size_t s = 0; s < states.size(); ++s) {
        page += Title(states[s] + " 2016 State Depreciation Summary");
        page += head;
        const StateFieldIds& state = fields[s];
        // Begins anew with each state; the tables have no subtotals.
        std::vector<std::int64_t> totals(5, 0);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const AssetRow& row = rows[r];
            if (row.parent == nullptr || row.grandparent == nullptr)
                continue;
            // Before the test for the state, so a group is headed even when none of its assets is
            // listed for this state.
            page += groupHeadings[r];
            const CopyFields& sheet = sheets[r];
            // The state's YES field decides: only a text that begins with X puts the asset into
            // this table.
            if (!sheet.StartsWithById(state.yes, 'X'))
                continue;
            SharedTexts& texts = shared[r];
            if (!texts.read)
                texts.Read(sheet, placed, percent);
            // A buffer for each text, because the views may point into them and all three are used
            // together further down.
            CopyFields::TextBuffer lifeText, convText, methodText;
            const std::string_view life = sheet.ViewById(state.life, lifeText);
            const std::string_view conv = sheet.ViewById(state.conv, convText);
            const std::string_view method = sheet.ViewById(state.method, methodText);
            // A field the worksheet lacks shows 0, and adds nothing, but in
            // the first column.
            std::array<std::int64_t, 5> cents{};
            std::array<bool, 5> lacking{};
            for (std::size_t column = 0; column < 5; ++column) {
                const std::uint16_t id = state.amounts[column];
                // The first column, the basis, is exempt: it is read even with an id of 0 and
                // shown as an amount.
                lacking[column] = id == 0 && column != 0;
                if (lacking[column])
                    continue;
                cents[column] = sheet.AmountById(id);
                // Summed while reading, so the cells below are written from values already
                // counted.
                totals[column] += cents[column];
            }
            // The row's bytes at most: the name's link and its text escaped,
            // five typed cells (or blank) and five amounts.
            const std::size_t cellRoom = kCentred.size() + kClose.size() + std::string_view(kEmptyCell).size() + 1;
            // This has to cover everything the block below writes: a cell added there needs its
            // bytes added here. The 32 takes in the row tags and the end of the link, the extra
            // byte in cellRoom the percent sign. The centred opening is longer than the plain one
            // and so stands for both, and an empty name counts as the blank written in its place.
            const std::size_t room = 32 + kText.size() + kTaxFormLinkRoom + row.formName.size() +
                                     std::max(row.name.size() * kRowTextGrowth, std::string_view(kEmptyCell).size()) +
                                     kClose.size() + 5 * cellRoom + texts.placed.size() + life.size() + conv.size() +
                                     method.size() + texts.percent.size() +
                                     5 * (kAmount.size() + kAmountRoom + kClose.size());
            WriteRowAtEnd(page, room, [&](RowCursor& out) {
                const auto cell = [&](std::string_view open, std::string_view typed) {
                    out.Add(open);
                    out.Add(typed.empty() ? std::string_view(kEmptyCell) : typed);
                    out.Add(kClose);
                };
                out.Add("<tr>"sv);
                // The name as a link to its copy, as NameCell writes it.
                out.Add(kText);
                AddTaxFormLink(out, row.formName, row.number, LinkSpelling::Mixed);
                out.AddText(row.name, kEmptyCell);
                out.Add("</a>"sv);
                out.Add(kClose);
                cell(kCentred, texts.placed);
                cell(kCentred, life);
                cell(kText, conv);
                cell(kText, method);
                // The same three cases as in PercentCell, decided by the field id looked up once:
                // no field, an empty text, a typed text.
                if (percent == 0) {
                    cell(kCentred, "100.000000%"sv);
                } else if (texts.percent.empty()) {
                    cell(kCentred, {});
                } else {
                    out.Add(kCentred);
                    out.Add(texts.percent);
                    out.Add('%');
                    out.Add(kClose);
                }
                for (std::size_t column = 0; column < 5; ++column) {
                    // The plain 0 takes the cell's place in the row, so the amounts after it stay
                    // under their headings.
                    if (lacking[column]) {
                        cell(kAmount, "0"sv);
                        continue;
                    }
                    out.Add(kAmount);
                    out.AddAmount(cents[column]);
                    out.Add(kClose);
                }
                out.Add("</tr>"sv);
            });
        }
        SumsRow(page, "TOTALS", "6", totals, false);
        // Ends the data table and its holder, with two line breaks before the next state's title.
        page += "</tbody></table></td></tr></table><br><br>";
    }
    // Once for the whole report, after the last state has been written.
    if (!printing)
        forms.FinishReport();
    return page;
}

}  // namespace Reports

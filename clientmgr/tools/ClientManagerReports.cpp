/*
 * Builds two HTML reports, a client list and a summary of changed refunds, and collects the rows
 * of the second. CollectUpdateSummaryRows makes one row of texts per changed module, and
 * BuildUpdateSummaryReport sorts the rows and prints each header as a link that carries its column
 * number. UpdateSummarySortColumn turns such a link's address back into the column for the next
 * build. Amounts travel as text and are parsed to cents again for sorting and for the parentheses.
 */
#include "clientmgr/tools/ClientManagerReports.h"

#include <array>

#include "foundation/misc/MiscTextMoney.h"
#include "foundation/strings/HtmlEscape.h"
#include "foundation/strings/StrHelpers.h"

namespace ClientMgr {

namespace {

// A cell's text escaped once, every blank kept as a blank the table shows.
std::string CellText(const std::string& text)
{
    if (text.empty()) return "&nbsp;";
    // Escaping comes first; the other way round, the "&" of each "&nbsp;" would be escaped as well
    // and the table would show the code itself.
    return StrReplacedAll(Tax::HtmlEscape(text), " ", "&nbsp;");
}

// Column 1 and any number outside 2 to 5 mean the name, so the 0 that UpdateSummarySortColumn
// returns for other addresses sorts by name.
const std::string& Field(const UpdateSummaryRow& row, int column)
{
    switch (column) {
    case 2: return row.einSsn;
    case 3: return row.module;
    case 4: return row.before;
    case 5: return row.after;
    default: return row.name;
    }
}

// An amount of the summary: a negative one (owed) as its absolute value in
// parentheses.
std::string AmountCell(const std::string& text)
{
    const std::int64_t cents = ParseMoneyToCents(text.c_str());
    if (cents < 0) return "(" + Misc::FormatCents(-cents) + ")";
    // A text that is zero or positive is shown as it came, not formatted again.
    return text.empty() ? "&nbsp;" : Tax::HtmlEscape(text);
}

}  // namespace

// The more columns, the smaller the type: 14 columns give 12, 15 to 21 give 10, and 22 or more
// give 8.
int ClientListReportFontSize(int columnCount)
{
    if (columnCount > 21) return 8;
    if (columnCount > 14) return 10;
    return 12;
}

std::string BuildClientListReport(const std::vector<std::string>& columns,
                                  const std::vector<std::map<std::string, std::string>>& rows)
{
    const std::string title = kClientListReportTitle;
    // Filename is counted although it is not shown: 15 columns with it among them get size 10 for
    // the 14 that appear.
    const std::string size = std::to_string(ClientListReportFontSize(static_cast<int>(columns.size())));
    std::string page = "<HTML><HEAD><TITLE>" + title + "</TITLE></HEAD>\r\n<BODY><CENTER>\r\n<TABLE BORDER=0 style=font-size:" +
                       size + "px;><TR><TD ALIGN=CENTER><H2><FONT COLOR=\"#000000\">" + title +
                       "</FONT></H2></TR><TR><TD>\r\n<TABLE BORDER=1 CELLPADDING=1 style=font-size:" + size +
                       "px;>\r\n<TR>";
    for (const std::string& column : columns)
        if (!StrEqualNoCase(column, "Filename")) page += "<TH>" + Tax::HtmlEscape(column);
    page += "</TR>";
    for (const auto& row : rows) {
        page += "<TR>";
        for (const std::string& column : columns) {
            // Has to leave out the same column as the header loop, or the cells would stand under
            // the wrong headers.
            if (StrEqualNoCase(column, "Filename")) continue;
            // The key must match exactly, case included. A row without it still gets a blank cell,
            // which keeps the later columns in place.
            const auto it = row.find(column);
            page += StrEqualNoCase(column, "Refund") ? "<TD ALIGN=RIGHT>" : "<TD>";
            page += CellText(it != row.end() ? it->second : std::string()) + "&nbsp;";
        }
        page += "</TR>";
    }
    page += "</TABLE></TR></TABLE></CENTER></BODY></HTML>";
    return page;
}

bool IsRefundRowAfter(const UpdateSummaryRow& a, const UpdateSummaryRow& b, int column)
{
    // Amounts are compared as cents because as text "900.00" would come after "1,000.00".
    if (column == 4 || column == 5)
        return ParseMoneyToCents(Field(a, column).c_str()) > ParseMoneyToCents(Field(b, column).c_str());
    return Field(a, column) > Field(b, column);
}

std::vector<UpdateSummaryRow> SortUpdateSummaryRows(const std::vector<UpdateSummaryRow>& rows, int column)
{
    std::vector<UpdateSummaryRow> sorted;
    sorted.reserve(rows.size());
    for (const UpdateSummaryRow& row : rows) {
        // The row goes in before the first one it does not come after: 300, 100, 200 grows as 300,
        // then 100 300, then 100 200 300. Rows with equal keys therefore end up in reverse of
        // their input order.
        auto at = sorted.begin();
        while (at != sorted.end() && IsRefundRowAfter(row, *at, column)) ++at;
        sorted.insert(at, row);
    }
    return sorted;
}

std::string BuildUpdateSummaryReport(const std::vector<UpdateSummaryRow>& rows, int column)
{
    const std::string title = kUpdateSummaryTitle;
    std::string page = "<HTML><HEAD><TITLE>" + title +
                       "</TITLE></HEAD>\r\n<BODY><CENTER>\r\n<TABLE BORDER=0><TR><TD ALIGN=CENTER><H2><FONT "
                       "COLOR=\"#000000\">" +
                       title + "</FONT></H2></TR><TR><TD>\r\n<TABLE BORDER=1 CELLPADDING=4>\r\n<TR>";
    // Written to the page unescaped, as some hold markup of their own. Entry i belongs to column i
    // + 1 of Field, so the order of both must agree.
    static constexpr std::array<const char*, 5> kHeaders = {
        "Client", "SSN/EIN", "Return Type", "Previous<br>Refund / (Amount Owed)<br>or Schedule K income",
        "Updated<br>Refund / (Amount Owed)<br>or Schedule K income"};
    for (std::size_t i = 0; i < kHeaders.size(); ++i)
        page += "<TH><a href=\"" + std::string(kUpdateSummarySortScheme) + std::to_string(i + 1) + "\">" +
                kHeaders[i] + "</a>";
    page += "</TR>";
    for (const UpdateSummaryRow& row : SortUpdateSummaryRows(rows, column)) {
        const auto text = [](const std::string& field) {
            return field.empty() ? std::string("&nbsp;") : Tax::HtmlEscape(field);
        };
        page += "<TR><TD>" + text(row.name) + "</TD>";
        page += "<TD ALIGN=\"CENTER\">" + text(row.einSsn) + "</TD>";
        page += "<TD ALIGN=\"CENTER\">" + text(row.module) + "</TD>";
        page += "<TD ALIGN=\"CENTER\">" + AmountCell(row.before) + "</TD>";
        page += "<TD ALIGN=\"CENTER\">" + AmountCell(row.after) + "</TD></TR>";
    }
    page += "</TABLE></TD></TR></TABLE></BODY></HTML>";
    return page;
}

int UpdateSummarySortColumn(const std::string& address)
{
    if (!StrStartsWithNoCase(address, kUpdateSummarySortScheme)) return 0;
    // The prefix test above ensures that the address is long enough for this cut.
    const std::string number = address.substr(std::string(kUpdateSummarySortScheme).size());
    // What follows the prefix must be one digit from 1 to 5: "4" gives 4, while "", "0", "6" and
    // "42" give 0.
    if (number.size() != 1 || number[0] < '1' || number[0] > '5') return 0;
    return number[0] - '0';
}

std::string UpdateSummarySetting(int returnType)
{
    switch (returnType) {
    case 1: return "DoRefundChangedReport_1040";
    case 2: return "DoRefundChangedReport_1120S";
    case 3: return "DoRefundChangedReport_1120";
    case 4: return "DoRefundChangedReport_1065";
    case 5: return "DoRefundChangedReport_1041";
    case 6: return "DoRefundChangedReport_990";
    // A type without a setting gives an empty name, not the setting of another type.
    default: return {};
    }
}

std::vector<UpdateSummaryRow> CollectUpdateSummaryRows(const std::vector<IUpdateSummarySource::Client>& clients,
                                                       IUpdateSummarySource& source)
{
    std::vector<UpdateSummaryRow> rows;
    for (const auto& client : clients) {
        // The return is opened only when its type is switched on, and its modules are read only if
        // opening worked. A client with two changed modules gives two rows.
        if (source.IsSwitchedOn(client.returnType) && source.OpenReturn(client)) {
            for (const auto& changed : source.ChangedModules())
                rows.push_back({client.displayName, client.einSsn, changed.module, Misc::FormatCents(changed.before),
                                Misc::FormatCents(changed.after)});
        }
        // Outside the test, so it runs once for each client, skipped ones included.
        source.Advance();
    }
    return rows;
}

}  // namespace ClientMgr

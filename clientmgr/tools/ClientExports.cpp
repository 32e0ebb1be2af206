/*
 * Turns client records and the values of an open return into delimited lines and an HTML page, all
 * handed back as strings. The customised export and the report ask the caller's cell function for
 * the text of each client and column, and pass over clients without a display name. The
 * comprehensive export instead walks one fixed table, kColumns, for its headings and its values
 * alike, so the two stay in step. Values bound for a delimited line go through LineValue before
 * Join, since nothing is quoted.
 */
#include "clientmgr/tools/ClientExports.h"

#include <algorithm>

#include "foundation/misc/MiscTextMoney.h"
#include "foundation/strings/HtmlEscape.h"
#include "foundation/strings/StrHelpers.h"

namespace ClientMgr {

namespace {

// A value made safe for one line of a delimited file: line breaks (and the
// separator's own character) would split the line or shift its columns.
std::string LineValue(std::string text, bool tabs)
{
    // Each character is replaced by one blank, so a "\r\n" inside a value leaves two blanks.
    for (char& c : text)
        if (c == '\r' || c == '\n' || (tabs && c == '\t')) c = ' ';
    // "Smith, John" becomes "Smith John" in a comma-separated line; a tab-delimited line keeps the
    // comma, which separates nothing there.
    if (!tabs) text.erase(std::remove(text.begin(), text.end(), ','), text.end());
    return text;
}

std::string Join(const std::vector<std::string>& values, const char* separator)
{
    std::string line;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Tests the position, not whether line is still empty: {"", "a"} has to give ",a", or a
        // blank first value would shift the columns after it.
        if (i > 0) line += separator;
        line += values[i];
    }
    return line;
}

}  // namespace

std::string BuildCustomizedExport(const std::vector<Tax::ClientRec>& clients, const std::vector<std::string>& columns,
                                  bool headings, const std::string& extension, const ClientCellText& cell)
{
    // Case is ignored here and for "csv" below, so "TXT" is treated as "txt".
    const bool tabValues = StrEqualNoCase(extension, "txt");
    const char* headingSeparator = StrEqualNoCase(extension, "csv") ? "," : "\t";
    std::string text;
    bool first = true;
    for (const Tax::ClientRec& client : clients) {
        if (client.getClientDisplayName(true).empty()) continue;
        // The heading waits for the first client with a display name, so an export without one is
        // an empty text. Column names are joined as they are, without LineValue.
        if (first && headings) text += Join(columns, headingSeparator) + "\r\n";
        first = false;
        std::vector<std::string> values;
        // A blank cell still adds its entry, so each client line has as many values as there are
        // columns.
        for (const std::string& column : columns) values.push_back(LineValue(cell(client, column), tabValues));
        text += Join(values, tabValues ? "\t" : ",") + "\r\n";
    }
    return text;
}

std::string BuildCustomReport(const std::vector<Tax::ClientRec>& clients, const std::vector<std::string>& columns,
                              const ClientCellText& cell)
{
    const std::string title = kCustomReportTitle;
    std::string page = "<HTML><HEAD><TITLE>" + title +
                       "</TITLE><HEAD>\r\n<BODY><CENTER>\r\n<TABLE BORDER=0><TR><TD ALIGN=CENTER><H2><FONT "
                       "COLOR=\"#000000\">" +
                       title + "</FONT></H2></TR><TR><TD>\r\n<TABLE BORDER=1 CELLPADDING=4>\r\n<TR>";
    for (const std::string& column : columns) page += "<TH>" + Tax::HtmlEscape(column) + "</TH>";
    page += "</TR><TR>";
    for (const Tax::ClientRec& client : clients) {
        // The same test as in BuildCustomizedExport, so both outputs cover the same clients.
        if (client.getClientDisplayName(true).empty()) continue;
        // The cell function gets the column name unescaped, as it identifies the column; only the
        // text it returns is escaped.
        for (const std::string& column : columns) page += "<TD>" + Tax::HtmlEscape(cell(client, column)) + "</TD>";
        page += "</TR>";
    }
    page += "</TABLE></TR></TABLE></CENTER></BODY></HTML>";
    return page;
}

namespace {

// How ColumnValue gets a column's text: Gain and Loss split one signed amount by its sign, Sum
// adds two fields of one form, Under17 and Qualified count copies of a form, and Empty reads
// nothing.
enum class Kind { Text, Gain, Loss, Sum, Under17, Qualified, Empty, FilingStatus };

// form and field are null for Empty only, and field2 is set for Sum only. ColumnValue passes them
// on as std::string, which must not be built from null, so a new row has to fill every member its
// kind reads.
struct ComprehensiveColumn {
    const char* heading;
    Kind kind;
    const char* form;
    const char* field;
    const char* field2;
};

// The order here is the order of the columns in the file. Headings and values are both read from
// this table, so moving a row moves both.
constexpr ComprehensiveColumn kColumns[] = {
    {"AGI", Kind::Text, "USF1040", "AGI", nullptr},
    {"Alimony Paid", Kind::Text, "USF1040", "AlimonyPaid", nullptr},
    {"Alimony Received", Kind::Text, "USF1040", "Alimony", nullptr},
    {"Alternate Minimum Tax", Kind::Text, "USF1040", "AMT", nullptr},
    {"Amount Owed", Kind::Text, "USF1040", "Owe", nullptr},
    {"Business Income", Kind::Text, "USF1040", "Business", nullptr},
    {"Capital Gains", Kind::Gain, "USF1040", "CapGain", nullptr},
    {"Capital Loss", Kind::Loss, "USF1040", "CapGain", nullptr},
    {"Capital Loss Carryover", Kind::Sum, "USWCapLoss", "CLCOLN8", "CLCOLN13"},
    {"Child Under 17", Kind::Under17, "USWDependents", "DepAge", nullptr},
    {"City", Kind::Text, "USF1040", "City", nullptr},
    {"Client Name", Kind::Text, "USF1040", "CombNames", nullptr},
    {"Client No", Kind::Empty, nullptr, nullptr, nullptr},
    {"Dependents", Kind::Qualified, "USWDependents", "DepQual", nullptr},
    {"Educator Expenses", Kind::Text, "USF1040", "EducatorExp", nullptr},
    {"Exemptions", Kind::Text, "USF1040", "L6d", nullptr},
    {"Farm Income", Kind::Text, "USF1040", "Farm", nullptr},
    {"Filing Status", Kind::FilingStatus, "USWPrepMnNm", "FilingStatusCount", nullptr},
    {"Home Apt No", Kind::Text, "USF1040", "Apt", nullptr},
    {"Mortgage Interest", Kind::Sum, "USSchA", "MortInt", "Sfm"},
    {"Moving Expenses", Kind::Text, "USF1040", "Moving", nullptr},
    {"Ordinary Dividends", Kind::Text, "USF1040", "Dividends", nullptr},
    {"Other Gains", Kind::Text, "USF1040", "OtherGain", nullptr},
    {"Passive Activity Loss", Kind::Text, "USF8582", "TotUnAllow", nullptr},
    {"Payments", Kind::Text, "USF1040", "TotPay", nullptr},
    {"Qualified Dividends", Kind::Text, "USF1040", "QualDivs", nullptr},
    {"Refund", Kind::Text, "USF1040", "Refund", nullptr},
    {"Rents/Royalties/Partnerships/etc.", Kind::Text, "USF1040", "Rent", nullptr},
    {"Self Emp Health Insurance", Kind::Text, "USF1040", "SEHealth", nullptr},
    {"Self Emp Tax", Kind::Text, "USF1040", "SETax", nullptr},
    {"SP DOB", Kind::Text, "USF1040", "SpouseBirth", nullptr},
    {"SP First Name", Kind::Text, "USF1040", "SpouseFirst", nullptr},
    {"SP IRA Deduction", Kind::Text, "USWIRA", "SPDedIRA", nullptr},
    {"SP IRA Distribution", Kind::Text, "USWRec", "SIRAInc", nullptr},
    {"SP Last Name", Kind::Text, "USF1040", "SpouseLast", nullptr},
    {"SP Pensions", Kind::Text, "USWRec", "Spension", nullptr},
    {"SP SEP Deduction", Kind::Text, "USWKeogh", "SPKeoghDed", nullptr},
    {"SP SSN", Kind::Text, "USF1040", "SpouseSSN", nullptr},
    {"State", Kind::Text, "USF1040", "StateAbb", nullptr},
    {"Street Address", Kind::Text, "USF1040", "Street", nullptr},
    {"Student Loan Interest", Kind::Text, "USWStudent", "TotInt", nullptr},
    {"Tax Exempt Interest", Kind::Text, "USF1040", "TEI", nullptr},
    {"Taxable Income", Kind::Text, "USF1040", "TaxInc", nullptr},
    {"Taxable Interest", Kind::Text, "USF1040", "Interest", nullptr},
    {"Taxable SS Benefits", Kind::Text, "USF1040", "TaxSSN", nullptr},
    {"TP DOB", Kind::Text, "USF1040", "YouBirth", nullptr},
    {"TP Email", Kind::Text, "USWEFWksht", "Email", nullptr},
    {"TP First Name", Kind::Text, "USF1040", "FirstName", nullptr},
    {"TP Home Phone", Kind::Text, "USF1040", "DayPhone", nullptr},
    {"TP IRA Deduction", Kind::Text, "USWIRA", "TPDedIRA", nullptr},
    {"TP IRA Distribution", Kind::Text, "USWRec", "TIRAInc", nullptr},
    {"TP Last Name", Kind::Text, "USF1040", "LastName", nullptr},
    {"TP Pensions", Kind::Text, "USWRec", "Tpension", nullptr},
    {"TP SEP Deduction", Kind::Text, "USWKeogh", "TpKeoghDed", nullptr},
    {"TP SSN", Kind::Text, "USF1040", "SSN", nullptr},
    {"Unemployment Compensation", Kind::Text, "USF1040", "Unemployment", nullptr},
    {"Wages", Kind::Text, "USF1040", "Wages", nullptr},
    {"Zip", Kind::Text, "USF1040", "ZipCode", nullptr},
};
// Stops the build when a row is added or lost, so that the column count cannot change unnoticed.
static_assert(std::size(kColumns) == 58);

// An amount as "-1234.56": sign, whole part, point, two digits.
std::string PlainAmount(std::int64_t cents)
{
    std::string text = Misc::FormatCents(cents, Misc::kCentsZeroCents);
    // Takes out thousands separators: "1,234.56" becomes "1234.56".
    text.erase(std::remove(text.begin(), text.end(), ','), text.end());
    return text;
}

std::string FilingStatusText(std::int32_t status)
{
    switch (status) {
    case 1: return "Single";
    case 2: return "Joint";
    case 3: return "Separate";
    case 4: return "Head of Household";
    case 5: return "Qualifying Widow";
    // Also taken for the 0 that ColumnValue passes when the return has no status, which leaves the
    // cell blank.
    default: return {};
    }
}

// Missing data gives an empty string rather than an error, so a column is never left out of the
// line.
std::string ColumnValue(const ComprehensiveColumn& column, IExportReturnValues& values)
{
    switch (column.kind) {
    case Kind::Text: return values.Text(column.form, column.field).value_or("");
    case Kind::Gain:
    case Kind::Loss: {
        const std::optional<std::int64_t> amount = values.Amount(column.form, column.field);
        if (!amount) return {};
        // For -250000 cents the Capital Gains column stays blank and Capital Loss shows -2500.00;
        // zero leaves both blank.
        if (column.kind == Kind::Gain ? *amount > 0 : *amount < 0) return PlainAmount(*amount);
        return {};
    }
    case Kind::Sum: {
        const std::optional<std::int64_t> a = values.Amount(column.form, column.field);
        const std::optional<std::int64_t> b = values.Amount(column.form, column.field2);
        // Both amounts must be there: a missing one blanks the cell instead of counting as zero.
        // 100000 and 25050 cents give 1250.50.
        return a && b ? PlainAmount(*a + *b) : std::string();
    }
    case Kind::Under17:
    case Kind::Qualified: {
        const std::vector<std::int32_t> copies = values.CopyInts(column.form, column.field);
        const auto count = std::count_if(copies.begin(), copies.end(), [&](std::int32_t value) {
            // Ages 16, 17 and 5 count as 2 under 17; the values 1, 0 and 2 count as 2 qualified.
            return column.kind == Kind::Under17 ? value < 17 : value > 0;
        });
        // A return without copies of the form shows "0", not a blank.
        return std::to_string(count);
    }
    case Kind::FilingStatus: return FilingStatusText(values.Int(column.form, column.field).value_or(0));
    case Kind::Empty: break;
    }
    return {};
}

}  // namespace

const std::vector<std::string>& ComprehensiveExportHeadings()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<std::string> headings = [] {
        std::vector<std::string> names;
        for (const ComprehensiveColumn& column : kColumns) names.emplace_back(column.heading);
        return names;
    }();
    return headings;
}

std::string ComprehensiveExportHeading()
{
    // Headings skip LineValue, so a heading in kColumns must not contain a comma.
    return Join(ComprehensiveExportHeadings(), ",") + "\r\n";
}

std::string ComprehensiveExportLine(IExportReturnValues& values)
{
    // Gets one entry per row of kColumns, blank ones included. With the commas inside values
    // removed, the finished line has exactly 57 commas.
    std::vector<std::string> line;
    // A comma or line break in a value (an address, a name) would shift the
    // columns of a comma-separated line.
    for (const ComprehensiveColumn& column : kColumns) line.push_back(LineValue(ColumnValue(column, values), false));
    return Join(line, ",");
}

}  // namespace ClientMgr

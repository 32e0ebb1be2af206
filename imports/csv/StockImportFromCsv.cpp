/*
 * Reads a broker's CSV into rows, draws the page's column-match table and turns the ticked rows
 * into capital-gain copies. LoadFile fills a CsvFile, and HandleRequest then acts on the posted
 * action number: the table is drawn from that CsvFile, the import moves it out. The import reads
 * the posted column kinds (CsvColumn numbers) and row indexes, has FillTransaction build a
 * transaction per row, and hands them together to CsvCapitalGainWriter. The CsvFile is the state
 * carried between requests, so a file must be loaded before either step, and again after an
 * import.
 */
#include "imports/csv/StockImportFromCsv.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <map>
#include <optional>

#include "foundation/dates/TaxDate.h"
#include "foundation/log/ILogger.h"
#include "foundation/misc/AmountMath.h"
#include "foundation/misc/MiscTextMoney.h"
#include "foundation/strings/HtmlEscape.h"
#include "foundation/strings/JsString.h"
#include "foundation/strings/PercentCoding.h"
#include "foundation/strings/StrHelpers.h"
#include "imports/ofxrecords/ImportSourceFields.h"
#include "modules/access/BulkWrite.h"
#include "modules/access/FormLocator.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/IFormManager.h"
#include "modules/product/QuorinProductInfo.h"
#include "store/refund/RefundSnapshot.h"

namespace Tax::StockCsv {

namespace {

using Row = CSVParser::Row;

constexpr const char* kScriptStart = "<script type=\"text/javascript\"><!--";
constexpr const char* kScriptEnd = "//--></script>";

bool Contains(const std::string& cell, std::string_view keyword)
{
    return CSVParser::ContainsNoCase(cell, keyword);
}

bool ContainsAny(const std::string& cell, std::initializer_list<std::string_view> keywords)
{
    return std::any_of(keywords.begin(), keywords.end(), [&](std::string_view k) { return Contains(cell, k); });
}

// Compares whole cells with their case, unlike Contains: a header holding just "Security
// Description" does not have the cell "Description".
bool HeaderHasCell(const Row& header, std::string_view text)
{
    return std::find(header.begin(), header.end(), text) != header.end();
}

// Blank means empty or spaces alone; a cell holding a tab counts as filled.
bool IsBlankCell(const std::string& cell)
{
    return cell.find_first_not_of(' ') == std::string::npos;
}

// The posted fields by name, the first pair of each name kept.
std::map<std::string, std::string, std::less<>> PostedPairs(std::string_view post)
{
    // The transparent std::less<> lets GetPostValue look a name up by string_view without building
    // a string.
    std::map<std::string, std::string, std::less<>> pairs;
    std::size_t start = 0;
    // With <=, an empty post or one ending in '&' gives one last empty pair; it has no '=' and is
    // dropped.
    while (start <= post.size()) {
        const std::size_t amp = post.find('&', start);
        const std::string_view pair = post.substr(start, amp == std::string_view::npos ? std::string_view::npos
                                                                                        : amp - start);
        // The split at '&' and '=' comes before the decoding. A value posted with %26 or %3D would
        // otherwise be cut at its own characters. A further '=' in the pair stays in the value.
        const std::size_t equals = pair.find('=');
        if (equals != std::string_view::npos) {
            std::string name;
            std::string value;
            PercentDecode(pair.substr(0, equals), name, {true, BadPercentEscape::Keep});
            PercentDecode(pair.substr(equals + 1), value, {true, BadPercentEscape::Keep});
            // emplace leaves an entry that is already there untouched, which is what keeps the
            // first pair of a name.
            pairs.emplace(std::move(name), std::move(value));
        }
        if (amp == std::string_view::npos) break;
        start = amp + 1;
    }
    return pairs;
}

int NumberOf(const std::string& value)
{
    // The clamp runs on the long, before the cast, so a huge number cannot wrap to a small or
    // negative int. "12abc" gives 12, "abc" gives 0, "-7" gives -1 and "99999999999" gives
    // 1073741824.
    return static_cast<int>(std::clamp<long>(std::strtol(value.c_str(), nullptr, 10), -1, 1L << 30));
}

// A missing field reads as 0, the same as a posted 0; for a column kind that is CsvColumn::None.
int PostedNumber(const std::map<std::string, std::string, std::less<>>& pairs, const std::string& name)
{
    const auto found = pairs.find(name);
    return found == pairs.end() ? 0 : NumberOf(found->second);
}

// The field of the first column of the kind; null when none or past the row.
const std::string* Cell(const Row& row, const std::vector<int>& kinds, CsvColumn kind)
{
    // The position in kinds is the column number. With kinds {4, 3, 4}, SalesProceeds (4) is
    // column 0 and column 2 is ignored. A posted number that is no CsvColumn value is never asked
    // for, so it needs no check. The pointer returned points into the row and lives no longer than
    // it.
    const auto found = std::find(kinds.begin(), kinds.end(), static_cast<int>(kind));
    if (found == kinds.end()) return nullptr;
    const auto column = static_cast<std::size_t>(found - kinds.begin());
    return column < row.size() ? &row[column] : nullptr;
}

std::string Text(const Row& row, const std::vector<int>& kinds, CsvColumn kind)
{
    const std::string* cell = Cell(row, kinds, kind);
    return cell == nullptr ? std::string() : StrTrimmed(*cell);
}

std::string Cut(std::string text, std::size_t most)
{
    if (text.size() > most) text.resize(most);
    return text;
}

// A quantity before the description, any other extra text after it.
std::string BuildDescription(const std::string& description, const std::string& additional)
{
    if (additional.empty()) return Cut(description, 80);
    std::string number = additional;
    // Commas go from the copy that is tested, so "1,000" counts as a number while the description
    // keeps it as written.
    std::erase(number, ',');
    double value = 0;
    const auto read = std::from_chars(number.data(), number.data() + number.size(), value);
    // The whole text must read as a number: "100" with "XYZ" gives "100 XYZ", but "100 shares"
    // gives "XYZ 100 shares". The cut to 80 comes after the joining, so a long description loses
    // its own end and not the quantity in front.
    const bool plainNumber = read.ec == std::errc() && read.ptr == number.data() + number.size();
    return Cut(plainNumber ? additional + " " + description : description + " " + additional, 80);
}

bool IsWashSale(std::string text)
{
    AsciiMakeUpper(text);
    if (text.empty()) return false;
    // The first letter alone settles "Yes", "True" and "X"; "Wash" must match whole or be followed
    // by a blank, as in "Wash Sale". "N", "No", "0" and "False" match nothing here and give false.
    return text == "W" || text == "1" || text.front() == 'Y' || text.front() == 'T' || text.front() == 'X' ||
           text == "YES" || text == "WASH" || text.find("WASH ") != std::string::npos;
}

// Long first: a text holding both LT and ST is long.
std::string HoldingPeriod(const std::string& text)
{
    if (text.empty()) return {};
    const char first = text.front();
    // The first character is tried before the keywords, so "1" is long and "0" is short. A text
    // such as "Held ST" passes the long test and is found by its keyword in the short one.
    if (first == 'L' || first == 'l' || first == '1' || ContainsAny(text, {"LONG", "LONG-TERM", "LT"})) return "L";
    if (first == 'S' || first == 's' || first == '0' || ContainsAny(text, {"SHORT", "SHORT-TERM", "ST"})) return "S";
    return {};
}

std::string Owner(const std::string& text)
{
    if (text.empty()) return {};
    if (StrEqualNoCase(text, "taxpayer") || StrEqualNoCase(text, "t")) return "T";
    if (StrEqualNoCase(text, "spouse") || StrEqualNoCase(text, "s")) return "S";
    if (StrEqualNoCase(text, "joint") || StrEqualNoCase(text, "j")) return "J";
    return Cut(text, 9);
}

std::string ReportingCategory(std::string text)
{
    // "Box A" becomes "A". Without the removal, the first character kept below would be the B of
    // "Box" whatever the category.
    StrReplaceAll(text, "Box ", "");
    StrReplaceAll(text, "box ", "");
    return text.empty() ? std::string() : text.substr(0, 1);
}

std::string DateText(const CsvDateParts& date)
{
    // ReadDate leaves the year 0 both for a cell that is no date and for "Various", so both come
    // out as empty text here.
    if (date.year == 0) return {};
    return TaxDate(date.day, date.month, date.year).GetText();
}

// Amounts go in as whole dollars.
void WriteAmount(FormLocator& copy, const char* field, std::int64_t cents)
{
    // RoundToDollars still answers in cents, hence the division: 123456 cents round to 123500 and
    // go in as "1235".
    copy.SetText(field, 0, std::to_string(AmountMath::RoundToDollars(cents) / 100));
}

IFormManager* FederalForms(CTaxModuleManager* host)
{
    CTaxModule* federal = host != nullptr ? host->GetFederalModule() : nullptr;
    return federal != nullptr ? federal->GetFormManager() : nullptr;
}

void WriteTransaction(const CsvStockTransaction& sale, FormLocator& copy, const QuorinProductInfo* product)
{
    // Without product information the return is treated as an individual one: the owner is
    // written, and so is the withholding below.
    const bool business = product != nullptr && product->isBusinessReturn();
    if (!business) copy.SetText("CSVOwner", 0, sale.owner);
    copy.SetText("CSVRepCat", 0, sale.reportingCategory);
    WriteAmount(copy, "CSVBasis", sale.costBasis);
    // A sale date of "Various" is no date.
    copy.SetText("CSVSold", 0, DateText(sale.dateSold));
    copy.SetText("CSVDescription", 0, sale.description);
    WriteAmount(copy, "CSVSales", sale.salesProceeds);
    WriteAmount(copy, "CSVAdjAmt", sale.adjustmentAmount);
    copy.SetText("CSVAcquired", 0, sale.dateAcquired.various ? std::string("Various") : DateText(sale.dateAcquired));
    copy.SetText("CSVHoldingPer", 0, sale.holdingPeriod);
    // The wash field is set just for a wash sale; otherwise it is left as the new copy has it.
    if (sale.washSale) copy.SetText("CSVWash", 0, "W");
    copy.SetText("CSVAdjCode", 0, sale.adjustmentCode);
    if (product == nullptr || product->is1040() || product->is1041())
        WriteAmount(copy, "CSVFedWH", sale.federalWithheld);
}

// Starts with its own blank, so it goes right after "<td" and before any further attribute.
void AppendCellClass(std::string& out, std::string_view cls)
{
    out += " className=\"";
    out += cls;
    out += "\" class=\"";
    out += cls;
    out += "\"";
}

}  // namespace

const std::vector<std::string>& HeaderKeywords()
{
    static const std::vector<std::string> keywords = {"DESCRIPTION", "SECURITY", "STOCK", "SYMBOL", "DATE",
                                                      "COST",        "PROCEEDS", "OWNER", "CODE"};
    return keywords;
}

bool LoadFile(std::string_view bytes, CsvFile& file, std::string& message, std::string* lineNotes)
{
    // Emptied first and filled just before the successful return, so a failure on the way leaves
    // no rows of this file or of an earlier one.
    file = CsvFile();
    if (lineNotes != nullptr) lineNotes->clear();
    CSVParser::Table table;
    if (!CSVParser(bytes).Scan(bytes, HeaderKeywords(), table, kMostRows)) {
        message = CSVParser::DescribeFailure(table);
        return false;
    }
    if (table.cut) {
        message = kTooManyRows;
        return false;
    }
    // The widest column any row (the header is one) fills; cells past it
    // are blank everywhere and would only cost the page markup.
    std::size_t used = 0;
    // Each row is searched from its end back to the widest column found so far. With used at 5, a
    // row of 8 cells whose last filled one is the 6th raises it to 6; a row of 5 or fewer is not
    // looked at.
    for (const Row& row : table.rows)
        for (std::size_t j = row.size(); j > used; --j)
            if (!IsBlankCell(row[j - 1])) {
                used = j;
                break;
            }
    if (used == 0) {
        message = CSVParser::kScanFailed;  // blank cells only: nothing to import
        return false;
    }
    if (used > kMostColumns) {
        message = kTooManyColumns;
        return false;
    }
    std::size_t cells = 0;
    for (Row& row : table.rows) {
        // Rows are just shortened, never padded, so rows may differ in length and later code must
        // check a column against the row's own size. The cells are counted after the cut, so
        // trailing blank columns do not use up kMostCells.
        if (row.size() > used) row.resize(used);
        cells += row.size();
    }
    if (table.header.size() > used) table.header.resize(used);
    if (cells > kMostCells) {
        message = kTooManyCells;
        return false;
    }
    file.header = std::move(table.header);
    file.rows = std::move(table.rows);
    if (lineNotes != nullptr) *lineNotes = CSVParser::DescribeNotes(table);
    return true;
}

CsvColumn DetectColumn(const Row& header, std::size_t column)
{
    // A row may be wider than the header; its extra columns have no heading and get no kind.
    if (column >= header.size()) return CsvColumn::None;
    const std::string& cell = header[column];
    // The tests run from top to bottom and the first match wins. Many keywords are parts of
    // others, so moving a test changes the kind of headings that fit more than one.
    if (Contains(cell, "DESCRIPTION")) return CsvColumn::Description;
    // "Security" and "Symbol" serve as the description only while the header has no better column
    // for it, so that the better one is not beaten by a symbol column standing further left.
    if (Contains(cell, "SECURITY") && !HeaderHasCell(header, "Transaction Description")) return CsvColumn::Description;
    if (Contains(cell, "SYMBOL") && !HeaderHasCell(header, "Description") &&
        !HeaderHasCell(header, "Security Description"))
        return CsvColumn::Description;
    if (ContainsAny(cell, {"QUANTITY", "QTY", "SHARES"})) return CsvColumn::AdditionalDescription;
    // Must come before the proceeds test, whose "AMOUNT" would also match "Adjustment Amount".
    // "Adjustment Code" passes on to the CODE test near the end.
    if (Contains(cell, "ADJUSTMENT AMOUNT") || (Contains(cell, "ADJUSTMENT") && !Contains(cell, "CODE")))
        return CsvColumn::AdjAmount;
    if (!Contains(cell, "SHARE") && ContainsAny(cell, {"AMOUNT", "ADJ PROCEEDS", "PROCEEDS", "NET AMOUNT", "SALES"}))
        return CsvColumn::SalesProceeds;
    // Must come before the sale-date test: its plain "DATE" would take "Date Acquired" as well.
    if (ContainsAny(cell, {"OPEN DATE", "DATE ACQUIRED", "ACQUIRED DATE", "PURCHASED", "OPENED DATE"}))
        return CsvColumn::DateAcquired;
    // Only the space-less SETTLEDDATE is kept out; "Settled Date" is a sale date.
    if (!Contains(cell, "SETTLEDDATE") &&
        ContainsAny(cell, {"DATE", "CLOSE DATE", "CLOSED DATE", "DATE SOLD", "TRADE DATE"}))
        return CsvColumn::DateSold;
    if (ContainsAny(cell, {"WITHHELD", "WITHHOLD"})) return CsvColumn::FederalTaxWithheld;
    // A heading with "SHARE", such as "Cost per Share", is a unit price and not the basis of the
    // sale, so it is kept out, as the proceeds test does.
    if (!Contains(cell, "SHARE") && !Contains(cell, "UNADJUSTED") && ContainsAny(cell, {"ADJ COST", "COST", "COSTBASIS"}))
        return CsvColumn::CostBasis;
    if (ContainsAny(cell, {"WASH", "WASH SALE"})) return CsvColumn::WashSale;
    if (ContainsAny(cell, {"CATEGORY", "REPORTING CATEGORY"})) return CsvColumn::ReportingCategory;
    // "Long-Term Gain/Loss" contains "TERM" but holds an amount, not a holding period.
    if (!Contains(cell, "GAIN/LOSS") &&
        ContainsAny(cell, {"L-T / S-T", "L-T/S-T", "LT / ST", "LT/ST", "ST/LT", "TERM", "LONG/SHORT", "LONG / SHORT",
                           "LONG-TERM / SHORT-TERM", "LONG-TERM/SHORT-TERM", "HOLDING"}))
        return CsvColumn::LongShort;
    // "ActionId" and "RecordType" match the broad "ACTION" and "TYPE", so they are turned away
    // here and get no kind.
    if (ContainsAny(cell, {"TRAN", "TYPE", "ORDER TYPE", "ACTIVITY", "ACTIONNAMEUS", "ACTION"}))
        return ContainsAny(cell, {"ACTIONID", "RECORDTYPE", "TRANSACTION DESCRIPTION"}) ? CsvColumn::None
                                                                                       : CsvColumn::TransactionType;
    if (Contains(cell, "OWNER")) return CsvColumn::CSVOwner;
    if (Contains(cell, "CODE")) return CsvColumn::Code;
    return CsvColumn::None;
}

std::size_t ColumnCount(const CSVParser::Rows& rows)
{
    std::size_t most = 0;
    for (const Row& row : rows)
        most = std::max(most, row.size());
    return most;
}

bool RowLooksLikeData(const Row& row, std::size_t columnCount)
{
    bool hasDate = false;
    std::size_t filled = 0;
    for (const std::string& cell : row) {
        if (!hasDate && !TaxDate(cell.c_str()).IsBlank()) hasDate = true;
        if (!IsBlankCell(cell)) ++filled;
    }
    // The division drops the fraction: of 9 columns, 4 filled cells are enough.
    return hasDate && filled >= columnCount / 2;
}

std::string WriteMatchTable(const CsvFile& file, int existingCopies, bool businessReturn)
{
    if (file.rows.empty()) return {};
    const std::size_t columns = ColumnCount(file.rows);
    std::string out;
    // A size estimate to spare regrowth, not a limit: 100 rows of 10 columns reserve 121,024
    // bytes.
    out.reserve(1024 + file.rows.size() * (400 + columns * 80));
    const std::string copies = std::to_string(existingCopies);
    out += kScriptStart;
    out += "\nparent.totalCopies = " + copies + ";\nparent.existingCopies = " + copies +
           ";\nparent.maxCopies = " + std::to_string(kMaxCopies) + ";\nparent.taxYear = 2016;\n";
    out += kScriptEnd;
    out += "\n<div id=\"colMatchTableDiv\"><table id=\"colMatchTable\" cellpadding=\"0\" cellspacing=\"0\" "
           "border=\"0\"><tr>\n";
    for (std::size_t j = 0; j < columns; ++j) {
        CsvColumn kind = DetectColumn(file.header, j);
        if (kind == CsvColumn::CSVOwner && businessReturn) kind = CsvColumn::None;
        // The id carries the column and the suggested kind: column 2 taken for a sale date is
        // "lb2_3". The list itself is written without options. The import post names the column
        // without the suffix, as "lb2".
        const std::string list = "lb" + std::to_string(j) + "_" + std::to_string(static_cast<int>(kind));
        // Two leading cells, for the import tick and the row selection, stand before the first
        // data column. The body rows add the same two at their first cell; change both places
        // together or the columns shift.
        if (j == 0) {
            out += "<td";
            AppendCellClass(out, "importHead");
            out += " id=\"import0\"><input type=\"checkbox\" id=\"importAll\" onclick=\"onImportAll()\" "
                   "style=\"visibility:visible;display:inline;\" /><b>Import</b></td>\n<td";
            AppendCellClass(out, "selectHead");
            out += " id=\"selectCol0\">\n";
        }
        out += "<td";
        AppendCellClass(out, "userHeadingHighlight2");
        out += "><div style=\"visibility:hidden;\" id=\"txt" + list + "\"></div><select id=\"" + list +
               "\" onchange=\"onListChanged('" + list + "')\"></select></td>\n";
    }
    std::size_t n = 0;
    for (const Row& row : file.rows) {
        // Ids of the body rows count from 1, as 0 belongs to the heading row, while ImportRows
        // takes row indexes from 0: rows[0] has the box "ic1".
        ++n;
        const std::string number = std::to_string(n);
        // The class affects the page alone. ImportRows does not repeat this test, so a row marked
        // disabledData is imported if the post names it.
        const char* cls = RowLooksLikeData(row, columns) ? "userData" : "disabledData";
        // Closes the row before, the heading row at first; the last row is closed after the loop.
        out += "</tr><tr>";
        for (std::size_t j = 0; j < row.size(); ++j) {
            if (j == 0) {
                out += "<td";
                AppendCellClass(out, "import");
                out += " id=\"import" + number + "\"><div style=\"visibility:hidden;\" id=\"divic" + number +
                       "\"></div><input type=\"checkbox\" id=\"ic" + number + "\" onclick=\"onImportClicked('ic" +
                       number + "')\" /></td>\n<td";
                AppendCellClass(out, "select");
                out += " id=\"selectCol" + number + "\"><font><input type=\"checkbox\" name=\"checkbox\" id=\"x" +
                       number + "\" onclick=\"javascript:selectStock(this);\" /></font></td>\n";
            }
            out += "<td";
            AppendCellClass(out, cls);
            out += "><font>";
            if (IsBlankCell(row[j]))
                out += "&nbsp;";
            else
                AppendHtmlEscaped(out, StrTrimView(row[j], " "));
            out += "</font></td>\n";
        }
    }
    out += "</tr></table></div>\n";
    out += kScriptStart;
    out += "\n";
    out += kScriptEnd;
    out += "\n";
    return out;
}

std::string WriteErrorScript(std::string_view message)
{
    std::string out = kScriptStart;
    out += "\nalert(";
    // JsStringLiteral brings the quotes, so none are written around the message.
    out += JsStringLiteral(message);
    out += ");\nhistory.go(-1);\n";
    out += kScriptEnd;
    out += "\n";
    return out;
}

std::string WriteRedirectToMatchPage()
{
    return std::string(kScriptStart) + "\ndocument.location=\"matchColumnCsvForStockImport.asp\"\n" + kScriptEnd + "\n";
}

std::string WriteCompletionScript(bool succeeded)
{
    return std::string(kScriptStart) +
           "\nparent.document.location=\"../introduction/csvForStockImportComplete.asp?status=" +
           (succeeded ? "1" : "0") + "&t=\" + new Date().getTime();\n" + kScriptEnd + "\n";
}

std::string GetPostValue(std::string_view post, std::string_view name)
{
    // Splits and decodes the whole post on every call. ImportRows, which needs a field per column
    // and row, builds the pairs once instead.
    const auto pairs = PostedPairs(post);
    const auto found = pairs.find(name);
    return found == pairs.end() ? std::string() : found->second;
}

int GetPostNumber(std::string_view post, std::string_view name)
{
    return NumberOf(GetPostValue(post, name));
}

std::int64_t ReadAmount(const std::string& cell)
{
    std::string text = cell;
    // "($1,234.56)" becomes "-1,234.56)" and reads as -123456 cents; "(5)" becomes "-5)". In
    // "-$12.30" the branch below takes out the second character, leaving "-12.30".
    if (!text.empty() && text.front() == '(') {
        // The closing ")" stays: the money reading stops at it.
        if (text.size() > 2 && text[1] == '$')
            text.replace(0, 2, "-");
        else
            text[0] = '-';
    } else if (text.size() > 2 && text.starts_with("-$")) {
        text.erase(1, 1);
    }
    if (!text.empty() && text.front() == '$') text.erase(0, 1);
    // Blanks left after the "$" go too, so "$ 5" reads as "5". For blanks alone the search finds
    // nothing and min turns that into the full length, leaving an empty text.
    text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
    return ParseMoneyToCents(text.c_str());
}

CsvDateParts ReadDate(const std::string& cell)
{
    CsvDateParts parts;
    // Found anywhere in the cell and in any case. The numbers stay 0, so code that needs a date
    // must look at `various` before it takes the year 0 as absent.
    if (AsciiUpper(cell).find("VARIOUS") != std::string::npos) {
        parts.various = true;
        return parts;
    }
    const TaxDate date(cell.c_str());
    // A cell that is no calendar date is no error: the parts stay 0 and the row is imported with
    // the date empty.
    if (date.IsCalendarDate()) {
        parts.year = date.GetYear();
        parts.month = date.GetMonth();
        parts.day = date.GetDay();
    }
    return parts;
}

CsvStockTransaction FillTransaction(const Row& row, const std::vector<int>& kinds)
{
    const auto text = [&](CsvColumn kind) { return Text(row, kinds, kind); };
    // Amounts and dates are read from the cell as it is.
    const auto raw = [&](CsvColumn kind) {
        const std::string* cell = Cell(row, kinds, kind);
        return cell == nullptr ? std::string() : *cell;
    };
    // A column posted as TransactionType is not read: the transaction has no member for it.
    CsvStockTransaction sale;
    sale.description = BuildDescription(text(CsvColumn::Description), text(CsvColumn::AdditionalDescription));
    sale.dateSold = ReadDate(raw(CsvColumn::DateSold));
    sale.salesProceeds = ReadAmount(raw(CsvColumn::SalesProceeds));
    sale.adjustmentAmount = ReadAmount(raw(CsvColumn::AdjAmount));
    sale.dateAcquired = ReadDate(raw(CsvColumn::DateAcquired));
    sale.costBasis = ReadAmount(raw(CsvColumn::CostBasis));
    sale.washSale = IsWashSale(text(CsvColumn::WashSale));
    sale.federalWithheld = ReadAmount(raw(CsvColumn::FederalTaxWithheld));
    sale.holdingPeriod = HoldingPeriod(text(CsvColumn::LongShort));
    sale.adjustmentCode = Cut(text(CsvColumn::Code), 9);
    sale.owner = Owner(text(CsvColumn::CSVOwner));
    sale.reportingCategory = ReportingCategory(text(CsvColumn::ReportingCategory));
    return sale;
}

CsvImportResult CsvCapitalGainWriter::WriteTransactions(const std::vector<CsvStockTransaction>& transactions,
                                                        CTaxModuleManager* host)
{
    CsvImportResult result;
    // Success means the posted rows were valid, not that all were written. A full form or a return
    // without the form still answers true, and rowsLeftOut tells the difference.
    result.succeeded = true;
    IFormManager* forms = FederalForms(host);
    const std::uint16_t formId = forms != nullptr ? forms->GetFormId(kSaleForm) : 0;
    if (formId != 0) {
        // A form id other than 0 implies a form manager, and that a host, so host needs no null
        // check in this branch.
        const QuorinProductInfo* product = host->GetProductInfo();
        const std::int64_t most = forms->GetMaxCopies(formId);
        // Counts the copies anew at each call, as the loop adds to them. A maximum of 0 or less
        // means no limit.
        const auto full = [&] { return most > 0 && forms->GetCopyCount(formId) >= most; };
        {
            // Every sale's fields, then one recalculation of the return.
            ModuleAccess::BulkWrite bulk(host);
            for (const CsvStockTransaction& sale : transactions) {
                std::optional<FormLocator> copy;
                if (!full()) copy = Misc::AddImportedCopy(host, kSaleForm, "CSVImport");
                // Empty when the form is full or the copy could not be added. Either way the loop
                // ends and the rest count as left out: 10 sales with 7 copies added leave 3.
                if (!copy) break;
                WriteTransaction(sale, *copy, product);
                ++result.copiesAdded;
            }
        }
        result.rowsLeftOut = static_cast<int>(transactions.size()) - result.copiesAdded;
        // Also true when the last sale just fills the form, with rowsLeftOut at 0.
        result.limitReached = full();
    } else if (!transactions.empty()) {
        result.rowsLeftOut = static_cast<int>(transactions.size());
        Log(2, "Tax::StockCsv::CsvCapitalGainWriter::WriteTransactions: the return has no capital-gain form");
    }
    // Recorded even if no copy was added; the refusals in ImportRows return before they get here.
    if (RefundSnapshot* history = host != nullptr ? host->GetRefundSnapshot() : nullptr)
        history->RecordChange(RefundSnapshot::MakeChange(RefundChangeStockImport, "CSV Stock Import"));
    return result;
}

CsvImportResult ImportRows(CsvFile& file, std::string_view post, CTaxModuleManager* host)
{
    // Taken before any check, so a refused import also uses up the file. The assignment that
    // follows is needed because a moved-from vector is not promised to be empty.
    const CsvFile taken = std::move(file);
    file = CsvFile();
    const auto pairs = PostedPairs(post);
    // The counts are the post's word: no more columns than the file has are
    // read, and a post naming more rows than it has imports nothing, so the
    // work stays bounded by the file, not by a number.
    std::vector<int> kinds;
    // A negative count becomes -1 and the loop does not run, leaving every kind unset.
    const int columns = std::min(PostedNumber(pairs, "lbCount"), static_cast<int>(ColumnCount(taken.rows)));
    for (int i = 0; i < columns; ++i)
        kinds.push_back(PostedNumber(pairs, "lb" + std::to_string(i)));
    std::vector<CsvStockTransaction> sales;
    const int count = PostedNumber(pairs, "importRowCount");
    if (count > static_cast<int>(taken.rows.size())) {
        Log(2, ("Tax::StockCsv::ImportRows: the post names " + std::to_string(count) + " rows of a file of " +
                std::to_string(taken.rows.size()) + "; nothing imported")
                   .c_str());
        // The default result has succeeded false, which HandleRequest turns into status 0 on the
        // completion page.
        return {};
    }
    for (int k = 0; k < count; ++k) {
        // Indexes are taken in the posted order, and a row named twice gives two transactions.
        const int index = PostedNumber(pairs, "importRow" + std::to_string(k));
        if (index < 0 || static_cast<std::size_t>(index) >= taken.rows.size()) {
            Log(2, ("Tax::StockCsv::ImportRows: the post names row " + std::to_string(index) + " of " +
                    std::to_string(taken.rows.size()) + "; nothing imported")
                       .c_str());
            return {};
        }
        // The transactions are just collected here, as a later index may still refuse the whole
        // post.
        sales.push_back(FillTransaction(taken.rows[static_cast<std::size_t>(index)], kinds));
    }
    return CsvCapitalGainWriter::WriteTransactions(sales, host);
}

CsvRequestReply HandleRequest(CsvFile& file, std::string_view post, CTaxModuleManager* host)
{
    CsvRequestReply reply;
    reply.action = GetPostNumber(post, "action");
    switch (reply.action) {
    case 2: {
        IFormManager* forms = FederalForms(host);
        const std::uint16_t formId = forms != nullptr ? forms->GetFormId(kSaleForm) : 0;
        // Without a host, federal module or form the page is told of 0 existing copies and the
        // table is still drawn.
        const int existing = formId != 0 ? forms->GetCopyCount(formId) : 0;
        const QuorinProductInfo* product = host != nullptr ? host->GetProductInfo() : nullptr;
        reply.page = WriteMatchTable(file, existing, product != nullptr && product->isBusinessReturn());
        break;
    }
    // Accepted without work: the page stays empty and the file is kept for a later import.
    case 3:
        break;
    case 4:
        reply.import = ImportRows(file, post, host);
        reply.page = WriteCompletionScript(reply.import.succeeded);
        break;
    // A post without an action, or with one that is no number, reads as 0 and ends here.
    default:
        reply.page = WriteErrorScript(kUnspecifiedError);
        break;
    }
    return reply;
}

}  // namespace Tax::StockCsv

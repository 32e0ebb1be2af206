/*
 * Brings an accounting export in CSV form onto the federal module's forms in two steps.
 * BuildMatchTable turns the CSV text into an HTML table whose rows carry hidden account, credit
 * and debit inputs and a tax-line select. Import takes the posted fields, loads the mapping again,
 * reads the rows, sums them by tax line, and clears the mapped fields before it writes the sums.
 * The steps are tied by the order of the mapping's form field keys: a select posts a key's
 * position counted from 1, so both steps must see the same mapping block. Amounts are held in
 * cents until WriteAmounts rounds them.
 */
#include "imports/acctg/BusinessCsvImporter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "foundation/constants/ReturnTypeTexts.h"
#include "foundation/log/ILogger.h"
#include "foundation/misc/AmountMath.h"
#include "foundation/misc/MiscTextMoney.h"
#include "foundation/strings/HtmlEscape.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/access/BulkWrite.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/host/ModuleFiles.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ImportedValue.h"
#include "modules/interface/ModuleConstants.h"
#include "modules/product/ProductInfo.h"
#include "modules/product/QuorinProductInfo.h"
#include "platform/core/Folders.h"
#include "store/refund/RefundSnapshot.h"

namespace Tax {

namespace {

constexpr const char* kBlanks = " \t\r\n";
constexpr const char* kOtherItems = "Total Other Items";
// One byte, the code page's form of the separator; NormalizeAccountName turns the two-byte UTF-8
// form into it first.
constexpr char kMiddleDot = '\xB7';

xstring Trimmed(std::string_view text)
{
    return xstring(StrTrimmed(text, kBlanks));
}

// The decimal value of a text's leading digits (a sign allowed); 0 when
// none, held to the int range.
int LeadingNumber(std::string_view text)
{
    text = StrTrimView(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    long long value = 0;
    for (const char c : text) {
        if (!AsciiIsDigit(c)) break;
        // Capping at every digit, not once at the end, keeps value * 10 far inside long long
        // however many digits the text has. The negated cap, -2147483647, still fits an int.
        value = std::min<long long>(value * 10 + (c - '0'), 2147483647LL);
    }
    return static_cast<int>(negative ? -value : value);
}

// A missing field reads the same as an empty one. The result refers either to the map's own text
// or to the static empty one, so it must not outlive the map.
const xstring& Posted(const AcctgPosted& posted, const std::string& name)
{
    static const xstring empty;
    const auto found = posted.find(xstring(name));
    return found != posted.end() ? found->second : empty;
}

// A total row ends the account list in BuildMatchTable. The word is looked for in the first cell
// without a colon and in the second cell with one, since the second cell may be a plain data
// column.
bool IsTotalRow(const CSVParser::Row& row)
{
    const auto is = [](const std::string& cell, const char* word) {
        return StrEqualNoCase(StrTrimView(cell, kBlanks), word);
    };
    if (!row.empty() && (is(row[0], "TOTAL") || is(row[0], "totals"))) return true;
    return row.size() > 1 && (is(row[1], "Total:") || is(row[1], "totals:"));
}

// The last cell position whose text is one of the aliases (any case).
void FindColumn(const CSVParser::Row& row, const std::vector<xstring>& aliases, std::size_t& column)
{
    for (std::size_t c = 0; c < row.size(); ++c) {
        // Only the cell is put in upper case, so the aliases must be held in upper case to match.
        // When no cell matches, column keeps the value it came in with.
        const std::string upper = AsciiUpper(row[c]);
        if (std::find(aliases.begin(), aliases.end(), upper) != aliases.end()) column = c;
    }
}

// An amount cell's decimals: two kept, one or none filled up.
void FixDecimals(xstring& q)
{
    const std::size_t d = q.find('.');
    const std::size_t n = q.size();
    if (d == std::string::npos) return;
    // Extra decimals are cut, not rounded: "12.345" becomes "12.34", "12.5" becomes "12.50" and
    // "12." becomes "12.00". The tests on n come first because n is unsigned and n - 3 would wrap
    // for a short text.
    if (n > 3 && d < n - 3)
        q.resize(d + 3);
    else if (n > 1 && d == n - 2)
        q += "0";
    else if (n > 1 && d == n - 1)
        q += "00";
}

// Each table has one entry more than its headings, and its entries add up to ten. Any count other
// than 3 or 4 uses the table for five, so the caller must cut the headings to five first.
const char* WidthTag(std::size_t headings, std::size_t position)
{
    // Widths in tens of percent by the number of headings; the last is the tax line's.
    static const int three[] = {4, 1, 1, 4};
    static const int four[] = {2, 3, 1, 1, 3};
    static const int five[] = {1, 3, 1, 1, 1, 3};
    const int* widths = headings == 3 ? three : headings == 4 ? four : five;
    switch (widths[std::min<std::size_t>(position, headings)]) {
    case 1: return "<th width=\"10%\">";
    case 2: return "<th width=\"20%\">";
    case 3: return "<th width=\"30%\">";
    default: return "<th width=\"40%\">";
    }
}

// The default line of an account: the first tax-line line whose key is the
// ending of the account the longest matching key gives.
const xstring* DefaultLine(const ParseHtpBusCSV& mapping, const xstring& account)
{
    for (const xstring& key : mapping.GetTaxLineKeys()) {
        // The ending has the key's length, or is the whole account when the account is shorter
        // than the key.
        const std::string_view ending =
            std::string_view(account).substr(account.size() > key.size() ? account.size() - key.size() : 0);
        // The first key that matches settles the result: if no line belongs to it the answer is
        // null and later keys are not tried. The keys must therefore come longest first for the
        // longest match to win.
        if (!StrEqualNoCase(ending, key)) continue;
        for (const xstring& line : mapping.GetTaxLineLines()) {
            // A line reads as an account ending, "=", and a form field key. The part before the
            // sign is matched here; WriteTaxLineCell takes the part after it as the preselected
            // choice.
            if (StrEqualNoCase(Trimmed(line.GetField(1, '=')), ending)) return &line;
        }
        return nullptr;
    }
    return nullptr;
}

// Writes the last cell of a row and also closes the row that BuildMatchTable opened. Option values
// are the contract with ReadPostedRows: 0 is no choice, 1 to n are the mapping's keys in order,
// and n + 1 and n + 2 are the two choices that import nothing.
void WriteTaxLineCell(std::string& out, const ParseHtpBusCSV& mapping, const xstring& account, int i)
{
    const std::string number = std::to_string(i);
    out += "<td><select id=\"formMap" + number + "\" class=\"form-control\" name=\"formMap" + number +
           "\" onFocus=\"stayActive(this);keepAlive();\" onChange=\"removeActive(this);\" "
           "onBlur=\"checkActive(this);\"><option value=\"0\">- Please select one -</option>";
    const xstring* line = DefaultLine(mapping, account);
    const xstring chosen = line != nullptr ? Trimmed(line->GetField(2, '=')) : xstring();
    const std::vector<xstring>& keys = mapping.GetFormFieldKeys();
    const std::size_t n = keys.size();
    out += "<optgroup label=\"Not For Import\"><option value=\"" + std::to_string(n + 1) +
           "\">Not Tax Related - Not Imported</option><option value=\"" + std::to_string(n + 2) +
           "\">Unassigned/Not Found - Not Imported</option></optgroup>";
    bool open = false;
    // Once a key without a colon is met, it and all keys after it go into the manual group with
    // their full text, even those that have a colon. Keys with a group must come first in the
    // mapping.
    bool manual = false;
    std::string label;
    for (std::size_t k = 1; k <= n; ++k) {
        const xstring& key = keys[k - 1];
        std::string text;
        const std::size_t colon = key.find(':');
        if (colon != std::string::npos && !manual) {
            const std::string group = StrTrimmed(std::string_view(key).substr(0, colon), kBlanks);
            const std::size_t next = key.find(':', colon + 1);
            // Only the text between the first and second colon is shown: "Income: Sales: x" gives
            // the group "Income" and the option "Sales".
            text = StrTrimmed(std::string_view(key).substr(colon + 1, next == std::string::npos
                                                                          ? std::string::npos
                                                                          : next - colon - 1),
                              kBlanks);
            // A group is opened whenever the label differs from the previous key's, so keys of one
            // group must stand next to each other to share one heading.
            if (!open || group != label) {
                if (open) out += "</optgroup>";
                out += "<optgroup label=\"" + HtmlEscape(group) + "\">";
                open = true;
                label = group;
            }
        } else {
            if (!manual) {
                if (open) out += "</optgroup>";
                out += "<optgroup label=\"Manual Entry Required\">";
                open = true;
                manual = true;
            }
            text = key;
        }
        out += "<option";
        const xstring kind = mapping.ClassOf(key);
        if (!kind.empty()) out += " class=\"" + HtmlEscape(AsciiLower(kind)) + "\"";
        out += " value=\"" + std::to_string(k) + "\"";
        // When the default line names a key the mapping does not hold, no option is marked as
        // selected.
        if (line != nullptr && StrEqualNoCase(chosen, key)) out += " selected=\"selected\"";
        out += ">" + HtmlEscape(text) + "</option>";
    }
    out += open ? "</optgroup></select></td></tr>" : "</select></td></tr>";
}

IFormManager* FederalForms(CTaxModuleManager* host)
{
    CTaxModule* federal = host != nullptr ? host->GetFederalModule() : nullptr;
    return federal != nullptr ? federal->GetFormManager() : nullptr;
}

// Calls `visit` (copy, field id, description copy or null, description
// field id or 0) for every field the block's targets can write.
template <typename Visit>
void ForEachMappedField(const ParseHtpBusCSV& mapping, IFormManager* forms, Visit visit)
{
    for (const xstring& key : mapping.GetFormFieldKeys()) {
        const BusinessCSVTarget target = BusinessCSVImporter::TargetParts(mapping.TargetOf(key));
        // Targets with no value, an unknown form or a copy that does not exist are passed over.
        // Copies are only looked up here, never added, so checking or clearing does not create
        // forms.
        if (target.none) continue;
        const std::uint16_t formId = forms->GetFormId(target.form.c_str());
        if (formId == 0) continue;
        ICalcForm* copy = forms->GetFormCopy(formId, static_cast<std::uint16_t>(target.copy));
        if (copy == nullptr) continue;
        // Without a description form the target is one field at a fixed row. With one it is a
        // list, walked row by row below.
        if (target.descriptionForm.empty()) {
            visit(copy, forms->GetFieldId(formId, target.field.c_str(), static_cast<std::uint16_t>(target.row)),
                  nullptr, 0);
            continue;
        }
        const std::uint16_t descriptionId = forms->GetFormId(target.descriptionForm.c_str());
        ICalcForm* description =
            descriptionId != 0 ? forms->GetFormCopy(descriptionId, static_cast<std::uint16_t>(target.copy)) : nullptr;
        // The rows of a list run from 0 until the form has no field for the next one. The counter
        // is wider than 16 bits so that the loop can end after 0xFFFF instead of wrapping back to
        // 0.
        for (std::uint32_t n = 0; n <= 0xFFFF; ++n) {
            const auto row = static_cast<std::uint16_t>(n);
            const std::uint16_t id = forms->GetFieldId(formId, target.field.c_str(), row);
            if (id == 0) break;
            visit(copy, id, description,
                  description != nullptr ? forms->GetFieldId(descriptionId, target.descriptionField.c_str(), row) : 0);
        }
    }
}

// A null copy, a zero id and a field that is not there all count as holding nothing, so visitors
// can pass on what ForEachMappedField gives them unchecked.
bool HoldsValue(ICalcForm* copy, std::uint16_t id)
{
    ICalcField* field = copy != nullptr && id != 0 ? copy->GetField(id) : nullptr;
    return field != nullptr && field->HasValue() > 0;
}

}  // namespace

bool IsBlankCell(std::string_view text)
{
    return StrTrimView(text, kBlanks).empty();
}

// Throws std::invalid_argument for a text that does not start with a finite number in range;
// BuildMatchTable catches it and turns down the whole file. An empty cell passes, as an account
// often has only a debit or only a credit.
void CheckAmountText(const std::string& text)
{
    if (text.empty()) return;
    const std::string trimmed = StrTrimmedLeft(text);
    std::string_view rest = trimmed;
    // std::from_chars takes a minus sign but not a plus sign, so a plus is dropped first.
    if (!rest.empty() && rest.front() == '+') rest.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (error == std::errc::result_out_of_range) throw std::invalid_argument("amount out of range");
    // std::from_chars also reads words such as "inf" and "nan" as numbers, which the isfinite test
    // rejects.
    if (error != std::errc() || !std::isfinite(value)) throw std::invalid_argument("no amount");
    // The parse stops at a second point without an error, so the points are counted separately.
    if (std::count(text.begin(), text.end(), '.') >= 2) throw std::invalid_argument("multiple dec pts");
}

std::string BusinessCSVImporter::BlockName(int returnType)
{
    const char* type = ReturnTypeName(returnType);
    return std::string("AccountingImport_") + (type != nullptr ? type : "");
}

// The file name of the loaded federal module comes first. Without one, the path is built from the
// product's return type under the program directory; the result is empty when there is no product
// or its type has no module prefix.
std::string BusinessCSVImporter::DataFilePath(CTaxModuleManager* host)
{
    CTaxModule* federal = host != nullptr ? host->GetFederalModule() : nullptr;
    if (federal != nullptr && !federal->GetStaticData().GetFileName().empty())
        return federal->GetStaticData().GetFileName();
    const QuorinProductInfo* product = host != nullptr ? host->GetProductInfo() : nullptr;
    const char* prefix = product != nullptr ? ModulePrefix(product->getReturnType()) : nullptr;
    if (prefix == nullptr) return {};
    return ModuleFiles::ResolveNoCase(ModuleFiles::DataFilePath(platform::ProgramDirectory(), prefix, "FEDERAL"));
}

// Without a host or product the return type is 0. A file that cannot be read and a file without
// the block for this return type are told apart by the result, and both are logged. Import goes on
// only with Loaded.
AcctgMapping BusinessCSVImporter::LoadMapping(CTaxModuleManager* host, ParseHtpBusCSV& mapping)
{
    const QuorinProductInfo* product = host != nullptr ? host->GetProductInfo() : nullptr;
    const int type = product != nullptr ? product->getReturnType() : 0;
    mapping.SetReturnType(type);
    const std::string path = DataFilePath(host);
    const std::string block = BlockName(type);
    if (path.empty() || mapping.Parse(block.c_str(), path.c_str()) != 1) {
        Log(2, ("Tax::BusinessCSVImporter::LoadMapping: the module data file " + path + " cannot be opened").c_str());
        return AcctgMapping::NoDataFile;
    }
    // Parse can succeed on a file that lacks the block, so an empty key list is what shows it.
    if (mapping.GetFormFieldKeys().empty()) {
        Log(2, ("Tax::BusinessCSVImporter::LoadMapping: " + path + " holds no block " + block).c_str());
        return AcctgMapping::NoBlock;
    }
    return AcctgMapping::Loaded;
}

// Reduces an account name made of parts joined by middle dots to the part worth showing. A name
// without a dot is left as it is. The three cases are tried in order: three parts with one inner
// colon, a name ending in a dot, and then whatever follows the last dot, so "A·B" gives "B".
void BusinessCSVImporter::NormalizeAccountName(xstring& name)
{
    // A UTF-8 middle dot is one separator, as the code page's is.
    std::string text = StrReplacedAll(name, "\xC2\xB7", std::string(1, kMiddleDot));
    const std::size_t p = text.rfind(kMiddleDot);
    if (p == std::string::npos) return;
    std::vector<std::string> parts;
    for (const std::string& piece : StrSplit(text, kMiddleDot))
        if (!piece.empty()) parts.push_back(piece);
    // Empty pieces are not counted. "A·10:20·Rent" becomes "10: Rent": the first part is dropped,
    // the middle one is kept up to its colon, and the last one follows.
    if (parts.size() == 3) {
        const std::string a = StrTrimmed(parts[1], kBlanks);
        const std::string b = StrTrimmed(parts[2], kBlanks);
        const std::size_t colon = a.find(':');
        if (!b.empty() && a.size() >= 3 && colon != std::string::npos && a.find(':', colon + 1) == std::string::npos &&
            colon != 0 && colon != a.size() - 1) {
            name = a.substr(0, colon + 1) + " " + b;
            return;
        }
    }
    // Nothing follows the last dot, so taking the last part would give an empty name. The dots
    // become hyphens instead: "A·B·" gives "A-B-".
    if (p == text.size() - 1) {
        std::replace(text.begin(), text.end(), kMiddleDot, '-');
        name = text;
        return;
    }
    name = StrTrimmedLeft(std::string_view(text).substr(p + 1), kBlanks);
}

// Finds a header in which more than one heading mentions credit or more than one mentions debit,
// where the right column cannot be told. A heading with both words counts as credit only.
bool BusinessCSVImporter::HasRepeatedAmountColumns(const CSVParser::Row& cells)
{
    if (cells.size() <= 3) return false;
    int credits = 0;
    int debits = 0;
    for (const std::string& cell : cells) {
        const std::string lower = AsciiLower(cell);
        if (lower.find("credit") != std::string::npos)
            ++credits;
        else if (lower.find("debit") != std::string::npos)
            ++debits;
        if (credits > 1 || debits > 1) return true;
    }
    return false;
}

// The table is built in a local string and moved to out only at the end, so on any failure out is
// empty and message holds the reason.
bool BusinessCSVImporter::BuildMatchTable(std::string& out, const ParseHtpBusCSV& mapping, std::string_view data,
                                          std::string& message)
{
    out.clear();
    // All heading aliases together are what the parser's scan is given to work with, besides the
    // data and the row limit.
    std::vector<std::string> words;
    for (const auto* aliases : {&mapping.GetAccountAliases(), &mapping.GetCreditAliases(), &mapping.GetDebitAliases()})
        words.insert(words.end(), aliases->begin(), aliases->end());
    try {
        const CSVParser parser(data);
        CSVParser::Table table;
        // This throw ends in the catch below and gives the "not recognized" message.
        if (!parser.Scan(data, words, table, kMostRows)) throw std::invalid_argument("no rows");
        if (table.cut) {
            message = kTooManyRows;
            return false;
        }
        CSVParser::Row header = table.header;
        if (header.size() < 3 || (header.size() > 3 && HasRepeatedAmountColumns(header))) {
            message = kNotRecognized;
            return false;
        }
        if (!table.shortRows.empty()) {
            message = kInvalidRecords;
            return false;
        }
        std::string html =
            "<div id=\"colMatchTableDiv\" class=\"colMatchTableDiv\"><div class=\"table-responsive\">"
            "<table id=\"colMatchTable\" class=\"table\"><thead><tr>\n\n";
        // Only the first five columns are shown. The cut comes before the search for credit and
        // debit, so both must be among those five, and WidthTag has no widths for more.
        if (header.size() > 5) header.resize(5);
        bool credit = false;
        bool debit = false;
        for (const std::string& heading : header) {
            const std::string lower = AsciiLower(heading);
            if (lower.find("credit") != std::string::npos)
                credit = true;
            else if (lower.find("debit") != std::string::npos)
                debit = true;
        }
        if (!credit || !debit) {
            message = kNotRecognized;
            return false;
        }
        if (header[0].empty()) header[0] = "Account";
        for (std::size_t c = 0; c < header.size(); ++c)
            html += WidthTag(header.size(), c) + HtmlEscape(header[c]) + "</th>";
        html += WidthTag(header.size(), header.size()) + std::string("Tax Line</th></tr></thead><tbody>");

        std::size_t accountColumn = 0;
        std::size_t creditColumn = 0;
        std::size_t debitColumn = 0;
        int last = -1;
        bool headerSeen = false;
        for (CSVParser::Row& row : table.rows) {
            // The heading row is met again among the rows and known by its second cell. Rows above
            // it are skipped, since the columns are not known yet; a repeated heading further down
            // sets the columns anew and is not shown as an account.
            if (row.size() > 1 && row[1] == header[1]) {
                headerSeen = true;
                for (std::string& cell : row)
                    cell = StrTrimmed(cell, kBlanks);
                FindColumn(row, mapping.GetAccountAliases(), accountColumn);
                FindColumn(row, mapping.GetCreditAliases(), creditColumn);
                FindColumn(row, mapping.GetDebitAliases(), debitColumn);
                continue;
            }
            // Everything from the first total row on is left out, so that totals are not imported
            // on top of their accounts.
            if (IsTotalRow(row)) break;
            bool blank = true;
            for (std::size_t c = 0; c < header.size() && c < row.size(); ++c)
                blank = blank && IsBlankCell(row[c]);
            if (blank || !headerSeen) continue;
            // Shown rows are numbered from 0 without gaps, whatever was skipped between them. The
            // number joins the account, credit, debit and formMap inputs of one row.
            const int i = ++last;
            const std::string number = std::to_string(i);
            html += "<tr>";
            xstring account;
            for (std::size_t c = 0; c < header.size(); ++c) {
                xstring q = c < row.size() ? Trimmed(row[c]) : xstring();
                // Thousands separators have to go before the amount checks, because the number
                // parse would stop at a comma: "1,234.5" becomes "1234.5" and then "1234.50". The
                // commas in account names go too.
                std::erase(q, ',');
                // The UTF-8 form of the dot ends in the same byte, so this one search finds both
                // forms.
                if (q.find(kMiddleDot) != std::string::npos) NormalizeAccountName(q);
                if (c == creditColumn || c == debitColumn) {
                    FixDecimals(q);
                    CheckAmountText(q);
                }
                if (c < row.size()) row[c] = q;
                if (c == accountColumn) account = q;
                // Inputs of other columns are named by the row number alone, which ReadPostedRows
                // does not look up.
                const char* name = c == accountColumn ? "account"
                                   : c == creditColumn ? "credit"
                                   : c == debitColumn  ? "debit"
                                                       : "";
                const std::string escaped = HtmlEscape(q);
                html += "<td class=\"printContent\">" + escaped + "<input name=\"" + name + number + "\" id=\"" +
                        name + number + "\" type='hidden' value=\"" + escaped + "\" /></td>";
            }
            WriteTaxLineCell(html, mapping, account, i);
        }
        // Holds the last row's number, not the count: three rows give 2 and no rows give -1, with
        // which ReadPostedRows reads nothing.
        html += "<input name=\"columnNum\" id=\"columnNum\" type='hidden' value=\"" + std::to_string(last) +
                "\" /></tbody></table></div></div>";
        out = std::move(html);
        return true;
    } catch (const std::exception&) {
        // One amount that cannot be read is enough to turn down the whole file.
        message = kNotRecognized;
        return false;
    }
}

// Rebuilds the rows from the posted fields, turning each choice back into the key at that position
// and the amounts into cents. Rows left without a tax line are dropped here.
std::vector<BusinessCSVRow> BusinessCSVImporter::ReadPostedRows(const AcctgPosted& posted,
                                                                const ParseHtpBusCSV& mapping)
{
    std::vector<BusinessCSVRow> rows;
    const std::vector<xstring>& keys = mapping.GetFormFieldKeys();
    // Every row posts its choice: no more rows than fields are looked at.
    const int last = std::min<long long>(LeadingNumber(Posted(posted, "columnNum")),
                                         static_cast<long long>(posted.size()));
    for (int j = 0; j <= last; ++j) {
        const std::string number = std::to_string(j);
        const int choice = LeadingNumber(Posted(posted, "formMap" + number));
        // Drops 0, no choice, as well as the two "not for import" values, which lie just above the
        // number of keys. What is left can be used as an index after subtracting 1.
        if (choice < 1 || static_cast<std::size_t>(choice) > keys.size()) continue;
        BusinessCSVRow row;
        row.credit = ParseMoneyToCents(Posted(posted, "credit" + number).c_str());
        row.debit = ParseMoneyToCents(Posted(posted, "debit" + number).c_str());
        row.key = keys[static_cast<std::size_t>(choice) - 1];
        row.account = Posted(posted, "account" + number);
        rows.push_back(std::move(row));
    }
    return rows;
}

// Entries come out in the order of the mapping's keys, not of the rows. An ordinary key gives one
// entry with the net of its rows and the last row's account name; a list key gives one entry for
// each row with a net amount. Nets of zero give no entry.
void BusinessCSVImporter::SumByTaxLine(std::vector<BusinessCSVEntry>& out, const ParseHtpBusCSV& mapping,
                                       const std::vector<BusinessCSVRow>& rows)
{
    for (const xstring& key : mapping.GetFormFieldKeys()) {
        std::int64_t debits = 0;
        std::int64_t credits = 0;
        xstring entryKey;
        xstring account;
        const bool debitBalance = StrEqualNoCase(mapping.ClassOf(key), "debit");
        const bool list = TargetParts(mapping.TargetOf(key)).list;
        // The sign follows the key's class. With a debit of 500.00 and a credit of 100.00, a debit
        // key gets 400.00 and any other key -400.00.
        const auto net = [&](std::int64_t credit, std::int64_t debit) {
            return debitBalance ? AmountMath::Sub(debit, credit) : AmountMath::Sub(credit, debit);
        };
        for (const BusinessCSVRow& row : rows) {
            if (row.key != key) continue;
            entryKey = row.key;
            account = row.account;
            if (!list) {
                credits = AmountMath::Add(credits, row.credit);
                debits = AmountMath::Add(debits, row.debit);
                continue;
            }
            if (row.credit == 0 && row.debit == 0) continue;
            const std::int64_t amount = net(row.credit, row.debit);
            if (amount != 0) out.push_back({amount, key, row.account});
        }
        const std::int64_t amount = net(credits, debits);
        // For a list key both sums are still zero here, so its rows are not added a second time as
        // a total.
        if (amount != 0 && !entryKey.empty()) out.push_back({amount, entryKey, account});
    }
}

// Splits a target text into its parts. "F.A(3),2" gives form F, field A, row 3 and copy 2; a
// missing row or copy is 0. "F.A(index),1|G.B" is a list on field A of form F, copy 1, with its
// descriptions in field B of form G.
BusinessCSVTarget BusinessCSVImporter::TargetParts(const xstring& text)
{
    BusinessCSVTarget target;
    if (StrEqualNoCase(text, "no value")) {
        target.none = true;
        return target;
    }
    xstring t = text;
    const xstring copyText = t.GetField(2, ',');
    xstring rowText = "0";
    const std::size_t open = t.find('(');
    if (open != std::string::npos) {
        const std::size_t close = t.find(')');
        const std::string inner =
            close != std::string::npos && close > open ? t.substr(open + 1, close - open - 1) : t.substr(open + 1);
        if (StrEqualNoCase(inner, "index")) {
            target.list = true;
            const xstring description = t.GetField(2, '|');
            target.descriptionForm = description.GetField(1, '.');
            target.descriptionField = description.GetField(2, '.');
            const std::size_t bar = t.find('|');
            if (bar != std::string::npos) t.resize(bar);
            // The key is taken after the description is cut off, so targets that fill the same
            // list share one row counter even if their descriptions go to different places.
            target.counterKey = t;
        }
        rowText = t.GetField(2, '(').GetField(1, ')');
        const std::size_t from = t.find('(');
        const std::size_t to = t.find(')');
        // The parentheses are taken out but the text after them stays, so the comma split below
        // still finds the form and field: "F.A(3),2" becomes "F.A,2".
        if (from != std::string::npos)
            t = t.substr(0, from) + (to != std::string::npos && to > from ? t.substr(to + 1) : std::string());
    }
    t = t.GetField(1, ',');
    target.form = t.GetField(1, '.');
    target.field = t.GetField(2, '.');
    // Copy and row are held to 16 bits because callers cast them to std::uint16_t, where a larger
    // number would wrap to another row or copy.
    target.copy = std::clamp(LeadingNumber(copyText), 0, 0xFFFF);
    target.row = std::clamp(LeadingNumber(rowText), 0, 0xFFFF);
    return target;
}

// Tells Import whether anything would be replaced. The visit cannot stop early, but after the
// first hit the remaining fields are no longer looked at.
bool BusinessCSVImporter::MappedFieldsHoldValues(const ParseHtpBusCSV& mapping, IFormManager* forms)
{
    if (forms == nullptr) return false;
    bool holds = false;
    ForEachMappedField(mapping, forms, [&](ICalcForm* copy, std::uint16_t id, ICalcForm* description,
                                           std::uint16_t descriptionId) {
        holds = holds || HoldsValue(copy, id) || HoldsValue(description, descriptionId);
    });
    return holds;
}

// Visits the same fields as MappedFieldsHoldValues, so what is cleared is what the user was asked
// about.
void BusinessCSVImporter::ClearMappedFields(const ParseHtpBusCSV& mapping, IFormManager* forms)
{
    if (forms == nullptr) return;
    ForEachMappedField(mapping, forms, [](ICalcForm* copy, std::uint16_t id, ICalcForm* description,
                                          std::uint16_t descriptionId) {
        ClearField(copy, id);
        if (description != nullptr) ClearField(description, descriptionId);
    });
}

// Sets the field to its kind's empty value, then removes the import mark and commits. A field of
// another kind keeps its value but still loses its mark.
void BusinessCSVImporter::ClearField(ICalcForm* copy, std::uint16_t id)
{
    ICalcField* field = copy != nullptr && id != 0 ? copy->GetField(id) : nullptr;
    if (field == nullptr) return;
    switch (field->GetKind()) {
    case CalcModule::FieldKind::Amount: field->SetAmount(0); break;
    case CalcModule::FieldKind::Integer: field->SetInt(0); break;
    case CalcModule::FieldKind::Decimal: field->SetDouble(0); break;
    case CalcModule::FieldKind::Text: field->SetText(""); break;
    default: break;
    }
    CalcModule::ClearImportMark(*field);
    field->Commit();
}

// Writes the entries in their order, which decides the rows of a list: the first entry for a list
// goes to row 0, the next to row 1. Expects the mapped fields to be cleared already, because list
// overflow is added to what the last row holds.
void BusinessCSVImporter::WriteAmounts(const std::vector<BusinessCSVEntry>& entries, const ParseHtpBusCSV& mapping,
                                       IFormManager* forms)
{
    if (forms == nullptr) return;
    std::map<xstring, int> counters;
    for (const BusinessCSVEntry& entry : entries) {
        const BusinessCSVTarget target = TargetParts(mapping.TargetOf(entry.key));
        if (target.none) continue;
        int row = target.row;
        if (target.list) row = counters[target.counterKey]++;
        const std::uint16_t formId = forms->GetFormId(target.form.c_str());
        if (formId == 0) continue;
        const auto copyNumber = static_cast<std::uint16_t>(target.copy);
        ICalcForm* copy = forms->GetFormCopy(formId, copyNumber);
        if (copy == nullptr) copy = forms->AddFormCopy(formId, 1, nullptr);
        if (copy == nullptr) continue;
        row = std::min(row, 0xFFFF);
        std::uint16_t id = forms->GetFieldId(formId, target.field.c_str(), static_cast<std::uint16_t>(row));
        bool accumulate = false;
        if (id == 0 && target.list) {
            // Past the list's last row: the rest is added into that row.
            accumulate = true;
            // Steps back to the last row that exists. With rows 0 to 4, a sixth entry starts at
            // row 5 and ends at row 4. The changed row is used again below, so the description
            // lands beside its amount.
            while (id == 0 && row > 0)
                id = forms->GetFieldId(formId, target.field.c_str(), static_cast<std::uint16_t>(--row));
        }
        ICalcField* field = id != 0 ? copy->GetField(id) : nullptr;
        if (field == nullptr) {
            Log(2, ("Tax::BusinessCSVImporter::WriteAmounts: " + target.form + " has no field " + target.field).c_str());
            continue;
        }
        std::int64_t value = entry.amount;
        if (accumulate) value = AmountMath::Add(value, field->GetAmount());
        // Rounding waits until here, after the rows of an ordinary tax line were summed in cents,
        // so cents from several accounts are not lost one by one.
        CalcModule::WriteImportedValue(*field, CalcModule::ImportedValue::Amount(AmountMath::RoundToDollars(value)),
                                       {.copy = copy, .markCopy = true});

        if (target.descriptionForm.empty()) continue;
        const std::uint16_t descriptionId = forms->GetFormId(target.descriptionForm.c_str());
        // Unlike the amount's copy, a missing description copy is not added; the amount then
        // stands without a description.
        ICalcForm* description = descriptionId != 0 ? forms->GetFormCopy(descriptionId, copyNumber) : nullptr;
        const std::uint16_t textId =
            description != nullptr
                ? forms->GetFieldId(descriptionId, target.descriptionField.c_str(), static_cast<std::uint16_t>(row))
                : 0;
        ICalcField* text = textId != 0 ? description->GetField(textId) : nullptr;
        if (text == nullptr) continue;
        // The last row now stands for several accounts, so the general label replaces the name
        // written there before.
        const std::string account = accumulate ? kOtherItems : entry.account.c_str();
        CalcModule::WriteImportedValue(*text, CalcModule::ImportedValue::Text(account),
                                       {.copy = description, .markCopy = true});
    }
}

// Nothing is changed until the mapping, the forms and the user's consent are settled, so NoMapping
// and Declined leave the return as it was.
AcctgImportStatus BusinessCSVImporter::Import(CTaxModuleManager* host, const AcctgPosted& posted,
                                             const std::function<bool()>& confirmReplace)
{
    ParseHtpBusCSV mapping;
    if (LoadMapping(host, mapping) != AcctgMapping::Loaded) return AcctgImportStatus::NoMapping;
    IFormManager* forms = FederalForms(host);
    if (forms == nullptr) return AcctgImportStatus::NoMapping;
    // The question is asked only when a mapped field holds a value. An empty confirmReplace means
    // replacing without asking.
    if (MappedFieldsHoldValues(mapping, forms) && confirmReplace && !confirmReplace())
        return AcctgImportStatus::Declined;
    const std::vector<BusinessCSVRow> rows = ReadPostedRows(posted, mapping);
    std::vector<BusinessCSVEntry> entries;
    SumByTaxLine(entries, mapping, rows);
    {
        ModuleAccess::BulkWrite bulk(host);
        // Clearing must come before writing: tax lines with no entry this time would otherwise
        // keep old amounts, and list overflow would be added to an old value.
        ClearMappedFields(mapping, forms);
        WriteAmounts(entries, mapping, forms);
        ModuleAccess::SetFieldValue(host->GetFederalModule(), "TrialBalanceImport", 1, 0);
    }
    // The change is recorded after the bulk write has ended, and only when the host has a
    // snapshot.
    if (RefundSnapshot* history = host->GetRefundSnapshot())
        history->RecordChange(RefundSnapshot::MakeChange(RefundChangeStockImport, "CSV Stock Import"));
    return AcctgImportStatus::Imported;
}

}  // namespace Tax

// The accounting-records (trial balance) import without windows: a CSV file
// of accounts with debit and credit columns read into the import page's
// match table, each account pre-assigned to a tax line by the return type's
// mapping block, and the posted choices summed by tax line with the line's
// normal balance and written into the federal module's fields.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/strings/xstring.h"
#include "imports/acctg/MappingBlock.h"
#include "imports/csv/CSVParser.h"

class CTaxModuleManager;
class ICalcForm;
class IFormManager;

namespace Tax {

// One chosen account row of the post; amounts in cents.
struct BusinessCSVRow {
    std::int64_t credit = 0;
    std::int64_t debit = 0;
    xstring key;  // the chosen form-field key
    xstring account;
};

// One amount to write.
struct BusinessCSVEntry {
    std::int64_t amount = 0;
    xstring key;
    xstring account;
};

// Where a form-field key's amount goes, its target text taken apart.
struct BusinessCSVTarget {
    bool none = false;  // "no value": the choice writes nothing
    xstring form;
    xstring field;
    int copy = 0;
    int row = 0;
    bool list = false;  // "(index)": rows filled one after another
    xstring counterKey;
    xstring descriptionForm;  // the parallel text field of a list, when given
    xstring descriptionField;
};

// What the importer reports of the mapping block.
enum class AcctgMapping {
    Loaded,
    NoDataFile,  // the federal module data file could not be opened
    NoBlock,     // the file holds no usable block for the return type
};

// What an import did.
enum class AcctgImportStatus {
    Imported,
    Declined,  // the user kept the amounts already there; nothing written
    NoMapping, // the block is missing; nothing written
};

using AcctgPosted = std::map<xstring, xstring>;

class BusinessCSVImporter {
public:
    static constexpr const char* kNotRecognized =
        "The selected file is not in a recognized format. Please select a supported CSV file.";
    static constexpr const char* kInvalidRecords =
        "Some records are in invalid format and could not be imported from CSV file.";
    static constexpr const char* kNoData = "Unable to import CSV file. The file contains no data.";
    static constexpr const char* kSucceeded = "The Accounting Records Import was successful.";
    static constexpr const char* kNoDataFile =
        "The tax line list for this return could not be read: its federal module data file is missing or damaged. "
        "Please reinstall or update the program before importing accounting records.";
    static constexpr const char* kNoBlock =
        "This return type has no tax line list for accounting records, so a trial balance cannot be imported "
        "into it.";
    static constexpr const char* kImportFailed =
        "The Accounting Records Import failed: the tax line list for this return could not be read. Nothing was "
        "imported.";
    static constexpr const char* kReplaceTyped =
        "Some of the tax lines this import fills already hold amounts, entered by hand or imported before. The "
        "import replaces them with the amounts of the trial balance.\n\nDo you want to continue?";
    static constexpr const char* kTooManyRows =
        "The file holds more than 10,000 rows, more than a trial balance the import can show. Please remove the rows "
        "you do not need.";
    // The rows a file may hold, so the page and its lists stay bounded.
    static constexpr std::size_t kMostRows = 10000;

    // "AccountingImport_" and the type's name.
    static std::string BlockName(int returnType);
    // The federal module data file of the open return: the one the loaded
    // federal module reads, else the program folder's file of the type.
    static std::string DataFilePath(CTaxModuleManager* host);
    // The open return's block into `mapping`; NoBlock also when the block
    // offers no tax line.
    static AcctgMapping LoadMapping(CTaxModuleManager* host, ParseHtpBusCSV& mapping);

    // The match table of the file's text for the page: true with the
    // fragment in `out`; false with the user's message (out then holds
    // nothing usable). Every text of the file and block is HTML-escaped.
    static bool BuildMatchTable(std::string& out, const ParseHtpBusCSV& mapping, std::string_view data,
                                std::string& message);

    // "6000 · Automobile Expense" → "Automobile Expense" (middle dot of
    // Windows-1252 or UTF-8).
    static void NormalizeAccountName(xstring& name);
    static bool HasRepeatedAmountColumns(const CSVParser::Row& cells);

    // The posted rows whose choice is one of the block's keys. At most as
    // many rows are read as the post has fields.
    static std::vector<BusinessCSVRow> ReadPostedRows(const AcctgPosted& posted, const ParseHtpBusCSV& mapping);
    static void SumByTaxLine(std::vector<BusinessCSVEntry>& out, const ParseHtpBusCSV& mapping,
                             const std::vector<BusinessCSVRow>& rows);
    static BusinessCSVTarget TargetParts(const xstring& target);
    // Whether any field the block can write holds a value now.
    static bool MappedFieldsHoldValues(const ParseHtpBusCSV& mapping, IFormManager* forms);
    // Empties every field the block can write (existing copies only).
    static void ClearMappedFields(const ParseHtpBusCSV& mapping, IFormManager* forms);
    static void WriteAmounts(const std::vector<BusinessCSVEntry>& entries, const ParseHtpBusCSV& mapping,
                             IFormManager* forms);
    static void ClearField(ICalcForm* copy, std::uint16_t id);

    // The whole import of a post into the open return. `confirmReplace` is
    // asked once when fields about to be emptied hold values; false keeps
    // them and writes nothing. Then the fields are cleared, the sums
    // written, TrialBalanceImport set and the change recorded, with one
    // recalculation.
    static AcctgImportStatus Import(CTaxModuleManager* host, const AcctgPosted& posted,
                                    const std::function<bool()>& confirmReplace);
};

// A cell holding nothing but blanks.
bool IsBlankCell(std::string_view text);
// An amount cell: empty, or a decimal number with at most one "."; throws
// std::invalid_argument otherwise.
void CheckAmountText(const std::string& text);

}  // namespace Tax

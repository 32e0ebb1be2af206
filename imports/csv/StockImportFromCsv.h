// The stock-transaction CSV import without windows: the broker's file read
// into the rows the import page shows, the column-match table written for
// that page, and the rows the user ticked written as new capital-gain copies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "imports/csv/CSVParser.h"

class CTaxModuleManager;

namespace Tax {

// What a column holds; the numbers the importer and the page exchange (the
// position of the kind's label in the page's lists).
enum class CsvColumn : int {
    None = 0,
    Description = 1,
    AdditionalDescription = 2,
    DateSold = 3,
    SalesProceeds = 4,
    DateAcquired = 5,
    CostBasis = 6,
    WashSale = 7,
    FederalTaxWithheld = 8,
    TransactionType = 9,
    AdjAmount = 10,
    ReportingCategory = 11,
    LongShort = 12,
    Code = 13,
    CSVOwner = 14,  // individual returns only
};

// The parsed file, kept by the dialog between the page's requests: filled
// by the file load, read by the table, taken by the import.
struct CsvFile {
    CSVParser::Row header;
    CSVParser::Rows rows;
};

// A date cell: year, month, day (0 when absent) or "Various".
struct CsvDateParts {
    int year = 0;
    int month = 0;
    int day = 0;
    bool various = false;
};

// One ticked row as it goes onto a USDCapGain copy; amounts in cents,
// rounded to whole dollars when written.
struct CsvStockTransaction {
    std::string description;        // at most 80 characters
    std::string owner;              // "T", "S", "J" or the file's own text, at most 9
    std::string reportingCategory;  // one letter or empty
    CsvDateParts dateAcquired;
    CsvDateParts dateSold;
    std::int64_t costBasis = 0;
    std::int64_t salesProceeds = 0;
    std::string holdingPeriod;  // "L", "S" or empty
    bool washSale = false;
    std::int64_t federalWithheld = 0;
    std::int64_t adjustmentAmount = 0;
    std::string adjustmentCode;  // at most 9 characters
};

// What an import request did.
struct CsvImportResult {
    bool succeeded = false;  // false: a posted row outside the file, nothing written
    int copiesAdded = 0;
    int rowsLeftOut = 0;         // no room on the form for them
    bool limitReached = false;  // the form holds its maximum of copies after the import
};

// A page request's answer: the page text the browser gets, and for an import
// what it did.
struct CsvRequestReply {
    int action = 0;
    std::string page;
    CsvImportResult import;
};

namespace StockCsv {

inline constexpr const char* kSaleForm = "USDCapGain";
// The copies the page counts on; the module's own maximum decides the writes.
inline constexpr int kMaxCopies = 2000;
inline constexpr const char* kUnspecifiedError = "An unspecified error occurred while processing the file";
inline constexpr const char* kImportSucceeded = "CSV Import Successful!";
inline constexpr const char* kImportFailed =
    "The CSV import failed: a selected row is not in the file any more. Nothing was imported; "
    "please open the file again.";
inline constexpr const char* kNoSaleForm =
    "No transactions were imported: this return has no capital gain form to hold them.";
inline constexpr const char* kLimitReached =
    "You have reached the maximum number of 2,000 Capital Gain transactions allowed by the program. Import could "
    "not be completed.\n\nIn order to report all of your transactions, you will need to attach a statement to your "
    "return. Do this by clicking OK and then click the Cancel button below and go to the Investment Income section "
    "of the Q&A - Gain or loss on the sale of investments - Enter totals from a statement of Schedule D "
    "transactions you will attach to your return and there enter the summary totals. Check the box and during the "
    "filing steps you will be prompted to print Form 8453 and instructed to mail that to the IRS with the "
    "investment statement after filing your return electronically.";

// The words that mark the header line, upper case, in the order tried.
const std::vector<std::string>& HeaderKeywords();

// The most rows a file may hold: ten times what the form takes, so the
// page and the memory a file costs stay bounded.
inline constexpr std::size_t kMostRows = 20000;
inline constexpr const char* kTooManyRows =
    "The file holds more than 20,000 rows, more than the import can show. The program takes at most 2,000 "
    "capital gain transactions; please split the file or remove the rows you do not need.";

// Columns past the last one with a non-blank cell are no part of an export
// and are cut; what is left is held to these, which no broker's export
// reaches (its table would make a page of hundreds of megabytes).
inline constexpr std::size_t kMostColumns = 60;
inline constexpr std::size_t kMostCells = 200000;
inline constexpr const char* kTooManyColumns =
    "The file holds more than 60 columns with data, more than the import can show. Please remove the columns you "
    "do not need.";
inline constexpr const char* kTooManyCells =
    "The file holds more than 200,000 cells, more than the import can show. The program takes at most 2,000 "
    "capital gain transactions; please split the file or remove the rows and columns you do not need.";

// Reads the file's bytes into `file`; false (file emptied) with the user's
// message when no line holds 3 fields or more (the message says why, and
// names lines it could not read), more than kMostRows do, or the file (its
// trailing blank columns cut) holds more than kMostColumns columns or
// kMostCells cells. On success `lineNotes`, when given, receives what the
// user is told about lines not read whole (CSVParser::DescribeNotes; empty
// when every line was read).
bool LoadFile(std::string_view bytes, CsvFile& file, std::string& message, std::string* lineNotes = nullptr);

// The kind the header cell of the column suggests; None without one.
CsvColumn DetectColumn(const CSVParser::Row& header, std::size_t column);
// The most fields of any row.
std::size_t ColumnCount(const CSVParser::Rows& rows);
// A row with a cell that reads as a date and at least half the column
// count (fraction dropped) of non-blank cells.
bool RowLooksLikeData(const CSVParser::Row& row, std::size_t columnCount);

// The page's match table for the file (empty for a file without rows): the
// script that tells the page the copy counts and year, and the table of
// column lists and rows, every cell's text HTML-escaped. An Owner column
// gets no kind on a business return.
std::string WriteMatchTable(const CsvFile& file, int existingCopies, bool businessReturn);
std::string WriteErrorScript(std::string_view message);
std::string WriteRedirectToMatchPage();
// The script that tells the page the import ended (status 1 or 0).
std::string WriteCompletionScript(bool succeeded);

// The value of the posted field `name`: the first pair of the post (pairs
// joined by '&') whose name, URL-decoded, is exactly `name`; the value
// URL-decoded ('+' a blank); empty when none.
std::string GetPostValue(std::string_view post, std::string_view name);
// The number of a posted value (C decimal reading; 0 when not a number).
int GetPostNumber(std::string_view post, std::string_view name);

// A row's transaction by the posted kinds of its columns (the first column
// of each kind; a kind with no column, or past the row's end, leaves its
// value empty).
CsvStockTransaction FillTransaction(const CSVParser::Row& row, const std::vector<int>& kinds);
// Cents of a cell: "(1,234.56)" and "($1,234.56)" negative, "-$12.30", "$5".
std::int64_t ReadAmount(const std::string& cell);
CsvDateParts ReadDate(const std::string& cell);

// The import post (action 4): the kinds ("lb<j>", "lbCount"; no more than
// the file has columns) and rows ("importRow<k>", "importRowCount") it
// names, taken from `file`, which is emptied. More rows named than the file
// has fail the import. Every row is read before anything is written, so a row index
// outside the file writes nothing. The transactions go onto new marked
// USDCapGain copies until the form is full, in one bulk write; the return
// is recalculated, and "CSV Stock Import" (kind 10) recorded in the refund
// history.
CsvImportResult ImportRows(CsvFile& file, std::string_view post, CTaxModuleManager* host);
// The capital-gain writer: the transactions onto the federal capital-gain
// copies, no state of its own.
namespace CsvCapitalGainWriter {
// Writes the transactions; the counts and the limit as ImportRows answers.
CsvImportResult WriteTransactions(const std::vector<CsvStockTransaction>& transactions, CTaxModuleManager* host);
}  // namespace CsvCapitalGainWriter

// One request of the page: action 2 the match table, 3 nothing, 4 the
// import (the file emptied), anything else the error script.
CsvRequestReply HandleRequest(CsvFile& file, std::string_view post, CTaxModuleManager* host);

}  // namespace StockCsv
}  // namespace Tax

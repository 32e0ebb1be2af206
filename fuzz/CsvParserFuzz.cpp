// A CSV file read into a header and rows, and the stock import's match table
// written from it: every row holds 3 fields or more of fewer than 300
// bytes, a header holds more than 2, the lines it could not read are noted
// in order and told in a bounded text, and no cell can add an element of
// its own to the page (the table's two script blocks are all it has).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "imports/csv/CSVParser.h"
#include "imports/csv/StockImportFromCsv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Tax::CSVParser::Table table;
    const bool read = Tax::CSVParser(bytes).Scan(bytes, Tax::StockCsv::HeaderKeywords(), table);
    if (read == table.rows.empty()) __builtin_trap();
    if (!table.header.empty() && table.header.size() < 3) __builtin_trap();
    for (const Tax::CSVParser::Row& row : table.rows) {
        if (row.size() < 3) __builtin_trap();
        for (const std::string& field : row)
            if (field.size() >= Tax::CSVParser::kLongestLine || field.find('=') != std::string::npos) __builtin_trap();
    }
    for (const Tax::CSVParser::Row& row : table.shortRows)
        if (row.size() >= 3) __builtin_trap();
    // The lines noted are bounded, in file order, each a line of the text;
    // what the user is told of them stays short whatever the file.
    if (table.notes.size() > Tax::CSVParser::kMostNotes || table.noteCount < table.notes.size()) __builtin_trap();
    std::size_t previous = 0;
    const std::size_t lines = 1 + FuzzSupport::CountOf(bytes, "\n") + FuzzSupport::CountOf(bytes, "\r");
    for (const Tax::CSVParser::LineNote& note : table.notes) {
        if (note.line <= previous || note.line > lines) __builtin_trap();
        previous = note.line;
    }
    const std::string told = read ? Tax::CSVParser::DescribeNotes(table) : Tax::CSVParser::DescribeFailure(table);
    if (told.size() > 4096 || (!read && told.rfind(Tax::CSVParser::kScanFailed, 0) != 0)) __builtin_trap();

    Tax::CsvFile file;
    file.header = table.header;
    file.rows = table.rows;
    const std::string page = Tax::StockCsv::WriteMatchTable(file, 1, false);
    if (read && FuzzSupport::CountOf(page, "<script") != 2) __builtin_trap();
    if (FuzzSupport::CountOf(page, "<tr>") != file.rows.size() + (read ? 1 : 0)) __builtin_trap();

    // The import's own load holds the file to what an export can be: no
    // more columns and cells than its limits, blank columns at the end cut.
    Tax::CsvFile loaded;
    std::string message;
    if (Tax::StockCsv::LoadFile(bytes, loaded, message)) {
        std::size_t cells = 0;
        bool lastUsed = false;
        for (const Tax::CSVParser::Row& row : loaded.rows) {
            if (row.size() > Tax::StockCsv::kMostColumns) __builtin_trap();
            cells += row.size();
            if (row.size() == Tax::StockCsv::ColumnCount(loaded.rows) &&
                row.back().find_first_not_of(' ') != std::string::npos)
                lastUsed = true;
        }
        if (cells > Tax::StockCsv::kMostCells || !lastUsed) __builtin_trap();
    } else if (message.empty()) {
        __builtin_trap();
    }
    return 0;
}

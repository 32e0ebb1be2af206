#pragma once

#include <string>
#include <string_view>
#include <vector>

// The donated goods table as the project keeps it: data/goods.csv, one row
// per good (category, item, variant, low, high, offered), read and checked
// by the build's generator, which writes the rows as constant C++ data.
namespace Goods {

struct CsvRow {
    std::string category;
    std::string item;
    std::string variant;  // empty for an item without variants
    std::string low;      // value texts, "$4.95"
    std::string high;
    bool offered = true;  // false: in the value table, not in the item list
};

// One record's fields, quoted as in RFC 4180; false when a quote is left
// open or stands inside an unquoted field. The catalogue of the donation
// assistant's page is read with it too.
bool SplitCsvRecord(std::string_view line, std::vector<std::string>& fields);

// The rows of the file: a header line "category,item,variant,low,high,
// offered", then one record a line, fields quoted as in RFC 4180 (a quote
// inside a quoted field doubled). Empty, with error set, when a line is
// malformed.
std::vector<CsvRow> ReadGoodsCsv(std::string_view text, std::string& error);

// Everything wrong with the rows, one line each; empty when they are the
// table: the categories in their order, each with its counts of items,
// items with variants, variants and rows (687, 274, 932 and 1345 in all,
// unoffered rows aside), no key twice (letter case ignored), no name twice
// in one list, every value a value text from $0.10 to $950.00 and each low
// below its high.
std::vector<std::string> CheckGoods(const std::vector<CsvRow>& rows);

// The rows as the C++ initializer the tables compile.
std::string WriteGoodsData(const std::vector<CsvRow>& rows);

}  // namespace Goods

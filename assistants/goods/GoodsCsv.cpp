#include "assistants/goods/GoodsCsv.h"

#include <array>
#include <cstdio>
#include <map>
#include <set>
#include <tuple>

#include "assistants/goods/GoodsShape.h"
#include "assistants/goods/GoodsValue.h"
#include "foundation/strings/StrHelpers.h"

namespace Goods {

bool SplitCsvRecord(std::string_view line, std::vector<std::string>& fields)
{
    fields.assign(1, std::string());
    bool quoted = false;
    bool wasQuoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back() += c;
            }
        } else if (c == ',') {
            fields.emplace_back();
            wasQuoted = false;
        } else if (c == '"' && fields.back().empty() && !wasQuoted) {
            quoted = wasQuoted = true;
        } else if (c == '"' || wasQuoted) {
            return false;
        } else {
            fields.back() += c;
        }
    }
    return !quoted;
}

namespace {

std::string Quoted(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

using Key = std::tuple<std::string, std::string, std::string>;

}  // namespace

std::vector<CsvRow> ReadGoodsCsv(std::string_view text, std::string& error)
{
    error.clear();
    std::vector<CsvRow> rows;
    std::size_t number = 0;
    std::vector<std::string> fields;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        ++number;
        if (number == 1) {
            if (line != "category,item,variant,low,high,offered") {
                error = "line 1: the header is not category,item,variant,low,high,offered";
                return {};
            }
            continue;
        }
        if (line.empty())
            continue;
        if (!SplitCsvRecord(line, fields) || fields.size() != 6 || (fields[5] != "0" && fields[5] != "1")) {
            error = "line " + std::to_string(number) + ": not six fields ending in 0 or 1";
            return {};
        }
        rows.push_back({fields[0], fields[1], fields[2], fields[3], fields[4], fields[5] == "1"});
    }
    if (number == 0)
        error = "the table is empty";
    return rows;
}

std::vector<std::string> CheckGoods(const std::vector<CsvRow>& rows)
{
    std::vector<std::string> problems;
    struct Counts {
        int items = 0;
        int itemsWithVariants = 0;
        int variants = 0;
        int rows = 0;
    };
    std::map<std::string, Counts> counts;
    std::set<Key> keys;
    std::set<std::pair<std::string, std::string>> items;  // offered items, upper-cased
    std::size_t lastCategory = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const CsvRow& row = rows[i];
        const std::string where = "row " + std::to_string(i + 1) + " (" + row.category + " / " + row.item +
                                  (row.variant.empty() ? "" : " / " + row.variant) + ")";
        std::size_t category = kCategoryCount;
        for (std::size_t c = 0; c < kCategoryCount; ++c)
            if (kShape[c].name == row.category)
                category = c;
        if (category == kCategoryCount) {
            problems.push_back(where + ": no such category");
            continue;
        }
        if (category < lastCategory)
            problems.push_back(where + ": the category's rows are not together in the category order");
        lastCategory = category;
        if (row.item.empty())
            problems.push_back(where + ": no item name");
        if (!keys.insert({AsciiUpper(row.category), AsciiUpper(row.item), AsciiUpper(row.variant)}).second)
            problems.push_back(where + ": the key is there twice");
        const auto low = ParseValue(row.low);
        const auto high = ParseValue(row.high);
        if (!low || !high)
            problems.push_back(where + ": a value is not a value text like $4.95");
        else if (*low < kLowestValue || *high > kHighestValue)
            problems.push_back(where + ": a value lies outside $0.10 to $950.00");
        else if (*low >= *high)
            problems.push_back(where + ": the low value is not below the high value");
        if (!row.offered)
            continue;
        Counts& count = counts[row.category];
        ++count.rows;
        const bool firstOfItem = items.insert({AsciiUpper(row.category), AsciiUpper(row.item)}).second;
        const bool sameItemAsBefore = i > 0 && rows[i - 1].offered && rows[i - 1].category == row.category &&
                                      rows[i - 1].item == row.item;
        if (!firstOfItem && !sameItemAsBefore)
            problems.push_back(where + ": the item's rows are not together, or its name is there twice");
        if (firstOfItem) {
            ++count.items;
            if (!row.variant.empty())
                ++count.itemsWithVariants;
        }
        if (!row.variant.empty())
            ++count.variants;
        if (!firstOfItem && (row.variant.empty() || rows[i - 1].variant.empty()))
            problems.push_back(where + ": an item has both a row without variant and variants");
    }
    Counts all;
    for (const CategoryShape& shape : kShape) {
        const Counts found = counts[std::string(shape.name)];
        if (found.items != shape.items || found.itemsWithVariants != shape.itemsWithVariants ||
            found.variants != shape.variants || found.rows != shape.rows) {
            char line[256];
            std::snprintf(line, sizeof line,
                          "%s: %d items, %d with variants, %d variants, %d rows; the table needs %d, %d, %d, %d",
                          std::string(shape.name).c_str(), found.items, found.itemsWithVariants, found.variants,
                          found.rows, shape.items, shape.itemsWithVariants, shape.variants, shape.rows);
            problems.push_back(line);
        }
        all.items += found.items;
        all.rows += found.rows;
    }
    if (all.items != kItemCount || all.rows != kRowCount)
        problems.push_back("in all " + std::to_string(all.items) + " items and " + std::to_string(all.rows) +
                           " rows; the table needs " + std::to_string(kItemCount) + " and " +
                           std::to_string(kRowCount));
    return problems;
}

std::string WriteGoodsData(const std::vector<CsvRow>& rows)
{
    std::string out = "// Written by goods_tables_gen from assistants/goods/data/goods.csv; do not edit.\n";
    for (const CsvRow& row : rows) {
        std::size_t category = 0;
        while (category < kCategoryCount && kShape[category].name != row.category)
            ++category;
        out += "{" + std::to_string(category) + ", " + Quoted(row.item) + ", " + Quoted(row.variant) + ", " +
               Quoted(row.low) + ", " + Quoted(row.high) + ", " + (row.offered ? "true" : "false") + "},\n";
    }
    return out;
}

}  // namespace Goods

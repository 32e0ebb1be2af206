/*
 * Answers lookups over one constant array of rows, compiled in from generated initializer text. A
 * row holds its category as an index, so a lookup by category first turns the name into an index
 * and then scans the whole array. An unknown name gives an index one past the last category, so
 * the scan finds nothing. No state changes between calls, so they can come in any order.
 */
#include "assistants/goods/GoodsTables.h"

#include <array>
#include <cstddef>

#include "assistants/goods/GoodsShape.h"
#include "foundation/strings/StrHelpers.h"

namespace Goods {

namespace {

struct Row {
    std::size_t category;
    std::string_view item;
    std::string_view variant;
    std::string_view low;
    std::string_view high;
    bool offered;
};

// Generated at build time from data/goods.csv by goods_tables_gen, which
// refuses a table with a wrong count, a key twice or a value out of range.
constexpr Row kRows[] = {
#include "GoodsTableData.inc"
};

// The category's index, kCategoryCount for none.
std::size_t CategoryOf(std::string_view name)
{
    for (std::size_t c = 0; c < kCategoryCount; ++c)
        if (StrEqualNoCase(kShape[c].name, name))
            return c;
    return kCategoryCount;
}

}  // namespace

void GetGoodsCategories(std::vector<std::string>& list)
{
    for (const CategoryShape& shape : kShape)
        list.emplace_back(shape.name);
}

void GetGoodsItems(std::string_view category, std::vector<std::string>& list)
{
    const std::size_t c = CategoryOf(category);
    // Only the last name added is compared: rows A, A, B list A and B, while A, B, A would list A
    // twice, so rows of an item must stand together.
    std::string_view last;
    for (const Row& row : kRows)
        if (row.category == c && row.offered && row.item != last)
            list.emplace_back(last = row.item);
}

void GetGoodsVariants(std::string_view category, std::string_view item, std::vector<std::string>& list)
{
    const std::size_t c = CategoryOf(category);
    for (const Row& row : kRows)
        if (row.category == c && !row.variant.empty() && StrEqualNoCase(row.item, item))
            list.emplace_back(row.variant);
}

void GetGoodsValueRange(std::string_view category, std::string_view item, std::string_view variant, std::string& low,
                        std::string& high)
{
    low.clear();
    high.clear();
    const std::size_t c = CategoryOf(category);
    // The scan does not stop at a match, so a later matching row would win; without a match both
    // texts stay empty.
    for (const Row& row : kRows) {
        if (row.category == c && StrEqualNoCase(row.item, item) &&
            (row.variant.empty() || StrEqualNoCase(row.variant, variant))) {
            low = row.low;
            high = row.high;
        }
    }
}

}  // namespace Goods

#pragma once

#include <string>
#include <string_view>
#include <vector>

// The donated goods valuation tables: 23 categories, their items, the
// variants of some items, and a low and a high value per piece of every good
// ("$4.95"), constant data built into the program from data/goods.csv. Names
// are compared without regard to letter case and are never trimmed: a
// trailing blank misses. The list lookups append to the caller's list.
namespace Goods {

void GetGoodsCategories(std::vector<std::string>& list);
// Nothing for "Other" or a name that is no category.
void GetGoodsItems(std::string_view category, std::vector<std::string>& list);
// Nothing for an item without variants or a pair the tables do not hold.
void GetGoodsVariants(std::string_view category, std::string_view item, std::vector<std::string>& list);
// Both texts emptied, then set from the matching row. A good without
// variants matches whatever variant is passed; a variant matches only its
// own row.
void GetGoodsValueRange(std::string_view category, std::string_view item, std::string_view variant, std::string& low,
                        std::string& high);

}  // namespace Goods

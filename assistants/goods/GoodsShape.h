#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// The donated goods table's categories in their order, with what each holds;
// the generator holds the checked-in table to it and the lookups list the
// categories from it.
namespace Goods {

struct CategoryShape {
    std::string_view name;
    int items;
    int itemsWithVariants;
    int variants;
    int rows;
};

inline constexpr std::size_t kCategoryCount = 23;
inline constexpr int kItemCount = 687;
inline constexpr int kRowCount = 1345;

inline constexpr std::array<CategoryShape, kCategoryCount> kShape = {{
    {"Bridal Items", 9, 5, 24, 28},
    {"Boy's Clothing", 30, 27, 64, 67},
    {"Girl's Clothing", 32, 26, 71, 77},
    {"Infant's Clothing", 18, 18, 41, 41},
    {"Maternity Clothing", 26, 24, 68, 70},
    {"Men's Clothing", 38, 34, 94, 98},
    {"Toddler's Clothing", 11, 11, 30, 30},
    {"Women's Clothing", 42, 39, 117, 120},
    {"Bathroom Accessories", 39, 0, 0, 39},
    {"Books, Games, Movies & Music", 24, 1, 6, 29},
    {"Children's Accessories", 98, 5, 12, 105},
    {"Electric Appliances - Major", 29, 7, 18, 40},
    {"Electric Appliances - Small", 45, 3, 10, 52},
    {"Furniture", 68, 30, 178, 216},
    {"Home Decor", 56, 13, 41, 84},
    {"Kitchen Supplies", 62, 9, 17, 70},
    {"Knick Knacks", 10, 1, 2, 11},
    {"Lawn & Garden", 20, 4, 13, 29},
    {"Luggage", 7, 1, 1, 7},
    {"Medical Supplies", 4, 0, 0, 4},
    {"Pet Supplies", 6, 3, 7, 10},
    {"Sports Equipment", 13, 13, 118, 118},
    {"Other", 0, 0, 0, 0},
}};

}  // namespace Goods

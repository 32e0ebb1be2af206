#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

// The donation assistant page's valuation catalogue as the project keeps it:
// data/catalog.csv, one row per leaf (its names on levels 1 to 6, its good
// and better values, the donation service's ten-digit item id), the last
// row the top category "Other" alone. The build's generator checks it and
// writes the page script the page reads it from.
namespace DonationCatalog {

inline constexpr std::size_t kLevels = 6;
inline constexpr std::size_t kTopCategories = 30;
inline constexpr std::string_view kVersion = "2014.7";

struct Leaf {
    std::array<std::string, kLevels> names;  // empty below the leaf's own level
    std::string good;                        // value texts, "$4.95"
    std::string better;
    std::string importId;
};

// Empty, with error set, when the header or a line is malformed.
std::vector<Leaf> ReadCatalogCsv(std::string_view text, std::string& error);

// Everything wrong with the leaves, one line each: 30 top categories the
// last "Other" (with nothing under it and no values), every path once (letter
// case ignored) with no gap and no leaf that is also a group, every group's
// leaves together, every value a value text from $0.10 to $950.00 with good
// below better, every import id ten digits and used once.
std::vector<std::string> CheckCatalog(const std::vector<Leaf>& leaves);

// The page script: the version, the names of levels 1 to 6 nested by their
// parents' indexes, the value pairs nested the same way down to each leaf,
// and the import ids with the leaf's indexes (-1 below its own level).
std::string WriteCatalogScript(const std::vector<Leaf>& leaves);

}  // namespace DonationCatalog

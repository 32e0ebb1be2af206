// The fixed word lists the conversion reply's texts are taken apart with.
// Constant tables: nothing is built at run time, so every thread may read them.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace ImportModel {

// Directions as they stand in a street line, each between blanks.
inline constexpr std::array<std::string_view, 16> kStreetDirections = {
    " NORTH ", " N ", " NORTHEAST ", " NE ", " NORTHWEST ", " NW ", " SOUTH ", " S ",
    " SOUTHEAST ", " SE ", " SOUTHWEST ", " SW ", " EAST ", " E ", " WEST ", " W ",
};

// Street suffixes, each between blanks, in the order they are looked for.
inline constexpr std::array<std::string_view, 28> kStreetSuffixes = {
    " STREET ", " ST ", " ST. ", " STR ", " STR. ", " AVENUE ", " AVE. ", " AVE ", " BOULEVARD ", " BLVD. ",
    " BLVD ", " ROAD ", " RD. ", " RD ", " HIGHWAY ", " HWY. ", " HWY ", " LANE ", " LN. ", " LN ",
    " CIRCLE ", " CIR. ", " CIR ", " COURT ", " CT. ", " CT ", " DR. ", " DR ",
};

// What introduces an apartment in a street line, in the order looked for
// (a longer marker before the one it begins with).
inline constexpr std::array<std::string_view, 13> kApartmentMarkers = {
    " APARTMENT NUMBER", " APARTMENT", " APT NUM", " APT#", " APT.", " APT", " SUITE#",
    " SUITE #", " SUITE", "#", " NUMBER", " NUM.", " NUM",
};

// The dependents' relationships as the return spells them; a cut-off text
// becomes the first word that holds it.
inline constexpr std::array<std::string_view, 26> kRelationships = {
    "SON", "AUNT", "NIECE", "UNCLE", "NEPHEW", "PARENT", "SISTER", "BROTHER", "DAUGHTER",
    "STEPCHILD", "STEPSISTER", "STEPFATHER", "STEPMOTHER", "SON-IN-LAW", "GRANDCHILD", "GRANDPARENT",
    "HALF SISTER", "STEPBROTHER", "HALF BROTHER", "NON-RELATIVE", "FOSTER CHILD", "SISTER-IN-LAW",
    "FATHER-IN-LAW", "MOTHER-IN-LAW", "BROTHER-IN-LAW", "DAUGHTER-IN-LAW",
};

struct CountryCode {
    std::string_view code;
    std::string_view name;
};

// The tax authority's two-letter codes of foreign countries (256).
std::span<const CountryCode> CountryCodes();

// The country of a code, compared exactly ("CA" -> "Canada"); empty when
// the code is not in the list ("ca", "CAN").
std::string_view CountryNameOfCode(std::string_view code);

}  // namespace ImportModel

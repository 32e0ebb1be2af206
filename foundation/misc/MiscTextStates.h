#pragma once

#include <span>
#include <string>

namespace Misc {

struct StateEntry {
    const char* key;
    const char* value;
};

// The 50 states, the District of Columbia and Puerto Rico as (upper-case
// name, code), in the order StateNameToAbbreviation tries them: a name that
// holds another comes first (ARKANSAS before KANSAS, WEST VIRGINIA before
// VIRGINIA).
std::span<const StateEntry> StateNamesInSearchOrder();

// The first state name found anywhere in the upper-cased text decides:
// "Kansas City, Missouri" -> "KS", "West Virginia" -> "WV". Empty when none.
void StateNameToAbbreviation(std::string& out, const char* text);

// "ny" -> "New York"; the whole text must match (no trimming). Also knows
// FM, MH and PW, which the name direction never yields. Empty when unknown.
void StateAbbreviationToName(std::string& out, const char* text);

// The word for a state's extra module of a return type (1 individual to
// 6 exempt organisations), e.g. "City" for an individual's NY module.
// Empty for every pair without one.
void GetStateModuleLabel(std::string& out, int returnType, const char* state);

}  // namespace Misc

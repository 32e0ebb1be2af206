#include "foundation/misc/MiscTextStates.h"

#include <strings.h>

#include "foundation/strings/StrHelpers.h"

namespace Misc {

namespace {

// Order matters: a name that contains another comes first
// (ARKANSAS before KANSAS, WEST VIRGINIA before VIRGINIA).
const StateEntry kNameToAbbreviation[] = {
    {"ALABAMA", "AL"},        {"ALASKA", "AK"},         {"ARIZONA", "AZ"},        {"ARKANSAS", "AR"},
    {"CALIFORNIA", "CA"},     {"COLORADO", "CO"},       {"CONNECTICUT", "CT"},    {"DELAWARE", "DE"},
    {"DISTRICT OF COLUMBIA", "DC"},                     {"FLORIDA", "FL"},        {"GEORGIA", "GA"},
    {"HAWAII", "HI"},         {"IDAHO", "ID"},          {"ILLINOIS", "IL"},       {"INDIANA", "IN"},
    {"IOWA", "IA"},           {"KANSAS", "KS"},         {"KENTUCKY", "KY"},       {"LOUISIANA", "LA"},
    {"MAINE", "ME"},          {"MARYLAND", "MD"},       {"MASSACHUSETTS", "MA"},  {"MICHIGAN", "MI"},
    {"MINNESOTA", "MN"},      {"MISSISSIPPI", "MS"},    {"MISSOURI", "MO"},       {"MONTANA", "MT"},
    {"NEBRASKA", "NE"},       {"NEVADA", "NV"},         {"NEW HAMPSHIRE", "NH"},  {"NEW JERSEY", "NJ"},
    {"NEW MEXICO", "NM"},     {"NEW YORK", "NY"},       {"NORTH CAROLINA", "NC"}, {"NORTH DAKOTA", "ND"},
    {"OHIO", "OH"},           {"OKLAHOMA", "OK"},       {"OREGON", "OR"},         {"PENNSYLVANIA", "PA"},
    {"PUERTO RICO", "PR"},    {"RHODE ISLAND", "RI"},   {"SOUTH CAROLINA", "SC"}, {"SOUTH DAKOTA", "SD"},
    {"TENNESSEE", "TN"},      {"TEXAS", "TX"},          {"UTAH", "UT"},           {"VERMONT", "VT"},
    {"WASHINGTON", "WA"},     {"WISCONSIN", "WI"},      {"WYOMING", "WY"},        {"WEST VIRGINIA", "WV"},
    {"VIRGINIA", "VA"},
};

const StateEntry kAbbreviationToName[] = {
    {"AL", "Alabama"},        {"AK", "Alaska"},          {"AZ", "Arizona"},
    {"AR", "Arkansas"},       {"CA", "California"},      {"CO", "Colorado"},
    {"CT", "Connecticut"},    {"DE", "Delaware"},        {"DC", "District of Columbia"},
    {"FL", "Florida"},        {"GA", "Georgia"},         {"HI", "Hawaii"},
    {"ID", "Idaho"},          {"IL", "Illinois"},        {"IN", "Indiana"},
    {"IA", "Iowa"},           {"KS", "Kansas"},          {"KY", "Kentucky"},
    {"LA", "Louisiana"},      {"ME", "Maine"},           {"MD", "Maryland"},
    {"MA", "Massachusetts"},  {"MI", "Michigan"},        {"MN", "Minnesota"},
    {"MS", "Mississippi"},    {"MO", "Missouri"},        {"MT", "Montana"},
    {"NE", "Nebraska"},       {"NV", "Nevada"},          {"NH", "New Hampshire"},
    {"NJ", "New Jersey"},     {"NM", "New Mexico"},      {"NY", "New York"},
    {"NC", "North Carolina"}, {"ND", "North Dakota"},    {"OH", "Ohio"},
    {"OK", "Oklahoma"},       {"OR", "Oregon"},          {"PA", "Pennsylvania"},
    {"PR", "Puerto Rico"},    {"RI", "Rhode Island"},    {"SC", "South Carolina"},
    {"SD", "South Dakota"},   {"TN", "Tennessee"},       {"TX", "Texas"},
    {"UT", "Utah"},           {"VT", "Vermont"},         {"VA", "Virginia"},
    {"WA", "Washington"},     {"WV", "West Virginia"},   {"WI", "Wisconsin"},
    {"WY", "Wyoming"},        {"FM", "Federated States of Micronesia"},
    {"MH", "Marshall Islands"},                          {"PW", "Palau"},
};

struct ModuleLabel {
    int firstType;
    int lastType;
    const char* state;
    const char* label;
};

const ModuleLabel kModuleLabels[] = {
    {1, 1, "NY", "City"},
    {1, 1, "MI", "City"},
    {1, 1, "MN", "State Property Tax"},
    {1, 1, "CA", "State Single-Member LLC"},
    {1, 1, "PA", "State Single-Member LLC Corporate Report"},
    {2, 3, "NY", "City"},
    {2, 3, "FL", "Installment of State Estimated Income/Franchise Tax"},
    {4, 4, "NY", "State (Special)"},
    {5, 6, "NY", "City"},
};

}  // namespace

std::span<const StateEntry> StateNamesInSearchOrder()
{
    return kNameToAbbreviation;
}

void StateNameToAbbreviation(std::string& out, const char* text)
{
    out.clear();
    std::string upper = text != nullptr ? text : "";
    AsciiMakeUpper(upper);
    for (const StateEntry& entry : kNameToAbbreviation) {
        if (upper.find(entry.key) != std::string::npos) {
            out = entry.value;
            return;
        }
    }
}

void StateAbbreviationToName(std::string& out, const char* text)
{
    out.clear();
    std::string upper = text != nullptr ? text : "";
    AsciiMakeUpper(upper);
    for (const StateEntry& entry : kAbbreviationToName) {
        if (upper == entry.key) {
            out = entry.value;
            return;
        }
    }
}

void GetStateModuleLabel(std::string& out, int returnType, const char* state)
{
    out.clear();
    if (state == nullptr)
        return;
    for (const ModuleLabel& entry : kModuleLabels) {
        if (returnType >= entry.firstType && returnType <= entry.lastType && strcasecmp(state, entry.state) == 0) {
            out = entry.label;
            return;
        }
    }
}

}  // namespace Misc

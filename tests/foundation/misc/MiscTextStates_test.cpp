#include "foundation/misc/MiscTextStates.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct LookupCase {
    const char* name;
    const char* text;
    const char* expected;
};

TEST(StateNameToAbbreviationTest, FirstNameInTableOrderWins)
{
    const LookupCase cases[] = {
        {"plain name", "Ohio", "OH"},
        {"Kansas before Missouri", "Kansas City, Missouri", "KS"},
        {"Arkansas before Kansas", "Arkansas", "AR"},
        {"West Virginia before Virginia", "West Virginia", "WV"},
        {"Virginia", "virginia", "VA"},
        {"District of Columbia", "Washington, District of Columbia", "DC"},
        {"Puerto Rico", "PUERTO RICO", "PR"},
        {"name inside text", "State of New York return", "NY"},
        {"unknown", "Ontario", ""},
        {"Palau has no name entry", "Palau", ""},
        {"empty", "", ""},
        {"null", nullptr, ""},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out = "stale";
        Misc::StateNameToAbbreviation(out, c.text);
        EXPECT_EQ(c.expected, out);
    }
}

TEST(StateAbbreviationToNameTest, WholeTextMatches)
{
    const LookupCase cases[] = {
        {"lower case", "ny", "New York"},
        {"mixed-case name", "NH", "New Hampshire"},
        {"district", "dc", "District of Columbia"},
        {"Micronesia", "FM", "Federated States of Micronesia"},
        {"Marshall Islands", "MH", "Marshall Islands"},
        {"Palau", "pw", "Palau"},
        {"Puerto Rico", "PR", "Puerto Rico"},
        {"trailing blank", "NY ", ""},
        {"unknown", "XX", ""},
        {"empty", "", ""},
        {"null", nullptr, ""},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out = "stale";
        Misc::StateAbbreviationToName(out, c.text);
        EXPECT_EQ(c.expected, out);
    }
}

// Every state name maps back to its own abbreviation.
TEST(StateAbbreviationToNameTest, NamesRoundTrip)
{
    const char* const abbreviations[] = {
        "AL", "AK", "AZ", "AR", "CA", "CO", "CT", "DE", "DC", "FL", "GA", "HI", "ID", "IL", "IN", "IA", "KS", "KY",
        "LA", "ME", "MD", "MA", "MI", "MN", "MS", "MO", "MT", "NE", "NV", "NH", "NJ", "NM", "NY", "NC", "ND", "OH",
        "OK", "OR", "PA", "PR", "RI", "SC", "SD", "TN", "TX", "UT", "VT", "VA", "WA", "WV", "WI", "WY"};
    for (const char* abbreviation : abbreviations) {
        std::string name;
        Misc::StateAbbreviationToName(name, abbreviation);
        ASSERT_FALSE(name.empty()) << abbreviation;
        std::string back;
        Misc::StateNameToAbbreviation(back, name.c_str());
        EXPECT_EQ(abbreviation, back) << name;
    }
}

struct LabelCase {
    const char* name;
    int returnType;
    const char* state;
    const char* expected;
};

TEST(GetStateModuleLabelTest, LabelsByReturnTypeAndState)
{
    const LabelCase cases[] = {
        {"individual NY", 1, "NY", "City"},
        {"individual MI, lower case", 1, "mi", "City"},
        {"individual MN", 1, "MN", "State Property Tax"},
        {"individual CA", 1, "CA", "State Single-Member LLC"},
        {"individual PA", 1, "PA", "State Single-Member LLC Corporate Report"},
        {"S corporation NY", 2, "NY", "City"},
        {"C corporation FL", 3, "fl", "Installment of State Estimated Income/Franchise Tax"},
        {"S corporation FL", 2, "FL", "Installment of State Estimated Income/Franchise Tax"},
        {"partnership NY", 4, "NY", "State (Special)"},
        {"estates NY", 5, "NY", "City"},
        {"exempt NY", 6, "NY", "City"},
        {"individual FL has none", 1, "FL", ""},
        {"partnership MI has none", 4, "MI", ""},
        {"C corporation CA has none", 3, "CA", ""},
        {"unknown return type", 7, "NY", ""},
        {"return type zero", 0, "NY", ""},
        {"null state", 1, nullptr, ""},
    };
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out = "stale";
        Misc::GetStateModuleLabel(out, c.returnType, c.state);
        EXPECT_EQ(c.expected, out);
    }
}

}  // namespace

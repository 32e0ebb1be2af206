#include <gtest/gtest.h>

#include <string>

#include "modules/interface/FieldKinds.h"

namespace {

using namespace CalcModule;

// The groups every entry point and the interview pages sort kinds into,
// written out by hand per kind: 5 is the option button, 6 the check box.
TEST(FieldKinds, GroupsOfEachKind)
{
    struct Row {
        const char* name;
        int kind;
        bool choice, list, indexedList, numeric, typed;
    };
    const Row rows[] = {
        {"none", 0, false, false, false, false, false},
        {"amount", 1, false, false, false, true, true},
        {"integer", 2, false, false, false, true, true},
        {"date", 3, false, false, false, true, true},
        {"decimal", 4, false, false, false, true, true},
        {"option button", 5, true, false, false, false, false},
        {"check box", 6, true, false, false, false, false},
        {"text", 7, false, false, false, false, true},
        {"ssn", 8, false, false, false, false, true},
        {"ein", 9, false, false, false, false, true},
        {"phone", 10, false, false, false, false, true},
        {"list", 11, false, true, false, false, false},
        {"text list", 12, false, true, true, false, false},
        {"dynamic list", 13, false, true, true, false, false},
        {"past the last kind", 14, false, false, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IsChoiceKind(row.kind), row.choice);
        EXPECT_EQ(IsListKind(row.kind), row.list);
        EXPECT_EQ(IsIndexedListKind(row.kind), row.indexedList);
        EXPECT_EQ(IsNumericKind(row.kind), row.numeric);
        EXPECT_EQ(IsTypedKind(row.kind), row.typed);
    }
    EXPECT_EQ(FieldKind::Option, 5);
    EXPECT_EQ(FieldKind::CheckBox, 6);
}

TEST(FieldKinds, TaxpayerNumbers)
{
    struct Row {
        const char* name;
        int kind;
        const char* text;
        bool counted;  // EIN fields counted
        bool skipped;  // EIN fields skipped
    };
    const Row rows[] = {
        {"ssn field, dashed", FieldKind::Ssn, "123-45-6789", true, true},
        {"ssn field, bare digits", FieldKind::Ssn, "123456789", true, true},
        {"ssn field, empty", FieldKind::Ssn, "", true, true},
        {"ssn field, died", FieldKind::Ssn, "DIED", true, true},
        {"ein field", FieldKind::Ein, "12-3456789", true, false},
        {"itin in a text field", FieldKind::Text, "912-70-1234", true, true},
        {"half-typed ssn in a text field", FieldKind::Text, "123-45-67", true, true},
        {"ssn in a list's text", FieldKind::List, "123-45-6789", true, true},
        {"ein written in a text field", FieldKind::Text, "12-3456789", false, false},
        {"first dash elsewhere", FieldKind::Text, "12-345-6789", false, false},
        {"three dashes", FieldKind::Text, "123-4-5-678", false, false},
        {"one dash", FieldKind::Text, "123-456789", false, false},
        {"twelve characters", FieldKind::Text, "123-45-67890", false, false},
        {"short with two dashes", FieldKind::Text, "123--", true, true},
        {"empty text", FieldKind::Text, "", false, false},
        {"phone", FieldKind::Phone, "(555)123-4567", false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IsTaxpayerNumber(row.kind, row.text), row.counted);
        EXPECT_EQ(IsTaxpayerNumber(row.kind, row.text, EinFields::Skip), row.skipped);
    }
}

TEST(FieldKinds, MaskAllButLastFour)
{
    struct Row {
        const char* name;
        const char* text;
        char mask;
        const char* expected;
    };
    const Row rows[] = {
        {"ssn", "123-45-6789", '*', "***-**-6789"},
        {"ein", "12-3456789", '*', "**-***6789"},
        {"bare digits", "123456789", '*', "*****6789"},
        {"print mask character", "123-45-6789", 'X', "XXX-XX-6789"},
        {"half-typed ssn keeps four digits", "123-45-678", '*', "***-*5-678"},
        {"letters after the digits stay", "123-45-6789 ok", '*', "***-**-6789 ok"},
        {"five digits", "12345", '*', "*2345"},
        {"four digits", "1234", '*', "1234"},
        {"three digits", "123", '*', "123"},
        {"no digits", "DIED", '*', "DIED"},
        {"dashes only", "---", '*', "---"},
        {"empty", "", '*', ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(MaskAllButLastFour(row.text, row.mask), row.expected);
    }
}

}  // namespace

#include "foundation/misc/MiscTextPassword.h"

#include <gtest/gtest.h>

namespace {

TEST(MiscTextPassword, IsStrongPasswordCountsCharacterClasses)
{
    struct Case {
        const char* text;
        bool strong;
    };
    const Case cases[] = {
        {"", false},
        {"abc", false},
        {"abc123", false},           // two classes
        {"Abc123", true},            // upper, lower, digit
        {"abc12!", true},            // lower, digit, symbol
        {"abc 12", true},            // the blank counts as a symbol
        {"ABC!!!", false},
        {"A1!", true},
        {"\xC3\xA9\xC3\x89" "1", false},  // accented letters are no class
        {"ab\tC", false},            // a tab is not printable
        {"ab\tC1", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Misc::IsStrongPassword(c.text), c.strong) << '"' << c.text << '"';
    EXPECT_FALSE(Misc::IsStrongPassword(nullptr));
}

}  // namespace

/*
 * Tests the program password rules on top of PasswordHash: letter case is folded, and a stored
 * password may be a hash or still clear text.
 */
#include "document/passwords/ProgramPassword.h"

#include <gtest/gtest.h>

#include "document/passwords/PasswordHash.h"

namespace {

using Tax::ProgramPassword;

TEST(ProgramPassword, MatchesIgnoringLetterCase)
{
    const std::string stored = ProgramPassword::Make("Office9");
    EXPECT_TRUE(Tax::PasswordHash::IsWellFormed(stored));
    for (const char* typed : {"Office9", "OFFICE9", "office9", "oFfIcE9"})
        EXPECT_TRUE(ProgramPassword::Matches(stored, typed)) << typed;
    // The last entry begins with the digit zero, not the letter O.
    for (const char* typed : {"", "Office", "Office99", "0ffice9"})
        EXPECT_FALSE(ProgramPassword::Matches(stored, typed)) << typed;
}

TEST(ProgramPassword, ClearAndDamagedStoredForms)
{
    // Passwords the practice data still holds in the clear.
    EXPECT_TRUE(ProgramPassword::Matches("Office9", "OFFICE9"));
    EXPECT_FALSE(ProgramPassword::Matches("Office9", "Office"));
    // A text with the hash prefix is not compared as clear text, so typing the damaged entry
    // itself does not match.
    EXPECT_FALSE(ProgramPassword::Matches("pbkdf2-sha256$1$zz$zz", "pbkdf2-sha256$1$zz$zz"));
}

TEST(ProgramPassword, FoldCaseTouchesOnlyAsciiLetters)
{
    // The two bytes after the space are one accented letter in UTF-8 and must stay as they are.
    EXPECT_EQ("ABC-1 \xC3\xA9", ProgramPassword::FoldCase("abC-1 \xC3\xA9"));
}

}  // namespace

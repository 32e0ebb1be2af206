/*
 * Tests the stored form of a password, a text of four parts divided by dollar signs: scheme,
 * number of rounds, salt and hash, the last two in hex. Make builds it, Verify checks a password
 * against it, and IsWellFormed and IsHashed judge the text alone. Damaged forms must be refused
 * and not matched by chance.
 */
#include "document/passwords/PasswordHash.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Tax::PasswordHash;

TEST(PasswordHash, MakeGivesSaltedVerifiableForm)
{
    const std::string first = PasswordHash::Make("Secret1");
    const std::string second = PasswordHash::Make("Secret1");
    // rfind with position 0 can match at the start alone, so a result of 0 means the text begins
    // with this prefix.
    EXPECT_EQ(0u, first.rfind("pbkdf2-sha256$100000$", 0)) << first;
    EXPECT_NE(first, second) << "each stored form has its own salt";
    EXPECT_EQ(std::string::npos, first.find("Secret1"));
    EXPECT_TRUE(PasswordHash::IsWellFormed(first));
    EXPECT_TRUE(PasswordHash::Verify("Secret1", first));
    EXPECT_TRUE(PasswordHash::Verify("Secret1", second));
    // Letter case counts at this level; ProgramPassword folds it before hashing.
    EXPECT_FALSE(PasswordHash::Verify("secret1", first));
    EXPECT_FALSE(PasswordHash::Verify("Secret", first));
    EXPECT_FALSE(PasswordHash::Verify("", first));
}

// The salt is written as hex of its bytes, so "salt" appears as 73616c74.
TEST(PasswordHash, KnownVectorOfPbkdf2Sha256)
{
    // RFC 7914 section 11: PBKDF2-HMAC-SHA256("passwd", "salt", 1), first 32 bytes.
    EXPECT_EQ("pbkdf2-sha256$1$73616c74$55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc",
              PasswordHash::Make("passwd", "salt", 1));
}

TEST(PasswordHash, DamagedFormsNeverVerify)
{
    // Sixteen 'x' characters give the hex salt below, 78 sixteen times, so the damaged forms can
    // be put together by hand.
    const std::string good = PasswordHash::Make("abc", std::string(16, 'x'), 2);
    ASSERT_TRUE(PasswordHash::Verify("abc", good));
    const std::string hash = good.substr(good.rfind('$') + 1);
    const std::string salt = "78787878787878787878787878787878";
    // A row spoils one part at a time. For example, "7g" is not hex, "787" has an odd number of
    // digits, and substr(2) takes one byte off the hash.
    const std::string damaged[] = {
        "",
        "abc",
        "pbkdf2-sha256$",
        "pbkdf2-sha256$2$" + salt,
        "pbkdf2-sha256$$" + salt + "$" + hash,
        "pbkdf2-sha256$0$" + salt + "$" + hash,
        "pbkdf2-sha256$x2$" + salt + "$" + hash,
        "pbkdf2-sha256$99999999$" + salt + "$" + hash,  // too many rounds to check
        "pbkdf2-sha256$2$$" + hash,
        "pbkdf2-sha256$2$7g$" + hash,
        "pbkdf2-sha256$2$" + salt + "$" + hash.substr(2),
        "pbkdf2-sha256$2$" + salt + "$" + hash + "00",
        "pbkdf2-sha256$2$" + salt + "$" + hash + "$",
        "pbkdf2-sha256$2$787$" + hash,
    };
    for (const std::string& stored : damaged) {
        EXPECT_FALSE(PasswordHash::IsWellFormed(stored)) << stored;
        EXPECT_FALSE(PasswordHash::Verify("abc", stored)) << stored;
    }
    // IsHashed goes by the prefix, so a damaged hash is still not taken for a clear password.
    EXPECT_TRUE(PasswordHash::IsHashed("pbkdf2-sha256$junk"));
    EXPECT_FALSE(PasswordHash::IsHashed("abc"));
}

TEST(PasswordHash, EqualConstantTimeComparesWholeTexts)
{
    EXPECT_TRUE(PasswordHash::EqualConstantTime("", ""));
    EXPECT_TRUE(PasswordHash::EqualConstantTime("abc", "abc"));
    EXPECT_FALSE(PasswordHash::EqualConstantTime("abc", "abd"));
    EXPECT_FALSE(PasswordHash::EqualConstantTime("abc", "ab"));
    EXPECT_FALSE(PasswordHash::EqualConstantTime("ab", "abc"));
    // The text has three characters with a zero byte inside; a comparison that stopped at that
    // byte would call it equal to "a".
    EXPECT_FALSE(PasswordHash::EqualConstantTime(std::string("a\0b", 3), "a"));
}

}  // namespace

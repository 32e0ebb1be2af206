#include "foundation/misc/MiscTextEmail.h"

#include <gtest/gtest.h>

namespace {

struct EmailCase {
    const char* name;
    const char* text;
    bool expected;
};

void CheckWellFormed(const EmailCase& c)
{
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, Misc::IsWellFormedEmail(c.text));
}

void CheckValid(const EmailCase& c)
{
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, Misc::IsValidEmailAddress(c.text));
}

TEST(IsWellFormedEmailTest, ChecksTheShape)
{
    const EmailCase cases[] = {
        {"plain address", "jane.doe@example.com", true},
        {"empty is optional", "", true},
        {"white space only is optional", " \t\r\n", true},
        {"null is optional", nullptr, true},
        {"surrounding blanks trimmed", "  jane@example.com \r\n", true},
        {"upper case", "JANE@EXAMPLE.COM", true},
        {"www. inside local part", "jane.www.doe@example.com", true},
        {"www. in domain", "jane@www.example.com", true},
        {"no at sign", "jane.example.com", false},
        {"empty local part", "@example.com", false},
        {"empty domain", "jane@", false},
        {"domain without point", "jane@localhost", false},
        {"one character after last point", "jane@example.c", false},
        {"begins with point", ".jane@example.com", false},
        {"second at sign in domain", "jane@doe@example.com", false},
        {"two points in a row", "jane..doe@example.com", false},
        {"abuse mailbox", "abuse@example.com", false},
        {"web address", "http://jane@example.com", false},
        {"point after at", "jane@.example.com", false},
        {"point before at", "jane.@example.com", false},
        {"reporting address", "SPAM@uce.gov", false},
        {"begins with www.", "www.jane@example.com", false},
        {"comma", "jane,doe@example.com", false},
        {"semicolon", "jane@example.com;", false},
        {"angle bracket", "<jane@example.com>", false},
        {"backslash", "ja\\ne@example.com", false},
        {"square bracket", "jane@[10.0.0.1].com", false},
        {"blank inside", "ja ne@example.com", true},
    };
    for (const EmailCase& c : cases)
        CheckWellFormed(c);
}

TEST(IsValidEmailAddressTest, AppliesProviderRules)
{
    const EmailCase cases[] = {
        {"empty is optional", "", true},
        {"badly formed", "jane@@example.com", false},
        {"other domain", "j@example.com", true},
        {"other domain with ampersand", "jane@at&t.com", false},

        {"gmail", "jane.doe@gmail.com", true},
        {"gmail too short", "jdoe@gmail.com", false},
        {"gmail begins with digit", "1janedoe@gmail.com", true},
        {"gmail begins with hyphen", "-janedoe@gmail.com", false},
        {"gmail underscore", "jane_doe@gmail.com", false},
        {"gmail 31 characters", "abcdefghijabcdefghijabcdefghija@gmail.com", false},

        {"aol", "jan@aol.com", true},
        {"aol too short", "ja@aol.com", false},
        {"aol hyphen", "jane-doe@aol.com", false},
        {"aol begins with digit", "1jane@aol.com", false},

        {"hotmail long", "janedoejanedoejanedoejanedoejanedoejanedoe@hotmail.com", true},
        {"hotmail plus", "jane+tax@hotmail.com", false},
        {"hotmail begins with digit", "9jane@hotmail.com", false},

        {"yahoo", "jane@yahoo.com", true},
        {"yahoo too short", "jan@yahoo.com", false},
        {"yahoo apostrophe", "o'neil@yahoo.com", false},

        {"msn begins with digit", "1@msn.com", true},
        {"msn 41 characters", "abcdefghijabcdefghijabcdefghijabcdefghija@msn.com", false},
        {"msn hyphen allowed", "jane-doe@msn.com", true},
        {"msn exclamation", "jane!@msn.com", false},

        {"juno", "jane1@juno.com", true},
        {"juno ends with hyphen", "jane-@juno.com", false},
        {"netzero com", "jan@netzero.com", true},
        {"netzero net too short", "ja@netzero.net", false},

        {"sbcglobal", "anyone@sbcglobal.net", true},
        {"att too long", "abcdefghijabcdefghi@att.net", false},
        {"att begins with digit", "123@att.net", true},
    };
    for (const EmailCase& c : cases)
        CheckValid(c);
}

}  // namespace

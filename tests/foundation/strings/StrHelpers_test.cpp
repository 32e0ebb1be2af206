#include "foundation/strings/StrHelpers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StrHelpersTest, CaseChangesOnlyAsciiLetters)
{
    std::string text = "abc XYZ 09 _\xC3\xA9";
    StrMakeUpper(text);
    EXPECT_EQ("ABC XYZ 09 _\xC3\xA9", text);
    StrMakeLower(text);
    EXPECT_EQ("abc xyz 09 _\xC3\xA9", text);
}

struct TrimCase {
    const char* name;
    const char* text;
    const char* chars;
    const char* left;
    const char* right;
    const char* both;
};

void CheckTrims(const TrimCase& c)
{
    SCOPED_TRACE(c.name);
    std::string left = c.text;
    StrTrimLeft(left, c.chars);
    EXPECT_EQ(c.left, left);
    std::string right = c.text;
    StrTrimRight(right, c.chars);
    EXPECT_EQ(c.right, right);
    std::string both = c.text;
    StrTrim(both, c.chars);
    EXPECT_EQ(c.both, both);
}

TEST(StrHelpersTest, TrimsRemoveCharactersOfTheSet)
{
    const TrimCase cases[] = {
        {"blanks", "  a b  ", " ", "a b  ", "  a b", "a b"},
        {"all in set", "\r\n\t ", " \t\r\n", "", "", ""},
        {"empty", "", " ", "", "", ""},
        {"set of several", "-+a+-", "+-", "a+-", "-+a", "a"},
        {"null set removes nothing", " a ", nullptr, " a ", " a ", " a "},
    };
    for (const TrimCase& c : cases)
        CheckTrims(c);
}

TEST(StrHelpersTest, FieldAndArgumentEmptyTheOutputFirst)
{
    std::string out = "stale";
    StrGetField(out, nullptr, 1, ',');
    EXPECT_EQ("", out);
    out = "stale";
    StrGetField(out, "a,b", 2, ',');
    EXPECT_EQ("b", out);
    out = "stale";
    StrGetArgument(out, "no list", 1);
    EXPECT_EQ("", out);
    out = "stale";
    StrGetArgument(out, nullptr, 1);
    EXPECT_EQ("", out);
}

struct FileNameCase {
    const char* name;
    const char* path;
    bool withExtension;
    const char* expected;
};

TEST(StrHelpersTest, GetFileNameFromPathDropsDriveAndFolders)
{
    const FileNameCase cases[] = {
        {"windows path with extension", "C:\\Returns\\Smith.qa6", true, "Smith.qa6"},
        {"windows path without extension", "C:\\Returns\\Smith.qa6", false, "Smith"},
        {"posix path", "/home/user/Returns/Jones.qs6", true, "Jones.qs6"},
        {"posix path without extension", "/home/user/Returns/Jones.qs6", false, "Jones"},
        {"drive only prefix", "D:file.txt", false, "file"},
        {"no folder", "name.tar.gz", false, "name.tar"},
        {"dot in folder only", "/a.b/file", true, "file"},
        {"dot in folder, no extension", "/a.b/file", false, "file"},
        {"trailing separator", "/a/b/", true, ""},
        {"empty path", "", true, ""},
        {"null path", nullptr, true, ""},
    };
    for (const FileNameCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, GetFileNameFromPath(c.path, c.withExtension));
    }
}

}  // namespace

#include "foundation/strings/TaxString.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

TEST(TaxStringTest, EmptyStringsShareOneStaticText)
{
    const TaxString a;
    const TaxString b;
    const TaxString fromNull(static_cast<const char*>(nullptr));
    EXPECT_EQ(a.GetText(), b.GetText());
    EXPECT_EQ(a.GetText(), fromNull.GetText());
    EXPECT_STREQ("", a.GetText());
    EXPECT_TRUE(a.IsEmpty());
}

TEST(TaxStringTest, CopiesOwnTheirText)
{
    TaxString original("form");
    TaxString copy(original);
    EXPECT_NE(original.GetText(), copy.GetText());
    original = "changed";
    EXPECT_STREQ("form", copy.GetText());
    EXPECT_STREQ("changed", original.GetText());
}

TEST(TaxStringTest, AssignmentFromNullKeepsOldValue)
{
    TaxString text("keep");
    text = static_cast<const char*>(nullptr);
    EXPECT_STREQ("keep", text.GetText());
    text += static_cast<const char*>(nullptr);
    EXPECT_STREQ("keep", text.GetText());
}

TEST(TaxStringTest, SelfAssignmentKeepsTheText)
{
    TaxString text("self");
    const TaxString& alias = text;
    text = alias;
    EXPECT_STREQ("self", text.GetText());
    text = text.GetText();
    EXPECT_STREQ("self", text.GetText());
    text = text.GetText() + 1;  // a tail of its own buffer
    EXPECT_STREQ("elf", text.GetText());
}

TEST(TaxStringTest, AssignAndAppendForms)
{
    TaxString text;
    text = 'x';
    EXPECT_STREQ("x", text.GetText());
    text += "yz";
    text += '!';
    text += TaxString("?");
    EXPECT_STREQ("xyz!?", text.GetText());
    EXPECT_EQ(5U, text.GetLength());
    text += text;
    EXPECT_STREQ("xyz!?xyz!?", text.GetText());
}

TEST(TaxStringTest, EmptyReturnsToTheSharedText)
{
    const TaxString shared;
    TaxString text("something");
    text.Empty();
    EXPECT_EQ(shared.GetText(), text.GetText());
    text.Empty();  // emptying twice never frees the shared text
    EXPECT_EQ(shared.GetText(), text.GetText());
}

TEST(TaxStringTest, MovesLeaveTheSourceEmpty)
{
    TaxString source("moved");
    TaxString target(std::move(source));
    EXPECT_STREQ("moved", target.GetText());
    EXPECT_STREQ("", source.GetText());  // NOLINT(bugprone-use-after-move)
    TaxString other("old");
    other = std::move(target);
    EXPECT_STREQ("moved", other.GetText());
}

TEST(TaxStringTest, ConcatenationLeavesOperandsUnchanged)
{
    const TaxString a("ab");
    const TaxString b("cd");
    struct Case {
        const char* name;
        TaxString result;
        const char* expected;
    };
    const Case cases[] = {
        {"string + string", a + b, "abcd"},
        {"string + char", a + 'z', "abz"},
        {"string + text", a + "xy", "abxy"},
        {"char + string", 'z' + a, "zab"},
        {"text + string", "xy" + a, "xyab"},
        {"string + null text", a + static_cast<const char*>(nullptr), "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(c.expected, c.result.GetText());
    }
    EXPECT_STREQ("ab", a.GetText());
    EXPECT_STREQ("cd", b.GetText());
}

TEST(TaxStringTest, ComparisonsUseTheText)
{
    char buffer[] = "same";
    const TaxString text("same");
    EXPECT_TRUE(text == buffer);
    EXPECT_TRUE(text == TaxString(buffer));
    EXPECT_TRUE(text < "t");
    EXPECT_TRUE(text > TaxString("a"));
    EXPECT_TRUE(TaxString() == static_cast<const char*>(nullptr));
}

}  // namespace

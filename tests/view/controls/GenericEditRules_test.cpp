#include "view/controls/GenericEditRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Controls;

// Types the keys one by one at the end of the text, as the user does, and
// applies the rules after each; the refusals of the whole run in order.
struct Typed {
    std::string text;
    std::vector<int> refusals;
};

Typed TypeKeys(const std::string& mask, int type, const std::string& keys, int limit)
{
    Typed typed;
    for (char key : keys) {
        const std::string text = typed.text + key;
        const GenericEditChange change = ApplyGenericMask(mask, type, text, static_cast<int>(text.size()), limit);
        typed.text = change.text;
        EXPECT_EQ(change.caret, static_cast<int>(change.text.size())) << "the caret stays behind the text";
        typed.refusals.insert(typed.refusals.end(), change.refusals.begin(), change.refusals.end());
    }
    return typed;
}

struct TypingCase {
    const char* name;
    const char* mask;
    int type;
    const char* keys;
    const char* expected;
    std::vector<int> refusals;
};

TEST(GenericEditRulesTest, TypingThroughTheMask)
{
    const char* date = "##/##/####";
    const char* amount = "###########";
    const char* phone = "(###)###-####";
    const TypingCase cases[] = {
        {"date: slashes go in by themselves", date, kFieldDate, "01052016", "01/05/2016", {}},
        {"date: typed slashes are kept", date, kFieldDate, "01/05/2016", "01/05/2016", {}},
        {"date: one-digit month completes", date, kFieldDate, "1/", "01/", {}},
        {"date: one-digit day completes", date, kFieldDate, "1/5/2016", "01/05/2016", {}},
        {"date: a point or dash is a slash", date, kFieldDate, "01.05-2016", "01/05/2016", {}},
        {"date: month 13 refuses the next digit", date, kFieldDate, "132", "13", {kRefusedMonth}},
        {"date: month 13 refuses the slash", date, kFieldDate, "13/", "13", {kRefusedMonth}},
        {"date: month 0 cannot complete", date, kFieldDate, "0/", "0", {kRefusedCharacter}},
        {"date: day 32 is refused", date, kFieldDate, "12322", "12/32", {kRefusedDay}},
        {"date: a letter is refused", date, kFieldDate, "a", "", {kRefusedCharacter}},
        {"date: a letter after digits is refused", date, kFieldDate, "0a1", "01", {kRefusedCharacter}},
        {"amount: sign, digits, point", amount, kFieldAmount, "-12.5", "-12.5", {}},
        {"amount: a second point is refused", amount, kFieldAmount, "12.5.", "12.5", {kRefusedCharacter}},
        {"amount: a sign inside is refused", amount, kFieldAmount, "1-", "1", {kRefusedCharacter}},
        {"amount: blanks are taken", amount, kFieldAmount, "1 2", "1 2", {}},
        {"amount: letters are refused", amount, kFieldAmount, "1x", "1", {kRefusedCharacter}},
        {"rate takes a point", "#######", kFieldRate, "7.25", "7.25", {}},
        {"phone: the opening bracket goes in", phone, kFieldTelephone, "5", "(5", {}},
        {"phone: a whole number", phone, kFieldTelephone, "5551234567", "(555)123-4567", {}},
        {"phone: a point is refused", phone, kFieldTelephone, "555.", "(555", {kRefusedCharacter}},
        {"d field: a leading d takes anything", "d###", kFieldLeadingD, "dx", "dx", {}},
        {"d field: without it letters are refused", "####", kFieldLeadingD, "1x", "1", {kRefusedCharacter}},
        {"letters only", "ccc", kFieldTelephone, "ab1", "ab", {kRefusedCharacter}},
        {"letters or digits", "xxx", kFieldTelephone, "a1-", "a1", {kRefusedCharacter}},
        {"a letter at a separator before a letter goes behind it", "c-c", kFieldTelephone, "ab", "a-b", {}},
        {"separators take the mask's case", "X#", kFieldTelephone, "x1", "X1", {}},
        {"beyond the mask nothing is checked", "##", kFieldAmount, "12ab", "12ab", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Typed typed = TypeKeys(c.mask, c.type, c.keys, static_cast<int>(std::string(c.mask).size()));
        EXPECT_EQ(typed.text, c.expected);
        EXPECT_EQ(typed.refusals, c.refusals);
    }
}

TEST(GenericEditRulesTest, AtTheTextLimitTheSeparatorReplacesTheDigit)
{
    // "12" is the edit's whole limit: the third key goes no further.
    const GenericEditChange change = ApplyGenericMask("##/##", kFieldTelephone, "123", 3, 3);
    EXPECT_EQ(change.text, "12/");
    EXPECT_EQ(change.caret, 3);
}

TEST(GenericEditRulesTest, NothingToDoWithoutAMaskOrBeforeTheFirstCharacter)
{
    EXPECT_FALSE(ApplyGenericMask("", kFieldAmount, "x", 1, 0).changed);
    EXPECT_FALSE(ApplyGenericMask("###", kFieldAmount, "x", 0, 0).changed);
    EXPECT_FALSE(ApplyGenericMask("##", kFieldAmount, "12x", 3, 0).changed);
    EXPECT_EQ(LeadingNumber("12/"), 12);
    EXPECT_EQ(LeadingNumber("/1"), 0);
}

}  // namespace

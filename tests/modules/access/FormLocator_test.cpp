/*
 * Checks how FormLocator turns a form name and a copy number or position into a copy, and a field
 * name and row into a field it can read or write. Most tests share a fixture in which the mocks
 * form one chain: name to form id, id to copy, field name and row to field id, id to field. The
 * write tests pin the order of the calls on field and copy, with the commit last, and the effect
 * on the host's figures generation. Missing forms, fields and hosts must give empty answers and
 * leave the mocks untouched.
 */
#include "modules/access/FormLocator.h"

#include <gtest/gtest.h>

#include <string>

#include "modules/interface/ModuleConstants.h"
#include "tests/modules/access/MockModuleHost.h"

namespace {

using ::testing::_;
using ::testing::InSequence;
using ::testing::Invoke;
using ::testing::NiceMock;
using ::testing::Return;
using ::testing::StrEq;
using ModuleMocks::MockCalcField;
using ModuleMocks::MockCalcForm;

// The ids are arbitrary but must be nonzero, since 0 is how a module answers for a form or field
// name it does not know.
constexpr std::uint16_t kW2 = 3;
constexpr std::uint16_t kWages = 7;

// A federal host with copy 1 of form USW2 (id 3) whose field WAGES row 0 is
// field id 7.
class FormLocatorTest : public ::testing::Test {
protected:
    // These are defaults, not expectations: a test may override a single link of the chain and
    // leave the rest working. Names or rows not listed here get the mock's 0 or null, which is how
    // "NOSUCH" comes to be missing.
    void SetUp() override
    {
        ON_CALL(modules.federal.forms, GetFormId(StrEq("USW2"))).WillByDefault(Return(kW2));
        ON_CALL(modules.federal.forms, GetFormCopy(kW2, 1)).WillByDefault(Return(&copy));
        ON_CALL(copy, GetFormId()).WillByDefault(Return(kW2));
        ON_CALL(copy, GetFormManager()).WillByDefault(Return(&modules.federal.forms));
        ON_CALL(copy, GetField(kWages)).WillByDefault(Return(&field));
        ON_CALL(modules.federal.forms, GetFieldId(kW2, StrEq("WAGES"), 0)).WillByDefault(Return(kWages));
        ON_CALL(field, GetFieldId()).WillByDefault(Return(kWages));
    }

    // The field and the copy are declared before the host, so they are destroyed after it and stay
    // valid while it unloads.
    NiceMock<MockCalcField> field;
    NiceMock<MockCalcForm> copy;
    AccessTest::MockModuleHost modules;
};

struct ModuleChoice {
    const char* label;
    const char* formName;
    bool californiaLoaded;
    // Which module is asked for the form id: "FEDERAL", "CA" or none.
    const char* askedModule;
};

// Both modules would recognise the form and return the same copy, so the result alone cannot tell
// them apart. The call counts show which one was asked, and the exact match shows that the name is
// passed on as typed, so "usw2" reaches the module in lower case.
TEST(FormLocatorModuleTest, FormNamePicksTheModule)
{
    const ModuleChoice cases[] = {
        {"upper-case US is federal", "USW2", false, "FEDERAL"},
        {"lower-case us is federal too", "usw2", false, "FEDERAL"},
        {"state code with its module loaded", "CA540", true, "CA"},
        {"state code without its module", "CA540", false, nullptr},
        {"another state never loaded", "NY201", true, nullptr},
    };
    for (const ModuleChoice& c : cases) {
        SCOPED_TRACE(c.label);
        // A new host for each case keeps a California module loaded for one case out of the next,
        // and its call counts are checked when it is destroyed at the end of the pass.
        AccessTest::MockModuleHost host;
        if (c.californiaLoaded) {
            ASSERT_TRUE(host.AddCalifornia());
        }
        NiceMock<MockCalcForm> found;
        // No module becomes an empty string, which equals neither "FEDERAL" nor "CA", so both call
        // counts below turn into 0.
        const std::string asked = c.askedModule != nullptr ? c.askedModule : "";
        ON_CALL(host.federal.forms, GetFormId(_)).WillByDefault(Return(kW2));
        ON_CALL(host.ca.forms, GetFormId(_)).WillByDefault(Return(kW2));
        EXPECT_CALL(host.federal.forms, GetFormId(StrEq(c.formName))).Times(asked == "FEDERAL" ? 1 : 0);
        EXPECT_CALL(host.ca.forms, GetFormId(StrEq(c.formName))).Times(asked == "CA" ? 1 : 0);
        ON_CALL(host.federal.forms, GetFormCopy(kW2, 1)).WillByDefault(Return(&found));
        ON_CALL(host.ca.forms, GetFormCopy(kW2, 1)).WillByDefault(Return(&found));

        FormLocator locator(&host.host, c.formName, 1);
        EXPECT_EQ(asked.empty() ? nullptr : &found, locator.GetForm());
    }
}

TEST_F(FormLocatorTest, ByIndexCountsExistingCopiesByNumberDoesNot)
{
    // Copies numbered 1 and 5: position 2 is copy 5; there is no copy number 2.
    NiceMock<MockCalcForm> copy5;
    // The two lookups go to different module calls: a position goes to GetFormCopyAt and a number
    // to GetFormCopy. Each is given a different answer for 2, so mixing them up changes the
    // result.
    ON_CALL(modules.federal.forms, GetFormCopyAt(kW2, 2)).WillByDefault(Return(&copy5));
    ON_CALL(modules.federal.forms, GetFormCopy(kW2, 2)).WillByDefault(Return(nullptr));

    EXPECT_EQ(&copy5, FormLocator(&modules.host, "USW2", 2, true).GetForm());
    EXPECT_EQ(nullptr, FormLocator(&modules.host, "USW2", 2, false).GetForm());
}

TEST_F(FormLocatorTest, UnknownFormOrNoHostFindsNothingAndEveryCallIsSilent)
{
    // The unknown name is asked for once although six calls follow on that locator, and the id 0
    // that comes back must stop it from asking for a copy at all.
    EXPECT_CALL(modules.federal.forms, GetFormId(StrEq("USNOPE"))).WillOnce(Return(0));
    EXPECT_CALL(modules.federal.forms, GetFormCopy(_, _)).Times(0);
    EXPECT_CALL(modules.federal.forms, GetFormCopyAt(_, _)).Times(0);

    for (FormLocator locator : {FormLocator(&modules.host, "USNOPE", 1), FormLocator(nullptr, "USW2", 1)}) {
        EXPECT_EQ(nullptr, locator.GetForm());
        EXPECT_EQ(nullptr, locator.GetField("WAGES", 0));
        EXPECT_FALSE(locator.HasValue("WAGES", 0));
        EXPECT_EQ("", locator.GetText("WAGES", 0));
        locator.SetCheck("WAGES", 0, true);
        locator.SetText("WAGES", 0, "1", true);
    }
}

TEST_F(FormLocatorTest, FieldIsAskedOfTheCopysOwnFormManagerWithRow)
{
    NiceMock<MockCalcField> row2;
    // The row is part of the field id lookup, so row 2 of the same name is a field of its own: id
    // 7 + 2 = 9, which the copy then turns into the field. A lookup that dropped the row would get
    // 7.
    EXPECT_CALL(modules.federal.forms, GetFieldId(kW2, StrEq("WAGES"), 2)).WillOnce(Return(kWages + 2));
    EXPECT_CALL(copy, GetField(kWages + 2)).WillOnce(Return(&row2));
    EXPECT_CALL(modules.federal.forms, GetFieldId(kW2, StrEq("NOSUCH"), 0)).WillOnce(Return(0));

    FormLocator locator(&modules.host, "USW2", 1);
    EXPECT_EQ(&row2, locator.GetField("WAGES", 2));
    EXPECT_EQ(nullptr, locator.GetField("NOSUCH", 0));
}

TEST_F(FormLocatorTest, HasValueNeedsAPositiveAnswer)
{
    FormLocator locator(&modules.host, "USW2", 1);
    // The module's answer is a number, and -1 must count as no value. A plain nonzero test would
    // turn it into true.
    for (const auto& [answer, expected] : {std::pair{1, true}, std::pair{0, false}, std::pair{-1, false}}) {
        EXPECT_CALL(field, HasValue()).WillOnce(Return(answer));
        EXPECT_EQ(expected, locator.HasValue("WAGES", 0)) << answer;
    }
}

TEST_F(FormLocatorTest, GetTextReadsIntoTwoHundredFiftySixBytes)
{
    const std::string longText(300, 'x');
    // The size passed includes the terminating zero, so of 300 characters 255 come back. Longer
    // text is cut and not refused.
    EXPECT_CALL(field, GetText(_, 256)).WillOnce(Invoke([&](char* buffer, std::uint32_t size) {
        return ModuleMocks::WriteText(longText, buffer, size);
    }));
    FormLocator locator(&modules.host, "USW2", 1);
    EXPECT_EQ(std::string(255, 'x'), locator.GetText("WAGES", 0));
    EXPECT_EQ("", locator.GetText("NOSUCH", 0));
}

// The marks are the import write routine's: the field's entry mark, then
// the copy's changed mark, all before the commit.
TEST_F(FormLocatorTest, SetCheckWritesAUserEntryInOrder)
{
    // The calls must come in exactly this order. Were the commit to come earlier, it would run
    // before the field and its copy carry their marks.
    InSequence order;
    EXPECT_CALL(field, SetCheck(1));
    EXPECT_CALL(copy, SelectInGroup(kWages, 1));
    EXPECT_CALL(field, SetFlags(CalcModule::FieldFlag::UserEntry, 1));
    EXPECT_CALL(copy, SetFlags(CalcModule::CopyFlag::Changed, 1));
    EXPECT_CALL(field, Commit()).WillOnce(Return(1));

    FormLocator(&modules.host, "USW2", 1).SetCheck("WAGES", 0, true);
}

TEST_F(FormLocatorTest, UncheckingDoesNotSelectTheBoxAgain)
{
    // Selecting the field in its group with 1 would tick the box that was
    // just cleared; the group call carries the same value as the check.
    InSequence order;
    EXPECT_CALL(field, SetCheck(0));
    EXPECT_CALL(copy, SelectInGroup(kWages, 0));
    EXPECT_CALL(field, SetFlags(CalcModule::FieldFlag::UserEntry, 1));
    EXPECT_CALL(copy, SetFlags(CalcModule::CopyFlag::Changed, 1));
    EXPECT_CALL(field, Commit());
    // States the ruled-out call outright: after clearing the box, the group call must not be made
    // with 1.
    EXPECT_CALL(copy, SelectInGroup(kWages, 1)).Times(0);

    FormLocator(&modules.host, "USW2", 1).SetCheck("WAGES", 0, false);
}

TEST_F(FormLocatorTest, SetTextMarksAnOverrideOnlyWhenAskedOnACalculatedField)
{
    struct Case {
        const char* label;
        bool requested;
        bool calculated;
        bool overrideMark;
    };
    // The mark needs both the request and a calculated field. Each of the last two cases takes
    // away one of the two conditions.
    const Case cases[] = {
        {"asked on a calculated field", true, true, true},
        {"asked on an entry field", true, false, false},
        {"not asked on a calculated field", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ::testing::Mock::VerifyAndClearExpectations(&field);
        ON_CALL(field, GetFieldId()).WillByDefault(Return(kWages));
        ON_CALL(field, HasFlag(CalcModule::FieldFlag::Calculated)).WillByDefault(Return(c.calculated ? 1 : 0));
        {
            // The inner block limits the sequence to these expectations; the order they were given
            // still holds when SetText runs after the block.
            InSequence order;
            EXPECT_CALL(field, SetText(StrEq("42000")));
            EXPECT_CALL(field, SetFlags(CalcModule::FieldFlag::UserEntry, 1));
            EXPECT_CALL(copy, SetFlags(CalcModule::CopyFlag::Changed, 1));
            // When it is due, the override mark comes after the copy's changed mark and before the
            // commit. With a count of 0 the sequence simply goes on to the commit.
            EXPECT_CALL(field, SetFlags(CalcModule::FieldFlag::Overridden, 1)).Times(c.overrideMark ? 1 : 0);
            EXPECT_CALL(field, Commit());
        }
        FormLocator(&modules.host, "USW2", 1).SetText("WAGES", 0, "42000", c.requested);
    }
}

TEST_F(FormLocatorTest, WritesToAMissingFieldTouchNothing)
{
    EXPECT_CALL(copy, SetFlags(_, _)).Times(0);
    EXPECT_CALL(copy, SelectInGroup(_, _)).Times(0);
    // Taken before the writes, so that a generation moved by a write that found no field would
    // show up.
    const std::uint64_t generation = modules.host.GetFiguresGeneration();
    FormLocator locator(&modules.host, "USW2", 1);
    locator.SetCheck("NOSUCH", 0, true);
    locator.SetText("NOSUCH", 0, "x", true);
    EXPECT_EQ(modules.host.GetFiguresGeneration(), generation) << "the figures are as they were";
}

// A written value may change the return's figures: the host's figures
// generation moves with each, so the refund displays read them again.
TEST_F(FormLocatorTest, EachWriteMovesTheHostsFiguresGeneration)
{
    FormLocator locator(&modules.host, "USW2", 1);
    std::uint64_t generation = modules.host.GetFiguresGeneration();
    locator.SetText("WAGES", 0, "42000");
    // The check asks for a larger number and not for exactly one more, so a write may move the
    // generation by several steps.
    EXPECT_GT(modules.host.GetFiguresGeneration(), generation);
    // The starting value is read again so that the second check proves SetCheck moves the
    // generation itself, not just that SetText did earlier.
    generation = modules.host.GetFiguresGeneration();
    locator.SetCheck("WAGES", 0, true);
    EXPECT_GT(modules.host.GetFiguresGeneration(), generation);
}

}  // namespace

/*
 * Checks the functions that write a value into a named field of a module. A write finds the field
 * by name and row, stores the value, sets the user-entry flag and commits, in that order; some
 * writes then mark the return as modified through a replaceable handler. The tests use different
 * answers for the commit and for the handler, so the result of a setter shows which step it came
 * from. The handler is shared beyond a single test, so the fixture puts the previous one back. The
 * last test runs without the fixture to reach the default handler.
 */
#include "modules/access/ModuleFieldSetters.h"

#include <gtest/gtest.h>

#include <vector>

#include "modules/host/CTaxModule.h"
#include "modules/interface/ModuleConstants.h"
#include "tests/modules/access/MockModuleHost.h"

namespace {

using ::testing::_;
using ::testing::InSequence;
using ::testing::NiceMock;
using ::testing::Return;
using ::testing::StrEq;
using ::testing::StrictMock;
using ModuleMocks::MockCalcField;
using ModuleMocks::MockCalcForm;

constexpr std::uint16_t kFieldId = 12;
constexpr std::uint32_t kUserEntry = CalcModule::FieldFlag::UserEntry;

// The federal module's named field "Box" at row 1 lives on copy `copy`; the
// application's modified step is recorded.
class FieldSettersTest : public ::testing::Test {
protected:
    // The field must know its form copy and its id, because a value write asks the copy for the
    // field's check group before it decides how to store the value.
    void SetUp() override
    {
        ON_CALL(modules.federal.forms, GetNamedFieldAt(StrEq("Box"), 1)).WillByDefault(Return(&field));
        ON_CALL(field, GetForm()).WillByDefault(Return(&copy));
        ON_CALL(field, GetFieldId()).WillByDefault(Return(kFieldId));
        // Tests that check a setter's answer override this with 1. The 7 stands for no expected
        // result, so it cannot be mistaken for one.
        ON_CALL(field, Commit()).WillByDefault(Return(7));
        // The handler records each call and answers 5, unlike the commit's 1. It captures this, so
        // it must not outlive the fixture; the returned previous handler is kept for TearDown.
        previous = ModuleAccess::SetReturnModifiedHandler([this](CTaxModuleManager* host, bool on) {
            EXPECT_EQ(&modules.host, host);
            modified.push_back(on);
            return 5;
        });
    }
    // Without this, a later test would call a handler that refers to a destroyed fixture, and the
    // default step could not be tested.
    void TearDown() override { ModuleAccess::SetReturnModifiedHandler(previous); }

    CTaxModule* Federal() { return modules.host.GetFederalModule(); }

    AccessTest::MockModuleHost modules;
    NiceMock<MockCalcForm> copy;
    NiceMock<MockCalcField> field;
    std::vector<bool> modified;
    ModuleAccess::ReturnModifiedHandler previous;
};

// No check group is set up, so the mock answers 0 and the value goes to SetCheck as it is. The
// flag has to be set before the commit. The answer is the commit's, and the return is not marked.
TEST_F(FieldSettersTest, ValueOnAPlainFieldIsItsCheckValue)
{
    InSequence order;
    EXPECT_CALL(field, SetCheck(3));
    EXPECT_CALL(field, SetFlags(kUserEntry, 1));
    EXPECT_CALL(field, Commit()).WillOnce(Return(1));
    EXPECT_EQ(1, ModuleAccess::SetFieldValue(Federal(), "Box", 3, 1));
    EXPECT_TRUE(modified.empty());
}

// A group number other than 0 makes the form copy select this field within the group, and SetCheck
// is not used. Flag and commit follow as for a plain field.
TEST_F(FieldSettersTest, ValueOnACheckGroupSelectsTheField)
{
    ON_CALL(copy, GetCheckGroup(kFieldId)).WillByDefault(Return(2));
    InSequence order;
    EXPECT_CALL(copy, SelectInGroup(kFieldId, 1));
    EXPECT_CALL(field, SetFlags(kUserEntry, 1));
    EXPECT_CALL(field, Commit()).WillOnce(Return(1));
    EXPECT_CALL(field, SetCheck(_)).Times(0);
    EXPECT_EQ(1, ModuleAccess::SetFieldValue(Federal(), "Box", 1, 1));
}

// Passing 0 does not clear the group's selection. The setter stops before the flag and the commit
// and answers 0.
TEST_F(FieldSettersTest, ZeroOnACheckGroupChangesNothing)
{
    ON_CALL(copy, GetCheckGroup(kFieldId)).WillByDefault(Return(2));
    EXPECT_CALL(copy, SelectInGroup(_, _)).Times(0);
    EXPECT_CALL(field, SetCheck(_)).Times(0);
    EXPECT_CALL(field, SetFlags(_, _)).Times(0);
    EXPECT_CALL(field, Commit()).Times(0);
    EXPECT_EQ(0, ModuleAccess::SetFieldValue(Federal(), "Box", 0, 1));
}

TEST_F(FieldSettersTest, AmountMarksTheReturnOnlyWhenAsked)
{
    // The sequence and its expectations are made anew in each round; gMock matches the newest
    // expectations first, so the second round does not fall back on those already used up. The
    // answer is the commit's 1 in both rounds, even when the handler runs and answers 5.
    for (const bool mark : {false, true}) {
        SCOPED_TRACE(mark);
        modified.clear();
        InSequence order;
        EXPECT_CALL(field, SetAmount(-250));
        EXPECT_CALL(field, SetFlags(kUserEntry, 1));
        EXPECT_CALL(field, Commit()).WillOnce(Return(1));
        EXPECT_EQ(1, ModuleAccess::SetFieldAmount(Federal(), "Box", -250, 1, mark));
        EXPECT_EQ(mark ? std::vector<bool>{true} : std::vector<bool>{}, modified);
    }
}

// There is no parameter to leave the marking out. The commit's 1 is dropped and the handler's 5 is
// returned.
TEST_F(FieldSettersTest, TextAlwaysMarksTheReturnAndAnswersThatStep)
{
    InSequence order;
    EXPECT_CALL(field, SetText(StrEq("Acme")));
    EXPECT_CALL(field, SetFlags(kUserEntry, 1));
    EXPECT_CALL(field, Commit()).WillOnce(Return(1));
    EXPECT_EQ(5, ModuleAccess::SetFieldText(Federal(), "Box", "Acme", 1));
    EXPECT_EQ(std::vector<bool>{true}, modified);
}

// The value goes through SetInt rather than SetCheck. Unlike the amount setter, this one changes
// its answer with the last argument: the commit's 1 without marking, the handler's 5 with it.
TEST_F(FieldSettersTest, ModuleFieldValueAnswersTheCommitOrTheModifiedStep)
{
    InSequence order;
    EXPECT_CALL(field, SetInt(4));
    EXPECT_CALL(field, SetFlags(kUserEntry, 1));
    EXPECT_CALL(field, Commit()).WillOnce(Return(1));
    EXPECT_CALL(field, SetInt(6));
    EXPECT_CALL(field, SetFlags(kUserEntry, 1));
    EXPECT_CALL(field, Commit()).WillOnce(Return(1));

    EXPECT_EQ(1, ModuleAccess::SetModuleFieldValue(Federal(), "Box", 4, 1, false));
    EXPECT_TRUE(modified.empty());
    EXPECT_EQ(5, ModuleAccess::SetModuleFieldValue(Federal(), "Box", 6, 1, true));
    EXPECT_EQ(std::vector<bool>{true}, modified);
}

TEST_F(FieldSettersTest, MissingModuleOrFieldChangesNothing)
{
    StrictMock<MockCalcField> untouched;
    CTaxModule unloaded;
    // Three ways to find no field: no module, a module object with nothing loaded, and a loaded
    // module that lacks the name. Each setter answers 0, and the return stays unmarked even where
    // marking is asked for.
    for (CTaxModule* module : {static_cast<CTaxModule*>(nullptr), &unloaded, Federal()}) {
        EXPECT_EQ(0, ModuleAccess::SetFieldValue(module, "Unknown", 1, 1));
        EXPECT_EQ(0, ModuleAccess::SetFieldAmount(module, "Unknown", 1, 1, true));
        EXPECT_EQ(0, ModuleAccess::SetFieldText(module, "Unknown", "x", 1));
        EXPECT_EQ(0, ModuleAccess::SetModuleFieldValue(module, "Unknown", 1, 1, true));
    }
    EXPECT_TRUE(modified.empty());
}

// Every value the layer commits may change the return's figures: the host's
// figures generation moves, so the refund displays read them again; a write
// that finds no field moves nothing.
TEST_F(FieldSettersTest, EveryCommitMovesTheHostsFiguresGeneration)
{
    NiceMock<MockCalcField> flag;
    // Gives the federal module a Modified value, so the case that marks the return has something
    // to write to.
    ON_CALL(modules.federal.forms, GetNameValuePair(StrEq("Modified"))).WillByDefault(Return(&flag));
    // Lambdas without captures convert to a plain function pointer, which gives setters with
    // different parameters one common signature for the table.
    const struct {
        const char* name;
        int (*write)(CTaxModule* module, const char* field);
        bool moves;
    } cases[] = {
        {"value", [](CTaxModule* m, const char* f) { return ModuleAccess::SetFieldValue(m, f, 1, 1); }, true},
        {"amount", [](CTaxModule* m, const char* f) { return ModuleAccess::SetFieldAmount(m, f, 100, 1, false); }, true},
        {"text", [](CTaxModule* m, const char* f) { return ModuleAccess::SetFieldText(m, f, "x", 1); }, true},
        {"module value",
         [](CTaxModule* m, const char* f) { return ModuleAccess::SetModuleFieldValue(m, f, 1, 1, false); }, true},
        {"return marked modified",
         [](CTaxModule* m, const char*) { return ModuleAccess::MarkFederalModified(m->GetHost(), true); }, true},
        {"value of no field", [](CTaxModule* m, const char*) { return ModuleAccess::SetFieldValue(m, "Unknown", 1, 1); },
         false},
        {"text of no field", [](CTaxModule* m, const char*) { return ModuleAccess::SetFieldText(m, "Unknown", "x", 1); },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The generation is compared as changed or unchanged, not by a fixed step, so a write may
        // move it more than once.
        const std::uint64_t before = modules.host.GetFiguresGeneration();
        c.write(Federal(), "Box");
        EXPECT_EQ(modules.host.GetFiguresGeneration() != before, c.moves);
    }
}

// A plain TEST, so no recording handler is installed and the default step runs. It writes 1 or 0
// to the federal Modified value and commits each time, answering the commit's result. Without a
// host it answers 0.
TEST(ReturnModifiedTest, DefaultStepSetsTheFederalModifiedValue)
{
    AccessTest::MockModuleHost modules;
    NiceMock<MockCalcField> flag;
    ON_CALL(modules.federal.forms, GetNameValuePair(StrEq("Modified"))).WillByDefault(Return(&flag));
    InSequence order;
    EXPECT_CALL(flag, SetInt(1));
    EXPECT_CALL(flag, Commit()).WillOnce(Return(1));
    EXPECT_CALL(flag, SetInt(0));
    EXPECT_CALL(flag, Commit()).WillOnce(Return(1));

    EXPECT_EQ(1, ModuleAccess::SetReturnModified(&modules.host, true));
    EXPECT_EQ(1, ModuleAccess::SetReturnModified(&modules.host, false));
    EXPECT_EQ(0, ModuleAccess::SetReturnModified(nullptr, true));
}

}  // namespace

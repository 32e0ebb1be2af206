// The access layer's questions to a module and to the host.

#include <gtest/gtest.h>

#include "modules/access/ModuleAccess.h"
#include "modules/access/ModuleFieldLinks.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ModuleConstants.h"
#include "tests/modules/access/MockModuleHost.h"

namespace {

using ::testing::_;
using ::testing::Invoke;
using ::testing::NiceMock;
using ::testing::Return;
using ::testing::StrEq;
using ModuleMocks::MockCalcField;
using ModuleMocks::MockCalcForm;
using ModuleMocks::WriteText;

class ModuleAccessTest : public ::testing::Test {
protected:
    // Relies on the federal module having loaded in the host's constructor; the pointer is not
    // checked here.
    CTaxModule& Federal() { return *modules.host.GetFederalModule(); }
    ModuleMocks::MockFormManager& Forms() { return modules.federal.forms; }

    AccessTest::MockModuleHost modules;
};

TEST(ModuleAccessUnloadedTest, AnUnloadedModuleAnswersZeroAndEmptyTexts)
{
    CTaxModule module;
    // The text starts out filled, so the test tells a function that clears its output from one
    // that returns early and leaves the caller's old text in place. It is filled again before each
    // call for the same reason.
    Tax::xstring text = "stale";

    ModuleAccess::GetFormName(module, text, 1);
    EXPECT_EQ("", text);
    text = "stale";
    ModuleAccess::GetNamedFieldAddress(module, text, "X", 1);
    EXPECT_EQ("", text);
    text = "stale";
    ModuleAccess::GetCopyDescription(text, nullptr);
    EXPECT_EQ("", text);
    // For these questions 0 means no form, no sequence, no mark and no links, so a caller needs no
    // separate check for a module that is not loaded.
    EXPECT_EQ(0, ModuleAccess::FindFormByPrintSequence(module, CalcModule::PrintSet::FormsAndSchedules, 1));
    EXPECT_EQ(0, ModuleAccess::GetMaxPrintSequence(module, CalcModule::PrintSet::FormsAndSchedules));
    EXPECT_EQ(0, ModuleAccess::HasOverriddenFields(module));
    EXPECT_EQ(0, ModuleAccess::HasFormCopyFlagged(module, "USW2"));
    EXPECT_EQ(0, ModuleAccess::CountFieldLinks(module, nullptr, nullptr));
}

TEST_F(ModuleAccessTest, NamesTitlesAndAttributes)
{
    // The fake also checks the buffer size it is offered: 256 bytes for the module title here, and
    // 64 for the form and field names below.
    ON_CALL(Forms(), GetModuleTitle(_, _)).WillByDefault(Invoke([](char* b, std::uint32_t s) {
        EXPECT_EQ(256u, s);
        return WriteText("Federal", b, s);
    }));
    ON_CALL(Forms(), GetFormName(_, _, 4)).WillByDefault(Invoke([](char* b, std::uint32_t s, std::uint16_t) {
        EXPECT_EQ(64u, s);
        return WriteText("USW2", b, s);
    }));
    ON_CALL(Forms(), GetFieldName(_, _, 4, 9)).WillByDefault(Invoke([](char* b, std::uint32_t s, auto, auto) {
        EXPECT_EQ(64u, s);
        return WriteText("WAGES", b, s);
    }));
    ON_CALL(Forms(), GetFormTitle(_, _, 4)).WillByDefault(Invoke([](char* b, std::uint32_t s, std::uint16_t) {
        return WriteText("Wage and Tax Statement", b, s);
    }));
    ON_CALL(Forms(), GetFormSubtitle(_, _, 4)).WillByDefault(Invoke([](char* b, std::uint32_t s, std::uint16_t) {
        return WriteText("Form W-2", b, s);
    }));
    // Three parts separated by bars. GetFormAttribute is expected to keep the text before the
    // first bar, so "W2|income|x" becomes "W2".
    ON_CALL(Forms(), GetFormAttribute(_, _, 4)).WillByDefault(Invoke([](char* b, std::uint32_t s, std::uint16_t) {
        return WriteText("W2|income|x", b, s);
    }));
    ON_CALL(Forms(), GetFormAttribute2(_, _, 4)).WillByDefault(Invoke([](char* b, std::uint32_t s, std::uint16_t) {
        return WriteText("second", b, s);
    }));
    NiceMock<MockCalcForm> copy;
    ON_CALL(copy, GetCopyDescription(_, _)).WillByDefault(Invoke([](char* b, std::uint32_t s) {
        return WriteText("Acme Widgets", b, s);
    }));

    // One string is used for the whole run of calls, so each call must replace the earlier text
    // and not add to it.
    Tax::xstring text;
    ModuleAccess::GetModuleTitle(Federal(), text);
    EXPECT_EQ("Federal", text);
    ModuleAccess::GetFormName(Federal(), text, 4);
    EXPECT_EQ("USW2", text);
    ModuleAccess::GetFieldName(Federal(), text, 4, 9);
    EXPECT_EQ("WAGES", text);
    ModuleAccess::GetFormTitle(Federal(), text, 4);
    EXPECT_EQ("Wage and Tax Statement", text);
    ModuleAccess::GetFormSubtitle(Federal(), text, 4);
    EXPECT_EQ("Form W-2", text);
    ModuleAccess::GetFormAttribute(Federal(), text, 4);
    EXPECT_EQ("W2", text);
    ModuleAccess::GetFormAttribute2(Federal(), text, 4);
    EXPECT_EQ("second", text);
    ModuleAccess::GetCopyDescription(text, &copy);
    EXPECT_EQ("Acme Widgets", text);
}

TEST_F(ModuleAccessTest, NamedFieldAddressIsFormFieldAndRow)
{
    NiceMock<MockCalcField> field;
    NiceMock<MockCalcForm> copy;
    // The address is put together along this chain: name and index give the field, the field gives
    // id 9 and its copy, the copy gives form id 4, and the form manager turns both ids into names.
    // With the index 2 they are joined by dots as "USW2.WAGES.2".
    ON_CALL(Forms(), GetNamedFieldAt(StrEq("Wages"), 2)).WillByDefault(Return(&field));
    ON_CALL(field, GetForm()).WillByDefault(Return(&copy));
    ON_CALL(field, GetFieldId()).WillByDefault(Return(9));
    ON_CALL(copy, GetFormId()).WillByDefault(Return(4));
    ON_CALL(copy, GetFormManager()).WillByDefault(Return(&Forms()));
    ON_CALL(Forms(), GetFormName(_, _, 4)).WillByDefault(Invoke([](char* b, std::uint32_t s, std::uint16_t) {
        return WriteText("USW2", b, s);
    }));
    ON_CALL(Forms(), GetFieldName(_, _, 4, 9)).WillByDefault(Invoke([](char* b, std::uint32_t s, auto, auto) {
        return WriteText("WAGES", b, s);
    }));

    Tax::xstring address;
    ModuleAccess::GetNamedFieldAddress(Federal(), address, "Wages", 2);
    EXPECT_EQ("USW2.WAGES.2", address);
    // The mock returns null for a name it was not given, and the address left from the call before
    // must be cleared.
    ModuleAccess::GetNamedFieldAddress(Federal(), address, "NoSuchName", 1);
    EXPECT_EQ("", address);
}

TEST_F(ModuleAccessTest, PrintSequences)
{
    // Forms 1..3 in set 4 at positions (not in set), 2 and 1.
    ON_CALL(Forms(), GetFormCount()).WillByDefault(Return(3));
    const std::uint32_t set = CalcModule::PrintSet::FormsAndSchedules;
    // 0 means the form is not printed in this set; real positions start at 1.
    ON_CALL(Forms(), GetPrintSequence(1, set)).WillByDefault(Return(0));
    ON_CALL(Forms(), GetPrintSequence(2, set)).WillByDefault(Return(2));
    ON_CALL(Forms(), GetPrintSequence(3, set)).WillByDefault(Return(1));

    struct Case {
        std::int32_t sequence;
        std::uint16_t form;
    };
    // Sequence 1 belongs to form 3 and sequence 2 to form 2, so the form id and the position must
    // not be confused. Nothing is at 5, and asking for 0 must not return form 1, whose 0 means it
    // is not in the set.
    for (const Case& c : {Case{1, 3}, Case{2, 2}, Case{5, 0}, Case{0, 0}})
        EXPECT_EQ(c.form, ModuleAccess::FindFormByPrintSequence(Federal(), set, c.sequence))
            << "sequence " << c.sequence;
    // The maximum is the highest position and not the number of forms: 2 here, although the module
    // has three. In the other set each form answers 0, so the maximum is 0 too.
    EXPECT_EQ(2, ModuleAccess::GetMaxPrintSequence(Federal(), set));
    EXPECT_EQ(0, ModuleAccess::GetMaxPrintSequence(Federal(), CalcModule::PrintSet::Worksheets));
}

// Two forms; form 2 has copies at positions 1 and 2 with three fields each.
class CopyWalkTest : public ModuleAccessTest {
protected:
    // Form 1 gets no copies, so a walk has to go past an empty form to reach the fields of form 2.
    void SetUp() override
    {
        ON_CALL(Forms(), GetFormCount()).WillByDefault(Return(2));
        ON_CALL(Forms(), GetCopyCount(2)).WillByDefault(Return(2));
        ON_CALL(Forms(), GetFieldCount(2)).WillByDefault(Return(3));
        ON_CALL(Forms(), GetFormId(StrEq("USW2"))).WillByDefault(Return(2));
        ON_CALL(Forms(), GetFormCopyAt(2, 1)).WillByDefault(Return(&first));
        ON_CALL(Forms(), GetFormCopyAt(2, 2)).WillByDefault(Return(&second));
        // Field ids count from 1 and the array from 0, so id 3 of the second copy is fields[1][2].
        for (auto* copy : {&first, &second})
            for (std::uint16_t id = 1; id <= 3; ++id)
                ON_CALL(*copy, GetField(id)).WillByDefault(Return(&fields[copy == &first ? 0 : 1][id - 1]));
    }

    NiceMock<MockCalcForm> first;
    NiceMock<MockCalcForm> second;
    NiceMock<MockCalcField> fields[2][3];
};

TEST_F(CopyWalkTest, OverriddenFieldAnywhereIsFound)
{
    EXPECT_EQ(0, ModuleAccess::HasOverriddenFields(Federal()));
    // The last field of the last copy of the last form: a walk that ends one short in any of its
    // three loops would not find it.
    ON_CALL(fields[1][2], HasFlag(CalcModule::FieldFlag::Overridden)).WillByDefault(Return(1));
    EXPECT_EQ(1, ModuleAccess::HasOverriddenFields(Federal()));
}

TEST_F(CopyWalkTest, FormCopyFlaggedByTheUser)
{
    EXPECT_EQ(0, ModuleAccess::HasFormCopyFlagged(Federal(), "USW2"));
    // The flag is on the second copy, so looking at the first alone would not do. The unknown name
    // below has form id 0 and must give 0 even while this flag is set.
    ON_CALL(second, HasFlag(CalcModule::CopyFlag::UserModified)).WillByDefault(Return(1));
    EXPECT_EQ(1, ModuleAccess::HasFormCopyFlagged(Federal(), "USW2"));
    EXPECT_EQ(0, ModuleAccess::HasFormCopyFlagged(Federal(), "USNOPE"));
}

// Any one of three marks is enough, but the bit 0x40 cancels them: 0x100000 alone gives 1, and
// 0x100000 | 0x40 gives 0. Flags outside the three marks do not count.
TEST_F(CopyWalkTest, MarkedCopiesOfTheFederalModule)
{
    struct Case {
        const char* label;
        std::uint32_t flags;
        int expected;
    };
    const Case cases[] = {
        {"no marks", 0, 0},
        {"changed by the user", 0x100000, 1},
        {"imported", 0x80000, 1},
        {"created by an import", 0x400000, 1},
        {"marked but unlisted", 0x100000 | 0x40, 0},
        {"other flags only", 0x40000 | 0x2, 0},
    };
    for (const Case& c : cases) {
        // Answers as a real copy would, with 1 when any of the bits asked for is set. The function
        // may therefore ask for the marks one at a time or together.
        ON_CALL(second, HasFlag(_)).WillByDefault(Invoke([&](std::uint32_t bits) { return (c.flags & bits) ? 1 : 0; }));
        EXPECT_EQ(c.expected, ModuleAccess::HasMarkedCopies(modules.host)) << c.label;
    }
}

// The business types map straight to a kind, with different numbers: type 2 gives 8, 3 gives 7, 4
// gives 6, 5 gives 5 and 6 gives 11. Type 1 is divided further by named integers of the federal
// module and falls back to 1 when none of them is set.
TEST_F(ModuleAccessTest, ReturnFormKind)
{
    struct Case {
        const char* label;
        int returnType;
        const char* namedInt;
        int expected;
    };
    const Case cases[] = {
        {"1041", 5, nullptr, 5},
        {"1065", 4, nullptr, 6},
        {"1120", 3, nullptr, 7},
        {"1120S", 2, nullptr, 8},
        {"990", 6, nullptr, 11},
        {"1040EZ", 1, "Print1040EZ", 3},
        {"1040A", 1, "Print1040A", 2},
        {"1040-SS", 1, "Print1040SS", 4},
        {"1040NR", 1, "Print1040NR", 9},
        {"1040NR-EZ", 1, "Print1040NREZ", 10},
        {"plain 1040", 1, nullptr, 1},
        {"business type ignores the 1040 values", 3, "Print1040EZ", 7},
    };
    for (const Case& c : cases) {
        modules.host.GetProductInfo()->setReturnType(c.returnType);
        // A later default takes precedence over earlier ones, so this general 0 cancels the name
        // that the previous case set to 1. Without it, "Print1040EZ" would still decide the cases
        // after it.
        ON_CALL(Forms(), GetNamedInt(_)).WillByDefault(Return(0));
        if (c.namedInt != nullptr)
            ON_CALL(Forms(), GetNamedInt(StrEq(c.namedInt))).WillByDefault(Return(1));
        EXPECT_EQ(c.expected, ModuleAccess::GetReturnFormKind(modules.host)) << c.label;
    }
}

TEST_F(ModuleAccessTest, FirstMatchingIndividualFormWins)
{
    // A value other than 1 does not count; EZ is asked before NR.
    ON_CALL(Forms(), GetNamedInt(StrEq("Print1040EZ"))).WillByDefault(Return(2));
    ON_CALL(Forms(), GetNamedInt(StrEq("Print1040NR"))).WillByDefault(Return(1));
    EXPECT_EQ(9, ModuleAccess::GetReturnFormKind(modules.host));
    ON_CALL(Forms(), GetNamedInt(StrEq("Print1040EZ"))).WillByDefault(Return(1));
    EXPECT_EQ(3, ModuleAccess::GetReturnFormKind(modules.host));
}

}  // namespace

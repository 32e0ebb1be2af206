#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "modules/interface/ImportedValue.h"
#include "modules/interface/ModuleConstants.h"
#include "tests/modules/interface/ModuleMocks.h"

namespace {

using CalcModule::ImportedValue;
using CalcModule::ImportMark;
using CalcModule::ImportWrite;
namespace FieldFlag = CalcModule::FieldFlag;
namespace CopyFlag = CalcModule::CopyFlag;
using ::testing::_;
using ::testing::Invoke;
using ::testing::NiceMock;
using ::testing::Return;

constexpr std::uint16_t kFieldId = 7;

// A field and its copy that keep their flag bits and write every value and
// commit into one log, so a case sees what was written, in which order.
struct Recorder {
    NiceMock<ModuleMocks::MockCalcField> field;
    NiceMock<ModuleMocks::MockCalcForm> copy;
    std::uint32_t fieldFlags = 0;
    std::uint32_t copyFlags = 0;
    std::vector<std::string> log;

    explicit Recorder(std::uint32_t startFlags, std::int32_t group)
        : fieldFlags(startFlags)
    {
        const auto note = [this](std::string what) {
            return [this, what](auto value) {
                log.push_back(what + " " + std::to_string(value));
                return std::int32_t{1};
            };
        };
        ON_CALL(field, GetFieldId()).WillByDefault(Return(kFieldId));
        ON_CALL(field, SetAmount(_)).WillByDefault(Invoke(note("amount")));
        ON_CALL(field, SetInt(_)).WillByDefault(Invoke(note("int")));
        ON_CALL(field, SetDate(_)).WillByDefault(Invoke(note("date")));
        ON_CALL(field, SetCheck(_)).WillByDefault(Invoke(note("check")));
        ON_CALL(field, SetListIndex(_)).WillByDefault(Invoke(note("list")));
        ON_CALL(field, SetText(_)).WillByDefault(Invoke([this](const char* text) {
            log.push_back(std::string("text ") + text);
            return 1;
        }));
        ON_CALL(field, SetFlags(_, _)).WillByDefault(Invoke([this](std::uint32_t bits, std::int32_t on) {
            fieldFlags = on != 0 ? fieldFlags | bits : fieldFlags & ~bits;
        }));
        ON_CALL(field, Commit()).WillByDefault(Invoke([this] {
            log.push_back("commit");
            return 1;
        }));
        ON_CALL(copy, GetCheckGroup(kFieldId)).WillByDefault(Return(group));
        ON_CALL(copy, SelectInGroup(kFieldId, _)).WillByDefault(Invoke([this, group](std::uint16_t, std::int32_t) {
            log.push_back("select");
            return group > 0 ? 1 : 0;
        }));
        ON_CALL(copy, SetFlags(_, _)).WillByDefault(Invoke([this](std::uint32_t bits, std::int32_t on) {
            if (on != 0) copyFlags |= bits;
            log.push_back("copy marked");
        }));
    }
};

struct WriteCase {
    const char* name;
    ImportedValue value;
    ImportMark mark;
    bool withCopy;
    bool markCopy;
    bool commit;
    std::int32_t group;
    std::vector<std::string> log;
    std::int32_t result;
};

// Each value reaches its own setter, the copy's group and changed mark only
// when asked, and the commit always comes last, after the marks, so the
// module recalculates with the entry marked.
TEST(ImportedValue, EachValueReachesItsSetterAndTheCommitComesLast)
{
    const WriteCase cases[] = {
        {"amount", ImportedValue::Amount(123456), ImportMark::Typed, false, false, true, 0, {"amount 123456", "commit"}, 1},
        {"whole number", ImportedValue::Integer(-3), ImportMark::Typed, false, false, true, 0, {"int -3", "commit"}, 1},
        {"date", ImportedValue::Date(42000), ImportMark::Typed, false, false, true, 0, {"date 42000", "commit"}, 1},
        {"text, copy marked", ImportedValue::Text("Acme"), ImportMark::Typed, true, true, true, 0,
         {"text Acme", "copy marked", "commit"}, 1},
        {"list index", ImportedValue::ListIndex(4), ImportMark::Typed, false, false, true, 0, {"list 4", "commit"}, 1},
        {"check box outside a group", ImportedValue::CheckedInGroup(), ImportMark::Typed, true, false, true, 0,
         {"check 1", "commit"}, 1},
        {"option of a group", ImportedValue::CheckedInGroup(), ImportMark::Typed, true, false, true, 3,
         {"check 1", "select", "commit"}, 1},
        {"selected in its group", ImportedValue::SelectedInGroup(), ImportMark::Typed, true, false, false, 3,
         {"select"}, 1},
        {"selected without the copy", ImportedValue::SelectedInGroup(), ImportMark::Typed, false, false, true, 3,
         {"commit"}, 0},
        {"copy to mark but none given", ImportedValue::Check(0), ImportMark::Typed, false, true, true, 0,
         {"check 0", "commit"}, 1},
        {"marks only, no commit", ImportedValue::Marked(), ImportMark::Typed, false, false, false, 0, {}, 1},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder r(0, c.group);
        const ImportWrite how{.mark = c.mark, .copy = c.withCopy ? &r.copy : nullptr, .markCopy = c.markCopy,
                              .commit = c.commit};
        EXPECT_EQ(CalcModule::WriteImportedValue(r.field, c.value, how), c.result);
        EXPECT_EQ(r.log, c.log);
        EXPECT_EQ(r.fieldFlags, FieldFlag::UserEntry);
        EXPECT_EQ(r.copyFlags, c.markCopy && c.withCopy ? CopyFlag::Changed : 0u);
    }
}

struct MarkCase {
    const char* name;
    ImportMark mark;
    std::uint32_t before;
    std::uint32_t after;
};

// The marks a field keeps after a write: a converted return's value drops
// the marks of an earlier typed or converted-PDF entry and is transferred
// only while it holds a value; other bits stay as they were.
TEST(ImportedValue, TheMarkSetsItsBitsAndClearsTheOnesItExcludes)
{
    const std::uint32_t earlier = FieldFlag::UserModified | FieldFlag::PdfImported | FieldFlag::Transferred;
    const MarkCase cases[] = {
        {"typed", ImportMark::Typed, FieldFlag::Calculated, FieldFlag::Calculated | FieldFlag::UserEntry},
        {"converted over an earlier entry", ImportMark::Converted, earlier | FieldFlag::Calculated,
         FieldFlag::Calculated | FieldFlag::TransferEntry},
        {"converted blank over an earlier entry", ImportMark::ConvertedBlank, earlier, FieldFlag::Entered},
        {"overriding the calculation keeps the entry marks", ImportMark::Overriding,
         FieldFlag::Calculated | FieldFlag::UserEntry, FieldFlag::Calculated | FieldFlag::UserEntry | FieldFlag::Overridden},
        {"not marked", ImportMark::None, FieldFlag::Overridden, FieldFlag::Overridden},
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder r(c.before, 0);
        CalcModule::WriteImportedValue(r.field, ImportedValue::Text("1"), {.mark = c.mark});
        EXPECT_EQ(r.fieldFlags, c.after);
        EXPECT_EQ(r.log, (std::vector<std::string>{"text 1", "commit"}));
    }
}

// Taking an imported entry back clears both user-entry bits and nothing
// else; taking an override back clears only its own bit.
TEST(ImportedValue, ClearingTheMarkLeavesTheOtherBits)
{
    Recorder r(FieldFlag::UserEntry | FieldFlag::Overridden | FieldFlag::Transferred, 0);
    CalcModule::ClearImportMark(r.field);
    EXPECT_EQ(r.fieldFlags, FieldFlag::Overridden | FieldFlag::Transferred);
    CalcModule::ClearOverride(r.field);
    EXPECT_EQ(r.fieldFlags, FieldFlag::Transferred);
    EXPECT_TRUE(r.log.empty());
}

}  // namespace

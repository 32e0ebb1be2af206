#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/modules/interface/ModuleMocks.h"

namespace {

using ModuleMocks::MockCalcField;
using ModuleMocks::MockCalcForm;
using ModuleMocks::MockFormManager;
using ModuleMocks::WriteText;
using ::testing::_;
using ::testing::Invoke;
using ::testing::NiceMock;
using ::testing::Return;
using ::testing::StrEq;
using ::testing::StrictMock;

// The two-argument child test is the parent-and-child question, not the
// one-argument "is this a child form at all".
TEST(IFormManager, TwoArgumentChildTestAsksAboutThatParent)
{
    StrictMock<MockFormManager> fm;
    EXPECT_CALL(fm, IsChildFormOf(10, 20)).WillOnce(Return(1));
    IFormManager& manager = fm;
    EXPECT_EQ(manager.IsChildForm(10, 20), 1);

    EXPECT_CALL(fm, IsChildForm(20)).WillOnce(Return(0));
    EXPECT_EQ(manager.IsChildForm(20), 0);
}

TEST(IFormManager, ChildCopyNamesReachGetChildCopyOf)
{
    StrictMock<MockFormManager> fm;
    NiceMock<MockCalcForm> parent, child;
    EXPECT_CALL(fm, GetChildCopyOf(&parent, 5, 2)).Times(3).WillRepeatedly(Return(&child));
    EXPECT_EQ(fm.GetChildCopyOf(&parent, 5, 2), &child);
    EXPECT_EQ(fm.GetChildCopyOfForm(&parent, 5, 2), &child);
    EXPECT_EQ(fm.GetChildCopy(&parent, 5, 2), &child);
}

TEST(IFormManager, ByNameLookupsReachGetNamedFieldAt)
{
    StrictMock<MockFormManager> fm;
    NiceMock<MockCalcField> field;
    EXPECT_CALL(fm, GetNamedFieldAt(StrEq("PrepState"), 1)).Times(2).WillRepeatedly(Return(&field));
    EXPECT_EQ(fm.FindFieldByName("PrepState", 1), &field);
    EXPECT_EQ(fm.GetFieldByName("PrepState", 1), &field);
}

struct TextByNameCase {
    const char* name;
    bool fieldExists;
    const char* fieldText;
    std::uint32_t bufferSize;
    const char* expected;
    std::int32_t written;
};

TEST(IFormManager, FieldTextByNameFillsTheBufferOrEmptiesIt)
{
    const TextByNameCase cases[] = {
        {"field with text", true, "Springfield", 256, "Springfield", 11},
        {"empty field", true, "", 256, "", 0},
        {"missing field leaves no stale text", false, "", 256, "", 0},
        {"text cut to the buffer", true, "Springfield", 7, "Spring", 6},
    };
    for (const auto& c : cases) {
        NiceMock<MockFormManager> fm;
        NiceMock<MockCalcField> field;
        const std::string text = c.fieldText;
        ON_CALL(fm, GetNamedFieldAt(_, _)).WillByDefault(Return(c.fieldExists ? &field : nullptr));
        ON_CALL(field, GetText(_, _)).WillByDefault(Invoke([text](char* b, std::uint32_t n) {
            return WriteText(text, b, n);
        }));
        char buffer[256] = "stale text";
        EXPECT_EQ(fm.GetFieldTextByName(buffer, c.bufferSize, "City", 1), c.written) << c.name;
        EXPECT_EQ(std::string(buffer), c.expected) << c.name;
    }
}

TEST(IFormManager, FieldTextByNameToleratesNoBuffer)
{
    NiceMock<MockFormManager> fm;
    EXPECT_EQ(fm.GetFieldTextByName(nullptr, 0, "City", 1), 0);
}

}  // namespace

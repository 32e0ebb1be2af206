#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "tests/modules/interface/ModuleMocks.h"

namespace {

using ModuleMocks::MockCalcForm;
using ::testing::NiceMock;
using ::testing::Return;
using ::testing::StrictMock;

struct GroupQueryCase {
    const char* name;
    std::function<std::int32_t(ICalcForm&, std::uint16_t)> call;
};

// Option buttons and mutually exclusive check boxes are one concept with many
// names; each must ask the copy for the field's group number.
TEST(ICalcForm, GroupQueriesAnswerTheCheckGroup)
{
    const GroupQueryCase cases[] = {
        {"GetCheckGroup", [](ICalcForm& f, std::uint16_t id) { return f.GetCheckGroup(id); }},
        {"HasCheckGroup", [](ICalcForm& f, std::uint16_t id) { return f.HasCheckGroup(id); }},
        {"GetChoiceGroup", [](ICalcForm& f, std::uint16_t id) { return f.GetChoiceGroup(id); }},
        {"GetRadioGroup", [](ICalcForm& f, std::uint16_t id) { return f.GetRadioGroup(id); }},
        {"IsOptionField", [](ICalcForm& f, std::uint16_t id) { return f.IsOptionField(id); }},
    };
    for (const auto& c : cases) {
        StrictMock<MockCalcForm> copy;
        EXPECT_CALL(copy, GetCheckGroup(17)).WillOnce(Return(4));
        EXPECT_EQ(c.call(copy, 17), 4) << c.name;
    }
}

struct GroupSelectCase {
    const char* name;
    std::function<std::int32_t(ICalcForm&, std::uint16_t)> call;
    std::int32_t on;
};

TEST(ICalcForm, GroupSelectionsChooseTheFieldInItsGroup)
{
    const GroupSelectCase cases[] = {
        {"SelectInGroup", [](ICalcForm& f, std::uint16_t id) { return f.SelectInGroup(id, 1); }, 1},
        {"ApplyCheckGroup", [](ICalcForm& f, std::uint16_t id) { return f.ApplyCheckGroup(id, 1); }, 1},
        {"SelectChoice", [](ICalcForm& f, std::uint16_t id) { return f.SelectChoice(id, 1); }, 1},
        {"SelectOption", [](ICalcForm& f, std::uint16_t id) { return f.SelectOption(id, 1); }, 1},
        {"SetOptionOn without a value", [](ICalcForm& f, std::uint16_t id) { return f.SetOptionOn(id); }, 1},
        {"SetCheckByField", [](ICalcForm& f, std::uint16_t id) { return f.SetCheckByField(id, 1); }, 1},
        {"SelectCheckBox", [](ICalcForm& f, std::uint16_t id) { return f.SelectCheckBox(id); }, 1},
        {"SelectInGroup off", [](ICalcForm& f, std::uint16_t id) { return f.SelectInGroup(id, 0); }, 0},
    };
    for (const auto& c : cases) {
        StrictMock<MockCalcForm> copy;
        EXPECT_CALL(copy, SelectInGroup(23, c.on)).WillOnce(Return(1));
        EXPECT_EQ(c.call(copy, 23), 1) << c.name;
    }
}

// The by-name operations of the form manager take the copy's number.
TEST(ICalcForm, CopyIdIsTheCopyNumber)
{
    NiceMock<MockCalcForm> copy;
    ON_CALL(copy, GetCopyNumber()).WillByDefault(Return(7));
    EXPECT_EQ(copy.GetCopyId(), 7);
}

}  // namespace

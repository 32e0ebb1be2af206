#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "modules/interface/ModuleConstants.h"
#include "tests/modules/interface/ModuleMocks.h"

namespace {

using ModuleMocks::MockCalcField;
using ModuleMocks::WriteText;
using ::testing::_;
using ::testing::Invoke;
using ::testing::NiceMock;
using ::testing::Return;

using ListTextCall = std::function<std::int32_t(ICalcField&, std::int32_t, char*, std::uint32_t)>;

struct ListTextCase {
    const char* name;
    ListTextCall call;
    const char* expected;
};

// A list item has two texts: the display text of the choice list and the value
// shown on the form. Every name callers use must reach the right one.
TEST(ICalcField, ListTextNamesReachDisplayTextOrValue)
{
    NiceMock<MockCalcField> field;
    ON_CALL(field, GetListText(3, _, _)).WillByDefault(Invoke([](std::int32_t, char* b, std::uint32_t n) {
        return WriteText("California", b, n);
    }));
    ON_CALL(field, GetListValue(3, _, _)).WillByDefault(Invoke([](std::int32_t, char* b, std::uint32_t n) {
        return WriteText("CA", b, n);
    }));

    const ListTextCase cases[] = {
        {"GetListText", [](ICalcField& f, auto i, auto b, auto n) { return f.GetListText(i, b, n); }, "California"},
        {"GetListLabel", [](ICalcField& f, auto i, auto b, auto n) { return f.GetListLabel(i, b, n); }, "California"},
        {"GetListItem", [](ICalcField& f, auto i, auto b, auto n) { return f.GetListItem(i, b, n); }, "California"},
        {"GetListItemLabel", [](ICalcField& f, auto i, auto b, auto n) { return f.GetListItemLabel(i, b, n); },
         "California"},
        {"GetOptionText", [](ICalcField& f, auto i, auto b, auto n) { return f.GetOptionText(i, b, n); },
         "California"},
        {"GetOptionDisplayText",
         [](ICalcField& f, auto i, auto b, auto n) { return f.GetOptionDisplayText(i, b, n); }, "California"},
        {"GetListValue", [](ICalcField& f, auto i, auto b, auto n) { return f.GetListValue(i, b, n); }, "CA"},
        {"GetListItemText", [](ICalcField& f, auto i, auto b, auto n) { return f.GetListItemText(i, b, n); }, "CA"},
        {"GetListItemValue", [](ICalcField& f, auto i, auto b, auto n) { return f.GetListItemValue(i, b, n); },
         "CA"},
        {"GetListText2", [](ICalcField& f, auto i, auto b, auto n) { return f.GetListText2(i, b, n); }, "CA"},
    };
    for (const auto& c : cases) {
        char buffer[256] = "stale";
        const std::int32_t written = c.call(field, 3, buffer, sizeof buffer);
        EXPECT_EQ(std::string(buffer), c.expected) << c.name;
        EXPECT_EQ(written, static_cast<std::int32_t>(std::string(c.expected).size())) << c.name;
    }
}

// HasValue answers "above 0 when set"; the blank and date tests must read any
// other answer, negative ones included, as "no value".
TEST(ICalcField, BlankAndDateTestsFollowHasValue)
{
    struct Case {
        std::int32_t hasValue;
        std::int32_t blank;
        std::int32_t hasDate;
    };
    const Case cases[] = {{0, 1, 0}, {1, 0, 1}, {2, 0, 1}, {-1, 1, 0}};
    for (const auto& c : cases) {
        NiceMock<MockCalcField> field;
        ON_CALL(field, HasValue()).WillByDefault(Return(c.hasValue));
        EXPECT_EQ(field.IsBlank(), c.blank) << "HasValue " << c.hasValue;
        EXPECT_EQ(field.HasDate(), c.hasDate) << "HasValue " << c.hasValue;
    }
}

TEST(ICalcField, NumericNamesReachTheirOperation)
{
    NiceMock<MockCalcField> field;
    ON_CALL(field, GetInt()).WillByDefault(Return(41));
    ON_CALL(field, GetFloat()).WillByDefault(Return(0.25));
    ON_CALL(field, GetMinFloat()).WillByDefault(Return(-1.5));
    ON_CALL(field, GetMaxFloat()).WillByDefault(Return(99.5));
    ON_CALL(field, GetLength()).WillByDefault(Return(3));
    ON_CALL(field, GetFormat()).WillByDefault(Return(CalcModule::TextFormat::ZipCode));
    ON_CALL(field, GetListCount()).WillByDefault(Return(50));
    ON_CALL(field, GetListIndex()).WillByDefault(Return(-1));

    EXPECT_EQ(field.GetLong(), 41);
    EXPECT_EQ(field.GetDouble(), 0.25);
    EXPECT_EQ(field.GetReal(), 0.25);
    EXPECT_EQ(field.GetMinDouble(), -1.5);
    EXPECT_EQ(field.GetMinDecimal(), -1.5);
    EXPECT_EQ(field.GetMaxDouble(), 99.5);
    EXPECT_EQ(field.GetMaxDecimal(), 99.5);
    EXPECT_EQ(field.GetDecimals(), 3);
    EXPECT_EQ(field.GetMaxLength(), 3);
    EXPECT_EQ(field.GetTextKind(), CalcModule::TextFormat::ZipCode);
    EXPECT_EQ(field.GetEntryMask(), CalcModule::TextFormat::ZipCode);
    EXPECT_EQ(field.GetOptionCount(), 50);
    EXPECT_EQ(field.GetListItemCount(), 50);
    EXPECT_EQ(field.GetSelectedIndex(), -1);
    EXPECT_EQ(field.GetSelection(), -1);

    EXPECT_CALL(field, SetListIndex(-1)).WillOnce(Return(1));
    EXPECT_EQ(field.SetSelection(-1), 1);
}

}  // namespace

// A module's named values, read through its form manager.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "foundation/dates/TaxDate.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "tests/modules/host/HostStubFixture.h"

namespace {

using ::testing::_;
using ::testing::Invoke;
using ::testing::NiceMock;
using ::testing::Return;
using ::testing::StrEq;
using ModuleMocks::MockCalcField;
using ModuleMocks::WriteText;

// The federal module of a host, loaded from a stub library whose form
// manager is the test's mock.
class NamedValuesTest : public HostTest::HostStubTest {
protected:
    void SetUp() override
    {
        HostStubTest::SetUp();
        stub = &Stage("FEDERAL");
        host = std::make_unique<CTaxModuleManager>();
        ASSERT_EQ(1, host->LoadFederal(1, ""));
    }

    CTaxModule& Federal() { return *host->GetFederalModule(); }
    ModuleMocks::MockFormManager& Forms() { return stub->forms; }

    HostTest::StubModule* stub = nullptr;
};

TEST(NamedValuesUnloadedTest, AnUnloadedModuleAnswersZeroAndEmptyTexts)
{
    CTaxModule module;
    TaxDate date(1, 2, 2016);
    Tax::xstring text = "stale";
    Tax::xarray<Tax::xstring> texts{"a"};
    Tax::xarray<Tax::xstring> values{"b"};

    EXPECT_EQ(0, module.GetNamedInt("X"));
    EXPECT_EQ(0, module.GetNamedAmount("X"));
    module.GetNamedDate(date, "X");
    EXPECT_TRUE(date.IsBlank());
    module.GetNamedText(text, "X");
    EXPECT_EQ("", text);
    EXPECT_EQ("", module.GetNamedTextString("X"));
    module.GetNamedList("X", texts, values);
    EXPECT_EQ(1u, texts.size());
}

TEST_F(NamedValuesTest, NamedValuesComeFromTheFormManager)
{
    EXPECT_CALL(Forms(), GetNamedInt(StrEq("Print1040A"))).WillOnce(Return(1));
    EXPECT_CALL(Forms(), GetNamedAmount(StrEq("RefundOwe"))).WillOnce(Return(-123456789012LL));
    const TaxDate due(18, 4, 2017);
    EXPECT_CALL(Forms(), GetNamedDate(StrEq("DueDate"))).WillOnce(Return(due.GetDays()));

    EXPECT_EQ(1, Federal().GetNamedInt("Print1040A"));
    EXPECT_EQ(-123456789012LL, Federal().GetNamedAmount("RefundOwe"));
    TaxDate date;
    Federal().GetNamedDate(date, "DueDate");
    EXPECT_EQ(due.GetDays(), date.GetDays());
}

TEST_F(NamedValuesTest, NamedTextIsReadWholeWithItsOwnLength)
{
    NiceMock<MockCalcField> field;
    const std::string longText(700, 'n');
    ON_CALL(Forms(), GetNameValuePair(StrEq("PreparerNote"))).WillByDefault(Return(&field));
    ON_CALL(field, GetTextLength()).WillByDefault(Return(static_cast<std::int32_t>(longText.size())));
    EXPECT_CALL(field, GetText(_, 701)).WillRepeatedly(Invoke([&](char* buffer, std::uint32_t size) {
        return WriteText(longText, buffer, size);
    }));

    EXPECT_EQ(longText, Federal().GetNamedTextString("PreparerNote"));
    Tax::xstring text = "stale";
    Federal().GetNamedText(text, "Unknown");
    EXPECT_EQ("", text);
}

TEST_F(NamedValuesTest, NamedListEmptiesBothListsOnlyWhenTheFieldExists)
{
    NiceMock<MockCalcField> field;
    const std::vector<std::pair<std::string, std::string>> items{{"Single", "1"}, {"Married filing jointly", "2"}};
    ON_CALL(Forms(), GetNameValuePair(StrEq("FilingStatus"))).WillByDefault(Return(&field));
    ON_CALL(field, GetListCount()).WillByDefault(Return(2));
    ON_CALL(field, GetListText(_, _, _)).WillByDefault(Invoke([&](std::int32_t i, char* buffer, std::uint32_t size) {
        EXPECT_EQ(512u, size);
        return WriteText(items[static_cast<std::size_t>(i)].first, buffer, size);
    }));
    ON_CALL(field, GetListValue(_, _, _)).WillByDefault(Invoke([&](std::int32_t i, char* buffer, std::uint32_t size) {
        return WriteText(items[static_cast<std::size_t>(i)].second, buffer, size);
    }));

    Tax::xarray<Tax::xstring> texts{"old"};
    Tax::xarray<Tax::xstring> values{"old", "older"};
    Federal().GetNamedList("Unknown", texts, values);
    EXPECT_EQ((Tax::xarray<Tax::xstring>{"old"}), texts);
    EXPECT_EQ(2u, values.size());

    Federal().GetNamedList("FilingStatus", texts, values);
    EXPECT_EQ((Tax::xarray<Tax::xstring>{"Single", "Married filing jointly"}), texts);
    EXPECT_EQ((Tax::xarray<Tax::xstring>{"1", "2"}), values);
}

}  // namespace

// The flagged-copy and flagged-link questions over mocked module interfaces.
#include "modules/access/FormFlags.h"

#include <gtest/gtest.h>

#include "modules/interface/FieldLink.h"
#include "modules/interface/ModuleConstants.h"
#include "tests/modules/interface/ModuleMocks.h"

namespace {

using ::testing::_;
using ::testing::NiceMock;
using ::testing::Return;
using ModuleMocks::MockCalcField;
using ModuleMocks::MockCalcForm;
using ModuleMocks::MockFormManager;

// The flagged copy sits at the last position of the last form: form 3, position 2. Forms 1 and 2
// have no copies because the nice mock answers 0 for them, so a walk that stopped at an empty
// form, at the first copy or one short of a count would miss it.
TEST(FormFlagsTest, ModuleHasFlaggedCopyLooksAtEveryCopy)
{
    NiceMock<MockFormManager> module;
    NiceMock<MockCalcForm> plain;
    NiceMock<MockCalcForm> flagged;
    ON_CALL(module, GetFormCount()).WillByDefault(Return(3));
    ON_CALL(module, GetCopyCount(3)).WillByDefault(Return(2));
    ON_CALL(module, GetFormCopyAt(3, 1)).WillByDefault(Return(&plain));
    ON_CALL(module, GetFormCopyAt(3, 2)).WillByDefault(Return(&flagged));
    // Neither copy has an answer set for HasFlag yet, so both give the mock's default 0 and the
    // module counts as unflagged.
    EXPECT_FALSE(ModuleAccess::ModuleHasFlaggedCopy(&module));
    ON_CALL(flagged, HasFlag(CalcModule::CopyFlag::Shown)).WillByDefault(Return(1));
    EXPECT_TRUE(ModuleAccess::ModuleHasFlaggedCopy(&module));
    EXPECT_FALSE(ModuleAccess::ModuleHasFlaggedCopy(nullptr));
}

TEST(FormFlagsTest, LinkedToFlaggedFormNeedsBothFlagsTheCopyFlagAndALinkedProperty)
{
    NiceMock<MockFormManager> module;
    NiceMock<MockCalcForm> copy;
    NiceMock<MockCalcField> field;
    ON_CALL(field, GetForm()).WillByDefault(Return(&copy));
    ON_CALL(field, GetFieldId()).WillByDefault(Return(7));
    ON_CALL(copy, GetFormManager()).WillByDefault(Return(&module));
    ON_CALL(copy, GetFormId()).WillByDefault(Return(5));
    ON_CALL(module, GetFieldLinkCount(5, 7)).WillByDefault(Return(2));
    // The link index counts from 1. With two links the child forms are 21 and 22, and the property
    // is set on 22 alone, so the walk has to reach the second link; indexes 0 and 1 would give 20
    // and 21 and find nothing.
    ON_CALL(module, GetFieldLink(5, 7, _, _)).WillByDefault([](std::uint16_t, std::uint16_t, std::int32_t index,
                                                               FieldLink& link) {
        link.childFormId = static_cast<std::uint16_t>(20 + index);
        return 1;
    });
    ON_CALL(module, HasFormProperty(22, CalcModule::FormProperty::FillableOnline)).WillByDefault(Return(1));

    // The last argument turns on the search for a linked form with the property; without it the
    // answer is false although link 2 qualifies. The middle argument adds the demand that the
    // field's own copy carries QuickEntrySupport.
    EXPECT_FALSE(ModuleAccess::IsLinkedToFlaggedForm(&field, false, false));
    EXPECT_TRUE(ModuleAccess::IsLinkedToFlaggedForm(&field, false, true));
    EXPECT_FALSE(ModuleAccess::IsLinkedToFlaggedForm(&field, true, true));  // the copy lacks its flag
    ON_CALL(copy, HasFlag(CalcModule::CopyFlag::QuickEntrySupport)).WillByDefault(Return(1));
    EXPECT_TRUE(ModuleAccess::IsLinkedToFlaggedForm(&field, true, true));
    // The copy keeps its flag here while form 22 loses the property, which shows that the copy's
    // flag alone is not enough.
    ON_CALL(module, HasFormProperty(22, CalcModule::FormProperty::FillableOnline)).WillByDefault(Return(0));
    EXPECT_FALSE(ModuleAccess::IsLinkedToFlaggedForm(&field, true, true));
}

}  // namespace

#include <gtest/gtest.h>

#include <cstdint>

#include "modules/interface/ModuleConstants.h"
#include "modules/interface/ModuleExports.h"

namespace {

using namespace CalcModule;

struct ValueCase {
    const char* name;
    std::uint64_t actual;
    std::uint64_t expected;
};

// The numbers the modules and every caller share; a typo here silently
// changes the meaning of saved returns and module calls.
TEST(ModuleConstants, SharedValuesAreTheAgreedNumbers)
{
    const ValueCase cases[] = {
        {"calculated field", FieldFlag::Calculated, 0x2},
        {"override", FieldFlag::Overridden, 0x2000000},
        {"estimate", FieldFlag::Estimate, 0x8000000},
        {"write flags", FieldFlag::UserEntry, 0x24000000},
        {"transfer with entered mark", FieldFlag::TransferEntry, 0x5000000},
        {"has details is the top bit", FieldFlag::HasDetails, 0x80000000u},
        {"whole dollars", FieldFlag::WholeDollars, 0x40},
        {"copy changed", CopyFlag::Changed, 0x140000},
        {"copy made by an import", CopyFlag::ImportNew, 0x440000},
        {"donation import mark", CopyFlag::DonationImport, 0x20040000},
        {"required copy", CopyFlag::Required, 0x2},
        {"required form property", FormProperty::Required, 0x2},
        {"fillable online is bit 21", FormProperty::FillableOnline, 1u << 21},
        {"state planners print set", PrintSet::StatePlanners, 1024},
        {"option kind", FieldKind::Option, 5},
        {"check box kind", FieldKind::CheckBox, 6},
        {"dynamic list kind", FieldKind::DynamicList, 13},
        {"PIN format", static_cast<std::uint64_t>(TextFormat::Pin), 6},
        {"up to max copies link", static_cast<std::uint64_t>(FieldLinkKind::UpToMaxCopies), 10002},
        {"existing copies link", static_cast<std::uint64_t>(FieldLinkKind::ExistingOnly), 10003},
        {"landscape page", PrintItemFlag::Landscape, 0x4000},
        {"masked ids", PrintItemFlag::MaskIds, 0x10000},
        {"half-column shift is the value 5", PrintElementFlag::ShiftLeft, 5},
        {"print command argument", static_cast<std::uint64_t>(PrintCommandDefaultArgument), 10002},
        {"feature switch resource id", static_cast<std::uint64_t>(DisabledFeaturesResourceId), 101},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;
}

// The write flags are the typed mark and the entered mark, set and cleared
// together; clearing them must not touch the override or estimate bits.
TEST(ModuleConstants, WriteFlagsLeaveOverrideAndEstimateAlone)
{
    EXPECT_EQ(FieldFlag::UserEntry & FieldFlag::Overridden, 0u);
    EXPECT_EQ(FieldFlag::UserEntry & FieldFlag::Estimate, 0u);
    EXPECT_EQ(FieldFlag::UserEntry, FieldFlag::UserModified | FieldFlag::Entered);
}

}  // namespace

#include <gtest/gtest.h>

#include "forms/toolbar/CopyNavigation.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "tests/modules/e2e/RealModuleHost.h"

namespace {

using namespace FormBarLogic;
using EndToEnd::RealModuleHost;

// The copy commands over the real stand-in federal module: W-2s (many
// copies), Schedule A (one copy), the W-2c (one per W-2, only under one).
class CopyNavigationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(r.Loaded());
        ASSERT_EQ(1, r.host.InitModuleForms());
        forms = r.host.GetFederalModule()->GetFormManager();
    }
    ICalcForm* Add(const char* form, ICalcForm* parent = nullptr)
    {
        return forms->AddFormCopy(forms->GetFormId(form), CalcModule::AddCopyMode::New, parent);
    }

    RealModuleHost r{1, EndToEnd::Files1040(false)};
    IFormManager* forms = nullptr;
};

TEST_F(CopyNavigationTest, FirstAndLastCopiesStopTheWalk)
{
    ICalcForm* first = Add("USDW2");
    ICalcForm* middle = Add("USDW2");
    ICalcForm* last = Add("USDW2");
    ASSERT_NE(last, nullptr);
    struct Case {
        const char* name;
        ICalcForm* copy;
        bool previous;
        bool next;
    };
    const Case cases[] = {{"first", first, false, true}, {"middle", middle, true, true}, {"last", last, true, false}};
    for (const Case& c : cases) {
        const CopyCommands commands = ComputeCopyCommands(*forms, c.copy);
        EXPECT_TRUE(commands.newCopy) << c.name;
        EXPECT_EQ(commands.previous, c.previous) << c.name;
        EXPECT_EQ(commands.next, c.next) << c.name;
    }
    EXPECT_EQ(NeighbourCopy(*forms, middle, true), last);
    EXPECT_EQ(NeighbourCopy(*forms, middle, false), first);
    EXPECT_EQ(NeighbourCopy(*forms, last, true), last) << "no further copy: the same one again";
    EXPECT_EQ(NeighbourCopy(*forms, first, false), first);
    EXPECT_EQ(ComputeCopyCommands(*forms, nullptr).next, false);
}

TEST_F(CopyNavigationTest, AFormAtItsMostCopiesOffersNoNewCopy)
{
    ICalcForm* scheduleA = Add("USSCHA");
    ASSERT_NE(scheduleA, nullptr);
    const CopyCommands commands = ComputeCopyCommands(*forms, scheduleA);
    EXPECT_FALSE(commands.newCopy);
    EXPECT_FALSE(commands.next);
    EXPECT_FALSE(commands.previous);
    EXPECT_EQ(AddCopyLike(*forms, scheduleA), nullptr);
    EXPECT_EQ(forms->GetCopyCount(forms->GetFormId("USSCHA")), 1);
}

TEST_F(CopyNavigationTest, ChildCopiesCountPerParent)
{
    ICalcForm* w2 = Add("USDW2");
    ICalcForm* otherW2 = Add("USDW2");
    ICalcForm* correction = Add("USDW2C", w2);
    ASSERT_NE(correction, nullptr);
    // One W-2c per W-2: this W-2 is full, the other may still take one.
    EXPECT_FALSE(ComputeCopyCommands(*forms, correction).newCopy);
    EXPECT_EQ(AddCopyLike(*forms, correction), nullptr);
    ICalcForm* second = Add("USDW2C", otherW2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetParentForm(), otherW2);
    // Each is the only copy under its parent: no walk to the other parent's.
    const CopyCommands commands = ComputeCopyCommands(*forms, correction);
    EXPECT_FALSE(commands.next);
    EXPECT_FALSE(commands.previous);
    EXPECT_EQ(NeighbourCopy(*forms, correction, true), correction);
}

TEST_F(CopyNavigationTest, NewCopyOfAManyCopyFormAddsOne)
{
    ICalcForm* first = Add("USDW2");
    ICalcForm* added = AddCopyLike(*forms, first);
    ASSERT_NE(added, nullptr);
    EXPECT_NE(added, first);
    EXPECT_EQ(forms->GetCopyCount(forms->GetFormId("USDW2")), 2);
    EXPECT_EQ(added->GetParentForm(), nullptr);
}

}  // namespace

/*
 * Checks which copy commands are offered for a form copy and what they do when carried out.
 * ComputeCopyCommands decides whether new, previous and next apply, NeighbourCopy takes the step
 * and AddCopyLike makes the new copy, so the tests compare the offer with the outcome. Limits and
 * walks are judged among copies under the same parent. The last test loads its own S corporation
 * host instead of using the fixture.
 */
#include <gtest/gtest.h>

#include "forms/toolbar/CopyNavigation.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "tests/modules/e2e/RealModuleHost.h"

namespace {

using namespace FormBarLogic;
using EndToEnd::Files1120S;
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
    // Without a parent the copy is free-standing. The call goes straight to the form manager, past
    // the policy that AddCopyLike applies.
    ICalcForm* Add(const char* form, ICalcForm* parent = nullptr)
    {
        return forms->AddFormCopy(forms->GetFormId(form), CalcModule::AddCopyMode::New, parent);
    }

    RealModuleHost r{1, EndToEnd::Files1040(false)};
    IFormManager* forms = nullptr;
};

TEST_F(CopyNavigationTest, FirstAndLastCopiesStopTheWalk)
{
    // The walk follows the order in which the copies are added, so these three calls fix which one
    // is first, middle and last.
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
        const CopyCommands commands = ComputeCopyCommands(&r.host, *forms, c.copy);
        EXPECT_TRUE(commands.newCopy) << c.name;
        EXPECT_EQ(commands.previous, c.previous) << c.name;
        EXPECT_EQ(commands.next, c.next) << c.name;
    }
    // True steps forward and false steps back. At either end the same copy comes back rather than
    // null, so a caller can show the result without a check.
    EXPECT_EQ(NeighbourCopy(*forms, middle, true), last);
    EXPECT_EQ(NeighbourCopy(*forms, middle, false), first);
    EXPECT_EQ(NeighbourCopy(*forms, last, true), last) << "no further copy: the same one again";
    EXPECT_EQ(NeighbourCopy(*forms, first, false), first);
    // With no copy shown there is nothing to walk from, and a null copy must simply leave the
    // command off.
    EXPECT_EQ(ComputeCopyCommands(&r.host, *forms, nullptr).next, false);
}

TEST_F(CopyNavigationTest, AFormAtItsMostCopiesOffersNoNewCopy)
{
    ICalcForm* scheduleA = Add("USSCHA");
    ASSERT_NE(scheduleA, nullptr);
    const CopyCommands commands = ComputeCopyCommands(&r.host, *forms, scheduleA);
    EXPECT_FALSE(commands.newCopy);
    EXPECT_FALSE(commands.next);
    EXPECT_FALSE(commands.previous);
    // The refusal agrees with newCopy being false, and the count of 1 below shows that the refused
    // call left no copy behind.
    EXPECT_EQ(AddCopyLike(&r.host, *forms, scheduleA), nullptr);
    EXPECT_EQ(forms->GetCopyCount(forms->GetFormId("USSCHA")), 1);
}

TEST_F(CopyNavigationTest, ChildCopiesCountPerParent)
{
    ICalcForm* w2 = Add("USDW2");
    ICalcForm* otherW2 = Add("USDW2");
    ICalcForm* correction = Add("USDW2C", w2);
    ASSERT_NE(correction, nullptr);
    // One W-2c per W-2: this W-2 is full, the other may still take one.
    EXPECT_FALSE(ComputeCopyCommands(&r.host, *forms, correction).newCopy);
    EXPECT_EQ(AddCopyLike(&r.host, *forms, correction), nullptr);
    // A limit counted over the whole form would refuse this second W-2c. It is accepted because it
    // hangs under the other W-2, which has none yet.
    ICalcForm* second = Add("USDW2C", otherW2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetParentForm(), otherW2);
    // Each is the only copy under its parent: no walk to the other parent's.
    const CopyCommands commands = ComputeCopyCommands(&r.host, *forms, correction);
    EXPECT_FALSE(commands.next);
    EXPECT_FALSE(commands.previous);
    EXPECT_EQ(NeighbourCopy(*forms, correction, true), correction);
}

TEST_F(CopyNavigationTest, NewCopyOfAManyCopyFormAddsOne)
{
    ICalcForm* first = Add("USDW2");
    ICalcForm* added = AddCopyLike(&r.host, *forms, first);
    ASSERT_NE(added, nullptr);
    EXPECT_NE(added, first);
    EXPECT_EQ(forms->GetCopyCount(forms->GetFormId("USDW2")), 2);
    // The new copy takes the parent of the copy it is modelled on; the first W-2 has none, so
    // neither does this one.
    EXPECT_EQ(added->GetParentForm(), nullptr);
}

// The form-copy policy over the real S corporation module: Form 4562 and the
// depreciation worksheets get new copies only under the parent the shown
// copy hangs under, never free-standing.
TEST(CopyNavigationPolicy, NewCopiesFollowTheFormCopyPolicy)
{
    RealModuleHost r{2, Files1120S()};
    ASSERT_TRUE(r.Loaded());
    ASSERT_EQ(1, r.host.InitModuleForms());
    IFormManager* forms = r.host.GetFederalModule()->GetFormManager();
    const auto id = [&](const char* form) { return forms->GetFormId(form); };
    const auto add = [&](const char* form, ICalcForm* parent) {
        return forms->AddFormCopy(id(form), CalcModule::AddCopyMode::New, parent);
    };
    ICalcForm* main = forms->GetFormCopyAt(id("USF1120S"), 1);
    ASSERT_NE(main, nullptr);
    // The chain is built from the top down, since each copy is the parent of the next: return,
    // Form 4562, worksheet.
    ICalcForm* form4562 = add("USF4562", main);
    ICalcForm* depreciation = add("USWDEPR", form4562);
    // Copies the module lets stand alone, as an older return may hold them.
    ICalcForm* looseWorksheet = add("USWDEPR", nullptr);
    ICalcForm* loose4562 = add("USF4562", nullptr);
    ASSERT_NE(depreciation, nullptr);
    ASSERT_NE(looseWorksheet, nullptr);
    ASSERT_NE(loose4562, nullptr);
    ASSERT_EQ(looseWorksheet->GetParentForm(), nullptr);

    struct Case {
        const char* name;
        ICalcForm* copy;
        ICalcForm* parent;  // of the new copy; null: none is made
    };
    const Case cases[] = {
        {"Form 4562 under the return", form4562, main},
        {"worksheet under Form 4562", depreciation, form4562},
        {"free-standing worksheet", looseWorksheet, nullptr},
        {"free-standing Form 4562", loose4562, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint16_t formId = c.copy->GetFormId();
        // Counted anew for each row because earlier rows add copies: the first row's new Form 4562
        // raises the number from which the last row starts.
        const int before = forms->GetCopyCount(formId);
        // The parent column serves twice: a null means the command must be off and no copy made,
        // anything else names the parent the new copy must get.
        EXPECT_EQ(ComputeCopyCommands(&r.host, *forms, c.copy).newCopy, c.parent != nullptr);
        ICalcForm* added = AddCopyLike(&r.host, *forms, c.copy);
        if (c.parent == nullptr) {
            EXPECT_EQ(added, nullptr);
            // Returning null is not enough; the unchanged count shows that no stray copy was added
            // on the way.
            EXPECT_EQ(forms->GetCopyCount(formId), before);
            continue;
        }
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->GetParentForm(), c.parent);
        EXPECT_EQ(forms->GetCopyCount(formId), before + 1);
    }
}

}  // namespace
